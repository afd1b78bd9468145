#include "flow/Launcher.h"

#include <string>

#include "app/ENUM_EVENT.h"
#include "app/EventRegister.h"
#include "app/MusicManager.h"
#include "app/NativeAndroidAPI.h"
#include "app/Singletons.h"
#include "app/SoundVolumes.h"
#include "body/PlayerBody.h"
#include "flow/GameManager.h"
#include "platform/device/Log.h"
#include "platform/device/Screen.h"
#include "platform/frame/Engine.h"
#include "platform/resource/ResourceLoader.h"
#include "platform/services/PersistentStore.h"
#include "recognition/SocketManager.h"
#include "stage/StageManager.h"
#include "usagelog/DataLogManagerForCore.h"
#include "usagelog/LOG_EVENT_ID_FOR_CORE.h"
#include "usagelog/UsageEvent.h"

namespace tobbel {

void Launcher::Start() {
  DataLogManagerForCore& log = DataLogManagerForCore::Ins();
  log.SendMsm(DATALOG_MSM_FOR_CORE::APP_VISIT, {});
  UsageEvent::Send({LOG_EVENT_ID_FOR_CORE::LOGE_START});
  Screen::SetSleepTimeout(Screen::kNeverSleep);
  services_.app.music->SetVolumes(SoundVolumes::Load(*services_.app.store));
  services_.app.music->PlayBgm("yx_bg");
  if (services_.body != nullptr) {
    services_.body->SetFirstLockHook([game = services_.game] { game->Start(); });
    services_.body->SetTips(services_.tips);
  }
  flow_.Begin(*this, services_.app);
}

void Launcher::Update() {
  CheckLowMemory();
  HandleBackKeys();
  QuitWindow();
  PumpSocket();
  // Right after the replies: the lock's showing may end in the frame its time is up.
  if (services_.body != nullptr) services_.body->Update();
  EventRegister::Dispatch(ENUM_EVENT::ENTER_FRAME);
}

void Launcher::LateUpdate() {
  // Only a stage that was made reads: runs before the first level make none here.
  if (StageManager* stage = Singletons::Find<StageManager>()) stage->ReadMoves();
}

void Launcher::HandleBackKeys() {
  GameManager& game = *services_.game;
  if (game.IsLockBackBtn) return;
  const Input& input = Engine::Current().GetInput();
  if (input.GetKeyDown(Key::Escape) || input.GetKeyDown(Key::Backspace)) game.IsQuitApp = true;
}

void Launcher::QuitWindow() {
  GameManager& game = *services_.game;
  if (countForQuit_ == -1) {
    if (!game.IsQuitApp) return;
    NativeAndroidAPI::ShowSystemTips("再按一次返回退出");
    game.IsQuitApp = false;
    countForQuit_ = 0;
    return;  // the window counts from the next frame on
  }
  if (game.IsQuitApp) {
    game.IsQuitApp = false;
    Log::Debug("quit");
    Engine::Current().RequestQuit();
  }
  if (++countForQuit_ >= kQuitWindowFrames) countForQuit_ = -1;
}

void Launcher::PumpSocket() {
  // Only a link that was made is pumped: runs without one (tests, tools) make none here.
  SocketManager* link = Singletons::Find<SocketManager>();
  if (link == nullptr) return;
  // Before the pump, so no reply reaches a link without the body's handlers.
  if (services_.body != nullptr) services_.body->Attach(*link);
  const ClockSource& clock = Engine::Current().Time().Source();
  const double before = clock.RealSeconds();
  link->TestReceive();
  const double ms = (clock.RealSeconds() - before) * 1000.0;
  if (ms > kSlowPumpMilliseconds) {
    Log::Error("Socket test receive usetime: " + std::to_string(ms));
  }
}

void Launcher::CheckLowMemory() {
  if (!Engine::Current().GetInput().LowMemory()) return;
  Log::Error("OnLowMemory");
  services_.app.resources->UnloadUnused();
}

}  // namespace tobbel
