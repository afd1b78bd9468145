#pragma once

#include <cstdint>
#include <variant>
#include <vector>

namespace tobbel {

struct SocketValue;
// A value list: item i of a code's schema describes value i.
using SocketValueList = std::vector<SocketValue>;
using SocketBytes = std::vector<std::uint8_t>;

// One value of a value list: empty (a kind that carries nothing, or a missing picture), a signed
// 32-bit integer ("I"), a float ("F"), a byte string ("IMG") or the records of a group.
struct SocketValue {
  using Records = std::vector<SocketValueList>;
  std::variant<std::monostate, std::int32_t, float, SocketBytes, Records> value;

  SocketValue() = default;
  SocketValue(std::int32_t v) : value(v) {}            // NOLINT: values read as they are written
  SocketValue(float v) : value(v) {}                   // NOLINT
  SocketValue(SocketBytes v) : value(std::move(v)) {}  // NOLINT
  SocketValue(Records v) : value(std::move(v)) {}      // NOLINT

  [[nodiscard]] const std::int32_t* Int() const { return std::get_if<std::int32_t>(&value); }
  [[nodiscard]] const float* Float() const { return std::get_if<float>(&value); }
  [[nodiscard]] const SocketBytes* Bytes() const { return std::get_if<SocketBytes>(&value); }
  [[nodiscard]] const Records* List() const { return std::get_if<Records>(&value); }
  [[nodiscard]] bool Empty() const { return std::holds_alternative<std::monostate>(value); }
  bool operator==(const SocketValue&) const = default;
};

}  // namespace tobbel
