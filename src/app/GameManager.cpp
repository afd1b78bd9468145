#include "app/GameManager.h"

#include "app/DataManager.h"
#include "app/ENUM_EVENT.h"
#include "app/EventRegister.h"
#include "app/LogUtils.h"
#include "platform/PersistentStore.h"

namespace tobbel {

void GameManager::Init() {
  voPlayer = DataPlayer::Load(PersistentStore::Shared(), DataManager::Instance().Data());
}

void GameManager::Start() {
  Start(voPlayer.level);
}

void GameManager::Start(std::string_view mapid) {
  EventRegister::Dispatch(ENUM_EVENT::VIEW_INFO_SHOW);
  // The level builder and the stage controller take the level from here once they exist.
  LogUtils::Log("level start: " + std::string(mapid) + " (no level builder in this build)");
}

void GameManager::SaveData() {
  PersistentStore& store = PersistentStore::Shared();
  store.SetString(DataPlayer::kStoreKey, voPlayer.ToJson());
  store.Save();
}

}  // namespace tobbel
