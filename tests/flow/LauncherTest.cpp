/*
 * Drives the Launcher behaviour frame by frame in a test engine and checks what it does at start
 * and in each frame: the two-press quit, the recognition link, the low-memory notice and the first
 * usage records. Input comes from small backends that the engine polls, and results are read from
 * captured log lines, event posts and singletons. The singletons outlive a single test, so the
 * tests put back what they change or measure from the state they found.
 */
#include "flow/Launcher.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "app/DataManager.h"
#include "app/ENUM_EVENT.h"
#include "app/EventRegister.h"
#include "app/Listener.h"
#include "app/MusicManager.h"
#include "app/NativeAndroidAPI.h"
#include "flow/GameManager.h"
#include "platform/device/ToastOverlay.h"
#include "platform/resource/ResourceLoader.h"
#include "protocol/SocketDataConvertor.h"
#include "recognition/FramedSocket.h"
#include "recognition/SocketManager.h"
#include "recognition/TestPeer.h"
#include "support/EngineFixture.h"
#include "support/LogCapture.h"
#include "support/ProgramGame.h"
#include "usagelog/DataLogManagerForCore.h"

namespace tobbel {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::Not;

// Toasts are counted by comparing whole debug lines with this text, so it has to match the logged
// line exactly.
constexpr const char* kToastLine = "Native ShowSystemTips: msg 再按一次返回退出";

// Presses Escape in the given frames (1-based, counted from the fixture's start).
class PressScript : public InputBackend {
 public:
  explicit PressScript(std::vector<std::uint64_t> frames) : frames_(std::move(frames)) {}
  void Poll(double, InputFrame& frame) override {
    // Counts up before comparing, so the first poll is frame 1; the numbers agree with the
    // engine's FrameCount as long as there is one poll per frame.
    ++frame_;
    for (std::uint64_t f : frames_) {
      if (f == frame_) frame.pressed.set(static_cast<size_t>(Key::Escape));
    }
  }

 private:
  std::vector<std::uint64_t> frames_;
  std::uint64_t frame_ = 0;
};

class LauncherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResourceLoader::Shared().SetRoot(TOBBEL_RESOURCES_DIR);
    // The game object is shared between tests, so both flags are put back to a known state before
    // each one.
    test::Game().IsLockBackBtn = false;
    test::Game().IsQuitApp = false;
  }
  // Runs frames with Escape pressed in the given ones; returns the frame in which the engine was
  // asked to quit (0: never) and how many toasts were shown.
  std::pair<std::uint64_t, int> Run(std::vector<std::uint64_t> presses, int frames) {
    test::LogCapture capture;
    test::EngineFixture fx;
    PressScript script(std::move(presses));
    fx.engine.GetInput().SetBackend(&script);
    fx.Add("Launcher")->AddComponent<Launcher>()->Use(test::ProgramFlow());
    std::uint64_t quitFrame = 0;
    for (int i = 0; i < frames && quitFrame == 0; ++i) {
      fx.Frames(1);
      if (fx.engine.QuitRequested()) quitFrame = fx.engine.Time().FrameCount();
    }
    const int toasts =
        static_cast<int>(std::count(capture.debug.begin(), capture.debug.end(), kToastLine));
    if (quitFrame != 0) {
      EXPECT_THAT(capture.debug, Contains("quit"));
    }
    // Locals are destroyed in reverse order, script before fx, so the engine must let go of the
    // backend while it still exists.
    fx.engine.GetInput().SetBackend(nullptr);
    return {quitFrame, toasts};
  }
};

TEST_F(LauncherTest, QuitWindow) {
  struct Case {
    const char* what;
    std::vector<std::uint64_t> presses;
    std::uint64_t quitFrame;
    int toasts;
  };
  // The window closes between 121 and 122 frames after the toast. With presses at 10 and 132 the
  // second one opens a new window, so a press at 140, eight frames later, quits with two toasts
  // shown.
  const Case cases[] = {
      {"one press only shows the toast", {10}, 0, 1},
      {"again the next frame quits", {10, 11}, 11, 1},
      {"again 121 frames later quits", {10, 131}, 131, 1},
      {"again 122 frames later toasts again", {10, 132}, 0, 2},
      {"a third press after the window quits", {10, 132, 140}, 140, 2},
  };
  for (const Case& c : cases) {
    // 300 frames leave room for the last press, at 140 at the latest, and for a whole window after
    // it.
    const auto [quitFrame, toasts] = Run(c.presses, 300);
    EXPECT_EQ(quitFrame, c.quitFrame) << c.what;
    EXPECT_EQ(toasts, c.toasts) << c.what;
  }
}

