/*
 * Plays music, effects and voice lines through the shared manager and checks what a recording
 * backend was told, without any real sound output. Two views are compared: the recorder's list of
 * play and stop actions in order, and Heard, which asks the manager's sources what is playing now.
 * Time passes only through the engine's frames, 60 to the second, so clip ends and positions can
 * be worked out exactly. The manager outlives the tests, while its node and sources belong to the
 * current scene and are made again for a new one.
 */
#include "app/MusicManager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>

#include "platform/audio/AudioBackendScope.h"
#include "platform/audio/RecordingAudioBackend.h"
#include "platform/resource/ResourceLoader.h"
#include "platform/scene/Node.h"
#include "support/AudioTestFiles.h"
#include "support/EngineFixture.h"
#include "support/LogCapture.h"

namespace tobbel {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Eleven names, one more than there are effect channels, so playing them all in order wraps round
// once. The order counts: the last, yx_light, has to cut off the first, yx_allend.
constexpr const char* kEffects[] = {
    "yx_allend",   "yx_click",    "yx_confirm",     "yx_fail",     "yx_fight", "yx_fightlose",
    "yx_fightwin", "yx_fillstar", "yx_kongqiqiang", "yx_lifemiss", "yx_light",
};

// A scene with "Main Camera" at (1, 2, -10), over a recorder on the engine's game clock, in a
// resource tree whose sounds are 5 s long (the voice lines 3 s), so none ends on its own while a
// test looks.
class MusicManagerTest : public ::testing::Test {
 protected:
  // The members are already built here, so the folder exists and the engine can take the camera.
  // The files are written before the loader is pointed at them.
  MusicManagerTest() {
    for (const char* bgm : {"yx_bg", "yx_gamebg"})
      test::WriteWav(dir.Path() / "Music/bg" / (std::string(bgm) + ".wav"), 5.0);
    for (const char* effect : kEffects)
      test::WriteWav(dir.Path() / "Music/effect" / (std::string(effect) + ".wav"), 5.0);
    for (const char* dialog : {"yy_locationtips", "yy_playerlogin"})
      test::WriteWav(dir.Path() / "Music/dialog" / (std::string(dialog) + ".wav"), 3.0);
    ResourceLoader::Shared().SetRoot(dir.Path());
    camera = fx->Add("Main Camera");
    camera->SetLocalPosition({1.0F, 2.0F, -10.0F});
  }
  // The loader is shared by the whole process, so its root goes back before the temporary folder
  // is removed.
  ~MusicManagerTest() override { ResourceLoader::Shared().SetRoot(TOBBEL_RESOURCES_DIR); }

  // The clips heard now, as "channel:clip" for every playing source of the Music node.
  std::vector<std::string> Heard() {
    std::vector<std::string> heard;
    MusicManager& m = MusicManager::Ins();
    auto note = [&heard](const std::string& what, const Handle<AudioSource>& handle) {
      // The handle gives null once its source is gone, so the sources of an ended scene simply
      // count as not heard.
      const AudioSource* s = handle.Get();
      if (s != nullptr && s->IsPlaying()) heard.push_back(what + ":" + std::string(s->ClipName()));
    };
    // The order is fixed: music, effects by channel, then voice, whatever was started first. The
    // expected lists follow it.
    note("bgm", m.ASBgm);
    for (size_t i = 0; i < m.ASEffect.size(); ++i)
      note("effect" + std::to_string(i), m.ASEffect[i]);
    note("dialog", m.ASDialog);
    return heard;
  }

  // Members are destroyed from the bottom up: the engine goes first, while the backend is still in
  // place, then the scope, the recorder and at last the folder. Moving fx up would break that
  // order.
  test::AudioTempDir dir;
  test::LogCapture log;
  RecordingAudioBackend recorder;
  AudioBackendScope scope{recorder};
  // Optional so that a test can end the engine and start another within one fixture.
  std::optional<test::EngineFixture> fx{std::in_place};
  Node* camera = nullptr;
};

TEST_F(MusicManagerTest, SourcesSitOnMusicUnderTheMainCameraAndMoveToANewScene) {
  MusicManager& m = MusicManager::Ins();
  m.PlayEffect("yx_click");
  Node* music = m.MusicNode();
  ASSERT_NE(music, nullptr);
  EXPECT_EQ(music->Name(), "Music");
  EXPECT_EQ(music->Parent(), camera);
  EXPECT_EQ(music->LocalPosition(), Vector3::Zero()) << "keeps its local placement";
  EXPECT_EQ(music->Position(), camera->Position());
  size_t sources = 0;
  for (const auto& c : music->Components())
    sources += dynamic_cast<AudioSource*>(c.get()) != nullptr ? 1 : 0;
  // One for the music, ten for effects and one for the voice.
  EXPECT_EQ(sources, 12U);
  const AudioSource* bgm = m.ASBgm.Get();
  const AudioSource* dialog = m.ASDialog.Get();
  ASSERT_NE(bgm, nullptr);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(&bgm->GetNode(), music);
  EXPECT_EQ(&dialog->GetNode(), music);
  EXPECT_TRUE(bgm->Loop());
  EXPECT_EQ(m.CurEffectIndex, 1);
  fx->Frames(3);
  EXPECT_EQ(m.MusicNode(), music) << "made once per scene";

  // Tests make engine after engine: the next scene gets a node of its own, at the top level
  // when it has no camera, and the effect turn starts again.
  const Handle<Node> old = music;
  fx.reset();
  fx.emplace();
  EXPECT_FALSE(old.IsAlive());
  EXPECT_FALSE(m.ASBgm.IsAlive());
  m.PlayEffect("yx_click");
  Node* again = m.MusicNode();
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->Parent(), &fx->engine.GetScene().Root());
  EXPECT_EQ(fx->engine.GetScene().Find("Music"), again);
  EXPECT_EQ(m.CurEffectIndex, 1);
  EXPECT_THAT(Heard(), ElementsAre("effect0:yx_click"));
}

