#pragma once

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/DataManager.h"
#include "app/DataPlayer.h"
#include "app/Singletons.h"
#include "flow/GameManager.h"
#include "main/GameComponents.h"
#include "main/MainScene.h"
#include "platform/audio/AudioBackendScope.h"
#include "platform/audio/RecordingAudioBackend.h"
#include "platform/core/ManualClock.h"
#include "platform/frame/Engine.h"
#include "platform/frame/EngineComponents.h"
#include "platform/resource/ResourceLoader.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/services/PersistentStore.h"
#include "stage/StageManager.h"
#include "support/LevelBot.h"
#include "support/ProgramGame.h"
#include "usagelog/DataLogManagerForCore.h"

namespace tobbel::test {

// The program's main scene run in process on the fixed-step clock, over the shipped resources
// and a store in a folder of its own: what a child meets, without the window. Launch and Quit
// may alternate, as the program started again on the same data directory; the clock goes on.
//
// Lifetime: the game's singletons are made afresh by Launch and dropped by Quit, so no level or
// listener outlives the run that made it. The usage log stays locked (records wait in ListTask).
class MainSceneRun {
 public:
  explicit MainSceneRun(std::string_view name)
      : dir_(std::filesystem::temp_directory_path() /
             (std::string(name) + "-" + std::to_string(::getpid()))) {
    std::filesystem::remove_all(dir_);
    ResourceLoader::Shared().SetRoot(TOBBEL_RESOURCES_DIR);
    Singletons::ResetForTests();
    DataLogManagerForCore::Ins().IsLock(true);
    DataLogManagerForCore::Ins().ListTask.clear();
  }
  ~MainSceneRun() {
    Quit();
    DataLogManagerForCore::Ins().ListTask.clear();
    PersistentStore::Shared().Open({});
    std::filesystem::remove_all(dir_);
  }
  MainSceneRun(const MainSceneRun&) = delete;
  MainSceneRun& operator=(const MainSceneRun&) = delete;

  [[nodiscard]] std::filesystem::path DataDir() const { return dir_ / "data"; }

  // Writes the saved progress before a launch, as an earlier run would have left it.
  void SaveProgress(std::string_view level, std::int32_t stars) const {
    PersistentStore store(DataDir());
    DataPlayer player;
    player.level = std::string(level);
    player.starCount = stars;
    store.SetString(DataPlayer::kStoreKey, player.ToJson());
    store.Save();
  }
  // The progress as the store file holds it now (read afresh from disk).
  [[nodiscard]] std::optional<DataPlayer> SavedProgress() const {
    const PersistentStore store(DataDir());
    const std::optional<std::string> text = store.GetString(DataPlayer::kStoreKey);
    if (!text) return std::nullopt;
    return DataPlayer::FromJson(*text);
  }

  // Starts the program's scene; beforeScene runs once the engine exists (a window to open).
  void Launch(const std::function<void(Engine&)>& beforeScene = {}) {
    Quit();
    PersistentStore::Shared().Open(DataDir());
    Singletons::ResetForTests();  // as a new process starts
    engine_ = std::make_unique<Engine>(clock_);
    if (beforeScene) beforeScene(*engine_);
    RegisterEngineComponents();
    GameComponents::Register(ComponentRegistry::Shared());
    launched_ = MainScene::Build(engine_->GetScene());
  }
  // Launches and starts the saved level in the first frame, as the lock of a waving child does at
  // the end of the road. These in-process runs do not walk the road: their HTTP is never pumped,
  // so the version check never answers and no consent or loading screen comes up.
  void LaunchIntoPlay(const std::function<void(Engine&)>& beforeScene = {}) {
    Launch(beforeScene);
    if (!Launched()) return;
    Frames(1);
    test::Game().Start();
  }
  void Quit() {
    if (engine_ == nullptr) return;
    engine_.reset();
    Singletons::ResetForTests();
  }
  [[nodiscard]] bool Launched() const { return launched_ && engine_ != nullptr; }
  [[nodiscard]] Engine& GetEngine() { return *engine_; }
  [[nodiscard]] double Now() const { return engine_->Time().Time(); }
  [[nodiscard]] static StageManager& Stage() { return StageManager::Instance(); }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      clock_.Advance(1.0 / 60.0);
      engine_->Step();
    }
  }
  // One frame of the given length (a run that follows another clock).
  void Frame(double seconds) {
    clock_.Advance(seconds);
    engine_->Step();
  }
  void Seconds(double seconds) { Frames(static_cast<int>(seconds * 60.0 + 0.5)); }
  // Frames until done() holds, for at most the given game seconds; whether it came to hold.
  bool Until(const std::function<bool()>& done, double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60.0) && !done(); ++i)
      Frames(1);
    return done();
  }
  // The bot plays the running level until it ends (or the time runs out): a move whenever the
  // stage takes one, but never sooner than minGap game seconds after the previous move (a slow
  // child). Whether the level ended.
  bool PlayLevel(LevelBot::Choice choice, double minGap = 0.0, double seconds = 600.0) {
    LevelBot bot(Stage(), choice);
    double last = -1e9;
    return Until(
        [&] {
          if (Stage().GameOver()) return true;
          if (Now() - last >= minGap && !bot.Act().empty()) last = Now();
          return false;
        },
        seconds);
  }

  RecordingAudioBackend audio;

 private:
  std::filesystem::path dir_;
  AudioBackendScope audioScope_{audio};
  ManualClock clock_;
  std::unique_ptr<Engine> engine_;
  bool launched_ = false;
};

}  // namespace tobbel::test
