// A won level must survive the program being killed while the win banner still plays: the
// progress is saved when the win is decided, not at the end of the map's routine.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/ENUM_EVENT.h"
#include "screens/SViewWin.h"
#include "support/EventLog.h"
#include "support/LogCapture.h"
#include "support/MainSceneRun.h"

namespace tobbel {
namespace {

static_assert(SViewWin::kBannerSeconds > 1.0, "the kill below comes during the banner");

TEST(WinKeptOnKill, AKillDuringTheWinBannerKeepsTheWin) {
  test::MainSceneRun run("tobbel-win-kill");
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The game: play the first level to its win, then let a second of the banner run and stop
    // there for the kill.
    test::LogCapture quiet;
    test::EventLog wins{{ENUM_EVENT::GAME_OVER_WIN}};
    run.LaunchIntoPlay();
    const bool won = run.PlayLevel(test::LevelBot::Choice::Best) && !wins.seen.empty();
    run.Seconds(1.0);
    const char verdict = won ? 'w' : 'x';
    [[maybe_unused]] const auto written = ::write(ready[1], &verdict, 1);
    for (;;)
      ::pause();
  }
  ::close(ready[1]);
  char verdict = 0;
  ASSERT_EQ(::read(ready[0], &verdict, 1), 1);
  ::close(ready[0]);
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));
  ASSERT_EQ(verdict, 'w') << "the first level was not won";

  const std::optional<DataPlayer> saved = run.SavedProgress();
  ASSERT_TRUE(saved) << "the win was lost with the kill";
  EXPECT_EQ(saved->level, "000002");
  EXPECT_EQ(saved->starCount, 0);
}

}  // namespace
}  // namespace tobbel