TEST_F(MusicManagerTest, BackgroundMusicGoesOnForTheSameNameAndSwitchesAtOnceForAnother) {
  MusicManager& m = MusicManager::Ins();
  m.PlayBgm("yx_bg");
  fx->Frames(60);
  m.PlayBgm("yx_bg");
  EXPECT_EQ(recorder.Records().size(), 1U) << "no restart";
  EXPECT_GT(m.ASBgm->Time(), 0.9);
  // The position in the clip equals the time since the recorded start, which would not hold if the
  // second call had begun the clip again.
  EXPECT_DOUBLE_EQ(m.ASBgm->Time(), fx->engine.Time().Time() - recorder.Records()[0].time)
      << "still as far in as the frames went";
  m.PlayBgm("yx_gamebg");
  EXPECT_THAT(Heard(), ElementsAre("bgm:yx_gamebg"));
  ASSERT_EQ(recorder.Records().size(), 2U);
  const AudioRecord& second = recorder.Records()[1];
  EXPECT_EQ(second.clip, "Music/bg/yx_gamebg");
  EXPECT_TRUE(second.loop);
  EXPECT_EQ(second.channel, recorder.Records()[0].channel) << "the one background channel";
  EXPECT_DOUBLE_EQ(second.time, fx->engine.Time().Time()) << "at once, not at a frame boundary";

  // 600 frames are 10 s, twice the length of the clip.
  fx->Frames(600);
  EXPECT_THAT(Heard(), ElementsAre("bgm:yx_gamebg")) << "loops past the clip's 5 s";
  m.ASBgm->Stop();
  // The same name is ignored only while the music plays. After Stop the last record is the stop,
  // so a Play at the end of the list proves a new start.
  m.PlayBgm("yx_gamebg");
  EXPECT_EQ(recorder.Records().back().action, AudioRecord::Action::Play)
      << "a stopped music of the same name starts again";
  EXPECT_THAT(Heard(), ElementsAre("bgm:yx_gamebg"));
}

// The first ten effects go to channels 0 to 9. The eleventh comes back to channel 0 and leaves the
// index at 1, the next channel to use.
TEST_F(MusicManagerTest, EffectsTakeTheTenChannelsInTurnAndTheEleventhCutsTheFirst) {
  MusicManager& m = MusicManager::Ins();
  for (const char* effect : kEffects)
    m.PlayEffect(effect);

  const auto& records = recorder.Records();
  ASSERT_EQ(records.size(), 11U);
  for (size_t i = 0; i < 10; ++i) {
    EXPECT_EQ(records[i].channel, m.ASEffect[i]->Channel()) << i;
    EXPECT_EQ(records[i].clip, std::string("Music/effect/") + kEffects[i]) << i;
    EXPECT_FALSE(records[i].loop) << i;
  }
  EXPECT_EQ(records[10].channel, m.ASEffect[0]->Channel()) << "the eleventh on channel 0";
  EXPECT_EQ(m.CurEffectIndex, 1);
  const std::vector<std::string> heard = Heard();
  // Eleven were started and ten are heard, since the sounds are long enough that none has ended by
  // itself.
  EXPECT_EQ(heard.size(), 10U);
  EXPECT_EQ(heard.front(), "effect0:yx_light");
  EXPECT_EQ(std::count(heard.begin(), heard.end(), "effect0:yx_allend"), 0) << "cut off";
  EXPECT_EQ(heard[1], "effect1:yx_click") << "the others play on";

  m.CurEffectIndex = 42;  // a bad value from outside starts the turn again
  m.PlayEffect("yx_click");
  EXPECT_EQ(recorder.Records().back().channel, m.ASEffect[0]->Channel());
  EXPECT_EQ(m.CurEffectIndex, 1);
}

