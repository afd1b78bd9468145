/*
 * Feeds byte streams to PacketFramer in reads of chosen sizes and checks which packets come out.
 * Packets start with a six-byte header, a 16-bit code and a 32-bit length, both low byte first,
 * and that length includes the header. Feed splits a joined stream and returns the result of each
 * DoPackage call, Collect keeps the packets handed over, and RecordLines keeps the error and trace
 * texts. A framer carries unfinished headers and bodies from one call to the next, so the tests
 * use a new one per stream.
 */
#include "protocol/PacketFramer.h"

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <string_view>

#include "protocol/Bytes.h"

namespace tobbel {
namespace {

using test::Packet;
using Bytes = std::vector<std::uint8_t>;

// Takes over the framer's buffer by move, so packets hold exactly the bytes delivered, header
// included.
struct Collect final : PacketFramer::Sink {
  std::vector<Bytes> packets;
  void OnPacket(Bytes&& packet) override { packets.push_back(std::move(packet)); }
};

// The framer's lines as a link's log takes them.
struct RecordLines final : PacketFramer::Lines {
  // Switched by the test to turn trace lines on.
  bool tracing = false;
  std::vector<std::string> errors;
  std::vector<std::string> traces;
  void Error(std::string_view line) override { errors.emplace_back(line); }
  [[nodiscard]] bool Tracing() const override { return tracing; }
  void Trace(std::string_view line) override { traces.emplace_back(line); }
};

Bytes Join(const std::vector<Bytes>& parts) {
  Bytes all;
  for (const Bytes& p : parts)
    all.insert(all.end(), p.begin(), p.end());
  return all;
}

// Feeds the stream in reads of the given sizes (the last takes the rest).
std::vector<PacketFramer::Result> Feed(PacketFramer& framer, Collect& sink, const Bytes& stream,
                                       const std::vector<std::size_t>& reads) {
  // One result per read, in order. The sizes must not add up to more than the stream, because
  // subspan does not check its range.
  std::vector<PacketFramer::Result> results;
  std::size_t at = 0;
  for (std::size_t n : reads) {
    results.push_back(framer.DoPackage(std::span(stream).subspan(at, n), sink));
    at += n;
  }
  if (at < stream.size()) results.push_back(framer.DoPackage(std::span(stream).subspan(at), sink));
  return results;
}

TEST(PacketFramerTest, CutsChunkedStreamsIntoWholePackets) {
  struct Case {
    const char* name;
    std::vector<Bytes> packets;
    std::vector<std::size_t> reads;
  };
  // The sizes place the cuts: 82 = 10 + 26 + 46 is one read for three packets, 30 + 2 stops two
  // bytes into the second header, and the 40 single bytes cover 14 + 26. The six-byte packet has
  // no body and must come out as soon as its header is complete.
  const Case cases[] = {
      {"three packets in one read",
       {Packet(102, 10), Packet(106, 26, 9), Packet(104, 46, 3)},
       {82}},
      {"26 bytes as 4 + 10 + 12", {Packet(106, 26)}, {4, 10, 12}},
      {"header split 2 + 4", {Packet(104, 30), Packet(106, 26)}, {30 + 2, 4}},
      {"six-byte packet", {Packet(106, 6), Packet(102, 10)}, {16}},
      {"3000 bytes over two receive buffers", {Packet(105, 3000)}, {2046, 954}},
      {"one byte at a time", {Packet(104, 14), Packet(106, 26)}, std::vector<std::size_t>(40, 1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PacketFramer framer;
    Collect sink;
    for (PacketFramer::Result r : Feed(framer, sink, Join(c.packets), c.reads))
      EXPECT_EQ(r, PacketFramer::Result::Ok);
    EXPECT_EQ(sink.packets, c.packets);
    // Both counters back at zero show that nothing is left over from the last packet.
    EXPECT_EQ(framer.CurLength(), 0U);
    EXPECT_EQ(framer.CurPosForHead(), 0);
  }
}

TEST(PacketFramerTest, ReadEndingRightAfterAHeaderWaitsForTheBody) {
  PacketFramer framer;
  Collect sink;
  const Bytes packet = Packet(106, 26);
  EXPECT_EQ(framer.DoPackage(std::span(packet).first(6), sink), PacketFramer::Result::Ok);
  // The header announces 26 bytes and 6 are in, so 20 are still to come.
  EXPECT_EQ(framer.CurLength(), 20U);
  EXPECT_TRUE(sink.packets.empty());
  EXPECT_EQ(framer.DoPackage(std::span(packet).subspan(6), sink), PacketFramer::Result::Ok);
  ASSERT_EQ(sink.packets.size(), 1U);
  EXPECT_EQ(sink.packets[0], packet);
}

TEST(PacketFramerTest, HeaderPartsAreKeptAcrossReads) {
  PacketFramer framer;
  Collect sink;
  const Bytes packet = Packet(102, 10);
  EXPECT_EQ(framer.DoPackage(std::span(packet).first(2), sink), PacketFramer::Result::Ok);
  EXPECT_EQ(framer.CurPosForHead(), 2);
  // Two of the six header bytes are held. The length field has not arrived, so no body length is
  // known yet.
  EXPECT_EQ(framer.CurLength(), 0U);
}

TEST(PacketFramerTest, BadLengthsCannotBeFramed) {
  struct Case {
    const char* name;
    std::uint32_t total;
  };
  const Case cases[] = {
      {"zero", 0}, {"five", 5}, {"above 1 MiB", 1024 * 1024 + 1}, {"all ones", 0xFFFFFFFFU}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Packet writes six header bytes into a buffer of the given total, so it cannot build totals
    // below 6. A valid header is made first and its length field, bytes 2 to 5, is overwritten.
    Bytes header = Packet(106, 6);
    for (int i = 0; i < 4; ++i)
      header[2 + i] = static_cast<std::uint8_t>(c.total >> (8 * i));
    PacketFramer framer;
    Collect sink;
    // The header alone is fed, so a bad length must be refused at once and not after waiting for a
    // body.
    EXPECT_EQ(framer.DoPackage(header, sink), PacketFramer::Result::BadPacketLength);
    EXPECT_TRUE(sink.packets.empty());
  }
  // The largest length allowed is taken.
  PacketFramer framer;
  Collect sink;
  EXPECT_EQ(framer.DoPackage(Packet(105, PacketFramer::kMaxPacketBytes), sink),
            PacketFramer::Result::Ok);
  EXPECT_EQ(sink.packets.size(), 1U);
}

// The limit is 100 packets in one DoPackage call, and reaching it is an error just when bytes
// remain: 600 bytes pass, while 610 fail with the last 10 unread.
TEST(PacketFramerTest, HundredthPacketWithBytesLeftFailsTheRead) {
  std::vector<Bytes> packets(100, Packet(106, 6));
  {
    // Exactly 100 in a read: all taken.
    RecordLines lines;
    PacketFramer framer(PacketFramer::kMaxPacketBytes, &lines);
    Collect sink;
    EXPECT_EQ(framer.DoPackage(Join(packets), sink), PacketFramer::Result::Ok);
    EXPECT_EQ(sink.packets.size(), 100U);
    EXPECT_TRUE(lines.errors.empty());
  }
  packets.push_back(Packet(102, 10));
  const Bytes stream = Join(packets);
  RecordLines lines;
  PacketFramer framer(PacketFramer::kMaxPacketBytes, &lines);
  Collect sink;
  EXPECT_EQ(framer.DoPackage(stream, sink), PacketFramer::Result::TooManyPackets);
  // The packets cut before the failure have already been handed over and are not taken back.
  EXPECT_EQ(sink.packets.size(), 100U);
  ASSERT_EQ(lines.errors.size(), 1U);
  // The text gives total length 0 and the original length of the read, here 100 * 6 + 10 = 610.
  EXPECT_EQ(lines.errors[0], "DoPackage error:  总长 0 原始长：" + std::to_string(stream.size()));
  // A framer given no lines (the stand-in service's) fails the read the same way.
  PacketFramer silent;
  Collect silentSink;
  EXPECT_EQ(silent.DoPackage(stream, silentSink), PacketFramer::Result::TooManyPackets);
  EXPECT_EQ(silentSink.packets.size(), 100U);
}

TEST(PacketFramerTest, TracesEveryHeaderOnlyWhileItsLinesTrace) {
  const Bytes stream = Join({Packet(102, 10), Packet(106, 26)});
  RecordLines lines;
  Collect sink;
  PacketFramer quiet(PacketFramer::kMaxPacketBytes, &lines);
  EXPECT_EQ(quiet.DoPackage(stream, sink), PacketFramer::Result::Ok);
  EXPECT_TRUE(lines.traces.empty());
  lines.tracing = true;
  PacketFramer traced(PacketFramer::kMaxPacketBytes, &lines);
  EXPECT_EQ(traced.DoPackage(stream, sink), PacketFramer::Result::Ok);
  // The second number is the packet's own length. The last is the size of the whole read, 10 + 26
  // = 36, and so is the same in both lines.
  EXPECT_EQ(lines.traces, (std::vector<std::string>{
                              "-----------*********************: 102 总长 10 原始长：36",
                              "-----------*********************: 106 总长 26 原始长：36",
                          }));
  EXPECT_TRUE(lines.errors.empty());
  // Both framers share this sink: two packets without tracing and two with it, so tracing does not
  // change what is delivered.
  EXPECT_EQ(sink.packets.size(), 4U);
}

}  // namespace
}  // namespace tobbel
