#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "app/SoundVolumes.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/scene/Object.h"

namespace tobbel {

class Node;

// Plays the game's sounds by name on three kinds of channel: one looping background music, ten
// short effects used in turn (an eleventh cuts the oldest), and one voice line at a time.
//
// The twelve sources sit on one node "Music" under the scene's "Main Camera" (at the top level
// when the scene has no camera), so every sound is heard at the listener. The node is made at
// creation; if it is gone (a new engine in tests, the camera destroyed) the next call makes it
// afresh in the current scene, and the effect turn starts again at channel 0. Without a running
// engine the calls do nothing.
//
// Sounds are "Music/bg/", "Music/effect/" and "Music/dialog/" plus the name; a missing one
// plays silent (see AudioClipLookup). Main thread only; made at first use, never destroyed.
//
// Levels: every clip is made equally loud, so the channels' gains decide the mix. The music is
// what a level is heard on most of the time, so its gain sets the whole: about -20 LUFS over a
// level, at a child's pace or at the quickest (the loudness of most programmes, so that nobody
// turns the computer up), the effects and the voice a little above it, and peaks still
// below -1 dBFS (the mixer's limiter catches what meets). A parent's volumes (SoundVolumes)
// scale the music, and the effects with the voice, on top of that.
class MusicManager {
 public:
  static constexpr int kEffectChannels = 10;
  static constexpr float kMusicGain = 0.55F;
  static constexpr float kEffectGain = 0.6F;
  static constexpr float kVoiceGain = 0.6F;
  static constexpr const char* kBgmFolder = "Music/bg/";
  static constexpr const char* kEffectFolder = "Music/effect/";
  static constexpr const char* kDialogFolder = "Music/dialog/";

  [[nodiscard]] static MusicManager& Ins();

  MusicManager(const MusicManager&) = delete;
  MusicManager& operator=(const MusicManager&) = delete;

  Handle<AudioSource> ASBgm;
  std::array<Handle<AudioSource>, kEffectChannels> ASEffect;
  Handle<AudioSource> ASDialog;
  std::int32_t CurEffectIndex = 0;

  // Keeps the music going when that name already plays; otherwise starts it, looping.
  void PlayBgm(const std::string& name);
  // On channel CurEffectIndex, from the start; then the turn moves on.
  void PlayEffect(const std::string& name);
  void PlayEffect(const AudioClip& clip);
  // Cuts off a voice line still playing.
  void PlayDialog(const std::string& name);
  void PlayDialog(const AudioClip& clip);
  void StopDialog();
  // A parent's volumes, at once for what plays.
  void SetVolumes(const SoundVolumes& volumes);
  [[nodiscard]] const SoundVolumes& Volumes() const { return volumes_; }
  // The volume a voice line of another source (a screen's own prompt) plays at.
  [[nodiscard]] float VoiceVolume() const;

  // The node carrying the sources, made in the current scene when missing; nullptr without an
  // engine.
  Node* MusicNode();

 private:
  friend class Singletons;
  MusicManager();
  // The source once the node is there; nullptr without an engine.
  [[nodiscard]] AudioSource* Source(const Handle<AudioSource>& source);

  void ApplyVolumes();

  Handle<Node> node_;
  SoundVolumes volumes_;
};

}  // namespace tobbel
