#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "app/ENUM_EVENT.h"
#include "app/EventRegister.h"
#include "level/DataStage.h"
#include "level/OperandMath.h"
#include "stage/StageManager.h"
#include "support/MoveLog.h"

namespace tobbel::test {

// Plays a level through the moves alone, as a child in front of the camera would: whenever the
// stage accepts a move it pushes one (read by the stage late in the next frame), heading for a
// planned column in every row.
//
// The plan is made each time the hero stands below a question (on the ground or on a monster
// row), from the built level record and the hero's value at that moment: every way through the
// question's rows (a combined pair taken as one choice) is tried, and the one that brings the
// best (or the worst) value to the monster is kept. The hero then steps sideways on the row it
// stands on until it is under the planned cell and jumps.
class LevelBot {
 public:
  enum class Choice { Best, Worst };

  LevelBot(StageManager& stage, Choice choice) : stage_(stage), choice_(choice) {}

  // Pushes at most one move, when one may start; returns its event name, empty when none.
  std::string_view Act() {
    const std::string_view move = Choose();
    if (const std::optional<Move> m = MoveNamed(move)) PushMove(*m);
    return move;
  }

  // The move Act would post now, counted as made but left to the caller to make (a key press
  // on the window, say); empty when none may start.
  std::string_view Choose() {
    if (!stage_.CanMove() || stage_.GameOver() || stage_.Level() == nullptr) return {};
    const std::string_view move = NextMove();
    ++moves_;
    return move;
  }

  [[nodiscard]] int Moves() const { return moves_; }
  // The value the plan of the current question brings to its monster.
  [[nodiscard]] std::optional<std::int32_t> PlannedValue() const { return plannedValue_; }

 private:
  [[nodiscard]] const DataStage& Level() const { return *stage_.Level(); }
  [[nodiscard]] bool IsBossRow(std::int32_t row) const { return stage_.IsBossRow(row); }
  [[nodiscard]] const DataGrid* Cell(std::int32_t row, std::int32_t col) const {
    const auto& grid = Level().GridMap;
    const std::int64_t i = 3LL * row + col;
    if (row < 0 || col < 0 || col > 2 || i >= static_cast<std::int64_t>(grid.size()))
      return nullptr;
    const auto& cell = grid[static_cast<std::size_t>(i)];
    return cell ? &*cell : nullptr;
  }

  std::string_view NextMove() {
    const std::int32_t row = stage_.Row();
    if (row == -1 || IsBossRow(row)) Plan(row + 1);
    const std::int32_t next = row + 1;
    if (IsBossRow(next)) return ENUM_EVENT::ACTION_UP;
    // The upper half of a combined pair sits right above: the column is already chosen.
    const auto target = std::find_if(plan_.begin(), plan_.end(),
                                     [next](const auto& step) { return step.first == next; });
    if (target == plan_.end()) return ENUM_EVENT::ACTION_UP;
    const std::int32_t side = target->second - 1;
    if (stage_.Side() < side) return ENUM_EVENT::ACTION_RIGHT;
    if (stage_.Side() > side) return ENUM_EVENT::ACTION_LEFT;
    return ENUM_EVENT::ACTION_UP;
  }

  // Plans the question whose first row is `first`, from the hero's value now.
  void Plan(std::int32_t first) {
    if (planned_ == first) return;
    planned_ = first;
    plan_.clear();
    plannedValue_.reset();
    std::vector<std::pair<std::int32_t, std::int32_t>> path;
    Search(first, Level().CurHp, path);
  }

  void Search(std::int32_t row, std::int32_t value,
              std::vector<std::pair<std::int32_t, std::int32_t>>& path) {
    if (row >= Level().MaxLevel || IsBossRow(row)) {
      const bool better = !plannedValue_ || (choice_ == Choice::Best ? value > *plannedValue_
                                                                     : value < *plannedValue_);
      if (better) {
        plannedValue_ = value;
        plan_ = path;
      }
      return;
    }
    for (std::int32_t col = 0; col < 3; ++col) {
      const DataGrid* cell = Cell(row, col);
      if (cell == nullptr) continue;
      std::int32_t w = OperandMath::Apply(value, cell->Ope, cell->Value);
      std::int32_t nextRow = row + 1;
      if (cell->Type == TYPE_GRID::PLATFORM_COMBINE) {
        if (const DataGrid* partner = Cell(row + 1, col))
          w = OperandMath::Apply(w, partner->Ope, partner->Value);
        nextRow = row + 2;
      }
      path.emplace_back(row, col);
      Search(nextRow, w, path);
      path.pop_back();
    }
  }

  StageManager& stage_;
  Choice choice_;
  std::int32_t planned_ = -2;
  std::vector<std::pair<std::int32_t, std::int32_t>> plan_;  // (row, column) of each landing
  std::optional<std::int32_t> plannedValue_;
  int moves_ = 0;
};

}  // namespace tobbel::test
