// The screens around the play as a child sees them on a real window: the HUD during play, the
// win screen's level map, the fail screen, the final screen and the update prompt. The scenes are
// played in process by the level bot (DISABLED_ScreenShots, run only by ScreensOnWindow in a
// child process on its own virtual X display) and each saves the window's frame; the parent
// then looks for each screen's colours in the pictures.
//
// TOBBEL_DOCS_DIR=docs build/bin/sdl_tests --gtest_filter='ScreensOnWindow.*' also copies the
// pictures there (the README's screenshots).
#include <SDL.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "PngPicture.h"
#include "XvfbServer.h"
#include "app/ENUM_EVENT.h"
#include "app/EventRegister.h"
#include "body/PlayerBody.h"
#include "camera/CameraControl.h"
#include "camera/Recognition.h"
#include "e2e/ChildProcess.h"
#include "platform/camera/CameraService.h"
#include "platform/camera/SyntheticCameraSource.h"
#include "platform/device/Screen.h"
#include "platform/scene/Text.h"
#include "platform/scene/Toggle.h"
#include "platform/sdl/SdlBackend.h"
#include "platform/sdl/SdlRenderer.h"
#include "screens/SViewParents.h"
#include "screens/SViewUpdate.h"
#include "screens/SViewWin.h"
#include "screens/UIManager.h"
#include "screens/ViewPrivacyProtocol.h"
#include "screens/ViewTipsBottom.h"
#include "stage/Coach.h"
#include "stage/StageManager.h"
#include "support/CameraProbe.h"
#include "support/LogCapture.h"
#include "support/MainSceneRun.h"
#include "support/MoveLog.h"
#include "support/ScreenParts.h"
#include "support/StageScene.h"

namespace tobbel {
namespace {

namespace fs = std::filesystem;
using test::LevelBot;
using test::PngPicture;

constexpr const char* kShotsVariable = "TOBBEL_SHOTS_DIR";
constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr PngPicture::Rgb kHeart{0xFF, 0x3B, 0x5C};
constexpr PngPicture::Rgb kStarLit{0xFF, 0xD2, 0x3F};
constexpr PngPicture::Rgb kPointGreen{0x43, 0xB5, 0x4A};
constexpr PngPicture::Rgb kHeroShirt{0xFF, 0x7A, 0x00};
constexpr PngPicture::Rgb kFailRibbon{0x4D, 0x8F, 0xEA};
constexpr PngPicture::Rgb kGoButton{0x5D, 0xC9, 0x5D};
constexpr PngPicture::Rgb kHighlight{0xFF, 0xE6, 0x6B};

// ---- the scenes, in the child ----

class DISABLED_ScreenShots : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* dir = std::getenv(kShotsVariable);
    ASSERT_NE(dir, nullptr) << kShotsVariable << " names where the pictures go";
    shots = dir;
  }
  void TearDown() override {
    window.reset();  // before the engine, as the program closes them
    run.Quit();
    CameraService::Shared().SetSource(nullptr);
  }

