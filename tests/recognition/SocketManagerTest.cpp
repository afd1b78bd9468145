#include "recognition/SocketManager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "protocol/Bytes.h"
#include "protocol/SocketDataConvertor.h"
#include "recognition/FramedSocket.h"
#include "recognition/LogLines.h"
#include "recognition/TestPeer.h"

namespace tobbel {
namespace {

using test::TestPeer;

// The hostile peers of these tests listen on a loopback address of their own.
constexpr const char* kHostileHost = "127.22.1.1";

// A clock the test moves by hand.
double fakeNow = 100.0;
double FakeClock() {
  return fakeNow;
}
// A clock that moves 5 ms each time it is read: every packet handled takes longer than the pump's
// share of a frame.
double SlowClock() {
  fakeNow += 0.005;
  return fakeNow;
}

SocketBytes Reply106(float x1, std::int32_t action, std::uint16_t code = 106) {
  SocketDataConvertor codec;
  return *codec.DataToByte(code, {SocketValue(x1), SocketValue(0.2F), SocketValue(0.7F),
                                  SocketValue(0.9F), SocketValue(action)});
}

class SocketManagerTest : public ::testing::Test {
 protected:
  // Frames of the pump until the condition holds; false after the guard.
  bool PumpUntil(const std::function<bool()>& done) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < until) {
      manager.TestReceive();
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }
  // Waits without pumping (the packets pile up in the client's queue).
  bool WaitFor(const std::function<bool()>& done) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < until) {
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }
  bool Connect(TestPeer& peer, const char* host = TestPeer::kHost) {
    manager.ConnectSocket(host, peer.Port());
    if (!peer.Accept()) return false;
    return PumpUntil([this] { return manager.Client()->IsConnected.load(); });
  }
  std::size_t Waiting() { return manager.Client()->PackageQuene.Count(); }

  test::LogLines log;
  SocketManager& manager = SocketManager::Ins();
  const std::thread::id mainThread = std::this_thread::get_id();
};

TEST_F(SocketManagerTest, WithoutAClientSendFailsAndThePumpDoesNothing) {
  EXPECT_FALSE(manager.SendData(ProtocolEnum::CS_FIND_PLAYER, {SocketValue()}));
  manager.TestReceive();
  EXPECT_EQ(manager.Client(), nullptr);
}

TEST_F(SocketManagerTest, RepliesReachHandlersOnTheMainThreadInOrder) {
  std::vector<std::string> calls;
  manager.RegisterHandler(ProtocolEnum::SC_ACTION_PLAYER, [&](const SocketValueList& v) {
    EXPECT_EQ(std::this_thread::get_id(), mainThread);
    calls.push_back("first " + std::to_string(*v[4].Int()));
  });
  manager.RegisterHandler(ProtocolEnum::SC_ACTION_PLAYER, [&](const SocketValueList& v) {
    calls.push_back("second " + std::to_string(*v[4].Int()));
  });
  manager.RegisterHandler(ProtocolEnum::SC_FIND_PLAYER, [&](const SocketValueList& v) {
    calls.push_back("find " + std::to_string(v[0].List()->size()));
  });
  TestPeer peer;
  ASSERT_TRUE(Connect(peer));
  SocketDataConvertor codec;
  SocketBytes stream = Reply106(0.3F, 20003);
  const SocketBytes find = *codec.DataToByte(102, {SocketValue(SocketValue::Records{})});
  const SocketBytes test108 = Reply106(0.3F, 20001, 108);
  const SocketBytes last = Reply106(0.3F, -1);
  for (const SocketBytes* p : {&find, &test108, &last})
    stream.insert(stream.end(), p->begin(), p->end());
  peer.Send(stream);
  ASSERT_TRUE(PumpUntil([&] { return calls.size() == 5; }));
  EXPECT_EQ(calls, (std::vector<std::string>{"first 20003", "second 20003", "find 0", "first -1",
                                             "second -1"}));
  EXPECT_EQ(log.Count("E "), 0U);  // 108 has no handler: dropped without a word
}

