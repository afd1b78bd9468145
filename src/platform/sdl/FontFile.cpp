#include "platform/sdl/FontFile.h"

#include <cstdio>
#include <string>
#include <system_error>

namespace tobbel {
namespace {

std::optional<std::filesystem::path> AskFontconfig() {
  FILE* pipe = popen("fc-match -f '%{file}' 'WenQuanYi Micro Hei:lang=zh-cn' 2>/dev/null", "r");
  if (pipe == nullptr) return std::nullopt;
  std::string path;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr)
    path += buffer;
  pclose(pipe);
  // fc-match always names some font; only the Micro Hei family has the glyphs we need.
  if (path.empty() || path.find("wqy-microhei") == std::string::npos) return std::nullopt;
  return std::filesystem::path(path);
}

}  // namespace

std::optional<std::filesystem::path> FontFile::Find() {
  std::error_code ec;
  if (std::filesystem::is_regular_file(kDebianPath, ec)) return std::filesystem::path(kDebianPath);
  return AskFontconfig();
}

}  // namespace tobbel
