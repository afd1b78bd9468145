/*
 * Plays clips through AudioSource components and checks them against a recording backend whose
 * clock is a plain variable, so seconds pass by assignment. A source resolves its clip through the
 * shared resource loader, opens a channel on the current backend when it first plays, and derives
 * playing state and position from the clock and the clip's length. Further tests swap the backend
 * under a live source and use the recorder directly for its record limit and unknown channels.
 */
#include "platform/audio/AudioSource.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/audio/AudioBackendScope.h"
#include "platform/audio/RecordingAudioBackend.h"
#include "platform/resource/ResourceLoader.h"
#include "platform/scene/Node.h"
#include "support/AudioTestFiles.h"
#include "support/LogCapture.h"

namespace tobbel {
namespace {

using Action = AudioRecord::Action;

// A source on a detached node over a recorder on a clock of the test's own, in a resource tree
// with a 2 s "Music/bg/two", an unreadable "Music/bg/ogg" and nothing else.
class AudioSourceTest : public ::testing::Test {
 protected:
  // The files are written and the shared loader is pointed at them before a test sets a clip, as
  // clip paths are looked up under that root.
  AudioSourceTest() {
    test::WriteWav(dir.Path() / "Music/bg/two.wav", 2.0);
    test::WriteBytes(dir.Path() / "Music/bg/ogg.ogg", "OggS not really");
    ResourceLoader::Shared().SetRoot(dir.Path());
  }
  // The loader is shared by the whole process, so its root is put back for the tests that follow.
  ~AudioSourceTest() override { ResourceLoader::Shared().SetRoot(TOBBEL_RESOURCES_DIR); }

  // Each call adds another component to the same node, so a test can hold several sources with
  // separate channels.
  AudioSource& Source() { return *node.AddComponent<AudioSource>(); }

