/*
 * Checks the holder that registers listeners on the event bus for a receiver and takes them out
 * again, on request or when the receiver is destroyed. Tests register through the holder, post on
 * the bus and look at the call log and the register. Listeners that others put on the bus directly
 * must stay untouched.
 */
#include "app/EventSubscriptions.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/BusProbe.h"
#include "app/EventRegister.h"

namespace tobbel {
namespace {

using test::BusProbe;
using ::testing::ElementsAre;

constexpr const char* kFirst = "EventSubscriptionsTest.first";
constexpr const char* kSecond = "EventSubscriptionsTest.second";

// A receiver that keeps its own listeners, as the screens and the stage do.
class Owner : public BusProbe {
 public:
  using BusProbe::BusProbe;
  // A member of the derived class is destroyed before the BusProbe base, so the listeners leave
  // the bus while their receiver's base still exists.
  EventSubscriptions events;
};

class EventSubscriptionsTest : public ::testing::Test {
 protected:
  void TearDown() override {
    test::ClearEvent(kFirst);
    test::ClearEvent(kSecond);
  }
  static bool Registered(const char* name) { return EventRegister::DicListoner().contains(name); }

  std::vector<std::string> calls;
};

TEST_F(EventSubscriptionsTest, ListeningTwiceRegistersOnceAndStopTakesItOut) {
  Owner owner(calls, "a");
  owner.events.Listen(kFirst, owner.Main());
  owner.events.Listen(kFirst, owner.Main());  // set-up run a second time
  EventRegister::Dispatch(kFirst);
  EXPECT_THAT(calls, ElementsAre("a"));

  owner.events.Stop(kFirst, owner.Main());
  owner.events.Stop(kFirst, owner.Main());  // not held any more: nothing happens
  EventRegister::Dispatch(kFirst);
  EXPECT_THAT(calls, ElementsAre("a"));
  EXPECT_FALSE(Registered(kFirst));
  EXPECT_TRUE(owner.events.Empty());
}

TEST_F(EventSubscriptionsTest, TheOwnersListenersGoWithIt) {
  auto owner = std::make_unique<Owner>(calls, "a");
  // Shares the first name with the owner, to show that the name survives with this one listener
  // while the second name, left without any, goes.
  BusProbe other(calls, "b");
  owner->events.Listen(kFirst, owner->Main());
  owner->events.Listen(kSecond, Listener::Of(owner.get(), &BusProbe::OnOther));
  EventRegister::AddEventListoner(kFirst, other.Main());

  owner.reset();
  EventRegister::Dispatch(kFirst);
  EventRegister::Dispatch(kSecond);
  EXPECT_THAT(calls, ElementsAre("b"));
  EXPECT_FALSE(Registered(kSecond));
  ASSERT_TRUE(Registered(kFirst));
  EXPECT_EQ(EventRegister::DicListoner().at(kFirst)->size(), 1U);
}

// The bus holds two equal listeners here, one added directly and one through the holder. StopAll
// takes out just one of them, so a single call remains; removing by equality until none is left
// would silence both.
TEST_F(EventSubscriptionsTest, StopLeavesWhatOthersRegisteredForTheSamePair) {
  Owner owner(calls, "a");
  EventRegister::AddEventListoner(kFirst, owner.Main());  // registered by hand, not held
  owner.events.Listen(kFirst, owner.Main());
  owner.events.StopAll();
  EventRegister::Dispatch(kFirst);
  EXPECT_THAT(calls, ElementsAre("a"));
}

}  // namespace
}  // namespace tobbel
