/*
 * Exercises HttpClient over real sockets on loopback addresses and checks both what reaches the
 * peer and what comes back to the caller. A test queues requests with Get or Post, which must
 * return before the callback runs, then calls PumpUntilIdle, which drives the transfers until
 * nothing is pending. Callbacks run inside Pump, so they can write to plain locals captured by
 * reference, as long as those locals outlive the pumping. HttpTestServer plays the peer that
 * answers, RefusingPort a closed one, and HostileHttpPeer one that stalls or floods from its own
 * thread. Proxy settings belong to the whole process, so ProxyVariables changes them for one scope
 * and puts them back.
 */
#include "platform/services/HttpClient.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/HttpTestServer.h"

namespace tobbel {
namespace {

using test::HttpTestServer;
using test::RefusingPort;

// Pumps until every request has been handed to its callback. The cap only keeps a broken client
// from hanging the run; nothing here depends on how long a transfer takes.
void PumpUntilIdle(HttpClient& client) {
  // Each turn sleeps at least 1 ms, so a stuck client gets 20 seconds or more before the loop
  // gives up.
  for (int i = 0; i < 20000 && client.Pending() > 0; ++i) {
    client.Pump();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // ASSERT_EQ returns from this helper and not from the calling test, so callers holding an
  // optional result still assert that it arrived before they dereference it.
  ASSERT_EQ(client.Pending(), 0U) << "requests never finished";
}

// An empty optional stands for "callback not run yet", which lets the test tell a late answer from
// an early one. The server is set up for the bare path while the request carries a query: the
// answer must still match, and the recorded target must keep the query.
TEST(HttpClientTest, GetDeliversStatusAndBodyOnlyDuringPump) {
  HttpTestServer server;
  server.Respond("/logServer/log/ai/IPV", 200, R"({"updateCode":"0"})");
  HttpClient client;
  std::optional<HttpResult> got;
  client.Get(server.Url("/logServer/log/ai/IPV?currVersion=0.1.0"),
             [&](const HttpResult& r) { got = r; });
  EXPECT_FALSE(got.has_value()) << "callback ran inside Get";
  EXPECT_EQ(client.Pending(), 1U);

  PumpUntilIdle(client);
  ASSERT_TRUE(got.has_value());
  EXPECT_TRUE(got->success);
  EXPECT_EQ(got->status, 200);
  EXPECT_EQ(got->body, R"({"updateCode":"0"})");
  EXPECT_EQ(got->error, "");

  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 1U);
  EXPECT_EQ(requests[0].method, "GET");
  EXPECT_EQ(requests[0].target, "/logServer/log/ai/IPV?currVersion=0.1.0");
}

// No answer is set up for this path, so the "{}" expected below is what the test server replies by
// default.
TEST(HttpClientTest, PostSendsBodyAndHeadersUnchanged) {
  HttpTestServer server;
  HttpClient client;
  const std::string body = "{\"info\":\"\xE4\xBD\xA0\xE5\xA5\xBD\"}";  // UTF-8 text, not re-encoded
  std::optional<HttpResult> got;
  client.Post(server.Url("/logServer/log/ai/Tobbel"), body,
              {"content-type: application/json; charset=utf-8", "X-Probe: 1"},
              [&](const HttpResult& r) { got = r; });
  PumpUntilIdle(client);
  ASSERT_TRUE(got.has_value());
  EXPECT_TRUE(got->success) << got->error;
  EXPECT_EQ(got->body, "{}");

  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 1U);
  EXPECT_EQ(requests[0].method, "POST");
  EXPECT_EQ(requests[0].body, body);
  EXPECT_EQ(requests[0].Header("content-type"), "application/json; charset=utf-8");
  // Sent as X-Probe and looked up in lower case: the recorded headers are found by their
  // lower-case names.
  EXPECT_EQ(requests[0].Header("x-probe"), "1");
  EXPECT_EQ(requests[0].Header("expect"), "") << "asked the server for a 100-continue round trip";
}

// Covers both ends of the body size: nothing at all, and 200000 bytes. Both posts are in flight
// together on one client.
TEST(HttpClientTest, EmptyPostAndLargePostArriveWhole) {
  HttpTestServer server;
  HttpClient client;
  const std::string large(200000, 'x');
  int done = 0;
  // Adding the bool counts successes, so a total of 2 means that both callbacks ran and both
  // reported success.
  client.Post(server.Url("/empty"), "", {}, [&](const HttpResult& r) { done += r.success; });
  client.Post(server.Url("/large"), large, {}, [&](const HttpResult& r) { done += r.success; });
  PumpUntilIdle(client);
  EXPECT_EQ(done, 2);
  auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 2U);
  // The two transfers may reach the server in either order. Sorting by target puts "/empty" at
  // index 0 and "/large" at index 1.
  std::sort(requests.begin(), requests.end(),
            [](const auto& a, const auto& b) { return a.target < b.target; });
  EXPECT_EQ(requests[0].target, "/empty");
  EXPECT_EQ(requests[0].body, "");
  // An empty post must still declare its length, so that the server knows no body follows.
  EXPECT_EQ(requests[0].Header("content-length"), "0");
  EXPECT_EQ(requests[1].body, large);
}

