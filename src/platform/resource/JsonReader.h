#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace tobbel {

// The one reader for every JSON text the program takes in (the store, the configuration,
// templates, HTTP replies). A text above its kind's size limit, or nested deeper than kMaxDepth,
// is refused before it is parsed: the parsed value's copies, dumps and the template builder all
// recurse, so depth is what would otherwise crash the program. Refusals and parse errors come
// back as one line naming the source and the limit, quoting at most a short escaped excerpt.
class JsonReader {
 public:
  // Far above anything the game writes (the configuration is 3 deep, templates about 12).
  static constexpr int kMaxDepth = 64;
  // Size limits per kind; the shipped files and the store are a few kilobytes.
  static constexpr std::size_t kStoreBytes = 1 << 20;
  static constexpr std::size_t kConfigBytes = 4 << 20;
  static constexpr std::size_t kTemplateBytes = 1 << 20;
  static constexpr std::size_t kHttpReplyBytes = 1 << 20;

  struct Limits {
    std::size_t maxBytes;
    int maxDepth = kMaxDepth;
  };

  // The parsed value, or nullopt with one line in error, beginning with source.
  [[nodiscard]] static std::optional<nlohmann::json> Parse(std::string_view text,
                                                           std::string_view source, Limits limits,
                                                           std::string* error = nullptr);
  // The same for a file, read through FileReader (regular files only, within the size limit).
  [[nodiscard]] static std::optional<nlohmann::json> ParseFile(const std::filesystem::path& file,
                                                               Limits limits,
                                                               std::string* error = nullptr);

  // The deepest nesting of arrays and objects in the text, counting past the limit only as far
  // as needed to know it is exceeded (at most limit + 1). Brackets inside strings do not count.
  [[nodiscard]] static int Depth(std::string_view text, int limit);
};

}  // namespace tobbel
