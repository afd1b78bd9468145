/*
 * Checks the list of draw commands built from a scene: which pictures and texts get into it, in
 * what order, and where they land in window pixels. Nothing is drawn and no picture is loaded, as
 * natural sizes come from a small table in the fixture. A test sets up nodes and components, calls
 * Build with a window size and compares the commands with places worked out by hand. World nodes
 * go through the camera at 10.8 units to the window's height; nodes under a Canvas use reference
 * units, one pixel each on a 1920 x 1080 window.
 */
#include "platform/sdl/DrawListBuilder.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/scene/Camera.h"
#include "platform/scene/Canvas.h"
#include "platform/scene/CanvasFigure.h"
#include "platform/scene/Image.h"
#include "platform/scene/LayoutRect.h"
#include "platform/scene/RawImage.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SpriteRenderer.h"
#include "platform/scene/Text.h"
#include "platform/scene/Toggle.h"
#include "platform/sdl/PictureSizes.h"

namespace tobbel {
namespace {

using Kind = DrawCommand::Kind;

// Natural sizes by path; unknown paths are missing pictures.
class FakeSizes : public PictureSizes {
 public:
  // The transparent comparator lets find take a string_view without making a string of it.
  std::map<std::string, Size, std::less<>> sizes;
  // A path outside the table, the empty one included, gives nullopt, which stands for a picture
  // that cannot be loaded.
  std::optional<Size> NaturalSize(std::string_view path) override {
    const auto it = sizes.find(path);
    if (it == sizes.end()) return std::nullopt;
    return it->second;
  }
};

// The sizes must stay declared before the builder: members are constructed in this order, and the
// builder is handed a reference to them.
struct DrawListTest : ::testing::Test {
  Scene scene;
  FakeSizes sizes;
  DrawListBuilder builder{sizes};
  Node* camera = nullptr;

