#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/scene/Camera.h"
#include "platform/scene/Canvas.h"
#include "platform/scene/CanvasFrame.h"
#include "platform/sdl/DrawCommand.h"

namespace tobbel {

class Node;
class PictureSizes;
class Scene;

// Turns the scene into the frame's draw list, in drawing order:
//   1. world sprites (active SpriteRenderers outside any canvas) seen through the "Main Camera"
//      node, by sorting order and then tree order; sprites wholly outside the window are left
//      out;
//   2. world texts, over every sprite so that labels stay readable;
//   3. each active canvas's subtree in tree order: images, raw images, sprites, then texts of
//      each node; a toggle's graphic only while the toggle is on. An image fills its node's
//      layout rectangle (a node without one passes its parent's area on); a text fills and wraps
//      at its node's rectangle, or on a node without one stands centred at the node, unwrapped;
//      A node with a RectMask cuts everything of its subtree to its rectangle's upright bounds;
//   4. the toast, if any, over everything.
//
// Sizes: a picture has kPicturePixelsPerUnit of its natural pixels per world unit, which with
// the 10.8-unit view makes it 1:1 in a 1080-pixel-high window; on a canvas one natural pixel is
// one reference unit. A world text's fontSize counts hundredths of a world unit (so it too is
// 1:1 at 1080 pixels); a canvas text's counts reference units. A node's rotation (z) and scale
// apply; under a CanvasFigure node the subtree is in world units again (see there). A negative x
// scale mirrors a picture (as does the sprite's flipX, the two cancelling),
// a negative y scale turns it upside down; texts are never mirrored.
//
// Owns nothing of the scene; the commands are valid until the next Build.
class DrawListBuilder {
 public:
  static constexpr float kPicturePixelsPerUnit = 100.0F;
  static constexpr float kWorldTextPixelsPerUnit = 100.0F;
  // The toast's font size and its height on the window, in reference canvas units.
  static constexpr float kToastFontSize = 44.0F;
  static constexpr float kToastHeightFraction = 0.82F;
  static constexpr const char* kCameraName = "Main Camera";

  explicit DrawListBuilder(PictureSizes& sizes) : sizes_(sizes) {}

  // A window of width x height pixels; toast: the visible message, empty for none.
  void Build(Scene& scene, int width, int height, std::string_view toast);

  [[nodiscard]] const std::vector<DrawCommand>& Commands() const { return commands_; }
  // The camera's background colour (the default camera's without one).
  [[nodiscard]] const Camera::Color& Background() const { return background_; }

 private:
  // A canvas node's place on the window, with the clip of its nearest masked ancestor.
  struct Frame : CanvasFrame {
    DrawCommand::Clip clip;  // from the nearest masked ancestor (RectMask)
  };
  struct SortedSprite {
    int order = 0;  // stable sorting keeps tree order among equal ones
    DrawCommand command;
  };

  void WalkWorld(Node& node);
  void AddWorldSprite(Node& node);
  void AddWorldText(Node& node);
  void WalkCanvas(Node& node, const Frame& parent);
  void AddCanvasItems(Node& node, const Frame& frame);
  void AddCanvasItemsUnclipped(Node& node, const Frame& frame);
  // The command for a rectangle of a node's own coordinates.
  [[nodiscard]] DrawCommand Place(const Frame& frame, const Canvas::Rect& rect) const;
  [[nodiscard]] bool OnWindow(const DrawCommand& command) const;
  // The mask of a node's own rectangle within the clip it inherits.
  [[nodiscard]] DrawCommand::Clip MaskOf(const Frame& frame) const;

  PictureSizes& sizes_;
  Camera::View view_;
  Camera::Color background_{};
  float windowHeight_ = 0.0F;
  std::vector<DrawCommand> commands_;
  std::vector<SortedSprite> sprites_;
  std::vector<DrawCommand> worldTexts_;
  std::vector<Node*> canvases_;
  std::vector<const Node*> hidden_;  // graphics of toggles that are off
};

}  // namespace tobbel
