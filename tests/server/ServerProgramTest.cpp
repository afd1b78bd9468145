// The built tobbel-server over real HTTP, the same cases on both stores: the version rules,
// records taken and refused, the page and its data, and every answered record still there
// after the server is killed.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>
#include <ostream>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <thread>

#include "PostgresCluster.h"
#include "RecordStore.h"
#include "ServerProcess.h"

namespace tobbel::test {
namespace {

namespace fs = std::filesystem;
using server::OpenStore;

// One event record as the game posts it. The members are all strings, the timestamp too, because
// the server refuses a record with a number in it. With the default time, records fall on the same
// day and second unless a test passes another.
std::string EventJson(const std::string& mac, const std::string& id, const std::string& module,
                      const std::string& info, const std::string& time = "2026-12-24 10:00:05") {
  return nlohmann::ordered_json{{"log_type", "event"}, {"eventId", id}, {"module", module},
                                {"info", info},        {"mac", mac},    {"timestamp", "7"},
                                {"time", time},        {"userId", ""}}
      .dump();
}

// The record that carries a device's model. The model is sent only under the key spelled
// deviceModle, and tests below expect it back in the device's name, so the spelling matters.
std::string VisitJson(const std::string& mac, const std::string& model) {
  return nlohmann::ordered_json{
      {"log_type", "visite"},          {"channel", "Linux"}, {"project", "morvathen"},
      {"deviceModle", model},          {"mac", mac},         {"timestamp", "7"},
      {"time", "2026-12-24 10:00:00"}, {"userId", ""}}
      .dump();
}

constexpr const char* kRecordPath = "/logServer/log/ai/Tobbel";
constexpr const char* kJsonType = "application/json; charset=utf-8";

enum class Kind { kSqlite, kPostgres };

// GoogleTest finds this by the namespace of Kind, so the two must stay together. It puts the
// store's name into messages in place of a bare value.
void PrintTo(Kind kind, std::ostream* os) {
  *os << (kind == Kind::kSqlite ? "SQLite" : "PostgreSQL");
}

// Runs each case against a store of its own. The servers started and the store opened directly
// both take their address from storeFlags_, so a test can post over HTTP and then look at what was
// really kept.
class ServerProgram : public ::testing::TestWithParam<Kind> {
 protected:
  void SetUp() override {
    // One folder, not one a store: the case's name holds a slash before the store's.
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // A slash would make a nested folder: "StopsCleanlyOnSigterm/Sqlite" becomes
    // "StopsCleanlyOnSigterm-Sqlite".
    std::replace(name.begin(), name.end(), '/', '-');
    dir_ = fs::temp_directory_path() / ("tobbel-server-" + std::to_string(getpid()) + "-" + name);
    // Process ids come round again, so a folder of this name may be left from a run that broke
    // off. Its old records would upset the counts below.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    if (GetParam() == Kind::kSqlite)
      storeFlags_ = {"--data-dir", (dir_ / "data").string()};
    else
      storeFlags_ = {"--database", PostgresCluster::Shared().FreshDatabase()};
  }
  // Runs after the test's body, so server objects that are locals there have been destroyed before
  // their folder goes.
  void TearDown() override { fs::remove_all(dir_); }

  // Returns the server even when it did not start: ASSERT_TRUE cannot be used in a function that
  // returns a value. That is why the callers check Started() again before they use a client.
  std::unique_ptr<ServerProcess> Start(std::vector<std::string> more = {}) {
    auto server = std::make_unique<ServerProcess>(storeFlags_, std::move(more));
    EXPECT_TRUE(server->Started()) << "tobbel-server did not start";
    return server;
  }
  // Opens the server's store from the test's own process, also while the server is running. The
  // flag decides which argument of OpenStore gets the value, and the other stays empty.
  std::unique_ptr<server::RecordStore> OpenDirectly() const {
    return storeFlags_[0] == "--database" ? OpenStore(storeFlags_[1], "")
                                          : OpenStore("", storeFlags_[1]);
  }
  // Feeds the password to the program's set-password on standard input, as one line. The password
  // and the flags stand in single quotes in the shell command, so none of them may contain a
  // single quote. A failed ASSERT_EQ here ends this function and marks the test failed, but the
  // caller goes on.
  void SetPassword(const std::string& password) {
    std::string command =
        "printf '%s\\n' '" + password + "' | '" + ServerProcess::Program() + "' set-password";
    for (const auto& flag : storeFlags_)
      command += " '" + flag + "'";
    const auto r = ChildProcess::Run("/bin/sh", {"-c", command});
    ASSERT_EQ(r.exitCode, 0) << r.err;
  }

