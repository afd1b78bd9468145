#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/DataManager.h"
#include "app/EventData.h"
#include "app/EventRegister.h"
#include "app/Listener.h"
#include "app/MoveHub.h"
#include "app/Singletons.h"
#include "flow/Launcher.h"
#include "level/BuilderMap.h"
#include "level/BuilderOperation.h"
#include "level/DataStage.h"
#include "platform/audio/AudioBackendScope.h"
#include "platform/audio/RecordingAudioBackend.h"
#include "platform/core/LocalTimeMath.h"
#include "platform/device/Random.h"
#include "platform/frame/EngineComponents.h"
#include "platform/resource/ResourceLoader.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/SpriteRenderer.h"
#include "stage/Player.h"
#include "stage/SNumbers.h"
#include "stage/StageComponents.h"
#include "stage/StageManager.h"
#include "support/EngineFixture.h"
#include "support/EventLog.h"
#include "support/LogCapture.h"
#include "support/NumbersText.h"
#include "support/ProgramGame.h"
#include "usagelog/DataLogManagerForCore.h"

namespace tobbel::test {

// A level scene on the fixed-step engine, as the program sets it up: the shipped resources, the
// engine's and the stage's component types, the nodes "Launcher" (with its behaviour, which
// carries the fights) and "Main Camera", a recording sound backend and a fresh stage controller
// (whose Init finds this camera). The usage log stays locked, so its records wait in ListTask.
//
// Lifetime: the stage controller is made anew for every scene and dropped with it, so no
// listener or level outlives the test that made it.
struct StageScene : EngineFixture {
  RecordingAudioBackend audio;
  AudioBackendScope audioScope{audio};
  LogCapture logs;  // the stage writes a debug line per monster; keep them off the test output
  Launcher* launcher = nullptr;
  Node* camera = nullptr;

  StageScene() {
    ResourceLoader::Shared().SetRoot(TOBBEL_RESOURCES_DIR);
    // Other tests point the configuration at tables of their own: read the shipped one again.
    Singletons::ResetForTests();
    ComponentRegistry& registry = ComponentRegistry::Shared();
    RegisterEngineComponents(registry);
    StageComponents::Register(registry, &ProgramServices);

    launcher = Add("Launcher")->AddComponent<Launcher>();
    launcher->Use(ProgramFlow());
    camera = Add("Main Camera");
    camera->SetLocalPosition({0.0F, 0.0F, StageManager::kCameraDepth});
    Frames(1);  // the Launcher starts

    DataLogManagerForCore::Ins().IsLock(true);
    DataLogManagerForCore::Ins().ListTask.clear();
    audio.ClearRecords();
  }
  StageScene(const StageScene&) = delete;
  StageScene& operator=(const StageScene&) = delete;

  [[nodiscard]] static StageManager& Stage() { return StageManager::Instance(); }
  // Starts a level on the stage with the program's services, as the game manager does.
  static void StartLevel(std::shared_ptr<DataStage> level) {
    Stage().Start(std::move(level), ProgramServices());
  }

  // Builds a shipped level on a fixed draw sequence, so a test plays the same level whatever
  // ran before it in the process. The builder is made here over the tables read now (the
  // game's builder keeps the tables it was first made with).
  static std::shared_ptr<DataStage> BuildLevel(std::string_view key, std::uint32_t seed) {
    BuilderOperation::randomseed = seed;
    Random::Shared().InitState(seed + 1);
    std::shared_ptr<DataStage> stage;
    BuilderMap(DataManager::Instance()).Build(key, stage);
    return stage;
  }

  // A level drawn by hand on the shipped theme "grass" (GAP 3, GRID_W 2.4, GRID_H 2.2): `rows`
  // rows, the monsters on `bossRows` (the last one the boss), the hero at 5 with 3 hearts.
  static std::shared_ptr<DataStage> SketchLevel(std::string id, std::int32_t rows,
                                                std::vector<std::int32_t> bossRows) {
    auto stage = std::make_shared<DataStage>();
    stage->Theme = "grass";
    stage->ID = std::move(id);
    stage->InitHP = stage->CurHp = 5;
    stage->InitHeart = stage->CurHeart = 3;
    stage->QuesCount = static_cast<std::int32_t>(bossRows.size());
    stage->Gap = 3.0F;
    stage->Platform_W = 2.4F;
    stage->Platform_H = 2.2F;
    stage->MaxLevel = rows;
    stage->GridMap.resize(static_cast<std::size_t>(std::max(12 * stage->QuesCount, 3 * rows)));
    stage->BossRows = std::move(bossRows);
    for (std::size_t i = 0; i < stage->BossRows.size(); ++i) {
      const bool last = i + 1 == stage->BossRows.size();
      SetCell(*stage, stage->BossRows[i], 1, last ? TYPE_GRID::BOSS : TYPE_GRID::MONSTER, "", 0);
    }
    return stage;
  }
  static DataGrid& SetCell(DataStage& stage, std::int32_t row, std::int32_t col, TYPE_GRID type,
                           std::string ope, std::int32_t value) {
    DataGrid cell;
    cell.Ope = std::move(ope);
    cell.Value = value;
    cell.Row = row;
    cell.Col = col;
    cell.Type = type;
    cell.IsCanMove = type != TYPE_GRID::PLATFORM_COMBINE && type != TYPE_GRID::PLATFORM_COMBINE_SUB;
    auto& slot = stage.GridMap[static_cast<std::size_t>(3 * row + col)];
    slot = std::move(cell);
    return *slot;
  }

