#pragma once

#include <string>
#include <vector>

namespace tobbel {

class PersistentStore;

// The levels a child has reached, in the order they are played: from the first level along each
// level's next one up to the furthest reached, which the store keeps under kStoreKey (the saved
// progress moves back when a parent picks an earlier level; what was reached stays).
class LevelsReached {
 public:
  static constexpr const char* kStoreKey = "levelReached";

  // The levels from the first up to the furthest of the stored one and `current`.
  [[nodiscard]] static std::vector<std::string> List(const PersistentStore& store,
                                                     const std::string& current);
  // Keeps `current` as the furthest when it lies beyond the stored one (not saved here).
  static void Note(PersistentStore& store, const std::string& current);
  // Every level in play order, as the configuration chains them.
  [[nodiscard]] static std::vector<std::string> Chain();
};

}  // namespace tobbel
