#pragma once

#include <filesystem>
#include <optional>

namespace tobbel {

// Where the CJK font lives: WenQuanYi Micro Hei (Debian's fonts-wqy-microhei), which has the
// Chinese and the Latin letters the game shows. Debian's own path first; fc-match when it is
// elsewhere.
class FontFile {
 public:
  static constexpr const char* kDebianPath = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

  [[nodiscard]] static std::optional<std::filesystem::path> Find();
};

}  // namespace tobbel
