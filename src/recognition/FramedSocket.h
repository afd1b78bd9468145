#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/net/TcpStreamListener.h"
#include "protocol/PacketFramer.h"
#include "recognition/FramerLog.h"
#include "recognition/PacketQueue.h"
#include "recognition/SendSlotPool.h"
#include "recognition/SocketCallback.h"

namespace tobbel {

class TcpStream;

// The game's end of the connection to the recognition service: one IPv4 TCP connection whose
// connect, receives and sends complete on the network thread. Received bytes are cut into whole
// packets (header included) that go on PackageQuene, the only hand-over to the main thread.
// Packets are sent through ten slots; a packet that finds all ten busy is dropped.
//
// One client serves one connection: after any error or DisConnect its owner makes a new one.
// Callbacks run on the network thread (OnDisconnected on the thread calling DisConnect).
class FramedSocket final : public TcpStreamListener,
                           private PacketFramer::Sink,
                           public std::enable_shared_from_this<FramedSocket> {
 public:
  static constexpr std::size_t kRecvBufferBytes = 2046;
  static constexpr float kMaxRefusedSends = 100.0F;
  static constexpr double kRefusedSendSeconds = 30.0;

  [[nodiscard]] static std::shared_ptr<FramedSocket> Make();
  ~FramedSocket() override;
  FramedSocket(const FramedSocket&) = delete;
  FramedSocket& operator=(const FramedSocket&) = delete;

  // server: an IPv4 address as text (never a host name). Returns at once; the outcome arrives as
  // OnConnected or OnSockeError. Does nothing while a connect is under way.
  void ConnectSocket(const std::string& server, int port);
  // data: one whole packet; code serves the trace only. Main thread.
  void SendData(std::uint16_t code, std::vector<std::uint8_t> data);
  // Closes the connection and raises OnDisconnected.
  void DisConnect();
  // Main thread, once the queue has been taken from: reading starts again if it stopped for a
  // full queue and the queue is drained.
  void ResumeReceive();
  // Reading stopped for a full queue.
  [[nodiscard]] bool ReceivePaused() const { return paused_.load(); }

  // Set once the connect succeeded and never cleared.
  std::atomic<bool> IsConnected{false};
  std::atomic<bool> IsConnecting{false};

  SocketCallback<> OnConnected;
  SocketCallback<> OnDisconnected;
  SocketCallback<> OnReceive;
  SocketCallback<const std::string&> OnSockeError;
  PacketQueue PackageQuene;

  [[nodiscard]] int FreeSendSlots() const { return sendEventArgs.FreeCount(); }
  // The clock of the refused-send time-out; tests put in their own.
  using SecondsClock = double (*)();
  SecondsClock nowSeconds;

 private:
  FramedSocket();

  void OnConnectDone(std::string_view error) override;
  bool OnReceiveDone(std::span<const std::uint8_t> bytes) override;
  void OnReceiveFailed(std::string_view error) override;
  void OnSendDone(int tag, std::string_view error, std::vector<std::uint8_t>&& bytes) override;
  void OnPacket(std::vector<std::uint8_t>&& packet) override;

  std::shared_ptr<TcpStream> socket;
  FramerLog framerLog;
  // The reassembly state; touched by the network thread only.
  PacketFramer framer{PacketFramer::kMaxPacketBytes, &framerLog};
  int recvBufferLen = 0;
  // Set by the network thread when it stops reading for a full queue; whoever clears it (the
  // network thread finding room at once, or ResumeReceive) starts the one next receive.
  std::atomic<bool> paused_{false};
  SendSlotPool sendEventArgs;
  // Main thread only: the current run of sends refused for want of a free slot.
  double BeginWaitTime = 0.0;
  float WaitCount = 0.0F;
};

}  // namespace tobbel
