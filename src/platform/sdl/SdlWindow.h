#pragma once

#include <filesystem>
#include <memory>
#include <string>

struct SDL_Renderer;
struct SDL_Window;

namespace tobbel {

// The desktop window and its renderer. SDL picks the renderer (SDL_RENDER_DRIVER chooses one,
// "software" for instance); presenting is not tied to the display's refresh, as the frame loop
// paces itself.
class SdlWindow {
 public:
  struct Settings {
    int width = 1280;
    int height = 720;
    // Fills the desktop at its own resolution; width x height is the size on leaving it.
    bool fullscreen = false;
  };

  // Null with SDL's reason in error when the window or its renderer cannot be made.
  [[nodiscard]] static std::unique_ptr<SdlWindow> Open(const Settings& settings,
                                                       std::string& error);
  ~SdlWindow();
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  [[nodiscard]] SDL_Window* Window() const { return window_; }
  [[nodiscard]] SDL_Renderer* Renderer() const { return renderer_; }
  // "software", "opengl", ...
  [[nodiscard]] std::string RendererName() const;
  // The drawable size in pixels.
  void OutputSize(int& width, int& height) const;

  // Writes what has been drawn since the last present as a PNG; false with the reason in error.
  bool SavePng(const std::filesystem::path& file, std::string& error) const;

 private:
  SdlWindow() = default;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
};

}  // namespace tobbel
