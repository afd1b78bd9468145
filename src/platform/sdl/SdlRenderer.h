#pragma once

#include <SDL_rect.h>

#include <atomic>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/frame/FrameRenderer.h"
#include "platform/sdl/DrawListBuilder.h"
#include "platform/sdl/FontCache.h"
#include "platform/sdl/FrameStats.h"
#include "platform/sdl/GlyphCache.h"
#include "platform/sdl/PictureCache.h"
#include "platform/sdl/ScreenshotSchedule.h"
#include "platform/sdl/TextCache.h"

struct SDL_Texture;
union SDL_Event;

namespace tobbel {

class GameTime;
class RawImage;
class Scene;
class SdlWindow;
class ToastOverlay;

// Frame step 6 on the desktop: draws the scene's draw list (DrawListBuilder) on the window,
// takes the screenshots that are due, and presents. Times every frame from the start of drawing
// to the end of presenting.
//
// Only what changed is drawn. Each frame's list is kept (texts copied, with the raster and the
// pixels' version each command showed, and the window rectangle it may touch) and compared with
// the next: an equal list draws and presents nothing; otherwise the rectangles of the commands
// that differ (where they were and where they are) are damaged, and every command that touches
// a damaged rectangle is drawn again cut to it, over the background. SDL's software renderer
// draws into the window's own pixels, which stay from frame to frame, so it draws and presents
// only those rectangles (SDL_UpdateWindowSurfaceRects). An accelerated renderer's back buffer
// is undefined after a present, so there a changed frame is drawn whole (cheap on a graphics
// card) and an unchanged one is still not presented. A new size, a new background and the
// window being exposed again draw the whole frame.
class SdlRenderer final : public FrameRenderer {
 public:
  // toast may be null. Everything passed in must outlive the renderer.
  SdlRenderer(SdlWindow& window, Scene& scene, const GameTime& time, const ToastOverlay* toast,
              ScreenshotSchedule screenshots);
  ~SdlRenderer() override;
  SdlRenderer(const SdlRenderer&) = delete;
  SdlRenderer& operator=(const SdlRenderer&) = delete;

  void Render() override;

  [[nodiscard]] const FrameStats& Stats() const { return stats_; }
  [[nodiscard]] const ScreenshotSchedule& Screenshots() const { return screenshots_; }
  // Textures made for raw images' pixels since the start (a live preview makes one).
  [[nodiscard]] std::uint64_t PixelTexturesMade() const { return pixelTexturesMade_; }
  [[nodiscard]] const TextCache& Texts() const { return texts_; }
  // How the frames went out: whole, by damaged rectangles, or not at all (nothing changed).
  struct Presents {
    std::uint64_t whole = 0;
    std::uint64_t damaged = 0;
    std::uint64_t unchanged = 0;
  };
  [[nodiscard]] const Presents& PresentCounts() const { return presents_; }
  // Draws every frame whole, changed or not (the measure the drawing by damage is held to).
  void SetDrawWhole(bool whole) { drawWhole_ = whole; }
  // The natural sizes of the pictures drawn (what a click is hit-tested against).
  [[nodiscard]] PictureSizes& Pictures() { return pictures_; }
  // The pictures' rasters held now.
  [[nodiscard]] std::size_t RasterCount() const { return pictures_.RasterCount(); }
  // Saves the window's next frame as a PNG file (for tools that pick their moment in play).
  void ScreenshotNextFrame(std::filesystem::path file) { screenshots_.Add({0.0, std::move(file)}); }

 private:
  // One streaming texture per raw image, written over in place when its pixels change; made
  // anew only when their size does.
  struct PixelTexture {
    SDL_Texture* texture = nullptr;
    int width = 0;
    int height = 0;
    const void* source = nullptr;  // the camera texture shown, or nullptr for the image's pixels
    std::uint64_t version = 0;
    std::uint64_t lastUsed = 0;
    bool opaque = false;    // a camera picture: drawn without blending when not faded
    bool mirrored = false;  // uploaded left to right turned (a camera drawn mirrored)
  };

  // What a command showed, kept for comparing with the next frame's.
  struct Drawn {
    DrawCommand command;  // its source left empty: the text lives in source
    std::string source;
    std::uint64_t pixelsId = 0;
    std::uint64_t pixelsVersion = 0;
    const void* shown = nullptr;    // the raster or texture it was drawn from
    std::uint64_t shownSerial = 0;  // a picture's raster, told apart from a new one at its address
    SDL_Rect bounds{};              // window pixels it may touch; empty: none
    bool scaled = false;            // drawn stretched: cut to a part, it samples differently
    SDL_Rect opaque{};              // where it hides what was drawn before it; empty: nowhere
    std::vector<SDL_Rect> fresh;    // a tiled picture's tiles come in place of its preview
  };