  void SetUp() override {
    // Three shapes whose widths differ (200, 100, 50), so a width can tell one picture from
    // another; a is 2:1, the others square.
    sizes.sizes = {{"a", {200, 100}}, {"b", {100, 100}}, {"c", {50, 50}}};
    camera = scene.Add(std::make_unique<Node>("Main Camera"));
    camera->SetLocalPosition({0, 0, -10});
  }
  // With a null parent the node becomes a root of the scene, which owns it; the returned pointer
  // is for further setup.
  Node* Sprite(Node* parent, const std::string& name, const std::string& path, int order = 0) {
    Node* node =
        parent != nullptr ? parent->CreateChild(name) : scene.Add(std::make_unique<Node>(name));
    auto* sprite = node->AddComponent<SpriteRenderer>();
    sprite->SetSprite(path);
    sprite->SetSortingOrder(order);
    return node;
  }
  // The default window makes sums easy: 1080 pixels for 10.8 units is 100 pixels per world unit,
  // with the world's origin at (540, 540). The result refers to the builder's own list, so read it
  // before building again.
  const std::vector<DrawCommand>& Build(int width = 1080, int height = 1080,
                                        std::string_view toast = {}) {
    builder.Build(scene, width, height, toast);
    return builder.Commands();
  }
  // Copies the sources in drawing order, so that a whole list can be compared at once and the
  // names outlast the next Build.
  static std::vector<std::string> Sources(const std::vector<DrawCommand>& commands) {
    std::vector<std::string> out;
    for (const DrawCommand& c : commands)
      out.emplace_back(c.source);
    return out;
  }
};

// The camera stands off the origin here, so a builder that ignored its position would put the
// sprite elsewhere.
TEST_F(DrawListTest, SpritePlacedThroughTheCamera) {
  camera->SetLocalPosition({0, 4, -10});
  Node* node = Sprite(nullptr, "s", "a");
  node->SetLocalPosition({1, 2, 0});
  const auto& commands = Build(1280, 720);
  ASSERT_EQ(commands.size(), 1U);
  // The view is 10.8 units high whatever the window: at 720 pixels that is about 66.7 pixels per
  // unit.
  const float ppu = 720.0F / 10.8F;
  EXPECT_EQ(commands[0].kind, Kind::Picture);
  EXPECT_NEAR(commands[0].centerX, 640.0F + ppu, 1e-3);
  // World y goes up, window y down: the sprite is at 2 and the camera at 4, so it is 2 units below
  // the middle, 360 + 133.3 = 493.3.
  EXPECT_NEAR(commands[0].centerY, 360.0F + (2.0F * ppu), 1e-3);
  // 100 natural pixels per world unit: 2 x 1 units.
  EXPECT_NEAR(commands[0].width, 2.0F * ppu, 1e-3);
  EXPECT_NEAR(commands[0].height, ppu, 1e-3);
  EXPECT_FALSE(commands[0].flipX);
}

// At this height one natural pixel is one window pixel, so only the node's scale is left: 200 x
// 1.5 = 300 wide, 100 x 0.5 = 50 high.
TEST_F(DrawListTest, NaturalSizeAtTenEightyPixelsHigh) {
  Node* node = Sprite(nullptr, "s", "a");
  node->SetLocalScale({1.5F, 0.5F, 1});
  const auto& commands = Build(1920, 1080);
  ASSERT_EQ(commands.size(), 1U);
  EXPECT_FLOAT_EQ(commands[0].width, 300.0F);
  EXPECT_FLOAT_EQ(commands[0].height, 50.0F);
}

TEST_F(DrawListTest, SortedBySortingOrderThenTreeOrder) {
  Node* group = scene.Add(std::make_unique<Node>("group"));
  Sprite(group, "s1", "a", 5);
  Sprite(group, "s2", "b", -1);
  Sprite(nullptr, "s3", "c", 5);
  // A child of s1, yet drawn before it: a sprite's sorting order counts by itself and is not added
  // to its parent's.
  Sprite(group->Child(0), "s4", "b", 0);
  const auto& commands = Build();
  ASSERT_EQ(commands.size(), 4U);
  // b(-1), b(0, under s1), a(5), c(5, later in the tree).
  EXPECT_EQ(Sources(commands), (std::vector<std::string>{"b", "b", "a", "c"}));
  EXPECT_NEAR(commands[0].width, 100.0F, 1e-3);
}

// Mirroring may come from the parent's scale, the node's own scale or the sprite's flip. One of
// them shows as a flip in the command, two cancel out, and the size stays positive.
TEST_F(DrawListTest, MirroringAndRotation) {
  struct Case {
    const char* name;
    Vector3 parentScale;
    Vector3 scale;
    bool flipX;
    bool spriteFlipX;
    float angle;
    bool expectFlipX;
    bool expectFlipY;
  };
  const Case cases[] = {
      {"plain", {1, 1, 1}, {1, 1, 1}, false, false, 0, false, false},
      {"negative x scale mirrors", {1, 1, 1}, {-1, 1, 1}, false, false, 0, true, false},
      {"a mirrored parent mirrors", {-2, 1, 1}, {1, 1, 1}, false, false, 0, true, false},
      {"flipX mirrors", {1, 1, 1}, {1, 1, 1}, true, false, 0, true, false},
      {"flipX and negative scale cancel", {1, 1, 1}, {-1, 1, 1}, true, false, 0, false, false},
      {"negative y turns upside down", {1, 1, 1}, {1, -1, 1}, false, false, 0, false, true},
      {"z rotation turns clockwise on screen for negative angles",
       {1, 1, 1},
       {1, 1, 1},
       false,
       false,
       30,
       false,
       false},
  };
  for (const Case& c : cases) {
    // A fresh scene holds just this case's sprite. It has no Main Camera, so the builder must also
    // manage without one; positions are not compared here.
    Scene local;
    Node* parent = local.Add(std::make_unique<Node>("p"));
    parent->SetLocalScale(c.parentScale);
    Node* node = parent->CreateChild("s");
    node->SetLocalScale(c.scale);
    node->SetLocalEulerAngles({0, 0, c.angle});
    auto* sprite = node->AddComponent<SpriteRenderer>();
    sprite->SetSprite("b");
    sprite->SetFlipX(c.flipX);
    builder.Build(local, 1080, 1080, {});
    ASSERT_EQ(builder.Commands().size(), 1U) << c.name;
    const DrawCommand& command = builder.Commands()[0];
    EXPECT_EQ(command.flipX, c.expectFlipX) << c.name;
    EXPECT_EQ(command.flipY, c.expectFlipY) << c.name;
    // The command's angle has the opposite sign to the node's: 30 about z, anticlockwise with y
    // up, becomes -30.
    EXPECT_NEAR(command.angle, -c.angle, 1e-3) << c.name;
    // The sign of the scale goes into the flip, its amount into the width: a parent scale of -2
    // gives 200 pixels, mirrored.
    EXPECT_NEAR(command.width, 100.0F * std::fabs(c.parentScale.x * c.scale.x), 1e-3) << c.name;
  }
}

TEST_F(DrawListTest, LeavesOutWhatCannotBeSeen) {
  Node* hidden = Sprite(nullptr, "inactive", "a");
  // This child is itself still active; it must go because its parent is switched off.
  Sprite(hidden, "under inactive", "a");
  hidden->SetActive(false);
  Sprite(nullptr, "missing picture", "no/such");
  Sprite(nullptr, "no picture", "");
  // Its left edge is at 5.8 - 0.25 = 5.55, past the window's 5.4, so no part of it shows.
  Node* far = Sprite(nullptr, "far right", "c");
  far->SetLocalPosition({5.8F, 0, 0});  // the window ends at 5.4; the picture is 0.5 wide
  // Its left edge is at 5.5 - 0.25 = 5.25, so a strip 0.15 units wide is still inside and the
  // sprite must be kept.
  Node* edge = Sprite(nullptr, "on the edge", "c");
  edge->SetLocalPosition({5.5F, 0, 0});
  Node* flat = Sprite(nullptr, "zero scale", "a");
  flat->SetLocalScale({0, 1, 1});
  const auto& commands = Build();
  ASSERT_EQ(commands.size(), 1U);
  // The centre, 1090, lies outside the 1080-pixel window: what decides is the picture's extent,
  // not its middle.
  EXPECT_NEAR(commands[0].centerX, 540.0F + 550.0F, 1e-3);
}

// The label comes first in the tree and the sprite has a high sorting order; the text must still
// be the later command, or the sprite would cover it.
TEST_F(DrawListTest, WorldTextsComeOverEverySprite) {
  Node* label = scene.Add(std::make_unique<Node>("label"));
  label->SetLocalPosition({0, 1, 0});
  label->SetLocalScale({2, 2, 1});
  auto* text = label->AddComponent<Text>();
  text->SetValue("17");
  text->SetFontSize(30);
  Sprite(nullptr, "front", "a", 100);
  const auto& commands = Build();
  ASSERT_EQ(commands.size(), 2U);
  EXPECT_EQ(commands[0].kind, Kind::Picture);
  EXPECT_EQ(commands[1].kind, Kind::Text);
  EXPECT_EQ(commands[1].source, "17");
  EXPECT_EQ(commands[1].fontPixels, 60);  // 0.3 units, doubled, at 100 px per unit
  // One unit up is 100 pixels above the middle, 540 - 100.
  EXPECT_FLOAT_EQ(commands[1].centerY, 440.0F);
}

// Without a Camera component the background is that of a default Camera. Build picks the colour
// up, so a change shows after the next Build.
TEST_F(DrawListTest, BackgroundFromTheCamerasComponent) {
  Build();
  EXPECT_EQ(builder.Background(), Camera().BackgroundColor());
  camera->AddComponent<Camera>()->SetBackgroundColor({0.1F, 0.2F, 0.3F, 1.0F});
  Build();
  EXPECT_EQ(builder.Background(), (Camera::Color{0.1F, 0.2F, 0.3F, 1.0F}));
}

// Adds a Canvas root to the scene. The base SetUp has to run first, as it fills the size table and
// adds the camera.
struct CanvasDrawTest : DrawListTest {
  Node* canvas = nullptr;
  void SetUp() override {
    DrawListTest::SetUp();
    canvas = scene.Add(std::make_unique<Node>("Canvas"));
    canvas->AddComponent<Canvas>();
  }
  // Anchors are fractions of the parent's area with y up, so {0, 1} is its top left corner. The
  // pivot is the point of the rectangle that the position places, and the size is added to the
  // span between the anchors.
  static LayoutRect* Layout(Node* node, Canvas::Vec2 anchorMin, Canvas::Vec2 anchorMax,
                            Canvas::Vec2 pivot, Canvas::Vec2 position, Canvas::Vec2 size) {
    auto* rect = node->AddComponent<LayoutRect>();
    rect->SetAnchorMin(anchorMin);
    rect->SetAnchorMax(anchorMax);
    rect->SetPivot(pivot);
    rect->SetAnchoredPosition(position);
    rect->SetSize(size);
    return rect;
  }
  // Adds just the Image; the node also needs a LayoutRect with an area, before or after, for the
  // picture to be drawn.
  static Image* Picture(Node* node, const std::string& path) {
    auto* image = node->AddComponent<Image>();
    image->SetSprite(path);
    return image;
  }
};

TEST_F(CanvasDrawTest, ImagesPlacedOnTheScaledReference) {
  Node* corner = canvas->CreateChild("corner");
  Layout(corner, {0, 1}, {0, 1}, {0, 1}, {30, -60}, {300, 150});
  Picture(corner, "a");
  Node* full = canvas->CreateChild("full");
  // Anchors in opposite corners with size zero cover the whole canvas; the square picture is
  // stretched to 1280 x 720.
  Layout(full, {0, 0}, {1, 1}, {0.5F, 0.5F}, {0, 0}, {0, 0});
  Picture(full, "b");
  const auto& commands = Build(1280, 720);
  ASSERT_EQ(commands.size(), 2U);
  // 2/3 window pixels per reference unit: 20 px in, 40 px down, 200 x 100 px.
  EXPECT_NEAR(commands[0].centerX, 20.0F + 100.0F, 1e-3);
  EXPECT_NEAR(commands[0].centerY, 40.0F + 50.0F, 1e-3);
  EXPECT_NEAR(commands[0].width, 200.0F, 1e-3);
  EXPECT_NEAR(commands[0].height, 100.0F, 1e-3);
  EXPECT_NEAR(commands[1].centerX, 640.0F, 1e-3);
  EXPECT_NEAR(commands[1].centerY, 360.0F, 1e-3);
  EXPECT_NEAR(commands[1].width, 1280.0F, 1e-3);
  EXPECT_NEAR(commands[1].height, 720.0F, 1e-3);
}

TEST_F(CanvasDrawTest, CanvasComesAfterTheWorldInTreeOrder) {
  Picture(canvas->CreateChild("first"), "c")
      ->GetNode()
      .AddComponent<LayoutRect>()
      ->SetSize({10, 10});
  // Later in the tree than the canvas, but a world sprite, so it must come before the canvas's
  // pictures.
  Sprite(nullptr, "world, later in the tree", "a", -50);
  Node* second = canvas->CreateChild("second");
  second->AddComponent<LayoutRect>()->SetSize({10, 10});
  Picture(second, "b");
  // A sprite inside the canvas belongs to the screen, drawn where it stands in the tree.
  Node* figure = Sprite(second, "figure", "a", -100);
  figure->SetLocalPosition({100, 0, 0});
  const auto& commands = Build(1920, 1080);
  // The first a is the world sprite, the last the figure. Its order of -100 would put it in front
  // of the list if sorting reached into the canvas.
  EXPECT_EQ(Sources(commands), (std::vector<std::string>{"a", "c", "b", "a"}));
  ASSERT_EQ(commands.size(), 4U);
  EXPECT_NEAR(commands[3].centerX, 960.0F + 100.0F, 1e-3);
  EXPECT_NEAR(commands[3].width, 200.0F, 1e-3);  // natural pixels as reference units
}

// The badge's place must go through the panel's rotation, while its size and mirroring are given
// in its own turned frame.
TEST_F(CanvasDrawTest, NestedRotationScaleAndMirror) {
  Node* panel = canvas->CreateChild("panel");
  Layout(panel, {0.5F, 0.5F}, {0.5F, 0.5F}, {0.5F, 0.5F}, {0, 0}, {400, 200});
  panel->SetLocalEulerAngles({0, 0, 90});
  Node* badge = panel->CreateChild("badge");
  // At the panel's right edge; the panel turned a quarter anticlockwise puts it straight up.
  Layout(badge, {1, 0.5F}, {1, 0.5F}, {0.5F, 0.5F}, {0, 0}, {40, 20});
  badge->SetLocalScale({-2, 1, 1});
  Picture(badge, "c");
  const auto& commands = Build(1920, 1080);
  ASSERT_EQ(commands.size(), 1U);
  EXPECT_NEAR(commands[0].centerX, 960.0F, 1e-2);
  // Unturned, the badge would be half the panel's width, 200, to the right of the middle; the
  // quarter turn makes that 200 up.
  EXPECT_NEAR(commands[0].centerY, 540.0F - 200.0F, 1e-2);
  // Measured before the turn: 40 x 2 = 80 wide, though on the window that side runs up and down.
  EXPECT_NEAR(commands[0].width, 80.0F, 1e-3);
  EXPECT_NEAR(commands[0].height, 20.0F, 1e-3);
  EXPECT_NEAR(commands[0].angle, -90.0F, 1e-3);
  EXPECT_TRUE(commands[0].flipX);
}

// The group has no rectangle of its own, so its child is laid out in the canvas's area. The
// stretched child is expected to cover the full window, centred at (960, 540) despite the group's
// offset.
TEST_F(CanvasDrawTest, PlainNodesShiftByTheirPositionAndPassTheAreaOn) {
  Node* group = canvas->CreateChild("group");  // no LayoutRect
  group->SetLocalPosition({100, 50, 0});
  Node* fill = group->CreateChild("fill");
  Layout(fill, {0, 0}, {1, 1}, {0.5F, 0.5F}, {0, 0}, {0, 0});
  Picture(fill, "a");
  const auto& commands = Build(1920, 1080);
  ASSERT_EQ(commands.size(), 1U);
  EXPECT_NEAR(commands[0].centerX, 960.0F, 1e-3);
  EXPECT_NEAR(commands[0].centerY, 540.0F, 1e-3);
  EXPECT_NEAR(commands[0].width, 1920.0F, 1e-3);
}

TEST_F(CanvasDrawTest, AFigureIsDrawnInWorldUnitsAtItsWorldSize) {
  Node* stand = canvas->CreateChild("stand");
  stand->SetLocalPosition({-300, 0, 0});
  stand->SetLocalScale({-2, 2, 1});  // mirrored and doubled on the screen
  Node* figure = stand->CreateChild("figure");
  // Below this component positions are world units, 100 reference units each; a plain sprite in
  // the canvas counts them as reference units.
  figure->AddComponent<CanvasFigure>();
  Node* body = Sprite(figure, "body", "a");
  body->SetLocalPosition({0.5F, 1.0F, 0});  // world units
  Node* label = figure->CreateChild("label");
  label->SetLocalPosition({0, 2.0F, 0});
  label->AddComponent<Text>()->SetFontSize(28);  // hundredths of a world unit
  label->GetComponent<Text>()->SetValue("7");
  const auto& commands = Build(1920, 1080);
  ASSERT_EQ(commands.size(), 2U);
  // 0.5 world units = 50 reference units, doubled and mirrored: 100 to the left of the stand.
  EXPECT_NEAR(commands[0].centerX, 960.0F - 300.0F - 100.0F, 1e-2);
  EXPECT_NEAR(commands[0].centerY, 540.0F - 200.0F, 1e-2);
  // A 200 x 100 picture is 2 x 1 world units: as big as on the level's 1080-pixel view, doubled.
  EXPECT_NEAR(commands[0].width, 400.0F, 1e-2);
  EXPECT_NEAR(commands[0].height, 200.0F, 1e-2);
  EXPECT_TRUE(commands[0].flipX);
  EXPECT_EQ(commands[1].kind, Kind::Text);
  // 0.28 units are 28 reference units, doubled by the stand. The negative x scale must not make
  // the font size negative.
  EXPECT_EQ(commands[1].fontPixels, 56);
  // 2 world units are 200 reference units, doubled to 400 above the middle.
  EXPECT_NEAR(commands[1].centerY, 540.0F - 400.0F, 1e-2);
}

// The picture grows by the smaller of 400 / 200 and 400 / 100, so the width fills the rectangle
// and the height stops at 200.
TEST_F(CanvasDrawTest, PreserveAspectFitsInsideTheRect) {
  Node* node = canvas->CreateChild("logo");
  Layout(node, {0.5F, 0.5F}, {0.5F, 0.5F}, {0.5F, 0.5F}, {0, 0}, {400, 400});
  Picture(node, "a")->SetPreserveAspect(true);  // 2:1
  const auto& commands = Build(1920, 1080);
  ASSERT_EQ(commands.size(), 1U);
  EXPECT_NEAR(commands[0].width, 400.0F, 1e-3);
  EXPECT_NEAR(commands[0].height, 200.0F, 1e-3);
}

TEST_F(CanvasDrawTest, ToggleShowsItsGraphicOnlyWhileOn) {
  Node* toggleNode = canvas->CreateChild("agree");
  toggleNode->AddComponent<LayoutRect>()->SetSize({100, 100});
  Picture(toggleNode, "a");
  auto* toggle = toggleNode->AddComponent<Toggle>();
  // The path, counted from the toggle's node, is set before the nodes it names exist, so it has to
  // be looked up later.
  toggle->SetGraphic("Background/Checkmark");
  Node* background = toggleNode->CreateChild("Background");
  Node* mark = background->CreateChild("Checkmark");
  mark->AddComponent<LayoutRect>()->SetSize({50, 50});
  Picture(mark, "c");
  Node* label = mark->CreateChild("label under the mark");
  label->AddComponent<Text>()->SetValue("ok");

  // Switched off, the toggle hides the graphic's whole subtree, the label included, though the
  // nodes themselves stay active.
  EXPECT_EQ(Sources(Build()), (std::vector<std::string>{"a"}));
  toggle->SetIsOn(true);
  EXPECT_EQ(Sources(Build()), (std::vector<std::string>{"a", "c", "ok"}));
}

// Three ways to leave a picture out: its component disabled, a rectangle with no area, its node
// inactive. The picture's natural size does not stand in for the missing rectangle.
TEST_F(CanvasDrawTest, DisabledImagesAndEmptyRectsAreNotDrawn) {
  Node* off = canvas->CreateChild("off");
  off->AddComponent<LayoutRect>()->SetSize({10, 10});
  Picture(off, "a")->SetEnabled(false);
  Node* unsized = canvas->CreateChild("unsized");
  unsized->AddComponent<LayoutRect>();
  Picture(unsized, "b");
  Node* inactive = canvas->CreateChild("inactive");
  inactive->AddComponent<LayoutRect>()->SetSize({10, 10});
  Picture(inactive, "c");
  inactive->SetActive(false);
  EXPECT_TRUE(Build().empty());
}

TEST_F(CanvasDrawTest, RawImageDrawsItsPixelsOrItsTexture) {
  Node* preview = canvas->CreateChild("rawImage");
  preview->AddComponent<LayoutRect>()->SetSize({640, 480});
  auto* raw = preview->AddComponent<RawImage>();
  raw->SetTexture("b");
  ASSERT_EQ(Build(1920, 1080).size(), 1U);
  EXPECT_EQ(builder.Commands()[0].kind, Kind::Picture);
  // Two pixels of four bytes each. The texture stays set, but pixels take precedence over it.
  raw->SetPixels(2, 1, std::vector<std::uint8_t>(8, 255));
  ASSERT_EQ(Build(1920, 1080).size(), 1U);
  EXPECT_EQ(builder.Commands()[0].kind, Kind::Pixels);
  // The command points at the component itself instead of copying its pixels, so the node must
  // outlive the use of the command.
  EXPECT_EQ(builder.Commands()[0].pixels, raw);
  EXPECT_FLOAT_EQ(builder.Commands()[0].width, 640.0F);
}

// At 2/3 pixel per reference unit the font is 48 x 2/3 = 32 pixels. The command's width is the
// rectangle's, 400, the limit for breaking lines, and not the length of the text.
TEST_F(CanvasDrawTest, CanvasTextScaledAndWrappedAtItsRect) {
  Node* tip = canvas->CreateChild("tip");
  tip->AddComponent<LayoutRect>()->SetSize({600, 80});
  auto* text = tip->AddComponent<Text>();
  text->SetValue("请挥挥手确认主玩家");
  text->SetFontSize(48);
  const auto& commands = Build(1280, 720);
  ASSERT_EQ(commands.size(), 1U);
  EXPECT_EQ(commands[0].kind, Kind::Text);
  EXPECT_EQ(commands[0].fontPixels, 32);
  EXPECT_NEAR(commands[0].width, 400.0F, 1e-3);
  EXPECT_NEAR(commands[0].centerX, 640.0F, 1e-3);
}

TEST_F(CanvasDrawTest, ToastIsLastAndSizedByTheWindow) {
  Node* top = canvas->CreateChild("top");
  top->AddComponent<LayoutRect>()->SetSize({10, 10});
  Picture(top, "a");
  const auto& commands = Build(1280, 720, "再按一次返回退出");
  ASSERT_EQ(commands.size(), 2U);
  EXPECT_EQ(commands[1].kind, Kind::Toast);
  EXPECT_EQ(commands[1].source, "再按一次返回退出");
  // The factor is 720 / 1080, rounded to whole pixels as font sizes are.
  EXPECT_EQ(commands[1].fontPixels,
            static_cast<int>(std::lround(DrawListBuilder::kToastFontSize * 2.0F / 3.0F)));
  EXPECT_NEAR(commands[1].centerX, 640.0F, 1e-3);
  // Fixes just that the toast is in the lower half; its exact height is left open.
  EXPECT_GT(commands[1].centerY, 360.0F);
}

}  // namespace
}  // namespace tobbel
