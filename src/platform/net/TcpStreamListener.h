#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace tobbel {

// What a TcpStream reports, on its I/O thread, one completion at a time (its strand). Error texts
// are the socket error's name ("ConnectionRefused", "EndOfFile" for an orderly close by the peer).
class TcpStreamListener {
 public:
  virtual ~TcpStreamListener() = default;
  // error is empty on success.
  virtual void OnConnectDone(std::string_view error) = 0;
  // The bytes of one receive; return false to stop receiving.
  virtual bool OnReceiveDone(std::span<const std::uint8_t> bytes) = 0;
  virtual void OnReceiveFailed(std::string_view error) = 0;
  // The packet written with this tag is on the wire whole (error empty) or failed; its bytes come
  // back so the caller can reuse their storage.
  virtual void OnSendDone(int tag, std::string_view error, std::vector<std::uint8_t>&& bytes) = 0;
};

}  // namespace tobbel
