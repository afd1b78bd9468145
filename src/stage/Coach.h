#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/AppServices.h"
#include "app/Move.h"
#include "app/SubManager.h"
#include "level/DataStage.h"
#include "stage/CoachLines.h"

namespace tobbel {

// The coach of the first levels: a short line, spoken and written, that tells a child the rule
// as it plays. Before the first move, what to do; at the first platform, what its sign did to
// the number; on the row before the first fight, that the number must be bigger, with both
// numbers and the sign; after some seconds without a move, which way the best next platform
// lies; after a move that did nothing, why. Later levels only help a child who stands still
// for long. It never holds play: it only speaks and writes.
//
// It is told what happens by small calls: the screen that shows its lines (ViewCoach) calls
// Begin when play begins, End when the level ends and Tick every frame with where the hero
// stands; the stage controller calls OnMove for every move it carries out, before it does, and
// the landing calls OnLanded once the cell's operation is applied. Times are game seconds, so a
// parent's screen, which stops the game clock, stops the coach too.
//
// Each hint comes at most a few times a run (kTimes): one line shows at a time, for kLineSeconds
// or as long as it is spoken. A line that comes meanwhile takes the place of an instruction (the
// start's, the idle hint's: the child is acting on it); after anything else it waits, and is
// dropped when it waited longer than kWaitSeconds. A
// parent may turn the coach off on the parents' screen; the choice is kept in the store under
// kStoreKey (0 off; anything else, or nothing, on).
//
// Lifetime: one instance for the run, made at first use. Main thread only.
class Coach : public SubManager<Coach> {
 public:
  static constexpr const char* kStoreKey = "coach";
  // The levels coached in full: the first ones of the level chain.
  static constexpr int kCoachedLevels = 3;
  // Standing still this long brings the hint towards the best platform.
  static constexpr double kIdleSeconds = 8.0;
  static constexpr double kLongIdleSeconds = 30.0;  // in the later levels
  static constexpr double kLineSeconds = 3.5;
  static constexpr double kAfterVoiceSeconds = 0.5;
  static constexpr double kWaitSeconds = 4.0;
  // A run's most of each hint (of each sign for the sign's hint); the idle hint's count is per
  // level.
  static constexpr int kTimes = 3;
  static constexpr int kSignTimes = 2;
  static constexpr int kIdleTimesPerLevel = 2;

  // Where the hero stands and whether the stage takes a move now.
  struct Hero {
    std::int32_t row = -1;
    std::int32_t side = 0;
    bool canMove = false;
  };

  // The setting as kept in the store.
  [[nodiscard]] static bool Enabled(const PersistentStore& store);
  // Kept in the store at once; off also takes the line shown away.
  void SetEnabled(bool on, PersistentStore& store);

  // Play begins on the level (the opening has ended): the start's hint in a coached level. The
  // lines are spoken on the services' music while the setting in their store is on.
  void Begin(std::shared_ptr<const DataStage> stage, const AppServices& services);
  // The level is over: no more lines for it, and the one shown goes.
  void End();
  // A move the stage carries out (a squat too, which it only logs), told before it is: where the
  // hero stands and the move.
  void OnMove(std::int32_t row, std::int32_t side, Move move);
  // The hero landed on the cell at the index, its value having been `before`.
  void OnLanded(std::int32_t index, std::int32_t before);
  // Every frame: the idle hint, the waiting line's turn, the shown line's end.
  void Tick(Hero hero);

  // The line to show now, or nullptr.
  [[nodiscard]] const CoachLine* Showing() const { return showing_ ? &*showing_ : nullptr; }
  // Every line said this run, in order.
  [[nodiscard]] const std::vector<CoachLine>& Said() const { return said_; }
  // Whether the level is one of the first, fully coached ones.
  [[nodiscard]] static bool IsCoachedLevel(std::string_view level);

 private:
  friend class SubManager<Coach>;
  Coach() = default;
  void Init() override {}

  [[nodiscard]] bool Active() const;
  [[nodiscard]] static double Now();
  // Says the line, unless its hint has been said `times` times this run under `key`; whether it
  // was taken.
  bool OfferCounted(CoachLine line, const std::string& key, int times);
  // Says the line now, or after the one shown.
  void Offer(CoachLine line);
  void Say(CoachLine line);
  [[nodiscard]] std::optional<CoachLine> IdleLine(const Hero& hero) const;

  std::shared_ptr<const DataStage> stage_;
  AppServices services_;
  bool coached_ = false;
  std::vector<std::string> signsSaid_;  // the signs explained in this level
  bool fightSaid_ = false;              // this level's first fight has been announced
  int idleSaid_ = 0;                    // idle hints in this level
  double lastActive_ = 0.0;
  std::optional<CoachLine> showing_;
  std::optional<CoachLine> waiting_;
  std::map<std::string, int> times_;
  std::vector<CoachLine> said_;
  std::uint32_t serial_ = 0;
};

}  // namespace tobbel
