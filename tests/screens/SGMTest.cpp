/*
 * Holds sets of keys down for one frame each and compares the movement events SGM sends with the
 * expected names, in order.
 */
#include "screens/SGM.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/ENUM_EVENT.h"
#include "app/EventRegister.h"
#include "app/Listener.h"
#include "support/EngineFixture.h"
#include "support/EventLog.h"
#include "support/MoveLog.h"
#include "support/PressedKeys.h"
#include "support/ProgramScreens.h"

namespace tobbel {
namespace {

using ::testing::ElementsAreArray;

TEST(SGMTest, KeyboardStandsInForTheBody) {
  struct Case {
    std::vector<Key> keys;
    std::vector<std::string> events;
  };
  // A and Left together give one ACTION_LEFT, so two keys for the same move do not double it. Down
  // is listed before Up yet ACTION_UP comes first: the order is SGM's own, not that of the key
  // list.
  const Case cases[] = {
      {{Key::W}, {"ACTION_UP"}},        {{Key::Up}, {"ACTION_UP"}},
      {{Key::S}, {"ACTION_DOWN"}},      {{Key::A, Key::Left}, {"ACTION_LEFT"}},
      {{Key::Right}, {"ACTION_RIGHT"}}, {{Key::Down, Key::Up}, {"ACTION_UP", "ACTION_DOWN"}},
      {{Key::Return, Key::Space}, {}},
  };
  test::MoveLog log;
  test::EngineFixture fx;
  test::PressedKeys keys;
  fx.engine.GetInput().SetBackend(&keys);
  auto* sgm = test::AddWithServices<SGM>(*fx.Add("Launcher"), test::ProgramScreens());
  fx.Frames(1);
  for (const Case& c : cases) {
    log.seen.clear();
    keys.down = c.keys;
    fx.Frames(1);
    EXPECT_THAT(log.Names(), ElementsAreArray(c.events)) << "first key " << KeyName(c.keys[0]);
  }
  log.seen.clear();
  sgm->OnD(4);
  EXPECT_TRUE(log.seen.empty());
  // keys is destroyed before fx, so the input must drop its pointer first.
  fx.engine.GetInput().SetBackend(nullptr);
}

}  // namespace
}  // namespace tobbel
