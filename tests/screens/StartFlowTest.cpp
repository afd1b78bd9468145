// The start flow against a real HTTP server on 127.0.0.1: the version check's verdicts, its
// failure paths, and the two orders of connect and privacy gate.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "flow/StartFlow.h"
#include "screens/SViewUpdate.h"
#include "support/LogCapture.h"
#include "support/RoadScene.h"

namespace tobbel {
namespace {

using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;

// The tests find this line by its place in the debug log, and comparing that place with the first
// connect line tells which of the two steps ran first.
constexpr const char* kAsking = "privacy gate: asking";

class StartFlowTest : public ::testing::Test {
 protected:
  // Sets the reply for the version path. The tests call it before they wait with UntilAnswered, so
  // the reply is in place when the request arrives.
  void Answer(const std::string& body, int status = 200) {
    road.versionServer.Respond(StartFlow::kVersionPath, status, body);
  }
  // Position of the first debug line containing text, or -1.
  [[nodiscard]] int Line(const std::string& text) const {
    const auto it = std::find_if(logs.debug.begin(), logs.debug.end(), [&](const std::string& l) {
      return l.find(text) != std::string::npos;
    });
    // A missing line gives -1, which is less than any real position. In an order check with
    // EXPECT_LT a missing right-hand line therefore fails, while a missing left-hand one passes
    // and shows only in a separate check.
    return it == logs.debug.end() ? -1 : static_cast<int>(it - logs.debug.begin());
  }
  [[nodiscard]] bool Connected(const std::string& address) const {
    return Line("connect recognition: " + address + ":10080") >= 0;
  }
  [[nodiscard]] bool AnyConnect() const { return Line("connect recognition: ") >= 0; }
  // Stops at a reply or at a failure, whichever line is logged first, so a true result does not
  // say which it was. The caller has to look for the line it expects.
  bool UntilAnswered() {
    return road.Until(
        [&] { return Line("received version: ") >= 0 || Line("error version: ") >= 0; });
  }

