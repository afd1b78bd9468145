/*
 * Builds schema items, either from a kind name or from an already parsed inner schema.
 */
#include "protocol/ProtocolItem.h"

#include <utility>

namespace tobbel {

ProtocolItem ProtocolItem::Named(std::string name) {
  ProtocolItem item;
  if (name == "I") {
    item.kind = Kind::Int;
  } else if (name == "F") {
    item.kind = Kind::Float;
  } else if (name == "IMG") {
    item.kind = Kind::Image;
  }
  // Moved only after the comparisons above; an unmatched name keeps the default kind, Other.
  item.name = std::move(name);
  return item;
}

ProtocolItem ProtocolItem::Group(std::vector<ProtocolItem> inner) {
  ProtocolItem item;
  item.kind = Kind::Group;
  item.group = std::move(inner);
  return item;
}

}  // namespace tobbel