  // Into play (the saved level started as the lock starts it), or onto the bare road; with the
  // synthetic camera when asked.
  void Launch(bool play = true, bool camera = false, bool fullscreen = false) {
    const auto openWindow = [this, camera, fullscreen](Engine& engine) {
      ResourceLoader::Shared().AddRoot(TOBBEL_GENERATED_RESOURCES);
      if (camera) {
        CameraService::Shared().SetSource(std::make_unique<SyntheticCameraSource>());
        engine.Services().Add(&CameraService::Shared());
      }
      SdlBackend::Settings settings;
      settings.window = {kWidth, kHeight, fullscreen};
      std::string error;
      window = SdlBackend::Open(engine, nullptr, nullptr, settings, error);
      ASSERT_TRUE(window) << error;
    };
    if (play) {
      run.LaunchIntoPlay(openWindow);
    } else {
      run.Launch(openWindow);
    }
    ASSERT_TRUE(run.Launched());
    run.Frames(2);
  }
  void Shot(const std::string& name) {
    window->Renderer().ScreenshotNextFrame(shots / name);
    run.Frames(1);
  }
  [[nodiscard]] size_t Count(std::string_view name) const { return events.Named(name).size(); }
  // A text of the consent screen reads well in the picture: plain letters (no outline to smear
  // them) at least 22 pixels high on this window, their colour at least 4.5:1 against what
  // they are drawn on, and drawn there.
  struct Area {
    int x0, y0, x1, y1;
  };
  void ExpectReadable(const char* path, const std::string& picture, Area area) {
    const Node* node = UIManager::Find()
                           ->Screen<ViewPrivacyProtocol>(UIManager::kViewPrivacyProtocol)
                           ->GetNode()
                           .Find(path);
    ASSERT_NE(node, nullptr) << path;
    const Text* text = node->GetComponent<Text>();
    ASSERT_NE(text, nullptr) << path;
    EXPECT_FALSE(text->Outline()) << path;
    EXPECT_GE(text->FontSize() * kHeight / 1080.0, 22.0) << path;
    std::string error;
    const std::optional<PngPicture> shot = PngPicture::Load(shots / picture, error);
    ASSERT_TRUE(shot) << error;
    const PngPicture::Rgb ground = shot->MostCommon(area.x0, area.y0, area.x1, area.y1);
    const Text::Color& c = text->GetColor();
    const PngPicture::Rgb letters{static_cast<int>(c[0] * 255.0F + 0.5F),
                                  static_cast<int>(c[1] * 255.0F + 0.5F),
                                  static_cast<int>(c[2] * 255.0F + 0.5F)};
    EXPECT_GE(test::ContrastRatio(letters, ground), 4.5)
        << path << ": " << test::ToString(letters) << " on " << test::ToString(ground);
    EXPECT_GE(shot->HighestContrast(ground, area.x0, area.y0, area.x1, area.y1), 4.5)
        << path << ": not drawn where it was looked for";
  }
  bool UntilSaved(const DataPlayer& before) {
    return run.Until(
        [&] {
          const auto saved = run.SavedProgress();
          return saved && *saved != before;
        },
        20.0);
  }

  fs::path shots;
  test::LogCapture logs;
  test::MainSceneRun run{"tobbel-screen-shots"};
  std::unique_ptr<SdlBackend> window;
  test::EventLog events{{ENUM_EVENT::GAME_START_GO, ENUM_EVENT::GAME_OVER_WIN,
                         ENUM_EVENT::GAME_OVER_FAIL, ENUM_EVENT::GAME_OVER_ALL}};
};

TEST_F(DISABLED_ScreenShots, HudDuringPlayAndTheWinMap) {
  Launch();
  ASSERT_TRUE(run.Until([&] { return Count(ENUM_EVENT::GAME_START_GO) > 0; }, 10.0));
  // A few slow moves into the level: the hearts and the running timer over the play.
  LevelBot bot(run.Stage(), LevelBot::Choice::Best);
  for (int i = 0; i < 2; ++i) {
    run.Until([&] { return run.Stage().CanMove(); }, 5.0);
    bot.Act();
    run.Seconds(0.9);
  }
  Shot("hud.png");
  // On to the first fight, and the moment after it, when the hero may move again.
  StageManager& stage = run.Stage();
  bool fought = false;
  for (int moves = 0; moves < 60 && !fought; ++moves) {
    ASSERT_TRUE(run.Until([&] { return stage.CanMove(); }, 10.0));
    const std::int32_t row = stage.Row();
    bot.Act();
    run.Frames(1);
    fought = stage.Row() != row && stage.IsBossRow(stage.Row());
  }
  ASSERT_TRUE(fought) << "no fight on the way";
  ASSERT_TRUE(
      run.Until([&] { return stage.CanMove() || Count(ENUM_EVENT::GAME_OVER_WIN) > 0; }, 10.0));
  run.Seconds(0.4);
  Shot("fight-end.png");
  ASSERT_TRUE(run.PlayLevel(LevelBot::Choice::Best));
  ASSERT_EQ(Count(ENUM_EVENT::GAME_OVER_WIN), 1U);
  ASSERT_TRUE(UntilSaved({}));
  ASSERT_TRUE(run.Until(
      [] { return UIManager::Find()->Screen<SViewWin>(UIManager::kViewWin)->WaitsForJump(); },
      20.0));
  run.Seconds(0.5);
  Shot("win-map.png");
  // The parents' screen over the map, as its key opens it there.
  Node* parents = run.GetEngine().GetScene().FindPath("Canvas/ViewParents");
  ASSERT_NE(parents, nullptr);
  parents->GetComponent<SViewParents>()->Open();
  run.Frames(10);
  Shot("parents.png");
  parents->GetComponent<SViewParents>()->Close();
}

