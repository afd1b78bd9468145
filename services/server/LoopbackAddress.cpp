/*
 * Recognises loopback by parsing the address text, with no name lookup; the Host check strips
 * brackets or a port, then asks the address check.
 */
#include "LoopbackAddress.h"

#include <arpa/inet.h>

#include <cstring>

namespace tobbel::server {

bool IsLoopback(const std::string& address) {
  in_addr v4{};
  if (inet_pton(AF_INET, address.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
  in6_addr v6{};
  if (inet_pton(AF_INET6, address.c_str(), &v6) != 1) return false;
  if (IN6_IS_ADDR_LOOPBACK(&v6)) return true;
  return IN6_IS_ADDR_V4MAPPED(&v6) && v6.s6_addr[12] == 127;
}

bool IsLoopbackHost(const std::string& host) {
  std::string name = host;
  if (!name.empty() && name.front() == '[') {
    const std::size_t close = name.find(']');
    if (close == std::string::npos) return false;
    name = name.substr(1, close - 1);
  } else if (const std::size_t colon = name.rfind(':');
             colon != std::string::npos && name.find(':') == colon) {
    name = name.substr(0, colon);
  }
  return name == "localhost" || IsLoopback(name);
}

}  // namespace tobbel::server
