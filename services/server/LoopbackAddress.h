#pragma once

#include <string>

namespace tobbel::server {

// True for 127.0.0.0/8, ::1 and the IPv4-mapped form of a 127 address: only this computer
// reaches such an address.
bool IsLoopback(const std::string& address);

// True when a Host header names this computer by a loopback address or "localhost" (with or
// without a port): a page reached under any other name may be a foreign site's rebound name.
bool IsLoopbackHost(const std::string& host);

}  // namespace tobbel::server
