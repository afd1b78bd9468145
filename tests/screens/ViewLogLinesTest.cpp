/*
 * Checks the on-screen log view, which copies the newest entries of the shared log history into a
 * Text. Tests log lines, run frames through the engine fixture and compare the whole text,
 * covering the line limit, the cutting of long lines, hiding and showing, and the choice of the
 * Text to write to.
 */
#include "screens/ViewLogLines.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/device/Log.h"
#include "platform/device/LogHistory.h"
#include "platform/scene/Node.h"
#include "platform/scene/Text.h"
#include "support/EngineFixture.h"
#include "support/LogCapture.h"

namespace tobbel {
namespace {

using ::testing::HasSubstr;

// Logs a line in its Update, as any behaviour of the frame might.
class Talker : public Behaviour {
 public:
  void Update() override { Log::Debug("talker frame " + std::to_string(++frames)); }
  int frames = 0;
};

class ViewLogLinesTest : public ::testing::Test {
 protected:
  // The history is shared across tests, so lines left by an earlier one would otherwise show up in
  // the expected text.
  void SetUp() override { LogHistory::Shared().Clear(); }
  // A log view on its own node with a child "lines" carrying the Text.
  ViewLogLines* MakeView(nlohmann::json settings) {
    // "lines" has two meanings here: as a settings key it is the number of lines shown, as the
    // value of "text" it names the child. The child gets its Text before Configure looks for it.
    view = fx.Add("LogObj");
    text = view->CreateChild("lines")->AddComponent<Text>();
    auto* v = view->AddComponent<ViewLogLines>();
    settings["text"] = "lines";
    v->Configure(settings);
    return v;
  }

  test::LogCapture log;
  test::EngineFixture fx;
  Node* view = nullptr;
  Text* text = nullptr;
};

TEST_F(ViewLogLinesTest, ShowsTheNewestLinesOldestFirstWithErrorsMarked) {
  // Five lines are logged and three fit, so "first" and "second" drop out.
  MakeView({{"lines", 3}});
  for (const char* line : {"first", "second", "third", "fourth"})
    Log::Debug(line);
  Log::Error("TestReceive error: connection_refused");
  fx.Frames(1);
  EXPECT_EQ(text->Value(), "third\nfourth\nE TestReceive error: connection_refused");
}

TEST_F(ViewLogLinesTest, FollowsTheLogWhileActiveAndCatchesUpWhenShownAgain) {
  MakeView({{"lines", 2}});
  // The talker is added after the view, yet its line from the same frame must show, so the view
  // has to read the log after the talker's Update.
  auto* talker = fx.Add("Talker")->AddComponent<Talker>();
  fx.Frames(2);
  EXPECT_EQ(text->Value(), "talker frame 1\ntalker frame 2") << "the frame's own lines show";
  view->SetActive(false);
  fx.Frames(3);
  EXPECT_EQ(text->Value(), "talker frame 1\ntalker frame 2") << "left alone while hidden";
  view->SetActive(true);
  // Frames 3 to 5 were logged while the view was hidden; with two lines kept, 4 and 5 remain. No
  // frame runs in between, so activation itself refreshes the text.
  EXPECT_EQ(text->Value(), "talker frame 4\ntalker frame 5") << "up to date on showing";
  EXPECT_EQ(talker->frames, 5);
}

TEST_F(ViewLogLinesTest, LongLinesAreCutBetweenCharactersAndMarked) {
  // The limit counts characters, not bytes: each of these Chinese characters takes three bytes in
  // UTF-8. Six characters are cut to five and marked, exactly five stay as they are.
  MakeView({{"lines", 3}, {"lineChars", 5}});
  Log::Debug("同意权限了吗");
  Log::Debug("同意权限了");
  Log::Debug("abcdefgh");
  fx.Frames(1);
  EXPECT_EQ(text->Value(), "同意权限了...\n同意权限了\nabcde...");
}

TEST_F(ViewLogLinesTest, WithoutATextPathItWritesIntoItsOwnNode) {
  Node* node = fx.Add("LogObj");
  auto* own = node->AddComponent<Text>();
  node->AddComponent<ViewLogLines>()->Configure(nlohmann::json::object());
  Log::Debug("own line");
  fx.Frames(1);
  EXPECT_EQ(own->Value(), "own line");
}

TEST_F(ViewLogLinesTest, AMissingTextIsLoggedAndNothingBreaks) {
  Node* node = fx.Add("LogObj");
  node->AddComponent<ViewLogLines>()->Configure({{"text", "lines"}});
  EXPECT_THAT(log.errors, ::testing::Contains(HasSubstr("ViewLogLines: no text at LogObj/lines")));
  Log::Debug("nobody reads this");
  fx.Frames(2);
  // Showing the node again triggers the refresh, which must also cope with having no Text.
  node->SetActive(false);
  node->SetActive(true);
}

}  // namespace
}  // namespace tobbel
