#include "screens/MapLayout.h"

#include <array>
#include <cmath>
#include <numbers>
#include <optional>
#include <set>

#include "app/ConfigValue.h"
#include "app/DataManager.h"
#include "app/DataPlayer.h"
#include "app/LEVEL_PARAM_KEY.h"
#include "app/NAME_CONFIG.h"

namespace tobbel {
namespace {

constexpr double kPi = std::numbers::pi;
// The path's angle at each index: x follows the sine of all eight, y climbs with the first four.
constexpr std::array<double, 8> kAngles = {-kPi / 2, -kPi / 6, 0.0, kPi / 6,
                                           kPi / 2,  kPi / 6,  0.0, -kPi / 6};

// Floor division and modulo, so that an index below 0 (a broken table) still lands on the path
// instead of outside the angle table.
std::int32_t FloorDiv(std::int32_t a, std::int32_t b) {
  const std::int32_t q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}
std::size_t FloorMod(std::int32_t a, std::int32_t b) {
  return static_cast<std::size_t>(a - (FloorDiv(a, b) * b));
}

std::int32_t WholeNumber(std::optional<std::string_view> text) {
  // A number that does not parse is the config checker's to report; here it reads as 0.
  return text ? ConfigValue::ReadWhole(*text).value_or(0) : 0;
}

}  // namespace

MapLayout::LevelInfo MapLayout::ReadLevel(std::string_view level) {
  const DataManager& config = DataManager::Instance();
  const auto value = [&](std::string_view column) {
    return config.GetValue(NAME_CONFIG::LEVEL, level, column);
  };
  LevelInfo info;
  if (const auto name = value(LEVEL_PARAM_KEY::NAME)) info.name = std::string(*name);
  info.starCount = WholeNumber(value(LEVEL_PARAM_KEY::STAR_COUNT));
  info.starPoint = WholeNumber(value(LEVEL_PARAM_KEY::STAR_POINT));
  if (const auto next = value(LEVEL_PARAM_KEY::NEXT_LEVEL)) info.nextLevel = std::string(*next);
  return info;
}

Vector3 MapLayout::GetOnePos(std::int32_t index) {
  const double along = kAngles[FloorMod(index, 4)] + (FloorDiv(index, 4) * kPi);
  return {static_cast<float>(std::sin(kAngles[FloorMod(index, 8)])) * kPathWidth,
          static_cast<float>(along) * kPathRise * kPathWidth, 0.0F};
}

float MapLayout::GetFacing(std::int32_t index) {
  return FloorMod(FloorDiv(index, 4), 2) == 0 ? 1.0F : -1.0F;
}

MapLayout::Plan MapLayout::Build(const DataPlayer& progress, float maxY) {
  Plan plan;
  const LevelInfo current = ReadLevel(progress.level);
  const std::int32_t hero = current.starPoint + progress.starCount;
  plan.heroIndex = hero;
  const bool skip = current.starCount > kSkipAboveStars;

  // The first element placed sits at local y 0; the map stops at the first one above maxY.
  std::optional<float> offset;
  const auto placeAt = [&](std::int32_t index) -> std::optional<Vector3> {
    const Vector3 p = GetOnePos(index);
    if (!offset) offset = -p.y;
    const float y = p.y + *offset;
    if (y > maxY) return std::nullopt;
    // Scenery at (0, y) for indexes divisible by 4: the second kind at multiples of 8.
    if (index % 4 == 0) {
      Placement scenery;
      scenery.kind = index % 8 == 0 ? Kind::Scenery2 : Kind::Scenery1;
      scenery.index = index;
      scenery.at = {0.0F, y, 0.0F};
      plan.placements.push_back(scenery);
    }
    return Vector3{p.x, y, p.z};
  };

  // A level met twice means a loop in NEXT_LEVEL: the walk ends there rather than forever.
  std::set<std::string, std::less<>> walked;
  std::string key = progress.level;
  while (walked.insert(key).second) {
    const LevelInfo level = key == progress.level ? current : ReadLevel(key);
    const std::int32_t d = level.starPoint;
    if (!(skip && d < hero)) {
      const std::optional<Vector3> at = placeAt(d);
      if (!at) return plan;
      plan.placements.push_back({Kind::Point, d, *at, d <= hero, level.name, d == hero});
    }
    for (std::int32_t k = 1; k <= level.starCount; ++k) {
      const std::int32_t j = d + k;
      if (skip && j < hero) continue;
      const std::optional<Vector3> at = placeAt(j);
      if (!at) return plan;
      plan.placements.push_back({Kind::Star, j, *at, j <= hero, {}, j == hero});
    }
    if (level.nextLevel == "0") return plan;
    key = level.nextLevel;
  }
  return plan;
}

MapLayout::StarRun MapLayout::StarsToLight(std::int32_t beforeStars, std::int32_t needStar,
                                           std::int32_t targetStars) {
  // The whole level's stars are placed after its point; with many stars and some earned, the
  // map starts at the hero's star and the next level's point comes first in the list.
  if (needStar > kSkipAboveStars && beforeStars != 0) return {1, targetStars - beforeStars + 1, 0};
  return {beforeStars, targetStars, 1};
}

}  // namespace tobbel
