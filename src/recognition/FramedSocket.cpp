/*
 * Carries packets between the game and a TcpStream. Received bytes go from OnReceiveDone through
 * the framer, which hands whole packets to OnPacket, and on to PackageQuene for the main thread.
 * Outgoing packets take a numbered slot that travels with the send and comes back in OnSendDone.
 * IsConnected gates the sends, and paused_ settles which thread starts reading again after a full
 * queue.
 */
#include "recognition/FramedSocket.h"

#include <sstream>
#include <thread>

#include "app/Diagnostics.h"
#include "app/FrameStages.h"
#include "platform/device/Log.h"
#include "platform/net/NetClock.h"
#include "platform/net/TcpStream.h"
#include "recognition/RepeatedLineLog.h"

namespace tobbel {
namespace {

std::string ThreadNumber() {
  std::ostringstream text;
  text << std::this_thread::get_id();
  return text.str();
}

bool Tracing() {
  return Log::Tracing();
}

}  // namespace

FramedSocket::FramedSocket() : nowSeconds(&NetClock::Seconds) {}

FramedSocket::~FramedSocket() {
  // socket is still null if making the stream threw in Make.
  if (socket) socket->Close();
}

std::shared_ptr<FramedSocket> FramedSocket::Make() {
  std::shared_ptr<FramedSocket> made(new FramedSocket());
  // The stream needs a shared pointer to its listener, which does not exist until the constructor
  // has finished.
  made->socket = TcpStream::Make(made, kRecvBufferBytes);
  return made;
}

void FramedSocket::ConnectSocket(const std::string& server, int port) {
  // Testing and setting in one step lets only one of two simultaneous calls connect; OnConnectDone
  // clears the flag on success and failure alike.
  if (IsConnecting.exchange(true)) return;
  socket->Connect(server, static_cast<std::uint16_t>(port));
}

void FramedSocket::OnConnectDone(std::string_view error) {
  RepeatedLineLog::Shared().Debug("thread id: -OnConnectCompleted---------------" + ThreadNumber());
  if (!error.empty()) {
    OnSockeError.Raise(std::string(error));
  } else {
    // Set before OnConnected is raised, so SendData does not turn away a listener that sends at
    // once.
    IsConnected = true;
    socket->StartReceive();
    OnConnected.Raise();
  }
  IsConnecting = false;
}

bool FramedSocket::OnReceiveDone(std::span<const std::uint8_t> bytes) {
  recvBufferLen = static_cast<int>(bytes.size());
  switch (framer.DoPackage(bytes, *this)) {
    case PacketFramer::Result::Ok:
      if (!PackageQuene.Full()) return true;
      // Full: no more reading, so the service's sends wait in TCP until the game catches up.
      paused_ = true;
      // The main thread may have emptied the queue between the check and the flag.
      return !PackageQuene.Full() && paused_.exchange(false);
    case PacketFramer::Result::BadPacketLength:
      OnSockeError.Raise("BadPacketLength");
      return false;
    case PacketFramer::Result::TooManyPackets:
      OnSockeError.Raise("TooManyPackets");
      return false;
  }
  return false;
}

void FramedSocket::OnPacket(std::vector<std::uint8_t>&& packet) {
  Diagnostics::imgRecieveTime = NetClock::UnixMilliseconds();
  FrameStages::Shared().Mark(FrameStages::Replied);
  if (Tracing()) Log::Trace("OnReceive :" + NetClock::TraceTime());
  // Queued before OnReceive is raised, so a listener finds the packet there.
  PackageQuene.Enqueue(std::move(packet));
  OnReceive.Raise();
}

void FramedSocket::OnReceiveFailed(std::string_view error) {
  OnSockeError.Raise(std::string(error));
}

void FramedSocket::SendData(std::uint16_t code, std::vector<std::uint8_t> data) {
  if (!IsConnected) return;
  if (Tracing()) {
    Log::Trace("sent :" + std::to_string(code) +
               "sendEventArgs.Count: " + std::to_string(sendEventArgs.FreeCount()) + "   " + "0");
    Log::Trace("sent :" + NetClock::TraceTime());
  }
  const int slot = sendEventArgs.Take(NetClock::Ticks());
  if (slot >= 0) {
    WaitCount = 0.0F;
    socket->Send(slot, std::move(data));
    return;
  }
  // All ten in flight: a stale camera frame is better dropped than queued behind a slow link.
  if (WaitCount == 0.0F) BeginWaitTime = nowSeconds();
  WaitCount += 1.0F;
  // Both limits must be passed: at sixty refusals a second the 101st comes within two seconds, but
  // the connection stays open until 30 s after the first. A send that gets a slot starts the count
  // afresh.
  if (WaitCount > kMaxRefusedSends && nowSeconds() - BeginWaitTime > kRefusedSendSeconds) {
    DisConnect();
  }
}

void FramedSocket::OnSendDone(int tag, std::string_view error, std::vector<std::uint8_t>&&) {
  // Given back before the error check, so a failed send does not use up its slot.
  const std::int64_t started = sendEventArgs.Release(tag);
  if (!error.empty()) {
    OnSockeError.Raise(std::string(error));
    return;
  }
  if (Tracing()) {
    Log::Trace("OnSend :" + NetClock::TraceTime() + "  " +
               std::to_string(NetClock::Ticks() - started));
  }
  Diagnostics::imgSentTime = NetClock::UnixMilliseconds();
  FrameStages::Shared().Mark(FrameStages::Sent);
}

void FramedSocket::ResumeReceive() {
  // The exchange comes last, so the flag stays set until the queue is drained, and only the thread
  // that gets true from it starts a receive.
  if (paused_.load() && PackageQuene.Drained() && paused_.exchange(false)) socket->StartReceive();
}

void FramedSocket::DisConnect() {
  socket->Close();
  OnDisconnected.Raise();
}

}  // namespace tobbel
