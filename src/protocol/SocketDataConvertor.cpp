/*
 * Encodes and decodes packets by walking the schema ProtocolForm gives for the code, with a
 * recursive call for each record of a group. Encoding appends to streamDB and copies the finished
 * packet out; decoding moves reader through streamBD, which borrows the caller's bytes for the
 * length of the call. The two Sub steps rely on state set up by their callers: DataToByte empties
 * the buffer and writes the header first, and ByteToData sets the span and the position.
 */
#include "protocol/SocketDataConvertor.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "protocol/ProtocolForm.h"

namespace tobbel {

// Numbers are copied as they lie in memory, with no byte swapping, so a big-endian build would
// write a different format.
static_assert(std::endian::native == std::endian::little, "the wire is little-endian");

void SocketDataConvertor::WriteU32(std::uint32_t v) {
  WriteBytes(reinterpret_cast<const std::uint8_t*>(&v), 4);
}

void SocketDataConvertor::WriteBytes(const std::uint8_t* data, std::size_t n) {
  streamDB.insert(streamDB.end(), data, data + n);
}

bool SocketDataConvertor::ReadU32(std::uint32_t& v) {
  // reader never passes the end of streamBD, so the unsigned subtraction cannot wrap. On failure v
  // and reader stay as they were.
  if (streamBD.size() - reader < 4) return false;
  std::memcpy(&v, streamBD.data() + reader, 4);
  reader += 4;
  return true;
}

std::optional<SocketBytes> SocketDataConvertor::DataToByte(std::uint16_t code,
                                                           const SocketValueList& data) {
  streamDB.clear();
  const ProtocolSchema* schema = ProtocolForm::GetForm(code);
  if (schema == nullptr) return std::nullopt;
  WriteBytes(reinterpret_cast<const std::uint8_t*>(&code), 2);
  // Holds the place of the total length, which is known only once the body is written.
  WriteU32(0);
  if (!DataToByteSub(*schema, data)) {
    streamDB.clear();
    return std::nullopt;
  }
  // The length counts the header too: a schema of a single integer gives 2 + 4 + 4 = 10. It goes
  // in at offset 2, just behind the code.
  const auto total = static_cast<std::uint32_t>(streamDB.size());
  std::memcpy(streamDB.data() + 2, &total, 4);
  SocketBytes packet(streamDB.begin(), streamDB.end());
  streamDB.clear();
  return packet;
}

bool SocketDataConvertor::DataToByteSub(const ProtocolSchema& schema, const SocketValueList& data) {
  // Checked for each group record as well; values beyond the schema are ignored.
  if (data.size() < schema.size()) return false;
  for (std::size_t i = 0; i < schema.size(); ++i) {
    const ProtocolItem& item = schema[i];
    const SocketValue& value = data[i];
    switch (item.kind) {
      case ProtocolItem::Kind::Group: {
        const SocketValue::Records* records = value.List();
        if (records == nullptr) return false;
        // The record count precedes the records, which follow back to back: two records of four
        // floats take 4 + 2 * 16 = 36 bytes.
        WriteU32(static_cast<std::uint32_t>(static_cast<std::int32_t>(records->size())));
        for (const SocketValueList& record : *records) {
          if (!DataToByteSub(item.group, record)) return false;
        }
        break;
      }
      case ProtocolItem::Kind::Int: {
        const std::int32_t* v = value.Int();
        if (v == nullptr) return false;
        WriteU32(static_cast<std::uint32_t>(*v));
        break;
      }
      case ProtocolItem::Kind::Float: {
        const float* v = value.Float();
        if (v == nullptr) return false;
        WriteU32(std::bit_cast<std::uint32_t>(*v));
        break;
      }
      case ProtocolItem::Kind::Image:
        // Unlike the other kinds, a value that is not a byte string does not fail the encode: it
        // goes out as a picture of length 0.
        if (const SocketBytes* bytes = value.Bytes()) {
          WriteU32(static_cast<std::uint32_t>(bytes->size()));
          WriteBytes(bytes->data(), bytes->size());
        } else {
          WriteU32(0);
        }
        break;
      case ProtocolItem::Kind::Other:
        break;
    }
  }
  return true;
}

std::optional<SocketValueList> SocketDataConvertor::ByteToData(std::span<const std::uint8_t> packet,
                                                               std::uint16_t& code) {
  streamBD = packet;
  reader = 0;
  std::optional<SocketValueList> result;
  if (packet.size() >= kHeaderBytes) {
    // Set before the schema lookup, so a caller can still report the code when decoding fails. A
    // packet shorter than the header leaves it untouched.
    std::memcpy(&code, packet.data(), 2);
    reader = kHeaderBytes;  // the length: the transport has cut the packet to it already
    const ProtocolSchema* schema = ProtocolForm::GetForm(code);
    // An empty schema decodes to nothing, just like an unknown code, although DataToByte does
    // encode one, as a bare header.
    if (schema != nullptr && !schema->empty()) {
      SocketValueList values;
      if (ByteToDataSub(*schema, values)) result = std::move(values);
    }
  }
  // Drops the borrowed view, since the caller may free the packet after this call.
  streamBD = {};
  reader = 0;
  return result;
}

bool SocketDataConvertor::ByteToDataSub(const ProtocolSchema& schema, SocketValueList& out) {
  out.reserve(schema.size());
  for (const ProtocolItem& item : schema) {
    switch (item.kind) {
      case ProtocolItem::Kind::Group: {
        std::uint32_t raw = 0;
        if (!ReadU32(raw)) return false;
        const auto count = static_cast<std::int32_t>(raw);
        if (count < 0) return false;
        SocketValue::Records records;
        // A count larger than the body can hold fails below; reserve no more than it can.
        records.reserve(
            std::min<std::size_t>(static_cast<std::size_t>(count), streamBD.size() - reader));
        for (std::int32_t r = 0; r < count; ++r) {
          const std::size_t before = reader;
          SocketValueList record;
          if (!ByteToDataSub(item.group, record)) return false;
          records.push_back(std::move(record));
          // Records that read nothing cannot run out of body; they stop at the body's length.
          if (reader == before && records.size() > streamBD.size()) return false;
        }
        out.emplace_back(std::move(records));
        break;
      }
      case ProtocolItem::Kind::Int: {
        std::uint32_t raw = 0;
        if (!ReadU32(raw)) return false;
        out.emplace_back(static_cast<std::int32_t>(raw));
        break;
      }
      case ProtocolItem::Kind::Float: {
        std::uint32_t raw = 0;
        if (!ReadU32(raw)) return false;
        out.emplace_back(std::bit_cast<float>(raw));
        break;
      }
      case ProtocolItem::Kind::Image: {
        std::uint32_t n = 0;
        if (!ReadU32(n)) return false;
        // A length of 100 with 40 bytes left takes those 40; a later field that needs bytes then
        // fails the decode.
        const std::size_t take = std::min<std::size_t>(n, streamBD.size() - reader);
        const std::uint8_t* from = streamBD.data() + reader;
        out.emplace_back(SocketBytes(from, from + take));
        reader += take;
        break;
      }
      case ProtocolItem::Kind::Other:
        // The empty value keeps the values behind it at their schema positions.
        out.emplace_back();
        break;
    }
  }
  return true;
}

}  // namespace tobbel
