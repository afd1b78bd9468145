#pragma once

#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace tobbel {

// One network interface of the device.
struct NetworkInterface {
  std::string name;             // also serves as its description
  std::string hardwareAddress;  // uppercase hex digits without separators; "" when it has none
};

// The device's network interfaces, in the order the operating system lists them.
class NetworkInterfaces {
 public:
  // What users call to list interfaces; tests put a fixed list in its place.
  using Source = std::function<std::vector<NetworkInterface>()>;

  // This machine's interfaces (one per link-layer entry of getifaddrs).
  [[nodiscard]] static std::vector<NetworkInterface> List();

  // "001A2B3C4D5E" for those six bytes. An address of only zero bytes (loopback has one) is no
  // address at all and gives "".
  [[nodiscard]] static std::string AddressText(std::span<const unsigned char> bytes);
};

}  // namespace tobbel
