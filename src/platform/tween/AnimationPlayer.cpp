/*
 * Turns the "animations" settings into clips of sorted keyframe curves over one shared list of
 * parts, then plays them on numbered tracks and writes the result to the parts' nodes. Configure
 * parses and binds; Play and AddAnimation take entries from a pool and put them on a track; Update
 * moves the tracks forward and ends in ApplyPose, which samples the current entries into pose_ and
 * writes to the nodes. Curves refer to parts, and entries to clips, by index, so clips_, parts_
 * and pose_ are replaced together after the tracks are cleared. Completion callbacks run in the
 * middle of an advance and may change the tracks, so that code fetches its track again and
 * compares entry generations.
 */
#include "platform/tween/AnimationPlayer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "platform/core/GameTime.h"
#include "platform/device/Log.h"
#include "platform/scene/Node.h"
#include "platform/scene/SpriteRenderer.h"

namespace tobbel {
namespace {

using nlohmann::json;

// Released entries point their name here. It outlives the clips, so a TrackEntry pointer that is
// still held does not lead to a destroyed string.
const std::string kNoName;

// Shorter animations would loop many times per frame; below this they count as a still pose.
constexpr float kMinDuration = 1e-3F;
// A bound on the completions and hand-overs of one track in one frame, against huge time steps.
constexpr int kMaxEventsPerFrame = 1000;

std::array<float, 2> ReadPair(const json& value, const char* member) {
  if (!value.is_array() || value.size() != 2 || !value[0].is_number() || !value[1].is_number()) {
    throw std::invalid_argument(std::string("\"") + member + "\" must be [x, y]");
  }
  return {value[0].get<float>(), value[1].get<float>()};
}

float ReadNumber(const json& value, const char* member) {
  if (!value.is_number())
    throw std::invalid_argument(std::string("\"") + member + "\" must be a number");
  const float number = value.get<float>();
  // Checked after the conversion: 1e300 is a valid JSON number but becomes infinite as a float,
  // and an infinite time or duration would upset the track arithmetic.
  if (!std::isfinite(number))
    throw std::invalid_argument(std::string("\"") + member + "\" is not finite");
  return number;
}

template <class K>
void SortByTime(std::vector<K>& keys) {
  // The sort has to be stable: two keys at the same time keep their order in the settings, which
  // makes a jump. With keys at 0, 0.5 and 0.5, sampling just before 0.5 heads for the first of the
  // pair, and from 0.5 on the second counts.
  std::stable_sort(keys.begin(), keys.end(),
                   [](const K& a, const K& b) { return a.time < b.time; });
}

}  // namespace

AnimationPlayer::AnimationPlayer() = default;
AnimationPlayer::~AnimationPlayer() = default;

// ---- settings ----

void AnimationPlayer::Configure(const json& settings) {
  // Everything is read before anything changes, so a malformed template keeps the old state.
  std::vector<Clip> clips;
  // Shared by all animations: a path that several of them name gets one Part, and their curves
  // refer to it by its index here.
  std::vector<Part> parts;
  const auto animations = settings.find("animations");
  if (animations != settings.end()) {
    if (!animations->is_object()) throw std::invalid_argument("\"animations\" must be an object");
    for (const auto& [name, description] : animations->items()) {
      try {
        if (!description.is_object()) throw std::invalid_argument("must be an object");
        Clip clip;
        clip.name = name;
        float lastKey = 0.0F;
        // A named object, because partList may refer to it for the rest of the block. An animation
        // without "parts" still becomes a clip, one with no curves.
        const json noParts = json::object();
        const auto partsIt = description.find("parts");
        const json& partList = partsIt != description.end() ? *partsIt : noParts;
        if (!partList.is_object()) throw std::invalid_argument("\"parts\" must be an object");
        for (const auto& [path, keyframes] : partList.items()) {
          if (!keyframes.is_array()) {
            throw std::invalid_argument("keyframes of part \"" + path + "\" must be a list");
          }
          auto found = std::find_if(parts.begin(), parts.end(),
                                    [&path](const Part& p) { return p.path == path; });
          if (found == parts.end()) {
            parts.emplace_back();
            parts.back().path = path;
            found = parts.end() - 1;
          }
          const size_t part = static_cast<size_t>(found - parts.begin());
          std::array<Curve, kChannelCount> curves;
          for (const json& keyframe : keyframes) {
            if (!keyframe.is_object()) throw std::invalid_argument("a keyframe must be an object");
            const auto timeIt = keyframe.find("time");
            const float time = timeIt != keyframe.end() ? ReadNumber(*timeIt, "time") : 0.0F;
            if (time < 0.0F) throw std::invalid_argument("keyframe time below 0");
            // Counts every keyframe, even one that holds nothing but a time, so {"time": 1} can
            // lengthen an animation whose "duration" is left out.
            lastKey = std::max(lastKey, time);
            if (const auto it = keyframe.find("offset"); it != keyframe.end()) {
              curves[kOffset].keys.push_back({time, ReadPair(*it, "offset")});
            }
            if (const auto it = keyframe.find("rotation"); it != keyframe.end()) {
              curves[kRotation].keys.push_back({time, {ReadNumber(*it, "rotation"), 0.0F}});
            }
            if (const auto it = keyframe.find("scale"); it != keyframe.end()) {
              curves[kScale].keys.push_back({time, ReadPair(*it, "scale")});
            }
            if (const auto it = keyframe.find("sprite"); it != keyframe.end()) {
              if (!it->is_string()) throw std::invalid_argument("\"sprite\" must be a text");
              curves[kSprite].spriteKeys.push_back({time, it->get<std::string>()});
            }
          }
          for (size_t c = 0; c < kChannelCount; ++c) {
            Curve& curve = curves[c];
            // Curves without keys are dropped here. SampleKeys and SampleSprite rely on it, since
            // they read keys.front() without a check.
            if (curve.keys.empty() && curve.spriteKeys.empty()) continue;
            curve.part = part;
            curve.channel = static_cast<Channel>(c);
            SortByTime(curve.keys);
            SortByTime(curve.spriteKeys);
            // Gathered over all clips, not just the playing one: ApplyPose writes exactly the
            // channels marked here and leaves the others to game code.
            parts[part].keyed[c] = true;
            clip.curves.push_back(std::move(curve));
          }
        }
        const auto durationIt = description.find("duration");
        // A given duration may differ from the last key. With keys at 0 and 0.5 and a duration of
        // 1.0, the second half holds the value of the key at 0.5.
        clip.duration =
            durationIt != description.end() ? ReadNumber(*durationIt, "duration") : lastKey;
        if (clip.duration < 0.0F) throw std::invalid_argument("\"duration\" below 0");
        if (clip.duration < kMinDuration) clip.duration = 0.0F;
        clips.push_back(std::move(clip));
      } catch (const std::exception& e) {
        // Both JSON errors and the checks above end up here, so the caller gets one exception type
        // with the animation's name in front.
        throw std::invalid_argument("animation \"" + name + "\": " + e.what());
      }
    }
  }
  // Read ahead of the swap below, because value() throws on a wrong type. A missing key keeps what
  // an earlier Configure set.
  const std::string animation = settings.value("animation", configuredAnimation_);
  const bool loop = settings.value("loop", configuredLoop_);

  if (animations != settings.end()) {
    ClearTracks();  // puts the old parts back to rest before the new rest is taken
    Bind(clips, parts);
    // Entries hold indexes into clips_ and pointers to its names, so no track may hold one during
    // this swap; ClearTracks has just released them all.
    clips_ = std::move(clips);
    parts_ = std::move(parts);
    // pose_ runs parallel to parts_ and gets its size here, so the per-frame code can index it
    // without allocating.
    pose_.assign(parts_.size(), PartPose{});
  }
  configuredAnimation_ = animation;
  configuredLoop_ = loop;
  // Play instead of SetAnimation, as writing a pose now would take the rest sprites before the
  // renderers below have their settings. An unknown name is logged and leaves track 0 as it is.
  if (!configuredAnimation_.empty()) Play(0, configuredAnimation_, configuredLoop_);
}

// Works on the new lists before they become members, so nothing samples a part whose rest
// placement has not been captured. The clips are needed just to find the longest sprite path.
void AnimationPlayer::Bind(const std::vector<Clip>& clips, std::vector<Part>& parts) {
  for (size_t i = 0; i < parts.size(); ++i) {
    Part& part = parts[i];
    Node* node = GetNode().Find(part.path);
    if (node == nullptr) {
      Log::Error("AnimationPlayer on " + GetNode().Path() + ": no part \"" + part.path + "\"");
      // The part keeps its slot with no node. Removing it would shift the indexes that the curves
      // hold; ApplyPose skips it instead.
      continue;
    }
    part.node = node;
    part.restPosition = node->LocalPosition();
    part.restEuler = node->LocalEulerAngles();
    part.restScale = node->LocalScale();
    if (!part.keyed[kSprite]) continue;
    auto* renderer = node->GetComponent<SpriteRenderer>();
    if (renderer == nullptr) {
      Log::Error("AnimationPlayer on " + GetNode().Path() + ": part \"" + part.path +
                 "\" has sprite keys but no SpriteRenderer");
      continue;
    }
    part.renderer = renderer;
    for (const Clip& clip : clips) {
      for (const Curve& curve : clip.curves) {
        if (curve.part != i) continue;
        for (const SpriteKey& key : curve.spriteKeys) {
          // Lets ApplyPose reserve room once for the longest path any clip can set on this part,
          // so later sprite changes need not grow the string.
          part.longestSprite = std::max(part.longestSprite, key.sprite.size());
        }
      }
    }
  }
}

// ---- tracks ----

const AnimationPlayer::Clip* AnimationPlayer::FindClip(std::string_view name, size_t* index) const {
  for (size_t i = 0; i < clips_.size(); ++i) {
    if (clips_[i].name == name) {
      *index = i;
      // The index is written on a match and left alone otherwise, so callers test the returned
      // pointer first.
      return &clips_[i];
    }
  }
  return nullptr;
}

AnimationPlayer::Track* AnimationPlayer::TrackFor(int track, std::string_view name,
                                                  const char* call) {
  if (track < 0) {
    Log::Error(std::string(call) + " on " + GetNode().Path() + ": track " + std::to_string(track) +
               " for \"" + std::string(name) + "\"");
    return nullptr;
  }
  const auto index = static_cast<size_t>(track);
  // Asking for track 3 on a fresh player makes tracks 0 to 3. The resize may move the tracks, so a
  // Track pointer or reference must not be kept across a call that can come here.
  if (index >= tracks_.size()) tracks_.resize(index + 1);
  return &tracks_[index];
}

// Takes a released entry if there is one and resets all its playing state. The generation is left
// as it is: it tells this use of the entry from earlier ones.
TrackEntry* AnimationPlayer::Acquire(int track, size_t clip, bool loop) {
  TrackEntry* entry = nullptr;
  if (free_.empty()) {
    entries_.push_back(std::unique_ptr<TrackEntry>(new TrackEntry()));
    free_.reserve(entries_.size());  // Release never has to grow it
    entry = entries_.back().get();
  } else {
    entry = free_.back();
    free_.pop_back();
  }
  const Clip& c = clips_[clip];
  entry->name_ = &c.name;
  entry->clip_ = clip;
  entry->duration_ = c.duration;
  entry->loop_ = loop;
  entry->track_ = track;
  entry->trackTime_ = 0.0F;
  entry->completedPlays_ = 0;
  entry->wait_ = 0.0F;
  entry->handoverAt_ = 0.0F;
  entry->onComplete_ = nullptr;
  return entry;
}

// Must run once per use of an entry: a second call would list it twice in free_ and hand the same
// object to two tracks. The new generation is how FireComplete notices the release.
void AnimationPlayer::Release(TrackEntry* entry) {
  ++entry->generation_;
  entry->onComplete_ = nullptr;
  entry->name_ = &kNoName;  // the clip it named may go with a new Configure
  free_.push_back(entry);
}

// Leaves the nodes untouched; callers follow with ApplyPose where the change must show at once.
void AnimationPlayer::ReleaseTrack(Track& track) {
  if (track.current != nullptr) Release(track.current);
  track.current = nullptr;
  for (TrackEntry* queued : track.queue)
    Release(queued);
  track.queue.clear();
}

TrackEntry* AnimationPlayer::SetAnimation(int track, const std::string& name, bool loop) {
  TrackEntry* entry = Play(track, name, loop);
  if (entry != nullptr) ApplyPose();
  return entry;
}

TrackEntry* AnimationPlayer::Play(int track, const std::string& name, bool loop) {
  size_t clip = 0;
  if (FindClip(name, &clip) == nullptr) {
    Log::Error("SetAnimation on " + GetNode().Path() + ": unknown animation \"" + name + "\"");
    return nullptr;
  }
  Track* t = TrackFor(track, name, "SetAnimation");
  if (t == nullptr) return nullptr;
  // Released after both lookups have succeeded, so a wrong name or track number does not stop what
  // is playing.
  ReleaseTrack(*t);
  t->current = Acquire(track, clip, loop);
  return t->current;
}

TrackEntry* AnimationPlayer::AddAnimation(int track, const std::string& name, bool loop,
                                          float delay) {
  size_t clip = 0;
  if (FindClip(name, &clip) == nullptr) {
    Log::Error("AddAnimation on " + GetNode().Path() + ": unknown animation \"" + name + "\"");
    return nullptr;
  }
  Track* t = TrackFor(track, name, "AddAnimation");
  if (t == nullptr) return nullptr;
  if (!(delay > 0.0F)) delay = 0.0F;  // also NaN
  TrackEntry* entry = Acquire(track, clip, loop);
  if (t->current == nullptr) {
    // There is no earlier entry whose clock could time the start, so the delay counts down in
    // wait_. Until it is over, ApplyPose passes over the entry.
    entry->wait_ = delay;
    t->current = entry;
    return entry;
  }
  float playEnd = 0.0F;
  if (t->queue.empty()) {
    // The play in progress of the current entry; a single play already over hands over now.
    playEnd = t->current->NextPlayEnd();
    if (std::isinf(playEnd)) playEnd = t->current->trackTime_;
  } else {
    // The last queued entry has not started, so its clock will run from 0 and its first play ends
    // at its duration. With a duration of 0.8 and a delay of 0.2, the new entry takes over at 1.0.
    playEnd = t->queue.back()->duration_;
  }
  // Measured on the track time of the entry before this one, not on this entry's own clock.
  entry->handoverAt_ = playEnd + delay;
  t->queue.push_back(entry);
  return entry;
}

void AnimationPlayer::ClearTrack(int track) {
  if (track < 0 || static_cast<size_t>(track) >= tracks_.size()) return;
  ReleaseTrack(tracks_[static_cast<size_t>(track)]);
  ApplyPose();
}

void AnimationPlayer::ClearTracks() {
  for (Track& track : tracks_)
    ReleaseTrack(track);
  ApplyPose();
}

// The entry belongs to the pool. Once its track is changed or cleared, the same object may be
// reused for another animation, so don't keep the pointer for long.
TrackEntry* AnimationPlayer::GetCurrent(int track) const {
  if (track < 0 || static_cast<size_t>(track) >= tracks_.size()) return nullptr;
  return tracks_[static_cast<size_t>(track)].current;
}

bool AnimationPlayer::HasAnimation(std::string_view name) const {
  size_t index = 0;
  return FindClip(name, &index) != nullptr;
}

// ---- per frame: no heap allocation from here on ----

void AnimationPlayer::Update() {
  const GameTime* time = GameTime::CurrentOrNull();
  // Without a GameTime the step is 0, and the pose is still written.
  Advance(time != nullptr ? time->DeltaTime() : 0.0F);
}

void AnimationPlayer::Advance(float seconds) {
  // Tracks made by a completion callback join in the next frame.
  const size_t count = tracks_.size();
  for (size_t i = 0; i < count && i < tracks_.size(); ++i)
    AdvanceTrack(i, seconds);
  // Written once all tracks have moved, so the final pose of the frame includes whatever the
  // callbacks changed.
  ApplyPose();
}

void AnimationPlayer::AdvanceTrack(size_t index, float seconds) {
  // Each pass handles one completion or one hand-over. If the bound is reached, the time still
  // left in this frame is dropped.
  for (int events = 0; events < kMaxEventsPerFrame; ++events) {
    Track& track = tracks_[index];  // fetched again after callbacks: they may grow tracks_
    TrackEntry* entry = track.current;
    if (entry == nullptr) return;
    if (entry->wait_ > 0.0F) {
      if (seconds < entry->wait_) {
        entry->wait_ -= seconds;
        return;
      }
      // The rest of the step goes to the animation: a wait of 0.1 in a step of 0.25 starts it 0.15
      // in.
      seconds -= entry->wait_;
      entry->wait_ = 0.0F;
    }
    const float playEnd = entry->NextPlayEnd();
    const float handover = track.queue.empty() ? std::numeric_limits<float>::infinity()
                                               : track.queue.front()->handoverAt_;
    // An entry whose single play is over stays current and its time runs on, so its last pose
    // holds and a later AddAnimation can count from there.
    const float target = entry->trackTime_ + seconds;
    const float next = std::min(playEnd, handover);
    if (target < next) {
      entry->trackTime_ = target;
      return;
    }
    // Time past the event carries into what follows, so sequences keep their length at any step.
    seconds = target - next;
    entry->trackTime_ = next;
    // On a tie the completion goes first, because the hand-over releases the entry and its
    // callback with it. Example: a single play of 1.0 stands at 0.9 with a hand-over at 1.0, and
    // the step is 0.25. The first pass completes it with 0.15 left, the second hands over, and the
    // third puts the next entry at 0.15.
    if (playEnd <= next) {
      ++entry->completedPlays_;
      if (!FireComplete(*entry)) return;  // whatever the callback set starts next frame
      continue;
    }
    // Its delay was already counted in handoverAt_ and its wait_ is 0, so it starts at once with
    // the time left over.
    TrackEntry* following = track.queue.front();
    track.queue.erase(track.queue.begin());
    track.current = following;
    Release(entry);
  }
}

bool AnimationPlayer::FireComplete(TrackEntry& entry) {
  if (!entry.onComplete_) return true;
  // Generation and track are copied before the call, since releasing and reusing the entry inside
  // the callback rewrites both.
  const std::uint32_t generation = entry.generation_;
  const auto trackIndex = static_cast<size_t>(entry.track_);
  // Moved out while it runs: the callback may clear its own track, which resets the entry.
  TrackEntry::CompleteCallback callback = std::move(entry.onComplete_);
  entry.onComplete_ = nullptr;
  // A callback that throws is logged and treated as having run, so playback goes on.
  try {
    callback(entry);
  } catch (const std::exception& e) {
    Log::Error("animation completion failed on " + GetNode().Path() + ": " + e.what());
  }
  // Comparing pointers is not enough: when the callback calls SetAnimation on its own track with
  // nothing queued, the pool hands back this very entry, and only the generation shows that it is
  // a new play.
  const bool same = entry.generation_ == generation;
  // Put back so that a looping entry reports its next loop too; a callback set from inside the
  // call takes precedence.
  if (same && !entry.onComplete_) entry.onComplete_ = std::move(callback);
  return same && trackIndex < tracks_.size() && tracks_[trackIndex].current == &entry;
}

namespace {

// Needs sorted keys and at least one of them. The two early returns hold the end values and
// guarantee that the search finds a key on both sides. Between y 0 at time 0 and y 0.1 at 0.5,
// time 0.2 gives f = 0.4 and y = 0.04.
std::array<float, 2> SampleKeys(const auto& keys, float time) {
  if (time <= keys.front().time) return keys.front().value;
  if (time >= keys.back().time) return keys.back().value;
  const auto after = std::upper_bound(keys.begin(), keys.end(), time,
                                      [](float t, const auto& key) { return t < key.time; });
  const auto& b = *after;
  const auto& a = *(after - 1);
  const float span = b.time - a.time;
  const float f = span > 0.0F ? (time - a.time) / span : 1.0F;
  return {a.value[0] + (b.value[0] - a.value[0]) * f, a.value[1] + (b.value[1] - a.value[1]) * f};
}

// Takes the last key at or before the time, or the first key when none has been reached. With keys
// at 0.2 and 0.6, time 0.1 gives the first and 0.6 the second. The reference points into the keys
// themselves.
const std::string& SampleSprite(const auto& keys, float time) {
  const auto after = std::upper_bound(keys.begin(), keys.end(), time,
                                      [](float t, const auto& key) { return t < key.time; });
  return after == keys.begin() ? keys.front().sprite : (after - 1)->sprite;
}

float SampleTime(const TrackEntry& entry) {
  const float duration = entry.Duration();
  // Still poses stop here, as fmod with a duration of 0 would give NaN.
  if (duration <= 0.0F) return 0.0F;
  // Wraps around: track time 2.3 with a duration of 1.0 samples at 0.3, and exactly 1.0 samples at
  // 0, so the end of a loop shows its start.
  if (entry.Loop()) return std::fmod(entry.TrackTime(), duration);
  return std::min(entry.TrackTime(), duration);
}

}  // namespace

// Touches just the channels this clip keys, so what a lower track has set on the others stays.
void AnimationPlayer::SampleInto(const Clip& clip, float time) {
  for (const Curve& curve : clip.curves) {
    PartPose& pose = pose_[curve.part];
    pose.set[curve.channel] = true;
    switch (curve.channel) {
      case kOffset:
        pose.offset = SampleKeys(curve.keys, time);
        break;
      case kRotation:
        pose.rotation = SampleKeys(curve.keys, time)[0];
        break;
      case kScale:
        pose.scale = SampleKeys(curve.keys, time);
        break;
      case kSprite:
        // Points into the clip instead of copying the text; ApplyPose uses it before it returns,
        // while the clip is still there.
        pose.sprite = &SampleSprite(curve.spriteKeys, time);
        break;
      case kChannelCount:
        break;
    }
  }
}

void AnimationPlayer::ApplyPose() {
  for (PartPose& pose : pose_)
    pose.set.fill(false);
  for (const Track& track : tracks_) {  // lowest first: higher tracks overwrite
    const TrackEntry* entry = track.current;
    if (entry == nullptr || entry->wait_ > 0.0F) continue;
    SampleInto(clips_[entry->clip_], SampleTime(*entry));
  }
  for (size_t i = 0; i < parts_.size(); ++i) {
    Part& part = parts_[i];
    Node* node = part.node.Get();
    if (node == nullptr) continue;
    const PartPose& pose = pose_[i];
    if (part.keyed[kOffset]) {
      Vector3 position = part.restPosition;
      // Built from the rest position, not the node's present one; otherwise the offset would add
      // up frame after frame. Rotation and scale below do the same.
      if (pose.set[kOffset]) position += Vector3(pose.offset[0], pose.offset[1], 0.0F);
      node->SetLocalPosition(position);
    }
    if (part.keyed[kRotation]) {
      Vector3 euler = part.restEuler;
      if (pose.set[kRotation]) euler.z += pose.rotation;
      node->SetLocalEulerAngles(euler);
    }
    if (part.keyed[kScale]) {
      Vector3 scale = part.restScale;
      // Multiplying keeps a mirrored rest scale: (-1, 1) with a key of [1, 1.05] becomes (-1,
      // 1.05).
      if (pose.set[kScale]) scale = scale.Scaled(Vector3(pose.scale[0], pose.scale[1], 1.0F));
      node->SetLocalScale(scale);
    }
    if (part.keyed[kSprite]) {
      if (SpriteRenderer* renderer = part.renderer.Get()) {
        if (!part.restSpriteTaken) {  // once: the only allocation of this path
          part.restSprite = renderer->Sprite();
          part.restSpriteTaken = true;
          renderer->ReserveSprite(std::max(part.longestSprite, part.restSprite.size()));
        }
        const std::string& sprite = pose.set[kSprite] ? *pose.sprite : part.restSprite;
        // Sprites change at few keys, so most frames end with this comparison and leave the
        // renderer alone.
        if (renderer->Sprite() != sprite) renderer->SetSprite(sprite);
      }
    }
  }
}

}  // namespace tobbel
