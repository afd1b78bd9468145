// tobbel-server against clients that misbehave on purpose, each on loopback addresses of its
// own: huge and endless heads, heads sent a byte at a time, connections that say nothing,
// pipelined requests, doubled headers. A normal client beside them is answered all along.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <thread>
#include <vector>

#include "RawConnection.h"
#include "ServerProcess.h"

namespace tobbel::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr const char* kServer = "127.25.3.1";
constexpr const char* kNormal = "127.25.3.2";

// The kilobytes of the server's peak resident memory.
long PeakKb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

std::string VersionRequest(const std::string& version, bool close = false) {
  return "GET /logServer/log/ai/IPV?currVersion=" + version + " HTTP/1.1\r\nHost: " + kServer +
         "\r\n" + (close ? "Connection: close\r\n" : "") + "\r\n";
}

class HostileClient : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("tobbel-hostile-" + std::to_string(getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    server_ = std::make_unique<ServerProcess>(
        std::vector<std::string>{"--data-dir", dir_.string()},
        std::vector<std::string>{"--min-version", "1.0", "--latest-version", "1.2"}, kServer);
    ASSERT_TRUE(server_->Started());
  }
  void TearDown() override {
    server_.reset();
    fs::remove_all(dir_);
  }

  std::unique_ptr<RawConnection> Connect(const std::string& from) const {
    auto connection = std::make_unique<RawConnection>(from, kServer, server_->Port());
    EXPECT_TRUE(connection->Connected()) << from;
    return connection;
  }
  // A normal game's version check, on a connection of its own, answered by the deadline.
  bool NormalCheckAnswered(std::chrono::milliseconds deadline = 2000ms) const {
    RawConnection game(kNormal, kServer, server_->Port());
    if (!game.Send(VersionRequest("1.1", true))) return false;
    const auto reply = game.Read(deadline);
    return reply && reply->status == 200 && reply->body.find("10001") != std::string::npos;
  }

  fs::path dir_;
  std::unique_ptr<ServerProcess> server_;
};

TEST_F(HostileClient, HeadsWithoutEndAreRefusedAndCostLittleMemory) {
  const long before = PeakKb(server_->Process().Pid());
  ASSERT_GT(before, 0);
  const std::string header = "X-Pad: " + std::string(8192, 'p') + "\r\n";
  std::vector<std::unique_ptr<RawConnection>> attackers;
  for (int i = 0; i < 8; ++i) {
    attackers.push_back(Connect("127.25.3.10"));
    ASSERT_TRUE(attackers.back()->Send(VersionRequest("1.1").substr(0, 60) + "\r\n"));
  }
  // Up to 20,000 headers of 8 KB each, until the server answers or closes.
  std::vector<int> sent(attackers.size(), 0);
  std::vector<int> status(attackers.size(), 0);
  for (int n = 0; n < 20000; ++n) {
    bool going = false;
    for (std::size_t i = 0; i < attackers.size(); ++i) {
      if (status[i] != 0) continue;
      if (attackers[i]->Readable(0ms) || !attackers[i]->Send(header)) {
        const auto reply = attackers[i]->Read(2000ms);
        status[i] = reply ? reply->status : -1;
        continue;
      }
      ++sent[i];
      going = true;
    }
    if (!going) break;
  }
  for (std::size_t i = 0; i < attackers.size(); ++i) {
    EXPECT_EQ(status[i], 431) << "connection " << i << " after " << sent[i] << " headers";
    EXPECT_LT(sent[i], 20000) << "cut short, not read to the end";
  }
  // Many small headers: the count is limited too.
  auto counted = Connect("127.25.3.11");
  std::string many = "GET /logServer/log/ai/IPV?currVersion=1.1 HTTP/1.1\r\nHost: x\r\n";
  for (int i = 0; i < 200; ++i)
    many += "X-" + std::to_string(i) + ": 1\r\n";
  ASSERT_TRUE(counted->Send(many + "\r\n"));
  const auto reply = counted->Read(2000ms);
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->status, 431);
  EXPECT_NE(reply->body.find("header fields"), std::string::npos) << reply->body;

  EXPECT_LT(PeakKb(server_->Process().Pid()) - before, 64 * 1024) << "kB more at the peak";
  EXPECT_TRUE(NormalCheckAnswered());
}

TEST_F(HostileClient, HeadsSentAByteAtATimeAreCutWhileOthersAreServed) {
  const std::string head = VersionRequest("1.1");
  std::vector<std::unique_ptr<RawConnection>> slow;
  for (int i = 0; i < 32; ++i)
    slow.push_back(Connect("127.25.3.12"));
  std::vector<std::size_t> sent(slow.size(), 0);
  std::vector<bool> closed(slow.size(), false);
  int normalAnswered = 0;
  // A byte a second each; the head is far longer than the server waits for one.
  for (std::size_t tick = 0; tick < head.size(); ++tick) {
    for (std::size_t i = 0; i < slow.size(); ++i) {
      if (closed[i]) continue;
      if (slow[i]->ClosedByPeer(0ms) || !slow[i]->Send(head.substr(tick, 1)))
        closed[i] = true;
      else
        ++sent[i];
    }
    if (std::all_of(closed.begin(), closed.end(), [](bool c) { return c; })) break;
    EXPECT_TRUE(NormalCheckAnswered()) << "at second " << tick;
    ++normalAnswered;
    std::this_thread::sleep_for(1s);
  }
  for (std::size_t i = 0; i < slow.size(); ++i) {
    EXPECT_TRUE(closed[i] || slow[i]->ClosedByPeer(2000ms)) << i;
    EXPECT_LT(sent[i], head.size()) << "closed before its head was whole";
  }
  EXPECT_GE(normalAnswered, 3);
}

