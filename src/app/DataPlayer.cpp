/*
 * Converts the progress record to JSON text and back, and decides at loading whether a stored
 * record can be played. Load passes the stored text through FromJson and then judges its level
 * against the configuration; either refusal leads to the same path, which sets the record aside
 * and returns a default one. AddWinStars changes the object in memory only, so a win lasts beyond
 * the run only once the caller stores ToJson's text.
 */
#include "app/DataPlayer.h"

#include <algorithm>
#include <limits>

#include <nlohmann/json.hpp>

#include "app/NAME_CONFIG.h"
#include "platform/device/Log.h"
#include "platform/resource/JsonReader.h"
#include "platform/resource/TextExcerpt.h"
#include "platform/services/PersistentStore.h"

namespace tobbel {

std::string DataPlayer::ToJson() const {
  nlohmann::ordered_json json;
  json["level"] = level;
  json["starCount"] = starCount;
  for (const auto& [key, value] : others.items()) {
    // `others` is public and may hold these two names; without the test it would overwrite the
    // fields written above.
    if (key != "level" && key != "starCount") json[key] = value;
  }
  // With the default handler, dump throws on a string that is not valid UTF-8; here the bad bytes
  // become replacement characters.
  return json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::optional<DataPlayer> DataPlayer::FromJson(std::string_view text, std::string* why) {
  const auto fail = [why](std::string reason) -> std::optional<DataPlayer> {
    if (why != nullptr) *why = std::move(reason);
    return std::nullopt;
  };
  std::string error;
  const std::optional<nlohmann::json> parsed =
      JsonReader::Parse(text, "playerdata", {JsonReader::kStoreBytes}, &error);
  if (!parsed) return fail(error.find(": not JSON") != std::string::npos ? "not JSON" : error);
  const nlohmann::json& json = *parsed;
  if (!json.is_object()) return fail("not a JSON object");

  DataPlayer player;
  if (const auto it = json.find("level"); it != json.end()) {
    if (!it->is_string()) return fail("\"level\" is not a string");
    player.level = it->get<std::string>();
  }
  if (const auto it = json.find("starCount"); it != json.end()) {
    // Unsigned values above the 32-bit limit and negatives both fail here.
    const bool whole =
        it->is_number_integer() && *it >= 0 && *it <= std::numeric_limits<std::int32_t>::max();
    if (!whole) return fail("\"starCount\" is not a whole number from 0");
    // The range test above makes this narrowing lossless.
    player.starCount = it->get<std::int32_t>();
  }
  for (const auto& [key, value] : json.items()) {
    if (key != "level" && key != "starCount") player.others[key] = value;
  }
  return player;
}

DataPlayer DataPlayer::Load(PersistentStore& store, const DicData& config) {
  // Returns before any write, so a first start leaves the store untouched.
  if (!store.HasKey(kStoreKey)) return DataPlayer{};

  std::string why;
  const std::optional<std::string> text = store.GetString(kStoreKey);
  std::optional<DataPlayer> player;
  if (!text) {
    why = "not a text";
  } else {
    player = FromJson(*text, &why);
    if (player) {
      // Without any level rows (the configuration itself failed) there is nothing to judge the
      // record by, and a broken configuration must not cost the child its progress.
      const auto levels = config.find(NAME_CONFIG::LEVEL);
      if (levels == config.end() || levels->second.empty() ||
          levels->second.contains(player->level)) {
        return *player;
      }
      why = "level \"" + player->level + "\" is not in the configuration";
    }
  }

  // Only a foreign writer could store something other than a text; that is kept as its JSON.
  const std::string kept = store.GetRaw(kStoreKey).value_or("");
  std::string keptKey(kBadStoreKey);
  // With "playerdata.bad" and "playerdata.bad.1" taken, n = 1 gives a taken key and n = 2 gives
  // "playerdata.bad.2", which ends the loop.
  for (int n = 1; store.HasKey(keptKey); ++n)
    keptKey = std::string(kBadStoreKey) + "." + std::to_string(n);
  Log::Error("playerdata unusable (" + why + "), kept as " + keptKey + ", starting at " +
             std::string(kFirstLevel) + ": " + TextExcerpt::Of(kept));
  store.SetString(keptKey, kept);
  store.DeleteKey(kStoreKey);
  store.Save();
  return DataPlayer{};
}

DataPlayer::Win DataPlayer::AddWinStars(std::int32_t added, std::int32_t needStar,
                                        std::string_view nextLevel) {
  Win win;
  // Surplus stars are dropped: with 3 stars, 4 added and 5 needed, the result is 5, the level is
  // done and the next one starts at 0. With 1 added it is 4 and the level stays.
  win.targetStars = std::min(needStar, starCount + added);
  win.levelDone = win.targetStars == needStar;
  if (win.levelDone) {
    win.allFinished = nextLevel == "0";
    level = win.allFinished ? std::string(kFirstLevel) : std::string(nextLevel);
    starCount = 0;
  } else {
    starCount = win.targetStars;
  }
  return win;
}

}  // namespace tobbel
