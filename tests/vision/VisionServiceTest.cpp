#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "e2e/ChildProcess.h"
#include "protocol/SocketDataConvertor.h"
#include "recognizer/MappedLibraries.h"
#include "recognizer/TestClient.h"

namespace tobbel {
namespace {

namespace fs = std::filesystem;

// tobbel-recognizer --vision over TCP on a loopback address of its own, sent a still photograph of
// a footballer (Debian's opencv-doc) as the game sends camera frames, 30 a second: the find reply
// puts a box on him, the lock phase follows with his box, and, as he does not wave, never locks.
constexpr const char* kHost = "127.21.0.1";

TEST(VisionService, AStillPhotographGetsABoxAndNoLock) {
  const std::string photo = TOBBEL_PHOTO_DIR "/messi5.jpg";
  if (!fs::exists(photo)) FAIL() << photo << " missing: scripts/deps installs opencv-doc";
  std::ifstream in(photo, std::ios::binary);
  const SocketBytes jpeg((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const fs::path dir = fs::temp_directory_path() / ("tobbel-vision-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string portFile = (dir / "port").string();
  test::ChildProcess service(
      TOBBEL_BIN_DIR "/tobbel-recognizer",
      {"--vision", "--listen", kHost, "--port", "0", "--port-file", portFile});
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < until && !fs::exists(portFile))
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  int port = 0;
  std::ifstream(portFile) >> port;
  ASSERT_GT(port, 0);
  test::TestClient client(port, kHost);
  ASSERT_TRUE(client.Connected());

  SocketDataConvertor codec;
  std::uint16_t send = 101;
  int finds = 0;
  int locks = 0;
  const auto start = std::chrono::steady_clock::now();
  for (int f = 0; f < 60; ++f) {
    std::this_thread::sleep_until(start + std::chrono::microseconds(f * 1000000 / 30));
    const auto packet = codec.DataToByte(send, {SocketValue(jpeg)});
    ASSERT_TRUE(client.Send(*packet));
    const auto reply = client.ReadPacket();
    ASSERT_TRUE(reply) << "no reply to picture " << f;
    std::uint16_t code = 0;
    const auto values = codec.ByteToData(*reply, code);
    ASSERT_TRUE(values);
    ASSERT_EQ(code, send + 1);
    const SocketValue::Records* boxes = nullptr;
    if (code == 102) {
      ++finds;
      boxes = (*values)[0].List();
      send = 103;
    } else {
      ++locks;
      EXPECT_EQ(*(*values)[0].Int(), 0) << "locked on a still photograph at picture " << f;
      boxes = (*values)[1].List();
    }
    ASSERT_EQ(boxes->size(), 1U) << "picture " << f;
    // His head is at about (0.45, 0.32) of the picture, his feet near the bottom.
    const auto& box = boxes->front();
    EXPECT_LT(*box[0].Float(), 0.4F);
    EXPECT_GT(*box[2].Float(), 0.6F);
    EXPECT_LT(*box[1].Float(), 0.3F);
    EXPECT_GT(*box[3].Float(), 0.85F);
  }
  EXPECT_EQ(finds, 1);
  EXPECT_EQ(locks, 59);
  // The vision module and only the OpenCV modules it uses: no image or video readers.
  const std::set<std::string> mapped = test::MappedLibraries(service.Pid());
  EXPECT_TRUE(test::AnyNamed(mapped, "tobbel-recognizer-vision.so"));
  EXPECT_TRUE(test::AnyNamed(mapped, "libopencv_dnn"));
  EXPECT_FALSE(test::AnyNamed(mapped, "libopencv_imgcodecs"));
  EXPECT_FALSE(test::AnyNamed(mapped, "libopencv_videoio"));
  service.Signal(SIGTERM);
  EXPECT_EQ(service.Wait().exitCode, 0);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace tobbel
