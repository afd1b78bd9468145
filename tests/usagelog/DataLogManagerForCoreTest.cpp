/*
 * Checks the usage log from SendMsm to the wire: how records queue behind the lock, get their
 * common fields and go out as JSON posts, and what a failed upload leaves behind. The fixture's
 * tests log through one DataLogManagerForCore, step engine frames so that the HTTP client moves
 * its uploads on, and read the bodies back from a local test server. State carries over within a
 * test: the lock starts closed, and mac and timestamp stay empty until a visit record goes out, so
 * the order of logging and unlocking decides what is expected. Two plain suites check the
 * addresses and the interface choice without an engine.
 */
#include "usagelog/DataLogManagerForCore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/device/DeviceInfo.h"
#include "platform/services/HttpClient.h"
#include "support/EngineFixture.h"
#include "support/HttpTestServer.h"
#include "support/LogCapture.h"
#include "usagelog/LOG_EVENT_ID_FOR_CORE.h"

namespace tobbel {
namespace {

using Json = nlohmann::ordered_json;
using Id = LOG_EVENT_ID_FOR_CORE;
constexpr auto kVisit = DATALOG_MSM_FOR_CORE::APP_VISIT;
constexpr auto kEvent = DATALOG_MSM_FOR_CORE::EVENT;

// Member names in the order they stand in the text. This works because Json is ordered_json; the
// plain nlohmann::json would sort them and hide a wrong order.
std::vector<std::string> Keys(const Json& record) {
  std::vector<std::string> keys;
  for (const auto& [key, value] : record.items())
    keys.push_back(key);
  return keys;
}

// The game as the log sees it: a running engine whose frames pump the HTTP client, a log server
// on 127.0.0.1, fixed device facts and interfaces.
class DataLogManagerForCoreTest : public ::testing::Test {
 protected:
  // Only the facts set here are the same on every machine. The rest of the device comes from
  // FromMachine(), so tests must compare those members with the getters and not with literals.
  void SetUp() override {
    world.engine.Services().Add(&http);
    device.SetVersionName("0.1.0");
    device.SetScreenSize(1280, 720);
    device.SetGraphicsDevice("llvmpipe", 256);
    log.SetServerHosts("127.0.0.1", "127.0.0.1");
    log.SetServerPorts(server.Port(), server.Port());
    log.SetDeviceInfo(&device);
    // The loopback entry has no address and comes first, so a mac of 02FC00000001 also shows that
    // empty entries are passed over.
    log.SetInterfaceSource([] {
      return std::vector<NetworkInterface>{{"lo", ""}, {"eth0", "02FC00000001"}};
    });
  }
  // The engine in world is declared before http and so destroyed after it; without this it would
  // still hold the address of a destroyed client.
  void TearDown() override { world.engine.Services().Remove(&http); }

