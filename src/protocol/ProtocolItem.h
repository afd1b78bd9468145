#pragma once

#include <string>
#include <vector>

namespace tobbel {

// One item of a message schema: a kind name ("I", "F", "IMG", or any other text, which reads and
// writes nothing) or a group, a nested schema whose records repeat.
struct ProtocolItem {
  enum class Kind { Int, Float, Image, Other, Group };

  Kind kind = Kind::Other;
  std::string name;                 // the kind name; empty for a group
  std::vector<ProtocolItem> group;  // the inner schema of a group

  [[nodiscard]] static ProtocolItem Named(std::string name);
  [[nodiscard]] static ProtocolItem Group(std::vector<ProtocolItem> inner);
  bool operator==(const ProtocolItem&) const = default;
};

using ProtocolSchema = std::vector<ProtocolItem>;

}  // namespace tobbel
