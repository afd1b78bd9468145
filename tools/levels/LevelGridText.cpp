/*
 * Lays a built stage out as text: a header line, one line for each row from the top down to row 0,
 * and a closing line with the range of values. Cells become short strings padded to one width, so
 * the columns line up. ReachableValues is worked out once from the stage and supplies the numbers
 * beside monster rows and in the closing line.
 */
#include "LevelGridText.h"

#include <algorithm>
#include <sstream>

#include "level/ReachableValues.h"

namespace tobbel {
namespace {

constexpr int kCellWidth = 7;

std::string CellText(const DataGrid* cell) {
  // A place without a cell becomes blank padding, so the columns keep their position.
  if (cell == nullptr) return "";
  switch (cell->Type) {
    case TYPE_GRID::MONSTER:
      return "M";
    case TYPE_GRID::BOSS:
      return "B";
    case TYPE_GRID::PLATFORM_COMBINE:
    case TYPE_GRID::PLATFORM_COMBINE_SUB:
      return "[" + cell->Ope + std::to_string(cell->Value) + "]";
    case TYPE_GRID::PLATFORM:
      break;
  }
  return cell->Ope + std::to_string(cell->Value);
}

// For "+3" the spare room is 5, split into 2 spaces left and 3 right. Text longer than the cell is
// kept whole and widens its row.
std::string Centred(const std::string& text) {
  const int room = std::max(kCellWidth - static_cast<int>(text.size()), 0);
  const int left = room / 2;
  return std::string(static_cast<size_t>(left), ' ') + text +
         std::string(static_cast<size_t>(room - left), ' ');
}

}  // namespace

std::string LevelGridText::Format(const DataStage& stage) {
  const ReachableValues reach(stage);
  std::ostringstream out;
  out << "level " << stage.ID << "  theme " << stage.Theme << "  hero " << stage.InitHP
      << "  hearts " << stage.InitHeart << "  questions " << stage.QuesCount << "  rows "
      << stage.MaxLevel << "\n";
  // Width of the largest row number: 12 rows end at row 11, so row 9 gets one leading space.
  const int rowLabel = static_cast<int>(std::to_string(std::max(stage.MaxLevel - 1, 0)).size());
  for (std::int32_t row = stage.MaxLevel - 1; row >= 0; --row) {
    std::string label = std::to_string(row);
    out << "row " << std::string(static_cast<size_t>(rowLabel) - label.size(), ' ') << label
        << " |";
    for (std::int32_t col = 0; col < 3; ++col) {
      // Cells are numbered row by row, three to a row: row 2, column 1 is cell 7.
      out << Centred(CellText(stage.CellAt((std::int64_t{row} * 3) + col))) << "|";
    }
    const auto monster = std::find(stage.BossRows.begin(), stage.BossRows.end(), row);
    if (monster != stage.BossRows.end()) {
      // The place of the row in BossRows is also the question's index in AfterQuestions, so both
      // must keep the same order.
      const auto q = static_cast<size_t>(monster - stage.BossRows.begin());
      out << "  reach";
      if (q < reach.AfterQuestions().size()) {
        for (const std::int32_t value : reach.AfterQuestions()[q])
          out << ' ' << value;
      }
    }
    out << "\n";
  }
  out << "start " << stage.InitHP << "; values on the way " << reach.Lowest() << ".."
      << reach.Highest() << "; [ ] marks the two cells of a combined pair\n";
  return out.str();
}

}  // namespace tobbel
