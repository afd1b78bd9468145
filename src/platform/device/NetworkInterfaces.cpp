/*
 * Walks the system's address list, keeps the link-layer entries and turns each one's hardware
 * address into hex text. List returns an empty vector when the system call fails, which looks the
 * same as having no interfaces.
 */
#include "platform/device/NetworkInterfaces.h"

#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <sys/socket.h>

#include <algorithm>

namespace tobbel {

std::vector<NetworkInterface> NetworkInterfaces::List() {
  std::vector<NetworkInterface> found;
  ifaddrs* first = nullptr;
  if (getifaddrs(&first) != 0) return found;
  for (const ifaddrs* entry = first; entry != nullptr; entry = entry->ifa_next) {
    // Each interface has exactly one link-layer entry; the protocol entries repeat the name.
    if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_PACKET) continue;
    const auto* link = reinterpret_cast<const sockaddr_ll*>(entry->ifa_addr);
    // sll_halen is what the system reports; capping it at the array's size keeps the span inside
    // sll_addr.
    const std::size_t length = std::min<std::size_t>(link->sll_halen, sizeof link->sll_addr);
    found.push_back(
        {entry->ifa_name != nullptr ? entry->ifa_name : "", AddressText({link->sll_addr, length})});
  }
  freeifaddrs(first);
  return found;
}

std::string NetworkInterfaces::AddressText(std::span<const unsigned char> bytes) {
  // all_of also holds for an empty span, so a zero-length address gives "" too.
  if (std::all_of(bytes.begin(), bytes.end(), [](unsigned char b) { return b == 0; })) return "";
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text;
  text.reserve(bytes.size() * 2);
  for (const unsigned char b : bytes) {
    // High half first: 0x1A becomes '1', then 'A'.
    text += kDigits[b >> 4];
    text += kDigits[b & 0x0F];
  }
  return text;
}

}  // namespace tobbel
