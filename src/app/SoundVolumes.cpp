/*
 * Loads and saves the two volumes as one JSON object, replacing what can't be read with full
 * volume.
 */
#include "app/SoundVolumes.h"

#include <algorithm>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/device/Log.h"
#include "platform/services/PersistentStore.h"

namespace tobbel {
namespace {

// Fractions are cut off: 72.9 gives 72, 250 gives 100 and -5 gives 0. A missing or non-numeric
// entry gives 100 without affecting the other one.
int Percent(const nlohmann::json& value, const char* name) {
  const auto it = value.find(name);
  if (it == value.end() || !it->is_number()) return SoundVolumes::kFull;
  // Clamped before the conversion: an edited store may hold any number.
  return static_cast<int>(
      std::clamp(it->get<double>(), 0.0, static_cast<double>(SoundVolumes::kFull)));
}

}  // namespace

SoundVolumes SoundVolumes::Load(const PersistentStore& store) {
  const std::optional<std::string> text = store.GetString(kStoreKey);
  if (!text) return {};
  // With exceptions off, broken text parses to a discarded value, which fails the object check
  // below.
  const nlohmann::json value = nlohmann::json::parse(*text, nullptr, false);
  if (!value.is_object()) {
    Log::Error("volume: not a JSON object, full volumes instead");
    return {};
  }
  return {Percent(value, "music"), Percent(value, "effects")};
}

bool SoundVolumes::Save(PersistentStore& store) const {
  store.SetString(kStoreKey, nlohmann::json{{"music", music}, {"effects", effects}}.dump());
  return store.Save();
}

}  // namespace tobbel