TEST_F(DISABLED_ScreenShots, TheFailScreen) {
  run.SaveProgress("000002", 0);
  Launch();
  ASSERT_TRUE(run.PlayLevel(LevelBot::Choice::Worst));
  ASSERT_EQ(Count(ENUM_EVENT::GAME_OVER_FAIL), 1U);
  run.Seconds(1.2);
  Shot("fail.png");
}

TEST_F(DISABLED_ScreenShots, TheFinalScreenWithTheHeroInTheMiddle) {
  run.SaveProgress("000018", 4);
  Launch();
  ASSERT_TRUE(run.PlayLevel(LevelBot::Choice::Best));
  ASSERT_TRUE(run.Until([&] { return Count(ENUM_EVENT::GAME_OVER_ALL) > 0; }, 20.0));
  run.Seconds(1.0);
  test::PushMove(Move::Right);
  run.Seconds(1.0);
  Shot("final.png");
}

TEST_F(DISABLED_ScreenShots, TheUpdatePrompt) {
  Launch();
  UIManager* screens = UIManager::Find();
  ASSERT_NE(screens, nullptr);
  SViewUpdate* prompt = screens->Screen<SViewUpdate>(UIManager::kViewUpdate);
  ASSERT_NE(prompt, nullptr);
  prompt->Show(false, [] {});
  run.Seconds(0.5);
  Shot("update.png");
}

// The road's screens, opened by hand: the main scene starts a level at launch, which keeps the
// start flow shut.
TEST_F(DISABLED_ScreenShots, TheRoadToTheFirstLevel) {
  Launch(false);
  UIManager* screens = UIManager::Find();
  ASSERT_NE(screens, nullptr);
  ViewPrivacyProtocol* privacy =
      screens->Screen<ViewPrivacyProtocol>(UIManager::kViewPrivacyProtocol);
  ASSERT_NE(privacy, nullptr);
  const test::PrivacyScreenParts parts(*privacy);
  privacy->GetNode().SetActive(true);
  run.Seconds(0.3);
  Shot("privacy.png");
  parts.AgreeTog->SetIsOn(false);
  parts.Item0Tog->SetIsOn(true);
  privacy->ConfirmItem();
  run.Seconds(0.3);
  Shot("privacy-document.png");
  ExpectReadable("Scroll View/hint", "privacy-document.png", {340, 640, 940, 672});
  privacy->BackPage();
  // The second entry chosen: the hand beside its label, not over it.
  parts.Item0Tog->SetIsOn(false);
  parts.Item1Tog->SetIsOn(true);
  parts.Hand->SetLocalPosition(ViewPrivacyProtocol::kHandItem1);
  parts.Item1Label->SetFontSize(ViewPrivacyProtocol::kFontSelected);
  run.Seconds(0.3);
  Shot("privacy-entry.png");
  parts.Item1Tog->SetIsOn(false);
  parts.Item1Label->SetFontSize(ViewPrivacyProtocol::kFontPlain);
  parts.Item0Tog->SetIsOn(true);
  parts.Item0Tog->SetIsOn(false);
  parts.NotAgreeTog->SetIsOn(true);
  privacy->ConfirmItem();
  run.Seconds(0.3);
  Shot("privacy-decline.png");
  ExpectReadable("comfer/message", "privacy-decline.png", {400, 280, 880, 380});
  privacy->GetNode().SetActive(false);
  Node* loading = screens->ScreenNode(UIManager::kLoading);
  ASSERT_NE(loading, nullptr);
  loading->SetActive(true);
  run.Seconds(0.8);
  Shot("loading.png");
  EventRegister::Dispatch(ENUM_EVENT::CAMERA_OK);
  run.Seconds(2.5);
  Shot("guide.png");
}

