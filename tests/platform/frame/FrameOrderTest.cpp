#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/frame/FrameRenderer.h"
#include "support/EngineFixture.h"

namespace tobbel {
namespace {

using ::testing::ElementsAre;

struct CallLog {
  std::vector<std::string> log;
};

// One behaviour that, in its first Update, sets up one of each kind of frame work so that the
// second frame shows the order in which the engine runs them.
class Probe : public Behaviour {
 public:
  explicit Probe(std::vector<std::string>& log) : log_(log) {}
  void Update() override {
    log_.push_back("Update");
    if (armed_) return;
    armed_ = true;
    StartRoutine(Timed());
    StartRoutine(AtEndOfFrame());
    Engine::Current().Tweens().Value(0, 1, 1.0F / 60.0F, nullptr, this).OnComplete([this] {
      log_.push_back("tween");
    });
  }
  void LateUpdate() override { log_.push_back("LateUpdate"); }
  void OnDestroy() override { log_.push_back("OnDestroy"); }

 private:
  Routine Timed() {
    co_await NextFrame();
    log_.push_back("routine");
  }
  Routine AtEndOfFrame() {
    co_await NextFrame();
    co_await WaitForEndOfFrame();
    log_.push_back("end-of-frame");
    Engine::Current().GetScene().Destroy(&GetNode());
  }
  std::vector<std::string>& log_;
  bool armed_ = false;
};

class RecordingRenderer : public FrameRenderer {
 public:
  explicit RecordingRenderer(std::vector<std::string>& log) : log_(log) {}
  void Render() override { log_.push_back("render"); }

 private:
  std::vector<std::string>& log_;
};

class FrameOrderTest : public ::testing::Test, public CallLog, public test::EngineFixture {};

TEST_F(FrameOrderTest, StepsRunInTheFixedOrder) {
  RecordingRenderer renderer(log);
  engine.SetRenderer(&renderer);
  Add("probe")->AddComponent<Probe>(log);
  Frames(1);
  log.clear();
  Frames(1);
  EXPECT_THAT(log, ElementsAre("Update", "routine", "tween", "LateUpdate", "render", "end-of-frame",
                               "OnDestroy"));
  EXPECT_EQ(engine.GetScene().Find("probe"), nullptr);
  engine.SetRenderer(nullptr);
}

TEST_F(FrameOrderTest, TweenFromUpdateAdvancesInTheSameFrame) {
  // A tween made in Update takes its first step at step 4 of that frame.
  Node* n = Add("n");
  struct Mover : Behaviour {
    void Update() override {
      if (std::exchange(done, true)) return;
      Engine::Current().Tweens().LocalMoveX(&GetNode(), 1.0F, 2.0F / 60.0F).SetEase(Ease::Linear);
    }
    bool done = false;
  };
  n->AddComponent<Mover>();
  Frames(2);  // the first frame has no duration
  EXPECT_NEAR(n->LocalPosition().x, 0.5F, 1e-5F);
  Frames(1);
  EXPECT_FLOAT_EQ(n->LocalPosition().x, 1.0F);
}

}  // namespace
}  // namespace tobbel
