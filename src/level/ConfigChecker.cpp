/*
 * Turns a loaded configuration into a list of readable fault lines, an empty list meaning that
 * nothing was found. A table ties the known columns to small check functions; these see one cell
 * and append bare fault texts, to which the row walk adds the form, row and column. Rules that
 * span rows or forms, such as level cycles, map points and the row shared by combined types, run
 * beside that table. The cycle search has to come before the row walk, because its result decides
 * which map points are judged. Template lookup is a separate pass, which the check of the loaded
 * tables starts only after the first pass has found nothing.
 */
#include "level/ConfigChecker.h"

#include <algorithm>
#include <array>
#include <set>
#include <string_view>

#include "app/ConfigValue.h"
#include "app/DataPlayer.h"
#include "app/LEVEL_PARAM_KEY.h"
#include "app/NAME_CONFIG.h"
#include "app/OPERATION_PARAM_KEY.h"
#include "app/ResourcesManager.h"
#include "app/THEME_PARAM_KEY.h"
#include "level/BuilderOperation.h"
#include "platform/device/Log.h"
#include "platform/resource/TextExcerpt.h"

namespace tobbel {
namespace {

using Faults = std::vector<std::string>;

// Play starts at this level when nothing is saved.
constexpr std::string_view kFirstLevel = DataPlayer::kFirstLevel;
using Types = BuilderOperation;
// The type lists are taken from the generator instead of being copied, so a type added there is
// accepted here without a second edit.
constexpr std::string_view kCombinedOperatorsRow = Types::kCombinedOperatorsRow;
constexpr const auto& kSingleTypes = Types::kSingleTypes;
constexpr const auto& kCombinedTypes = Types::kCombinedTypes;

bool Contains(const auto& list, std::string_view key) {
  return std::find(list.begin(), list.end(), key) != list.end();
}

// Values come from a file: quoted short and escaped.
std::string Quoted(std::string_view text) {
  return "\"" + TextExcerpt::Of(text, 40) + "\"";
}

// What a column check sees: the whole configuration (for cross references) and its own row.
struct Cell {
  // Cell holds only references and views into the configuration, so it is meant to live no longer
  // than the check call it is built for.
  const DicData& config;
  std::string_view rowKey;
  const DicRow& row;
  std::string_view value;
};

// A reference into a missing or empty form is not reported again: the form's own fault says it.
bool HasRowOrNoForm(const DicData& config, std::string_view form, std::string_view row) {
  const auto it = config.find(form);
  // An absent or empty form counts as satisfied. Only a form that has rows can make a reference
  // fail, and the match is by exact key text.
  return it == config.end() || it->second.empty() || it->second.contains(row);
}

// Combined-ness by the generator's own keys; for keys it does not know, by the row's mark.
bool IsCombinedRow(const Cell& cell) {
  // The known keys are asked before the mark, so a row "9" with a wrong IS_COMBINE is still judged
  // as combined. Its mark then gives one fault and its operator pairs give none on top.
  if (Contains(kCombinedTypes, cell.rowKey)) return true;
  if (Contains(kSingleTypes, cell.rowKey)) return false;
  const auto mark = cell.row.find(OPERATION_PARAM_KEY::IS_COMBINE);
  return mark != cell.row.end() && mark->second == "1";
}

// Puts no condition on the text. The column still needs its entry in the rule table, because that
// entry is what gets a missing column reported.
void AnyText(const Cell&, Faults&) {}

void TemplateName(const Cell& cell, Faults& faults) {
  const auto names = ConfigValue::ReadNameList(cell.value);
  // The list reader is reused for a single name, so a well-formed list of two names is refused
  // here although TemplateNames would accept it.
  if (!names || names->size() != 1)
    faults.push_back("not a template name (" + Quoted(cell.value) + ")");
}

void TemplateNames(const Cell& cell, Faults& faults) {
  if (!ConfigValue::ReadNameList(cell.value)) {
    faults.push_back("not a list of template names (" + Quoted(cell.value) + ")");
  }
}

// Bounds of what a child's level can use; they also bound the memory and work of a build (one
// row or more per question, one heart sprite per heart). resources/Data/LEVELS.md lists them.
constexpr std::int32_t kMostHearts = 9;
constexpr std::int32_t kMostQuestions = 20;
constexpr std::int32_t kMostValue = 999;  // hero values, operands and targets
constexpr std::int32_t kMostFactor = 99;
constexpr std::int32_t kMostStars = 20;
constexpr std::int32_t kMostMapPoint = 999;
constexpr float kMostSpacing = 20.0f;  // scene units

// One fault per cell: the first rule it breaks.
void PairInOrder(const Cell& cell, const char* what, std::int32_t lowest, std::int32_t highest,
                 Faults& faults) {
  // The order of the tests decides which fault is named. Once the start is known not to exceed the
  // end, testing the end against the upper bound covers both numbers. With bounds 0 and 999,
  // "5-1200" passes the first three tests and is reported as ending above 999.
  const auto pair = ConfigValue::ReadRange(cell.value);
  if (!pair) {
    faults.push_back(std::string("not a ") + what + " (" + Quoted(cell.value) + ")");
  } else if (pair->first < lowest) {
    faults.push_back(std::string(what) + " starts below " + std::to_string(lowest) + " (" +
                     Quoted(cell.value) + ")");
  } else if (pair->first > pair->second) {
    faults.push_back(std::string(what) + " starts above its end (" + Quoted(cell.value) + ")");
  } else if (pair->second > highest) {
    faults.push_back(std::string(what) + " ends above " + std::to_string(highest) + " (" +
                     Quoted(cell.value) + ")");
  }
}

void StartValue(const Cell& cell, Faults& faults) {
  // Zero is allowed as a start value, unlike for hearts and questions, where the lower bound is 1.
  PairInOrder(cell, "count", 0, kMostValue, faults);
}

// A level without hearts or questions cannot be won.
void Hearts(const Cell& cell, Faults& faults) {
  PairInOrder(cell, "count", 1, kMostHearts, faults);
}

void Questions(const Cell& cell, Faults& faults) {
  PairInOrder(cell, "count", 1, kMostQuestions, faults);
}

void Range(const Cell& cell, Faults& faults) {
  PairInOrder(cell, "range", 0, kMostValue, faults);
}

// Multiplicative operands divide: 0 would divide by zero.
void RangeFromOne(const Cell& cell, Faults& faults) {
  PairInOrder(cell, "range", 1, kMostFactor, faults);
}

// The grid has three columns.
void OptionsRange(const Cell& cell, Faults& faults) {
  const auto pair = ConfigValue::ReadRange(cell.value);
  if (!pair) {
    faults.push_back("not a range (" + Quoted(cell.value) + ")");
    return;
  }
  // Both ends are tested against both limits before their order is looked at. So "5-2" is reported
  // as outside 1..3, while "3-2" passes this test and is reported for its order.
  if (pair->first < 1 || pair->second > 3 || pair->second < 1 || pair->first > 3) {
    faults.push_back("option count outside 1..3 (" + Quoted(cell.value) + ")");
  } else if (pair->first > pair->second) {
    faults.push_back("range starts above its end (" + Quoted(cell.value) + ")");
  }
}

// The win screen parses these as plain numbers, so the "a-b" form is not allowed.
void Whole(const Cell& cell, std::int32_t lowest, std::int32_t highest, Faults& faults) {
  const auto value = ConfigValue::ReadWhole(cell.value);
  if (!value) {
    faults.push_back("not a plain whole number (" + Quoted(cell.value) + ")");
  } else if (*value < lowest || *value > highest) {
    faults.push_back("outside " + std::to_string(lowest) + ".." + std::to_string(highest) + " (" +
                     Quoted(cell.value) + ")");
  }
}

void MapPoint(const Cell& cell, Faults& faults) {
  // A map point may be 0, while a star count has to be at least 1.
  Whole(cell, 0, kMostMapPoint, faults);
}

void Stars(const Cell& cell, Faults& faults) {
  Whole(cell, 1, kMostStars, faults);
}

void ThemeKey(const Cell& cell, Faults& faults) {
  if (!HasRowOrNoForm(cell.config, NAME_CONFIG::THEME, cell.value)) {
    faults.push_back("names missing THEME row " + Quoted(cell.value));
  }
}

void NextLevel(const Cell& cell, Faults& faults) {
  // "0" is the end mark of the level chain and not a key, so it is accepted before any row is
  // looked up.
  if (cell.value != "0" && !HasRowOrNoForm(cell.config, NAME_CONFIG::LEVEL, cell.value)) {
    faults.push_back("names missing LEVEL row " + Quoted(cell.value));
  }
}

void OperationKeys(const Cell& cell, Faults& faults) {
  const auto keys = ConfigValue::ReadKeyList(cell.value);
  if (!keys) {
    faults.push_back("not a key list (" + Quoted(cell.value) + ")");
    return;
  }
  // Goes on after a fault, so one cell can give several lines. The two tests are exclusive for a
  // key: a missing row is reported as missing, and only a key that passes that test is compared
  // with the types the generator knows. With the whole OPERATION form absent, the first test
  // passes and the second still catches unknown keys.
  for (const std::string& key : *keys) {
    if (!HasRowOrNoForm(cell.config, NAME_CONFIG::OPERATION, key)) {
      faults.push_back("names missing OPERATION row " + Quoted(key));
    } else if (!Contains(kSingleTypes, key) && !Contains(kCombinedTypes, key)) {
      // The question generator fills nothing for such a type: its cells would have no operand.
      faults.push_back("names OPERATION row " + Quoted(key) +
                       " that the question generator does not know");
    }
  }
}

void Decimal(const Cell& cell, Faults& faults) {
  const auto value = ConfigValue::ReadDecimal(cell.value);
  if (!value) {
    faults.push_back("not a decimal (" + Quoted(cell.value) + ")");
  } else if (*value <= 0) {
    faults.push_back("decimal not above 0 (" + Quoted(cell.value) + ")");
  } else if (*value > kMostSpacing) {
    // The 20 is written out in the text, so a change of kMostSpacing has to be repeated here.
    faults.push_back("decimal above 20 (" + Quoted(cell.value) + ")");
  }
}

void CombineMark(const Cell& cell, Faults& faults) {
  // Only the exact text "1" counts as the mark. On a row that is not combined, any other value
  // passes.
  const bool combined = Contains(kCombinedTypes, cell.rowKey);
  if (combined && cell.value != "1") {
    faults.push_back("a combined type must be marked \"1\" (" + Quoted(cell.value) + ")");
  } else if (!combined && cell.value == "1") {
    // The four keys are spelled out in this message and have to follow kCombinedTypes when that
    // list changes.
    faults.push_back("only \"3\", \"9\", \"12\" and \"16\" are combined (" + Quoted(cell.value) +
                     ")");
  }
}

// Single types draw one operator per cell; combined types one pair per stacked pair of cells.
void Operators(const Cell& cell, Faults& faults) {
  const auto operators = ConfigValue::ReadOperatorList(cell.value);
  if (!operators) {
    faults.push_back("not an operator list (" + Quoted(cell.value) + ")");
    return;
  }
  // The kind of row is settled once for the whole list, then each entry has to match it. In row
  // "9" a lone "+" is a fault, and in row "1" the pair "+|-" is one.
  const bool combined = IsCombinedRow(cell);
  for (const std::string& op : *operators) {
    if (combined && !ConfigValue::IsOperatorPair(op)) {
      faults.push_back("a combined type lists a single operator (" + Quoted(op) + ")");
    } else if (!combined && ConfigValue::IsOperatorPair(op)) {
      faults.push_back("a single type lists an operator pair (" + Quoted(op) + ")");
    }
  }
}

// One entry of the rule table: where a value stands and which function judges it. Plain function
// pointers let the whole table be a compile-time constant. A check appends texts without a
// position, since CheckRow knows the place and puts it in front.
struct ColumnRule {
  std::string_view form;
  std::string_view column;
  void (*check)(const Cell&, Faults&);
};

// Every column of every form with the syntax it is read with.
constexpr std::array kColumnRules = {
    ColumnRule{NAME_CONFIG::LEVEL, LEVEL_PARAM_KEY::NAME, AnyText},
    ColumnRule{NAME_CONFIG::LEVEL, LEVEL_PARAM_KEY::THEME, ThemeKey},
    ColumnRule{NAME_CONFIG::LEVEL, LEVEL_PARAM_KEY::PLAYER_DEFAULT, StartValue},
    ColumnRule{NAME_CONFIG::LEVEL, LEVEL_PARAM_KEY::HEART_COUNT, Hearts},
    ColumnRule{NAME_CONFIG::LEVEL, LEVEL_PARAM_KEY::OPTIONS_COUNT, OptionsRange},
    ColumnRule{NAME_CONFIG::LEVEL, LEVEL_PARAM_KEY::OPERATION_TYPE, OperationKeys},
    ColumnRule{NAME_CONFIG::LEVEL, LEVEL_PARAM_KEY::OPERATION_TYPE_N, OperationKeys},
    ColumnRule{NAME_CONFIG::LEVEL, LEVEL_PARAM_KEY::QUES_COUNT, Questions},
    ColumnRule{NAME_CONFIG::LEVEL, LEVEL_PARAM_KEY::STAR_POINT, MapPoint},
    ColumnRule{NAME_CONFIG::LEVEL, LEVEL_PARAM_KEY::STAR_COUNT, Stars},
    ColumnRule{NAME_CONFIG::LEVEL, LEVEL_PARAM_KEY::NEXT_LEVEL, NextLevel},
    ColumnRule{NAME_CONFIG::LEVEL, LEVEL_PARAM_KEY::RANGE, Range},
    ColumnRule{NAME_CONFIG::LEVEL, LEVEL_PARAM_KEY::RANGE_M, RangeFromOne},
    ColumnRule{NAME_CONFIG::THEME, THEME_PARAM_KEY::BACKGROUND, TemplateName},
    ColumnRule{NAME_CONFIG::THEME, THEME_PARAM_KEY::PLATFORM, TemplateName},
    ColumnRule{NAME_CONFIG::THEME, THEME_PARAM_KEY::COMBINE, TemplateName},
    ColumnRule{NAME_CONFIG::THEME, THEME_PARAM_KEY::COMBINE_SUB, TemplateName},
    ColumnRule{NAME_CONFIG::THEME, THEME_PARAM_KEY::MONSTER, TemplateNames},
    ColumnRule{NAME_CONFIG::THEME, THEME_PARAM_KEY::BOSS, TemplateName},
    ColumnRule{NAME_CONFIG::THEME, THEME_PARAM_KEY::GRID_W, Decimal},
    ColumnRule{NAME_CONFIG::THEME, THEME_PARAM_KEY::GRID_H, Decimal},
    ColumnRule{NAME_CONFIG::THEME, THEME_PARAM_KEY::GAP, Decimal},
    ColumnRule{NAME_CONFIG::OPERATION, OPERATION_PARAM_KEY::IS_COMBINE, CombineMark},
    ColumnRule{NAME_CONFIG::OPERATION, OPERATION_PARAM_KEY::OPERATION_N, Operators},
    ColumnRule{NAME_CONFIG::OPERATION, OPERATION_PARAM_KEY::OPERATION, Operators},
};

// The order here is also the order in which the forms appear in the report. A new form needs an
// entry here as well as its column rules, because rows are visited only through this list.
constexpr std::array kForms = {NAME_CONFIG::LEVEL, NAME_CONFIG::THEME, NAME_CONFIG::OPERATION};

// Puts the path of the configuration in front, so that a line makes sense on its own in a log.
std::string Line(std::string_view text) {
  return std::string(DataManager::kConfigPath) + ": " + std::string(text);
}

// The row key comes from the file like the values do, so it is quoted the same way; the form name
// is one of the program's own constants.
std::string RowName(std::string_view form, std::string_view row) {
  return std::string(form) + " " + Quoted(row);
}

using KeySet = std::set<std::string, std::less<>>;

// Following NEXT_LEVEL must reach "0" (the last level); a chain that comes back on itself never
// shows the final screen. Each cycle is reported once, on its smallest key; its rows are returned
// so that the map points along it are not judged (their order has no start).
KeySet CheckCycles(const DicForm& levels, Faults& lines) {
  // onCycle holds just the rows that lie on a cycle, while done holds all rows already walked,
  // including those that merely lead into one.
  KeySet onCycle;
  KeySet done;
  for (const auto& [start, unused] : levels) {
    std::vector<std::string> path;
    std::string key = start;
    bool cycle = false;
    // The walk ends at a key that has no row, which NextLevel reports, or at a row an earlier walk
    // has covered. In the second case any cycle further on has already been reported, which is
    // what keeps it to one line per cycle.
    while (!done.contains(key) && levels.contains(key)) {
      // Meeting a key of the current path again means the chain has closed. A level that names
      // itself is found the same way, on the second pass of the loop.
      if (std::find(path.begin(), path.end(), key) != path.end()) {
        cycle = true;
        break;
      }
      path.push_back(key);
      const DicRow& row = levels.find(key)->second;
      const auto next = row.find(LEVEL_PARAM_KEY::NEXT_LEVEL);
      // A missing column ends the walk quietly, since CheckRow reports it for the row.
      if (next == row.end() || next->second == "0") break;
      key = next->second;
    }
    if (cycle) {
      // The ring starts at the first visit of the repeated key, which cuts off the rows leading
      // in. For A -> B -> C -> B the path is A, B, C and the repeated key is B, so the ring is B,
      // C and the chain reads "B -> C -> B". A is left out and its map point is still judged.
      const std::vector<std::string> ring(std::find(path.begin(), path.end(), key), path.end());
      std::string chain;
      for (const std::string& k : ring)
        chain += k + " -> ";
      chain += key;
      // The smallest key is smallest in text order, so "10" comes before "9". This makes the named
      // row independent of where the walk entered the ring.
      lines.push_back(
          Line(RowName(NAME_CONFIG::LEVEL, *std::min_element(ring.begin(), ring.end())) +
               " column NEXT_LEVEL: the levels form a cycle (" + chain +
               "); the last level must name \"0\""));
      onCycle.insert(ring.begin(), ring.end());
    }
    // The path joins done only after the walk. Adding keys while walking would end the loop at the
    // first repeated key, before the cycle test could see it.
    done.insert(path.begin(), path.end());
  }
  return onCycle;
}

// The level map expects a level's point right after the last star of the level before it.
void CheckMapPoint(const DicData& config, std::string_view rowKey, const DicRow& row,
                   Faults& lines) {
  // Whatever the column checks report already, a missing or unreadable number in this row or the
  // one before it, ends the comparison without a second line.
  const auto point = row.find(LEVEL_PARAM_KEY::STAR_POINT);
  if (point == row.end()) return;
  const auto at = ConfigValue::ReadWhole(point->second);
  if (!at) return;
  // Finds the levels before this one by searching all rows for those whose NEXT_LEVEL names it. A
  // level nobody names is compared with nothing, and one named by several is compared with each of
  // them. The form is sure to exist, as CheckRow calls this only for a row of LEVEL, and at()
  // would throw without it.
  for (const auto& [previousKey, previous] : config.at(std::string(NAME_CONFIG::LEVEL))) {
    const auto next = previous.find(LEVEL_PARAM_KEY::NEXT_LEVEL);
    if (next == previous.end() || next->second != rowKey) continue;
    const auto previousPoint = previous.find(LEVEL_PARAM_KEY::STAR_POINT);
    const auto previousStars = previous.find(LEVEL_PARAM_KEY::STAR_COUNT);
    if (previousPoint == previous.end() || previousStars == previous.end()) continue;
    const auto p = ConfigValue::ReadWhole(previousPoint->second);
    const auto n = ConfigValue::ReadWhole(previousStars->second);
    if (!p || !n) continue;
    // A level at point 4 with 3 stars puts the next level at 4 + 3 + 1 = 8. The sum is made in 64
    // bits because bounds are checked elsewhere, so the numbers read here may still be far too
    // large.
    const std::int64_t expected = std::int64_t{*p} + *n + 1;
    if (*at != expected) {
      lines.push_back(Line(RowName(NAME_CONFIG::LEVEL, rowKey) + " column STAR_POINT: map point " +
                           "should follow the last star of " +
                           RowName(NAME_CONFIG::LEVEL, previousKey) + " at " +
                           std::to_string(expected) + " (" + Quoted(point->second) + ")"));
    }
  }
}

void CheckRow(const DicData& config, std::string_view form, std::string_view rowKey,
              const DicRow& row, const KeySet& onCycle, Faults& lines) {
  // Goes by the rule table and not by the row's own columns. A column without a value in the row
  // is therefore noticed, while an extra column that no rule names passes unmentioned.
  for (const ColumnRule& rule : kColumnRules) {
    if (rule.form != form) continue;
    const std::string where = RowName(form, rowKey) + " column " + std::string(rule.column);
    const auto value = row.find(rule.column);
    if (value == row.end()) {
      lines.push_back(Line(where + " missing"));
      continue;
    }
    // Collects the faults of this one cell, so that the place can be put in front of each before
    // it joins the report.
    Faults found;
    rule.check(Cell{config, rowKey, row, value->second}, found);
    for (const std::string& fault : found)
      lines.push_back(Line(where + ": " + fault));
  }
  if (form == NAME_CONFIG::LEVEL) {
    // Along a cycle each point would have to lie beyond the one before it, which cannot hold all
    // the way round, so at least one row would be blamed for what is really the cycle's fault.
    if (!onCycle.contains(rowKey)) CheckMapPoint(config, rowKey, row, lines);
    const auto pool = row.find(LEVEL_PARAM_KEY::OPERATION_TYPE);
    const auto introduced = row.find(LEVEL_PARAM_KEY::OPERATION_TYPE_N);
    // Either column may be "0" alone; only both together leave a level without operation types. No
    // single column check can see this, as each gets one cell.
    if (pool != row.end() && introduced != row.end() && pool->second == "0" &&
        introduced->second == "0") {
      lines.push_back(Line(RowName(form, rowKey) +
                           " columns OPERATION_TYPE and OPERATION_TYPE_N: no operation type to "
                           "draw from"));
    }
  }
}

}  // namespace

std::vector<std::string> ConfigChecker::Check(const DicData& config) {
  Faults lines;
  // Reports an absent or empty form once. The later steps rely on this and stay silent about
  // references into such a form.
  for (const std::string_view form : kForms) {
    const auto it = config.find(form);
    if (it == config.end()) {
      lines.push_back(Line("form " + std::string(form) + " missing"));
    } else if (it->second.empty()) {
      lines.push_back(Line("form " + std::string(form) + " has no rows"));
    }
  }
  // Asked only when LEVEL has rows, since an empty form has just been reported.
  if (const auto levels = config.find(NAME_CONFIG::LEVEL);
      levels != config.end() && !levels->second.empty() && !levels->second.contains(kFirstLevel)) {
    lines.push_back(Line(RowName(NAME_CONFIG::LEVEL, kFirstLevel) + " missing: play starts there"));
  }
  // A table with row "3" but no row "9" passes the column checks, yet the generator would find no
  // operators for type "3", because it reads them from row "9". With no combined row present, the
  // shared row is not required.
  if (const auto operations = config.find(NAME_CONFIG::OPERATION);
      operations != config.end() && !operations->second.contains(kCombinedOperatorsRow) &&
      std::any_of(kCombinedTypes.begin(), kCombinedTypes.end(),
                  [&](std::string_view key) { return operations->second.contains(key); })) {
    lines.push_back(Line(RowName(NAME_CONFIG::OPERATION, kCombinedOperatorsRow) +
                         " missing: every combined type takes its operators from it"));
  }

  // Filled before any row is checked, and left empty when there is no LEVEL form, in which case no
  // map point is judged either.
  KeySet onCycle;
  if (const auto levels = config.find(NAME_CONFIG::LEVEL); levels != config.end()) {
    onCycle = CheckCycles(levels->second, lines);
  }
  for (const std::string_view form : kForms) {
    const auto it = config.find(form);
    if (it == config.end()) continue;
    for (const auto& [rowKey, row] : it->second)
      CheckRow(config, form, rowKey, row, onCycle, lines);
  }
  return lines;
}

// Can be called on a configuration with faults: a missing form or column and an unreadable name
// list are passed over, as Check reports those. How a template is looked up is left to the caller
// through `available`, which gets the full path.
std::vector<std::string> ConfigChecker::CheckTemplates(
    const DicData& config, const std::function<bool(std::string_view)>& available) {
  Faults lines;
  const auto themes = config.find(NAME_CONFIG::THEME);
  if (themes == config.end()) return lines;
  constexpr std::array kRoomColumns = {THEME_PARAM_KEY::PLATFORM, THEME_PARAM_KEY::COMBINE,
                                       THEME_PARAM_KEY::COMBINE_SUB, THEME_PARAM_KEY::MONSTER,
                                       THEME_PARAM_KEY::BOSS};
  for (const auto& [theme, row] : themes->second) {
    // One column may list several templates, and each one that cannot be had gives its own line.
    const auto check = [&](std::string_view column, const std::string& folder) {
      const auto value = row.find(column);
      if (value == row.end()) return;  // the column check says it is missing
      const auto names = ConfigValue::ReadNameList(value->second);
      if (!names) return;
      for (const std::string& name : *names) {
        if (available(folder + name)) continue;
        lines.push_back(Line(RowName(NAME_CONFIG::THEME, theme) + " column " + std::string(column) +
                             ": template " + Quoted(folder + name) + " missing or unreadable"));
      }
    };
    // Backgrounds lie in a folder named after the THEME row's key, so the same name in two rows
    // means two templates. The room columns share one folder for all themes.
    check(THEME_PARAM_KEY::BACKGROUND, "Background/" + theme + "/");
    for (const std::string_view column : kRoomColumns)
      check(column, "Room/");
  }
  return lines;
}

std::vector<std::string> ConfigChecker::CheckLoaded() {
  const DataManager& data = DataManager::Instance();
  // Unreadable tables are reported where they were read (and logged there); judging the empty
  // tables too would only add "missing" lines that are not the fault.
  if (!data.LoadFaults().empty()) return data.LoadFaults();
  // Templates are asked for only when the tables gave no fault, so a designer may see a second set
  // of lines after correcting the first.
  std::vector<std::string> faults = Check(data.Data());
  if (faults.empty()) {
    faults = CheckTemplates(data.Data(), [](std::string_view path) {
      return ResourcesManager::Instance().GetTemplate(path) != nullptr;
    });
  }
  // Logging comes last and covers whichever of the two passes found faults. The early return above
  // skips it, because load faults are in the log already.
  for (const std::string& fault : faults)
    Log::Error(fault);
  return faults;
}

}  // namespace tobbel
