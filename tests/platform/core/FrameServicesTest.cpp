/*
 * Checks when the engine runs posted work and registered pumps: inside a stepped frame, on the
 * stepping thread, with posted work ahead of the pumps and of Update. Everything that runs appends
 * to one shared log, so the order of its entries is the order of the calls. Each test posts or
 * registers something, steps with Frames and compares the log.
 */
#include "platform/core/FrameServices.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/core/FrameService.h"
#include "support/EngineFixture.h"

namespace tobbel {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class Pumped : public FrameService {
 public:
  Pumped(std::vector<std::string>& log, std::string tag) : log_(log), tag_(std::move(tag)) {}
  void Pump() override {
    log_.push_back(tag_);
    if (hook) hook();
  }
  std::function<void()> hook;

 private:
  std::vector<std::string>& log_;
  std::string tag_;
};

// The log outlives the engine, whose teardown still calls the recorders.
struct CallLog {
  std::vector<std::string> log;
};
// CallLog is the first base, so it is constructed before the engine fixture and destroyed after
// it.
struct FrameServicesTest : CallLog, test::EngineFixture, ::testing::Test {};

TEST_F(FrameServicesTest, WorkFromOtherThreadsRunsOnTheMainThreadInOrderBeforeUpdate) {
  auto* recorder = Add("n")->AddComponent<test::Recorder>(log, "n");
  Frames(1);
  log.clear();
  const std::thread::id main = std::this_thread::get_id();
  std::vector<std::thread::id> ranOn;
  const FrameServices::MainThreadPoster poster = engine.Services().Poster();
  std::thread worker([&] {
    // The counter is captured by value because the work runs only after this loop and its thread
    // have ended.
    for (int i = 0; i < 3; ++i)
      poster.Post([&, i] {
        log.push_back("work" + std::to_string(i));
        ranOn.push_back(std::this_thread::get_id());
      });
  });
  // Joining first means all three posts are queued before the frame, and the log is read without a
  // race.
  worker.join();
  EXPECT_THAT(log, IsEmpty()) << "nothing runs off the frame";
  Frames(1);
  EXPECT_THAT(log, ElementsAre("work0", "work1", "work2", "n.Update", "n.LateUpdate"));
  EXPECT_THAT(ranOn, ElementsAre(main, main, main));
  (void)recorder;
}

TEST_F(FrameServicesTest, WorkPostedByWorkAndServicesAddedByAPumpWaitForTheNextFrame) {
  Pumped first(log, "first");
  Pumped second(log, "second");
  first.hook = [&] {
    // The size is 2 only in the first frame, after "outer" and "first". In the next frame it is 4
    // here, so the second pump is added once.
    if (log.size() == 2) engine.Services().Add(&second);
  };
  engine.Services().Add(&first);
  engine.Services().Post([&] {
    log.push_back("outer");
    engine.Services().Post([&] { log.push_back("inner"); });
  });
  Frames(1);
  EXPECT_THAT(log, ElementsAre("outer", "first"));
  Frames(1);
  EXPECT_THAT(log, ElementsAre("outer", "first", "inner", "first", "second"));

  log.clear();
  first.hook = [&] { engine.Services().Remove(&second); };
  Frames(1);
  EXPECT_THAT(log, ElementsAre("first")) << "removed by a pump before its turn";
}

}  // namespace
}  // namespace tobbel
