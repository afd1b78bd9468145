/*
 * Drives the name-keyed event bus through its static calls, using probes that append their label
 * to a shared log, so a test can compare both who was called and in what order. A typical test
 * takes a name of its own, registers listeners, may give a probe a hook that acts in the middle of
 * a delivery, dispatches, then compares the log and the register. The register and the queue are
 * static and outlive a test, so listeners are cleared by name and the queue tests drain the queue
 * before they begin. Rules with many variants are tables that one test loops over.
 */
#include "app/EventRegister.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/BusProbe.h"
#include "support/EngineFixture.h"
#include "support/LogCapture.h"

namespace tobbel {
namespace {

using test::BusProbe;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Hands out event names unique to the running test and takes their listeners out afterwards.
class EventBusTest : public ::testing::Test {
 protected:
  // Builds "Suite.Test/suffix", for example "EventBusTest.NamesAreCaseSensitive/Up", and notes it
  // for TearDown. It reads the running test's info, so it has to be called while a test is
  // running. The same suffix in the same test gives the same name again.
  std::string Name(const std::string& suffix = "") {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "." + info->name() + "/" + suffix;
    names_.push_back(name);
    return name;
  }
  // Probes local to a test body are already destroyed when this runs, so clearing must not need a
  // live receiver.
  void TearDown() override {
    for (const auto& n : names_)
      test::ClearEvent(n);
  }
  static bool Registered(const std::string& name) {
    return EventRegister::DicListoner().contains(name);
  }
  // Gives 0 for a name without an entry as well as for an empty one; Registered tells the two
  // apart.
  static size_t ListenerCount(const std::string& name) {
    const auto it = EventRegister::DicListoner().find(name);
    return it == EventRegister::DicListoner().end() ? 0 : it->second->size();
  }

  // The log the probes write to. It belongs to the fixture, so it outlives the probes made in a
  // test body.
  std::vector<std::string> calls;
  test::LogCapture logs;

