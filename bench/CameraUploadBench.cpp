// The camera view's upload and the reply road: the capture-and-send step of CameraControl on a
// 640 x 480 picture (pixels read, JPEG at quality 75, packet made and handed to a connected
// client), and an action reply from its arrival in the socket pump to the hero's move starting.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "AllocationCounter.h"
#include "BenchAddresses.h"
#include "app/Singletons.h"
#include "body/PlayerBody.h"
#include "camera/CameraControl.h"
#include "flow/GameManager.h"
#include "main/GameComponents.h"
#include "main/GameServices.h"
#include "main/MainScene.h"
#include "platform/camera/CameraService.h"
#include "platform/camera/CameraTexture.h"
#include "platform/camera/SyntheticCameraSource.h"
#include "platform/core/ManualClock.h"
#include "platform/device/Log.h"
#include "platform/frame/Engine.h"
#include "platform/frame/EngineComponents.h"
#include "platform/resource/ResourceLoader.h"
#include "platform/resource/TemplateLoader.h"
#include "platform/scene/Canvas.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Node.h"
#include "platform/scene/Scene.h"
#include "protocol/SocketDataConvertor.h"
#include "recognition/FramedSocket.h"
#include "recognition/SocketManager.h"
#include "stage/StageManager.h"
#include "support/CameraProbe.h"