// A status of 400 or more is a failure of the request but not of the transfer, so the result still
// carries the code and the body the server sent. 400 and 399 pin both sides of the boundary.
TEST(HttpClientTest, ErrorStatusesFailButKeepStatusAndBody) {
  struct Case {
    int status;
    const char* error;
  };
  const Case cases[] = {{404, "HTTP 404"}, {500, "HTTP 500"}, {400, "HTTP 400"}};
  HttpTestServer server;
  server.Respond("/ok399", 399, "");
  for (const Case& c : cases) {
    // Setting the same path again replaces the previous answer, so one server covers the three
    // codes in turn.
    server.Respond("/fail", c.status, "nope");
    HttpClient client;
    std::optional<HttpResult> got;
    client.Get(server.Url("/fail"), [&](const HttpResult& r) { got = r; });
    PumpUntilIdle(client);
    ASSERT_TRUE(got.has_value()) << c.status;
    EXPECT_FALSE(got->success) << c.status;
    EXPECT_EQ(got->status, c.status);
    EXPECT_EQ(got->error, c.error);
    EXPECT_EQ(got->body, "nope") << c.status;
  }
  // Just below the error range still counts as an answer.
  HttpClient client;
  std::optional<HttpResult> got;
  client.Get(server.Url("/ok399"), [&](const HttpResult& r) { got = r; });
  PumpUntilIdle(client);
  ASSERT_TRUE(got.has_value());
  EXPECT_TRUE(got->success);
  EXPECT_EQ(got->status, 399);
}

// The proxy variables for the test's life, as a school's desktop sets them.
class ProxyVariables {
 public:
  // The current values are saved and cleared first and http_proxy is set last, because that name
  // is in the list too and would otherwise be wiped. Clearing the no_proxy names keeps an
  // exemption on the developer's machine from deciding the outcome.
  explicit ProxyVariables(const std::string& proxy) {
    for (const char* name : kNames) {
      const char* was = std::getenv(name);
      saved_.emplace_back(name, was == nullptr ? std::nullopt : std::optional<std::string>(was));
      ::unsetenv(name);
    }
    ::setenv("http_proxy", proxy.c_str(), 1);
  }
  // A variable that was absent before is removed rather than set to an empty text, since the two
  // are different states of the environment.
  ~ProxyVariables() {
    for (const auto& [name, was] : saved_) {
      if (was) {
        ::setenv(name, was->c_str(), 1);
      } else {
        ::unsetenv(name);
      }
    }
  }
  // A copy would restore the same variables a second time.
  ProxyVariables(const ProxyVariables&) = delete;
  ProxyVariables& operator=(const ProxyVariables&) = delete;

