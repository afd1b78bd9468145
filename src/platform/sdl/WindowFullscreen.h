#pragma once

struct SDL_Window;

namespace tobbel {

// Whether a window really fills its display. SDL takes a request for full screen as done (its
// flags and sizes say so at once), even when no window manager carries it out and the window
// stays as it was; on X11 the display server's own size of the window is asked instead.
// Elsewhere SDL's flag is all there is. Main thread only (a round trip to the X server).
class WindowFullscreen {
 public:
  [[nodiscard]] static bool Covers(SDL_Window* window);
};

}  // namespace tobbel