namespace tobbel {
namespace {

// A listening socket on the benchmark's own address that takes one connection; the peer's end of
// the link.
class Peer {
 public:
  Peer() {
    listen_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    ::inet_pton(AF_INET, bench::kUploadPeer, &addr.sin_addr);
    ::bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::listen(listen_, 1);
    socklen_t len = sizeof addr;
    ::getsockname(listen_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
  }
  ~Peer() {
    stop_ = true;
    if (client_ >= 0) ::shutdown(client_, SHUT_RDWR);
    if (drain_.joinable()) drain_.join();
    if (client_ >= 0) ::close(client_);
    ::close(listen_);
  }
  Peer(const Peer&) = delete;
  Peer& operator=(const Peer&) = delete;

  // Connects the socket manager and, if asked, reads and drops everything the game sends.
  bool Connect(Engine& engine, ManualClock& clock, bool drain) {
    SocketManager::Ins().ConnectSocket(bench::kUploadPeer, port_);
    client_ = ::accept(listen_, nullptr, nullptr);
    if (client_ < 0) return false;
    if (drain) {
      drain_ = std::thread([this] {
        std::vector<char> buffer(1 << 16);
        while (!stop_ && ::recv(client_, buffer.data(), buffer.size(), 0) > 0) {
        }
      });
    }
    for (int i = 0; i < 2000; ++i) {
      const auto& s = SocketManager::Ins().Client();
      if (s && s->IsConnected) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      clock.Advance(1.0 / 60.0);
      engine.Step();
    }
    return false;
  }
  void Send(const std::vector<std::uint8_t>& bytes) const {
    (void)::send(client_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
  }

 private:
  int listen_ = -1;
  int client_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread drain_;
};

void Prepare() {
  Log::SetEchoToStderr(false);
  ResourceLoader::Shared().SetRoot(TOBBEL_RESOURCES_DIR);
  RegisterEngineComponents();
  GameComponents::Register(ComponentRegistry::Shared());
  Singletons::ResetForTests();
}

// One new camera picture offered while a frame may go: read, encode, packet, hand-over.
void BM_CameraControlCaptureAndSend640x480(benchmark::State& state) {
  Prepare();
  ManualClock clock;
  Engine engine(clock);
  CameraService service;
  service.SetSource(std::make_unique<SyntheticCameraSource>());
  engine.Services().Add(&service);
  Node* canvas = engine.GetScene().Add(std::make_unique<Node>("Canvas"));
  canvas->AddComponent<Canvas>();
  Node* view = TemplateLoader::Shared().Instantiate("Screens/ViewCamera", canvas);
  auto* camera = view->GetComponent<CameraControl>();
  camera->SetService(service);
  Peer peer;
  if (!peer.Connect(engine, clock, true)) {
    state.SkipWithError("no connection");
    return;
  }
  view->SetActive(true);
  for (int i = 0; i < 60 * 7 && !(camera->Texture() && !test::CameraProbe::Pixels(*camera).empty());
       ++i) {
    clock.Advance(1.0 / 60.0);
    engine.Step();
  }
  while (!camera->Texture()->DidUpdateThisFrame()) {
    clock.Advance(1.0 / 60.0);
    engine.Step();
  }
  FrameGate& gate = SocketManager::Ins().Frames();
  gate.Open();
  camera->LateUpdate();  // the buffers, once
  std::uint64_t sent = 0;
  const std::uint64_t before = bench::AllocationCount();
  for (auto _ : state) {
    gate.Open();                             // as a reply would
    test::CameraProbe::ForgetSent(*camera);  // as a new picture would
    camera->LateUpdate();
    sent += gate.IsOpen() ? 0 : 1;
  }
  state.counters["allocs/iter"] =
      benchmark::Counter(static_cast<double>(bench::AllocationCount() - before) /
                         static_cast<double>(state.iterations()));
  state.counters["sent/iter"] = static_cast<double>(sent) / static_cast<double>(state.iterations());
  view->SetActive(false);
  engine.Services().Remove(&service);
}
BENCHMARK(BM_CameraControlCaptureAndSend640x480)->Unit(benchmark::kMillisecond);

// An action reply (a sideways step) waiting in the client's queue: the pump that hands it to
// the body, which pushes the move, and the stage's read of the frame's moves, which starts it,
// as one frame does them.
void BM_ActionReplyToHeroMove(benchmark::State& state) {
  Prepare();
  ManualClock clock;
  Engine engine(clock);
  if (!MainScene::Build(engine.GetScene())) {
    state.SkipWithError("no main scene");
    return;
  }
  const auto frame = [&] {
    clock.Advance(1.0 / 60.0);
    engine.Step();
  };
  engine.GetScene().FindPath("Canvas/CameraView")->SetActive(true);  // the reply handling
  // The saved level started as the lock of a waving child starts it at the end of the road: in
  // process nothing pumps the version check, so the start flow alone never gets that far.
  frame();
  GameServices::Game().Start();
  StageManager& stage = StageManager::Instance();
  for (int i = 0; i < 60 * 30 && !stage.CanMove(); ++i)
    frame();
  Peer peer;
  if (!stage.CanMove() || !peer.Connect(engine, clock, false)) {
    state.SkipWithError("no level or no connection");
    return;
  }
  PlayerBody::Shared().SetFrontFacing(false);
  SocketDataConvertor convertor;
  const std::vector<std::uint8_t> right =
      *convertor.DataToByte(106, {0.4F, 0.2F, 0.6F, 0.9F, std::int32_t{20002}});
  const std::vector<std::uint8_t> left =
      *convertor.DataToByte(106, {0.4F, 0.2F, 0.6F, 0.9F, std::int32_t{20001}});
  std::uint64_t sameCall = 0;
  bool goRight = stage.Side() <= 0;
  for (auto _ : state) {
    state.PauseTiming();
    while (!stage.CanMove())
      frame();
    peer.Send(goRight ? right : left);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));  // on the client's queue
    const std::int32_t side = stage.Side();
    state.ResumeTiming();
    SocketManager::Ins().TestReceive();
    stage.ReadMoves();
    state.PauseTiming();
    if (stage.Side() != side && !stage.CanMove()) ++sameCall;
    goRight = !goRight;
    state.ResumeTiming();
  }
  state.counters["moved_in_pump"] =
      static_cast<double>(sameCall) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ActionReplyToHeroMove)->Iterations(200)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tobbel