 private:
  static constexpr const char* kNames[] = {"http_proxy", "all_proxy", "ALL_PROXY", "no_proxy",
                                           "NO_PROXY"};
  // The name pointers refer to the string literals in kNames, so they stay valid. The values are
  // copied into strings because setenv and unsetenv may invalidate what getenv returned.
  std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

TEST(HttpClientTest, LoopbackRequestsBypassTheProxy) {
  // The proxy is a closed port: a request sent to it fails.
  RefusingPort proxy("127.33.8.2");
  // Set before the client exists, so the proxy applies whether it is looked up at construction or
  // at the request. Being declared earlier, it is also destroyed after the client.
  const ProxyVariables variables("http://" + proxy.Host());
  HttpTestServer server(0, "127.33.8.1");
  HttpClient client;
  std::optional<HttpResult> got;
  std::optional<HttpResult> posted;
  client.Get(server.Url("/logServer/log/ai/IPV"), [&](const HttpResult& r) { got = r; });
  client.Post(server.Url("/logServer/log/ai/Tobbel"), "{}", {},
              [&](const HttpResult& r) { posted = r; });
  PumpUntilIdle(client);
  ASSERT_TRUE(got.has_value());
  ASSERT_TRUE(posted.has_value());
  EXPECT_TRUE(got->success) << got->error;
  EXPECT_TRUE(posted->success) << posted->error;
  EXPECT_EQ(server.RequestCount(), 2U);
}

// The counterpart of the loopback test: names under .invalid are reserved and do not resolve, so a
// success here can come just from the proxy.
TEST(HttpClientTest, OtherHostsGoThroughTheProxy) {
  // The proxy here is a server that answers for any host, as a real one would.
  HttpTestServer proxy(0, "127.33.8.3");
  proxy.Respond("http://tobbel.invalid/logServer/log/ai/IPV", 200, "proxied");
  const ProxyVariables variables(proxy.Url(""));
  HttpClient client;
  std::optional<HttpResult> got;
  client.Get("http://tobbel.invalid/logServer/log/ai/IPV", [&](const HttpResult& r) { got = r; });
  PumpUntilIdle(client);
  ASSERT_TRUE(got.has_value());
  EXPECT_TRUE(got->success) << got->error;
  EXPECT_EQ(got->body, "proxied");
  const auto requests = proxy.Requests();
  ASSERT_EQ(requests.size(), 1U);
  // A request to a proxy names the whole URL in its request line, not the path alone. That is also
  // why the answer above is set up under the full URL.
  EXPECT_EQ(requests[0].target, "http://tobbel.invalid/logServer/log/ai/IPV");
}

TEST(HttpClientTest, RefusedConnectionGivesTheTransferError) {
  RefusingPort closed;
  HttpClient client;
  std::optional<HttpResult> got;
  client.Post("http://127.0.0.1:" + std::to_string(closed.Port()) + "/x", "{}", {},
              [&](const HttpResult& r) { got = r; });
  PumpUntilIdle(client);
  ASSERT_TRUE(got.has_value());
  EXPECT_FALSE(got->success);
  // No reply line was received, so there is no HTTP status to report and 0 stands in its place.
  EXPECT_EQ(got->status, 0);
  // The transfer's own message, naming where it tried to connect.
  EXPECT_NE(got->error.find(std::to_string(closed.Port())), std::string::npos) << got->error;
}

// A URL that cannot be fetched is reported through the callback during Pump, like other failures,
// so a caller needs one error path and is not called back from inside Post.
TEST(HttpClientTest, MalformedUrlFailsInPumpNotInPost) {
  HttpClient client;
  std::optional<HttpResult> got;
  client.Post("notaprotocol://nowhere", "", {}, [&](const HttpResult& r) { got = r; });
  EXPECT_FALSE(got.has_value());
  PumpUntilIdle(client);
  ASSERT_TRUE(got.has_value());
  EXPECT_FALSE(got->success);
  EXPECT_FALSE(got->error.empty());
}

TEST(HttpClientTest, SeveralRequestsInFlightEachGetTheirOwnAnswer) {
  HttpTestServer server;
  for (int i = 0; i < 5; ++i)
    server.Respond("/r" + std::to_string(i), 200, "body" + std::to_string(i));
  HttpClient client;
  // Sized up front so that a callback can store at its own index in whatever order the answers
  // finish.
  std::vector<std::string> bodies(5);
  for (int i = 0; i < 5; ++i) {
    // The index is captured by value, because the loop variable has changed and gone by the time
    // the callback runs.
    client.Get(server.Url("/r" + std::to_string(i)),
               [&bodies, i](const HttpResult& r) { bodies[static_cast<size_t>(i)] = r.body; });
  }
  EXPECT_EQ(client.Pending(), 5U);
  PumpUntilIdle(client);
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(bodies[static_cast<size_t>(i)], "body" + std::to_string(i));
}

// The first callback adds a request while Pump is still delivering, so the client must cope with
// its set of requests growing at that point. The new request must count as pending when that Pump
// returns, or PumpUntilIdle would stop with "second" unanswered.
TEST(HttpClientTest, CallbackMayStartTheNextRequest) {
  HttpTestServer server;
  server.Respond("/second", 200, "two");
  HttpClient client;
  std::vector<std::string> order;
  client.Get(server.Url("/first"), [&](const HttpResult& r) {
    order.push_back("first:" + r.body);
    client.Get(server.Url("/second"),
               [&](const HttpResult& r2) { order.push_back("second:" + r2.body); });
    // Started from inside a callback, still not answered before a later Pump.
    EXPECT_EQ(order.size(), 1U);
  });
  PumpUntilIdle(client);
  EXPECT_EQ(order, (std::vector<std::string>{"first:{}", "second:two"}));
}

TEST(HttpClientTest, DestroyingTheClientDropsRequestsInFlight) {
  HttpTestServer server;
  // Declared outside the client's scope, so that a callback run by the destructor would still be
  // seen.
  bool called = false;
  {
    HttpClient client;
    client.Get(server.Url("/a"), [&](const HttpResult&) { called = true; });
    client.Post(server.Url("/b"), "x", {"a: b"}, [&](const HttpResult&) { called = true; });
    // One Pump gives the transfers a chance to begin, so destruction meets requests under way and
    // not merely queued ones.
    client.Pump();
  }
  EXPECT_FALSE(called);
}

}  // namespace
}  // namespace tobbel

