// The saving half of the game on its own, for the kill soak: reads the progress the game's way,
// then wins over and over as the win screen counts them (stars capped at STAR_COUNT, then the
// next level) and saves each through the game manager. After every save returns it prints
// "saved LEVEL STARS SAVES", so the killer knows what reached the disk.
//   tobbel-soak-wins RESOURCES DATA_DIR SEED
#include <cstdio>
#include <random>
#include <string>

#include "app/DataManager.h"
#include "app/LEVEL_PARAM_KEY.h"
#include "app/NAME_CONFIG.h"
#include "flow/GameManager.h"
#include "main/GameServices.h"
#include "platform/resource/ResourceLoader.h"
#include "platform/services/PersistentStore.h"

int main(int argc, char** argv) {
  using namespace tobbel;
  if (argc != 4) {
    std::fprintf(stderr, "usage: tobbel-soak-wins RESOURCES DATA_DIR SEED\n");
    return 2;
  }
  ResourceLoader::Shared().SetRoot(argv[1]);
  if (!PersistentStore::Shared().Open(argv[2])) return 1;
  const DicForm& levels = DataManager::Instance().GetForm(NAME_CONFIG::LEVEL);
  DataPlayer& player = GameServices::Game().voPlayer;
  PersistentStore& store = PersistentStore::Shared();
  std::int32_t saves = store.GetInt("soakSaves").value_or(0);
  std::mt19937 random(static_cast<std::uint32_t>(std::stoul(argv[3])));
  // The progress is read: from here on every moment is one of play and saving.
  std::fprintf(stderr, "ready\n");
  for (;;) {
    const DicRow& row = levels.at(player.level);
    const std::int32_t need = std::stoi(row.at(std::string(LEVEL_PARAM_KEY::STAR_COUNT)));
    const std::string next = row.at(std::string(LEVEL_PARAM_KEY::NEXT_LEVEL));
    player.starCount =
        std::min(need, player.starCount + static_cast<std::int32_t>(random() % 5 + 1));
    // The last level stays full: progress only ever moves on.
    if (player.starCount == need && next != "0") {
      player.level = next;
      player.starCount = 0;
    }
    store.SetInt("soakSaves", ++saves);
    GameServices::Game().SaveData();
    std::printf("saved %s %d %d\n", player.level.c_str(), player.starCount, saves);
    std::fflush(stdout);
  }
}
