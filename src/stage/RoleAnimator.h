#pragma once

#include <string>

#include "platform/scene/Object.h"

namespace tobbel {

class AnimationPlayer;

// The two ways the stage drives a character's animation player, always on track 0.
//
// Set remembers the name it was last given. Given that name again while track 0 has a current
// entry whose loop flag equals the player's configured loop setting, it does nothing; otherwise
// it replaces track 0 at once, looping as the player is configured. Queue appends a looping
// entry that starts when the one before it has played once, so a queued sequence plays each
// name once and stays on the last.
//
// With a player configured not to loop, queued (looping) entries never match, so a Set after a
// queued sequence always plays; only a repeated Set of a name that is still current is skipped.
//
// Lifetime: holds a handle, so a destroyed player makes both calls do nothing.
class RoleAnimator {
 public:
  RoleAnimator() = default;
  explicit RoleAnimator(AnimationPlayer* player);

  void Set(const std::string& name);
  void Queue(const std::string& name);

 private:
  Handle<AnimationPlayer> player_;
  std::string last_;
};

}  // namespace tobbel
