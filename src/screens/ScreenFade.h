#pragma once

#include <functional>

#include "platform/scene/Image.h"
#include "platform/scene/Object.h"

namespace tobbel {

class Node;

// A fade through a colour for a switch of screens: an overlay over the whole screen layer
// darkens in the first half, the switch is done at the darkest, the overlay clears in the
// second half and goes. The overlay takes the clicks meanwhile, so none lands on a screen that
// is about to change.
//
// Lifetime: the overlay is a node made under the layer for each fade; the tweens belong to the
// fade (an Object), so the switch is done even when the layer goes midway, and a fade destroyed
// midway takes its tweens and its overlay along.
class ScreenFade : public Object {
 public:
  static constexpr const char* kSprite = "Screens/Fade/plain";
  static constexpr const char* kOverlayName = "ScreenFade";

  ScreenFade() = default;
  ~ScreenFade() override;
  ScreenFade(const ScreenFade&) = delete;
  ScreenFade& operator=(const ScreenFade&) = delete;

  // Fades over `seconds` on `layer`; atDark runs at the darkest. A fade still running is
  // finished first. No seconds (or no engine): atDark runs at once.
  void Run(Node& layer, float seconds, Image::Color color, std::function<void()> atDark);
  // Ends a running fade at once: its switch done and its overlay gone.
  void Finish();
  [[nodiscard]] bool Running() const { return static_cast<bool>(atDark_) || overlay_.IsAlive(); }
  // The overlay of the running fade, nullptr without one.
  [[nodiscard]] Node* Overlay() const { return overlay_.Get(); }

 private:
  void SetAlpha(float alpha) const;
  void AtDark();
  void Clear();

  Handle<Node> overlay_;
  Image::Color color_{};
  std::function<void()> atDark_;
};

}  // namespace tobbel
