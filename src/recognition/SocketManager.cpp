#include "recognition/SocketManager.h"

#include <algorithm>
#include <exception>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "app/FrameStages.h"
#include "app/Singletons.h"
#include "platform/device/Log.h"
#include "platform/net/NetClock.h"
#include "recognition/FramedSocket.h"
#include "recognition/RepeatedLineLog.h"

namespace tobbel {
namespace {

bool made = false;

void Debug(const std::string& line) {
  RepeatedLineLog::Shared().Debug(line);
}

}  // namespace

SocketManager& SocketManager::Ins() {
  return Singletons::Of<SocketManager>();
}

SocketManager::SocketManager() : nowSeconds(&NetClock::Seconds), jitter_(std::random_device{}()) {
  if (made) throw std::logic_error("SocketManager Ins...");
  made = true;
}

void SocketManager::DropListeners() {
  if (!socket) return;
  socket->OnConnected.Remove(connectedId_);
  socket->OnDisconnected.Remove(disconnectedId_);
  socket->OnSockeError.Remove(errorId_);
}

void SocketManager::Init() {
  if (socket) {
    DropListeners();
    socket->DisConnect();
  }
  const std::uint64_t client = ++generation_;
  {
    std::lock_guard lock(failureMutex_);
    failure_.reset();
  }
  socket = FramedSocket::Make();
  connectedId_ = socket->OnConnected.Add([] {
    std::ostringstream id;
    id << std::this_thread::get_id();
    Log::Debug("OnConnected");
    Debug("thread id: -OnConnected---------------" + id.str());
  });
  disconnectedId_ =
      socket->OnDisconnected.Add([this, client] { Note(client, true, std::string()); });
  errorId_ = socket->OnSockeError.Add(
      [this, client](const std::string& error) { Note(client, false, error); });
}

void SocketManager::Note(std::uint64_t client, bool disconnected, const std::string& error) {
  std::lock_guard lock(failureMutex_);
  // The first notice of the current client counts; later ones (a failed send after a failed
  // receive) and a replaced client's are moot.
  if (client != generation_.load() || failure_) return;
  failure_ = Failure{client, disconnected, error};
}

void SocketManager::ConnectSocket(const std::string& server, int port) {
  Ip = server;
  Port = port;
  Connect();
}

void SocketManager::Connect() {
  const std::string server = Ip;
  const int port = Port;
  retryAt_.reset();
  Init();
  Debug("Trying to connect to :" + server + ":" + std::to_string(port));
  socket->ConnectSocket(server, port);
}

bool SocketManager::SendData(ProtocolEnum code, const SocketValueList& data) {
  return SendData(CodeOf(code), data);
}

bool SocketManager::SendData(std::uint16_t code, const SocketValueList& data) {
  if (!socket || !socket->IsConnected) return false;
  std::optional<SocketBytes> packet = convertor_.DataToByte(code, data);
  if (!packet) {
    Debug("socket cs arg error..");
    return false;
  }
  socket->SendData(code, std::move(*packet));
  return true;
}

void SocketManager::RegisterHandler(ProtocolEnum code, Handler handler) {
  RegisterHandler(CodeOf(code), std::move(handler));
}

void SocketManager::RegisterHandler(std::uint16_t code, Handler handler) {
  DicHandler[code].push_back(std::move(handler));
}

bool SocketManager::Reconnect() {
  std::optional<Failure> noted;
  {
    std::lock_guard lock(failureMutex_);
    noted.swap(failure_);
  }
  if (noted && noted->client == generation_.load()) {
    Debug(noted->disconnected ? std::string("OnDisconnected") : "OnSockeError:" + noted->error);
    const double pause = backOff_.Next(std::uniform_real_distribution<double>(0.0, 1.0)(jitter_));
    if (backOff_.NewStep()) {
      std::ostringstream step;
      step << "reconnect back-off: " << backOff_.Step() << " s";
      Log::Debug(step.str());
    }
    // The failed client goes now, with its waiting packets; the new one connects when due.
    Init();
    retryAt_ = nowSeconds() + pause;
    return true;
  }
  if (!retryAt_) return false;
  if (nowSeconds() >= *retryAt_) Connect();
  return true;
}

void SocketManager::TestReceive() {
  // The new client has nothing queued yet; the old one's packets go with it.
  if (Reconnect()) return;
  if (!socket || !socket->IsConnected) return;
  const std::shared_ptr<FramedSocket> client = socket;
  const std::size_t waiting = client->PackageQuene.Count();
  if (waiting > kMaxWaitingPackets) {
    // A flood drops every frame: one line, then at most one every kDropLineSeconds with what
    // was dropped in between.
    const double now = nowSeconds();
    if (!dropLineAt_ || now - *dropLineAt_ >= kDropLineSeconds) {
      Log::Error("TestReceive error: " + std::to_string(waiting) +
                 (dropped_ > 0 ? " (and " + std::to_string(dropped_) +
                                     " stale replies dropped since the last line)"
                               : std::string()));
      dropLineAt_ = now;
      dropped_ = 0;
    } else {
      dropped_ += waiting;
    }
    // Stale replies: dropped, so handling resumes with the next reply instead of stopping.
    client->PackageQuene.Clear();
    client->ResumeReceive();
    return;
  }
  byteCredit_ = std::min(byteCredit_ + kPumpBytes, kPumpBytes);
  try {
    Pump();
  } catch (const std::exception& e) {
    Log::Error(std::string("TestReceive handler error: ") + e.what());
  }
  client->ResumeReceive();
}

void SocketManager::Pump() {
  const std::shared_ptr<FramedSocket> client = socket;
  SocketBytes packet;
  // Only what was waiting at the start, and after the first packet only while time is left:
  // what keeps arriving meanwhile waits for the next frame.
  const std::size_t due = client->PackageQuene.Count();
  const double until = nowSeconds() + kPumpSeconds;
  // A handler that reconnects ends the pump: the old client's packets are never handled.
  for (std::size_t n = 0; n < due && socket == client; ++n) {
    if (byteCredit_ <= 0 || (n > 0 && nowSeconds() >= until)) return;
    if (!client->PackageQuene.TryDequeue(packet)) return;
    byteCredit_ -= static_cast<std::int64_t>(packet.size());
    std::uint16_t code = 0;
    const std::optional<SocketValueList> values = convertor_.ByteToData(packet, code);
    if (!values) {
      Log::Error("TestReceive decode error: " + std::to_string(code) + " length " +
                 std::to_string(packet.size()));
      return;  // the packets behind it wait for the next frame
    }
    // The service answers: the next failure starts the back-off from its first step.
    backOff_.Reset();
    if (code == CodeOf(ProtocolEnum::SC_FIND_PLAYER) ||
        code == CodeOf(ProtocolEnum::SC_LOCK_PLAYER) ||
        code == CodeOf(ProtocolEnum::SC_ACTION_PLAYER) ||
        code == CodeOf(ProtocolEnum::SC_ACTION_PLAYER_TEST))
      FrameStages::Shared().Mark(FrameStages::Handled);
    const auto found = DicHandler.find(code);
    if (found == DicHandler.end()) continue;
    // By index: a handler may register another one for the same code.
    for (std::size_t i = 0; i < found->second.size(); ++i) {
      const Handler handler = found->second[i];
      handler(*values);
    }
  }
}

SocketManager::~SocketManager() {
  // Once the listeners are off, no network thread reaches this manager any more.
  if (socket) {
    DropListeners();
    socket->DisConnect();
  }
  made = false;
}

}  // namespace tobbel
