// The start flow's decisions without the screen layer: the start-up behaviour beside a stand-in
// for the screens on "Launcher", a real HTTP server for the version check on an address of the
// test's own, and what the flow asked for and did, in order.
#include "flow/StartFlow.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "flow/Launcher.h"
#include "flow/StartScreens.h"
#include "platform/device/Log.h"
#include "platform/services/HttpClient.h"
#include "platform/services/PersistentStore.h"
#include "support/EngineFixture.h"
#include "support/HttpTestServer.h"
#include "support/LogCapture.h"
#include "support/ProgramGame.h"
#include "support/TempStore.h"
#include "usagelog/DataLogManagerForCore.h"

namespace tobbel {
namespace {

using ::testing::ElementsAreArray;
using Lines = std::vector<std::string>;

// The version server, the fallback and the addresses in the answers (.5 and .6) all differ, so a
// connect line shows where its address came from.
constexpr const char* kServerHost = "127.20.3.1";
constexpr const char* kFallback = "127.20.3.9";

// Shows nothing: says in the log what it was asked, so that the order with the flow's own lines
// can be read, and keeps the continuations for the test to run.
class StandInScreens : public Behaviour, public StartScreens {
 public:
  bool hasPrompt = true;
  bool hasConsent = true;
  bool hasLoading = true;
  // Both are empty until the flow asks the matching question, so testing them for a target also
  // tells whether it was asked.
  std::function<void()> goOn;
  std::function<void()> agreed;

  bool AskToUpdate(bool tooLow, std::function<void()> next) override {
    // Logged whatever the return value, so "screens: update" also appears in the steps of a run
    // whose prompt is missing.
    Log::Debug(tooLow ? "screens: too old" : "screens: update");
    goOn = std::move(next);
    return hasPrompt;
  }
  void DropUpdatePrompt() override { Log::Debug("screens: drop prompt"); }
  bool CanAskConsent() override { return hasConsent; }
  void AskConsent(std::function<void()> next) override {
    Log::Debug("screens: consent");
    agreed = std::move(next);
  }
  void DropConsent() override { Log::Debug("screens: drop consent"); }
  bool OpenLoading() override {
    Log::Debug("screens: loading");
    return hasLoading;
  }
};

// "Launcher" with the start-up behaviour and the stand-in screens, the version check asking
// the given port, on the fixed-step clock with the shared HTTP client pumped every frame.
struct FlowRun {
  explicit FlowRun(int port) {
    DataLogManagerForCore::Ins().IsLock(true);
    fx.engine.Services().Add(&HttpClient::Shared());
    Node* root = fx.Add("Launcher");
    launcher = root->AddComponent<Launcher>();
    launcher->Use(test::ProgramFlow());
    // Has to sit on the Launcher's node before the first frame; without screens there the start
    // flow does not run at all.
    screens = root->AddComponent<StandInScreens>();
    StartFlow::Settings settings;
    settings.server = kServerHost;
    settings.port = port;
    settings.fallback = kFallback;
    settings.version = "1.2.3";
    launcher->SetStartSettings(settings);
  }
  // The HTTP client is shared and outlives this engine, so it is taken out of the services before
  // fx goes. Clearing the list keeps this run's usage records out of later tests.
  ~FlowRun() {
    fx.engine.Services().Remove(&HttpClient::Shared());
    DataLogManagerForCore::Ins().ListTask.clear();
  }
  // A copy would remove the shared client a second time and point to the other run's components.
  FlowRun(const FlowRun&) = delete;
  FlowRun& operator=(const FlowRun&) = delete;

  // Frames until the check has come back, then a few more.
  void RunToVerdict() {
    // The request goes to a real server and takes real time, while the engine's clock moves in
    // fixed steps. So the wait is bounded by the steady clock, and each frame is preceded by a
    // short sleep.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // Either line ends the wait, for an answer or a failure. On a timeout the loop simply ends,
    // and the expectations of the test report the absent steps.
    while (!Said("received version: ") && !Said("error version: ") &&
           std::chrono::steady_clock::now() < end) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      fx.Frames(1);
    }
    fx.Frames(3);
  }
  [[nodiscard]] bool Said(const std::string& start) const {
    for (const std::string& line : logs.debug) {
      if (line.starts_with(start)) return true;
    }
    return false;
  }
  // The flow's steps: what the screens were asked, the connects, the gate's lines, and after
  // them the flow's complaints.
  [[nodiscard]] std::vector<std::string> Steps() const {
    std::vector<std::string> steps;
    for (const std::string& line : logs.debug) {
      for (const char* start : {"screens: ", "connect recognition: ", "privacy gate: "}) {
        if (line.starts_with(start)) steps.push_back(line);
      }
    }
    // Errors are captured in a list of their own, so their place after the debug lines says
    // nothing about when they were logged. "no update prompt; going on" thus stands last in its
    // case, behind the connect.
    for (const std::string& line : logs.errors) {
      if (line.starts_with("start flow: ")) steps.push_back(line);
    }
    return steps;
  }

