#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <thread>

#include "e2e/ChildProcess.h"
#include "footage/FootageMaker.h"
#include "platform/camera/JpegEncoder.h"
#include "recognition/SocketDataConvertor.h"
#include "recognizer/TestClient.h"

namespace tobbel {
namespace {

namespace fs = std::filesystem;

// tobbel-recognizer --vision over TCP on 127.0.0.1, sent the footage maker's pictures as the
// game sends them, 30 a second: find until a box, lock until the wave locks, then action frames.
// The jump in the footage comes back as action 20003 once, with the child's box.
TEST(VisionService, AnswersTheGamesFramesByWhatItSees) {
  const fs::path dir = fs::temp_directory_path() / ("tobbel-vision-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string portFile = (dir / "port").string();
  test::ChildProcess service(TOBBEL_BIN_DIR "/tobbel-recognizer",
                             {"--vision", "--port", "0", "--port-file", portFile});
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < until && !fs::exists(portFile))
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  int port = 0;
  std::ifstream(portFile) >> port;
  ASSERT_GT(port, 0);
  test::TestClient client(port);
  ASSERT_TRUE(client.Connected());

  std::string error;
  footage::FootageMaker maker({320, 240},
                              footage::FootageScript::Parse("0 wave\n2.5 jump\n", error), error);
  ASSERT_EQ(error, "");
  JpegEncoder encoder;
  CameraPicture picture;
  SocketDataConvertor codec;
  std::uint16_t send = 101;
  int finds = 0;
  int locks = 0;
  std::vector<std::int32_t> actions;
  // At the camera's pace: the service times the wave and the loss by its own clock.
  const auto start = std::chrono::steady_clock::now();
  for (int f = 0; f < maker.Frames(); ++f) {
    std::this_thread::sleep_until(start + std::chrono::microseconds(f * 1000000 / 30));
    maker.Draw(f, picture);
    const auto jpeg = encoder.Encode(picture.rgba, picture.width, picture.height);
    const auto packet =
        codec.DataToByte(send, {SocketValue(SocketBytes(jpeg.begin(), jpeg.end()))});
    ASSERT_TRUE(client.Send(*packet));
    const auto reply = client.ReadPacket();
    ASSERT_TRUE(reply) << "no reply to picture " << f;
    std::uint16_t code = 0;
    const auto values = codec.ByteToData(*reply, code);
    ASSERT_TRUE(values);
    ASSERT_EQ(code, send + 1);
    if (code == 102) {
      ++finds;
      if (!(*values)[0].List()->empty()) send = 103;
    } else if (code == 104) {
      ++locks;
      if (*(*values)[0].Int() == 1) {
        EXPECT_FALSE((*values)[1].List()->empty());
        send = 105;
      }
    } else {
      EXPECT_GE(*(*values)[0].Float(), 0.0F) << "the child is lost at picture " << f;
      if (*(*values)[4].Int() != -1) actions.push_back(*(*values)[4].Int());
    }
  }
  EXPECT_GT(finds, 0);
  EXPECT_GT(locks, 0);
  EXPECT_EQ(send, 105);
  EXPECT_EQ(actions, std::vector<std::int32_t>{20003});
  service.Signal(SIGTERM);
  EXPECT_EQ(service.Wait().exitCode, 0);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace tobbel
