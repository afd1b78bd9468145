#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tobbel {

// One posted event. A post hands the same record to every listener, so a listener sees exactly
// what the poster filled in. The payload is absent unless the poster sets it; in this game it is
// only ever a whole number.
struct EventData {
  explicit EventData(std::string_view name) : Name(name) {}

  std::string Name;
  std::optional<std::int32_t> Data;
};

}  // namespace tobbel