TEST_F(SocketManagerTest, TenWaitingAreHandledElevenAreDropped) {
  int handled = 0;
  manager.RegisterHandler(ProtocolEnum::SC_ACTION_PLAYER,
                          [&](const SocketValueList&) { ++handled; });
  TestPeer peer;
  ASSERT_TRUE(Connect(peer));
  const SocketBytes reply = Reply106(0.5F, -1);
  for (int i = 0; i < 10; ++i)
    peer.Send(reply);
  ASSERT_TRUE(WaitFor([&] { return Waiting() == 10; }));
  manager.TestReceive();
  EXPECT_EQ(handled, 10);

  handled = 0;
  for (int i = 0; i < 11; ++i)
    peer.Send(reply);
  ASSERT_TRUE(WaitFor([&] { return Waiting() == 11; }));
  manager.TestReceive();
  EXPECT_EQ(handled, 0);
  EXPECT_EQ(log.Count("E TestReceive error: 11"), 1U);
  EXPECT_EQ(Waiting(), 0U);
  // The backlog went; the next reply is handled as usual.
  peer.Send(reply);
  ASSERT_TRUE(PumpUntil([&] { return handled == 1; }));
}

// A flooding service: the pump handles what waited when it started, the network thread stops
// reading while the queue is full (so TCP holds the service back), and goes on once the queue
// drains.
TEST_F(SocketManagerTest, AFloodFillsTheQueueToItsBoundAndReadingStopsUntilItDrains) {
  int handled = 0;
  manager.RegisterHandler(ProtocolEnum::SC_ACTION_PLAYER,
                          [&](const SocketValueList&) { ++handled; });
  TestPeer peer(kHostileHost);
  ASSERT_TRUE(Connect(peer, kHostileHost));
  const SocketBytes reply = Reply106(0.5F, -1);
  SocketBytes fifty;
  for (int i = 0; i < 50; ++i)
    fifty.insert(fifty.end(), reply.begin(), reply.end());
  std::atomic<bool> stop{false};
  std::atomic<bool> finished{false};
  std::atomic<std::size_t> sent{0};
  std::thread flood([&] {
    try {
      while (!stop) {
        peer.Send(fifty);
        sent += 50;
      }
    } catch (const std::exception&) {
      // Reset by the test when the game never read again.
    }
    finished = true;
  });
  ASSERT_TRUE(WaitFor([&] { return manager.Client()->ReceivePaused(); }));
  const std::size_t held = Waiting();
  EXPECT_GE(held, PacketQueue::kMaxPackets);
  EXPECT_LE(held, PacketQueue::kMaxPackets + PacketFramer::kMaxPacketsPerRead);
  // Nothing is read while the queue is full: the rest waits in TCP, not in the game.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(Waiting(), held);
  EXPECT_GT(sent.load(), held) << "the service was held back, not the game's queue grown";

  // A frame drops the stale backlog and lets reading go on; replies are handled again.
  manager.TestReceive();
  EXPECT_EQ(log.Count("E TestReceive error: " + std::to_string(held)), 1U);
  stop = true;
  // The game reads again: the flood's last send goes through and the peer stops.
  const bool drained = PumpUntil([&] { return finished.load(); });
  if (!drained) peer.Shutdown();  // unblocks the flood's send so the test can end
  flood.join();
  ASSERT_TRUE(drained);
  // Once the backlog in TCP is read (and dropped as stale), a reply is handled again.
  EXPECT_TRUE(PumpUntil([&] {
    peer.Send(reply);
    return handled > 0;
  }));
  // Every frame of the flood dropped a backlog; one line told of it.
  EXPECT_EQ(log.Count("E TestReceive error: "), 1U);
}

// Backlogs dropped frame after frame make one line, then one every ten seconds at most with
// what went without a line.
TEST_F(SocketManagerTest, DroppedBacklogsAreToldOnceATenSecondsAtMost) {
  fakeNow = 100.0;
  manager.SetClock(&FakeClock);
  TestPeer peer(kHostileHost);
  ASSERT_TRUE(Connect(peer, kHostileHost));
  const SocketBytes reply = Reply106(0.5F, -1);
  const auto backlog = [&] {
    for (int i = 0; i < 11; ++i)
      peer.Send(reply);
    ASSERT_TRUE(WaitFor([&] { return Waiting() == 11; }));
    manager.TestReceive();
  };
  backlog();
  fakeNow += 5.0;
  backlog();
  backlog();
  EXPECT_EQ(log.Count("E TestReceive error: "), 1U);
  fakeNow += 5.0;
  backlog();
  EXPECT_EQ(log.Count("E TestReceive error: "), 2U);
  EXPECT_EQ(log.Count("E TestReceive error: 11 (and 22 stale replies dropped since the last line)"),
            1U);
}

