#pragma once

#include <cstdint>
#include <string_view>

namespace tobbel {

// The hero's arithmetic on a landing: "+", "-", "*", and "/" with the quotient truncated toward
// zero. Any other operator, and a division by zero, leave the value as it is. Results beyond 32
// bits stick at the nearest 32-bit value instead of wrapping.
class OperandMath {
 public:
  [[nodiscard]] static std::int32_t Apply(std::int32_t value, std::string_view ope,
                                          std::int32_t operand);
};

}  // namespace tobbel
