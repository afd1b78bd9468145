/*
 * Works out one landing in 64 bits and clamps the outcome back to 32, so 2147483647 + 1 stays
 * 2147483647.
 */
#include "level/OperandMath.h"

#include <algorithm>
#include <limits>

namespace tobbel {

std::int32_t OperandMath::Apply(std::int32_t value, std::string_view ope, std::int32_t operand) {
  const std::int64_t v = value;
  const std::int64_t a = operand;
  std::int64_t result = v;
  if (ope == "+") {
    result = v + a;
  } else if (ope == "-") {
    result = v - a;
  } else if (ope == "*") {
    // The largest product, -2147483648 times itself, is 2 to the 62nd, so it cannot overflow here.
    result = v * a;
  } else if (ope == "/" && a != 0) {
    result = v / a;  // C++ division truncates toward zero
  }
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(
      result, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

}  // namespace tobbel