 private:
  std::vector<std::string> names_;
};

// ---- registration rules ----

enum class Op { Add, Remove };
struct Step {
  Op op;
  int probe;           // 0 = "a", 1 = "b"
  bool other = false;  // the probe's second handler
};
// An empty calls list says two things at once: nobody is called, and the steps left no entry for
// the name.
struct RegistrationCase {
  const char* label;
  std::vector<Step> steps;
  std::vector<std::string> calls;  // of one post after the steps
};

// The order of equal entries matters in "removal takes the last equal entry": the adds give a, b,
// a, and taking out the last a leaves a, b. Taking out the first would leave b, a and fail the
// row. The rows that expect no calls also check that the name itself is gone.
const RegistrationCase kRegistration[] = {
    {"added twice is called twice", {{Op::Add, 0}, {Op::Add, 0}}, {"a", "a"}},
    {"one removal of a double leaves one", {{Op::Add, 0}, {Op::Add, 0}, {Op::Remove, 0}}, {"a"}},
    {"a newly made equal listener removes", {{Op::Add, 0}, {Op::Remove, 0}}, {}},
    {"other handler of the same object stays", {{Op::Add, 0}, {Op::Remove, 0, true}}, {"a"}},
    {"same handler of another object stays", {{Op::Add, 0}, {Op::Remove, 1}}, {"a"}},
    {"called in the order added",
     {{Op::Add, 1}, {Op::Add, 0}, {Op::Add, 0, true}},
     {"b", "a", "a.other"}},
    {"removal takes the last equal entry",
     {{Op::Add, 0}, {Op::Add, 1}, {Op::Add, 0}, {Op::Remove, 0}},
     {"a", "b"}},
    {"removing from an unknown name is ignored", {{Op::Remove, 0}}, {}},
    {"removing an unregistered listener is ignored",
     {{Op::Add, 0}, {Op::Remove, 1}, {Op::Remove, 1}},
     {"a"}},
    {"adding after the name was dropped restores delivery",
     {{Op::Add, 0}, {Op::Remove, 0}, {Op::Add, 1}},
     {"b"}},
};

// Replays the steps of each row on a name of its own, then looks at the register and the result of
// a single post. The label is part of the name, so rows can't see each other's listeners.
TEST_F(EventBusTest, RegistrationRules) {
  for (const auto& c : kRegistration) {
    SCOPED_TRACE(c.label);
    const std::string name = Name(c.label);
    calls.clear();
    BusProbe a(calls, "a");
    BusProbe b(calls, "b");
    BusProbe* probes[] = {&a, &b};
    for (const Step& s : c.steps) {
      BusProbe* p = probes[s.probe];
      // Made anew at every step: equality must not depend on the listener object itself.
      const Listener l =
          s.other ? Listener::Of(p, &BusProbe::OnOther) : Listener::Of(p, &BusProbe::OnEvent);
      if (s.op == Op::Add) {
        EventRegister::AddEventListoner(name, l);
      } else {
        EventRegister::RemoveEventListoner(name, l);
      }
    }
    // Looked at before the post, because a delivery can take out entries too; this way the result
    // is due to the steps alone.
    EXPECT_EQ(Registered(name), !c.calls.empty())
        << "a name has an entry only while it has a listener";
    EventRegister::Dispatch(name);
    EXPECT_THAT(calls, ElementsAreArray(c.calls));
    // Both probes die at the end of this round, so the name is emptied here and not left for
    // TearDown.
    test::ClearEvent(name);
  }
  // Covers the whole table: the removals that find nothing must pass without a line in either log.
  EXPECT_THAT(logs.debug, IsEmpty());
  EXPECT_THAT(logs.errors, IsEmpty());
}

// Tries both forms of post, by name and with a record. Neither may create an entry for the name as
// a side effect of looking it up.
TEST_F(EventBusTest, PostWithoutListenersIsDroppedSilently) {
  const std::string name = Name();
  EventRegister::Dispatch(name);
  EventData record(name);
  record.Data = 3;
  EventRegister::Dispatch(record);
  EXPECT_FALSE(Registered(name));
  EXPECT_THAT(logs.debug, IsEmpty());
  EXPECT_THAT(logs.errors, IsEmpty());
}

TEST_F(EventBusTest, NamesAreCaseSensitive) {
  const std::string name = Name("Up");
  BusProbe a(calls, "a");
  EventRegister::AddEventListoner(name, a.Main());
  EventRegister::Dispatch(Name("UP"));
  EventRegister::Dispatch(Name("up"));
  EXPECT_THAT(calls, IsEmpty());
  EventRegister::Dispatch(name);
  EXPECT_THAT(calls, ElementsAre("a"));
}

// Needs no fixture, since the listeners are compared and not registered. Removal rests on this
// equality: a listener built anew from the same receiver and handler has to match the one stored.
TEST(ListenerTest, EqualityByReceiverAndHandler) {
  std::vector<std::string> calls;
  BusProbe a(calls, "a");
  BusProbe b(calls, "b");
  struct Case {
    const char* label;
    Listener left;
    Listener right;
    bool equal;
  };
  const Case cases[] = {
      {"same pair", Listener::Of(&a, &BusProbe::OnEvent), Listener::Of(&a, &BusProbe::OnEvent),
       true},
      {"other handler", Listener::Of(&a, &BusProbe::OnEvent), Listener::Of(&a, &BusProbe::OnOther),
       false},
      {"other receiver", Listener::Of(&a, &BusProbe::OnEvent), Listener::Of(&b, &BusProbe::OnEvent),
       false},
  };
  // Compared both ways round, so that the result can't depend on which side is asked.
  for (const auto& c : cases) {
    EXPECT_EQ(c.left == c.right, c.equal) << c.label;
    EXPECT_EQ(c.right == c.left, c.equal) << c.label;
  }
}

// ---- changes during a delivery ----

enum class Act { Remove, Add };
// The two lists are the logs of two posts in a row, with the change made during the first. The
// pair shows both that the running delivery is unaffected and that the change then holds.
struct DuringCase {
  const char* label;
  int actor;  // 0 a, 1 b (both registered, in this order); 2 is c, not registered
  Act act;
  int target;  // acted on once, in the first post
  std::vector<std::string> first;
  std::vector<std::string> second;
};

// In the first row a removes b while a is being called. The delivery goes on with the listeners it
// started with, so the first log is still a, b, and the second is a alone. In the adding rows c is
// missing from the first log even when the last listener adds it.
const DuringCase kDuring[] = {
    {"a later listener removed is still called now", 0, Act::Remove, 1, {"a", "b"}, {"a"}},
    {"an earlier listener removed", 1, Act::Remove, 0, {"a", "b"}, {"b"}},
    {"a listener removing itself", 0, Act::Remove, 0, {"a", "b"}, {"b"}},
    {"a listener added is called from the next post", 0, Act::Add, 2, {"a", "b"}, {"a", "b", "c"}},
    {"a listener added by the last one", 1, Act::Add, 2, {"a", "b"}, {"a", "b", "c"}},
};

TEST_F(EventBusTest, ChangesDuringDeliveryTakeEffectFromTheNextPost) {
  for (const auto& c : kDuring) {
    SCOPED_TRACE(c.label);
    const std::string name = Name(c.label);
    BusProbe a(calls, "a");
    BusProbe b(calls, "b");
    BusProbe cc(calls, "c");
    BusProbe* probes[] = {&a, &b, &cc};
    EventRegister::AddEventListoner(name, a.Main());
    EventRegister::AddEventListoner(name, b.Main());
    // Keeps the hook to a single change. Without it the second post would run the hook again and,
    // in the adding rows, register c twice.
    bool acted = false;
    probes[c.actor]->hook = [&](const EventData&) {
      if (acted) return;
      acted = true;
      const Listener target = probes[c.target]->Main();
      if (c.act == Act::Add) {
        EventRegister::AddEventListoner(name, target);
      } else {
        EventRegister::RemoveEventListoner(name, target);
      }
    };
    calls.clear();
    EventRegister::Dispatch(name);
    EXPECT_THAT(calls, ElementsAreArray(c.first));
    calls.clear();
    EventRegister::Dispatch(name);
    EXPECT_THAT(calls, ElementsAreArray(c.second));
    test::ClearEvent(name);
  }
}

// The hardest form of a change during delivery: the first listener empties the name, itself
// included, while the post is still walking its listeners.
TEST_F(EventBusTest, RemovingEveryListenerDuringDeliveryStillFinishesThePost) {
  const std::string name = Name();
  BusProbe a(calls, "a");
  BusProbe b(calls, "b");
  EventRegister::AddEventListoner(name, a.Main());
  EventRegister::AddEventListoner(name, b.Main());
  a.hook = [&](const EventData&) {
    EventRegister::RemoveEventListoner(name, a.Main());
    EventRegister::RemoveEventListoner(name, b.Main());
  };
  EventRegister::Dispatch(name);
  // b is still called although it was removed before its turn, because the post keeps to the
  // listeners it began with.
  EXPECT_THAT(calls, ElementsAre("a", "b"));
  EXPECT_FALSE(Registered(name));
  // The log isn't cleared in between, so the same two entries afterwards mean that this post
  // reached nobody.
  EventRegister::Dispatch(name);
  EXPECT_THAT(calls, ElementsAre("a", "b"));
}

// ---- nested posts ----

TEST_F(EventBusTest, NestedPostsAreDeliveredDepthFirst) {
  const std::string outer = Name("outer");
  const std::string middle = Name("middle");
  const std::string inner = Name("inner");
  BusProbe a(calls, "a");
  BusProbe b(calls, "b");
  BusProbe x(calls, "x");
  BusProbe y(calls, "y");
  BusProbe z(calls, "z");
  EventRegister::AddEventListoner(outer, a.Main());
  EventRegister::AddEventListoner(outer, b.Main());
  EventRegister::AddEventListoner(middle, x.Main());
  EventRegister::AddEventListoner(middle, y.Main());
  EventRegister::AddEventListoner(inner, z.Main());
  // A probe logs itself before its hook runs. So a is logged and posts middle, x is logged and
  // posts inner, z is logged, and only then do y and finally b get their turn. A bus that queued
  // nested posts would give a, b, x, y, z.
  a.hook = [&](const EventData&) { EventRegister::Dispatch(middle); };
  x.hook = [&](const EventData&) { EventRegister::Dispatch(inner); };
  EventRegister::Dispatch(outer);
  EXPECT_THAT(calls, ElementsAre("a", "x", "z", "y", "b"));
}

// The outer post calls a, whose hook posts the name again. That inner post runs a and b to its
// end, then the outer one goes on to b, which gives a, a, b, b.
TEST_F(EventBusTest, APostOfTheSameNameFromItsListenerRunsWhole) {
  const std::string name = Name();
  BusProbe a(calls, "a");
  BusProbe b(calls, "b");
  EventRegister::AddEventListoner(name, a.Main());
  EventRegister::AddEventListoner(name, b.Main());
  int depth = 0;
  a.hook = [&](const EventData&) {
    // Only the first call posts again; without the counter a would post to itself without end.
    if (depth++ == 0) EventRegister::Dispatch(name);
  };
  EventRegister::Dispatch(name);
  EXPECT_THAT(calls, ElementsAre("a", "a", "b", "b"));
}

// ---- payloads ----

TEST_F(EventBusTest, PostByNameCarriesNoPayloadAndOneRecordForAll) {
  const std::string name = Name();
  BusProbe a(calls, "a");
  BusProbe b(calls, "b");
  EventRegister::AddEventListoner(name, a.Main());
  EventRegister::AddEventListoner(name, b.Main());
  std::vector<bool> hadPayload;
  std::vector<std::string> names;
  // Name and payload state are copied while the listener runs, because the record of a post by
  // name is made by the bus and need not outlive the post.
  auto note = [&](const EventData& e) {
    hadPayload.push_back(e.Data.has_value());
    names.push_back(e.Name);
  };
  a.hook = note;
  b.hook = note;
  EventRegister::Dispatch(name);
  EXPECT_THAT(hadPayload, ElementsAre(false, false));
  EXPECT_THAT(names, ElementsAre(name, name));
  // The sizes are asserted before the elements are read, so a listener that wasn't called ends the
  // test here. The seen entries are addresses and are compared without being followed.
  ASSERT_EQ(a.seen.size(), 1U);
  ASSERT_EQ(b.seen.size(), 1U);
  EXPECT_EQ(a.seen[0], b.seen[0]) << "every listener of one post shares the record";
}

TEST_F(EventBusTest, PostOfARecordDeliversThatVeryRecord) {
  const std::string name = Name();
  BusProbe a(calls, "a");
  BusProbe b(calls, "b");
  EventRegister::AddEventListoner(name, a.Main());
  EventRegister::AddEventListoner(name, b.Main());
  std::vector<int> payloads;
  // -99 marks a record without payload, which keeps a lost payload apart from the -1 that was
  // sent.
  auto note = [&](const EventData& e) { payloads.push_back(e.Data.value_or(-99)); };
  a.hook = note;
  b.hook = note;
  EventData record(name);
  record.Data = -1;
  EventRegister::Dispatch(record);
  // Compares addresses, so a copy with equal contents would fail: listeners get the caller's own
  // object.
  EXPECT_THAT(a.seen, ElementsAre(&record));
  EXPECT_THAT(b.seen, ElementsAre(&record));
  EXPECT_THAT(payloads, ElementsAre(-1, -1));
}

// ---- receivers that are gone ----

TEST_F(EventBusTest, DestroyedReceiverIsSkippedAndPruned) {
  const std::string name = Name();
  auto a = std::make_unique<BusProbe>(calls, "a");
  BusProbe b(calls, "b");
  EventRegister::AddEventListoner(name, a->Main());
  EventRegister::AddEventListoner(name, b.Main());
  // The registration is left in place on purpose; nobody removes the listener before the post.
  a.reset();
  EventRegister::Dispatch(name);
  EXPECT_THAT(calls, ElementsAre("b"));
  // Down from two, so the dead entry was taken out and not merely passed over.
  EXPECT_EQ(ListenerCount(name), 1U);
}

// b is alive when the post begins and is destroyed while a runs. A check made once at the start
// would still call b, so the receiver has to be checked right before its turn.
TEST_F(EventBusTest, ReceiverDestroyedByAnEarlierListenerIsNotCalled) {
  const std::string name = Name();
  BusProbe a(calls, "a");
  auto b = std::make_unique<BusProbe>(calls, "b");
  BusProbe c(calls, "c");
  EventRegister::AddEventListoner(name, a.Main());
  EventRegister::AddEventListoner(name, b->Main());
  EventRegister::AddEventListoner(name, c.Main());
  a.hook = [&](const EventData&) { b.reset(); };
  EventRegister::Dispatch(name);
  EXPECT_THAT(calls, ElementsAre("a", "c"));
  EXPECT_EQ(ListenerCount(name), 2U);
}

// A receiver owned by a scene node, so its life ends with the node. The counter is held by
// reference and stays with the test, where it can be read after the component is gone.
class BusComponent : public Component {
 public:
  explicit BusComponent(int& hits) : hits_(hits) {}
  void OnEvent(const EventData&) { ++hits_; }

