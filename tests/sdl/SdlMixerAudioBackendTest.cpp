// The mixer backend on SDL's dummy audio driver: a real mixer that plays in real time into
// nothing, so playing, ending, looping and stopping are SDL_mixer's own.
#include "platform/sdl/SdlMixerAudioBackend.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <thread>
#include <vector>

#include "support/AudioTestFiles.h"
#include "support/LogCapture.h"

namespace tobbel {
namespace {

using ::testing::HasSubstr;
using ::testing::IsEmpty;

class SdlMixerAudioBackendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::string error;
    backend = SdlMixerAudioBackend::Open([this] { return now; }, error);
    ASSERT_NE(backend, nullptr) << error;
  }

  // A clip of a silent WAV file of that length (the mixer does not care what it plays).
  AudioClip Wav(const std::string& name, double seconds) const {
    const auto file = dir.Path() / (name + ".wav");
    test::WriteWav(file, seconds);
    return {"Music/effect/" + name, file};
  }

  // Real time passes until the channel ends; false if it still plays after a generous while.
  bool Ends(AudioChannelId channel) const {
    for (int i = 0; i < 500 && backend->IsPlaying(channel); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return !backend->IsPlaying(channel);
  }

  test::LogCapture logs;
  test::AudioTempDir dir;
  double now = 100.0;  // the backend's real clock, moved by hand
  std::unique_ptr<SdlMixerAudioBackend> backend;
};

TEST_F(SdlMixerAudioBackendTest, AClipPlaysToItsEndWhileALoopGoesOnUntilStopped) {
  const AudioClip shortClip = Wav("short", 0.1);
  const AudioClip longClip = Wav("long", 30.0);
  const AudioChannelId once = backend->OpenChannel();
  const AudioChannelId looping = backend->OpenChannel();
  const AudioChannelId stopped = backend->OpenChannel();
  EXPECT_NE(once, 0U);
  EXPECT_NE(once, looping);
  EXPECT_FALSE(backend->IsPlaying(once));
  EXPECT_EQ(backend->CurrentClip(once), "");

  backend->Play(looping, shortClip, true);
  backend->Play(stopped, longClip, false);
  backend->Play(once, shortClip, false);
  EXPECT_TRUE(backend->IsPlaying(stopped));
  EXPECT_EQ(backend->CurrentClip(once), "Music/effect/short");
  EXPECT_TRUE(Ends(once));
  EXPECT_TRUE(backend->IsPlaying(looping));  // has gone round its 0.1 s at least once by now
  EXPECT_TRUE(backend->IsPlaying(stopped));

  backend->Stop(stopped);
  backend->Stop(looping);
  EXPECT_FALSE(backend->IsPlaying(stopped));
  EXPECT_FALSE(backend->IsPlaying(looping));
  // The clip is still named after it ended or stopped.
  EXPECT_EQ(backend->CurrentClip(once), "Music/effect/short");
  EXPECT_EQ(backend->CurrentClip(stopped), "Music/effect/long");
  EXPECT_EQ(backend->CachedSoundCount(), 2U);  // the short sound decoded once for two channels
  EXPECT_THAT(logs.errors, IsEmpty());
}

TEST_F(SdlMixerAudioBackendTest, PlayingAgainReplacesAndRestartsTheChannelsSound) {
  const AudioClip first = Wav("first", 0.4);
  const AudioClip second = Wav("second", 20.0);
  const AudioChannelId channel = backend->OpenChannel();
  backend->Play(channel, first, true);
  now += 1.0;
  EXPECT_NEAR(backend->Position(channel), 0.2, 1e-9);  // 1 s into a 0.4 s loop
  backend->Play(channel, second, false);
  EXPECT_EQ(backend->CurrentClip(channel), "Music/effect/second");
  EXPECT_DOUBLE_EQ(backend->Position(channel), 0.0);
  now += 1.5;
  EXPECT_DOUBLE_EQ(backend->Position(channel), 1.5);
  // The loop was replaced, so stopping the second sound leaves nothing playing.
  backend->Stop(channel);
  EXPECT_FALSE(backend->IsPlaying(channel));
  EXPECT_DOUBLE_EQ(backend->Position(channel), 0.0);
}

TEST_F(SdlMixerAudioBackendTest, MissingOrUnreadableSoundsPlaySilenceUntilStopped) {
  const auto broken = dir.Path() / "broken.wav";
  test::WriteBytes(broken, "RIFF....WAVEnot a sound at all");
  const AudioClip cases[] = {
      {"Music/dialog/missing", std::nullopt},
      {"Music/dialog/broken", broken},
  };
  for (const AudioClip& clip : cases) {
    SCOPED_TRACE(clip.path);
    for (const bool loop : {false, true}) {
      const AudioChannelId channel = backend->OpenChannel();
      backend->Play(channel, clip, loop);
      now += 50.0;
      EXPECT_TRUE(backend->IsPlaying(channel));
      EXPECT_DOUBLE_EQ(backend->Position(channel), 50.0);
      EXPECT_EQ(backend->CurrentClip(channel), clip.path);
      backend->Stop(channel);
      EXPECT_FALSE(backend->IsPlaying(channel));
    }
  }
  // The broken file is reported once, with its file, and not decoded again.
  ASSERT_EQ(logs.errors.size(), 1U);
  EXPECT_THAT(logs.errors[0], HasSubstr(broken.string()));
  EXPECT_EQ(backend->CachedSoundCount(), 1U);
}

TEST_F(SdlMixerAudioBackendTest,
       ChannelsBeyondTheFirstAllocationPlayTogetherAndClosedOnesAreReused) {
  const AudioClip clip = Wav("loop", 0.5);
  std::vector<AudioChannelId> channels;
  for (int i = 0; i < 40; ++i)
    channels.push_back(backend->OpenChannel());
  for (const AudioChannelId channel : channels)
    backend->Play(channel, clip, true);
  for (const AudioChannelId channel : channels) {
    EXPECT_TRUE(backend->IsPlaying(channel)) << "channel " << channel;
  }

  // A closed channel is silenced and forgotten; the next one opened takes its mixer channel,
  // without disturbing the others.
  backend->CloseChannel(channels[3]);
  EXPECT_FALSE(backend->IsPlaying(channels[3]));
  EXPECT_EQ(backend->CurrentClip(channels[3]), "");
  const AudioChannelId reopened = backend->OpenChannel();
  EXPECT_EQ(backend->OpenChannelCount(), 40U);
  EXPECT_FALSE(backend->IsPlaying(reopened));
  backend->Play(reopened, clip, true);
  backend->Stop(reopened);
  for (const AudioChannelId channel : channels) {
    if (channel != channels[3]) {
      EXPECT_TRUE(backend->IsPlaying(channel)) << "channel " << channel;
    }
  }

  // Channels it never opened, or no longer knows, are ignored.
  for (const AudioChannelId unknown : {AudioChannelId{0}, channels[3], AudioChannelId{9999}}) {
    backend->Play(unknown, clip, false);
    backend->Stop(unknown);
    backend->CloseChannel(unknown);
    EXPECT_FALSE(backend->IsPlaying(unknown));
  }
  EXPECT_EQ(backend->OpenChannelCount(), 40U);
}

TEST_F(SdlMixerAudioBackendTest, OnlyOneDeviceIsOpenAtATime) {
  std::string error;
  EXPECT_EQ(SdlMixerAudioBackend::Open(error), nullptr);
  EXPECT_THAT(error, HasSubstr("already open"));
  // Once the first goes, the device can be opened again.
  backend.reset();
  error.clear();
  auto again = SdlMixerAudioBackend::Open(error);
  ASSERT_NE(again, nullptr) << error;
  const AudioChannelId channel = again->OpenChannel();
  again->Play(channel, Wav("again", 5.0), false);
  EXPECT_TRUE(again->IsPlaying(channel));
}

}  // namespace
}  // namespace tobbel
