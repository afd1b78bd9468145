#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "app/DataManager.h"

namespace tobbel {

class PersistentStore;

// The saved progress: the level the player is working on and the stars collected toward it.
// Stored under "playerdata" as {"level":"000001","starCount":0}; members this version does not
// know (a newer one's) are kept and written back with the record.
class DataPlayer {
 public:
  static constexpr std::string_view kStoreKey = "playerdata";
  // Where a saved text that cannot be used is kept, so that nothing is silently destroyed; a
  // later one goes to "playerdata.bad.1", "playerdata.bad.2", ..., never over an earlier one.
  static constexpr std::string_view kBadStoreKey = "playerdata.bad";
  static constexpr std::string_view kFirstLevel = "000001";

  std::string level = std::string(kFirstLevel);      // LEVEL row key
  std::int32_t starCount = 0;                        // stars toward that level's STAR_COUNT
  nlohmann::json others = nlohmann::json::object();  // the record's other members, as read

  // The members "level" then "starCount", in that order, then the others.
  [[nodiscard]] std::string ToJson() const;
  // Members are matched by name; a missing one keeps its default and unknown ones are kept.
  // nullopt when the text is not a JSON object, "level" is not a string, or "starCount" is not a
  // whole number from 0 to the 32-bit limit (a negative or fractional star count is no record of
  // ours). `why` receives the reason.
  [[nodiscard]] static std::optional<DataPlayer> FromJson(std::string_view text,
                                                          std::string* why = nullptr);

  // The progress to play with. No "playerdata": a fresh record. A saved text that cannot be read,
  // or that names a level the configuration lacks (the builder could not build it), is logged as
  // an error, moved to the first free "playerdata.bad" key as its JSON text whatever its
  // type (the store is saved at once, the copy and the removal in one write) and play starts afresh
  // at "000001" with 0 stars; the next win writes a good record again. A configuration without
  // level rows judges no level key.
  [[nodiscard]] static DataPlayer Load(PersistentStore& store, const DicData& config);

  // What winning `added` stars does to this progress in a level that asks for `needStar` stars
  // and leads on to `nextLevel` ("0" after the last level): the stars count up to the level's
  // need; a complete level moves the progress to the next one with no stars, and after the last
  // level back to the first.
  struct Win {
    std::int32_t targetStars = 0;  // the level's stars after the win, at most needStar
    bool levelDone = false;
    bool allFinished = false;  // the last level is done
  };
  Win AddWinStars(std::int32_t added, std::int32_t needStar, std::string_view nextLevel);

  friend bool operator==(const DataPlayer&, const DataPlayer&) = default;
};

}  // namespace tobbel