  // Members are built in this order and destroyed in reverse: the capture and the store are there
  // before the engine exists and stay until it is gone.
  test::LogCapture logs;
  test::TempStore store{"tobbel-start-flow"};
  test::EngineFixture fx;
  Launcher* launcher = nullptr;
  StandInScreens* screens = nullptr;
};

std::string Connect(const std::string& address) {
  return "connect recognition: " + address + ":10080";
}

class StartFlowTest : public ::testing::Test {
 protected:
  void Answer(int status, const std::string& body) {
    server.Respond(StartFlow::kVersionPath, status, body);
  }

  // Declared before run, which needs the port the server got; run is also destroyed first, so the
  // server outlasts the client's use of it.
  test::HttpTestServer server{0, kServerHost};
  FlowRun run{server.Port()};
};

// A plain TEST, since each case builds its own FlowRun with a fresh store and engine, while one
// server serves them all.
TEST(StartFlowVerdicts, EachVerdictAsksTheScreensInItsOrder) {
  test::HttpTestServer server{0, kServerHost};
  struct Case {
    const char* name;
    int status;
    std::string body;
    bool consentStored;
    bool hasPrompt;
    std::vector<std::string> steps;
  };
  // "10000" goes on at once, "10001" goes on after the prompt, and "10002" stops, which is why
  // that answer needs no address.
  const std::string current = R"({"updateCode":"10000","ipAddress":"127.20.3.5"})";
  const std::string outdated = R"({"updateCode":"10001","ipAddress":"127.20.3.6"})";
  const std::string tooOld = R"({"updateCode":"10002"})";
  // The order of connect and gate depends on the way taken: a current version and a failed check
  // connect first and then pass the gate, while an outdated one enters the gate first and connects
  // last.
  const Case cases[] = {
      {"current, consent stored",
       200,
       current,
       true,
       true,
       {"screens: drop prompt", Connect("127.20.3.5"), "privacy gate: consent stored",
        "screens: loading", "screens: drop consent"}},
      {"current, consent to ask",
       200,
       current,
       false,
       true,
       {"screens: drop prompt", Connect("127.20.3.5"), "privacy gate: asking", "screens: consent"}},
      {"outdated waits for the prompt", 200, outdated, false, true, {"screens: update"}},
      {"outdated without a prompt goes on",
       200,
       outdated,
       false,
       false,
       {"screens: update", "privacy gate: asking", "screens: consent", Connect("127.20.3.6"),
        "start flow: no update prompt; going on"}},
      {"too old stops", 200, tooOld, false, true, {"screens: too old"}},
      {"too old without a prompt stops",
       200,
       tooOld,
       false,
       false,
       {"screens: too old", "start flow: no update prompt for a version too old"}},
      {"a failed check falls back",
       500,
       "oops",
       true,
       true,
       {Connect(kFallback), "privacy gate: consent stored", "screens: loading",
        "screens: drop consent"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server.Respond(StartFlow::kVersionPath, c.status, c.body);
    FlowRun one(server.Port());
    // Has to come after the FlowRun, whose temporary store is the one being written to, and before
    // the first frame.
    if (c.consentStored) PersistentStore::Shared().SetInt(StartFlow::kPrivacyKey, 1);
    one.screens->hasPrompt = c.hasPrompt;
    one.RunToVerdict();
    EXPECT_THAT(one.Steps(), ElementsAreArray(c.steps));
    // FlowRun starts locked, and a consent that is merely being asked for leaves it so; the cases
    // with stored consent reach the unlocking.
    EXPECT_EQ(DataLogManagerForCore::Ins().IsLock(), !c.consentStored)
        << "only a passed gate unlocks the usage log";
  }
}

TEST_F(StartFlowTest, TheConsentsContinuationUnlocksTheLogAndOpensLoading) {
  Answer(200, R"({"updateCode":"10000","ipAddress":"127.20.3.5"})");
  run.RunToVerdict();
  ASSERT_TRUE(run.screens->agreed);
  EXPECT_TRUE(DataLogManagerForCore::Ins().IsLock());
  run.screens->agreed();
  EXPECT_FALSE(DataLogManagerForCore::Ins().IsLock());
  // Steps puts complaints last, so a last entry of "screens: loading" also shows that none was
  // logged.
  EXPECT_EQ(run.Steps().back(), "screens: loading");
}

TEST_F(StartFlowTest, GoingOnFromTheUpdatePromptPassesTheGateThenConnects) {
  Answer(200, R"({"updateCode":"10001","ipAddress":"127.20.3.6"})");
  run.RunToVerdict();
  ASSERT_TRUE(run.screens->goOn);
  EXPECT_THAT(run.Steps(), ::testing::ElementsAre("screens: update")) << "nothing until the answer";
  run.screens->goOn();
  EXPECT_THAT(run.Steps(),
              ElementsAreArray(Lines{std::string("screens: update"), "privacy gate: asking",
                                     "screens: consent", Connect("127.20.3.6")}));
}

TEST_F(StartFlowTest, WithoutAConsentScreenNothingIsUnlocked) {
  // With no stored consent the gate would have to ask, and CanAskConsent now refuses. The connect
  // to the fallback is expected all the same, because after a failed check it precedes the gate.
  run.screens->hasConsent = false;
  Answer(500, "oops");
  run.RunToVerdict();
  EXPECT_THAT(run.Steps(),
              ElementsAreArray(
                  Lines{Connect(kFallback), std::string("start flow: no privacy screen; the game "
                                                        "cannot go on")}));
  EXPECT_TRUE(DataLogManagerForCore::Ins().IsLock());
}

TEST_F(StartFlowTest, AMissingLoadingScreenIsLoggedAndTheLogStillUnlocked) {
  PersistentStore::Shared().SetInt(StartFlow::kPrivacyKey, 1);
  run.screens->hasLoading = false;
  Answer(200, R"({"updateCode":"10000","ipAddress":"127.20.3.5"})");
  run.RunToVerdict();
  EXPECT_THAT(run.logs.errors, ::testing::Contains("start flow: no loading screen to open"));
  EXPECT_FALSE(DataLogManagerForCore::Ins().IsLock());
}

// The action test scene: the start-up behaviour alone asks nothing and connects nowhere.
TEST(StartFlowWithoutScreens, NoScreensNoStartFlow) {
  test::LogCapture logs;
  test::EngineFixture fx;
  test::HttpTestServer server{0, "127.20.3.2"};
  fx.engine.Services().Add(&HttpClient::Shared());
  auto* launcher = fx.Add("Launcher")->AddComponent<Launcher>();
  launcher->Use(test::ProgramFlow());
  StartFlow::Settings settings;
  settings.server = "127.20.3.2";
  settings.port = server.Port();
  launcher->SetStartSettings(settings);
  // Sleeps add up to at least 60 ms of real time, so that a request, had one been sent, could
  // reach the server before the count is read.
  for (int i = 0; i < 30; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    fx.Frames(1);
  }
  fx.engine.Services().Remove(&HttpClient::Shared());
  EXPECT_EQ(server.RequestCount(), 0U);
  for (const std::string& line : logs.debug) {
    EXPECT_FALSE(line.starts_with("ask version: ")) << line;
    EXPECT_FALSE(line.starts_with("connect recognition: ")) << line;
  }
}

// The start-up behaviour gone before the child goes on: the connection still goes out, nothing
// of the flow runs into the gone behaviour.
TEST_F(StartFlowTest, AnAnswerAfterTheStartUpBehaviourWentOnlyConnects) {
  Answer(200, R"({"updateCode":"10001","ipAddress":"127.20.3.6"})");
  run.RunToVerdict();
  ASSERT_TRUE(run.screens->goOn);
  // Holds the continuation as the prompt would, so it can be run after the Launcher is gone. The
  // screens stay on the node; just the start-up behaviour is destroyed.
  std::function<void()> goOn = run.screens->goOn;
  run.fx.engine.GetScene().Destroy(run.launcher);
  run.fx.Frames(1);
  goOn();
  // With the behaviour alive the same call also logs "privacy gate: asking" and "screens: consent"
  // before the connect.
  EXPECT_THAT(run.Steps(),
              ElementsAreArray(Lines{std::string("screens: update"), Connect("127.20.3.6")}));
}

}  // namespace
}  // namespace tobbel
