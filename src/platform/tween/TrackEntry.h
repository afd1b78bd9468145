#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace tobbel {

// One play of a named animation on a track of an AnimationPlayer: the current entry of the
// track, or one waiting in its queue.
//
// Lifetime: an entry belongs to its player. It stays valid while it is on its track (current or
// queued); once it leaves (replaced, cleared, handed over) the player may reuse the object for a
// later entry, so do not keep the pointer past that. A stale pointer still points into the
// player's pool, never into freed memory, while the player lives.
class TrackEntry {
 public:
  using CompleteCallback = std::function<void(TrackEntry&)>;

  TrackEntry(const TrackEntry&) = delete;
  TrackEntry& operator=(const TrackEntry&) = delete;

  [[nodiscard]] const std::string& Name() const { return *name_; }
  [[nodiscard]] bool Loop() const { return loop_; }
  [[nodiscard]] int TrackIndex() const { return track_; }
  // Seconds of one play.
  [[nodiscard]] float Duration() const { return duration_; }
  // Seconds played since the entry started (0 while it waits for its start); it keeps growing
  // across loops and after a single play has ended.
  [[nodiscard]] float TrackTime() const { return trackTime_; }
  // Plays finished so far: a looping entry counts every loop, a single one ends at 1.
  [[nodiscard]] int CompletedPlays() const { return completedPlays_; }
  // Called each time the entry finishes one play, during the player's Update.
  void SetOnComplete(CompleteCallback callback) { onComplete_ = std::move(callback); }

 private:
  friend class AnimationPlayer;
  TrackEntry() = default;

  // Track time at which the play in progress ends; infinity when no further play ends.
  [[nodiscard]] float NextPlayEnd() const;

  const std::string* name_ = nullptr;
  size_t clip_ = 0;
  float duration_ = 0.0F;
  bool loop_ = false;
  int track_ = 0;
  float trackTime_ = 0.0F;
  int completedPlays_ = 0;
  // Current entry: seconds still to wait before it starts (queued on an empty track).
  float wait_ = 0.0F;
  // Queued entry: time on the previous entry's track clock at which this one takes over.
  float handoverAt_ = 0.0F;
  // Bumped whenever the entry leaves its track, so a callback can tell it was reused.
  std::uint32_t generation_ = 0;
  CompleteCallback onComplete_;
};

}  // namespace tobbel
