/*
 * Turns a socket error into a fixed name by testing it against known codes in turn, with the bare
 * number as the last resort.
 */
#include "platform/net/TcpErrorName.h"

#include <asio/error.hpp>

namespace tobbel {

std::string TcpErrorName(const std::error_code& error) {
  if (!error) return "Success";
  // The peer's orderly close: named for what it is, not for the absent error.
  if (error == asio::error::eof) return "EndOfFile";
  if (error == asio::error::connection_refused) return "ConnectionRefused";
  if (error == asio::error::timed_out) return "TimedOut";
  if (error == asio::error::connection_reset) return "ConnectionReset";
  if (error == asio::error::connection_aborted) return "ConnectionAborted";
  if (error == asio::error::operation_aborted) return "OperationAborted";
  if (error == asio::error::network_unreachable) return "NetworkUnreachable";
  if (error == asio::error::host_unreachable) return "HostUnreachable";
  if (error == asio::error::network_down) return "NetworkDown";
  if (error == asio::error::broken_pipe || error == asio::error::shut_down) return "Shutdown";
  if (error == asio::error::not_connected) return "NotConnected";
  // Compared with a portable condition, which matches the system code equivalent to it.
  if (error == std::errc::address_not_available) return "AddressNotAvailable";
  if (error == asio::error::bad_descriptor) return "NotSocket";
  // The number alone is kept, without its category or message text: an unlisted code 13 gives
  // "SocketError(13)".
  return "SocketError(" + std::to_string(error.value()) + ")";
}

}  // namespace tobbel