  // Declared before the scene, so it is built first and destroyed last: what the scene logs while
  // it is built or torn down still finds the capture alive.
  test::LogCapture logs;
  test::RoadScene road;
};

TEST_F(StartFlowTest, TheCheckAsksWithTheVersionOnTheIpvPath) {
  Answer(R"({"updateCode":"10000","ipAddress":"10.1.2.3"})");
  ASSERT_TRUE(UntilAnswered());
  const auto requests = road.versionServer.Requests();
  // Exactly one request: a repeated question would fail here, and an empty list must stop the test
  // before the indexing below.
  ASSERT_EQ(requests.size(), 1U);
  EXPECT_EQ(requests[0].method, "GET");
  EXPECT_EQ(requests[0].target, "/logServer/log/ai/IPV?currVersion=1.2.3");
  // Contains with a plain string wants an element equal to it, so this pins the whole log line,
  // not a part of it.
  EXPECT_THAT(logs.debug,
              Contains("ask version: " +
                       road.versionServer.Url("/logServer/log/ai/IPV?currVersion=1.2.3")));
  // Reads a default Settings, not the scene's, because the time limit test below replaces the
  // value with a shorter one.
  EXPECT_EQ(StartFlow::Settings().timeLimit, std::chrono::seconds(10));
}

TEST_F(StartFlowTest, CurrentConnectsToTheGivenAddressThenPassesTheGate) {
  // The code is a number here and a string in the 10001 reply below; both forms have to be read.
  // The extra member "other" must not spoil the reply.
  Answer(R"({"updateCode":10000,"ipAddress":"10.1.2.3","other":[1]})");
  ASSERT_TRUE(UntilAnswered());
  EXPECT_THAT(logs.debug, Contains(HasSubstr("received version: {\"updateCode\":10000")));
  ASSERT_TRUE(Connected("10.1.2.3"));
  ASSERT_GE(Line(kAsking), 0);
  EXPECT_LT(Line("connect recognition: "), Line(kAsking)) << "connects before the gate";
  EXPECT_TRUE(road.Active("Canvas/ViewPrivacyProtocol"));
  // A destroyed node leaves the tree at the end of a frame, so it is looked for only after one
  // more has run.
  road.Frame();
  EXPECT_EQ(road.Find("Canvas/ViewUpdate"), nullptr) << "the prompt is destroyed";
}

TEST_F(StartFlowTest, OutdatedWaitsForTheAnswerThenPassesTheGateAndConnects) {
  Answer(R"({"updateCode":"10001","ipAddress":"10.1.2.4"})");
  ASSERT_TRUE(UntilAnswered());
  // The checks below are mostly about things that must not happen, so the flow first gets thirty
  // frames in which it could wrongly go on by itself.
  for (int i = 0; i < 30; ++i)
    road.Frame();
  EXPECT_TRUE(road.Active("Canvas/ViewUpdate"));
  EXPECT_FALSE(AnyConnect());
  EXPECT_EQ(Line(kAsking), -1);
  EXPECT_FALSE(road.Active("Canvas/ViewPrivacyProtocol"));

  road.Press(Key::Return);  // go on is selected
  ASSERT_TRUE(Connected("10.1.2.4"));
  EXPECT_LT(Line(kAsking), Line("connect recognition: ")) << "the gate before the connection";
  EXPECT_TRUE(road.Active("Canvas/ViewPrivacyProtocol"));
  EXPECT_FALSE(road.Quit());
}

// A plain TEST with its own log and scene on each pass: the first pass ends with a quit, and the
// second has to start from a scene that has not quit.
TEST(StartFlowTooOldTest, NeverConnectsNorRunsTheGateAndEveryConfirmationQuits) {
  for (const Key before : {Key::Left, Key::Right}) {
    SCOPED_TRACE(before == Key::Left ? "left" : "right");
    test::LogCapture localLogs;
    test::RoadScene local;
    local.versionServer.Respond(StartFlow::kVersionPath, 200,
                                R"({"updateCode":"10002","ipAddress":"10.1.2.5"})");
    // Waits for the received line alone, so a failed check cannot pass for the verdict.
    ASSERT_TRUE(local.Until([&] {
      return std::any_of(localLogs.debug.begin(), localLogs.debug.end(),
                         [](const std::string& l) { return l.starts_with("received version: "); });
    }));
    for (int i = 0; i < 30; ++i)
      local.Frame();
    EXPECT_TRUE(local.Active("Canvas/ViewUpdate"));
    local.Press(before);
    // The arrow key by itself must not quit; this ties the quit below to Return.
    EXPECT_FALSE(local.Quit());
    local.Press(Key::Return);
    EXPECT_TRUE(local.Quit());
    EXPECT_THAT(localLogs.debug, Not(Contains(HasSubstr("connect recognition: "))));
    EXPECT_THAT(localLogs.debug, Not(Contains(HasSubstr("privacy gate"))));
    EXPECT_FALSE(local.Active("Canvas/ViewPrivacyProtocol"));
  }
}

// Every way the check can fail takes the fallback address and goes on to the gate.
struct FailureCase {
  // Becomes the end of the test's name through the lambda at the bottom, so it must be unique and
  // made of letters and digits.
  const char* name;
  const char* body;  // nullptr: the server does not answer this way (see port)
  int status;
  const char* why;  // part of the "error version: " line
};

class StartFlowFailureTest : public StartFlowTest,
                             public ::testing::WithParamInterface<FailureCase> {};

TEST_P(StartFlowFailureTest, FallsBackAndGoesOnToTheGate) {
  const FailureCase& c = GetParam();
  Answer(c.body != nullptr ? c.body : "{}", c.status);
  ASSERT_TRUE(UntilAnswered());
  const int error = Line("error version: ");
  ASSERT_GE(error, 0);
  // The reason has to stand in the error line itself; the same words elsewhere in the log do not
  // count.
  EXPECT_THAT(logs.debug[static_cast<std::size_t>(error)], HasSubstr(c.why));
  // The fallback is expected even where the refused reply carried a usable address, as UnknownCode
  // and Redirect do with 10.1.2.3.
  EXPECT_TRUE(Connected("10.9.8.7"));
  // The order is that of a current version, also for MissingAddress and MulticastHighest: their
  // code 10001 would otherwise wait for the player, but a refused reply brings no prompt to
  // answer.
  EXPECT_LT(Line("connect recognition: "), Line(kAsking));
  EXPECT_TRUE(road.Active("Canvas/ViewPrivacyProtocol"));
}

INSTANTIATE_TEST_SUITE_P(
    Replies, StartFlowFailureTest,
    ::testing::Values(
        FailureCase{"ServerError", "oops", 500, "HTTP 500"},
        FailureCase{"NotJson", "<html>hello</html>", 200, "not a JSON object"},
        FailureCase{"JsonButNotAnObject", "[\"10000\"]", 200, "not a JSON object"},
        FailureCase{"MissingCode", R"({"ipAddress":"10.1.2.3"})", 200, "no \"updateCode\""},
        FailureCase{"UnknownCode", R"({"updateCode":"10003","ipAddress":"10.1.2.3"})", 200,
                    "unknown \"updateCode\" 10003"},
        FailureCase{"HostName", R"({"updateCode":"10000","ipAddress":"recognizer.local"})", 200,
                    "not an IPv4 address: recognizer.local"},
        FailureCase{"MissingAddress", R"({"updateCode":"10001"})", 200,
                    "not an IPv4 address: (missing)"},
        // Only a 200's body is a verdict, however much a redirect's looks like one.
        FailureCase{"Redirect", R"({"updateCode":"10000","ipAddress":"10.1.2.3"})", 302,
                    "HTTP 302 is no verdict"},
        FailureCase{"Unspecified", R"({"updateCode":"10000","ipAddress":"0.0.0.0"})", 200,
                    "\"ipAddress\" is the unspecified address: 0.0.0.0"},
        FailureCase{"Broadcast", R"({"updateCode":"10000","ipAddress":"255.255.255.255"})", 200,
                    "\"ipAddress\" is the broadcast address: 255.255.255.255"},
        FailureCase{"MulticastLowest", R"({"updateCode":"10000","ipAddress":"224.0.0.1"})", 200,
                    "\"ipAddress\" is a multicast address: 224.0.0.1"},
        FailureCase{"MulticastHighest", R"({"updateCode":"10001","ipAddress":"239.255.255.255"})",
                    200, "\"ipAddress\" is a multicast address: 239.255.255.255"},
        // The check once stopped at the NUL, and so did the log line.
        FailureCase{"NulInside", R"({"updateCode":"10000","ipAddress":"127.0.0.66\u0000.evil"})",
                    200, "\"ipAddress\" holds a control character: 127.0.0.66\\x00.evil"},
        FailureCase{"TerminalEscape", R"({"updateCode":"10000","ipAddress":"\u001b[2J10.1.2.3"})",
                    200, "\"ipAddress\" holds a control character: \\x1B[2J10.1.2.3"},
        FailureCase{"NewlineAfter", R"({"updateCode":"10000","ipAddress":"10.1.2.3\n"})", 200,
                    "\"ipAddress\" holds a control character: 10.1.2.3\\x0A"}),
    [](const auto& param) { return std::string(param.param.name); });

// The reply body is the peer's text: its log line holds no raw control byte and stays short,
// whatever the body (terminal escapes, a 900 KB value).
TEST_F(StartFlowTest, TheReplyIsLoggedEscapedAndCutShort) {
  // Here the control bytes stand raw inside the JSON string, which JSON forbids, unlike the
  // escaped ones in the table above. The filler adds 900 * 1024 = 921600 characters.
  Answer("{\"updateCode\":\"10000\",\"ipAddress\":\"10.1.2.3\",\"x\":\"\x1b]0;owned\x07\x1b[2J" +
         std::string(900 * 1024, 'v') + "\"}");
  ASSERT_TRUE(UntilAnswered());
  const int received = Line("received version: ");
  ASSERT_GE(received, 0);
  const std::string& line = logs.debug[static_cast<std::size_t>(received)];
  EXPECT_LT(line.size(), 400U);
  EXPECT_THAT(line, HasSubstr("\\x1B]0;owned\\x07\\x1B[2J"));
  EXPECT_EQ(line.find('\x1b'), std::string::npos);
  EXPECT_THAT(line, HasSubstr("bytes)"));
  // The other lines get a looser bound, since an error message could quote the body as well.
  for (const std::string& l : logs.debug)
    EXPECT_LT(l.size(), 2000U) << "the body went to the log whole: " << l.substr(0, 80);
  EXPECT_TRUE(Connected("10.9.8.7")) << "raw control bytes make no JSON: the fallback";
}

TEST_F(StartFlowTest, AnUnreachableServerFallsBack) {
  test::RefusingPort refusing;
  // Copies the scene's settings and changes only the port, so the fallback address checked below
  // stays as the scene set it. They are put back before the wait starts.
  StartFlow::Settings start = road.launcher->GetStartSettings();
  start.port = refusing.Port();
  road.launcher->SetStartSettings(start);
  ASSERT_TRUE(UntilAnswered());
  EXPECT_GE(Line("error version: "), 0);
  EXPECT_TRUE(Connected("10.9.8.7"));
  EXPECT_TRUE(road.Active("Canvas/ViewPrivacyProtocol"));
}

TEST_F(StartFlowTest, AServerThatNeverAnswersIsGivenUpAtTheTimeLimit) {
  test::SilentServer silent;
  StartFlow::Settings start = road.launcher->GetStartSettings();
  start.port = silent.Port();
  start.timeLimit = std::chrono::milliseconds(400);  // the game's 10 s, shortened for the test
  road.launcher->SetStartSettings(start);
  const auto began = std::chrono::steady_clock::now();
  ASSERT_TRUE(UntilAnswered());
  // Only the lower bound is checked, on a clock that never runs backwards: a slow machine cannot
  // fail it, giving up early does.
  EXPECT_GE(std::chrono::steady_clock::now() - began, std::chrono::milliseconds(400));
  EXPECT_GE(Line("error version: "), 0);
  EXPECT_TRUE(Connected("10.9.8.7"));
  EXPECT_TRUE(road.Active("Canvas/ViewPrivacyProtocol"));
}

}  // namespace
}  // namespace tobbel
