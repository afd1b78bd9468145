/*
 * Creates the window first, then a renderer on it, and reads finished drawing back out of that
 * renderer. Open gathers three inputs for RendererChoice (the configured mode, whether there is a
 * graphics device, and the probed OpenGL name) and turns its answer into SDL calls. The choice is
 * not final: a failed accelerated renderer leads on to the software one, so later code goes by
 * software_ and choiceReason_. The remaining methods use renderer_ and expect an object that Open
 * has returned.
 */
#include "platform/sdl/SdlWindow.h"

#include <SDL.h>
#include <SDL_image.h>

#include <string_view>

namespace tobbel {
namespace {

constexpr unsigned kGlRenderer = 0x1F01;  // GL_RENDERER

// The position of a driver in SDL's list depends on how SDL was built, so it is looked up by name.
// The result -1 is also what SDL_CreateRenderer takes as "first driver that supports the flags".
int SoftwareDriverIndex() {
  for (int i = 0; i < SDL_GetNumRenderDrivers(); ++i) {
    SDL_RendererInfo info{};
    if (SDL_GetRenderDriverInfo(i, &info) == 0 && info.name != nullptr &&
        std::string_view(info.name) == "software") {
      return i;
    }
  }
  return -1;
}

}  // namespace

std::optional<std::string> SdlWindow::ProbeOpenGl() {
  SDL_Window* probe = SDL_CreateWindow("Tobbel", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                       1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  if (probe == nullptr) return std::nullopt;
  std::optional<std::string> name;
  if (SDL_GLContext context = SDL_GL_CreateContext(probe)) {
    using GetString = const unsigned char* (*)(unsigned);
    // Looked up through SDL at run time, so this code needs no link to an OpenGL library. The call
    // works because SDL_GL_CreateContext has just made the context current.
    const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* text = getString != nullptr ? getString(kGlRenderer) : nullptr;
    // Copied into the string here, because the driver owns the text and the context is deleted
    // next.
    if (text != nullptr) name = reinterpret_cast<const char*>(text);
    SDL_GL_DeleteContext(context);
  }
  SDL_DestroyWindow(probe);  // lets the OpenGL library go again
  return name;
}

std::unique_ptr<SdlWindow> SdlWindow::Open(const Settings& settings, std::string& error) {
  // Owned from the start, so the early returns below let the destructor release whatever was
  // already made.
  std::unique_ptr<SdlWindow> window(new SdlWindow());
  Uint32 flags = SDL_WINDOW_RESIZABLE;
  if (settings.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window->window_ = SDL_CreateWindow("Tobbel", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                     settings.width, settings.height, flags);
  if (window->window_ == nullptr) {
    error = SDL_GetError();
    return nullptr;
  }
  // The probe loads OpenGL only when the choice depends on it.
  const bool device = RendererChoice::HasGraphicsDevice();
  const std::optional<std::string> gl = settings.renderer == RendererChoice::Mode::Auto && device
                                            ? ProbeOpenGl()
                                            : std::optional<std::string>();
  const RendererChoice::Choice choice = RendererChoice::Choose(settings.renderer, device, gl);
  window->choiceReason_ = choice.reason;
  if (!choice.software) {
    window->renderer_ = SDL_CreateRenderer(window->window_, -1, SDL_RENDERER_ACCELERATED);
    if (window->renderer_ == nullptr) {
      window->choiceReason_ += "; no accelerated renderer: " + std::string(SDL_GetError());
    }
  }
  // Reached with null both when software was chosen and when the accelerated attempt failed.
  if (window->renderer_ == nullptr) {
    window->renderer_ =
        SDL_CreateRenderer(window->window_, SoftwareDriverIndex(), SDL_RENDERER_SOFTWARE);
  }
  if (window->renderer_ == nullptr) {
    error = SDL_GetError();
    return nullptr;
  }
  SDL_SetRenderDrawBlendMode(window->renderer_, SDL_BLENDMODE_BLEND);
  // Asked of the renderer itself, since choice.software is still false after a fallback.
  window->software_ = window->RendererName() == "software";
  // Without a graphics card the smoothing of scaled and turned pictures costs more than a
  // frame can spare; most pictures are drawn at their raster's own size anyway.
  if (window->software_) SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  return window;
}

SdlWindow::~SdlWindow() {
  // The renderer goes first, as it draws into the window. After a failed Open either pointer may
  // be null.
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  if (window_ != nullptr) SDL_DestroyWindow(window_);
}

std::string SdlWindow::RendererName() const {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer_, &info) != 0 || info.name == nullptr) return "unknown";
  return info.name;
}

void SdlWindow::OutputSize(int& width, int& height) const {
  // The fallback is in window units, which can differ from pixels on a high-density display.
  if (SDL_GetRendererOutputSize(renderer_, &width, &height) != 0) {
    SDL_GetWindowSize(window_, &width, &height);
  }
}

bool SdlWindow::SavePng(const std::filesystem::path& file, std::string& error) const {
  int width = 0;
  int height = 0;
  OutputSize(width, height);
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGB888);
  if (surface == nullptr) {
    error = SDL_GetError();
    return false;
  }
  // Format and pitch match the surface, so the rows land in it directly; a null rectangle means
  // the whole output.
  bool ok = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGB888, surface->pixels,
                                 surface->pitch) == 0;
  if (!ok) error = SDL_GetError();
  if (ok && IMG_SavePNG(surface, file.c_str()) != 0) {
    ok = false;
    error = IMG_GetError();
  }
  SDL_FreeSurface(surface);
  return ok;
}

}  // namespace tobbel
