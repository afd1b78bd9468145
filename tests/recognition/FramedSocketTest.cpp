#include "recognition/FramedSocket.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>

#include "app/Diagnostics.h"
#include "platform/device/Log.h"
#include "protocol/Bytes.h"
#include "recognition/LogLines.h"
#include "recognition/TestPeer.h"

namespace tobbel {
namespace {

using test::Packet;
using test::TestPeer;
using SocketBytes = std::vector<std::uint8_t>;

// Polls about every millisecond for up to ten seconds and returns false on timeout, so an event
// that never arrives fails the test instead of hanging it.
bool WaitFor(const std::function<bool()>& done) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < until) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

// Handlers may run on a thread other than the test's, so the counts are atomics and the error list
// is touched only under the mutex.
struct Client {
  std::shared_ptr<FramedSocket> socket = FramedSocket::Make();
  std::mutex mutex;
  std::vector<std::string> errors;
  std::atomic<int> received{0};
  std::atomic<int> connected{0};
  std::atomic<int> disconnected{0};

  Client() {
    socket->OnSockeError.Add([this](const std::string& e) {
      std::lock_guard lock(mutex);
      errors.push_back(e);
    });
    socket->OnReceive.Add([this] { ++received; });
    socket->OnConnected.Add([this] { ++connected; });
    socket->OnDisconnected.Add([this] { ++disconnected; });
  }
  std::vector<std::string> Errors() {
    std::lock_guard lock(mutex);
    return errors;
  }
  // The connect has to be started before the peer can accept it; waiting for OnConnected as well
  // means the tests can send as soon as this returns true.
  bool Connect(TestPeer& peer) {
    socket->ConnectSocket(TestPeer::kHost, peer.Port());
    return peer.Accept() && WaitFor([this] { return connected == 1; });
  }
};

TEST(FramedSocketTest, QueuesWholePacketsAndRaisesOnReceiveForEach) {
  test::LogLines log;
  TestPeer peer;
  Client client;
  ASSERT_TRUE(client.Connect(peer));
  EXPECT_TRUE(client.socket->IsConnected);
  EXPECT_FALSE(client.socket->IsConnecting);
  const std::int64_t before = Diagnostics::imgRecieveTime.load();
  // Packets of 10, 26 and 3000 bytes go out as one 3036-byte stream, so their borders must come
  // from the length in each header.
  SocketBytes stream = Packet(102, 10);
  for (const SocketBytes& p : {Packet(106, 26), Packet(105, 3000)})
    stream.insert(stream.end(), p.begin(), p.end());
  peer.Send(stream);
  ASSERT_TRUE(WaitFor([&] { return client.received == 3; }));
  SocketBytes packet;
  for (const SocketBytes& expected : {Packet(102, 10), Packet(106, 26), Packet(105, 3000)}) {
    ASSERT_TRUE(client.socket->PackageQuene.TryDequeue(packet));
    EXPECT_EQ(packet, expected);
  }
  EXPECT_GT(Diagnostics::imgRecieveTime.load(), before);
}

TEST(FramedSocketTest, FramerTracesHeadersOnTheSocketChannel) {
  test::LogLines log;
  TestPeer peer;
  Client client;
  ASSERT_TRUE(client.Connect(peer));
  Log::SetTracing(true);
  peer.Send(Packet(102, 10));
  const bool received = WaitFor([&] { return client.received == 1; });
  Log::SetTracing(false);
  ASSERT_TRUE(received);
  EXPECT_EQ(log.Count("D -----------*********************: 102 总长 10 原始长："), 1U);
}

TEST(FramedSocketTest, RefusedConnectReportsItsName) {
  test::LogLines log;
  Client client;
  client.socket->ConnectSocket(TestPeer::kHost, TestPeer::RefusedPort());
  // Waits for both conditions, as the error can be seen before IsConnecting is cleared.
  ASSERT_TRUE(WaitFor([&] { return !client.Errors().empty() && !client.socket->IsConnecting; }));
  EXPECT_EQ(client.Errors(), std::vector<std::string>{"ConnectionRefused"});
  EXPECT_FALSE(client.socket->IsConnected);
  EXPECT_EQ(log.Count("D thread id: -OnConnectCompleted---------------"), 1U);
}

TEST(FramedSocketTest, AddressIsNeverLookedUpAsAHostName) {
  Client client;
  client.socket->ConnectSocket("localhost", 10080);
  ASSERT_TRUE(WaitFor([&] { return !client.Errors().empty(); }));
  EXPECT_EQ(client.Errors(), std::vector<std::string>{"AddressNotAvailable"});
}

TEST(FramedSocketTest, PeerCloseGivesEndOfFileAndNoFurtherReceive) {
  TestPeer peer;
  Client client;
  ASSERT_TRUE(client.Connect(peer));
  peer.CloseClient();
  ASSERT_TRUE(WaitFor([&] { return !client.Errors().empty(); }));
  // The pause leaves time for a second error; comparing the whole list then fails if one was
  // added.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(client.Errors(), std::vector<std::string>{"EndOfFile"});
}

TEST(FramedSocketTest, EleventhSendWhileTenAreInFlightSendsNothing) {
  TestPeer peer;
  Client client;
  ASSERT_TRUE(client.Connect(peer));
  // Large enough that the peer, not reading, keeps all ten in flight.
  constexpr std::uint32_t kSize = 4 * 1024 * 1024;
  for (int i = 0; i < 10; ++i)
    client.socket->SendData(105, Packet(105, kSize, static_cast<std::uint8_t>(i)));
  EXPECT_EQ(client.socket->FreeSendSlots(), 0);
  client.socket->SendData(106, Packet(106, 26));
  for (int i = 0; i < 10; ++i) {
    SCOPED_TRACE(i);
    const auto packet = peer.ReadPacket();
    ASSERT_TRUE(packet);
    // The first body byte is i + 6, so the ten packets differ and a swap in sending order would
    // show.
    EXPECT_EQ(*packet, Packet(105, kSize, static_cast<std::uint8_t>(i)));
  }
  ASSERT_TRUE(WaitFor([&] { return client.socket->FreeSendSlots() == 10; }));
  // The eleventh never went out: what comes next is the next send.
  client.socket->SendData(102, Packet(102, 10));
  const auto next = peer.ReadPacket();
  ASSERT_TRUE(next);
  EXPECT_EQ(*next, Packet(102, 10));
  EXPECT_TRUE(client.Errors().empty());
  EXPECT_EQ(client.disconnected, 0);
}

// Clock for the test below, at namespace scope so that a captureless lambda can read it and time
// can move without sleeping.
double fakeNow = 0.0;

TEST(FramedSocketTest, RefusedSendsOverThirtySecondsDisconnect) {
  TestPeer peer;
  Client client;
  client.socket->nowSeconds = [] { return fakeNow; };
  ASSERT_TRUE(client.Connect(peer));
  constexpr std::uint32_t kSize = 4 * 1024 * 1024;
  for (int i = 0; i < 10; ++i)
    client.socket->SendData(105, Packet(105, kSize));
  fakeNow = 100.0;
  for (int i = 0; i < 101; ++i)
    client.socket->SendData(105, Packet(105, 10));
  EXPECT_EQ(client.disconnected, 0);  // more than 100, but within 30 s
  fakeNow = 130.5;
  // Refusals began at 100.0, so this one, the 102nd, comes 30.5 s later and passes both limits.
  // The count is checked without waiting, so OnDisconnected must have run before SendData returns.
  client.socket->SendData(105, Packet(105, 10));
  EXPECT_EQ(client.disconnected, 1);
}

TEST(FramedSocketTest, SendingBeforeTheConnectDoesNothing) {
  Client client;
  client.socket->SendData(105, Packet(105, 10));
  EXPECT_EQ(client.socket->FreeSendSlots(), 10);
}

}  // namespace
}  // namespace tobbel