 private:
  int& hits_;
};

TEST_F(EventBusTest, ListenersOfADestroyedNodeAreDroppedWithIt) {
  const std::string name = Name();
  int hits = 0;
  test::EngineFixture engine;
  Node* node = engine.Add("listener");
  auto* component = node->AddComponent<BusComponent>(hits);
  EventRegister::AddEventListoner(name, Listener::Of(component, &BusComponent::OnEvent));
  EventRegister::Dispatch(name);
  EXPECT_EQ(hits, 1);

  engine.engine.GetScene().Destroy(node);
  EventRegister::Dispatch(name);  // destruction waits for the end of the frame
  EXPECT_EQ(hits, 2);
  // Lets the frame end, which carries out the destruction. The post after it must leave hits at 2,
  // where the one before still raised it from 1.
  engine.Frames(1);
  EventRegister::Dispatch(name);
  EXPECT_EQ(hits, 2);
  EXPECT_FALSE(Registered(name)) << "the only listener was gone, so the name goes too";
}

// ---- failing listeners ----

TEST_F(EventBusTest, ThrowingListenerIsLoggedAndTheRestRun) {
  struct Case {
    const char* label;
    // Thrown from inside the middle listener; reason is the text the log line then has to contain.
    std::function<void()> fail;
    const char* reason;
  };
  // An exception derived from std::exception is logged with its message. The int 42 has no message
  // to ask for, so its line says "unknown".
  const Case cases[] = {
      {"standard exception", [] { throw std::runtime_error("boom"); }, "boom"},
      {"anything else", [] { throw 42; }, "unknown"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string name = Name(c.label);
    calls.clear();
    // Each case expects exactly one error line, so the line of the case before has to go first.
    logs.errors.clear();
    BusProbe a(calls, "a");
    BusProbe b(calls, "b");
    BusProbe d(calls, "d");
    EventRegister::AddEventListoner(name, a.Main());
    EventRegister::AddEventListoner(name, b.Main());
    EventRegister::AddEventListoner(name, d.Main());
    // The failing probe sits between two others: a shows that delivery had started, d that it goes
    // on after the exception.
    b.hook = [&](const EventData&) { c.fail(); };
    EXPECT_NO_THROW(EventRegister::Dispatch(name));
    EXPECT_THAT(calls, ElementsAre("a", "b", "d"));
    // Asserted, because the checks below read the first element.
    ASSERT_EQ(logs.errors.size(), 1U);
    EXPECT_THAT(logs.errors[0], HasSubstr(name));
    EXPECT_THAT(logs.errors[0], HasSubstr(c.reason));
    EXPECT_EQ(ListenerCount(name), 3U) << "a failing listener stays registered";
    test::ClearEvent(name);
  }
}

// ---- the queue ----

TEST_F(EventBusTest, DoEventOnAnEmptyQueueDoesNothing) {
  // The queue is shared by the whole process, so records left by other tests are taken out first.
  while (EventRegister::EventQuene().TryPop()) {
  }
  const std::string name = Name();
  BusProbe a(calls, "a");
  EventRegister::AddEventListoner(name, a.Main());
  EventRegister::DoEvent();
  EXPECT_THAT(calls, IsEmpty());
  // A call on an empty queue must neither deliver nor leave a record behind.
  EXPECT_EQ(EventRegister::EventQuene().Size(), 0U);
}

TEST_F(EventBusTest, DoEventDeliversOnlyTheOldestRecord) {
  while (EventRegister::EventQuene().TryPop()) {
  }
  const std::string name = Name();
  const std::string unheard = Name("unheard");
  BusProbe a(calls, "a");
  EventRegister::AddEventListoner(name, a.Main());
  std::vector<int> payloads;
  a.hook = [&](const EventData& e) { payloads.push_back(e.Data.value_or(-99)); };
  for (int i = 1; i <= 2; ++i) {
    EventData record(name);
    record.Data = i;
    EventRegister::EventQuene().Push(record);
  }
  // The queue now holds four records: payload 1, payload 2, one for a name nobody listens to, and
  // one without payload.
  EventRegister::EventQuene().Push(EventData(unheard));
  EventRegister::EventQuene().Push(EventData(name));

  // One call takes one record. The first delivers 1 and leaves three; the next three deliver 2,
  // drop the unheard one and deliver the last, seen as -99. A fifth call finds the queue empty and
  // changes nothing.
  EventRegister::DoEvent();
  EXPECT_THAT(payloads, ElementsAre(1));
  EXPECT_EQ(EventRegister::EventQuene().Size(), 3U);
  EventRegister::DoEvent();
  EventRegister::DoEvent();  // nobody listens: dropped
  EventRegister::DoEvent();
  EXPECT_THAT(payloads, ElementsAre(1, 2, -99));
  EventRegister::DoEvent();
  EXPECT_THAT(payloads, ElementsAre(1, 2, -99));
  EXPECT_EQ(EventRegister::EventQuene().Size(), 0U);
}

}  // namespace
}  // namespace tobbel
