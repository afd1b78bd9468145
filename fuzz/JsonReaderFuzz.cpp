// libFuzzer target: the bounded JSON reader with the store's and the configuration's limits.
// Whatever it accepts must be within the depth limit, dump and read back to the same value, and
// walk as the configuration's three levels without trouble; what it refuses must say so in one
// short line.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/resource/JsonReader.h"
#include "platform/resource/TextExcerpt.h"

namespace {

using tobbel::JsonReader;

void Check(bool ok) {
  if (!ok) std::abort();
}

// The configuration's shape: forms of rows of string cells; anything else is named by excerpt.
std::size_t WalkAsConfiguration(const nlohmann::json& json) {
  std::size_t cells = 0;
  if (!json.is_object()) return 0;
  for (const auto& [form, rows] : json.items()) {
    if (!rows.is_object()) continue;
    for (const auto& [row, columns] : rows.items()) {
      if (!columns.is_object()) continue;
      for (const auto& [column, value] : columns.items()) {
        const std::string text =
            value.is_string()
                ? value.get<std::string>()
                : value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        Check(tobbel::TextExcerpt::Of(text, 40).size() <= 40 + 4 + 32);
        ++cells;
      }
    }
  }
  return cells;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (const std::size_t limit : {JsonReader::kStoreBytes, JsonReader::kConfigBytes}) {
    std::string error;
    const auto parsed = JsonReader::Parse(text, "fuzz", {limit}, &error);
    if (!parsed) {
      Check(!error.empty() && error.size() < 400 && error.find('\n') == std::string::npos);
      continue;
    }
    Check(JsonReader::Depth(text, JsonReader::kMaxDepth) <= JsonReader::kMaxDepth);
    const std::string dumped =
        parsed->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    const auto again = JsonReader::Parse(dumped, "dump", {limit * 2}, &error);
    Check(again.has_value());
    if (dumped.find("\\ufffd") == std::string::npos) Check(*again == *parsed);
    WalkAsConfiguration(*parsed);
  }
  return 0;
}
