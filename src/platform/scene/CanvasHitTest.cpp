/*
 * Finds the node under a window point by replaying the layout from each canvas downwards.
 * TopmostAt collects the canvases, and Walk visits their nodes depth first, handing each child a
 * frame with the transform, the clip and the list of hidden graphics. Hits turns the point back
 * into a node's own coordinates and tests it against the node's area. A later hit overwrites an
 * earlier one, so the visiting order decides which node is topmost.
 */
#include "platform/scene/CanvasHitTest.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/scene/CanvasFrame.h"
#include "platform/scene/Image.h"
#include "platform/scene/LayoutRect.h"
#include "platform/scene/Node.h"
#include "platform/scene/PointerTarget.h"
#include "platform/scene/RectMask.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SpriteRenderer.h"
#include "platform/scene/Toggle.h"

namespace tobbel {

// The same frame of a node's own coordinates on the window as the draw list's (y up here).
struct CanvasHitTest::Frame : CanvasFrame {
  // While this is false, clip holds no meaningful bounds and must not be tested.
  bool clipped = false;
  Canvas::Rect clip;  // window pixels, y up
  // One list per canvas, owned by TopmostAt and shared by the frames below it; it must outlive the
  // walk.
  std::vector<const Node*>* hidden = nullptr;
};

namespace {

// The point in a frame's own coordinates; false when the frame is squashed flat.
bool ToLocal(float originX, float originY, float angle, float scaleX, float scaleY, float x,
             float y, Canvas::Vec2& local) {
  if (scaleX == 0.0F || scaleY == 0.0F) return false;
  const float dx = x - originX;
  const float dy = y - originY;
  const float cosA = std::cos(angle);
  const float sinA = std::sin(angle);
  // Undoes the frame in reverse order: shift, turn back by the angle, then divide by the scale. A
  // negative scale mirrors the point correctly.
  local = {((cosA * dx) + (sinA * dy)) / scaleX, ((-sinA * dx) + (cosA * dy)) / scaleY};
  return true;
}

bool Inside(const Canvas::Rect& rect, Canvas::Vec2 p) {
  return p.x >= rect.min.x && p.x <= rect.max.x && p.y >= rect.min.y && p.y <= rect.max.y;
}

}  // namespace

Node* CanvasHitTest::TopmostAt(Scene& scene, float x, float y, int width, int height) const {
  if (width <= 0 || height <= 0) return nullptr;
  // Frames have y up: in a window 600 high, a y of 100 becomes 500.
  const float upY = static_cast<float>(height) - y;
  Node* found = nullptr;
  // Canvases in the order the draw list takes them: tree order, each one's subtree whole.
  std::vector<Node*> canvases;
  std::vector<Node*> pending{&scene.Root()};
  while (!pending.empty()) {
    Node* node = pending.back();
    pending.pop_back();
    // The scene root is entered whatever its own active flag says.
    if (node != &scene.Root() && !node->ActiveSelf()) continue;
    if (node->GetComponent<Canvas>() != nullptr) {
      canvases.push_back(node);
      // The search stops here, because Walk covers the whole subtree, including a canvas nested in
      // it.
      continue;
    }
    const auto& children = node->Children();
    // Pushed in reverse so that the stack gives back the first child first, which keeps tree
    // order.
    for (auto it = children.rbegin(); it != children.rend(); ++it)
      pending.push_back(it->get());
  }
  for (Node* canvasNode : canvases) {
    std::vector<const Node*> hidden;
    Frame root;
    // Assigns the base part alone; the clip and the hidden list are set separately.
    static_cast<CanvasFrame&>(root) =
        CanvasFrame::OfCanvas(*canvasNode->GetComponent<Canvas>(), width, height);
    root.hidden = &hidden;
    // The canvas node is tested before its children, so a hit on a child replaces it.
    if (Hits(*canvasNode, root, x, upY)) found = canvasNode;
    for (const auto& child : canvasNode->Children())
      Walk(*child, root, x, upY, found);
  }
  return found;
}

void CanvasHitTest::Walk(Node& node, const Frame& parent, float x, float y, Node*& found) const {
  if (!node.ActiveSelf()) return;
  // Returning here drops the whole subtree of a hidden graphic, not just the node itself.
  if (std::find(parent.hidden->begin(), parent.hidden->end(), &node) != parent.hidden->end()) {
    return;
  }
  Frame frame;
  static_cast<CanvasFrame&>(frame) = parent.Child(node);
  frame.hidden = parent.hidden;
  frame.clipped = parent.clipped;
  frame.clip = parent.clip;
  if (node.GetComponent<RectMask>() != nullptr && node.GetComponent<LayoutRect>() != nullptr) {
    // The mask's upright bounds on the window, within the clip it inherits.
    float minX = 0.0F;
    float minY = 0.0F;
    float maxX = 0.0F;
    float maxY = 0.0F;
    // The first corner seeds the bounds; starting from the zeros would wrongly stretch them to the
    // window's corner.
    bool first = true;
    for (const float cx : {frame.rect.min.x, frame.rect.max.x}) {
      for (const float cy : {frame.rect.min.y, frame.rect.max.y}) {
        const float sx = cx * frame.scaleX;
        const float sy = cy * frame.scaleY;
        const float wx =
            frame.originX + (std::cos(frame.angle) * sx) - (std::sin(frame.angle) * sy);
        const float wy =
            frame.originY + (std::sin(frame.angle) * sx) + (std::cos(frame.angle) * sy);
        minX = first ? wx : std::min(minX, wx);
        maxX = first ? wx : std::max(maxX, wx);
        minY = first ? wy : std::min(minY, wy);
        maxY = first ? wy : std::max(maxY, wy);
        first = false;
      }
    }
    Canvas::Rect mask{{minX, minY}, {maxX, maxY}};
    if (frame.clipped) {
      // Masks that don't overlap give a minimum above the maximum, and Inside then rejects each
      // point.
      mask = {{std::max(mask.min.x, frame.clip.min.x), std::max(mask.min.y, frame.clip.min.y)},
              {std::min(mask.max.x, frame.clip.max.x), std::min(mask.max.y, frame.clip.max.y)}};
    }
    frame.clipped = true;
    frame.clip = mask;
  }
  // Must follow the mask, whose corners are in units without the figure's factor.
  frame.EnterFigure(node);
  if (const auto* toggle = node.GetComponent<Toggle>();
      toggle != nullptr && !toggle->IsOn() && !toggle->Graphic().empty()) {
    // Added before the children are walked, since Walk checks the list on entering a node.
    if (const Node* graphic = node.Find(toggle->Graphic())) frame.hidden->push_back(graphic);
  }

  if (Hits(node, frame, x, y)) found = &node;
  for (const auto& child : node.Children())
    Walk(*child, frame, x, y, found);
}

bool CanvasHitTest::Hits(const Node& node, const Frame& frame, float x, float y) const {
  if (node.GetComponent<Toggle>() == nullptr && node.GetComponent<PointerTarget>() == nullptr) {
    return false;
  }
  // The clip is in window pixels, so it is compared with the untransformed point. It includes the
  // node's own mask.
  if (frame.clipped && !Inside(frame.clip, {x, y})) return false;
  Canvas::Rect area;
  if (node.GetComponent<LayoutRect>() != nullptr) {
    area = frame.rect;
  } else {
    std::string_view picture;
    if (const auto* image = node.GetComponent<Image>()) picture = image->Sprite();
    // When a node has both components, the SpriteRenderer's picture is the one measured.
    if (const auto* sprite = node.GetComponent<SpriteRenderer>()) picture = sprite->Sprite();
    if (picture.empty() || !sizes_) return false;
    const std::optional<Canvas::Vec2> natural = sizes_(picture);
    if (!natural) return false;
    // The area is centred on the origin. In a figure, a picture 200 wide has a half width of 1
    // unit, which at a scale of 100 covers 100 pixels.
    const float halfW = natural->x * 0.5F * frame.pictureScale;
    const float halfH = natural->y * 0.5F * frame.pictureScale;
    area = {{-halfW, -halfH}, {halfW, halfH}};
  }
  Canvas::Vec2 local;
  return ToLocal(frame.originX, frame.originY, frame.angle, frame.scaleX, frame.scaleY, x, y,
                 local) &&
         Inside(area, local);
}

}  // namespace tobbel
