/*
 * Draws a level in two stages: Build reads the level and theme rows into a new record, then
 * BuildQues fills its grid from the bottom row up. A question is one combined pair of rows or a
 * plain row with one or two more above it, closed by a monster row. For the option rows
 * RandomOpeType picks the operation, MakeCell places the cells and BuilderOperation draws the
 * operands, in that order. The lists of new and known operation types carry over from question to
 * question, so what one row draws changes what later rows can get.
 */
#include "level/BuilderMap.h"

#include <algorithm>
#include <charconv>
#include <limits>

#include "app/ConfigValue.h"
#include "app/LEVEL_PARAM_KEY.h"
#include "app/NAME_CONFIG.h"
#include "app/OPERATION_PARAM_KEY.h"
#include "app/Singletons.h"
#include "app/THEME_PARAM_KEY.h"
#include "level/BuilderOperation.h"
#include "level/ConfigLookup.h"
#include "platform/device/Log.h"
#include "platform/device/Random.h"

namespace tobbel {
namespace {

// Columns per row of the grid, and the grid entries one question may take (four rows).
constexpr std::int32_t kColumns = 3;
constexpr std::int32_t kEntriesPerQuestion = 12;

int Draw(int lo, int hi) {
  return Random::Shared().Range(lo, hi);
}

// hi of a draw that includes `top`; stays in range where top + 1 would wrap.
int UpTo(std::int32_t top) {
  return top == std::numeric_limits<std::int32_t>::max() ? top : top + 1;
}

// The leading digits as a number; 0 when there are none.
std::int32_t Whole(std::string_view text) {
  std::int32_t value = 0;
  // from_chars leaves value alone when it finds no digits or the number does not fit, so both
  // cases give 0, while "12x" gives 12.
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

// Both views point into the text that was split, so they are valid only as long as that text. A
// lone number stands in both parts, and isPair tells it from a range.
struct Parts {
  std::string_view first;
  std::string_view second;
  bool isPair = false;
};

// The first two parts of a count or range; further parts are ignored.
Parts SplitDash(std::string_view info) {
  // The first dash always separates, so a negative number cannot be written: "-5" becomes an empty
  // part and "5", read as the range 0 to 5.
  const size_t dash = info.find('-');
  if (dash == std::string_view::npos) return {info, info, false};
  std::string_view rest = info.substr(dash + 1);
  return {info.substr(0, dash), rest.substr(0, rest.find('-')), true};
}

float Decimal(const DicRow* row, std::string_view column) {
  return ConfigValue::ReadDecimal(ConfigLookup::Column(row, column)).value_or(0.0F);
}

void MakeCell(DataStage& stage, std::int32_t row, std::int32_t col, std::string_view ope,
              TYPE_GRID type, bool canMove) {
  const std::int64_t index = std::int64_t{row} * kColumns + col;
  // The column needs its own test, because column 3 of row 2 would give index 9, which is column 0
  // of row 3.
  if (col < 0 || col >= kColumns || index < 0 ||
      index >= static_cast<std::int64_t>(stage.GridMap.size())) {
    Log::Error("BuildQues: no grid position at row " + std::to_string(row) + " column " +
               std::to_string(col));
    return;
  }
  DataGrid& cell = stage.GridMap[static_cast<size_t>(index)].emplace();
  cell.Ope = ope;
  cell.IsCanMove = canMove;
  cell.Row = row;
  cell.Col = col;
  cell.Type = type;
}

}  // namespace

BuilderMap& BuilderMap::Instance() {
  return Singletons::Of<BuilderMap>();
}

const DataManager& BuilderMap::Config() const {
  return config_ != nullptr ? *config_ : DataManager::Instance();
}

bool BuilderMap::Build(std::string_view key, std::shared_ptr<DataStage>& stage) const {
  const DataManager& config = Config();
  auto made = std::make_shared<DataStage>();
  DataStage& s = *made;

  const DicRow* level = ConfigLookup::Row(config, NAME_CONFIG::LEVEL, key);
  if (level == nullptr) {
    Log::Error("BuilderMap: no level \"" + std::string(key) + "\", building \"" +
               std::string(kFirstLevel) + "\" instead");
    key = kFirstLevel;
    level = ConfigLookup::Row(config, NAME_CONFIG::LEVEL, key);
    // Even without any level row the build goes on with a null row instead of returning false.
    if (level == nullptr) {
      Log::Error("BuilderMap: no level \"" + std::string(kFirstLevel) + "\" either");
    }
  }
  const auto column = [level](std::string_view name) { return ConfigLookup::Column(level, name); };

  s.Theme = column(LEVEL_PARAM_KEY::THEME);
  // Set after the fallback has replaced key, so the record names the level that was really built.
  s.ID = key;
  s.InitHP = RandomCount(column(LEVEL_PARAM_KEY::PLAYER_DEFAULT));
  s.InitHeart = RandomCount(column(LEVEL_PARAM_KEY::HEART_COUNT));
  s.OptionCount = SplitRange(column(LEVEL_PARAM_KEY::OPTIONS_COUNT));
  s.OptionType = ConfigLookup::List(column(LEVEL_PARAM_KEY::OPERATION_TYPE), '-');
  s.OptionType_N = ConfigLookup::List(column(LEVEL_PARAM_KEY::OPERATION_TYPE_N), '-');
  s.QuesCount = RandomCount(column(LEVEL_PARAM_KEY::QUES_COUNT));
  s.StarCount = RandomCount(column(LEVEL_PARAM_KEY::STAR_COUNT));
  s.NextId = column(LEVEL_PARAM_KEY::NEXT_LEVEL);
  s.RangeValue = SplitRange(column(LEVEL_PARAM_KEY::RANGE));
  s.RangeValue_Mul = SplitRange(column(LEVEL_PARAM_KEY::RANGE_M));
  s.CurHp = s.InitHP;

  const DicRow* theme = ConfigLookup::Row(config, NAME_CONFIG::THEME, s.Theme);
  if (theme == nullptr) {
    Log::Error("BuilderMap: level \"" + s.ID + "\" names no known theme (\"" + s.Theme + "\")");
  }
  s.Gap = Decimal(theme, THEME_PARAM_KEY::GAP);
  s.Platform_W = Decimal(theme, THEME_PARAM_KEY::GRID_W);
  s.Platform_H = Decimal(theme, THEME_PARAM_KEY::GRID_H);

  BuildQues(s);

  // Laying out the questions changes CurHp, so the hero's starting value has to be put back
  // afterwards.
  s.CurHp = s.InitHP;
  s.CurHeart = s.InitHeart;
  // The caller's pointer changes only now, so a record it held before is never seen half built.
  stage = std::move(made);
  return true;
}

std::int32_t BuilderMap::RandomCount(std::string_view info) {
  const Parts parts = SplitDash(info);
  if (!parts.isPair) return Whole(parts.first);
  // The draw leaves out its upper bound, hence UpTo: "3-5" calls Draw(3, 6) and gives 3, 4 or 5.
  return Draw(Whole(parts.first), UpTo(Whole(parts.second)));
}

std::array<std::int32_t, 2> BuilderMap::SplitRange(std::string_view info) {
  const Parts parts = SplitDash(info);
  return {Whole(parts.first), Whole(parts.second)};
}

void BuilderMap::BuildQues(DataStage& stage) const {
  const BuilderOperation operation(Config());
  const std::int32_t questions = std::max(stage.QuesCount, 0);
  // Twelve entries cover the longest question, a plain row, two extra rows and the monster row.
  // Shorter questions leave empty entries at the end of the grid, beyond MaxLevel.
  stage.GridMap.assign(static_cast<size_t>(questions) * kEntriesPerQuestion, std::nullopt);
  stage.BossRows.clear();
  // Working copies, because drawing moves types from one list to the other and the stage should
  // keep its lists as configured.
  std::vector<std::string> newTypes = stage.OptionType_N;
  std::vector<std::string> pool = stage.OptionType;
  const std::int32_t fewest = stage.OptionCount[0];

  std::int32_t base = 0;
  for (std::int32_t q = 0; q < questions; ++q) {
    const std::int32_t row = base / kColumns;
    // Cut to the three columns: only an OPTIONS_COUNT the config checker refuses is wider.
    std::int32_t c = std::clamp(Draw(fewest, UpTo(stage.OptionCount[1])), 0, kColumns);
    const std::string type = RandomOpeType(newTypes, pool, true);
    // Keeps the row inside the grid: three cells start at column 0, two at 0 or 1, one at 0 to 2.
    std::int32_t e = Draw(0, 4 - c);
    std::int32_t monsterRow = 0;
    if (IsCombine(type)) {
      for (std::int32_t j = 0; j < c; ++j) {
        MakeCell(stage, row, e + j, type, TYPE_GRID::PLATFORM_COMBINE, false);
        MakeCell(stage, row + 1, e + j, type, TYPE_GRID::PLATFORM_COMBINE_SUB, false);
      }
      operation.RandomOpe(type, c, stage, base + e);
      monsterRow = row + 2;
    } else {
      for (std::int32_t j = 0; j < c; ++j)
        MakeCell(stage, row, e + j, type, TYPE_GRID::PLATFORM, true);
      operation.RandomOpe(type, c, stage, base + e);
      // Gives one or two extra rows, since the upper bound is left out.
      const std::int32_t extra = Draw(1, 3);
      for (std::int32_t k = 1; k <= extra; ++k) {
        const std::int32_t r = row + k;
        // Combined types are refused here because they need a second row, while an extra row takes
        // up just one.
        const std::string type2 = RandomOpeType(newTypes, pool, false);
        // c itself is left out of the draw, so a row narrows while c is above fewest: from 3 cells
        // with fewest 1 it goes to 1 or 2.
        const std::int32_t n = Draw(fewest, c);
        // The upper bound is 4 - e - c as the layout table has it: a row of two at column 0
        // may shift right, one at column 1 may not, a row of three narrows to the left.
        if (n != c) e = Draw(e, 4 - e - c);
        for (std::int32_t j = 0; j < n; ++j)
          MakeCell(stage, r, e + j, type2, TYPE_GRID::PLATFORM, true);
        operation.RandomOpe(type2, n, stage, kColumns * r + e);
        // The next extra row narrows from this width, not from the question's first row.
        c = n;
      }
      monsterRow = row + 1 + extra;
    }
    MakeCell(stage, monsterRow, 1, "", q == questions - 1 ? TYPE_GRID::BOSS : TYPE_GRID::MONSTER,
             true);
    // Rows are added in ascending order, which BestChoice relies on when it looks for the next
    // monster.
    stage.BossRows.push_back(monsterRow);
    // The next question starts in the row above the monster: a plain question from row 0 with two
    // extra rows has its monster in row 3, so base becomes 12 and the next row is 4.
    base = kColumns * (monsterRow + 1);
  }
  stage.MaxLevel = base / kColumns;
}

std::string BuilderMap::RandomOpeType(std::vector<std::string>& newTypes,
                                      std::vector<std::string>& pool, bool allowCombine) const {
  std::vector<std::string> setAside;
  // Emptying setAside matters as much as returning the types: both loops share it, and leftovers
  // from the first would end up in the pool.
  const auto putBack = [&setAside](std::vector<std::string>& list) {
    for (std::string& t : setAside)
      list.push_back(std::move(t));
    setAside.clear();
  };

  // The loop ends because each pass either returns or takes one type out of the list. When all
  // that is left is refused, the list runs empty, gets its types back and the pool is tried.
  while (!newTypes.empty()) {
    const auto at = newTypes.begin() + Draw(0, static_cast<int>(newTypes.size()));
    std::string t = std::move(*at);
    newTypes.erase(at);
    if (allowCombine || !IsCombine(t)) {
      // From now on the type can be drawn again from the pool, but it is no longer drawn as a new
      // one.
      pool.push_back(t);
      putBack(newTypes);
      return t;
    }
    setAside.push_back(std::move(t));
  }
  putBack(newTypes);

  while (!pool.empty()) {
    const auto at = pool.begin() + Draw(0, static_cast<int>(pool.size()));
    if (allowCombine || !IsCombine(*at)) {
      // Copied, because the pool keeps the type, and copied before putBack, whose push_back may
      // move the elements and leave `at` invalid.
      std::string t = *at;
      putBack(pool);
      return t;
    }
    setAside.push_back(std::move(*at));
    pool.erase(at);
  }
  putBack(pool);
  Log::Debug("Random Operation Error");
  return "1";
}

bool BuilderMap::IsCombine(std::string_view type) const {
  const DicRow* row = ConfigLookup::Row(Config(), NAME_CONFIG::OPERATION, type);
  return ConfigLookup::Column(row, OPERATION_PARAM_KEY::IS_COMBINE) == "1";
}

}  // namespace tobbel
