#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "app/AppServices.h"
#include "app/EventSubscriptions.h"
#include "app/Move.h"
#include "app/MoveHub.h"
#include "app/SubManager.h"
#include "level/DataStage.h"
#include "platform/scene/Object.h"
#include "platform/scene/Vector3.h"
#include "stage/InterAction.h"

namespace tobbel {
namespace test {
struct StageScene;
}

struct EventData;
class Node;
class Player;

// Runs a level from the moment its record is built until it ends: makes the level's scene (the
// background, one view per cell, the hero), flies the camera down over the level, works out each
// monster's strength just in time and turns the moves of the move hub into hero moves under the
// movement rules (MoveRules). The scene is StageBuilder's; landing and fights are InterAction's.
// A move that comes while the hero is still stepping or landing is held, the latest one only,
// and done as soon as the hero may move again; in a fight, at the level's end or before its
// opening flight is over, moves are not held.
//
// Lifetime: one instance for the whole process, made at the first level start. The listeners are
// registered at the first Start and stay for the life of the process; the record, the scene, the
// views and the hero are replaced at every Start. The record, the hero and the views are shared
// so that a fight still running when the next level starts keeps what it works on alive; their
// nodes go with the old root and the calls on them then do nothing.
//
// Main thread only. IsCanMove is the only guard against overlapping moves.
class StageManager : public SubManager<StageManager>, public Object {
 public:
  // Opening flight: from level with the top of the level down to this height, in 6 s.
  static constexpr float kCameraEndHeight = 4.0F;
  static constexpr float kCameraDepth = -10.0F;
  static constexpr float kOpeningSeconds = 6.0F;
  // Every move of the hero from one place to the next.
  static constexpr float kMoveSeconds = 0.5F;
  // The numbers light up row by row, this far apart.
  static constexpr float kRevealSecondsPerRow = 0.5F;

  // Root "Stage" of the current level; made anew at each Start.
  [[nodiscard]] Node* SceneRoot() const { return CanScene.Get(); }
  // "Main Camera", found in Init.
  [[nodiscard]] Node* LevelCamera() const { return CanCamera.Get(); }
  [[nodiscard]] const std::shared_ptr<DataStage>& Level() const { return CurStageData; }
  // One view per GridMap entry, null where the grid is empty.
  [[nodiscard]] const ViewPlatformList& Views() const { return Platforms; }
  [[nodiscard]] const std::shared_ptr<Player>& Hero() const { return CurPlayer; }
  [[nodiscard]] bool CanMove() const { return IsCanMove; }
  [[nodiscard]] bool GameOver() const { return IsGameOver; }
  // Column minus 1; kept from one level to the next.
  [[nodiscard]] std::int32_t Side() const { return PlayerSide; }
  // -1 is the ground.
  [[nodiscard]] std::int32_t Row() const { return PlayerRow; }

  // Starts the level: music, a new scene, the hero, the cells, the hearts, the opening flight.
  // Moves stay refused (IsCanMove is still false from the last level's end) until the flight
  // ends. The level's sounds and draws use the services of its starter.
  void Start(std::shared_ptr<DataStage> stage, const AppServices& services);
  // Takes the listeners out and destroys the level's scene. Nothing in the game calls it.
  void Quit();
  // The background with its sky, and one view per cell under the level's root (StageBuilder).
  void BuildStage();
  // Works out the strength of the next monster above `row` from the hero's value now: from the
  // third-best (or second-best, or best minus one) reachable value up to just below the best, or
  // one below the best after a combined question. Shows it at once when isShowHp.
  void CalBossValue(std::int32_t row, bool isShowHp);

  // Late in every frame (the start-up behaviour's LateUpdate): the moves of the frame, every one
  // logged, then done or held.
  void ReadMoves();
  // One move as read: logged, then done, held or dropped.
  void OnActionMove(Move move);
  void OnDoEffect(const EventData& event);
  void OnGameOver(const EventData& event);
  void OnPlayerBindPos(const EventData& event);
  void OnWinBoard(const EventData& event);

  // Where the hero stands, in the level's units.
  [[nodiscard]] Vector3 PlayerPosition() const;
  [[nodiscard]] bool IsBossRow(std::int32_t row) const;
  // The hero's follow-camera rig, found in the hero's tree at Start.
  [[nodiscard]] Node* VCam() const { return vcam_.Get(); }

 private:
  friend class SubManager<StageManager>;
  friend struct test::StageScene;  // puts the hero where a case needs it

  Handle<Node> CanScene;
  Handle<Node> CanCamera;
  std::shared_ptr<DataStage> CurStageData;
  ViewPlatformList Platforms;
  std::shared_ptr<Player> CurPlayer;
  bool IsCanMove = false;
  bool IsGameOver = false;
  std::int32_t PlayerSide = 0;
  std::int32_t PlayerRow = -1;

  StageManager() = default;
  void Init() override;

  void StartOpening();
  void OnOpeningEnd();
  void DoMove(Move move);
  void MoveUp();
  void MoveSide(bool isleft);
  void Step(bool isleft);
  // The cell at a grid index, or null when the index is off the grid or the position is empty.
  [[nodiscard]] DataGrid* CellAt(std::int64_t index) const;
  [[nodiscard]] std::int32_t HeroIndex() const { return 3 * PlayerRow + PlayerSide + 1; }

  Handle<Node> vcam_;
  AppServices services_;
  EventSubscriptions events_;
  std::optional<MoveReader> moves_;
  bool roundLogged_ = false;  // the level now held has told the log that play began
  bool moving_ = false;       // a step or a landing is under way: a move now is held
  std::optional<Move> heldMove_;
};

}  // namespace tobbel
