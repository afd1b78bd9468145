/*
 * Compares the X server's size of a window with its display's bounds, or falls back to SDL's flag.
 */
#include "platform/sdl/WindowFullscreen.h"

#include <SDL.h>
#include <SDL_syswm.h>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xlib.h>
#endif

namespace tobbel {

bool WindowFullscreen::Covers(SDL_Window* window) {
  if (window == nullptr) return false;
  const bool flagged = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  // SDL_GetWindowWMInfo fails unless the version is filled in first.
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11) {
    XWindowAttributes attributes{};
    SDL_Rect display{};
    if (XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &attributes) != 0 &&
        SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window), &display) == 0) {
      // Only size counts, not position: 1920x1053 on a 1920x1080 display does not cover it.
      return attributes.width >= display.w && attributes.height >= display.h;
    }
  }
#endif
  return flagged;
}

}  // namespace tobbel
