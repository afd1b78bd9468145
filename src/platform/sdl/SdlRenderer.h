#pragma once

#include <cstdint>
#include <map>

#include "platform/frame/FrameRenderer.h"
#include "platform/sdl/DrawListBuilder.h"
#include "platform/sdl/FontCache.h"
#include "platform/sdl/FrameStats.h"
#include "platform/sdl/GlyphCache.h"
#include "platform/sdl/PictureCache.h"
#include "platform/sdl/ScreenshotSchedule.h"
#include "platform/sdl/TextCache.h"

struct SDL_Texture;

namespace tobbel {

class GameTime;
class RawImage;
class Scene;
class SdlWindow;
class ToastOverlay;

// Frame step 6 on the desktop: draws the scene's draw list (DrawListBuilder) on the window,
// takes the screenshots that are due, and presents. Times every frame from the start of drawing
// to the end of presenting.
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
  // The natural sizes of the pictures drawn (what a click is hit-tested against).
  [[nodiscard]] PictureSizes& Pictures() { return pictures_; }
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

  void Draw(const DrawCommand& command);
  void DrawPicture(const DrawCommand& command);
  [[nodiscard]] bool CoversWindow(const DrawCommand& command, int width, int height);
  void DrawText(const DrawCommand& command);
  void DrawToast(const DrawCommand& command);
  [[nodiscard]] const PixelTexture* PixelsTexture(const RawImage& image, bool mirrored);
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
};

}  // namespace tobbel
