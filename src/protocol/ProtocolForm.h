#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "protocol/ProtocolItem.h"

namespace tobbel {

// The schema of every message code: DicRaw holds the texts, Dic the parsed schemas, filled from
// DicRaw on the first GetForm. Written once, read only afterwards (the parse is guarded, so the
// stand-in service's threads may ask too).
class ProtocolForm {
 public:
  static const std::map<std::uint16_t, std::string> DicRaw;
  static std::map<std::uint16_t, ProtocolSchema> Dic;
  static bool IsParsed;

  // The parsed schema of the code; nullptr for a code without one.
  [[nodiscard]] static const ProtocolSchema* GetForm(std::uint16_t code);
  // One bracket level of a schema text: "I-[F-F-F-F]" gives "I" and a group of four "F".
  [[nodiscard]] static ProtocolSchema SubParse(std::string_view text);
};

}  // namespace tobbel