  // Steps frames until the server has seen that many records and every upload has completed.
  // The cap only keeps a fault from hanging the run.
  void FramesUntilPosted(std::size_t records) {
    // Both conditions are needed: a refused upload never raises the server's count, and a counted
    // request may still be waiting for its answer on the client side. With the count already
    // reached, the loop just drains what is pending.
    for (int i = 0; i < 20000 && (server.RequestCount() < records || http.Pending() > 0); ++i) {
      world.Frames(1);
      // Gives the sockets real time between frames. With 20000 turns of at least 1 ms the cap
      // comes after 20 s or more.
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(http.Pending(), 0U) << "uploads never completed";
    // Equality, not "at least", so a record sent twice fails as well. The count covers the whole
    // test, so callers pass the running total and not the number of new records.
    ASSERT_EQ(server.RequestCount(), records);
  }
  std::vector<Json> Posted() const {
    std::vector<Json> records;
    for (const auto& request : server.Requests())
      records.push_back(Json::parse(request.body));
    return records;
  }
  std::vector<std::string> LinesStartingWith(const std::string& prefix) const {
    std::vector<std::string> found;
    for (const std::string& line : logs.debug) {
      // Searching backwards from position 0 can match only at the start of the line, which makes
      // this a prefix test.
      if (line.rfind(prefix, 0) == 0) found.push_back(line);
    }
    return found;
  }

  test::EngineFixture world;  // the clock starts at 2026-01-01 12:00:00
  HttpClient http;
  test::HttpTestServer server;
  test::LogCapture logs;
  DeviceInfo device = DeviceInfo::FromMachine();
  DataLogManagerForCore log{http};
};

// Two times are told apart here: "time" is taken when SendMsm is called, while "timestamp" is
// taken when the visit record leaves the queue.
TEST_F(DataLogManagerForCoreTest, LockedRecordsGoOutInLoggingOrderWithTheirOwnTimes) {
  ASSERT_TRUE(log.IsLock());
  log.SendMsm(kVisit, {});
  world.clock.Advance(1.0);
  log.SendMsm(kEvent, {Id::LOGE_START});
  world.clock.Advance(1.0);
  log.SendMsm(kEvent, {Id::LOGE_PREVACY, "", "agree"});
  // Frames alone must not empty the queue; only unlocking does.
  world.Frames(30);
  EXPECT_EQ(server.RequestCount(), 0U);
  EXPECT_EQ(http.Pending(), 0U);
  EXPECT_EQ(log.ListTask.size(), 3U);

  // Advances by whatever is left to 10.25 s, so the time spent in the two steps and the 30 frames
  // above doesn't matter.
  world.clock.Advance(10.25 - world.clock.RealSeconds());  // unlocked at 12:00:10
  log.IsLock(false);
  EXPECT_FALSE(log.IsLock());
  // Checked before another frame runs: IsLock(false) hands over the whole queue within the call,
  // and only the uploads need frames.
  EXPECT_TRUE(log.ListTask.empty());
  FramesUntilPosted(3);

  const std::vector<Json> records = Posted();
  EXPECT_EQ(records[0]["log_type"], "visite");
  EXPECT_EQ(records[1]["eventId"], "LOGE_START");
  EXPECT_EQ(records[2]["eventId"], "LOGE_PREVACY");
  EXPECT_EQ(records[2]["info"], "agree");
  EXPECT_EQ(records[0]["time"], "2026-01-01 12:00:00");
  EXPECT_EQ(records[1]["time"], "2026-01-01 12:00:01");
  EXPECT_EQ(records[2]["time"], "2026-01-01 12:00:02");
  // The visit is first in the queue and sets mac and timestamp, which the two events behind it
  // then carry too. 63902865610 is the count of seconds from 0001-01-01 to 2026-01-01 12:00:10.
  for (const Json& record : records) {
    EXPECT_EQ(record["timestamp"], "63902865610") << "not the moment of unlocking";
    EXPECT_EQ(record["mac"], "02FC00000001");
    EXPECT_EQ(record["userId"], "");
  }
  EXPECT_EQ(log.timestamp, "63902865610");
  EXPECT_EQ(log.mac, "02FC00000001");

  // Unlocked, nothing waits any more.
  log.SendMsm(kEvent, {Id::LOGE_LOGIN});
  EXPECT_TRUE(log.ListTask.empty());
  FramesUntilPosted(4);
  EXPECT_EQ(Posted()[3]["eventId"], "LOGE_LOGIN");
}

// Unlocked from the start, so each record is filled in as it is logged. The waits in between fix
// the arrival order that the indexes below rely on.
TEST_F(DataLogManagerForCoreTest, RecordsBeforeTheVisitCarryNoMacNorTimestamp) {
  log.IsLock(false);
  log.SendMsm(kEvent, {Id::LOGE_LOGIN});
  FramesUntilPosted(1);
  log.SendMsm(kVisit, {});
  FramesUntilPosted(2);
  log.SendMsm(kEvent, {Id::LOGE_GAME_START_ROUND});
  FramesUntilPosted(3);

  const std::vector<Json> records = Posted();
  EXPECT_EQ(records[0]["mac"], "");
  EXPECT_EQ(records[0]["timestamp"], "");
  // An id alone leaves module and info empty.
  EXPECT_EQ(records[0]["module"], "");
  EXPECT_EQ(records[0]["info"], "");
  EXPECT_EQ(records[2]["mac"], "02FC00000001");
  // The later event repeats the visit's value instead of taking a new one; the check below rules
  // out that both are merely empty.
  EXPECT_EQ(records[2]["timestamp"], records[1]["timestamp"]);
  EXPECT_NE(records[2]["timestamp"], "");
}

TEST_F(DataLogManagerForCoreTest, MembersOfBothKindsInTheServersOrder) {
  log.IsLock(false);
  log.SendMsm(kVisit, {});
  log.SendMsm(kEvent, {Id::LOGE_ACTION, "20003"});
  FramesUntilPosted(2);
  const std::vector<Json> records = Posted();

  const Json& visit = records[0];
  // Names and order are compared exactly, so adding, renaming or moving a member in the log needs
  // the same change here.
  EXPECT_EQ(Keys(visit),
            (std::vector<std::string>{"log_type", "channel", "project", "tvType", "version",
                                      "deviceModle", "deviceName", "deviceType", "systemMemorySize",
                                      "processorCount", "processorType", "processorFrequency",
                                      "graphicsMemorySize", "graphicsDeviceName", "screenWH", "mac",
                                      "timestamp", "time", "userId"}));
  // Numbers such as the memory size and the processor count travel as text too, hence the
  // std::to_string comparisons below.
  for (const auto& [key, value] : visit.items())
    EXPECT_TRUE(value.is_string()) << key;
  EXPECT_EQ(visit["log_type"], "visite");
  EXPECT_EQ(visit["project"], "morvathen");
  EXPECT_EQ(visit["channel"], device.OperatingSystem());
  EXPECT_EQ(visit["tvType"], device.OperatingSystem());
  EXPECT_EQ(visit["version"], "0.1.0");
  EXPECT_EQ(visit["deviceModle"], device.DeviceModel());
  EXPECT_EQ(visit["deviceName"], device.DeviceName());
  EXPECT_EQ(visit["deviceType"], "Desktop");
  EXPECT_EQ(visit["systemMemorySize"], std::to_string(device.SystemMemoryMB()));
  EXPECT_EQ(visit["processorCount"], std::to_string(device.ProcessorCount()));
  EXPECT_EQ(visit["processorType"], device.ProcessorType());
  EXPECT_EQ(visit["processorFrequency"], std::to_string(device.ProcessorFrequencyMHz()));
  EXPECT_EQ(visit["graphicsMemorySize"], "256");
  EXPECT_EQ(visit["graphicsDeviceName"], "llvmpipe");
  EXPECT_EQ(visit["screenWH"], "1280*720");

  const Json& event = records[1];
  EXPECT_EQ(Keys(event), (std::vector<std::string>{"log_type", "eventId", "module", "info", "mac",
                                                   "timestamp", "time", "userId"}));
  EXPECT_EQ(event["log_type"], "event");
  EXPECT_EQ(event["module"], "20003");
}

// The values after the id fill module and info by position: a missing one becomes empty text, and
// a fourth is dropped. Numbers take their shortest form, so 2.5F gives "2.5" and 0.0F gives "0",
// not "0.0".
TEST_F(DataLogManagerForCoreTest, ParametersArriveInTheirTextForms) {
  struct Case {
    std::vector<LogValue> para;
    std::vector<std::string> expected;  // eventId, module, info
  };
  const std::vector<Case> cases = {
      {{Id::LOGE_LOGIN_VIDEO, "", 2.5F}, {"LOGE_LOGIN_VIDEO", "", "2.5"}},
      {{Id::LOGE_LOGIN_VIDEO, "", 0.0F}, {"LOGE_LOGIN_VIDEO", "", "0"}},
      {{Id::LOGE_ACTION, 3, "ACTION_UP"}, {"LOGE_ACTION", "3", "ACTION_UP"}},
      {{Id::LOGE_GAME_OVER_WIN, "1", "3_4_25", "ignored"}, {"LOGE_GAME_OVER_WIN", "1", "3_4_25"}},
      {{Id::LOGE_CAMERA_PERMISION, "open"}, {"LOGE_CAMERA_PERMISION", "open", ""}},
  };
  log.IsLock(false);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    log.SendMsm(kEvent, cases[i].para);
    FramesUntilPosted(i + 1);  // one at a time, so arrival order is the case order
  }
  const std::vector<Json> records = Posted();
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Json& r = records[i];
    EXPECT_EQ((std::vector<std::string>{r["eventId"], r["module"], r["info"]}), cases[i].expected)
        << "case " << i;
  }
}

TEST_F(DataLogManagerForCoreTest, PostsUtf8JsonWithTheJsonContentType) {
  // Written as bytes, three for each character, so the test does not depend on the encoding the
  // compiler assumes for the source.
  const std::string chinese = "\xE4\xBD\xA0\xE5\xA5\xBD\xE4\xB8\x96\xE7\x95\x8C";  // 你好世界
  log.IsLock(false);
  log.SendMsm(kEvent, {Id::LOGE_EXCEPTION, "", chinese});
  FramesUntilPosted(1);
  const auto request = server.Requests().at(0);
  EXPECT_EQ(request.method, "POST");
  EXPECT_EQ(request.target, "/logServer/log/ai/Tobbel");
  EXPECT_EQ(request.Header("content-type"), "application/json; charset=utf-8");
  // Stops the test here, as front() on an empty string is undefined.
  ASSERT_FALSE(request.body.empty());
  EXPECT_EQ(request.body.front(), '{') << "byte-order mark or padding before the object";
  EXPECT_NE(request.body.find(chinese), std::string::npos) << "text escaped instead of UTF-8";
  EXPECT_EQ(Json::parse(request.body)["info"], chinese);
}

// A record's address is settled when it is sent: changing the ports afterwards doesn't redirect
// the first upload, which still fails against the closed port.
TEST_F(DataLogManagerForCoreTest, FailedUploadIsLoggedAndLaterRecordsStillGo) {
  test::RefusingPort closed;
  log.IsLock(false);
  log.SetServerPorts(closed.Port(), closed.Port());
  log.SendMsm(kEvent, {Id::LOGE_LOGIN});
  // Logged while that upload is still failing, to a server that is there.
  log.SetServerPorts(server.Port(), server.Port());
  log.SendMsm(kEvent, {Id::LOGE_GAME_START_ROUND});
  // One request in total, since the refused upload never reaches the server; the wait for pending
  // uploads is what lets its error line appear before the next check.
  FramesUntilPosted(1);
  EXPECT_EQ(Posted()[0]["eventId"], "LOGE_GAME_START_ROUND");
  const auto errors = LinesStartingWith("End Http Post Error: ");
  ASSERT_EQ(errors.size(), 1U);
  EXPECT_GT(errors[0].size(), std::string("End Http Post Error: ").size()) << "no error text";

  // An answer with an error status fails the same way.
  server.Respond("/logServer/log/ai/Tobbel", 500, "");
  log.SendMsm(kEvent, {Id::LOGE_RESTART});
  // A request answered with 500 did arrive, so unlike the refused one it counts and the total
  // becomes 2.
  FramesUntilPosted(2);
  EXPECT_EQ(LinesStartingWith("End Http Post Error: ").back(), "End Http Post Error: HTTP 500");
  EXPECT_TRUE(log.ListTask.empty()) << "failed records are dropped, not queued again";
}

TEST_F(DataLogManagerForCoreTest, TestLocalWritesTheJsonToTheDebugLogAndPostsNothing) {
  log.isTestLocal = true;
  log.IsLock(false);
  log.SendMsm(kEvent, {Id::LOGE_START});
  // Asked before any frame runs, so an upload that had been started and finished quickly could not
  // slip by.
  EXPECT_EQ(http.Pending(), 0U);
  world.Frames(10);
  EXPECT_EQ(server.RequestCount(), 0U);
  // The whole line is compared, which also fixes the member order and the compact form without
  // spaces. Mac and timestamp are empty because no visit came before.
  EXPECT_EQ(LinesStartingWith("Http Post: "),
            (std::vector<std::string>{
                R"(Http Post: {"log_type":"event","eventId":"LOGE_START","module":"","info":"",)"
                R"("mac":"","timestamp":"","time":"2026-01-01 12:00:00","userId":""})"}));
}

// The lock is opened first, so the silence comes from the unknown kind and not from a record
// waiting in the queue.
TEST_F(DataLogManagerForCoreTest, UnknownKindSendsNothing) {
  log.IsLock(false);
  log.SendMsm(static_cast<DATALOG_MSM_FOR_CORE>(7), {Id::LOGE_START});
  EXPECT_EQ(http.Pending(), 0U);
  EXPECT_TRUE(logs.debug.empty());
}

TEST_F(DataLogManagerForCoreTest, UpdateServerInfoPostsAnEmptyBodyAndIgnoresTheOutcome) {
  log.UpdateServerInfo();  // not held back by the lock
  FramesUntilPosted(1);
  const auto request = server.Requests().at(0);
  EXPECT_EQ(request.method, "POST");
  EXPECT_EQ(request.target, "/logServer/log/ai/UpdateInfo");
  EXPECT_EQ(request.body, "");
  EXPECT_EQ(request.Header("content-type"), "application/json; charset=utf-8");

  test::RefusingPort closed;
  // The second port belongs to the update address, so only that one is closed here.
  log.SetServerPorts(server.Port(), closed.Port());
  log.UpdateServerInfo();
  // The total stays at 1 because the second post is refused; this call just waits until that post
  // has ended.
  FramesUntilPosted(1);
  EXPECT_TRUE(LinesStartingWith("End Http Post Error: ").empty());
}

TEST(DataLogManagerForCoreAddressTest, EndpointsFollowTheHosts) {
  HttpClient http;
  DataLogManagerForCore log(http);
  EXPECT_EQ(log.ServerAdress(), "http://127.0.0.1:25608/logServer/log/ai/Tobbel");
  EXPECT_EQ(log.ServerAdressUpdate(), "http://127.0.0.1:19032/logServer/log/ai/UpdateInfo");
  log.SetServerHosts("logs.example.org", "192.168.1.20");
  EXPECT_EQ(log.ServerAdress(), "http://logs.example.org:25608/logServer/log/ai/Tobbel");
  EXPECT_EQ(log.ServerAdressUpdate(), "http://192.168.1.20:19032/logServer/log/ai/UpdateInfo");
  EXPECT_EQ(log.GerUserId(), "");
}

// The list is walked in order and ends at the first entry that is named en0 or has an address. An
// empty en0 therefore gives "" although eth0 behind it has "AABB", while an eth0 in front of en0
// wins.
TEST(DataLogManagerForCoreMacTest, FirstEn0OrFirstInterfaceWithAnAddress) {
  struct Case {
    const char* name;
    std::vector<NetworkInterface> interfaces;
    const char* mac;
  };
  const Case cases[] = {
      {"none", {}, ""},
      {"no address anywhere", {{"lo", ""}, {"wlan0", ""}}, ""},
      {"first with an address", {{"lo", ""}, {"eth0", "AABB"}, {"eth1", "CCDD"}}, "AABB"},
      {"en0 even when empty", {{"lo", ""}, {"en0", ""}, {"eth0", "AABB"}}, ""},
      {"en0 with its address", {{"en0", "EEFF"}, {"eth0", "AABB"}}, "EEFF"},
      {"an earlier address beats en0", {{"eth0", "AABB"}, {"en0", "EEFF"}}, "AABB"},
  };
  HttpClient http;
  DataLogManagerForCore log(http);
  for (const Case& c : cases) {
    log.SetInterfaceSource([&c] { return c.interfaces; });
    EXPECT_EQ(log.GetMacAddress(), c.mac) << c.name;
  }
}

}  // namespace
}  // namespace tobbel

namespace tobbel {
namespace {

// While locked the queue keeps the newest kMaxQueued records, saying so once.
TEST_F(DataLogManagerForCoreTest, LockedQueueKeepsTheNewestRecordsAndSaysSoOnce) {
  // With the limit of 1000 that the message names, 1250 records are made: numbers 0 to 249 fall
  // out at the front and 250 to 1249 stay. The 250 drops together write a single line.
  const std::size_t made = DataLogManagerForCore::kMaxQueued + 250;
  for (std::size_t i = 0; i < made; ++i)
    log.SendMsm(kEvent, {Id::LOGE_ACTION, static_cast<int>(i)});
  ASSERT_EQ(log.ListTask.size(), DataLogManagerForCore::kMaxQueued);
  EXPECT_EQ(LinesStartingWith("usage log: 1000 records wait").size(), 1U);
  EXPECT_EQ(log.ListTask.front().para[1].Text(), "250");
  EXPECT_EQ(log.ListTask.back().para[1].Text(), std::to_string(made - 1));
}

}  // namespace
}  // namespace tobbel
