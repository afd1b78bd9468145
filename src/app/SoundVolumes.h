#pragma once

namespace tobbel {

class PersistentStore;

// The two volumes a parent sets: the music, and the effects with the spoken lines, in percent
// (0 to 100). Kept in the store as one JSON text under kStoreKey; a missing or unreadable value
// gives the full volumes.
struct SoundVolumes {
  static constexpr const char* kStoreKey = "volume";
  static constexpr int kFull = 100;
  static constexpr int kStep = 10;

  int music = kFull;
  int effects = kFull;

  [[nodiscard]] static SoundVolumes Load(const PersistentStore& store);
  // Sets the key and saves the store; false when it could not be saved.
  bool Save(PersistentStore& store) const;

  constexpr bool operator==(const SoundVolumes&) const = default;
};

}  // namespace tobbel