// The camera preview with its markers, opened by hand as the loading screen would; the replies
// are handed to the recognition view directly (the child stands where the synthetic camera draws
// it).
TEST_F(DISABLED_ScreenShots, TheCameraPreviewAtTheLockAndInPlay) {
  Launch(true, true);
  Node* view = run.GetEngine().GetScene().FindPath("Canvas/CameraView");
  ASSERT_NE(view, nullptr);
  view->SetActive(true);
  CameraControl* camera = view->GetComponent<CameraControl>();
  test::CameraProbe::SetSending(*camera, false);  // no service here
  ASSERT_TRUE(run.Until([&] { return camera->Texture() != nullptr; }, 8.0));
  run.Seconds(1.0);
  EventData lock(ENUM_EVENT::RECOGNITION_STATE_CHANGE);
  lock.Data = static_cast<int>(BodyPhase::Lock);
  EventRegister::Dispatch(lock);
  run.Seconds(0.8);
  // The room check's finding on the tip line, over the wave's tip.
  PlayerBody& body = PlayerBody::Shared();
  body.OnRoomCheck(RoomCheckReply{RoomProblem::TooDark}.Values());
  run.Frames(1);
  Shot("room-check.png");
  // Locked without a level behind it: the preview alone is pictured.
  body.SetFirstLockHook({});
  body.OnLockPlayer(LockReply{true, {BodyBox{0.36F, 0.16F, 0.64F, 0.96F}}}.Values());
  run.Frames(1);
  Shot("camera-lock.png");
  run.Seconds(2.5);
  body.OnActionPlayer(ActionReply{BodyBox{0.36F, 0.16F, 0.64F, 0.96F}, -1}.Values());
  run.Frames(1);
  Shot("camera-play.png");
}

// The parents' full-screen row says what the window is. On this display no window manager
// takes a window to full screen, neither asked when it opens nor later, while SDL's flags say it
// went: the row says "关" all along.
TEST_F(DISABLED_ScreenShots, TheFullScreenRowSaysWhatTheWindowReallyIs) {
  for (const bool opened : {false, true}) {
    Launch(true, false, opened);
    Node* node = run.GetEngine().GetScene().FindPath("Canvas/ViewParents");
    ASSERT_NE(node, nullptr);
    auto* parents = node->GetComponent<SViewParents>();
    const auto shown = [&] {
      return node->Find("panel/rows/fullscreen/Value")->GetComponent<Text>()->Value();
    };
    SDL_Window* sdl = window->Window().Window();
    parents->Open();
    run.Frames(5);
    EXPECT_FALSE(Screen::Fullscreen()) << (opened ? "opened full screen" : "opened as a window");
    EXPECT_EQ(shown(), "关");
    parents->Select(SViewParents::Row::Fullscreen);
    parents->Activate(SViewParents::Row::Fullscreen);
    run.Frames(30);
    EXPECT_NE(SDL_GetWindowFlags(sdl) & SDL_WINDOW_FULLSCREEN, 0U) << "SDL takes it as done";
    EXPECT_FALSE(Screen::Fullscreen()) << "no window manager took the window to full screen";
    EXPECT_EQ(shown(), "关");
    parents->Close();
    window.reset();
    run.Quit();
  }
}

