/*
 * Loads the player's progress when made, builds and starts the stage for a map id, and writes the
 * progress back to the store. Start without an argument uses the saved level.
 */
#include "flow/GameManager.h"

#include "flow/LevelsReached.h"

#include <memory>
#include <utility>

#include "app/DataManager.h"
#include "app/ENUM_EVENT.h"
#include "app/EventRegister.h"
#include "level/BuilderMap.h"
#include "platform/device/Log.h"
#include "platform/services/PersistentStore.h"
#include "stage/StageManager.h"

namespace tobbel {

// voPlayer is declared before services_ and so is initialised first: it has to read the store
// through the parameter, not the member.
GameManager::GameManager(const AppServices& services)
    : voPlayer(DataPlayer::Load(*services.store, DataManager::Instance().Data())),
      services_(services) {}

void GameManager::Start() {
  Start(voPlayer.level);
}

void GameManager::Start(std::string_view mapid) {
  EventRegister::Dispatch(ENUM_EVENT::VIEW_INFO_SHOW);
  Log::Debug("level start: " + std::string(mapid));
  // The builder never fails: an unknown key is logged and the first level is built instead.
  std::shared_ptr<DataStage> stage;
  BuilderMap::Instance().Build(mapid, stage);
  StageManager::Instance().Start(std::move(stage), services_);
}

void GameManager::SaveData() {
  PersistentStore& store = *services_.store;
  store.SetString(DataPlayer::kStoreKey, voPlayer.ToJson());
  LevelsReached::Note(store, voPlayer.level);
  // The event goes out only when the save fails and the store reports a full disk.
  if (!store.Save() && store.DiskFull()) EventRegister::Dispatch(ENUM_EVENT::PROGRESS_DISK_FULL);
}

}  // namespace tobbel
