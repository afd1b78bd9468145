#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/AppServices.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Vector3.h"

namespace tobbel {

struct DataStage;
class MusicManager;
class Player;
class ViewPlatform;

// One view per grid index of a level, null where the grid is empty.
using ViewPlatformList = std::vector<std::shared_ptr<ViewPlatform>>;

// The game's consequences: what landing on a platform does to the hero's value, how a fight is
// played out and decided, when hearts go, when the level is lost or won, and its stars. Static
// operations without state of their own; they change the record's CurHp and CurHeart and tell
// the rest of the game through the event bus.
//
// The fight is a routine of the "Launcher" behaviour, whose node lives as long as the game, so
// that it outlives the level's scene: nothing stops it early, not even a new level start. It
// keeps the record, the hero and the monster's view alive itself; once the level's nodes are
// gone its visible steps do nothing, while its outcome is still posted.
class InterAction {
 public:
  // Fight timings, in seconds.
  static constexpr double kFaceOffDelay = 0.5;  // the hero's jump onto the row runs meanwhile
  static constexpr double kDecideDelay = 0.5;
  static constexpr double kStrikeSeconds = 0.73;
  static constexpr double kGameOverDelay = 1.0;
  // The monster stops this far from the hero; the effect and the comparison show half way.
  static constexpr float kFaceOffDistance = 1.5F;
  static constexpr float kEffectAside = 0.75F;
  static constexpr float kEffectHeight = 1.0F;
  static constexpr float kTextHeight = 1.8F;
  static constexpr float kBossTextHeight = 3.3F;

  // The hero has landed on the cell: its operation is applied to CurHp, the hero's number rolls
  // there (which posts DOEFFECT_OVER at once), the cell blooms and the rest of its row drops
  // its numbers.
  static void IntoPlatform(DataStage& stage, Player& player, const ViewPlatformList& platforms,
                           std::int32_t platformIndex);
  // The hero has reached the monster at the index (column 1 of its row): its wandering stops
  // and the fight routine starts on "Launcher". The fight ends with DOEFFECT_OVER, or with
  // GAME_OVER_FAIL or GAME_OVER_WIN. Its sounds play on the services' music.
  static void IntoBoss(const std::shared_ptr<DataStage>& stage,
                       const std::shared_ptr<Player>& player, const ViewPlatformList& platforms,
                       std::int32_t platformIndex, const AppServices& services);
  // The stars of a won level, 1 to 5, by the hearts lost and the seconds per question.
  [[nodiscard]] static std::int32_t CalStarCount(const DataStage& stage);

  // The seconds part (0 to 59) of the time played since the level's StartTime (the parents'
  // screen's pauses left out), not the total seconds.
  [[nodiscard]] static std::int32_t SecondsPart(const DataStage& stage);
  // The star table: hearts lost against seconds per question.
  [[nodiscard]] static std::int32_t StarsFor(std::int32_t heartsLost, std::int32_t seconds,
                                             std::int32_t quesCount);
  // The comparison of a fight, the value of whoever stands on the left first: "8 > 5" for a
  // hero of 8 left of a monster of 5, "5 < 8" with the hero on the right.
  [[nodiscard]] static std::string CompareText(std::int32_t h, std::int32_t m, bool isleft);

 private:
  static Routine Fight(std::shared_ptr<DataStage> stage, std::shared_ptr<Player> player,
                       std::shared_ptr<ViewPlatform> boss, std::int32_t platformIndex,
                       Service<MusicManager> music);
};

}  // namespace tobbel
