#pragma once

#include <cstdint>
#include <optional>

#include "level/DataStage.h"

namespace tobbel {

// The best way on through a question, as the level builder means it: the cell of an option row
// whose paths bring the highest value to the next monster row. The builder makes each monster
// from the values the hero can bring, so the best start always beats it. Works on the grid
// alone, from the hero's value now.
class BestChoice {
 public:
  // The highest value any path from the cell at (row, col) brings to the next monster row
  // above it, landing on that cell (both cells when it is the lower cell of a combined pair)
  // with `value`. Empty when there is no cell there.
  [[nodiscard]] static std::optional<std::int32_t> BestAfter(const DataStage& stage,
                                                             std::int32_t value, std::int32_t row,
                                                             std::int32_t col);
  // Among the columns of `row` allowed (bit c for column c), the one whose best path gives the
  // highest value; between equals, the column nearest `from`, then the left one. Empty when no
  // allowed column holds a cell.
  [[nodiscard]] static std::optional<std::int32_t> Column(const DataStage& stage,
                                                          std::int32_t value, std::int32_t row,
                                                          unsigned allowed, std::int32_t from);
};

}  // namespace tobbel