// The pump handles at most the packets waiting when it starts: what arrives meanwhile is the
// next frame's.
TEST_F(SocketManagerTest, OnePumpHandlesOnlyThePacketsWaitingAtItsStart) {
  TestPeer peer(kHostileHost);
  ASSERT_TRUE(Connect(peer, kHostileHost));
  int handled = 0;
  const SocketBytes reply = Reply106(0.5F, -1);
  manager.RegisterHandler(ProtocolEnum::SC_ACTION_PLAYER, [&](const SocketValueList&) {
    if (handled++ == 0) {
      for (int i = 0; i < 4; ++i)
        peer.Send(reply);
      WaitFor([&] { return Waiting() == 7; });
    }
  });
  for (int i = 0; i < 4; ++i)
    peer.Send(reply);
  ASSERT_TRUE(WaitFor([&] { return Waiting() == 4; }));
  manager.TestReceive();
  EXPECT_EQ(handled, 4);
  EXPECT_EQ(Waiting(), 4U);
  manager.TestReceive();
  EXPECT_EQ(handled, 8);
}

// Past its share of the frame the pump stops, after one packet at least.
TEST_F(SocketManagerTest, APumpPastItsTimeLeavesTheRestForTheNextFrame) {
  TestPeer peer(kHostileHost);
  ASSERT_TRUE(Connect(peer, kHostileHost));
  int handled = 0;
  manager.RegisterHandler(ProtocolEnum::SC_ACTION_PLAYER,
                          [&](const SocketValueList&) { ++handled; });
  const SocketBytes reply = Reply106(0.5F, -1);
  for (int i = 0; i < 6; ++i)
    peer.Send(reply);
  ASSERT_TRUE(WaitFor([&] { return Waiting() == 6; }));
  manager.SetClock(&SlowClock);
  manager.TestReceive();
  EXPECT_EQ(handled, 1);
  manager.TestReceive();
  EXPECT_EQ(handled, 2);
  manager.SetClock(&FakeClock);
  manager.TestReceive();
  EXPECT_EQ(handled, 6);
}

// Packets far larger than a reply decode one every few frames: each frame adds its byte credit,
// and a packet past it leaves a debt the next frames pay.
TEST_F(SocketManagerTest, LargePacketsAreDecodedWithinTheFramesByteCredit) {
  TestPeer peer(kHostileHost);
  ASSERT_TRUE(Connect(peer, kHostileHost));
  int handled = 0;
  manager.RegisterHandler(ProtocolEnum::SC_FIND_PLAYER, [&](const SocketValueList&) { ++handled; });
  SocketDataConvertor codec;
  const SocketValueList box{SocketValue(0.1F), SocketValue(0.2F), SocketValue(0.3F),
                            SocketValue(0.9F)};
  // Between two and three credits each: the first leaves a debt of over one credit, so the
  // second waits a frame.
  const SocketBytes big = *codec.DataToByte(102, {SocketValue(SocketValue::Records(36000, box))});
  ASSERT_GT(big.size(), 2 * SocketManager::kPumpBytes);
  ASSERT_LT(big.size(), 3 * SocketManager::kPumpBytes);
  for (int i = 0; i < 2; ++i)
    peer.Send(big);
  ASSERT_TRUE(WaitFor([&] { return Waiting() == 2; }));
  std::vector<int> afterEachFrame;
  for (int frame = 0; frame < 5; ++frame) {
    manager.TestReceive();
    afterEachFrame.push_back(handled);
  }
  EXPECT_EQ(afterEachFrame, (std::vector<int>{1, 1, 2, 2, 2}));
}

