#include "recognition/SocketManager.h"

#include <exception>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "app/LogUtils.h"
#include "app/Singletons.h"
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

SocketManager::SocketManager() {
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
    LogUtils::Log("OnConnected");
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
  Init();
  Ip = server;
  Port = port;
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
  if (!noted || noted->client != generation_.load()) return false;
  Debug(noted->disconnected ? std::string("OnDisconnected") : "OnSockeError:" + noted->error);
  ConnectSocket(Ip, Port);
  return true;
}

void SocketManager::TestReceive() {
  // The new client has nothing queued yet; the old one's packets go with it.
  if (Reconnect()) return;
  if (!socket || !socket->IsConnected) return;
  const std::size_t waiting = socket->PackageQuene.Count();
  if (waiting > kMaxWaitingPackets) {
    LogUtils::LogError("TestReceive error: " + std::to_string(waiting));
    // Stale replies: dropped, so handling resumes with the next reply instead of stopping.
    socket->PackageQuene.Clear();
    return;
  }
  try {
    Pump();
  } catch (const std::exception& e) {
    LogUtils::LogError(std::string("TestReceive handler error: ") + e.what());
  }
}

void SocketManager::Pump() {
  const std::shared_ptr<FramedSocket> client = socket;
  SocketBytes packet;
  // A handler that reconnects ends the pump: the old client's packets are never handled.
  while (socket == client && client->PackageQuene.TryDequeue(packet)) {
    std::uint16_t code = 0;
    const std::optional<SocketValueList> values = convertor_.ByteToData(packet, code);
    if (!values) {
      LogUtils::LogError("TestReceive decode error: " + std::to_string(code) + " length " +
                         std::to_string(packet.size()));
      return;  // the packets behind it wait for the next frame
    }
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
