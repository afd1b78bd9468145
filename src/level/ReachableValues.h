#pragma once

#include <cstdint>
#include <vector>

#include "level/DataStage.h"

namespace tobbel {

// Every value the hero can hold on a built level, over every path: from InitHP, each option
// row applies any one of its cells (a combined pair both of its cells, landed one after the
// other) to every value reached before it. Monster rows change nothing. Works on the grid alone,
// so it serves tools and tests as well as anything that judges a level after the build.
class ReachableValues {
 public:
  explicit ReachableValues(const DataStage& stage);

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

}  // namespace tobbel