namespace tobbel {
namespace {

// A peer on 127.0.0.1 that accepts one connection and then misbehaves as told: silent, a byte at
// a time, or an endless body without a length.
class HostileHttpPeer {
 public:
  enum class Kind { Silent, Trickle, Endless };

  // Port 0 in the zeroed address lets the system pick a free port, which getsockname then reads
  // back for Url. The thread starts last because Serve uses the listening socket.
  explicit HostileHttpPeer(Kind kind) : kind_(kind) {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (listener_ < 0 ||
        ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener_, 4) != 0) {
      throw std::runtime_error("hostile peer: cannot listen");
    }
    socklen_t length = sizeof address;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { Serve(); });
  }
  // The order matters: the flag ends the loop in Serve, the shutdown wakes an accept that is still
  // waiting, and the socket is closed after the join so the thread cannot use a closed descriptor.
  // The client must be gone first in the endless case, since a send blocked on a full connection
  // does not look at the flag until its other end closes.
  ~HostileHttpPeer() {
    stop_ = true;
    ::shutdown(listener_, SHUT_RDWR);
    thread_.join();
    ::close(listener_);
  }
  HostileHttpPeer(const HostileHttpPeer&) = delete;
  HostileHttpPeer& operator=(const HostileHttpPeer&) = delete;

  [[nodiscard]] std::string Url() const {
    return "http://127.0.0.1:" + std::to_string(port_) + "/x";
  }

