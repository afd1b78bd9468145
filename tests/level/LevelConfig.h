/*
 * Builds small level configurations in memory and puts the level generator into a known state, so
 * tests need no files. A test passes column changes to LevelRow, hands the row to Config, wraps
 * the tables in a DataManager and calls Seed before generating.
 */
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>

#include "app/DataManager.h"
#include "level/BuilderOperation.h"
#include "platform/device/Random.h"

namespace tobbel::test {

// A level row with ordinary values; `changes` replaces or adds columns.
inline DicRow LevelRow(std::initializer_list<std::pair<const char*, const char*>> changes = {}) {
  DicRow row = {
      {"NAME", "1"},
      {"THEME", "grass"},
      {"PLAYER_DEFAULT", "10"},
      {"HEART_COUNT", "3"},
      {"OPTIONS_COUNT", "1-3"},
      {"OPERATION_TYPE", "1"},
      {"OPERATION_TYPE_N", "0"},
      {"QUES_COUNT", "3"},
      {"STAR_POINT", "0"},
      {"STAR_COUNT", "3"},
      {"NEXT_LEVEL", "0"},
      {"RANGE", "1-9"},
      {"RANGE_M", "2-3"},
  };
  // A column named twice keeps its last value, and a misspelled name is added without complaint.
  for (const auto& [column, value] : changes)
    row[column] = value;
  return row;
}

inline DicRow OperationRow(const char* isCombine, const char* introduced, const char* pool) {
  return {{"IS_COMBINE", isCombine}, {"OPERATION_N", introduced}, {"OPERATION", pool}};
}

// One theme, every operation type the generator knows, and the given level as "000001".
inline DicData Config(DicRow level = LevelRow()) {
  DicData data;
  data["LEVEL"]["000001"] = std::move(level);
  data["THEME"]["grass"] = {{"BACKGROUND", "bg"},
                            {"PLATFORM", "platform_grass"},
                            {"COMBINE", "combine_grass"},
                            {"COMBINE_SUB", "combine_sub_grass"},
                            {"MONSTER", "monster_grass_1|monster_grass_2"},
                            {"BOSS", "boss_grass"},
                            {"GRID_W", "2.4"},
                            {"GRID_H", "2.2"},
                            {"GAP", "3.0"}};
  DicForm& ops = data["OPERATION"];
  ops["1"] = OperationRow("0", "+", "+");
  ops["2"] = OperationRow("0", "-", "+");
  ops["6"] = OperationRow("0", "-", "+,-");
  ops["10"] = OperationRow("0", "*", "+");
  ops["11"] = OperationRow("0", "/", "+");
  // "0" stands for an empty operator list: types "14" and "15" introduce nothing and draw from
  // their pool alone.
  ops["14"] = OperationRow("0", "0", "+,-,*,/");
  ops["15"] = OperationRow("0", "0", "+,-");
  ops["3"] = OperationRow("1", "+|+", "+|+");
  // Commas separate entries and the bar joins a pair, lower cell first: "-|+" puts "-" below "+".
  ops["9"] = OperationRow("1", "+|+", "+|+,-|+,+|-");
  ops["12"] = OperationRow("1", "-|+", "-|+");
  ops["16"] = OperationRow("1", "0", "+|-");
  return data;
}

// Both halves of the generator's state: the shared generator and the reseeding counter.
inline void Seed(std::uint32_t seed) {
  Random::Shared().InitState(seed);
  // Rows reseed from this counter and advance it, so without this line results would depend on the
  // tests run before.
  BuilderOperation::randomseed = seed;
}

}  // namespace tobbel::test