TEST_F(HostileClient, SilentConnectionsAreHeldAndClosedWhileOthersAreServed) {
  std::vector<std::unique_ptr<RawConnection>> silent;
  for (int i = 0; i < 320; ++i)
    silent.push_back(Connect("127.25.3.13"));
  for (int i = 0; i < 10; ++i)
    EXPECT_TRUE(NormalCheckAnswered()) << i;
  // Each is closed by the server: after the head's time, or after waiting for a turn.
  for (std::size_t i = 0; i < silent.size(); ++i)
    EXPECT_TRUE(silent[i]->ClosedByPeer(30000ms)) << i;
  EXPECT_TRUE(NormalCheckAnswered());
}

TEST_F(HostileClient, AConnectionOverItsAddressShareIsServedInItsTurn) {
  // The address's share is taken by connections that say nothing; one more from there waits,
  // another address does not.
  std::vector<std::unique_ptr<RawConnection>> silent;
  for (int i = 0; i < 256; ++i)
    silent.push_back(Connect("127.25.3.14"));
  auto late = Connect("127.25.3.14");
  ASSERT_TRUE(late->Send(VersionRequest("1.1", true)));
  EXPECT_TRUE(NormalCheckAnswered());
  EXPECT_FALSE(late->Readable(500ms)) << "its address has no slot free yet";
  silent.pop_back();  // one closes: the waiting one takes its slot
  const auto reply = late->Read(3000ms);
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->status, 200);
}

TEST_F(HostileClient, PipelinedRequestsAreAnsweredInOrder) {
  struct Case {
    std::vector<const char*> versions;
  };
  for (const Case& c : {Case{{"0.9", "1.1", "2"}},
                        Case{{"2", "0.9", "1.1", "1.1", "0.9", "2", "0.9", "1.1", "2", "0.9"}}}) {
    auto connection = Connect("127.25.3.15");
    std::string all;
    for (std::size_t i = 0; i < c.versions.size(); ++i)
      all += VersionRequest(c.versions[i], i + 1 == c.versions.size());
    ASSERT_TRUE(connection->Send(all));
    for (const char* version : c.versions) {
      const auto reply = connection->Read(2000ms);
      ASSERT_TRUE(reply) << version << " of " << c.versions.size();
      ASSERT_EQ(reply->status, 200);
      const std::string code = nlohmann::json::parse(reply->body)["updateCode"];
      EXPECT_EQ(code, std::string(version) == "0.9"   ? "10002"
                      : std::string(version) == "1.1" ? "10001"
                                                      : "10000")
          << version;
    }
    EXPECT_TRUE(connection->ClosedByPeer(2000ms)) << "the last asked to close";
  }
}

TEST_F(HostileClient, DoubledHeadersThatTwoReadersCouldReadTwoWaysAreRefused) {
  struct Case {
    const char* name;
    std::string request;
    int status;
  };
  const std::string record = R"({"eventId":"LOGE_START","mac":"AA"})";
  const std::string length = std::to_string(record.size());
  const std::string post = std::string("POST /logServer/log/ai/Tobbel HTTP/1.1\r\nHost: ") +
                           kServer + "\r\nContent-Type: application/json\r\n";
  const Case cases[] = {
      {"one of each", post + "Content-Length: " + length + "\r\n\r\n" + record, 200},
      {"Content-Length twice, the same",
       post + "Content-Length: " + length + "\r\nContent-Length: " + length + "\r\n\r\n" + record,
       400},
      {"Content-Length twice, differing",
       post + "Content-Length: " + length + "\r\nContent-Length: 2\r\n\r\n" + record, 400},
      {"Content-Length and chunked",
       post + "Content-Length: " + length + "\r\nTransfer-Encoding: chunked\r\n\r\n" + record, 400},
      {"Host twice", post + "Host: evil.example\r\nContent-Length: " + length + "\r\n\r\n" + record,
       400},
  };
  for (const Case& c : cases) {
    auto connection = Connect("127.25.3.16");
    ASSERT_TRUE(connection->Send(c.request)) << c.name;
    const auto reply = connection->Read(2000ms);
    ASSERT_TRUE(reply) << c.name;
    EXPECT_EQ(reply->status, c.status) << c.name << ": " << reply->body;
    if (c.status != 200) {
      EXPECT_TRUE(connection->ClosedByPeer(3000ms)) << c.name;
    }
  }
}

TEST_F(HostileClient, FormsAreRefusedForWhatTheyAreNotForTheirSize) {
  struct Case {
    const char* name;
    std::string path;
    std::string body;
    int status;
    const char* says;
  };
  const Case cases[] = {
      {"an 8 KB name", "/devices/1/name", "name=" + std::string(8192, 'a'), 400, "too long"},
      {"a 70 KB name", "/devices/1/name", "name=" + std::string(70000, 'a'), 413,
       "request body over 64 KB"},
      {"a 70 KB record", "/logServer/log/ai/Tobbel", "{\"a\":\"" + std::string(70000, 'a') + "\"}",
       413, "record over 64 KB"},
  };
  for (const Case& c : cases) {
    auto connection = Connect("127.25.3.17");
    ASSERT_TRUE(connection->Send("POST " + c.path + " HTTP/1.1\r\nHost: " + kServer +
                                 "\r\nContent-Type: application/x-www-form-urlencoded\r\n"
                                 "Content-Length: " +
                                 std::to_string(c.body.size()) + "\r\n\r\n" + c.body));
    const auto reply = connection->Read(3000ms);
    ASSERT_TRUE(reply) << c.name;
    EXPECT_EQ(reply->status, c.status) << c.name << ": " << reply->body;
    EXPECT_NE(reply->body.find(c.says), std::string::npos) << c.name << ": " << reply->body;
  }
}

}  // namespace
}  // namespace tobbel::test
