/*
 * Checks how a camera node maps world points to window pixels and how the Camera component reads
 * its settings. The view is computed from the node's world position, the orthographic size and the
 * window size, and the expected pixels are worked out by hand. The settings tests also require a
 * rejected configuration to leave the component untouched.
 */
#include "platform/scene/Camera.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/scene/Node.h"

namespace tobbel {
namespace {

TEST(Camera, ViewMapsWorldPointsToWindowPixels) {
  struct Case {
    const char* name;
    bool hasNode;
    Vector3 cameraAt;
    float orthographicSize;  // 0: no Camera component
    int width;
    int height;
    Vector3 point;
    float x;
    float y;
  };
  // The orthographic size is half the visible height, 5.4 by default, so a window 1080 high gets
  // 1080 / 10.8 = 100 pixels per unit. Window y grows downwards: a point 5.4 above the camera
  // lands at 540 - 540 = 0. With size 2 and a height of 400 the scale is 400 / 4 = 100, so {1, 1}
  // lands at 400 + 100 = 500 and 200 - 100 = 100.
  const Case cases[] = {
      {"no node: centred on the origin", false, {}, 0.0F, 1280, 720, {0, 0}, 640, 360},
      {"default camera, 720 high: 66.7 px per unit",
       true,
       {0, 4, -10},
       0.0F,
       1280,
       720,
       {1, 2},
       640.0F + (720.0F / 10.8F),
       360.0F + (2.0F * 720.0F / 10.8F)},
      {"the view's top edge is 5.4 above the camera",
       true,
       {3, 4},
       0.0F,
       1920,
       1080,
       {3, 9.4F},
       960,
       0},
      {"the bottom edge 5.4 below", true, {3, 4}, 0.0F, 1920, 1080, {3, -1.4F}, 960, 1080},
      {"wider window shows more width, same height",
       true,
       {0, 0},
       0.0F,
       2160,
       1080,
       {-10.8F, 0},
       0,
       540},
      {"own orthographic size", true, {0, 0}, 2.0F, 800, 400, {1, 1}, 500, 100},
  };
  for (const Case& c : cases) {
    Node node("Main Camera");
    node.SetLocalPosition(c.cameraAt);
    // Zero leaves the node without a Camera, in which case the view falls back to the default
    // size.
    if (c.orthographicSize > 0.0F) {
      node.AddComponent<Camera>()->SetOrthographicSize(c.orthographicSize);
    }
    const Camera::View view = Camera::ViewThrough(c.hasNode ? &node : nullptr, c.width, c.height);
    EXPECT_NEAR(view.ScreenX(c.point.x), c.x, 1e-3) << c.name;
    EXPECT_NEAR(view.ScreenY(c.point.y), c.y, 1e-3) << c.name;
  }
}

TEST(Camera, ViewFollowsTheNodesWorldPositionUnderAParent) {
  Node rig("Rig");
  rig.SetLocalPosition({2, 3, 0});
  Node* camera = rig.CreateChild("Main Camera");
  camera->SetLocalPosition({1, 1, -10});
  const Camera::View view = Camera::ViewThrough(camera, 1080, 1080);
  // Parent and child offsets add up: 2 + 1 = 3 and 3 + 1 = 4.
  EXPECT_FLOAT_EQ(view.centerX, 3.0F);
  EXPECT_FLOAT_EQ(view.centerY, 4.0F);
  EXPECT_FLOAT_EQ(view.pixelsPerUnit, 100.0F);
}

TEST(Camera, ConfigureReadsSizeAndBackground) {
  Camera camera;
  // Colour channels are clamped to 0..1, so 2 becomes 1 and -1 becomes 0; with three channels
  // given, alpha is 1.
  camera.Configure({{"orthographicSize", 3}, {"backgroundColor", {0.1, 2, -1}}});
  EXPECT_FLOAT_EQ(camera.OrthographicSize(), 3.0F);
  const Camera::Color expected = {0.1F, 1.0F, 0.0F, 1.0F};
  EXPECT_EQ(camera.BackgroundColor(), expected);
}

TEST(Camera, BadSettingsThrowAndChangeNothing) {
  // Some rows pair a valid value with a bad one. A valid size of 2 next to a bad colour must not
  // be stored, so both have to be checked before either is applied.
  const nlohmann::json cases[] = {
      {{"orthographicSize", 0}, {"backgroundColor", {0, 0, 0}}},
      {{"orthographicSize", -2}},
      {{"orthographicSize", "big"}},
      {{"orthographicSize", 2}, {"backgroundColor", {0, 0}}},
      {{"orthographicSize", 2}, {"backgroundColor", {0, "x", 0}}},
  };
  for (const nlohmann::json& settings : cases) {
    Camera camera;
    const Camera::Color before = camera.BackgroundColor();
    EXPECT_THROW(camera.Configure(settings), std::invalid_argument) << settings.dump();
    EXPECT_FLOAT_EQ(camera.OrthographicSize(), Camera::kDefaultOrthographicSize) << settings.dump();
    EXPECT_EQ(camera.BackgroundColor(), before) << settings.dump();
  }
  Camera camera;
  EXPECT_THROW(camera.SetOrthographicSize(0.0F), std::invalid_argument);
}

}  // namespace
}  // namespace tobbel