 private:
  void Serve() {
    const int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0) return;
    // Without a Content-Length the body lasts until the connection closes, so the client cannot
    // refuse it by its declared size and has to count what arrives.
    const std::string head = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n\r\n";
    // MSG_NOSIGNAL turns a write to a closed connection into an error return. The default SIGPIPE
    // would end the whole test process.
    if (kind_ != Kind::Silent) ::send(connection, head.data(), head.size(), MSG_NOSIGNAL);
    // 64 << 10 is 65536 bytes, so 16 chunks make exactly 1048576 and the next byte passes the
    // client's limit.
    const std::string chunk(64 << 10, 'x');
    while (!stop_) {
      if (kind_ == Kind::Endless) {
        if (::send(connection, chunk.data(), chunk.size(), MSG_NOSIGNAL) < 0) break;
      } else {
        // One byte each 100 ms is about 7 bytes within the 700 ms the test allows. The connection
        // is never quiet for long, so a limit on idle time alone would not end it.
        if (kind_ == Kind::Trickle && ::send(connection, "x", 1, MSG_NOSIGNAL) < 0) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
      }
    }
    ::close(connection);
  }

  Kind kind_;
  int listener_ = -1;
  int port_ = 0;
  // Atomic because the destructor writes it while the serving thread reads it.
  std::atomic<bool> stop_ = false;
  std::thread thread_;
};

// A server that accepts and never answers, or answers a byte at a time, still ends the request
// with an error once the whole-request limit passes; a body past the limit is cut at once.
TEST(HttpClientLimitsTest, HostilePeersEndWithAnError) {
  struct Case {
    const char* name;
    HostileHttpPeer::Kind kind;
    // A part of the expected message. "imed out" leaves off the first letter so that either
    // capitalisation matches.
    const char* error;
  };
  const Case cases[] = {
      {"silent", HostileHttpPeer::Kind::Silent, "imed out"},
      {"trickle", HostileHttpPeer::Kind::Trickle, "imed out"},
      {"endless body", HostileHttpPeer::Kind::Endless, "reply body above 1048576 bytes, cut"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Declared before the client, so the client is destroyed first and closes its connection,
    // which frees a peer blocked in send.
    HostileHttpPeer peer(c.kind);
    HttpClient client;
    std::optional<HttpResult> got;
    client.Get(
        peer.Url(), [&](const HttpResult& r) { got = r; }, std::chrono::milliseconds(700));
    PumpUntilIdle(client);
    ASSERT_TRUE(got.has_value());
    EXPECT_FALSE(got->success);
    EXPECT_NE(got->error.find(c.error), std::string::npos) << got->error;
    // The endless case may keep the part received before the cut, but no more than the limit.
    EXPECT_LE(got->body.size(), HttpClient::kMaxBodyBytes);
  }
}

TEST(HttpClientLimitsTest, DeclaredBodyAboveTheLimitFailsAndOneAtTheLimitArrives) {
  HttpTestServer server;
  // One byte above the limit and exactly the limit: the smallest body refused and the largest one
  // taken.
  server.Respond("/big", 200, std::string(HttpClient::kMaxBodyBytes + 1, 'b'));
  server.Respond("/edge", 200, std::string(HttpClient::kMaxBodyBytes, 'e'));
  HttpClient client;
  std::optional<HttpResult> big;
  std::optional<HttpResult> edge;
  client.Get(server.Url("/big"), [&](const HttpResult& r) { big = r; });
  client.Get(server.Url("/edge"), [&](const HttpResult& r) { edge = r; });
  PumpUntilIdle(client);
  ASSERT_TRUE(big && edge);
  EXPECT_FALSE(big->success);
  EXPECT_EQ(big->error, "reply body above 1048576 bytes, cut");
  // Here the oversized reply must leave no partial body, unlike the endless one, where a part may
  // remain.
  EXPECT_TRUE(big->body.empty());
  EXPECT_TRUE(edge->success) << edge->error;
  EXPECT_EQ(edge->body.size(), HttpClient::kMaxBodyBytes);
}

}  // namespace
}  // namespace tobbel