  fs::path dir_;
  // Two items: the flag, then its value. OpenDirectly() relies on that order, and the server and
  // set-password get both as they are.
  std::vector<std::string> storeFlags_;
};

struct VersionCase {
  const char* version;
  const char* code;
};

TEST_P(ServerProgram, AnswersTheVersionCheckByTheRules) {
  auto server = Start({"--min-version", "1.0", "--latest-version", "1.2.10"});
  ASSERT_TRUE(server->Started());
  auto client = server->Client();
  // Below the minimum gives 10002, from the minimum up to just below the latest 10001, and from
  // the latest on 10000. The parts are compared as numbers: 1.2.9 is older than 1.2.10, and 1.10
  // is newer than both because 10 is more than 2, while a comparison as text would turn these
  // round.
  for (const VersionCase& c :
       {VersionCase{"0.9", "10002"}, VersionCase{"1.0", "10001"}, VersionCase{"1.2.9", "10001"},
        VersionCase{"1.2.10", "10000"}, VersionCase{"1.10", "10000"}, VersionCase{"2", "10000"}}) {
    const auto reply = client.Get(std::string("/logServer/log/ai/IPV?currVersion=") + c.version);
    ASSERT_TRUE(reply) << c.version;
    EXPECT_EQ(reply->status, 200) << c.version;
    const auto json = nlohmann::json::parse(reply->body);
    EXPECT_EQ(json["updateCode"], c.code) << c.version;
    EXPECT_EQ(json["ipAddress"], ServerProcess::kHost) << "the listening address by default";
  }
  // A missing version and one that is no number are both the caller's mistake, so neither gets an
  // update code.
  for (const char* bad : {"/logServer/log/ai/IPV", "/logServer/log/ai/IPV?currVersion=abc"}) {
    const auto reply = client.Get(bad);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 400) << bad;
  }
}

TEST_P(ServerProgram, HandsOutTheRecognitionAddressItIsGiven) {
  auto server = Start({"--recognition", "10.1.2.3"});
  ASSERT_TRUE(server->Started());
  const auto reply = server->Client().Get("/logServer/log/ai/IPV?currVersion=0.1.0");
  ASSERT_TRUE(reply);
  // Compared as text, so the order of the members and the absence of spaces count too. No version
  // limits are given here, and 0.1.0 still gets 10000.
  EXPECT_EQ(reply->body, R"({"updateCode":"10000","ipAddress":"10.1.2.3"})");
}

TEST_P(ServerProgram, RefusesWhatIsNoRecordAndStoresNothing) {
  auto server = Start();
  ASSERT_TRUE(server->Started());
  auto client = server->Client();
  struct Bad {
    const char* name;
    std::string path;
    std::string body;
    int status;
  };
  // Each row is wrong in one way. The body sent to the unknown path is a good record, so its 404
  // can come only from the path, and the 70,000 letters are well past 64 KB, which is 65,536
  // bytes.
  const std::vector<Bad> bad{
      {"not JSON", kRecordPath, "eventId=LOGE_START", 400},
      {"an array", kRecordPath, R"(["LOGE_START"])", 400},
      {"a number member", kRecordPath, R"({"eventId":"LOGE_START","level":1})", 400},
      {"a nested member", kRecordPath, R"({"eventId":{"x":"y"}})", 400},
      {"over 64 KB", kRecordPath, R"({"info":")" + std::string(70000, 'x') + R"("})", 413},
      {"an unknown path", "/logServer/log/ai/Other", EventJson("AA", "LOGE_START", "", ""), 404},
      {"the update path on the game's port", "/logServer/log/ai/UpdateInfo", "", 404},
  };
  for (const Bad& b : bad) {
    const auto reply = client.Post(b.path, b.body, kJsonType);
    ASSERT_TRUE(reply) << b.name;
    EXPECT_EQ(reply->status, b.status) << b.name;
    EXPECT_NE(reply->body.find("error"), std::string::npos) << b.name << ": says why";
  }
  const auto get = client.Get(kRecordPath);
  ASSERT_TRUE(get);
  EXPECT_EQ(get->status, 404) << "records are posted";
  // Kept open across the good post below: the same handle first shows no device and then one, so
  // it does see what the server writes meanwhile.
  auto store = OpenDirectly();
  EXPECT_TRUE(store->Devices().empty()) << "nothing refused was stored";
  // The counterpart to the table: the server still takes a good record after all the refusals, so
  // the empty store was not the result of a server that stores nothing at all.
  const auto good = client.Post(kRecordPath, EventJson("AA", "LOGE_START", "", ""), kJsonType);
  ASSERT_TRUE(good);
  EXPECT_EQ(good->status, 200);
  EXPECT_EQ(good->body, "{}");
  ASSERT_EQ(store->Devices().size(), 1U);
  EXPECT_EQ(store->Devices()[0].records, 1);
}

TEST_P(ServerProgram, StoresSqlLookingTextAsText) {
  auto server = Start();
  ASSERT_TRUE(server->Started());
  auto client = server->Client();
  // The leading quote and bracket would end a string and a statement if the text were pasted into
  // SQL. The text goes into the model, the event id, the module and the info, so several columns
  // are tried.
  const std::string hostile = "'); DROP TABLE records; --";
  ASSERT_EQ(client.Post(kRecordPath, VisitJson("AA", hostile), kJsonType)->status, 200);
  ASSERT_EQ(client.Post(kRecordPath, EventJson("AA", hostile, hostile, hostile), kJsonType)->status,
            200);
  const auto devices = nlohmann::json::parse(client.Get("/api/devices")->body);
  ASSERT_EQ(devices.size(), 1U);
  EXPECT_EQ(devices[0]["model"], hostile);
  const auto page = client.Get("/");
  ASSERT_TRUE(page);
  // The quote must appear as &#39; in the HTML. The search starts at that entity, so a page with
  // the raw quote fails.
  EXPECT_NE(page->body.find("&#39;); DROP TABLE records; --"), std::string::npos)
      << "shown escaped";
  const auto records = OpenDirectly()->DeviceRecords(devices[0]["id"]);
  // Both records are still there, so the table was not dropped. The visit was posted first, which
  // makes the event the second one.
  ASSERT_EQ(records.size(), 2U);
  EXPECT_EQ(records[1].eventId, hostile);
}

TEST_P(ServerProgram, ShowsEachDeviceOnThePageAndInTheApi) {
  auto server = Start();
  ASSERT_TRUE(server->Started());
  auto client = server->Client();
  // One round of play on one day: a start, a move, the map's stars and a win. The first event has
  // no module, and the later ones name the level 000001.
  for (const std::string& body :
       {VisitJson("0A1B2C3D9F7E", "TV Box"),
        EventJson("0A1B2C3D9F7E", "LOGE_GAME_START_ROUND", "", ""),
        EventJson("0A1B2C3D9F7E", "LOGE_ACTION", "000001", "ACTION_UP", "2026-12-24 10:00:20"),
        EventJson("0A1B2C3D9F7E", "LOGE_MAP_STARS", "000001", "3_3_3", "2026-12-24 10:00:30"),
        EventJson("0A1B2C3D9F7E", "LOGE_GAME_OVER_WIN", "000001", "3_4_25", "2026-12-24 10:00:30")})
    ASSERT_EQ(client.Post(kRecordPath, body, kJsonType)->status, 200);
  const auto devices = nlohmann::json::parse(client.Get("/api/devices")->body);
  ASSERT_EQ(devices.size(), 1U);
  // The model followed by the last four characters of the mac 0A1B2C3D9F7E.
  EXPECT_EQ(devices[0]["name"], "TV Box 9F7E");
  const std::string id = std::to_string(devices[0]["id"].get<long long>());
  const auto days = nlohmann::json::parse(client.Get("/api/devices/" + id + "/days")->body);
  ASSERT_EQ(days["days"].size(), 1U);
  EXPECT_EQ(days["days"][0]["levelsStarted"], 1);
  EXPECT_EQ(days["days"][0]["levelsWon"], 1);
  // The win reports 3_4_25 and the map record 3_3_3. The day counts 3 and not 4 or 7, so the stars
  // of the win are not added on top.
  EXPECT_EQ(days["days"][0]["mapStars"], 3) << "the four stars won lit the level's three";
  EXPECT_EQ(days["days"][0]["moves"], 1);
  // Thirty entries although the device has records for a single day, so days without a win have
  // their place too.
  EXPECT_EQ(days["wonLast30Days"].size(), 30U);
  EXPECT_EQ(client.Get("/api/devices/999/days")->status, 404);

  const auto page = client.Get("/");
  ASSERT_EQ(page->status, 200);
  EXPECT_NE(page->body.find("TV Box 9F7E"), std::string::npos);
  EXPECT_NE(page->body.find("<svg"), std::string::npos);
  EXPECT_EQ(page->body.find("<script"), std::string::npos) << "no script on the page";
  EXPECT_NE(page->get_header_value("Content-Security-Policy").find("default-src 'none'"),
            std::string::npos);
  EXPECT_EQ(page->get_header_value("X-Frame-Options"), "DENY");

  // An adult names the device from the page.
  httplib::Headers origin{{"Origin", "http://" + std::string(ServerProcess::kHost) + ":" +
                                         std::to_string(server->Port())}};
  // The name is sent percent-encoded in UTF-8, as a browser sends a form. The Origin header must
  // match the server's own address and port; the answer is a redirect, and the API then shows the
  // new name.
  const auto named = client.Post("/devices/" + id + "/name", origin, "name=%E5%AE%A2%E5%8E%85",
                                 "application/x-www-form-urlencoded");
  ASSERT_TRUE(named);
  EXPECT_EQ(named->status, 303);
  EXPECT_EQ(nlohmann::json::parse(client.Get("/api/devices")->body)[0]["name"], "客厅");
  // Not from a page elsewhere.
  const auto foreign = client.Post("/devices/" + id + "/name", {{"Origin", "http://evil.example"}},
                                   "name=x", "application/x-www-form-urlencoded");
  // The same path and a valid name, so the other Origin alone makes the difference between 303 and
  // 403.
  EXPECT_EQ(foreign->status, 403);
  // Nor under a name that is not this computer's.
  EXPECT_EQ(client.Get("/", {{"Host", "rebound.example:25608"}})->status, 403);
}

TEST_P(ServerProgram, NamesAreUtf8TextWithoutControlCharacters) {
  auto server = Start();
  ASSERT_TRUE(server->Started());
  auto client = server->Client();
  ASSERT_EQ(client.Post(kRecordPath, VisitJson("0A1B2C3D9F7E", "TV Box"), kJsonType)->status, 200);
  const auto devices = nlohmann::json::parse(client.Get("/api/devices")->body);
  const std::string id = std::to_string(devices[0]["id"].get<long long>());
  struct Case {
    const char* form;
    int status;
    const char* name;  // the name shown afterwards
  };
  // The cases run in order on one device, and a refused name must leave the last accepted one in
  // place. Refused are bytes that never occur in UTF-8, an overlong form, a surrogate, a code
  // point past U+10FFFF, and the control characters line feed, U+007F and U+0085. In the last case
  // each plus is a space: those at the ends are cut off and the two inside stay, which gives "Room
  // 2".
  for (const Case& c :
       {Case{"%E5%AE%A2%E5%8E%85", 303, "客厅"}, Case{"%FF%FE", 400, "客厅"},
        Case{"%C0%AF", 400, "客厅"}, Case{"%ED%A0%80", 400, "客厅"},
        Case{"%F4%90%80%80", 400, "客厅"}, Case{"a%0Ab", 400, "客厅"}, Case{"a%7Fb", 400, "客厅"},
        Case{"a%C2%85b", 400, "客厅"}, Case{"++Room+2++", 303, "Room 2"}}) {
    const auto named = client.Post("/devices/" + id + "/name", std::string("name=") + c.form,
                                   "application/x-www-form-urlencoded");
    ASSERT_TRUE(named) << c.form;
    EXPECT_EQ(named->status, c.status) << c.form << ": " << named->body;
    const auto after = client.Get("/api/devices");
    // Must hold before the parse below, which throws on a body that is not JSON and would hide
    // which case failed.
    ASSERT_EQ(after->status, 200) << c.form;
    EXPECT_EQ(nlohmann::json::parse(after->body)[0]["name"], c.name) << c.form;
    EXPECT_EQ(client.Get("/api/devices/" + id + "/days")->status, 200) << c.form;
  }
  // Only SQLite is tried, as it keeps the bytes of a text as given; a PostgreSQL database in UTF-8
  // rejects such bytes itself.
  if (GetParam() == Kind::kSqlite) {
    // Whatever a store holds (an older server kept such names), nothing reading it fails.
    ASSERT_TRUE(OpenDirectly()->NameDevice(std::stoll(id), "\xFF\xFE\xC0\xAFok"));
    for (const std::string& path :
         std::vector<std::string>{"/api/devices", "/api/devices/" + id + "/days", "/"}) {
      const auto reply = client.Get(path);
      ASSERT_TRUE(reply) << path;
      EXPECT_EQ(reply->status, 200) << path;
      // These three bytes are U+FFFD, the replacement character, in UTF-8. The name was written
      // straight into the store, past the check of the form, so the replacing has to happen when
      // it is read or shown.
      EXPECT_NE(reply->body.find("\xEF\xBF\xBD"), std::string::npos) << path << ": shown replaced";
    }
  }
}

TEST_P(ServerProgram, DeletesADevicesRecordsWhenAskedTwice) {
  auto server = Start();
  ASSERT_TRUE(server->Started());
  auto client = server->Client();
  for (const char* mac : {"AA", "BB"})
    for (int i = 0; i < 3; ++i)
      ASSERT_EQ(
          client.Post(kRecordPath, EventJson(mac, "LOGE_ACTION", "000001", "ACTION_UP"), kJsonType)
              ->status,
          200);
  const auto devices = nlohmann::json::parse(client.Get("/api/devices")->body);
  ASSERT_EQ(devices.size(), 2U);
  // The first device listed is taken to be AA, the first to post. The checks at the end rely on
  // it, since they expect BB to be the one left.
  const std::string id = std::to_string(devices[0]["id"].get<long long>());
  const std::string path = "/devices/" + id + "/delete";
  const std::string form = "application/x-www-form-urlencoded";
  const auto page = client.Get("/?device=" + id);
  ASSERT_EQ(page->status, 200);
  EXPECT_NE(page->body.find("action=\"" + path + "\""), std::string::npos) << "the button";
  struct Step {
    const char* name;
    httplib::Headers headers;
    const char* body;
    int status;
    std::size_t devicesAfter;
  };
  const std::string origin =
      "http://" + std::string(ServerProcess::kHost) + ":" + std::to_string(server->Port());
  // The steps build on one another. Two devices remain through the question, the foreign answer
  // and the wrong word; only "yes" from the server's own page brings them down to one. The same
  // answer sent again finds no such device and gets 404.
  for (const Step& step :
       {Step{"the button: a question", {{"Origin", origin}}, "", 200, 2},
        Step{
            "an answer from elsewhere", {{"Origin", "http://evil.example"}}, "confirm=yes", 403, 2},
        Step{"another word than yes", {{"Origin", origin}}, "confirm=sure", 200, 2},
        Step{"the answer", {{"Origin", origin}}, "confirm=yes", 303, 1},
        Step{"again", {{"Origin", origin}}, "confirm=yes", 404, 1}}) {
    const auto reply = client.Post(path, step.headers, step.body, form);
    ASSERT_TRUE(reply) << step.name;
    EXPECT_EQ(reply->status, step.status) << step.name << ": " << reply->body;
    // On this path 200 means that the server asks and has not deleted, so the page must hold the
    // question. A deletion answers with 303.
    if (step.status == 200) {
      EXPECT_NE(reply->body.find("确定删除"), std::string::npos) << step.name;
    }
    EXPECT_EQ(OpenDirectly()->Devices().size(), step.devicesAfter) << step.name;
  }
  // The id no longer has records, so they went with the device and were not left behind without an
  // owner.
  EXPECT_TRUE(OpenDirectly()->DeviceRecords(std::stoll(id)).empty());
  EXPECT_EQ(OpenDirectly()->Devices()[0].mac, "BB") << "the other device untouched";
  EXPECT_EQ(OpenDirectly()->Devices()[0].records, 3);
}

TEST_P(ServerProgram, DeletingNeedsTheSignInWhereThePageDoes) {
  SetPassword("a good long secret");
  auto server = Start({"--require-password"});
  ASSERT_TRUE(server->Started());
  auto client = server->Client();
  ASSERT_EQ(client.Post(kRecordPath, EventJson("AA", "E", "", ""), kJsonType)->status, 200);
  // Read from the store, because the API asks for a sign-in here. The record itself was taken
  // without one.
  const long long id = OpenDirectly()->Devices()[0].id;
  const auto reply = client.Post("/devices/" + std::to_string(id) + "/delete", "confirm=yes",
                                 "application/x-www-form-urlencoded");
  ASSERT_TRUE(reply);
  // A deletion that went through also answers with 303. Only the Location and the device still in
  // the store show that this one was turned away.
  EXPECT_EQ(reply->status, 303);
  EXPECT_EQ(reply->get_header_value("Location"), "/login");
  EXPECT_EQ(OpenDirectly()->Devices().size(), 1U);
}

TEST_P(ServerProgram, KeepsEveryAnsweredRecordThroughAKill) {
  // With the limit at 0 the eight clients can post as fast as they like; otherwise refusals could
  // keep the count from reaching 200.
  auto server = Start({"--rate-limit", "0"});
  ASSERT_TRUE(server->Started());
  std::mutex mutex;
  std::set<std::string> answered;
  std::atomic<bool> stop{false};
  std::vector<std::thread> devices;
  for (int d = 0; d < 8; ++d)
    devices.emplace_back([&, d] {
      auto client = server->Client();
      for (int i = 0; !stop; ++i) {
        const std::string info = std::to_string(d) + "-" + std::to_string(i);
        const auto reply = client.Post(
            kRecordPath, EventJson("DEV" + std::to_string(d), "LOGE_ACTION", "", info), kJsonType);
        // No reply means that the server is gone. Whether this record was stored is unknown, so it
        // is not put among the answered ones and nothing is asked of it later.
        if (!reply) break;
        if (reply->status == 200) {
          std::lock_guard lock(mutex);
          answered.insert(info);
        }
      }
    });
  // Waits for 200 answers, at most 300 times 20 ms, about 6 s. If they do not come, the check
  // after the threads have ended fails the test.
  for (int waited = 0; waited < 300; ++waited) {
    {
      std::lock_guard lock(mutex);
      if (answered.size() >= 200) break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // SIGKILL cannot be caught, so the server has no chance to write anything on its way out. The
  // threads are told to stop only afterwards, so that the kill falls among requests still under
  // way.
  server->Process().Signal(SIGKILL);
  stop = true;
  for (auto& thread : devices)
    thread.join();
  (void)server->Process().Wait();
  // The threads have been joined, so the set can be read from here on without the mutex.
  ASSERT_GE(answered.size(), 200U);

  // Started again on the same store, and read there.
  auto again = Start();
  ASSERT_TRUE(again->Started());
  auto store = OpenDirectly();
  // A multiset, so that a record stored twice is noticed as well as one that is lost. Records
  // stored without an answer are allowed, since the loop below asks only for the answered ones.
  std::multiset<std::string> stored;
  for (const auto& device : store->Devices())
    for (const auto& record : store->DeviceRecords(device.id))
      stored.insert(record.info);
  for (const auto& info : answered)
    EXPECT_EQ(stored.count(info), 1U) << info;
}

TEST_P(ServerProgram, TakesEveryDeviceOfABurstAtOnce) {
  // A classroom's devices after the bell: all connect in the same moment, none is turned away.
  auto server = Start({"--rate-limit", "0"});
  ASSERT_TRUE(server->Started());
  constexpr int kDevices = 150;
  std::atomic<int> ready{0};
  std::atomic<int> taken{0};
  std::vector<std::thread> devices;
  for (int d = 0; d < kDevices; ++d)
    devices.emplace_back([&, d] {
      auto client = server->Client();
      // A starting gate: each thread builds its client first and then spins until all 150 have
      // come this far. Without it the early threads would be done before the late ones exist, and
      // there would be no burst.
      ++ready;
      while (ready < kDevices)
        std::this_thread::yield();
      const auto reply = client.Post(
          kRecordPath, EventJson("DEV" + std::to_string(d), "LOGE_START", "", ""), kJsonType);
      if (reply && reply->status == 200) ++taken;
    });
  for (auto& thread : devices)
    thread.join();
  EXPECT_EQ(taken, kDevices);
  // Each thread posts under a mac of its own, so 150 records make 150 devices. This also checks
  // that no answer of 200 was given for a record that was not kept.
  EXPECT_EQ(OpenDirectly()->Devices().size(), static_cast<std::size_t>(kDevices));
}

TEST_P(ServerProgram, StopsCleanlyOnSigterm) {
  auto server = Start();
  ASSERT_TRUE(server->Started());
  server->Process().Signal(SIGTERM);
  const auto r = server->Process().Wait();
  // An exit code of 0 shows that the program ended by itself after the signal.
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.err.find("stopping"), std::string::npos);
}

TEST_P(ServerProgram, RateLimitBitesWithOneLogLine) {
  auto server = Start({"--rate-limit", "5"});
  ASSERT_TRUE(server->Started());
  auto client = server->Client();
  for (int i = 0; i < 5; ++i)
    ASSERT_EQ(client.Post(kRecordPath, EventJson("AA", "E", "", "x"), kJsonType)->status, 200) << i;
  // The five posts above used up the allowance. These must follow quickly, before it fills again,
  // and all three together may leave one log line.
  for (int i = 0; i < 3; ++i) {
    const auto refused = client.Post(kRecordPath, EventJson("AA", "E", "", "y"), kJsonType);
    EXPECT_EQ(refused->status, 429);
  }
  EXPECT_EQ(client.Get("/logServer/log/ai/IPV?currVersion=1")->status, 200)
      << "the version check is not a record";
  // The program is ended before its log is counted, so that Wait() returns everything it wrote to
  // stderr.
  server->Process().Signal(SIGTERM);
  const auto r = server->Process().Wait();
  std::size_t lines = 0;
  // Each search starts one character past the last match; from the match itself it would find the
  // same one for ever.
  for (std::size_t at = r.err.find("rate limit:"); at != std::string::npos;
       at = r.err.find("rate limit:", at + 1))
    ++lines;
  EXPECT_EQ(lines, 1U) << r.err;
  // The refused posts got 429 and left no record, so the count stays at the five that were
  // answered with 200.
  EXPECT_EQ(OpenDirectly()->Devices()[0].records, 5);
}

TEST_P(ServerProgram, AFloodOfRecordsIsLoggedInAFewWholeLines) {
  // The default rate: the bucket fills again between requests, so the limit bites again and
  // again while the flood lasts.
  auto server = Start();
  ASSERT_TRUE(server->Started());
  std::atomic<int> refused{0};
  std::vector<std::thread> floods;
  for (int t = 0; t < 4; ++t)
    floods.emplace_back([&] {
      auto client = server->Client();
      for (int i = 0; i < 800; ++i) {
        const auto reply = client.Post(kRecordPath, EventJson("AA", "E", "", "x"), kJsonType);
        if (reply && reply->status == 429) ++refused;
      }
    });
  for (auto& flood : floods)
    flood.join();
  // 3,200 posts are sent. Unless more than 1,000 are refused, the limit was hardly at work and the
  // small number of log lines would prove nothing.
  ASSERT_GT(refused, 1000);
  server->Process().Signal(SIGTERM);
  const auto r = server->Process().Wait();
  std::size_t limits = 0;
  std::istringstream lines(r.err);
  for (std::string line; std::getline(lines, line);) {
    // Requests are refused for four clients at once. A line cut into by another would leave a
    // piece that does not begin with the program's name.
    EXPECT_EQ(line.rfind("tobbel-server: ", 0), 0U) << "a whole line: " << line;
    // The comparison gives 0 or 1, so this counts the lines that mention the limit.
    limits += line.find("rate limit") != std::string::npos;
  }
  EXPECT_LE(limits, 2U) << r.err;
}

TEST_P(ServerProgram, AsksForThePasswordWhenRequired) {
  {
    // None set yet: it does not start.
    ServerProcess unset(storeFlags_, {"--require-password"});
    EXPECT_FALSE(unset.Started());
    const auto r = unset.Process().Wait();
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("set-password"), std::string::npos) << r.err;
  }
  SetPassword("a good long secret");
  auto server = Start({"--require-password"});
  ASSERT_TRUE(server->Started());
  auto client = server->Client();
  const auto page = client.Get("/");
  EXPECT_EQ(page->status, 303);
  EXPECT_EQ(page->get_header_value("Location"), "/login");
  // The API answers 401, where the page redirects to the sign-in: a program that reads JSON has no
  // use for a login page.
  EXPECT_EQ(client.Get("/api/devices")->status, 401);
  EXPECT_EQ(client.Get("/api/devices/1/days")->status, 401);
  EXPECT_EQ(client.Get("/api/devices", {{"Cookie", "tobbel_session=guessed"}})->status, 401);
  // The game's endpoints stay open.
  EXPECT_EQ(client.Post(kRecordPath, EventJson("AA", "E", "", ""), kJsonType)->status, 200);

  const auto wrong =
      client.Post("/login", "password=a+bad+long+secret", "application/x-www-form-urlencoded");
  EXPECT_EQ(wrong->status, 401);
  EXPECT_TRUE(wrong->get_header_value("Set-Cookie").empty());

  const auto right =
      client.Post("/login", "password=a+good+long+secret", "application/x-www-form-urlencoded");
  ASSERT_EQ(right->status, 303);
  const std::string cookie = right->get_header_value("Set-Cookie");
  EXPECT_NE(cookie.find("HttpOnly"), std::string::npos) << cookie;
  EXPECT_NE(cookie.find("SameSite=Strict"), std::string::npos) << cookie;
  // Keeps the part before the first semicolon, the name and value, which is what a client sends
  // back. The attributes after it, such as HttpOnly, are not part of a Cookie header.
  const std::string session = cookie.substr(0, cookie.find(';'));
  const auto seen = client.Get("/", {{"Cookie", session}});
  EXPECT_EQ(seen->status, 200);
  EXPECT_EQ(client.Get("/api/devices", {{"Cookie", session}})->status, 200);
  EXPECT_EQ(OpenDirectly()->Setting("password")->find("a good long secret"), std::string::npos)
      << "only the hash is kept";

  // A guesser is slowed down: ten tries a minute, the right password among them or not.
  int unheard = 0;
  // Each answer of 429 adds one. A wrong sign-in and a right one came before, so these ten go past
  // ten tries whether or not the right one counts. One refusal is enough here, and after it even
  // the right password gets 429.
  for (int i = 0; i < 10; ++i)
    unheard += client
                   .Post("/login", "password=guess" + std::to_string(i),
                         "application/x-www-form-urlencoded")
                   ->status == 429;
  EXPECT_GE(unheard, 1) << "past ten tries within the minute the server does not listen";
  EXPECT_EQ(
      client.Post("/login", "password=a+good+long+secret", "application/x-www-form-urlencoded")
          ->status,
      429);
}

TEST_P(ServerProgram, RefusesToStartOnANonLoopbackAddressWithoutAPassword) {
  // 192.0.2.1 is a documentation address: the refusal comes before any listening.
  ServerProcess open(storeFlags_, {}, "127.25.1.1");
  ASSERT_TRUE(open.Started()) << "loopback needs no password";
  // The same store without a password, now with an address that is not loopback. Both runs with
  // these arguments are expected to end by themselves; on an address that the computer has, the
  // second would go on serving.
  std::vector<std::string> args{"--listen", "192.0.2.1", "--update-info-port", "0"};
  args.insert(args.end(), storeFlags_.begin(), storeFlags_.end());
  const auto refused = ChildProcess::Run(ServerProcess::Program(), args);
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_NE(refused.err.find("not a loopback address"), std::string::npos) << refused.err;
  SetPassword("a good long secret");
  // Same arguments, but the error has changed from the address rule to the listening itself. That
  // shows that the password was what the first run lacked.
  const auto past = ChildProcess::Run(ServerProcess::Program(), args);
  EXPECT_NE(past.err.find("cannot listen"), std::string::npos)
      << "with a password it goes on, to an address this computer does not have: " << past.err;
}

TEST_P(ServerProgram, OnEveryAddressHandsOutTheOneTheGameReached) {
  SetPassword("a good long secret");
  const int port = ServerProcess::FreePort("0.0.0.0");
  std::vector<std::string> args{"--listen",           "0.0.0.0", "--port", std::to_string(port),
                                "--update-info-port", "0"};
  args.insert(args.end(), storeFlags_.begin(), storeFlags_.end());
  ChildProcess server(ServerProcess::Program(), args);
  // The port must be open before the clients connect, and this line in the log is the sign of it.
  // ServerProcess is not used here because the clients need addresses other than the one listened
  // on.
  ASSERT_TRUE(server.WaitForStderr("progress page:"));
  for (const char* host : {"127.25.1.3", "127.25.1.4"}) {
    httplib::Client client(host, port);
    const auto reply = client.Get("/logServer/log/ai/IPV?currVersion=0.1.0");
    ASSERT_TRUE(reply) << host;
    EXPECT_EQ(nlohmann::json::parse(reply->body)["ipAddress"], host);
  }
}

TEST_P(ServerProgram, RefusesAShortPassword) {
  // Spelled out here because SetPassword() demands success and this call has to fail. Five letters
  // are too few, and the store must then hold no password at all.
  std::string command = "printf 'short\\n' | '" + ServerProcess::Program() + "' set-password";
  for (const auto& flag : storeFlags_)
    command += " '" + flag + "'";
  const auto r = ChildProcess::Run("/bin/sh", {"-c", command});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_FALSE(OpenDirectly()->Setting("password").has_value());
}

// Runs each case above once for each store. The function gives the names their endings, Sqlite and
// Postgres, in place of 0 and 1; they show up in the test list and in the folder names. GoogleTest
// wants letters and digits here, so "SQLite/3" would not do.
INSTANTIATE_TEST_SUITE_P(Both, ServerProgram, ::testing::Values(Kind::kSqlite, Kind::kPostgres),
                         [](const auto& param) {
                           return param.param == Kind::kSqlite ? "Sqlite" : "Postgres";
                         });

// The update path has a port to itself: here it answers with {}, while a record posted to the same
// port gets 404. On the game's port it is the other way round, as the table of refusals above
// checks. The case needs one store only, so it stands outside the fixture and makes its own
// folder.
TEST(UpdateInfo, AnswersAnEmptyObjectOnItsOwnPort) {
  const std::string dir = fs::temp_directory_path() / ("tobbel-update-" + std::to_string(getpid()));
  const int port = ServerProcess::FreePort("127.25.1.2");
  const int update = ServerProcess::FreePort("127.25.1.2");
  ChildProcess server(ServerProcess::Program(),
                      {"--listen", "127.25.1.2", "--port", std::to_string(port),
                       "--update-info-port", std::to_string(update), "--data-dir", dir});
  ASSERT_TRUE(server.WaitForStderr("progress page:"));
  httplib::Client client("127.25.1.2", update);
  const auto reply = client.Post("/logServer/log/ai/UpdateInfo", "", kJsonType);
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->status, 200);
  EXPECT_EQ(reply->body, "{}");
  EXPECT_EQ(client.Post(kRecordPath, "{}", kJsonType)->status, 404) << "only update info there";
  fs::remove_all(dir);
}

}  // namespace
}  // namespace tobbel::test

