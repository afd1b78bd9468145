// From launch to the first interactive frame of the privacy screen, headless: the main scene's
// road (the start-up behaviour, the screen manager and the shipped screens) built from its
// templates, the version check refused by a closed port on the benchmark's own address (as on a
// machine without the server), frames stepped until the consent screen takes keys. Each
// iteration is one launch on a fresh store.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "BenchAddresses.h"
#include "app/Singletons.h"
#include "flow/Launcher.h"
#include "main/GameComponents.h"
#include "main/GameServices.h"
#include "platform/core/SystemClock.h"
#include "platform/frame/Engine.h"
#include "platform/frame/EngineComponents.h"
#include "platform/resource/ResourceLoader.h"
#include "platform/resource/TemplateLoader.h"
#include "platform/scene/Canvas.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Node.h"
#include "platform/services/HttpClient.h"
#include "platform/services/PersistentStore.h"
#include "screens/UIManager.h"
#include "screens/ViewPrivacyProtocol.h"

namespace tobbel {
namespace {

// A bound port that never listens: connections to it are refused at once.
int ClosedPort(int& socketOut) {
  socketOut = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  ::inet_pton(AF_INET, bench::kRoadStartServer, &address.sin_addr);
  socklen_t length = sizeof address;
  ::bind(socketOut, reinterpret_cast<sockaddr*>(&address), length);
  ::getsockname(socketOut, reinterpret_cast<sockaddr*>(&address), &length);
  return ntohs(address.sin_port);
}

void BM_LaunchToPrivacyScreenHeadless(benchmark::State& state) {
  ResourceLoader::Shared().SetRoot(TOBBEL_RESOURCES_DIR);
  RegisterEngineComponents();
  GameComponents::Register(ComponentRegistry::Shared());
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("tobbel-road-bench-" + std::to_string(getpid()));
  int closed = -1;
  const int port = ClosedPort(closed);
  for (auto _ : state) {
    std::filesystem::remove_all(dir);
    PersistentStore::Shared().Open(dir);
    Singletons::ResetForTests();
    SystemClock clock;
    auto engine = std::make_unique<Engine>(clock);
    engine->Services().Add(&HttpClient::Shared());
    Node* launcher = engine->GetScene().Add(std::make_unique<Node>("Launcher"));
    // The start-up behaviour runs the check; the screen manager shows its screens.
    auto* startUp = launcher->AddComponent<Launcher>();
    startUp->Use({GameServices::App(), nullptr, Service<GameManager>(&GameServices::Game)});
    auto* screens = launcher->AddComponent<UIManager>();
    screens->Configure({{UIManager::kViewTipsBottom, "Canvas/ViewTipsBottom"},
                        {UIManager::kViewPrivacyProtocol, "Canvas/ViewPrivacyProtocol"},
                        {UIManager::kLoading, "Canvas/ViewLoading"},
                        {UIManager::kViewUpdate, "Canvas/ViewUpdate"}});
    StartFlow::Settings start;
    start.server = bench::kRoadStartServer;
    start.port = port;
    start.fallback = bench::kRoadStartServer;
    startUp->SetStartSettings(start);
    Node* canvas = engine->GetScene().Add(std::make_unique<Node>("Canvas"));
    canvas->AddComponent<Canvas>();
    for (const char* screen :
         {"ViewGuideVideo", "ViewLoading", "ViewPrivacyProtocol", "ViewUpdate", "ViewTipsBottom"}) {
      TemplateLoader::Shared().Instantiate(std::string("Screens/") + screen, canvas);
    }
    const Node* privacy = canvas->Find("ViewPrivacyProtocol");
    int frames = 0;
    // Shown in a frame, it takes keys from the next one on.
    while (privacy == nullptr || !privacy->ActiveSelf()) {
      engine->Step();
      if (++frames > 100000) break;
    }
    engine->Step();
    state.counters["frames"] = frames + 1;
    engine->Services().Remove(&HttpClient::Shared());
    engine.reset();
  }
  ::close(closed);
  PersistentStore::Shared().Open({});
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_LaunchToPrivacyScreenHeadless)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
}  // namespace tobbel
