/*
 * Looks up record members by name and makes up a device's shown name.
 */
#include "Record.h"

namespace tobbel::server {

const std::string& Record::Member(const std::string& key) const {
  // Static, so the reference returned for a missing member stays valid after the call.
  static const std::string kNone;
  for (const auto& [name, value] : members)
    if (name == key) return value;
  return kNone;
}

std::string Device::DisplayName() const {
  if (!givenName.empty()) return givenName;
  const std::string tail = mac.size() > 4 ? mac.substr(mac.size() - 4) : mac;
  std::string name = model.empty() ? std::string("?") : model;
  if (!tail.empty()) name += " " + tail;
  return name;
}

}  // namespace tobbel::server
