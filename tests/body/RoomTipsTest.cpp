#include "body/RoomTips.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace tobbel {
namespace {

using Kind = RoomTips::Step::Kind;

// Every problem has a tip and a spoken line of its own; a clear room has none.
TEST(RoomTipsTest, EveryProblemHasItsOwnTipAndVoice) {
  std::set<std::string> texts;
  std::set<std::string> voices;
  for (const RoomProblem p : {RoomProblem::NoOne, RoomProblem::TooDark, RoomProblem::TooClose,
                              RoomProblem::TooFar, RoomProblem::SeveralWaving}) {
    const auto line = RoomTips::LineOf(p);
    ASSERT_TRUE(line.has_value()) << static_cast<int>(p);
    EXPECT_TRUE(RoomTips::IsLine(line->text));
    EXPECT_EQ(line->voice.substr(0, 3), "yy_") << line->voice;
    texts.emplace(line->text);
    voices.emplace(line->voice);
  }
  EXPECT_EQ(texts.size(), 5U);
  EXPECT_EQ(voices.size(), 5U);
  EXPECT_FALSE(RoomTips::LineOf(RoomProblem::Clear).has_value());
  EXPECT_FALSE(RoomTips::IsLine("请挥挥手确认主玩家"));
}

// A timeline of findings, each with what the tips do: said at once, then at most once every
// kEverySeconds whatever the problem; a clear room takes the tip down (once); a finding in play
// is not said.
TEST(RoomTipsTest, SaidAtMostOnceEveryFewSeconds) {
  struct Case {
    double at;
    RoomProblem problem;
    BodyPhase phase;
    Kind kind;
    RoomProblem said;  // the line shown or taken down
    bool up;           // a room tip is up after it
  };
  constexpr double kE = RoomTips::kEverySeconds;
  const Case cases[] = {
      {0.0, RoomProblem::Clear, BodyPhase::Find, Kind::None, RoomProblem::Clear, false},
      {0.5, RoomProblem::NoOne, BodyPhase::Find, Kind::Show, RoomProblem::NoOne, true},
      {0.6, RoomProblem::NoOne, BodyPhase::Find, Kind::None, RoomProblem::Clear, true},
      {2.0, RoomProblem::TooDark, BodyPhase::Lock, Kind::None, RoomProblem::Clear, true},
      {0.5 + kE - 0.01, RoomProblem::TooDark, BodyPhase::Lock, Kind::None, RoomProblem::Clear,
       true},
      {0.5 + kE, RoomProblem::TooDark, BodyPhase::Lock, Kind::Show, RoomProblem::TooDark, true},
      {0.5 + kE + 1.0, RoomProblem::Clear, BodyPhase::Lock, Kind::TakeDown, RoomProblem::TooDark,
       false},
      {0.5 + kE + 1.1, RoomProblem::Clear, BodyPhase::Lock, Kind::None, RoomProblem::Clear, false},
      {0.5 + kE + 2.0, RoomProblem::TooClose, BodyPhase::Lock, Kind::None, RoomProblem::Clear,
       false},
      {0.5 + 3 * kE, RoomProblem::TooFar, BodyPhase::Action, Kind::None, RoomProblem::Clear, false},
      {0.5 + 3 * kE, RoomProblem::TooFar, BodyPhase::Locked, Kind::None, RoomProblem::Clear, false},
      {0.5 + 3 * kE, RoomProblem::SeveralWaving, BodyPhase::Lock, Kind::Show,
       RoomProblem::SeveralWaving, true},
  };
  RoomTips tips;
  for (const Case& c : cases) {
    SCOPED_TRACE("at " + std::to_string(c.at) + " problem " +
                 std::to_string(static_cast<int>(c.problem)));
    const RoomTips::Step step = tips.OnCheck(c.problem, c.phase, c.at);
    EXPECT_EQ(step.kind, c.kind);
    if (c.kind != Kind::None) {
      EXPECT_EQ(step.line, RoomTips::LineOf(c.said));
    }
    EXPECT_EQ(tips.Up(), c.up);
  }
  // The lock ends finding: the tip up goes, once.
  EXPECT_EQ(tips.Leave().kind, Kind::TakeDown);
  EXPECT_EQ(tips.Leave().kind, Kind::None);
  EXPECT_FALSE(tips.Up());
}

}  // namespace
}  // namespace tobbel
