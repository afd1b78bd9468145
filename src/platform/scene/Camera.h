#pragma once

#include <array>

#include "platform/scene/Component.h"

namespace tobbel {

class Node;

// An orthographic scene camera on its node ("Main Camera"): it looks along +z, centred on the
// node's world x and y, and shows OrthographicSize world units from the window's centre to its
// top edge. The width follows the window's aspect; the node's rotation is not applied. Data
// only; the desktop renderer reads it, headless keeps it.
class Camera : public Component {
 public:
  using Color = std::array<float, 4>;  // r, g, b, a in 0..1

  // Half of the 10.8 world units from bottom to top of the window: the sky's height.
  static constexpr float kDefaultOrthographicSize = 5.4F;

  // Where the world lands in a window: a world point (x, y) is at window pixel
  // (ScreenX(x), ScreenY(y)), y growing downwards as windows count.
  struct View {
    float centerX = 0.0F;  // world point at the window's centre
    float centerY = 0.0F;
    float pixelsPerUnit = 0.0F;
    int width = 0;  // window pixels
    int height = 0;

    [[nodiscard]] float ScreenX(float x) const {
      return (static_cast<float>(width) * 0.5F) + ((x - centerX) * pixelsPerUnit);
    }
    [[nodiscard]] float ScreenY(float y) const {
      return (static_cast<float>(height) * 0.5F) - ((y - centerY) * pixelsPerUnit);
    }
  };

  [[nodiscard]] float OrthographicSize() const { return orthographicSize_; }
  // Sizes that are not positive are refused (the view would vanish or turn over).
  void SetOrthographicSize(float size);
  // The colour of the window where nothing is drawn.
  // The sky behind the world where no camera sets one.
  static constexpr Color kDefaultBackground = {0.55F, 0.78F, 0.95F, 1.0F};

  [[nodiscard]] const Color& BackgroundColor() const { return background_; }
  void SetBackgroundColor(const Color& color) { background_ = color; }

  // Settings: "orthographicSize" (positive number), "backgroundColor" ([r, g, b] or
  // [r, g, b, a], 0..1). A bad member throws std::invalid_argument naming it, and then nothing
  // of the settings is applied.
  void Configure(const nlohmann::json& settings) override;

  // The view of a window of width x height pixels through the camera node: its Camera if it
  // has one, the defaults otherwise. Without a node the view is centred on the world's origin.
  [[nodiscard]] static View ViewThrough(const Node* cameraNode, int width, int height);

 private:
  float orthographicSize_ = kDefaultOrthographicSize;
  // A clear daytime sky, for scenes that draw no background of their own.
  Color background_ = kDefaultBackground;
};

}  // namespace tobbel