// The coach's lines over the first level, each on its own: the start, a move down, a step into
// the ground's edge, a jump under no platform, standing still, the first platform, a step where
// no platform is, and the row before the first fight.
TEST_F(DISABLED_ScreenShots, TheCoachsHintsInTheFirstLevel) {
  ResourceLoader::Shared().AddRoot(TOBBEL_GENERATED_RESOURCES);
  Launch();
  ASSERT_TRUE(run.Until([&] { return Count(ENUM_EVENT::GAME_START_GO) > 0; }, 10.0));
  StageManager& stage = run.Stage();
  Coach& coach = Coach::Instance();
  const auto quiet = [&] { ASSERT_TRUE(run.Until([&] { return coach.Showing() == nullptr; }, 8)); };
  const auto ready = [&] { ASSERT_TRUE(run.Until([&] { return stage.CanMove(); }, 5.0)); };
  const auto move = [&](Move m) {
    ready();
    test::PushMove(m);
    run.Frames(2);  // read late in the next frame
    ready();
  };
  // Shows the hint once it is the coach's line, the bubble grown to it.
  const auto shoot = [&](CoachHint hint, const std::string& name) {
    ASSERT_TRUE(run.Until(
        [&] { return coach.Showing() != nullptr && coach.Showing()->hint == hint; }, 10.0))
        << name;
    run.Frames(20);
    Shot(name);
  };
  run.Frames(30);
  shoot(CoachHint::Start, "coach-start.png");
  // The bottom tip line meanwhile (the disk full, say): the bubble stands above it.
  if (ViewTipsBottom* tips = UIManager::Find()->TipsBottom()) {
    tips->ShowTips(UIManager::kTipDiskFull);
    run.Frames(2);
    Shot("coach-over-tip.png");
    tips->HideTips(UIManager::kTipDiskFull);
  }
  quiet();
  move(Move::Down);
  shoot(CoachHint::Down, "coach-down.png");
  quiet();
  while (stage.Side() > -1)
    move(Move::Left);
  quiet();
  move(Move::Left);
  shoot(CoachHint::Wall, "coach-wall.png");
  quiet();
  // Under the first row's empty place (a row of the first level holds two platforms).
  const DataStage& level = *stage.Level();
  std::int32_t empty = -2;
  for (std::int32_t side = -1; side <= 1; ++side) {
    if (level.CellAt(side + 1) == nullptr) empty = side;
  }
  ASSERT_NE(empty, -2) << "no empty place on the first row";
  while (stage.Side() < empty)
    move(Move::Right);
  while (stage.Side() > empty)
    move(Move::Left);
  quiet();
  move(Move::Up);
  shoot(CoachHint::NothingAbove, "coach-nothing-above.png");
  quiet();
  shoot(CoachHint::Idle, "coach-idle.png");
  quiet();
  // Onto the first row beside the empty place, then a step towards it.
  const std::int32_t beside = empty == 1 ? 0 : empty + 1;
  while (stage.Side() < beside)
    move(Move::Right);
  while (stage.Side() > beside)
    move(Move::Left);
  move(Move::Up);
  shoot(CoachHint::Sign, "coach-sign.png");
  quiet();
  move(empty < beside ? Move::Left : Move::Right);
  shoot(CoachHint::Edge, "coach-edge.png");
  quiet();
  // Up the question with the bot, to the row before the monster.
  LevelBot bot(stage, LevelBot::Choice::Best);
  const std::int32_t monster = stage.Level()->BossRows.front();
  while (stage.Row() + 1 < monster) {
    ready();
    bot.Act();
    run.Frames(2);
  }
  shoot(CoachHint::Fight, "coach-fight.png");
}

// ---- the pictures, in the parent ----

struct ScreensOnWindow : ::testing::Test {
  fs::path dir = fs::temp_directory_path() / ("tobbel-screens-" + std::to_string(getpid()));
  void SetUp() override { fs::create_directories(dir); }
  void TearDown() override { fs::remove_all(dir); }

