#pragma once

#include <string_view>

namespace tobbel {

// The columns of an OPERATION row. Each constant's value is its own name.
class OPERATION_PARAM_KEY {
 public:
#define TOBBEL_OPERATION_KEY(name) static constexpr std::string_view name = #name
  TOBBEL_OPERATION_KEY(IS_COMBINE);   // "1": every option is a pair of stacked cells
  TOBBEL_OPERATION_KEY(OPERATION_N);  // operator list: introduced first, each once per row
  TOBBEL_OPERATION_KEY(OPERATION);    // operator list: drawn with repetition afterwards
#undef TOBBEL_OPERATION_KEY
};

}  // namespace tobbel