  [[nodiscard]] static bool Same(const Drawn& a, const Drawn& b);
  void Keep(const DrawCommand& command, Drawn& drawn);
  // The rectangle a command may touch; notes what it shows, whether stretched, and where it
  // covers what is under it.
  [[nodiscard]] SDL_Rect Bounds(const DrawCommand& command, Drawn& drawn);
  // The damaged rectangles of this frame against the last; false when nothing changed.
  bool Damage(int width, int height, bool whole);
  void AddDamage(const SDL_Rect& rect);
  void MergeDamage();
  void GrowOverStretched(int width, int height);
  void DrawDamaged(const std::vector<DrawCommand>& commands, bool coveredWhole);
  static int WatchWindow(void* self, SDL_Event* event);
  void Draw(const DrawCommand& command);
  void DrawPicture(const DrawCommand& command);
  // The picture's raster for the command; one drawn unturned is asked for with the part of it on
  // the window, so a large one comes in tiles.
  [[nodiscard]] PictureCache::Drawable Picture(const DrawCommand& command);
  void DrawTiles(const DrawCommand& command, const PictureCache::Drawable& picture);
  // Where this frame's camera pictures hide wholly what is drawn before them, in command order.
  void FindOccluders(const std::vector<DrawCommand>& commands);
  // Whether the rectangle is hidden by a camera picture drawn after the command (one of this
  // frame's list).
  [[nodiscard]] bool Hidden(const DrawCommand& command, const SDL_Rect& rect) const;
  [[nodiscard]] bool CoversWindow(const DrawCommand& command, int width, int height);
  void DrawText(const DrawCommand& command);
  // Where and from what a text is drawn: a glyph run (an outlined, unturned text that fits) or a
  // texture, its centre and size. The damage bounds and the drawing both take it from here.
  struct PlacedText {
    const GlyphCache::Run* run = nullptr;
    const TextCache::Rendered* text = nullptr;
    float centerX = 0;
    float centerY = 0;
    float width = 0;
    float height = 0;
  };
  [[nodiscard]] PlacedText PlaceText(const DrawCommand& command);
  void DrawToast(const DrawCommand& command);
  [[nodiscard]] const PixelTexture* PixelsTexture(const RawImage& image,
                                                  const DrawCommand& command);
  // The whole-pixel rectangle a raw image is drawn in when unturned.
  [[nodiscard]] static SDL_Rect Snapped(const DrawCommand& command);
  // A camera picture drawn unturned no larger than it is: uploaded at the drawn size.
  [[nodiscard]] static bool CameraAtDrawnSize(const DrawCommand& command);
  void TakeDueScreenshots();
  void EndFrame();

  SdlWindow& window_;
  Scene& scene_;
  const GameTime& time_;
  const ToastOverlay* toast_;
  ScreenshotSchedule screenshots_;
  PictureCache pictures_;
  FontCache fonts_;
  TextCache texts_;
  GlyphCache glyphs_;
  DrawListBuilder builder_;
  std::map<std::uint64_t, PixelTexture> pixelTextures_;  // by RawImage::Id
  FrameStats stats_;
  std::uint64_t frame_ = 0;
  std::uint64_t pixelTexturesMade_ = 0;
  std::vector<Drawn> drawn_;  // the last frame's
  std::vector<Drawn> next_;   // this frame's, becoming drawn_
  std::vector<SDL_Rect> damage_;
  struct Occluder {
    std::size_t index = 0;  // the command's
    SDL_Rect rect{};
  };
  std::vector<Occluder> occluders_;
  std::vector<PictureCache::Area> hiddenParts_;  // of the picture being asked for
  // A camera upload's two source pixels for a pixel on one side, and the second's weight.
  struct Sample {
    int first = 0;
    int second = 0;
    int weight = 0;  // of 256
  };
  std::vector<Sample> columns_;  // of each column
  bool bandsDrawing_ = false;    // a picture is being drawn in bands around a camera picture
  std::vector<bool> same_;       // this frame's commands alike the last frame's, place by place
  Camera::Color lastBackground_{};
  int frameWidth_ = 0;  // this frame's window size
  int frameHeight_ = 0;
  int lastWidth_ = -1;
  int lastHeight_ = -1;
  // The window's pixels are lost or not yet drawn; set by an event watch, which SDL may call on
  // the thread that pushed the event.
  std::atomic<bool> exposed_ = true;
  bool drawWhole_ = false;
  Presents presents_;
};

}  // namespace tobbel