  static PngPicture Load(const fs::path& file) {
    std::string error;
    std::optional<PngPicture> picture = PngPicture::Load(file, error);
    EXPECT_TRUE(picture) << file << ": " << error;
    return picture ? *picture : PngPicture();
  }
};

TEST_F(ScreensOnWindow, EveryScreenShowsOnARealWindow) {
  std::string error;
  const auto xvfb = test::XvfbServer::Start(error);
  ASSERT_TRUE(xvfb) << error;
  setenv("DISPLAY", xvfb->Display().c_str(), 1);
  unsetenv("SDL_VIDEODRIVER");
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  // SDL's own software renderer: Mesa's GL rasteriser runs threads the sanitizers cannot see
  // into (ThreadSanitizer reports races inside it), and the pictures are the same.
  setenv("SDL_RENDER_DRIVER", "software", 1);
  // libX11 and Mesa keep allocations at exit that are not the game's (see WindowProgram).
  const char* asan = std::getenv("ASAN_OPTIONS");
  setenv("ASAN_OPTIONS", (std::string(asan != nullptr ? asan : "") + ":detect_leaks=0").c_str(), 1);
  setenv(kShotsVariable, dir.c_str(), 1);

  const auto r = test::ChildProcess::Run(
      std::string(TOBBEL_BIN_DIR) + "/sdl_tests",
      {"--gtest_also_run_disabled_tests", "--gtest_filter=DISABLED_ScreenShots.*"},
      std::chrono::seconds(900));
  ASSERT_EQ(r.exitCode, 0) << r.out << "\nstderr:\n" << r.err;

  const std::vector<std::string> names = {"hud.png",
                                          "fight-end.png",
                                          "win-map.png",
                                          "parents.png",
                                          "fail.png",
                                          "final.png",
                                          "update.png",
                                          "privacy.png",
                                          "privacy-document.png",
                                          "privacy-entry.png",
                                          "privacy-decline.png",
                                          "loading.png",
                                          "guide.png",
                                          "room-check.png",
                                          "camera-lock.png",
                                          "camera-play.png",
                                          "coach-start.png",
                                          "coach-over-tip.png",
                                          "coach-down.png",
                                          "coach-wall.png",
                                          "coach-nothing-above.png",
                                          "coach-idle.png",
                                          "coach-sign.png",
                                          "coach-edge.png",
                                          "coach-fight.png"};
  for (const std::string& name : names) {
    const PngPicture picture = Load(dir / name);
    EXPECT_EQ(picture.Width(), kWidth) << name;
    EXPECT_EQ(picture.Height(), kHeight) << name;
    EXPECT_GT(picture.ColourCount(), 50U) << name;
  }

  // Each screen found by the fills of its own pictures (inside shapes they are exact).
  constexpr int kTolerance = 12;
  const PngPicture hud = Load(dir / "hud.png");
  EXPECT_GT(hud.CountNear(kHeart, kTolerance, 0, 0, 320, 120), 500) << "three full hearts";
  const PngPicture map = Load(dir / "win-map.png");
  const int board[4] = {340, 0, 940, 720};
  EXPECT_GT(map.CountNear(kStarLit, kTolerance, board[0], board[1], board[2], board[3]), 300)
      << "the first level's stars lit";
  EXPECT_GT(map.CountNear(kPointGreen, kTolerance, board[0], board[1], board[2], board[3]), 300)
      << "the levels ahead";
  EXPECT_GT(map.CountNear(kHeroShirt, kTolerance, board[0], board[1], board[2], board[3]), 30)
      << "the hero on the map";
  const PngPicture fail = Load(dir / "fail.png");
  EXPECT_GT(fail.CountNear(kFailRibbon, kTolerance, 320, 250, 960, 470), 3000);
  const PngPicture final = Load(dir / "final.png");
  EXPECT_GT(final.CountNear(kHeroShirt, kTolerance, 540, 380, 740, 620), 300)
      << "the hero at the middle stand";
  EXPECT_EQ(final.CountNear(kHeroShirt, kTolerance, 240, 380, 480, 620), 0)
      << "the left stand left behind";
  const PngPicture update = Load(dir / "update.png");
  EXPECT_GT(update.CountNear(kGoButton, kTolerance, 380, 420, 660, 560), 3000);
  EXPECT_GT(update.CountNear(kHighlight, kTolerance, 380, 420, 660, 560), 60)
      << "going on is chosen";
  EXPECT_EQ(update.CountNear(kHighlight, kTolerance, 670, 420, 950, 560), 0) << "quit is not";

  const PngPicture privacy = Load(dir / "privacy.png");
  EXPECT_GT(privacy.CountNear(kGoButton, kTolerance, 440, 500, 720, 620), 1500) << "agree";
  EXPECT_GT(privacy.CountNear(kHighlight, kTolerance, 440, 500, 720, 620), 60) << "agree chosen";
  const PngPicture document = Load(dir / "privacy-document.png");
  EXPECT_GT(document.CountNear({0x4F, 0xA3, 0xF7}, kTolerance, 140, 20, 1140, 80), 10000)
      << "the document's header";
  const PngPicture decline = Load(dir / "privacy-decline.png");
  EXPECT_GT(decline.CountNear({0xFF, 0x9F, 0x43}, kTolerance, 560, 150, 720, 260), 1000)
      << "the dialog's warning sign";
  const PngPicture loading = Load(dir / "loading.png");
  EXPECT_GT(loading.CountNear({0xFF, 0x9A, 0x1F}, kTolerance, 300, 630, 980, 680), 3000)
      << "the bar filling";
  const PngPicture guide = Load(dir / "guide.png");
  EXPECT_GT(guide.CountNear({0xCF, 0xE8, 0xB0}, kTolerance, 300, 350, 980, 560), 5000)
      << "the guide clip's floor";

  // The lock: the preview over the whole window, the large green frame, the tip; in play the
  // small preview at the right with its small green frame.
  constexpr PngPicture::Rgb kFrameGreen{0x3D, 0xDC, 0x5A};
  const PngPicture lockShot = Load(dir / "camera-lock.png");
  EXPECT_GT(lockShot.CountNear(kFrameGreen, kTolerance, 0, 0, kWidth, kHeight), 2000)
      << "the large green frame";
  EXPECT_GT(lockShot.ColourCount(), 50U);
  const PngPicture playShot = Load(dir / "camera-play.png");
  EXPECT_GT(playShot.CountNear(kFrameGreen, kTolerance, 880, 100, 1280, 420), 100)
      << "the small green frame on the small preview";
  EXPECT_EQ(playShot.CountNear(kFrameGreen, kTolerance, 0, 0, 640, 720), 0)
      << "nothing of the preview on the left";
  // The coach's bubble, in the lower middle of the window, on every hint's picture.
  constexpr PngPicture::Rgb kBubble{0xFF, 0xF4, 0xD6};
  for (const char* name :
       {"coach-start.png", "coach-down.png", "coach-wall.png", "coach-nothing-above.png",
        "coach-idle.png", "coach-sign.png", "coach-edge.png", "coach-fight.png"}) {
    EXPECT_GT(Load(dir / name).CountNear(kBubble, kTolerance, 200, 560, 1080, 720), 8000) << name;
  }
  const PngPicture parentsShot = Load(dir / "parents.png");
  EXPECT_EQ(parentsShot.CountNear(kBubble, kTolerance, 200, 560, 1080, 720), 0)
      << "no coach over the map";
  if (const char* docs = std::getenv("TOBBEL_DOCS_DIR")) {
    for (const std::string& name : names)
      fs::copy_file(dir / name, fs::path(docs) / name, fs::copy_options::overwrite_existing);
  }
}

}  // namespace
}  // namespace tobbel