TEST_F(LauncherTest, LockedBackKeysDoNothing) {
  test::Game().IsLockBackBtn = true;
  const auto [quitFrame, toasts] = Run({5, 6, 7}, 20);
  EXPECT_EQ(quitFrame, 0U);
  EXPECT_EQ(toasts, 0);
  test::Game().IsLockBackBtn = false;
}

// Notes ENTER_FRAME posts in a shared list.
class FrameCounter : public Object {
 public:
  explicit FrameCounter(std::vector<std::string>& seen) : seen_(seen) {}
  void OnEnterFrame(const EventData&) { seen_.push_back("enter"); }

 private:
  std::vector<std::string>& seen_;
};

TEST_F(LauncherTest, PumpsTheRecognitionLinkBeforeEnterFrame) {
  std::vector<std::string> seen;
  FrameCounter counter(seen);
  const Listener listener = Listener::Of(&counter, &FrameCounter::OnEnterFrame);
  EventRegister::AddEventListoner(ENUM_EVENT::ENTER_FRAME, listener);
  SocketManager& link = SocketManager::Ins();
  link.RegisterHandler(ProtocolEnum::SC_FIND_PLAYER,
                       [&seen](const SocketValueList&) { seen.push_back("reply"); });
  // A loopback address of the test's own: other games may hold 127.0.0.1.
  test::TestPeer peer("127.20.0.1");
  link.ConnectSocket("127.20.0.1", peer.Port());
  ASSERT_TRUE(peer.Accept());
  // One deadline covers both waits below, the connection and the arrival of the packet.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // No Launcher exists yet, so the test pumps the link itself until the connection is reported.
  while (!link.Client()->IsConnected && std::chrono::steady_clock::now() < until)
    link.TestReceive();
  ASSERT_TRUE(link.Client()->IsConnected);
  SocketDataConvertor codec;
  peer.Send(*codec.DataToByte(102, {SocketValue(SocketValue::Records{})}));
  // Waits without calling TestReceive: the packet must still be queued when the Launcher runs its
  // first frame, or the handler's "reply" would not show the Launcher's own order.
  while (link.Client()->PackageQuene.Count() == 0 && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  {
    test::LogCapture capture;
    test::EngineFixture fx;
    fx.Add("Launcher")->AddComponent<Launcher>()->Use(test::ProgramFlow());
    fx.Frames(2);
  }
  // The listener refers to the local counter, so it has to go before the test returns.
  EventRegister::RemoveEventListoner(ENUM_EVENT::ENTER_FRAME, listener);
  EXPECT_THAT(seen, ElementsAre("reply", "enter", "enter"));
}

TEST_F(LauncherTest, LowMemoryNoticeIsLogged) {
  class LowMemory : public InputBackend {
    void Poll(double, InputFrame& frame) override { frame.lowMemory = true; }
  } backend;
  test::LogCapture capture;
  {
    test::EngineFixture fx;
    fx.engine.GetInput().SetBackend(&backend);
    fx.Add("Launcher")->AddComponent<Launcher>()->Use(test::ProgramFlow());
    fx.Frames(1);
    fx.engine.GetInput().SetBackend(nullptr);
  }
  EXPECT_THAT(capture.errors, Contains("OnLowMemory"));
  EXPECT_THAT(capture.errors, Not(Contains("Socket test receive usetime: ")));
}

TEST_F(LauncherTest, StartQueuesTheVisitRecordThenLoge_StartWhileLocked) {
  DataLogManagerForCore& log = DataLogManagerForCore::Ins();
  ASSERT_TRUE(log.IsLock());
  // Earlier tests may have left records in the shared list, so the new ones are found by their
  // offset from this size.
  const size_t before = log.ListTask.size();
  {
    test::LogCapture capture;
    test::EngineFixture fx;
    fx.Add("Main Camera");
    fx.Add("Launcher")->AddComponent<Launcher>()->Use(test::ProgramFlow());
    fx.Frames(2);
    // Checked inside the block, while the scene that plays the music still exists.
    ASSERT_TRUE(MusicManager::Ins().ASBgm.IsAlive());
    EXPECT_EQ(MusicManager::Ins().ASBgm->ClipName(), "yx_bg");
    EXPECT_TRUE(MusicManager::Ins().ASBgm->IsPlaying());
  }
  // Stops the test here if the count is wrong, since the lines below index the two new records.
  ASSERT_EQ(log.ListTask.size(), before + 2);
  EXPECT_EQ(log.ListTask[before].msm, DATALOG_MSM_FOR_CORE::APP_VISIT);
  EXPECT_EQ(log.ListTask[before + 1].msm, DATALOG_MSM_FOR_CORE::EVENT);
  ASSERT_EQ(log.ListTask[before + 1].para.size(), 1U);
  EXPECT_EQ(log.ListTask[before + 1].para[0].Text(), "LOGE_START");
}

}  // namespace
}  // namespace tobbel
