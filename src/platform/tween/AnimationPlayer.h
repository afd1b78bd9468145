#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/Behaviour.h"
#include "platform/scene/Object.h"
#include "platform/scene/Vector3.h"
#include "platform/tween/TrackEntry.h"

namespace tobbel {

class Node;
class SpriteRenderer;

// Plays named keyframe animations on the parts of a character: the node it sits on and the
// nodes below it. Animations are declared in the template's settings:
//
//   {"type": "AnimationPlayer", "animation": "idle", "loop": true,
//    "animations": {
//      "idle": {"duration": 1.0,
//               "parts": {"body": [{"time": 0, "offset": [0, 0]},
//                                  {"time": 0.5, "offset": [0, 0.1], "rotation": 4,
//                                   "scale": [1, 1.05], "sprite": "Role/Player/body_b"}],
//                         "": [...]}}}}
//
// A part is a child path from the player's node ("" is the node itself). A keyframe holds a time
// and any of: offset [x, y] added to the part's rest local position, rotation (z degrees) added
// to its rest rotation, scale [x, y] multiplying its rest scale, and sprite, a picture path for
// the part's SpriteRenderer. Offset, rotation and scale interpolate linearly between keys and
// hold the first or last value outside them; sprites switch at their key. "duration" defaults to
// the last key's time. The rest placement is what the parts have when Configure runs; a part's
// rest sprite is read at the first pose, once every component of the tree has its settings
// (templates configure the player before the sprites below it).
//
// Tracks are numbered from 0. Each frame the current entry of every track is sampled from the
// lowest track up; a higher track overrides a lower one per part and channel (offset, rotation,
// scale, sprite) it keys. The player writes only the channels some animation keys, so placement
// driven by game code (facing by the x scale, moves) must live on channels no animation keys.
// With nothing playing on them, keyed channels go back to the rest placement.
//
// "animation" and "loop" (default false) start track 0 when Configure runs, so game code that
// sets an animation right after instantiation is not overridden later; its first pose is
// written by the first Update or by the next Set/Clear call.
class AnimationPlayer : public Behaviour {
 public:
  AnimationPlayer();
  ~AnimationPlayer() override;

  // Throws nlohmann::json or std::invalid_argument errors on malformed animations and then keeps
  // its previous animations; parts that do not exist are logged and skipped.
  void Configure(const nlohmann::json& settings) override;
  void Update() override;

  // Replaces the track's current entry and its queue at once. Unknown names and negative
  // tracks are logged and change nothing (nullptr).
  TrackEntry* SetAnimation(int track, const std::string& name, bool loop);
  // Queues after the last entry of the track: it starts when that entry has played once (for a
  // looping current entry: at the end of the loop in progress), plus delay seconds. On an empty
  // track it becomes current and starts after delay. Negative delays count as 0.
  TrackEntry* AddAnimation(int track, const std::string& name, bool loop, float delay);
  // Drops the current entry and the queue; the parts the track keyed return to rest at once.
  void ClearTrack(int track);
  void ClearTracks();
  [[nodiscard]] TrackEntry* GetCurrent(int track) const;

  [[nodiscard]] bool HasAnimation(std::string_view name) const;
  // The template's "animation" and "loop" settings.
  [[nodiscard]] const std::string& ConfiguredAnimation() const { return configuredAnimation_; }
  [[nodiscard]] bool ConfiguredLoop() const { return configuredLoop_; }

 private:
  enum Channel : size_t { kOffset, kRotation, kScale, kSprite, kChannelCount };
  struct Key {
    float time = 0.0F;
    std::array<float, 2> value{};
  };
  struct SpriteKey {
    float time = 0.0F;
    std::string sprite;
  };
  struct Curve {
    size_t part = 0;
    Channel channel = kOffset;
    std::vector<Key> keys;              // offset, rotation (value[0]), scale
    std::vector<SpriteKey> spriteKeys;  // sprite
  };
  struct Clip {
    std::string name;
    float duration = 0.0F;
    std::vector<Curve> curves;
  };
  struct Part {
    std::string path;
    Handle<Node> node;
    Handle<SpriteRenderer> renderer;
    Vector3 restPosition;
    Vector3 restEuler;
    Vector3 restScale = Vector3::One();
    std::string restSprite;
    bool restSpriteTaken = false;
    size_t longestSprite = 0;
    std::array<bool, kChannelCount> keyed{};
  };
  // One frame's sampled values per part; reused every frame.
  struct PartPose {
    std::array<bool, kChannelCount> set{};
    std::array<float, 2> offset{};
    float rotation = 0.0F;
    std::array<float, 2> scale{};
    const std::string* sprite = nullptr;
  };
  struct Track {
    TrackEntry* current = nullptr;
    std::vector<TrackEntry*> queue;
  };

  [[nodiscard]] const Clip* FindClip(std::string_view name, size_t* index) const;
  [[nodiscard]] Track* TrackFor(int track, std::string_view name, const char* call);
  // SetAnimation without writing the pose.
  TrackEntry* Play(int track, const std::string& name, bool loop);
  TrackEntry* Acquire(int track, size_t clip, bool loop);
  void Release(TrackEntry* entry);
  void ReleaseTrack(Track& track);

  void Advance(float seconds);
  void AdvanceTrack(size_t index, float seconds);
  // Runs the entry's completion; false when the callback changed the entry's track.
  bool FireComplete(TrackEntry& entry);
  void ApplyPose();
  void SampleInto(const Clip& clip, float time);

  // Resolves parts and captures their rest placement.
  void Bind(const std::vector<Clip>& clips, std::vector<Part>& parts);

  std::vector<Clip> clips_;
  std::vector<Part> parts_;
  std::vector<PartPose> pose_;
  std::vector<Track> tracks_;
  std::vector<std::unique_ptr<TrackEntry>> entries_;  // pool: entries are reused, never freed
  std::vector<TrackEntry*> free_;
  std::string configuredAnimation_;
  bool configuredLoop_ = false;
};

}  // namespace tobbel
