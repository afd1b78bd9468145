#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/net/TcpStreamListener.h"

namespace tobbel {

// One asynchronous IPv4 TCP client connection. Every call returns at once; completions run on the
// one network I/O thread of the process, on this stream's strand, and reach the listener only
// while it is alive (it is held weakly). The stream owns its receive buffer and the packets being
// sent, so nothing it touches can be freed under it.
//
// Sends go out whole and in call order: one write is in flight, the others wait in order.
class TcpStream {
 public:
  [[nodiscard]] static std::shared_ptr<TcpStream> Make(std::weak_ptr<TcpStreamListener> listener,
                                                       std::size_t receiveBufferBytes);
  virtual ~TcpStream() = default;

  // address is an IPv4 address in text form, never looked up as a host name; a text that is not
  // one completes with "AddressNotAvailable".
  virtual void Connect(const std::string& address, std::uint16_t port) = 0;
  // Starts the receive loop (one receive outstanding) after a successful connect.
  virtual void StartReceive() = 0;
  virtual void Send(int tag, std::vector<std::uint8_t>&& bytes) = 0;
  // Shuts the connection down both ways and closes it; outstanding operations fail.
  virtual void Close() = 0;
};

}  // namespace tobbel
