/*
 * Holds and checks a camera's size and background, and works out how the world maps to a window.
 * ViewThrough combines the node's position, the camera's size and the window's height into a View,
 * whose functions then convert world points to pixels.
 */
#include "platform/scene/Camera.h"

#include <cmath>
#include <stdexcept>

#include "platform/scene/ColorSetting.h"
#include "platform/scene/Node.h"

namespace tobbel {
namespace {

bool ValidSize(float size) {
  // NaN fails the first comparison and infinity the second test.
  return size > 0.0F && std::isfinite(size);
}

}  // namespace

void Camera::SetOrthographicSize(float size) {
  if (!ValidSize(size)) {
    throw std::invalid_argument("a camera's orthographic size must be positive");
  }
  orthographicSize_ = size;
}

void Camera::Configure(const nlohmann::json& settings) {
  // Read everything first so a bad member leaves the camera as it was.
  float size = orthographicSize_;
  if (const auto it = settings.find("orthographicSize"); it != settings.end()) {
    if (!it->is_number() || !ValidSize(it->get<float>())) {
      throw std::invalid_argument("\"orthographicSize\" must be a positive number");
    }
    size = it->get<float>();
  }
  const Color color = ColorSetting::Read(settings, "backgroundColor", background_);
  orthographicSize_ = size;
  background_ = color;
}

Camera::View Camera::ViewThrough(const Node* cameraNode, int width, int height) {
  View view;
  view.width = width;
  view.height = height;
  float size = kDefaultOrthographicSize;
  if (cameraNode != nullptr) {
    const Vector3 at = cameraNode->Position();
    view.centerX = at.x;
    view.centerY = at.y;
    if (const Camera* camera = cameraNode->GetComponent<Camera>())
      size = camera->OrthographicSize();
  }
  // The size is half the visible height, so a window 1080 pixels high at size 5.4 gets 1080 / 10.8
  // = 100 pixels per unit.
  view.pixelsPerUnit = static_cast<float>(height) / (2.0F * size);
  return view;
}

}  // namespace tobbel
