#pragma once

#include <string>
#include <system_error>

namespace tobbel {

// The name of a socket error as the recognition link reports it: "ConnectionRefused",
// "TimedOut", "ConnectionReset", ... and "EndOfFile" for the end of the stream (the peer closed).
[[nodiscard]] std::string TcpErrorName(const std::error_code& error);

}  // namespace tobbel
