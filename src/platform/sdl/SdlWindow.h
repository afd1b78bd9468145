#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/sdl/RendererChoice.h"

struct SDL_Renderer;
struct SDL_Window;

namespace tobbel {

// The desktop window and its renderer: SDL's software renderer or its accelerated one, as
// RendererChoice decides from the OpenGL the display offers (SDL_RENDER_DRIVER, when set, still
// names the driver of an accelerated choice). Presenting is not tied to the display's refresh,
// as the frame loop paces itself.
class SdlWindow {
 public:
  struct Settings {
    int width = 1280;
    int height = 720;
    // Fills the desktop at its own resolution; width x height is the size on leaving it.
    bool fullscreen = false;
    RendererChoice::Mode renderer = RendererChoice::Mode::Auto;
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
  // SDL's software renderer, drawing into the window's own pixels, which stay between frames.
  [[nodiscard]] bool Software() const { return software_; }
  // Why this renderer was taken, for the log.
  [[nodiscard]] const std::string& ChoiceReason() const { return choiceReason_; }
  // The name of the OpenGL renderer of this display (GL_RENDERER), read from a context on a
  // hidden window of its own; nullopt when OpenGL cannot be had.
  [[nodiscard]] static std::optional<std::string> ProbeOpenGl();
  // The drawable size in pixels.
  void OutputSize(int& width, int& height) const;

  // Writes what has been drawn since the last present as a PNG; false with the reason in error.
  bool SavePng(const std::filesystem::path& file, std::string& error) const;

 private:
  SdlWindow() = default;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::string choiceReason_;
  bool software_ = false;
};

}  // namespace tobbel