  test::AudioTempDir dir;
  test::LogCapture log;
  double now = 0.0;
  // The recorder reads now through this callback at the moment it needs the time, so a test moves
  // the clock by assigning to now. Members are destroyed in reverse order: the node and its
  // sources go first, while the scope and the recorder they close their channels on still exist.
  RecordingAudioBackend recorder{[this] { return now; }};
  AudioBackendScope scope{recorder};
  Node node{"Speaker"};
};

TEST_F(AudioSourceTest, PlayingFollowsTheClipsLength) {
  struct Case {
    const char* what;
    const char* clip;
    bool loop;
    double at;
    bool playing;
    double time;
  };
  // A 2 s clip played once is over at exactly 2.0 and its time falls back to 0. Looping, 5.0 s is
  // two full passes and 1.0 s into the third. A missing or unreadable clip has no known length, so
  // it counts as playing until Stop and its time simply runs on to 500.
  const Case cases[] = {
      {"wav, once, inside", "Music/bg/two", false, 1.5, true, 1.5},
      {"wav, once, at its end", "Music/bg/two", false, 2.0, false, 0.0},
      {"wav, once, long after", "Music/bg/two", false, 30.0, false, 0.0},
      {"wav, looping, second pass", "Music/bg/two", true, 5.0, true, 1.0},
      {"missing, once, plays silent until stopped", "Music/bg/absent", false, 500.0, true, 500.0},
      {"unreadable ogg, once", "Music/bg/ogg", false, 500.0, true, 500.0},
  };
  for (const Case& c : cases) {
    AudioSource& source = Source();
    source.SetClip(c.clip);
    source.SetLoop(c.loop);
    // Play starts at 10 rather than 0, so a position measured from the clock's zero instead of
    // from the start of play would show up as wrong.
    now = 10.0;
    source.Play();
    EXPECT_TRUE(source.IsPlaying()) << c.what;
    now = 10.0 + c.at;
    EXPECT_EQ(source.IsPlaying(), c.playing) << c.what;
    EXPECT_DOUBLE_EQ(source.Time(), c.time) << c.what;
    source.Stop();
    EXPECT_FALSE(source.IsPlaying()) << c.what;
    EXPECT_DOUBLE_EQ(source.Time(), 0.0) << c.what;
  }
}

TEST_F(AudioSourceTest, RecordsEveryPlayAndStopOnTheSourcesOwnChannel) {
  AudioSource& music = Source();
  AudioSource& voice = Source();
  music.SetClip("Music/bg/two");
  music.SetLoop(true);
  voice.SetClip("Music/bg/absent");

  now = 1.0;
  music.Play();
  now = 2.0;
  voice.Play();
  music.SetClip("Music/bg/ogg");  // takes effect at the next Play only
  EXPECT_EQ(recorder.CurrentClip(music.Channel()), "Music/bg/two");
  now = 3.0;
  music.Play();  // replaces: no Stop record
  now = 4.0;
  voice.Stop();

  // Zero stands for no channel, so two sources that never opened one must not pass as having their
  // own.
  ASSERT_NE(music.Channel(), 0U);
  ASSERT_NE(voice.Channel(), 0U);
  EXPECT_NE(music.Channel(), voice.Channel());
  // The second Play on the music channel follows the first without a Stop between them, and the
  // Stop record carries the clip and loop flag of what was playing.
  const std::vector<AudioRecord> expected = {
      {Action::Play, 1.0, music.Channel(), "Music/bg/two", true},
      {Action::Play, 2.0, voice.Channel(), "Music/bg/absent", false},
      {Action::Play, 3.0, music.Channel(), "Music/bg/ogg", true},
      {Action::Stop, 4.0, voice.Channel(), "Music/bg/absent", false},
  };
  // Sizes are asserted first because the loop indexes both lists with one counter.
  ASSERT_EQ(recorder.Records().size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    const AudioRecord& r = recorder.Records()[i];
    EXPECT_EQ(r.action, expected[i].action) << i;
    EXPECT_DOUBLE_EQ(r.time, expected[i].time) << i;
    EXPECT_EQ(r.channel, expected[i].channel) << i;
    EXPECT_EQ(r.clip, expected[i].clip) << i;
    EXPECT_EQ(r.loop, expected[i].loop) << i;
  }
  EXPECT_EQ(recorder.CurrentClip(voice.Channel()), "Music/bg/absent") << "kept after a stop";
}

TEST_F(AudioSourceTest, NothingHappensWithoutAClip) {
  AudioSource& source = Source();
  source.Play();
  // Stop without an open channel must be harmless too and leave no record.
  source.Stop();
  EXPECT_FALSE(source.IsPlaying());
  EXPECT_EQ(source.Channel(), 0U) << "no channel is opened for nothing";
  EXPECT_TRUE(recorder.Records().empty());
}

TEST_F(AudioSourceTest, TakesItsSettingsFromATemplate) {
  AudioSource& source = Source();
  source.Configure({{"type", "AudioSource"}, {"clip", "Music/bg/two"}, {"loop", true}});
  EXPECT_EQ(source.ClipName(), "two");
  EXPECT_EQ(source.Clip().file, dir.Path() / "Music/bg/two.wav");
  EXPECT_TRUE(source.Loop());
  // The second template holds no clip and no loop, so both must survive from the first.
  source.Configure({{"type", "AudioSource"}});
  EXPECT_EQ(source.ClipName(), "two") << "absent settings keep what was set";
  EXPECT_TRUE(source.Loop());
}

TEST_F(AudioSourceTest, ChannelIsClosedWithTheSourceAndNeverTouchedOnAReplacedBackend) {
  {
    // A node of its own in an inner block lets the test destroy a source while the recorder lives
    // on to be counted.
    Node speaker("Speaker");
    AudioSource& source = *speaker.AddComponent<AudioSource>();
    source.SetClip("Music/bg/two");
    source.Play();
    EXPECT_EQ(recorder.OpenChannelCount(), 1U);
  }
  EXPECT_EQ(recorder.OpenChannelCount(), 0U) << "closed with its node";

  AudioSource& source = Source();
  source.SetClip("Music/bg/two");
  source.SetLoop(true);
  // This is the recorder's second record: the first is the Play on the speaker's source, whose
  // closing channel added no Stop.
  source.Play();
  const AudioChannelId first = source.Channel();
  {
    // Declared before its scope, so the scope puts the earlier recorder back before this one is
    // destroyed.
    RecordingAudioBackend other([this] { return now; });
    AudioBackendScope otherScope(other);
    EXPECT_FALSE(source.IsPlaying()) << "its channel belongs to the replaced backend";
    EXPECT_EQ(source.Channel(), 0U);
    // Playing again opens a channel on the backend now in place, without the clip having to be set
    // again.
    source.Play();
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_EQ(other.Records().size(), 1U);
    source.Stop();
  }
  // The earlier recorder is back, but the source left it: it plays on a fresh channel there.
  EXPECT_EQ(recorder.Records().size(), 2U) << "nothing reached the replaced recorder";
  source.Play();
  // The old id is not taken up again, although the recorder that issued it is current once more.
  EXPECT_NE(source.Channel(), first);
  EXPECT_TRUE(source.IsPlaying());
}

TEST(RecordingAudioBackendTest, KeepsOnlyTheLatestRecords) {
  double now = 0.0;
  RecordingAudioBackend recorder([&now] { return now; });
  const AudioChannelId channel = recorder.OpenChannel();
  const size_t extra = 5;
  // Five plays more than the limit push out clip0 to clip4, so the oldest record left is clip5 and
  // the newest carries the last index.
  for (size_t i = 0; i < RecordingAudioBackend::kMaxRecords + extra; ++i) {
    now = static_cast<double>(i);
    recorder.Play(channel, AudioClip{"clip" + std::to_string(i), std::nullopt}, false);
  }
  ASSERT_EQ(recorder.Records().size(), RecordingAudioBackend::kMaxRecords);
  EXPECT_EQ(recorder.Records().front().clip, "clip" + std::to_string(extra));
  EXPECT_EQ(recorder.Records().back().clip,
            "clip" + std::to_string(RecordingAudioBackend::kMaxRecords + extra - 1));
}

TEST(RecordingAudioBackendTest, UnknownChannelsAreIgnored) {
  RecordingAudioBackend recorder([] { return 0.0; });
  // No channel was ever opened here, so 42 is unknown. Each call must pass without effect, and the
  // queries answer with not playing and an empty clip name.
  recorder.Play(42, AudioClip{"Music/bg/x", std::nullopt}, true);
  recorder.Stop(42);
  recorder.CloseChannel(42);
  EXPECT_FALSE(recorder.IsPlaying(42));
  EXPECT_EQ(recorder.CurrentClip(42), "");
  EXPECT_TRUE(recorder.Records().empty());
}

}  // namespace
}  // namespace tobbel
