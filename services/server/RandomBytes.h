#pragma once

#include <string>

namespace tobbel::server {

// Text of n bytes from the system's secure random source, written as hexadecimal digits.
std::string RandomHex(std::size_t bytes);

}  // namespace tobbel::server
