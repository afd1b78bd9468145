#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "level/DataGrid.h"

namespace tobbel {

// The coach's hints, by what brings them.
enum class CoachHint {
  Start,         // play begins: what to do
  Sign,          // a landing: what the sign did to the number
  Fight,         // the row before a fight: the number must be bigger
  Idle,          // standing still: the way to the best next platform
  NothingAbove,  // a jump with no platform above
  Wall,          // a step into the ground's edge
  Edge,          // a step where no platform is
  Pair,          // a step off a pair of platforms, which only go up
  Down,          // a move down, which the game has not
};

// One line of the coach: the words shown (the child's words, with the numbers) and the spoken
// line's sound under "Music/dialog/". `at`, `seconds` (how long it shows) and `serial` are set
// when it is said.
struct CoachLine {
  CoachHint hint = CoachHint::Start;
  std::string text;
  std::string voice;
  double at = 0.0;
  double seconds = 0.0;
  std::uint32_t serial = 0;
};

// The coach's words. The spoken lines are fixed sentences (made at build time from the recipes
// under tools/sounds/recipes/Music/dialog/yy_coach_*); the written ones carry the numbers.
class CoachLines {
 public:
  static CoachLine Start();
  // The cell landed on took the number from `before` to `after`.
  static CoachLine Sign(const DataGrid& cell, std::int32_t before, std::int32_t after);
  // Before the fight: the hero's number against the monster's, with the sign between.
  static CoachLine Fight(std::int32_t hero, std::int32_t monster);
  // Towards the best next platform: `steps` columns over (negative: left) and up onto `target`.
  static CoachLine Towards(std::int32_t steps, const DataGrid& target);
  // The row above is a monster's: up into the fight.
  static CoachLine UpToFight();
  // Why a move did nothing: one of NothingAbove, Wall, Edge, Pair, Down.
  static CoachLine Why(CoachHint hint);
  // "+", "-", "×" or "÷" for the cell's operator.
  [[nodiscard]] static std::string SignOf(std::string_view ope);
};

}  // namespace tobbel
