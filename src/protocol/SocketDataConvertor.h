#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "protocol/ProtocolItem.h"
#include "protocol/SocketValue.h"

namespace tobbel {

// Turns a value list into a packet (six-byte header: unsigned 16-bit code and unsigned 32-bit total
// length, little-endian, then the body laid out by the code's schema) and a packet back into a
// value list. One write buffer and one read position are reused for every call, so one convertor
// serves one thread (the game's main thread).
class SocketDataConvertor {
 public:
  static constexpr std::size_t kHeaderBytes = 6;

  // The whole packet; nothing for a code without a schema, a value list shorter than the schema
  // or a value of the wrong kind for "I", "F" or a group.
  [[nodiscard]] std::optional<SocketBytes> DataToByte(std::uint16_t code,
                                                      const SocketValueList& data);
  // One complete packet, header included. Sets code from the header (when there is one);
  // nothing for a code without a schema, a body too short for the schema or a negative group
  // count. A picture cut short by the end of the body keeps the bytes that are there; bytes
  // after the schema's fields are ignored.
  [[nodiscard]] std::optional<SocketValueList> ByteToData(std::span<const std::uint8_t> packet,
                                                          std::uint16_t& code);

  // The recursive steps, one call per schema level.
  bool DataToByteSub(const ProtocolSchema& schema, const SocketValueList& data);
  bool ByteToDataSub(const ProtocolSchema& schema, SocketValueList& out);

 private:
  void WriteU32(std::uint32_t v);
  void WriteBytes(const std::uint8_t* data, std::size_t n);
  bool ReadU32(std::uint32_t& v);

  // streamDB/writer: the write buffer, emptied before each encode, capacity kept.
  std::vector<std::uint8_t> streamDB;
  // streamBD/reader: the packet being read and the read position.
  std::span<const std::uint8_t> streamBD;
  std::size_t reader = 0;
};

}  // namespace tobbel