// Reconnects wait 0.5 s, then 1 s, 2 s, ... up to 8 s, with one line per step; a handled reply
// starts the steps again.
TEST_F(SocketManagerTest, RefusedConnectsBackOffStepByStep) {
  fakeNow = 100.0;
  manager.SetClock(&FakeClock);
  const int port = TestPeer::RefusedPort(kHostileHost);
  manager.ConnectSocket(kHostileHost, port);
  std::shared_ptr<FramedSocket> tried = manager.Client();  // held, so no new one takes its address
  std::vector<double> pauses;
  for (int attempt = 0; attempt < 7; ++attempt) {
    // The attempt fails; the pump then waits for the pause before the next one.
    ASSERT_TRUE(PumpUntil([&] { return manager.RetryAt().has_value(); })) << attempt;
    const double pause = *manager.RetryAt() - fakeNow;
    pauses.push_back(pause);
    fakeNow += pause - 0.01;
    for (int frame = 0; frame < 5; ++frame)
      manager.TestReceive();
    EXPECT_TRUE(manager.RetryAt().has_value()) << "no connect before the pause is over";
    EXPECT_FALSE(manager.Client()->IsConnecting.load());
    fakeNow += 0.02;
    manager.TestReceive();
    EXPECT_FALSE(manager.RetryAt().has_value()) << attempt;
    EXPECT_NE(manager.Client(), tried);
    tried = manager.Client();
  }
  const double steps[] = {0.5, 1.0, 2.0, 4.0, 8.0, 8.0, 8.0};
  for (std::size_t i = 0; i < pauses.size(); ++i) {
    EXPECT_LE(pauses[i], steps[i] + 1e-9) << i;
    EXPECT_GE(pauses[i], steps[i] * (1.0 - ReconnectBackOff::kJitter) - 1e-9) << i;
  }
  for (const char* step : {"0.5", "1", "2", "4", "8"})
    EXPECT_EQ(log.Count(std::string("D reconnect back-off: ") + step + " s"), 1U) << step;
  EXPECT_EQ(log.Count("D reconnect back-off: "), 5U) << "one line per step, not per try";
}

TEST_F(SocketManagerTest, AHandledReplyStartsTheBackOffAgain) {
  fakeNow = 100.0;
  manager.SetClock(&FakeClock);
  int handled = 0;
  manager.RegisterHandler(ProtocolEnum::SC_ACTION_PLAYER,
                          [&](const SocketValueList&) { ++handled; });
  TestPeer peer(kHostileHost);
  ASSERT_TRUE(Connect(peer, kHostileHost));
  // Three resets in a row: the pause grows to its third step.
  for (int i = 0; i < 3; ++i) {
    peer.ResetClient();
    ASSERT_TRUE(PumpUntil([&] { return manager.RetryAt().has_value(); }));
    const double pause = *manager.RetryAt() - fakeNow;
    EXPECT_GT(pause, 0.5 * (1 << i) * (1.0 - ReconnectBackOff::kJitter) - 1e-9) << i;
    fakeNow += pause;
    manager.TestReceive();
    ASSERT_TRUE(peer.Accept());
    ASSERT_TRUE(PumpUntil([&] { return manager.Client()->IsConnected.load(); }));
  }
  peer.Send(Reply106(0.5F, -1));
  ASSERT_TRUE(PumpUntil([&] { return handled == 1; }));
  peer.ResetClient();
  ASSERT_TRUE(PumpUntil([&] { return manager.RetryAt().has_value(); }));
  EXPECT_LE(*manager.RetryAt() - fakeNow, ReconnectBackOff::kFirstSeconds);
  EXPECT_GE(log.Count("D OnSockeError:ConnectionReset"), 1U) << "the error's own name";
}

TEST_F(SocketManagerTest, RefusedConnectIsTriedAgainInALaterFrame) {
  const int port = TestPeer::RefusedPort();
  manager.ConnectSocket(TestPeer::kHost, port);
  std::vector<FramedSocket*> clients{manager.Client().get()};
  // One new client per frame at most, each made by the pump after its predecessor failed.
  ASSERT_TRUE(PumpUntil([&] {
    if (manager.Client().get() != clients.back()) clients.push_back(manager.Client().get());
    return clients.size() >= 3;
  }));
  EXPECT_EQ(clients.size(), 3U);
  EXPECT_EQ(log.Count("D OnSockeError:ConnectionRefused"), 1U);  // repeats are summarised
  EXPECT_EQ(log.Count("D Trying to connect to :" + std::string(TestPeer::kHost) + ":" +
                      std::to_string(port)),
            1U);
  EXPECT_EQ(manager.Address(), TestPeer::kHost);
  EXPECT_EQ(manager.ServerPort(), port);
}

TEST_F(SocketManagerTest, PeerThatClosesGivesEndOfFileAndAReconnect) {
  TestPeer peer;
  ASSERT_TRUE(Connect(peer));
  const FramedSocket* first = manager.Client().get();
  peer.CloseClient();
  ASSERT_TRUE(PumpUntil([&] { return manager.Client().get() != first; }));
  EXPECT_EQ(log.Count("D OnSockeError:EndOfFile"), 1U);
  // The new connect comes from a later frame, after the back-off's first pause.
  ASSERT_TRUE(PumpUntil([&] { return peer.AcceptWaiting(); }));
  ASSERT_TRUE(PumpUntil([&] { return manager.Client()->IsConnected.load(); }));
}

