/*
 * Flattens the scene tree into one list of commands in window pixels, in painting order. Build
 * first sends WalkWorld through the tree, which gathers sprites and world texts in lists of their
 * own and sets canvas nodes aside. WalkCanvas then goes down each canvas, handing every child the
 * frame of its parent, and appends straight to the final list. Place and OnWindow read the view
 * and window height that Build stores at its start, so they depend on that having run first. Text
 * commands refer to the strings inside the components, so those must stay unchanged until the list
 * is drawn.
 */
#include "platform/sdl/DrawListBuilder.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/scene/Image.h"
#include "platform/scene/LayoutRect.h"
#include "platform/scene/Node.h"
#include "platform/scene/RawImage.h"
#include "platform/scene/RectMask.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SpriteRenderer.h"
#include "platform/scene/Text.h"
#include "platform/scene/Toggle.h"
#include "platform/sdl/PictureSizes.h"

namespace tobbel {
namespace {

// Canvas frames keep their angle in radians for the sine and cosine, while draw commands want
// degrees.
constexpr float kDegreesPerRadian = 180.0F / std::numbers::pi_v<float>;

// Fonts beyond this would only make huge textures of a typo.
constexpr int kMaxFontPixels = 512;

// Rounds to the nearest whole pixel and limits the result to 0 to 512, so 31.6 gives 32 and 2000
// gives 512. A text whose size comes out as 0 is dropped by AddWorldText and by the canvas text
// step.
int FontPixels(float size) {
  return std::clamp(static_cast<int>(std::lround(size)), 0, kMaxFontPixels);
}

}  // namespace

void DrawListBuilder::Build(Scene& scene, int width, int height, std::string_view toast) {
  commands_.clear();
  sprites_.clear();
  worldTexts_.clear();
  canvases_.clear();
  // Needed before the walks: Place turns upward y into window y with it, and OnWindow uses it as
  // the lower edge.
  windowHeight_ = static_cast<float>(height);

  const Node* cameraNode = scene.Find(kCameraName);
  view_ = Camera::ViewThrough(cameraNode, width, height);
  const Camera* camera = cameraNode != nullptr ? cameraNode->GetComponent<Camera>() : nullptr;
  background_ = camera != nullptr ? camera->BackgroundColor() : Camera::kDefaultBackground;

  // The walk starts at the root's children, so components on the root itself add nothing to the
  // list.
  for (const auto& child : scene.Root().Children())
    WalkWorld(*child);
  // The sort must be stable to keep tree order among equals: orders 5, 1, 5 become 1, then the
  // first 5, then the second.
  std::stable_sort(sprites_.begin(), sprites_.end(),
                   [](const SortedSprite& a, const SortedSprite& b) { return a.order < b.order; });
  for (const SortedSprite& sprite : sprites_)
    commands_.push_back(sprite.command);
  commands_.insert(commands_.end(), worldTexts_.begin(), worldTexts_.end());

  for (Node* canvasNode : canvases_) {
    Frame root;
    // Only the CanvasFrame part is assigned; the clip keeps its default, off, so a canvas starts
    // uncut.
    static_cast<CanvasFrame&>(root) =
        CanvasFrame::OfCanvas(*canvasNode->GetComponent<Canvas>(), width, height);
    // Entries matter only within the canvas whose toggles added them, because a toggle looks up
    // its graphic from its own node.
    hidden_.clear();
    // WalkCanvas is called just for the children, so the canvas node's own pictures and texts are
    // added here, beneath those of its descendants.
    AddCanvasItems(*canvasNode, root);
    for (const auto& child : canvasNode->Children())
      WalkCanvas(*child, root);
  }

  if (!toast.empty()) {
    const Canvas::Fit fit = Canvas::FitTo(Canvas::kReferenceResolution, width, height);
    DrawCommand command;
    command.kind = DrawCommand::Kind::Toast;
    command.source = toast;
    command.centerX = static_cast<float>(width) * 0.5F;
    // Measured from the top, as window y runs down: in a 1000-pixel-high window the toast is
    // centred at 820.
    command.centerY = static_cast<float>(height) * kToastHeightFraction;
    command.width = static_cast<float>(width) * 0.8F;
    // The font follows the canvas scale: at a fit of 0.5 the 44 units become 22 pixels.
    command.fontPixels = FontPixels(kToastFontSize * fit.scale);
    commands_.push_back(command);
  }
}

void DrawListBuilder::WalkWorld(Node& node) {
  // An inactive node ends the walk here, which leaves out its whole subtree as well.
  if (!node.ActiveSelf()) return;
  if (node.GetComponent<Canvas>() != nullptr) {
    // The subtree is left to WalkCanvas, since its positions are canvas units and not world units.
    // A canvas nested in another is therefore not listed again; it is walked as an ordinary node
    // of the outer one.
    canvases_.push_back(&node);
    return;
  }
  AddWorldSprite(node);
  AddWorldText(node);
  for (const auto& child : node.Children())
    WalkWorld(*child);
}

void DrawListBuilder::AddWorldSprite(Node& node) {
  const auto* sprite = node.GetComponent<SpriteRenderer>();
  if (sprite == nullptr || sprite->Sprite().empty()) return;
  const std::optional<PictureSizes::Size> natural = sizes_.NaturalSize(sprite->Sprite());
  // Without a natural size there is nothing to derive the drawn size from, so the sprite is left
  // out.
  if (!natural) return;

  const Vector3 position = node.Position();
  const Vector3 scale = node.LossyScale();
  // Window pixels per picture pixel. At 50 pixels per unit this is 0.5, so a picture 200 pixels
  // wide on a node scaled by 2 is drawn 200 pixels wide.
  const float pixels = view_.pixelsPerUnit / kPicturePixelsPerUnit;
  DrawCommand command;
  command.source = sprite->Sprite();
  command.centerX = view_.ScreenX(position.x);
  command.centerY = view_.ScreenY(position.y);
  command.width = static_cast<float>(natural->width) * std::fabs(scale.x) * pixels;
  command.height = static_cast<float>(natural->height) * std::fabs(scale.y) * pixels;
  // The command's angle runs clockwise while the node's runs the other way, hence the sign change
  // here and in Place.
  command.angle = -node.EulerAngles().z;
  // Inequality of two bools is an exclusive or: a negative scale and a set flip cancel. The sizes
  // above use the absolute scale, so the sign survives only in these flags.
  command.flipX = (scale.x < 0.0F) != sprite->FlipX();
  command.flipY = scale.y < 0.0F;
  command.color = sprite->GetColor();
  // Dropping sprites here, before the sort, keeps empty and off-window ones out of it.
  if (command.width <= 0.0F || command.height <= 0.0F || !OnWindow(command)) return;
  sprites_.push_back({sprite->SortingOrder(), command});
}

void DrawListBuilder::AddWorldText(Node& node) {
  const auto* text = node.GetComponent<Text>();
  if (text == nullptr || text->Value().empty()) return;
  const Vector3 position = node.Position();
  DrawCommand command;
  command.kind = DrawCommand::Kind::Text;
  command.source = text->Value();
  command.centerX = view_.ScreenX(position.x);
  command.centerY = view_.ScreenY(position.y);
  command.angle = -node.EulerAngles().z;
  // Font size 32 at scale 1 is 0.32 world units, which at 100 pixels per unit gives 32 pixels; a
  // view of half that scale gives 16.
  command.fontPixels = FontPixels(static_cast<float>(text->FontSize()) / kWorldTextPixelsPerUnit *
                                  view_.pixelsPerUnit * std::fabs(node.LossyScale().y));
  // A rough extent for the window test: as wide as ten glyphs.
  command.width = 0.0F;
  command.height = static_cast<float>(command.fontPixels);
  // The window test runs on a copy because the command itself must keep width 0, which tells the
  // drawing side not to wrap.
  DrawCommand bounds = command;
  bounds.width = static_cast<float>(command.fontPixels) * 10.0F;
  if (command.fontPixels < 1 || !OnWindow(bounds)) return;
  worldTexts_.push_back(command);
}

void DrawListBuilder::WalkCanvas(Node& node, const Frame& parent) {
  if (!node.ActiveSelf()) return;
  // A toggle that is off lists its graphic when its own items are added. That happens before its
  // children are walked, so the graphic is already listed when the walk reaches it, and its
  // subtree goes with it.
  if (std::find(hidden_.begin(), hidden_.end(), &node) != hidden_.end()) return;

  Frame frame;
  static_cast<CanvasFrame&>(frame) = parent.Child(node);
  // Child's result is assigned to the CanvasFrame part alone, so the clip has to be handed down
  // separately. It must be in place before MaskOf, which narrows the clip it finds in the frame.
  frame.clip = parent.clip;
  if (node.GetComponent<RectMask>() != nullptr && node.GetComponent<LayoutRect>() != nullptr) {
    frame.clip = MaskOf(frame);
  }
  // Comes after the mask, which is thus measured in the frame as the parent's Child call returned
  // it.
  frame.EnterFigure(node);

  AddCanvasItems(node, frame);
  for (const auto& child : node.Children())
    WalkCanvas(*child, frame);
}

void DrawListBuilder::AddCanvasItems(Node& node, const Frame& frame) {
  // The end of the list before this node adds to it; everything from this index on is the node's
  // own and gets its clip.
  const std::size_t first = commands_.size();
  AddCanvasItemsUnclipped(node, frame);
  if (!frame.clip.on) return;
  for (std::size_t i = first; i < commands_.size(); ++i)
    commands_[i].clip = frame.clip;
}

// Places the rectangle in the window, rounds its edges to whole pixels and intersects it with the
// inherited clip. Own edges 100 to 500 within an inherited clip from 300 to 700 leave x 300 and
// width 200. Rounding edges rather than sizes makes neighbours that share an edge meet without a
// gap.
DrawCommand::Clip DrawListBuilder::MaskOf(const Frame& frame) const {
  const DrawCommand placed = Place(frame, frame.rect);
  int left = static_cast<int>(std::lround(placed.centerX - (placed.width * 0.5F)));
  int top = static_cast<int>(std::lround(placed.centerY - (placed.height * 0.5F)));
  int right = static_cast<int>(std::lround(placed.centerX + (placed.width * 0.5F)));
  int bottom = static_cast<int>(std::lround(placed.centerY + (placed.height * 0.5F)));
  if (frame.clip.on) {
    left = std::max(left, frame.clip.x);
    top = std::max(top, frame.clip.y);
    right = std::min(right, frame.clip.x + frame.clip.width);
    bottom = std::min(bottom, frame.clip.y + frame.clip.height);
  }
  // When the two do not overlap, right lies left of left. The size then becomes 0 while the clip
  // stays on, so the result is not mistaken for an uncut command.
  return {true, left, top, std::max(right - left, 0), std::max(bottom - top, 0)};
}

// Adds the node's items back to front: image, raw image, sprite, text. A node may carry several of
// them, and each later one is painted over the earlier.
void DrawListBuilder::AddCanvasItemsUnclipped(Node& node, const Frame& frame) {
  if (const auto* toggle = node.GetComponent<Toggle>();
      toggle != nullptr && !toggle->IsOn() && !toggle->Graphic().empty()) {
    // If the path leads to no node, nothing is hidden and the toggle looks the same on and off.
    if (const Node* graphic = node.Find(toggle->Graphic())) hidden_.push_back(graphic);
  }

  if (const auto* image = node.GetComponent<Image>();
      image != nullptr && image->Enabled() && !image->Sprite().empty()) {
    Canvas::Rect rect = frame.rect;
    bool drawable = true;
    if (image->PreserveAspect()) {
      const std::optional<PictureSizes::Size> natural = sizes_.NaturalSize(image->Sprite());
      // Both sides must be positive because they are divisors below; otherwise the image is
      // skipped.
      drawable = natural.has_value() && natural->width > 0 && natural->height > 0;
      if (drawable) {
        // The smaller ratio makes the picture fit both ways. A 50 by 50 picture in a 200 by 100
        // rectangle has ratios 4 and 2, so it is drawn 100 by 100 around the rectangle's centre.
        const float fit = std::min(rect.Width() / static_cast<float>(natural->width),
                                   rect.Height() / static_cast<float>(natural->height));
        const float w = static_cast<float>(natural->width) * fit;
        const float h = static_cast<float>(natural->height) * fit;
        const float cx = (rect.min.x + rect.max.x) * 0.5F;
        const float cy = (rect.min.y + rect.max.y) * 0.5F;
        rect = {{cx - (w * 0.5F), cy - (h * 0.5F)}, {cx + (w * 0.5F), cy + (h * 0.5F)}};
      }
    }
    DrawCommand command = Place(frame, rect);
    command.source = image->Sprite();
    command.color = image->GetColor();
    if (drawable && command.width > 0.0F && command.height > 0.0F) commands_.push_back(command);
  }

  if (const auto* raw = node.GetComponent<RawImage>();
      raw != nullptr && raw->Enabled() &&
      (raw->GetCameraTexture() != nullptr || raw->HasPixels() || !raw->Texture().empty())) {
    DrawCommand command = Place(frame, frame.rect);
    // A camera texture or own pixels take precedence over the texture path, which is used only
    // when neither is present.
    if (raw->GetCameraTexture() != nullptr || raw->HasPixels()) {
      command.kind = DrawCommand::Kind::Pixels;
      command.pixels = raw;
    } else {
      command.source = raw->Texture();
    }
    command.color = raw->GetColor();
    if (command.width > 0.0F && command.height > 0.0F) commands_.push_back(command);
  }

  if (const auto* sprite = node.GetComponent<SpriteRenderer>();
      sprite != nullptr && !sprite->Sprite().empty()) {
    if (const std::optional<PictureSizes::Size> natural = sizes_.NaturalSize(sprite->Sprite())) {
      const float halfW = static_cast<float>(natural->width) * 0.5F * frame.pictureScale;
      const float halfH = static_cast<float>(natural->height) * 0.5F * frame.pictureScale;
      // The sprite is centred on the node's origin and takes its size from the picture, not from
      // the layout rectangle. At picture scale 1, a 100 by 60 picture spans -50 to 50 and -30 to
      // 30.
      DrawCommand command = Place(frame, {{-halfW, -halfH}, {halfW, halfH}});
      command.source = sprite->Sprite();
      command.color = sprite->GetColor();
      command.flipX = command.flipX != sprite->FlipX();
      if (command.width > 0.0F && command.height > 0.0F) commands_.push_back(command);
    }
  }

  if (const auto* text = node.GetComponent<Text>(); text != nullptr && !text->Value().empty()) {
    // A label on a plain node stands at the node, unwrapped; with a LayoutRect it fills the rect.
    const bool laidOut = node.GetComponent<LayoutRect>() != nullptr;
    DrawCommand command = Place(frame, laidOut ? frame.rect : Canvas::Rect{});
    command.kind = DrawCommand::Kind::Text;
    command.source = text->Value();
    // Glyphs have a single size, so only the vertical scale counts: size 32 at scale -0.5 and
    // picture scale 1 gives 16 pixels.
    command.fontPixels = FontPixels(static_cast<float>(text->FontSize()) * std::fabs(frame.scaleY) *
                                    frame.pictureScale);
    command.alignLeft = laidOut && text->Align() == Text::Alignment::Left;
    command.color = text->GetColor();
    command.outline = text->Outline();
    // Wrapped at the rectangle's width when it has one; texts are never mirrored.
    command.flipX = false;
    command.flipY = false;
    if (command.fontPixels >= 1) commands_.push_back(command);
  }
}

// Scales the rectangle's centre, rotates it about the node's origin, moves it there and turns y
// downward. With origin (960, 540), scale 1, a quarter turn and window height 1080, a centre at
// (100, 0) goes to (960, 640) with y up, which is (960, 440) in the window. The size is scaled but
// not rotated; the angle is passed on for the drawing to apply.
DrawCommand DrawListBuilder::Place(const Frame& frame, const Canvas::Rect& rect) const {
  const float cx = (rect.min.x + rect.max.x) * 0.5F * frame.scaleX;
  const float cy = (rect.min.y + rect.max.y) * 0.5F * frame.scaleY;
  const float cosA = std::cos(frame.angle);
  const float sinA = std::sin(frame.angle);
  DrawCommand command;
  command.centerX = frame.originX + (cosA * cx) - (sinA * cy);
  command.centerY = windowHeight_ - (frame.originY + (sinA * cx) + (cosA * cy));
  command.width = std::fabs(frame.scaleX) * rect.Width();
  command.height = std::fabs(frame.scaleY) * rect.Height();
  command.angle = -frame.angle * kDegreesPerRadian;
  command.flipX = frame.scaleX < 0.0F;
  command.flipY = frame.scaleY < 0.0F;
  return command;
}

bool DrawListBuilder::OnWindow(const DrawCommand& command) const {
  // The circle around the (possibly rotated) rectangle against the window.
  const float radius = 0.5F * std::hypot(command.width, command.height);
  return command.centerX + radius >= 0.0F &&
         command.centerX - radius <= static_cast<float>(view_.width) &&
         command.centerY + radius >= 0.0F && command.centerY - radius <= windowHeight_;
}

}  // namespace tobbel
