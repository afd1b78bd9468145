// The recognition link: encoding a camera frame, decoding a reply, framing a reply stream, and
// the round trip of one 60 KB frame through the manager, the client, loopback, the stand-in
// service and back to the handler.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <turbojpeg.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

#include "BenchAddresses.h"
#include "app/Singletons.h"
#include "platform/device/Log.h"
#include "protocol/PacketFramer.h"
#include "protocol/SocketDataConvertor.h"
#include "recognition/FramedSocket.h"
#include "recognition/SocketManager.h"

// Passed to posix_spawn below, so the recognizer starts with this process's own environment.
extern char** environ;

namespace tobbel {
namespace {

// The values of a 104 reply: an integer 1, then n records of four floats. The first float grows by
// 0.1 per box, so five boxes run from 0.0 to 0.4; n = 0 gives an empty record list. Element [1] is
// the record list alone, which the framer benchmark reuses as the body of a 102.
SocketValueList Boxes(int n) {
  SocketValue::Records boxes;
  for (int i = 0; i < n; ++i)
    boxes.push_back({SocketValue(0.1F * static_cast<float>(i)), SocketValue(0.2F),
                     SocketValue(0.7F), SocketValue(0.9F)});
  return {SocketValue(1), SocketValue(boxes)};
}

void BM_Encode101With60KBPicture(benchmark::State& state) {
  SocketDataConvertor codec;
  // Filled once outside the loop, so only the encoding of these 61,440 bytes is timed.
  const SocketValueList values = {SocketValue(SocketBytes(60 * 1024, 0x5A))};
  for (auto _ : state)
    benchmark::DoNotOptimize(codec.DataToByte(101, values));
}
BENCHMARK(BM_Encode101With60KBPicture);

void BM_Decode104WithFiveBoxes(benchmark::State& state) {
  SocketDataConvertor codec;
  const SocketBytes packet = *codec.DataToByte(104, Boxes(5));
  std::uint16_t code = 0;
  for (auto _ : state)
    benchmark::DoNotOptimize(codec.ByteToData(packet, code));
}
BENCHMARK(BM_Decode104WithFiveBoxes);

// The largest find reply the link takes (just under 1 MiB of boxes): what one frame's pump may
// have to decode when a service floods such replies.
void BM_Decode102WithAMebibyteOfBoxes(benchmark::State& state) {
  SocketDataConvertor codec;
  const SocketValue::Records box{
      {SocketValue(0.1F), SocketValue(0.2F), SocketValue(0.7F), SocketValue(0.9F)}};
  // Two sample packets, with one box and with two, give the size of a box on the wire as their
  // difference, so nothing here depends on the layout of the header.
  const std::size_t one = codec.DataToByte(102, {SocketValue(box)})->size();
  const std::size_t two =
      codec.DataToByte(102, {SocketValue(SocketValue::Records(2, box[0]))})->size();
  // The first box is inside `one`; the division rounds down, so the packet stays within the limit.
  // With a limit of 100, one = 20 and two = 36, this gives 80 / 16 + 1 = 6 boxes, and 20 + 5 * 16
  // = 100 bytes.
  const std::size_t boxes = (PacketFramer::kMaxPacketBytes - one) / (two - one) + 1;
  const SocketBytes packet =
      *codec.DataToByte(102, {SocketValue(SocketValue::Records(boxes, box[0]))});
  std::uint16_t code = 0;
  for (auto _ : state)
    benchmark::DoNotOptimize(codec.ByteToData(packet, code));
  state.counters["boxes"] = static_cast<double>(boxes);
  state.counters["bytes"] = static_cast<double>(packet.size());
}
BENCHMARK(BM_Decode102WithAMebibyteOfBoxes)->Unit(benchmark::kMillisecond);

// Adds up packet sizes and discards the packets; the sum gives the benchmark a result that depends
// on every packet delivered.
struct Drop final : PacketFramer::Sink {
  std::size_t n = 0;
  void OnPacket(std::vector<std::uint8_t>&& packet) override { n += packet.size(); }
};

void BM_FramerMixedReplies(benchmark::State& state) {
  SocketDataConvertor codec;
  SocketBytes stream;
  // The kind follows i % 3 and the box count i % 6, so a 102 carries 0 or 3 boxes and a 104
  // carries 1 or 4; the rest are 106 replies of fixed values.
  for (int i = 0; i < 200; ++i) {
    SocketBytes p =
        i % 3 == 0 ? *codec.DataToByte(102, {Boxes(i % 6)[1]})
        : i % 3 == 1
            ? *codec.DataToByte(104, Boxes(i % 6))
            : *codec.DataToByte(106, {SocketValue(0.3F), SocketValue(0.2F), SocketValue(0.7F),
                                      SocketValue(0.9F), SocketValue(20003)});
    stream.insert(stream.end(), p.begin(), p.end());
  }
  for (auto _ : state) {
    // A new framer each pass, so no partial packet is carried over from the pass before.
    PacketFramer framer;
    Drop sink;
    // Cut at the receive buffer's size without regard to packet borders, so a packet may be split
    // between two calls; the last piece may be shorter.
    for (std::size_t at = 0; at < stream.size(); at += FramedSocket::kRecvBufferBytes) {
      const std::size_t n = std::min(FramedSocket::kRecvBufferBytes, stream.size() - at);
      framer.DoPackage(std::span(stream).subspan(at, n), sink);
    }
    benchmark::DoNotOptimize(sink.n);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * stream.size()));
}
BENCHMARK(BM_FramerMixedReplies);

#ifdef TOBBEL_WITH_STAND_IN
// A noisy 640x400 picture: about 60 KB as JPEG.
SocketBytes CameraJpeg() {
  // The fixed seed gives the same picture, and so the same JPEG size, on every run.
  std::mt19937 random(7);
  std::vector<unsigned char> rgb(640 * 400 * 3);
  // i / 3 is the pixel, and its column divided by 3 is a gradient shared by the three channels,
  // while the noise is drawn per channel. For i = 2100: pixel 700, column 60, base 20, value 20 to
  // 79.
  for (std::size_t i = 0; i < rgb.size(); ++i)
    rgb[i] = static_cast<unsigned char>((i / 3 % 640) / 3 + random() % 60);
  tjhandle handle = tjInitCompress();
  // Null with size 0 makes TurboJPEG allocate the output itself, so the bytes are copied out
  // before tjFree releases them.
  unsigned char* out = nullptr;
  unsigned long size = 0;
  tjCompress2(handle, rgb.data(), 640, 0, 400, TJPF_RGB, &out, &size, TJSAMP_420, 75, 0);
  SocketBytes jpeg(out, out + size);
  tjFree(out);
  tjDestroy(handle);
  return jpeg;
}

void BM_RoundTrip60KBFrame(benchmark::State& state) {
  namespace fs = std::filesystem;
  const fs::path portFile =
      fs::temp_directory_path() / ("tobbel-bench-port-" + std::to_string(getpid()));
  // A file left under the same process id would otherwise be read as the new service's port.
  fs::remove(portFile);
  const std::string program = TOBBEL_BIN_DIR "/tobbel-recognizer";
  std::vector<std::string> args = {program, "--listen",    bench::kRoundTripService, "--port",
                                   "0",     "--port-file", portFile.string()};
  // These pointers lead into the strings of `args`, which must stay unchanged until the spawn has
  // returned.
  std::vector<char*> argv;
  for (std::string& a : args)
    argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
    state.SkipWithError("cannot start tobbel-recognizer");
    return;
  }
  // Port 0 means not known yet: a file that is missing or empty leaves it at 0, and the wait ends
  // after about 10 seconds.
  int port = 0;
  for (int i = 0; i < 2000 && port == 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::ifstream(portFile) >> port;
  }
  Log::SetEchoToStderr(false);
  SocketManager& manager = SocketManager::Ins();
  int replies = 0;
  // The handler holds a reference to the local `replies`, so it must not run after this function
  // returns.
  manager.RegisterHandler(ProtocolEnum::SC_ACTION_PLAYER,
                          [&](const SocketValueList&) { ++replies; });
  manager.ConnectSocket(bench::kRoundTripService, port);
  for (int i = 0; i < 5000 && !manager.Client()->IsConnected; ++i) {
    manager.TestReceive();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  const SocketValueList frame = {SocketValue(CameraJpeg())};
  std::vector<double> samples;
  for (auto _ : state) {
    // Noted before the send, so that any rise in the count ends the wait; one frame is under way
    // at a time.
    const int before = replies;
    const auto start = std::chrono::steady_clock::now();
    manager.SendData(ProtocolEnum::CS_ACTION_PLAYER, frame);
    // The pump as the frame loop runs it, without the wait for the next frame.
    while (replies == before)
      manager.TestReceive();
    samples.push_back(
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
            .count());
  }
  std::sort(samples.begin(), samples.end());
  // With 2,000 sorted samples the median is index 1000 and the 99th percentile index 1980.
  state.counters["median_us"] = samples[samples.size() / 2];
  state.counters["p99_us"] = samples[std::min(samples.size() - 1, samples.size() * 99 / 100)];
  state.counters["jpeg_bytes"] = static_cast<double>(frame[0].Bytes()->size());
  Singletons::ResetForTests();
  kill(pid, SIGTERM);
  // Reaps the service and waits for its end before its port file is removed.
  waitpid(pid, nullptr, 0);
  fs::remove(portFile);
  Log::SetEchoToStderr(true);
}
// The fixed count keeps the percentile meaningful: 19 samples lie beyond index 1980.
BENCHMARK(BM_RoundTrip60KBFrame)->Iterations(2000)->Unit(benchmark::kMicrosecond);
#endif  // TOBBEL_WITH_STAND_IN: the round trip needs the stand-in service built

}  // namespace
}  // namespace tobbel
