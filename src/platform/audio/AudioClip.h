#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tobbel {

// A sound resource as the game names it ("Music/effect/yx_click") with the file found for it.
// A clip whose file is missing still has its path: it plays as silence (see AudioBackend), so
// game flow is the same whether or not the sound files exist yet.
struct AudioClip {
  std::string path;
  std::optional<std::filesystem::path> file;

  // The last step of the path ("yx_click"), the name callers compare with.
  [[nodiscard]] std::string_view Name() const {
    const std::string_view view(path);
    const size_t slash = view.rfind('/');
    return slash == std::string_view::npos ? view : view.substr(slash + 1);
  }
  [[nodiscard]] bool Empty() const { return path.empty(); }
};

}  // namespace tobbel