TEST_F(MusicManagerTest, ASecondVoiceLineCutsTheFirst) {
  MusicManager& m = MusicManager::Ins();
  m.PlayDialog("yy_locationtips");
  // Half a second into the first line, so that the two possible end times differ.
  fx->Frames(30);
  m.PlayDialog("yy_playerlogin");
  EXPECT_THAT(Heard(), ElementsAre("dialog:yy_playerlogin"));
  ASSERT_EQ(recorder.Records().size(), 2U);
  EXPECT_EQ(recorder.Records()[0].channel, recorder.Records()[1].channel);

  // 179 frames are just under 3 s and two more pass it. Timed from the first line's start, the
  // voice would have ended after 150 frames.
  fx->Frames(179);
  EXPECT_THAT(Heard(), ElementsAre("dialog:yy_playerlogin")) << "its 3 s from its own start";
  fx->Frames(2);
  EXPECT_THAT(Heard(), IsEmpty()) << "a voice line ends by itself";

  m.PlayDialog("yy_locationtips");
  m.StopDialog();
  EXPECT_THAT(Heard(), IsEmpty());
  EXPECT_EQ(recorder.Records().back().action, AudioRecord::Action::Stop);
}

TEST_F(MusicManagerTest, MusicPlaysBelowTheEffectsAndTheVoiceAndAParentsVolumesScaleThem) {
  MusicManager& m = MusicManager::Ins();
  // Searches from the newest record back, because the same clips are played again after the
  // volumes change. The -1 for a clip never played is no possible volume.
  const auto volumeOf = [&](const char* clip) {
    for (auto it = recorder.Records().rbegin(); it != recorder.Records().rend(); ++it) {
      if (it->clip.ends_with(clip)) return it->volume;
    }
    return -1.0F;
  };
  m.PlayBgm("yx_bg");
  m.PlayEffect("yx_click");
  m.PlayDialog("yy_playerlogin");
  EXPECT_LT(volumeOf("yx_bg"), volumeOf("yx_click"));
  EXPECT_LE(volumeOf("yx_click"), volumeOf("yy_playerlogin"));

  // The first number scales the music and the second both effects and voice: 50 gives half the
  // music gain, 20 a fifth of the other two.
  m.SetVolumes({50, 20});
  // Read from the source, because the music isn't started again and the recorder's play record
  // keeps the old volume.
  EXPECT_FLOAT_EQ(m.ASBgm->Volume(), MusicManager::kMusicGain * 0.5F) << "at once, while playing";
  m.PlayEffect("yx_click");
  m.PlayDialog("yy_playerlogin");
  EXPECT_FLOAT_EQ(volumeOf("yx_click"), MusicManager::kEffectGain * 0.2F);
  EXPECT_FLOAT_EQ(volumeOf("yy_playerlogin"), MusicManager::kVoiceGain * 0.2F);
  m.SetVolumes({0, 100});
  EXPECT_FLOAT_EQ(m.ASBgm->Volume(), 0.0F);
}

// The call decides the channel, not the clip's folder: the same effect clip also plays on the
// voice channel. Heard shows just the last part of its path.
TEST_F(MusicManagerTest, LoadedClipsPlayOnTheirChannels) {
  MusicManager& m = MusicManager::Ins();
  const AudioClip clip{"Music/effect/yx_click", dir.Path() / "Music/effect/yx_click.wav"};
  m.PlayEffect(clip);
  m.PlayDialog(clip);
  EXPECT_THAT(Heard(), ElementsAre("effect0:yx_click", "dialog:yx_click"));
}

TEST_F(MusicManagerTest, MissingSoundsPlaySilentAndAreReportedOnce) {
  MusicManager& m = MusicManager::Ins();
  m.PlayBgm("absent_music_for_test");
  fx->Frames(10);
  m.PlayBgm("absent_music_for_test");
  m.PlayEffect("absent_effect_for_test");
  m.PlayEffect("absent_effect_for_test");
  // One record for the music and two for the effects. The silent music counts as playing, so
  // asking for it again starts nothing, while an effect is played anew at each call.
  EXPECT_EQ(recorder.Records().size(), 3U) << "the music still is not restarted";
  // Four requests, two missing names, two lines: a repeated request adds none.
  EXPECT_THAT(log.debug, ElementsAre("sound missing, played silent: Music/bg/absent_music_for_test",
                                     "sound missing, played silent: "
                                     "Music/effect/absent_effect_for_test"));
  EXPECT_THAT(log.errors, IsEmpty());
}

}  // namespace
}  // namespace tobbel
