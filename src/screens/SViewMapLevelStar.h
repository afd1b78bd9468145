#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace tobbel {

class AnimationPlayer;

// One star on the level map. The unlit picture is always there; `ani` is the lit star drawn over
// it, shown only while the star is lit.
class SViewMapLevelStar : public Component {
 public:
  static constexpr const char* kLightAnimation = "animation";

  Handle<AnimationPlayer> ani;

  // Settings: "ani", the child path of the lit star's AnimationPlayer. A path that leads nowhere
  // is logged and the field stays empty.
  void Configure(const nlohmann::json& settings) override;

  enum class Look {
    Unlit,
    Lit,      // at rest, a light-up still running cut off
    LightUp,  // lit after the light-up animation has played once
  };
  void SetState(Look look);
};

}  // namespace tobbel
