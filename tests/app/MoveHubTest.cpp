// The seam for moves: readers take what was pushed since their last read, the pause refuses
// moves in the one place, and a reader that read nothing for a while is not handed old moves.
#include "app/MoveHub.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "app/GamePause.h"
#include "support/EngineFixture.h"

namespace tobbel {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Drops the source and keeps the order, so a test can compare plain moves with ElementsAre.
std::vector<Move> MovesOf(const std::vector<MoveHub::Entry>& entries) {
  std::vector<Move> out;
  for (const MoveHub::Entry& e : entries)
    out.push_back(e.move);
  return out;
}

TEST(MoveHubTest, EachReaderTakesWhatCameSinceItsLastReadFromEverySource) {
  test::EngineFixture fx;
  MoveHub hub;
  MoveReader stage(hub);
  hub.Push(Move::Left, MoveSource::Body);
  MoveReader late(hub);  // starts after the first move
  hub.Push(Move::Up, MoveSource::Keys);
  const std::vector<MoveHub::Entry> taken = stage.Take();
  EXPECT_THAT(MovesOf(taken), ElementsAre(Move::Left, Move::Up));
  EXPECT_EQ(taken[0].source, MoveSource::Body);
  EXPECT_THAT(MovesOf(late.Take()), ElementsAre(Move::Up));
  EXPECT_THAT(stage.Take(), IsEmpty()) << "taken once";
  hub.Push(Move::Right, MoveSource::Pointer);
  // Moves only this reader's place. The stage reader still receives Right below, which shows that
  // readers do not consume moves for each other.
  late.SkipToNow();
  EXPECT_THAT(late.Take(), IsEmpty());
  EXPECT_THAT(MovesOf(stage.Take()), ElementsAre(Move::Right));
}

TEST(MoveHubTest, APausedGameTakesNoMoveAndDoesNothingWithItAfterwards) {
  test::EngineFixture fx;
  MoveHub hub;
  MoveReader reader(hub);
  int told = 0;
  // The test holds this token to its end, so a count of 0 below cannot be put down to the token
  // having expired.
  const auto life = std::make_shared<char>(0);
  hub.Watch(life, [&](const MoveHub::Entry&) { ++told; });
  GamePause::Set(true);
  EXPECT_FALSE(hub.Push(Move::Up, MoveSource::Keys));
  EXPECT_FALSE(hub.Push(Move::Left, MoveSource::Body));
  // The pause ends before the reader looks, so an empty result means the refused moves were never
  // stored, not merely held back while paused.
  GamePause::Set(false);
  EXPECT_THAT(reader.Take(), IsEmpty());
  EXPECT_EQ(told, 0);
  EXPECT_TRUE(hub.Push(Move::Down, MoveSource::Body));
  EXPECT_THAT(MovesOf(reader.Take()), ElementsAre(Move::Down));
  EXPECT_EQ(told, 1);
}

TEST(MoveHubTest, MovesOlderThanTheFrameBeforeAreNotHandedOut) {
  test::EngineFixture fx;
  MoveHub hub;
  MoveReader reader(hub);
  hub.Push(Move::Left, MoveSource::Keys);
  fx.Frames(1);
  // Asks the hub directly instead of the reader, so the reader's place does not move and Left is
  // still unread when it looks a frame later.
  EXPECT_THAT(MovesOf(hub.After(0)), ElementsAre(Move::Left)) << "the frame before still counts";
  fx.Frames(1);
  EXPECT_THAT(reader.Take(), IsEmpty()) << "a reader asleep for two frames missed it";
  // All these pushes fall in one frame, so age removes none of them; only the limit on the count
  // can account for the ten that are missing.
  for (std::size_t i = 0; i < MoveHub::kKept + 10; ++i)
    hub.Push(Move::Right, MoveSource::Keys);
  EXPECT_EQ(reader.Take().size(), MoveHub::kKept) << "bounded";
}

}  // namespace
}  // namespace tobbel
