// What a click lands on, through the canvas's scaling to windows of other sizes and shapes.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "platform/scene/Canvas.h"
#include "platform/scene/CanvasHitTest.h"
#include "platform/scene/LayoutRect.h"
#include "platform/scene/Node.h"
#include "platform/scene/PointerTarget.h"
#include "platform/scene/RectMask.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SpriteRenderer.h"
#include "platform/scene/Toggle.h"

namespace tobbel {
namespace {

// A screen of the reference canvas (1920 x 1080, y up, origin at the centre):
//   "button": a 200 x 100 picture toggle at (400, 200), its "shine" graphic (a toggle too, so
//             that it would be hit if drawn) only while it is on;
//   "turned": a picture toggle at (-400, 200) turned by 90 degrees and scaled by 2;
//   "panel":  a 600 x 400 layout rectangle at (-400, -200) with a PointerTarget, and over it a
//             masked viewport of 600 x 200 (its upper half) holding "row", a toggle of 600 x 300
//             whose lower part lies outside the viewport;
//   "hidden": an inactive toggle over everything.
class CanvasHitTestTest : public ::testing::Test {
 protected:
  CanvasHitTestTest() {
    Node* canvas = scene.Add(std::make_unique<Node>("Canvas"));
    canvas->AddComponent<Canvas>();

    Node* button = canvas->CreateChild("button");
    button->SetLocalPosition({400.0F, 200.0F, 0.0F});
    button->AddComponent<SpriteRenderer>()->SetSprite("wide");
    auto* toggle = button->AddComponent<Toggle>();
    toggle->SetGraphic("shine");
    Node* shine = button->CreateChild("shine");
    shine->SetLocalPosition({0.0F, 100.0F, 0.0F});
    shine->AddComponent<SpriteRenderer>()->SetSprite("wide");
    shine->AddComponent<Toggle>();

    Node* turned = canvas->CreateChild("turned");
    turned->SetLocalPosition({-400.0F, 200.0F, 0.0F});
    turned->SetLocalEulerAngles({0.0F, 0.0F, 90.0F});
    turned->SetLocalScale({2.0F, 2.0F, 1.0F});
    turned->AddComponent<SpriteRenderer>()->SetSprite("wide");
    turned->AddComponent<Toggle>();

    Node* panel = canvas->CreateChild("panel");
    auto* rect = panel->AddComponent<LayoutRect>();
    rect->SetSize({600.0F, 400.0F});
    rect->SetAnchoredPosition({-400.0F, -200.0F});
    panel->AddComponent<PointerTarget>();
    Node* viewport = panel->CreateChild("viewport");
    auto* view = viewport->AddComponent<LayoutRect>();
    view->SetSize({600.0F, 200.0F});
    view->SetAnchoredPosition({0.0F, 100.0F});
    viewport->AddComponent<RectMask>();
    Node* row = viewport->CreateChild("row");
    auto* rowRect = row->AddComponent<LayoutRect>();
    rowRect->SetSize({600.0F, 300.0F});
    rowRect->SetAnchoredPosition({0.0F, -50.0F});
    row->AddComponent<Toggle>();

    Node* hidden = canvas->CreateChild("hidden");
    auto* all = hidden->AddComponent<LayoutRect>();
    all->SetAnchorMin({0.0F, 0.0F});
    all->SetAnchorMax({1.0F, 1.0F});
    hidden->AddComponent<Toggle>();
    hidden->SetActive(false);

    hits.SetPictureSizes([](std::string_view path) -> std::optional<Canvas::Vec2> {
      if (path == "wide") return Canvas::Vec2{200.0F, 100.0F};
      return std::nullopt;
    });
  }

  // The name of what lies under a reference point, on a window of that size.
  std::string At(float refX, float refY, int width, int height) {
    const Canvas::Fit fit = Canvas::FitTo(Canvas::kReferenceResolution, width, height);
    const float x = (static_cast<float>(width) * 0.5F) + (refX * fit.scale);
    const float y = (static_cast<float>(height) * 0.5F) - (refY * fit.scale);
    Node* node = hits.TopmostAt(scene, x, y, width, height);
    return node != nullptr ? node->Name() : "";
  }

  Scene scene;
  CanvasHitTest hits;
};

struct Window {
  const char* name;
  int width;
  int height;
};

struct Point {
  const char* what;
  float x;
  float y;
  const char* hits;
};

// Reference points: the same for every window, since the canvas scales with it.
constexpr Point kPoints[] = {
    {"the button's centre", 400.0F, 200.0F, "button"},
    {"inside the button's right edge", 499.0F, 200.0F, "button"},
    {"just right of the button", 502.0F, 200.0F, ""},
    {"above the button, where its graphic lies undrawn", 400.0F, 290.0F, ""},
    {"the turned toggle's long side runs upwards", -400.0F, 390.0F, "turned"},
    {"the turned toggle is narrow across", -510.0F, 200.0F, ""},
    {"the row inside the viewport", -400.0F, -150.0F, "row"},
    {"the row's part cut off by the mask falls to the panel", -400.0F, -280.0F, "panel"},
    {"the panel beside the row's reach", -400.0F, -380.0F, "panel"},
    {"the empty screen", 0.0F, 0.0F, ""},
};

class CanvasHitTestWindows : public CanvasHitTestTest,
                             public ::testing::WithParamInterface<Window> {};

TEST_P(CanvasHitTestWindows, EveryPointHitsWhatIsDrawnThere) {
  const Window& window = GetParam();
  for (const Point& p : kPoints) {
    EXPECT_EQ(At(p.x, p.y, window.width, window.height), p.hits) << p.what;
  }
}

INSTANTIATE_TEST_SUITE_P(Windows, CanvasHitTestWindows,
                         ::testing::Values(Window{"Reference", 1920, 1080},
                                           Window{"Small", 1280, 720}, Window{"Square", 1000, 1000},
                                           Window{"Tall", 720, 1280},
                                           Window{"HighDensity", 3840, 2160}),
                         [](const ::testing::TestParamInfo<Window>& p) {
                           return std::string(p.param.name);
                         });

TEST_F(CanvasHitTestTest, AToggleThatIsOnShowsItsGraphicWhichThenLiesOnTop) {
  scene.FindPath("Canvas/button")->GetComponent<Toggle>()->SetIsOn(true);
  EXPECT_EQ(At(400.0F, 290.0F, 1280, 720), "shine");
  EXPECT_EQ(At(400.0F, 160.0F, 1280, 720), "button");
}

TEST_F(CanvasHitTestTest, TheLastDrawnOfTwoOverlappingTargetsIsHit) {
  scene.FindPath("Canvas/hidden")->SetActive(true);
  EXPECT_EQ(At(400.0F, 200.0F, 1280, 720), "hidden");
}

TEST_F(CanvasHitTestTest, APictureOfUnknownSizeAndAWindowWithoutSizeHitNothing) {
  hits.SetPictureSizes(nullptr);
  EXPECT_EQ(At(400.0F, 200.0F, 1280, 720), "");
  EXPECT_EQ(At(-400.0F, -150.0F, 1280, 720), "row") << "a layout rectangle needs no picture";
  EXPECT_EQ(hits.TopmostAt(scene, 10.0F, 10.0F, 0, 0), nullptr);
}

}  // namespace
}  // namespace tobbel
