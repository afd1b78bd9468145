#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/Vector3.h"

namespace tobbel {

class DataPlayer;

// Where the level map's elements go: the winding path of map indexes, and the walk along the
// level chain from the saved progress, cut at the top of the map. Arithmetic over the level
// table only; the win screen makes and moves the elements.
class MapLayout {
 public:
  // The path swings this far either side and climbs by this factor per radian.
  static constexpr float kPathWidth = 220.0F;
  static constexpr float kPathRise = 0.3F;
  // Stars from this many on: the map starts at the hero's star once some are earned.
  static constexpr std::int32_t kSkipAboveStars = 9;

  // The LEVEL row values the map reads.
  struct LevelInfo {
    std::string name;
    std::int32_t starCount = 0;
    std::int32_t starPoint = 0;
    std::string nextLevel = "0";
  };
  [[nodiscard]] static LevelInfo ReadLevel(std::string_view level);

  // Where map index i lies on the path, local to the map and before its vertical offset.
  [[nodiscard]] static Vector3 GetOnePos(std::int32_t index);
  // 1 or -1: the hero and the stars face alternately right and left, four indexes at a time.
  [[nodiscard]] static float GetFacing(std::int32_t index);

  enum class Kind { Point, Star, Scenery1, Scenery2 };
  struct Placement {
    Kind kind = Kind::Point;
    std::int32_t index = 0;
    Vector3 at;         // local to the map, offset so that the first element placed sits at y 0
    bool lit = false;   // a point reached (red) or a star earned
    std::string name;   // a point's level name
    bool hero = false;  // the hero stands here
  };
  struct Plan {
    std::int32_t heroIndex = 0;
    std::vector<Placement> placements;  // in placing order; scenery before its index's element
  };
  // The map for this progress: from its level on along NEXT_LEVEL (a level met twice ends the
  // walk), up to the first element above maxY.
  [[nodiscard]] static Plan Build(const DataPlayer& progress, float maxY);

  // Which of the placed stars light up when `added` stars are won on `before`, as positions in
  // the list of placed stars [start, end), and the position of the next level's point in the
  // list of placed points, for both ways the map is laid out.
  struct StarRun {
    std::int32_t start = 0;
    std::int32_t end = 0;
    std::size_t nextPointIndex = 1;
  };
  [[nodiscard]] static StarRun StarsToLight(std::int32_t beforeStars, std::int32_t needStar,
                                            std::int32_t targetStars);
};

}  // namespace tobbel