  // Puts the hero at once on a row and side, as if it had got there.
  static void PlaceHero(std::int32_t row, std::int32_t side) {
    StageManager& stage = Stage();
    stage.PlayerRow = row;
    stage.PlayerSide = side;
    stage.CurPlayer->MoveTo(stage.PlayerPosition(),
                            {.isTween = false, .isScale = false, .isChangeAni = false});
  }

  static void SetSide(std::int32_t side) { Stage().PlayerSide = side; }
  // As a start would, without building the level: the record and the services.
  static void SetLevel(std::shared_ptr<DataStage> level) {
    Stage().CurStageData = std::move(level);
    Stage().services_ = ProgramServices();
  }
  // As the stage closes its moves before a landing or a fight.
  static void SetCanMove(bool can) { Stage().IsCanMove = can; }

  // Ends the opening flight at once (its completion runs as if the 6 seconds had passed).
  void SkipOpening() { engine.Tweens().Kill(camera, true); }

  // Runs frames until the stage accepts a move again, at most `seconds` of game time; false
  // when it did not.
  bool UntilCanMove(double seconds) {
    const int frames = static_cast<int>(seconds * 60.0) + 1;
    for (int i = 0; i < frames; ++i) {
      if (Stage().IsCanMove) return true;
      Frames(1);
    }
    return Stage().IsCanMove;
  }

  static void Post(std::string_view name) { EventRegister::Dispatch(name); }
  // A move into the program's hub, read by the stage and the screens late in the next frame.
  void Push(Move move) {
    MoveHub::Shared().Push(move, MoveSource::Keys);
    Frames(1);
  }
  static void Post(std::string_view name, std::int32_t data) {
    EventData e(name);
    e.Data = data;
    EventRegister::Dispatch(e);
  }

  // The usage-log records waiting in the queue, each as its parameter texts.
  [[nodiscard]] static std::vector<std::vector<std::string>> LogRecords() {
    std::vector<std::vector<std::string>> out;
    for (const SendTaskForCore& task : DataLogManagerForCore::Ins().ListTask) {
      if (task.msm != DATALOG_MSM_FOR_CORE::EVENT) continue;
      std::vector<std::string> texts;
      for (const LogValue& v : task.para)
        texts.push_back(v.Text());
      out.push_back(std::move(texts));
    }
    return out;
  }
  [[nodiscard]] static std::vector<std::vector<std::string>> LogRecords(std::string_view id) {
    std::vector<std::vector<std::string>> out;
    for (auto& r : LogRecords()) {
      if (!r.empty() && r[0] == id) out.push_back(std::move(r));
    }
    return out;
  }

  // The last step of every clip asked to play ("yx_fight"), in order.
  [[nodiscard]] std::vector<std::string> Sounds() const {
    std::vector<std::string> out;
    for (const AudioRecord& r : audio.Records()) {
      if (r.action != AudioRecord::Action::Play) continue;
      const auto slash = r.clip.rfind('/');
      out.push_back(slash == std::string::npos ? r.clip : r.clip.substr(slash + 1));
    }
    return out;
  }

  // What a number display reads, left to right: its visible slots, ' ' for a blank one.
  [[nodiscard]] static std::string Shown(const SNumbers& numbers) { return NumbersShown(numbers); }

  // A local time shifted by whole milliseconds.
  [[nodiscard]] static LocalDateTime Shifted(const LocalDateTime& t, std::int64_t ms) {
    return LocalTimeMath::Shifted(t, ms);
  }
  // Milliseconds from a to b.
  [[nodiscard]] static std::int64_t Between(const LocalDateTime& a, const LocalDateTime& b) {
    return LocalTimeMath::Milliseconds(b) - LocalTimeMath::Milliseconds(a);
  }
};

}  // namespace tobbel::test
