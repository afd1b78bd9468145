#pragma once

#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "app/ENUM_EVENT.h"
#include "flow/Launcher.h"
#include "platform/resource/ResourceLoader.h"
#include "platform/resource/TemplateLoader.h"
#include "platform/scene/Canvas.h"
#include "platform/scene/Node.h"
#include "platform/services/HttpClient.h"
#include "platform/services/PersistentStore.h"
#include "screens/UIManager.h"
#include "support/EngineFixture.h"
#include "support/GameComponents.h"
#include "support/HttpTestServer.h"
#include "support/PressedKeys.h"
#include "support/ProgramGame.h"
#include "support/TempStore.h"
#include "usagelog/DataLogManagerForCore.h"

namespace tobbel::test {

// The road's part of the main scene: "Launcher" with the start-up behaviour and the screen
// manager, and the shipped screens under "Canvas", on the fixed-step clock, with the shared HTTP
// client pumped every frame and the usage log posting to a test server of its own. The start
// flow begins in the first frame.
class RoadScene {
 public:
  RoadScene() {
    ResourceLoader::Shared().SetRoot(TOBBEL_RESOURCES_DIR);
    RegisterGameComponents();
    DataLogManagerForCore& log = DataLogManagerForCore::Ins();
    log.IsLock(true);
    log.ListTask.clear();
    log.SetServerHosts("127.0.0.1", "127.0.0.1");
    log.SetServerPorts(logServer.Port(), logServer.Port());
    fx.engine.Services().Add(&HttpClient::Shared());
    fx.engine.GetInput().SetBackend(&keys);
    root = fx.Add("Launcher");
    launcher = root->AddComponent<Launcher>();
    launcher->Use(test::ProgramFlow());
    screens = root->AddComponent<UIManager>();
    screens->Configure({{"viewTipsBottom", "Canvas/ViewTipsBottom"},
                        {"viewFail", "Canvas/ViewFail"},
                        {"viewWin", "Canvas/ViewWin"},
                        {"viewInfo", "Canvas/ViewInfo"},
                        {"viewEndRestart", "Canvas/ViewEndRestart"},
                        {"viewPrivacyProtocol", "Canvas/ViewPrivacyProtocol"},
                        {"loading", "Canvas/ViewLoading"},
                        {"viewUpdate", "Canvas/ViewUpdate"}});
    StartFlow::Settings start;
    start.port = versionServer.Port();
    start.fallback = "10.9.8.7";
    start.version = "1.2.3";
    launcher->SetStartSettings(start);
    canvas = fx.Add("Canvas");
    canvas->AddComponent<Canvas>();
    for (const char* screen :
         {"ViewInfo", "ViewWin", "ViewFail", "ViewEndRestart", "ViewGuideVideo", "ViewLoading",
          "ViewPrivacyProtocol", "ViewUpdate", "ViewTipsBottom"}) {
      TemplateLoader::Shared().Instantiate(std::string("Screens/") + screen, canvas);
    }
    camera = canvas->CreateChild("CameraView");
    camera->SetActive(false);
  }
  ~RoadScene() {
    fx.engine.GetInput().SetBackend(nullptr);
    fx.engine.Services().Remove(&HttpClient::Shared());
    DataLogManagerForCore::Ins().ListTask.clear();
  }
  RoadScene(const RoadScene&) = delete;
  RoadScene& operator=(const RoadScene&) = delete;

  // One frame, after a short real pause so that the servers on their threads keep up.
  void Frame() {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    fx.Frames(1);
  }
  // Frames until done() holds or the real time runs out; whether it came to hold.
  template <class Done>
  bool Until(Done done, double realSeconds = 5.0) {
    const auto end = std::chrono::steady_clock::now() +
                     std::chrono::milliseconds(static_cast<int>(realSeconds * 1000.0));
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      Frame();
    }
    return true;
  }
  void Press(Key key) {
    keys.down.push_back(key);
    Frame();
  }
  [[nodiscard]] Node* Find(const char* path) { return fx.engine.GetScene().FindPath(path); }
  [[nodiscard]] bool Active(const char* path) {
    const Node* n = Find(path);
    return n != nullptr && n->ActiveSelf() && !n->IsDestroyPending();
  }
  [[nodiscard]] bool Quit() { return fx.engine.QuitRequested(); }

  TempStore store{"tobbel-road"};  // before the engine: the screens save into it
  EngineFixture fx;
  HttpTestServer versionServer;
  HttpTestServer logServer;
  PressedKeys keys;
  Node* root = nullptr;
  Launcher* launcher = nullptr;
  UIManager* screens = nullptr;
  Node* canvas = nullptr;
  Node* camera = nullptr;
};

// A port on 127.0.0.1 that accepts connections (the kernel completes them) and never answers.
class SilentServer {
 public:
  SilentServer() {
    socket_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (socket_ < 0 || ::bind(socket_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::listen(socket_, 8) != 0) {
      throw std::runtime_error("silent server: cannot listen on 127.0.0.1");
    }
    ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
  }
  ~SilentServer() { ::close(socket_); }
  SilentServer(const SilentServer&) = delete;
  SilentServer& operator=(const SilentServer&) = delete;
  [[nodiscard]] int Port() const { return port_; }

 private:
  int socket_ = -1;
  int port_ = 0;
};

}  // namespace tobbel::test