TEST_F(SocketManagerTest, OldClientsPacketsAreNeverHandledAfterAReconnect) {
  int handled = 0;
  manager.RegisterHandler(ProtocolEnum::SC_ACTION_PLAYER,
                          [&](const SocketValueList&) { ++handled; });
  TestPeer peer;
  ASSERT_TRUE(Connect(peer));
  const SocketBytes reply = Reply106(0.5F, -1);
  const std::shared_ptr<FramedSocket> old = manager.Client();
  std::atomic<bool> closed{false};
  const int listener = old->OnSockeError.Add([&](const std::string&) { closed = true; });
  for (int i = 0; i < 3; ++i)
    peer.Send(reply);
  peer.CloseClient();
  // The packets and the close have both arrived; then frames run: the replacement comes first.
  const bool arrived = WaitFor([&] { return old->PackageQuene.Count() == 3 && closed.load(); });
  old->OnSockeError.Remove(listener);
  ASSERT_TRUE(arrived);
  ASSERT_TRUE(PumpUntil([&] { return manager.Client() != old; }));
  for (int i = 0; i < 5; ++i)
    manager.TestReceive();
  EXPECT_EQ(handled, 0);
}

TEST_F(SocketManagerTest, BadLengthFromThePeerReconnects) {
  TestPeer peer;
  ASSERT_TRUE(Connect(peer));
  const FramedSocket* first = manager.Client().get();
  peer.Send(test::Hex("6A 00 03 00 00 00"));
  ASSERT_TRUE(PumpUntil([&] { return manager.Client().get() != first; }));
  EXPECT_EQ(log.Count("D OnSockeError:BadPacketLength"), 1U);
}

TEST_F(SocketManagerTest, AHundredPacketsArriveWholeAndInOrder) {
  TestPeer peer;
  ASSERT_TRUE(Connect(peer));
  for (int i = 0; i < 100; ++i) {
    SocketBytes picture(static_cast<std::size_t>(100 + i * 37), static_cast<std::uint8_t>(i));
    ASSERT_TRUE(manager.SendData(ProtocolEnum::CS_ACTION_PLAYER, {SocketValue(picture)}));
    // Ten in flight at most; a frame's worth of waiting keeps this test about order, not drops.
    WaitFor([&] { return manager.Client()->FreeSendSlots() > 0; });
  }
  for (int i = 0; i < 100; ++i) {
    SCOPED_TRACE(i);
    const auto packet = peer.ReadPacket();
    ASSERT_TRUE(packet);
    const std::size_t n = static_cast<std::size_t>(100 + i * 37);
    ASSERT_EQ(packet->size(), 10 + n);
    EXPECT_EQ((*packet)[0], 105);
    EXPECT_EQ((*packet)[10], static_cast<std::uint8_t>(i));
    EXPECT_EQ(packet->back(), static_cast<std::uint8_t>(i));
  }
}

TEST_F(SocketManagerTest, EncodingFailureIsReportedAndNothingSent) {
  TestPeer peer;
  ASSERT_TRUE(Connect(peer));
  EXPECT_FALSE(manager.SendData(ProtocolEnum::SC_ACTION_PLAYER, {SocketValue(1)}));
  EXPECT_EQ(log.Count("D socket cs arg error.."), 1U);
}

TEST_F(SocketManagerTest, UndecodablePacketEndsThePumpForTheFrame) {
  int handled = 0;
  manager.RegisterHandler(ProtocolEnum::SC_ACTION_PLAYER,
                          [&](const SocketValueList&) { ++handled; });
  TestPeer peer;
  ASSERT_TRUE(Connect(peer));
  SocketBytes stream = test::Hex("6A 00 0A 00 00 00 00 00 80 3E");  // 106 cut short
  const SocketBytes reply = Reply106(0.5F, -1);
  stream.insert(stream.end(), reply.begin(), reply.end());
  peer.Send(stream);
  ASSERT_TRUE(WaitFor([&] { return Waiting() == 2; }));
  manager.TestReceive();
  EXPECT_EQ(handled, 0);
  EXPECT_EQ(log.Count("E TestReceive decode error: 106"), 1U);
  manager.TestReceive();
  EXPECT_EQ(handled, 1);
}

}  // namespace
}  // namespace tobbel
