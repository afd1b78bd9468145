// The mixed sound output of a whole level, music, every fight and the coach's lines, is as loud
// as a family needs (-20 LUFS integrated, give or take 2 LU) and never reaches full scale (peaks
// at -1 dBFS at most): the game plays the saved first level on SDL's dummy video driver with its
// sound written by SDL's disk audio driver, in real time, and the file's samples are measured.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "Loudness.h"
#include "app/ENUM_EVENT.h"
#include "flow/GameManager.h"
#include "platform/frame/Engine.h"
#include "platform/input/InputBackend.h"
#include "platform/resource/ResourceLoader.h"
#include "platform/sdl/SdlBackend.h"
#include "stage/StageManager.h"
#include "support/EventLog.h"
#include "support/LevelBot.h"
#include "support/LogCapture.h"
#include "support/MainSceneRun.h"
#include "support/ProgramGame.h"
#include "support/TempStore.h"

namespace tobbel {
namespace {

constexpr int kFrameCap = 300 * 60;
// After the win: the win screen's jingle and voice.
constexpr int kFramesAfterWin = 6 * 60;
// A family's computer at its usual volume: the loudness of most programmes, give or take.
constexpr double kLoudness = -20.0;
constexpr double kLoudnessRange = 2.0;
// -1 dBFS of 16-bit samples.
const double kCeiling = 32767.0 * std::pow(10.0, -1.0 / 20.0);

// The arrow key of the move the bot plans, pressed in a frame the stage takes a move, but never
// sooner than `gap` game seconds after the last one.
class BotKeys final : public InputBackend {
 public:
  BotKeys(test::LevelBot& bot, double gap) : bot_(bot), gap_(gap) {}
  void Poll(double gameTime, InputFrame& frame) override {
    if (gameTime - last_ < gap_) return;
    const std::string_view move = bot_.Choose();
    if (move.empty()) return;
    last_ = gameTime;
    const Key key = move == ENUM_EVENT::ACTION_LEFT    ? Key::Left
                    : move == ENUM_EVENT::ACTION_RIGHT ? Key::Right
                                                       : Key::Up;
    frame.pressed.set(static_cast<std::size_t>(key));
  }

 private:
  test::LevelBot& bot_;
  double gap_;
  double last_ = -1e9;
};

struct Measure {
  std::uint64_t samples = 0;
  std::uint64_t clipped = 0;  // at full scale
  int peak = 0;
  double lufs = test::Loudness::kSilence;  // integrated
  [[nodiscard]] double PeakDbfs() const {
    return peak == 0 ? -200.0 : 20.0 * std::log10(static_cast<double>(peak) / 32767.0);
  }
};

Measure MeasureFile(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  Measure m;
  std::vector<std::int16_t> all;
  std::int16_t s = 0;
  while (in.read(reinterpret_cast<char*>(&s), sizeof s)) {
    ++m.samples;
    all.push_back(s);
    const int magnitude = std::abs(static_cast<int>(s));
    if (magnitude >= 32767) ++m.clipped;
    if (magnitude > m.peak) m.peak = magnitude;
  }
  m.lufs = test::Loudness::Integrated(all, 2, 44100);
  return m;
}

// How fast the level is played: as fast as the stage takes moves (the most sounds at once), or
// at a child's pace (the music heard most of the time).
struct Pace {
  const char* name;
  double gap;  // game seconds at least between two moves
};

void PrintTo(const Pace& pace, std::ostream* os) {
  *os << pace.name;
}

class MixedOutputPeak : public ::testing::TestWithParam<Pace> {};

TEST_P(MixedOutputPeak, AWholeLevelIsAsLoudAsAFamilyNeedsAndStaysBelowMinusOneDbfs) {
  test::TempStore dir("tobbel-peak");
  const std::string file = (dir.Dir() / "mixed.raw").string();
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
  unsetenv("SDL_RENDER_DRIVER");

  test::LogCapture logs;
  test::MainSceneRun run("tobbel-peak-run");
  std::unique_ptr<SdlBackend> window;
  std::unique_ptr<BotKeys> keys;
  std::unique_ptr<test::LevelBot> bot;
  run.Launch([&](Engine& engine) {
    ResourceLoader::Shared().AddRoot(TOBBEL_GENERATED_RESOURCES);
    bot = std::make_unique<test::LevelBot>(StageManager::Instance(), test::LevelBot::Choice::Best);
    keys = std::make_unique<BotKeys>(*bot, GetParam().gap);
    SdlBackend::Settings settings;
    settings.window = {640, 360, false};
    std::string error;
    window = SdlBackend::Open(engine, nullptr, keys.get(), settings, error);
    ASSERT_TRUE(window) << error;
  });
  ASSERT_TRUE(window);
  test::EventLog events({ENUM_EVENT::GAME_OVER_WIN, ENUM_EVENT::GAME_OVER_FAIL});

  // In real time, so that the sounds overlap as they do in play.
  const auto start = std::chrono::steady_clock::now();
  const auto paced = [&](int frame) {
    std::this_thread::sleep_until(start + std::chrono::microseconds(frame * 1000000LL / 60));
  };
  int frame = 0;
  run.Frames(1);
  test::Game().Start();
  while (++frame < kFrameCap && events.seen.empty()) {
    paced(frame);
    run.Frames(1);
  }
  ASSERT_FALSE(events.Named(ENUM_EVENT::GAME_OVER_WIN).empty()) << "the level was not won";
  for (int i = 0; i < kFramesAfterWin; ++i) {
    paced(++frame);
    run.Frames(1);
  }
  window.reset();  // closes the sound device: the file is whole
  run.Quit();

  const Measure m = MeasureFile(file);
  const double seconds = static_cast<double>(m.samples) / (2.0 * 44100.0);
  std::cout << "mixed output: " << m.samples << " samples (" << seconds << " s), " << m.clipped
            << " at full scale, peak " << m.PeakDbfs() << " dBFS, integrated " << m.lufs
            << " LUFS\n";
  RecordProperty("clipped", static_cast<int>(m.clipped));
  RecordProperty("peak_dbfs", std::to_string(m.PeakDbfs()));
  RecordProperty("integrated_lufs", std::to_string(m.lufs));
  ASSERT_GT(seconds, 10.0) << "the disk driver wrote too little to judge";
  EXPECT_GT(m.peak, 0) << "silence proves nothing";
  EXPECT_EQ(m.clipped, 0U);
  EXPECT_LE(static_cast<double>(m.peak), kCeiling) << m.PeakDbfs() << " dBFS";
  EXPECT_NEAR(m.lufs, kLoudness, kLoudnessRange) << "integrated over the level, in LUFS";
}

INSTANTIATE_TEST_SUITE_P(Paces, MixedOutputPeak,
                         ::testing::Values(Pace{"as_fast_as_the_stage_takes_moves", 0.0},
                                           Pace{"at_a_childs_pace", 3.0}),
                         [](const ::testing::TestParamInfo<Pace>& p) {
                           return std::string(p.param.name);
                         });

}  // namespace
}  // namespace tobbel
