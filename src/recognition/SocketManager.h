#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "protocol/ProtocolEnum.h"
#include "protocol/SocketDataConvertor.h"
#include "protocol/SocketValue.h"
#include "recognition/FrameGate.h"
#include "recognition/ReconnectBackOff.h"

namespace tobbel {

class FramedSocket;

// The one owner of the connection to the recognition service: connects the current client,
// encodes what is sent, and once per frame (TestReceive, the frame loop's socket pump) decodes
// every packet that arrived and hands its values to the handlers registered for its code.
//
// Main thread only, except the three client listeners, which run on the network thread and only
// note the client's failure; the replacement happens in the next pump, never nested inside the
// failing call, and the new connect after a back-off pause (ReconnectBackOff), so neither a
// missing service nor one that accepts and resets is called every frame. One pump handles at
// most the packets waiting when it starts, and stops after kPumpSeconds once one is handled, so
// a flooding service cannot hold the frame. Made at first use (through Singletons), never
// destroyed while the game runs.
class SocketManager {
 public:
  using Handler = std::function<void(const SocketValueList&)>;
  static constexpr std::size_t kMaxWaitingPackets = 10;
  static constexpr double kPumpSeconds = 0.004;
  // Reply bytes one frame may decode, on average: a frame's credit, carried over as a debt when
  // one packet takes more, so a service sending packets of a mebibyte gets one every few frames.
  // Real replies are a few hundred bytes.
  static constexpr std::int64_t kPumpBytes = 256 * 1024;
  static constexpr double kDropLineSeconds = 10.0;

  [[nodiscard]] static SocketManager& Ins();
  SocketManager(const SocketManager&) = delete;
  SocketManager& operator=(const SocketManager&) = delete;

  // Replaces the client by a new one connecting to server:port; both are kept for reconnecting.
  void ConnectSocket(const std::string& server, int port);
  // true when a packet went to a connected client (which may still drop it when its ten send
  // slots are busy).
  bool SendData(ProtocolEnum code, const SocketValueList& data);
  bool SendData(std::uint16_t code, const SocketValueList& data);
  // Adds a handler after those the code already has; there is no removal.
  void RegisterHandler(ProtocolEnum code, Handler handler);
  void RegisterHandler(std::uint16_t code, Handler handler);
  // The per-frame pump.
  void TestReceive();
  // The camera's frames, one in flight: the camera asks it before sending, the replies open it.
  [[nodiscard]] FrameGate& Frames() { return frames_; }
  // Drops the current client (its waiting packets with it; its callbacks reach nobody any more)
  // and makes a new, unconnected one.
  void Init();

  // The current client (null before the first connect).
  [[nodiscard]] const std::shared_ptr<FramedSocket>& Client() const { return socket; }
  // The address and port kept for reconnecting; empty and 0 before the first connect.
  [[nodiscard]] const std::string& Address() const { return Ip; }
  [[nodiscard]] std::int32_t ServerPort() const { return Port; }
  // Monotonic seconds for the pump's bound and the back-off; tests put in their own.
  using SecondsClock = double (*)();
  void SetClock(SecondsClock clock) { nowSeconds = clock; }
  // When the next connect is due after a failure; none while connected or connecting.
  [[nodiscard]] std::optional<double> RetryAt() const { return retryAt_; }

 private:
  friend class Singletons;

  std::map<std::uint16_t, std::vector<Handler>> DicHandler;
  std::shared_ptr<FramedSocket> socket;
  std::string Ip;
  std::int32_t Port = 0;
  SecondsClock nowSeconds;
  SocketManager();
  ~SocketManager();

  // A failure of the client of this generation, noted on the network thread.
  struct Failure {
    std::uint64_t client = 0;
    bool disconnected = false;  // OnDisconnected rather than OnSockeError
    std::string error;
  };
  void Note(std::uint64_t client, bool disconnected, const std::string& error);
  // Handles a noted failure of the current client; true when it reconnected.
  bool Reconnect();
  void DropListeners();
  void Connect();
  void Pump();

  SocketDataConvertor convertor_;
  FrameGate frames_;
  ReconnectBackOff backOff_;
  std::optional<double> retryAt_;
  std::int64_t byteCredit_ = 0;
  // When the last backlog line was written, and what was dropped since without a line.
  std::optional<double> dropLineAt_;
  std::size_t dropped_ = 0;
  std::minstd_rand jitter_;
  std::mutex failureMutex_;
  std::optional<Failure> failure_;
  std::atomic<std::uint64_t> generation_{0};
  int connectedId_ = 0;
  int disconnectedId_ = 0;
  int errorId_ = 0;
};

}  // namespace tobbel
