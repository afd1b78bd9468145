// A whole level played in process on the desktop front end, on SDL's dummy video and audio
// drivers: the program's main scene starts the saved level, and the level bot's moves reach the
// stage as key presses through the window's input and the keyboard panel, as a player's would.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/ENUM_EVENT.h"
#include "flow/GameManager.h"
#include "level/DataStage.h"
#include "platform/frame/Engine.h"
#include "platform/input/InputBackend.h"
#include "platform/resource/ResourceLoader.h"
#include "platform/sdl/SdlBackend.h"
#include "platform/sdl/SdlRenderer.h"
#include "stage/StageManager.h"
#include "support/LevelBot.h"
#include "support/LogCapture.h"
#include "support/MainSceneRun.h"
#include "support/ProgramGame.h"
#include "support/StageScene.h"

namespace tobbel {
namespace {

using ::testing::AllOf;
using ::testing::Ge;
using ::testing::IsEmpty;
using ::testing::Le;

constexpr int kFrameCap = 600 * 60;  // game seconds at 60 fps; a level takes well under a minute
constexpr char kFirstLevel[] = "000001";

// Presses, in each frame the stage takes a move, the arrow key of the move the bot plans.
class BotKeys final : public InputBackend {
 public:
  void Attach(test::LevelBot* bot) { bot_ = bot; }

  void Poll(double /*gameTime*/, InputFrame& frame) override {
    if (bot_ == nullptr) return;
    const std::string_view move = bot_->Choose();
    if (move.empty()) return;
    const Key key = move == ENUM_EVENT::ACTION_LEFT    ? Key::Left
                    : move == ENUM_EVENT::ACTION_RIGHT ? Key::Right
                                                       : Key::Up;
    const auto bit = static_cast<std::size_t>(key);
    frame.pressed.set(bit);
    frame.held.set(bit);
    ++presses;
  }

  int presses = 0;

 private:
  test::LevelBot* bot_ = nullptr;
};

// One fight as the hero entered it.
struct Fight {
  std::int32_t row = 0;
  std::int32_t hero = 0;
  std::int32_t planned = 0;
  std::int32_t monster = 0;
};

// Each test runs in its own process (ctest); the drivers are chosen before SDL starts. The run's
// store lives in a folder of its own, so no saved progress picks another level.
struct WholeLevelOnDummyDrivers : ::testing::Test {
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    unsetenv("SDL_RENDER_DRIVER");
  }
};

TEST_F(WholeLevelOnDummyDrivers, TheBotsKeysWinTheSavedFirstLevelWithEveryFight) {
  test::LogCapture logs;
  test::MainSceneRun run("tobbel-whole-level");
  BotKeys keys;
  std::unique_ptr<SdlBackend> window;
  // As the program does: the window first, then the engine's types and the game's, the scene.
  run.Launch([&](Engine& engine) {
    ResourceLoader::Shared().AddRoot(TOBBEL_GENERATED_RESOURCES);
    SdlBackend::Settings settings;
    settings.window = {800, 600, false};
    std::string error;
    window = SdlBackend::Open(engine, nullptr, &keys, settings, error);
    ASSERT_TRUE(window) << error;
  });
  ASSERT_TRUE(window);
  ASSERT_TRUE(run.Launched());

  StageManager& stage = StageManager::Instance();
  test::LevelBot bot(stage, test::LevelBot::Choice::Best);
  keys.Attach(&bot);
  test::EventLog events({ENUM_EVENT::GAME_START_GO, ENUM_EVENT::GAME_OVER_WIN,
                         ENUM_EVENT::GAME_OVER_FAIL, ENUM_EVENT::HEART_CHANGE});

  std::vector<Fight> fights;
  int frames = 0;
  // The scene's first frame, then the saved level as the lock of a waving child starts it.
  run.Frames(1);
  ++frames;
  test::Game().Start();
  while (frames < kFrameCap && events.Named(ENUM_EVENT::GAME_OVER_WIN).empty() &&
         events.Named(ENUM_EVENT::GAME_OVER_FAIL).empty()) {
    const std::int32_t row = stage.Row();
    run.Frames(1);
    ++frames;
    // A move into a monster's row starts in the frame of its key; the fight comes 0.5 s later.
    if (stage.Row() != row && stage.IsBossRow(stage.Row())) {
      const DataStage& level = *stage.Level();
      const auto& monster = level.GridMap[static_cast<std::size_t>(3 * stage.Row() + 1)];
      fights.push_back({stage.Row(), level.CurHp, bot.PlannedValue().value_or(-1),
                        monster ? monster->Value : -1});
    }
  }

  ASSERT_NE(stage.Level(), nullptr) << "no level started";
  const DataStage& level = *stage.Level();
  EXPECT_EQ(level.ID, kFirstLevel) << "the empty store's progress is the first level";
  EXPECT_EQ(events.Named(ENUM_EVENT::GAME_START_GO).size(), 1U);
  EXPECT_TRUE(events.Named(ENUM_EVENT::GAME_OVER_FAIL).empty());
  const auto wins = events.Named(ENUM_EVENT::GAME_OVER_WIN);
  ASSERT_EQ(wins.size(), 1U) << "no win within " << frames << " frames";
  ASSERT_TRUE(wins[0].data.has_value());
  EXPECT_THAT(*wins[0].data, AllOf(Ge(1), Le(5)));

  // Every move was a key press, and every fight was won on the planned path.
  EXPECT_GT(keys.presses, 0);
  EXPECT_EQ(keys.presses, bot.Moves());
  ASSERT_EQ(fights.size(), static_cast<std::size_t>(level.QuesCount));
  for (const Fight& f : fights) {
    EXPECT_EQ(f.hero, f.planned) << "the keys took the planned path to row " << f.row;
    EXPECT_GT(f.hero, f.monster) << "fight on row " << f.row;
  }
  std::vector<std::int32_t> hearts;
  for (const auto& h : events.Named(ENUM_EVENT::HEART_CHANGE))
    hearts.push_back(h.data.value_or(0));
  EXPECT_THAT(hearts, ::testing::ElementsAre(level.InitHeart)) << "a heart was lost";
  EXPECT_EQ(level.CurHeart, level.InitHeart);

  // The window drew every frame of the run.
  EXPECT_EQ(window->Renderer().Stats().Count(), static_cast<std::uint64_t>(frames));

  window.reset();  // before the engine, as the program closes them
  run.Quit();
  // No picture, template, sound or font went missing on the way (the sounds are the build's
  // tobbel_sounds).
  EXPECT_THAT(logs.errors, IsEmpty());
  const auto rendered = std::find_if(logs.debug.begin(), logs.debug.end(), [](const auto& line) {
    return line.rfind("render: ", 0) == 0;
  });
  EXPECT_NE(rendered, logs.debug.end()) << "closing the window logs its frame times";
}

}  // namespace
}  // namespace tobbel
