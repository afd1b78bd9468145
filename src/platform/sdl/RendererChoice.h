#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tobbel {

// Which of SDL's renderers draws the window. A machine without a graphics card still offers
// OpenGL, drawn by the processor (Mesa's llvmpipe or softpipe): SDL's OpenGL renderer over it
// costs many threads, a great deal of memory and slower frames than SDL's own software renderer,
// which also keeps the window's pixels between frames so that only what changed is drawn.
class RendererChoice {
 public:
  enum class Mode { Auto, Gpu, Software };

  struct Choice {
    bool software = true;
    std::string reason;  // for the log line: why this one
  };

  // mode as asked (--renderer); graphicsDevice: whether the machine has a graphics card's device
  // node at all (HasGraphicsDevice); glRenderer: the OpenGL renderer's name (GL_RENDERER),
  // nullopt when no OpenGL context could be made or none was asked for.
  [[nodiscard]] static Choice Choose(Mode mode, bool graphicsDevice,
                                     const std::optional<std::string>& glRenderer);
  // A direct-rendering or NVIDIA device node under dev ("/dev"). Without one, OpenGL can only be
  // drawn by the processor, and auto takes the software renderer without loading OpenGL (whose
  // processor driver alone would double the game's memory).
  [[nodiscard]] static bool HasGraphicsDevice(const std::filesystem::path& dev = "/dev");
  // An OpenGL renderer that is itself drawn by the processor.
  [[nodiscard]] static bool IsSoftwareGl(std::string_view glRenderer);
  // "auto", "gpu", "software"; nullopt for anything else.
  [[nodiscard]] static std::optional<Mode> Parse(std::string_view name);
  [[nodiscard]] static const char* Name(Mode mode);
};

}  // namespace tobbel
