#pragma once

#include <string_view>

namespace tobbel {

// The forms of the configuration text. Each constant's value is its own name.
class NAME_CONFIG {
 public:
#define TOBBEL_CONFIG_NAME(name) static constexpr std::string_view name = #name
  TOBBEL_CONFIG_NAME(LEVEL);
  TOBBEL_CONFIG_NAME(THEME);
  TOBBEL_CONFIG_NAME(OPERATION);
#undef TOBBEL_CONFIG_NAME
};

}  // namespace tobbel