namespace tobbel::test {
namespace {

TEST(TlsPage, ServesThePageOverHttpsAndKeepsTheGamePlain) {
  const fs::path dir = fs::temp_directory_path() / ("tobbel-tls-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string host = ServerProcess::kHost;
  // A certificate signed with its own key, valid for a day. The client below connects by address
  // and checks the certificate, so the address has to be in subjectAltName as an IP entry; the
  // common name alone would not do for that.
  const auto made = ChildProcess::Run(
      "/usr/bin/openssl", {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1", "-subj",
                           "/CN=" + host, "-addext", "subjectAltName=IP:" + host, "-keyout",
                           (dir / "key.pem").string(), "-out", (dir / "cert.pem").string()});
  ASSERT_EQ(made.exitCode, 0) << made.err;
  const std::vector<std::string> store{"--data-dir", (dir / "data").string()};
  // Has to come before the server starts: with --require-password and none set, it would exit at
  // once.
  const auto set = ChildProcess::Run(
      "/bin/sh", {"-c", "printf 'a good long secret\\n' | '" + ServerProcess::Program() +
                            "' set-password --data-dir '" + (dir / "data").string() + "'"});
  ASSERT_EQ(set.exitCode, 0) << set.err;
  const int tlsPort = ServerProcess::FreePort();
  ServerProcess server(
      store, {"--require-password", "--tls-cert", (dir / "cert.pem").string(), "--tls-key",
              (dir / "key.pem").string(), "--tls-port", std::to_string(tlsPort)});
  ASSERT_TRUE(server.Started());

  auto plain = server.Client();
  const auto sent = plain.Get("/");
  ASSERT_TRUE(sent);
  // httplib does not follow redirects unless told to, so the 301 itself can be checked here. Its
  // target must name the TLS port, as that is not the usual one for HTTPS.
  EXPECT_EQ(sent->status, 301);
  EXPECT_EQ(sent->get_header_value("Location"),
            "https://" + host + ":" + std::to_string(tlsPort) + "/");
  EXPECT_EQ(plain.Get("/api/devices")->status, 404) << "no data over plain HTTP";
  EXPECT_EQ(plain.Post(kRecordPath, EventJson("AA", "LOGE_START", "", ""), kJsonType)->status, 200)
      << "the game speaks plain HTTP";

  httplib::SSLClient secure(host, tlsPort);
  // The certificate signed itself, so it also serves as the authority it is checked against. With
  // the check on, the sign-in below succeeds only if the server really presents this certificate.
  secure.set_ca_cert_path((dir / "cert.pem").c_str());
  secure.enable_server_certificate_verification(true);
  const auto login =
      secure.Post("/login", "password=a+good+long+secret", "application/x-www-form-urlencoded");
  ASSERT_TRUE(login) << httplib::to_string(login.error());
  ASSERT_EQ(login->status, 303);
  const std::string cookie = login->get_header_value("Set-Cookie");
  // Over HTTPS the session cookie is marked Secure, which keeps a browser from sending it to the
  // plain port on the same host.
  EXPECT_NE(cookie.find("; Secure"), std::string::npos) << cookie;
  const auto page = secure.Get("/", {{"Cookie", cookie.substr(0, cookie.find(';'))}});
  ASSERT_TRUE(page);
  EXPECT_EQ(page->status, 200);
  // The record was posted over plain HTTP and is seen here over HTTPS, so both ports work on the
  // same store.
  EXPECT_NE(page->body.find("AA"), std::string::npos) << "the device's section";
  fs::remove_all(dir);
}

}  // namespace
}  // namespace tobbel::test
