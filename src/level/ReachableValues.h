#pragma once

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "level/DataStage.h"
#include "level/OperandMath.h"

namespace tobbel {

// Every value the hero can hold on a built level, over every path: from InitHP, each option
// row applies any one of its cells (a combined pair both of its cells, landed one after the
// other) to every value reached before it. Monster rows change nothing. Works on the grid alone,
// so it serves tools and tests as well as anything that judges a level after the build.
class ReachableValues {
 public:
  explicit ReachableValues(const DataStage& stage);

  // One walk up the option rows [fromRow, toRow) from the given values: the values every path
  // brings to toRow (distinct, ascending) and whether a combined pair was crossed. A row without
  // cells leaves the values as they were. `see`, when given, receives every landing's value.
  struct Crossing {
    std::vector<std::int32_t> values;
    bool combined = false;
  };
  template <class OnLanding>
  [[nodiscard]] static Crossing Across(const DataStage& stage, std::vector<std::int32_t> values,
                                       std::int32_t fromRow, std::int32_t toRow, OnLanding&& see);
  [[nodiscard]] static Crossing Across(const DataStage& stage, std::vector<std::int32_t> values,
                                       std::int32_t fromRow, std::int32_t toRow) {
    return Across(stage, std::move(values), fromRow, toRow, [](std::int32_t) {});
  }

  // The distinct values, ascending, that the hero can carry into each monster, one list per
  // entry of BossRows.
  [[nodiscard]] const std::vector<std::vector<std::int32_t>>& AfterQuestions() const {
    return afterQuestions_;
  }
  // The extremes over every landing of every path, the start value included; the first cell of
  // a combined pair counts, as the hero shows that value too.
  [[nodiscard]] std::int32_t Lowest() const { return lowest_; }
  [[nodiscard]] std::int32_t Highest() const { return highest_; }

 private:
  void See(std::int32_t value);

  std::vector<std::vector<std::int32_t>> afterQuestions_;
  std::int32_t lowest_ = 0;
  std::int32_t highest_ = 0;
};

template <class OnLanding>
ReachableValues::Crossing ReachableValues::Across(const DataStage& stage,
                                                  std::vector<std::int32_t> values,
                                                  std::int32_t fromRow, std::int32_t toRow,
                                                  OnLanding&& see) {
  Crossing crossing;
  std::vector<std::int32_t> next;
  std::int32_t row = fromRow;
  while (row < toRow) {
    next.clear();
    bool combined = false;
    for (const std::int32_t v : values) {
      for (std::int32_t col = 0; col < 3; ++col) {
        const DataGrid* cell = stage.CellAt(std::int64_t{row} * 3 + col);
        if (cell == nullptr) continue;
        std::int32_t w = OperandMath::Apply(v, cell->Ope, cell->Value);
        see(w);
        if (cell->Type == TYPE_GRID::PLATFORM_COMBINE) {
          combined = true;
          if (const DataGrid* above = stage.CellAt(std::int64_t{row + 1} * 3 + col)) {
            w = OperandMath::Apply(w, above->Ope, above->Value);
            see(w);
          }
        }
        next.push_back(w);
      }
    }
    if (!next.empty()) {
      std::sort(next.begin(), next.end());
      next.erase(std::unique(next.begin(), next.end()), next.end());
      values.swap(next);
    }
    crossing.combined = crossing.combined || combined;
    row += combined ? 2 : 1;
  }
  crossing.values = std::move(values);
  return crossing;
}

}  // namespace tobbel
