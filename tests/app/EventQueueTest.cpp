/*
 * Tests the event queue under threads: first a queue of its own with several producers and one
 * consumer, then the shared queue behind EventRegister. Pushing may happen on any thread, while
 * listeners run on the thread that calls DoEvent.
 */
#include "app/EventQueue.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "app/BusProbe.h"
#include "app/EventRegister.h"

namespace tobbel {
namespace {

TEST(EventQueueTest, ProducersOnOtherThreadsKeepTheirOrder) {
  EventQueue queue;
  constexpr int kProducers = 4;
  constexpr int kEach = 2000;
  std::vector<std::thread> producers;
  for (int p = 0; p < kProducers; ++p) {
    producers.emplace_back([&queue, p] {
      for (int i = 0; i < kEach; ++i) {
        EventData record("P" + std::to_string(p));
        record.Data = i;
        queue.Push(std::move(record));
      }
    });
  }
  // Drain while the producers still run.
  std::vector<int> next(kProducers, 0);
  int received = 0;
  // Counts records instead of stopping at an empty queue, which may only mean that the producers
  // are behind.
  while (received < kProducers * kEach) {
    auto record = queue.TryPop();
    if (!record) {
      std::this_thread::yield();
      continue;
    }
    // "P2" gives 2; one digit is enough for four producers.
    const int p = record->Name[1] - '0';
    ASSERT_GE(p, 0);
    ASSERT_LT(p, kProducers);
    // Order is promised within one producer only; records of different producers may interleave.
    ASSERT_EQ(record->Data, next[p]) << "records of producer " << p << " out of order";
    ++next[p];
    ++received;
  }
  for (auto& t : producers)
    t.join();
  EXPECT_FALSE(queue.TryPop().has_value());
  EXPECT_EQ(queue.Size(), 0U);
}

TEST(EventQueueTest, RecordQueuedOnAWorkerIsDeliveredOnTheMainThread) {
  // The shared queue may hold records from earlier tests, which DoEvent would deliver too.
  while (EventRegister::EventQuene().TryPop()) {
  }
  const std::string name = "EventQueueTest.worker";
  std::vector<std::string> calls;
  test::BusProbe a(calls, "a");
  std::thread::id deliveredOn;
  a.hook = [&](const EventData&) { deliveredOn = std::this_thread::get_id(); };
  EventRegister::AddEventListoner(name, a.Main());

  std::thread worker([&] {
    EventData record(name);
    record.Data = 5;
    EventRegister::EventQuene().Push(std::move(record));
  });
  // After the join the record is certainly queued, so the empty call list proves that Push
  // delivers nothing.
  worker.join();
  EXPECT_TRUE(calls.empty()) << "queued records wait for DoEvent";
  EventRegister::DoEvent();
  EXPECT_EQ(calls, std::vector<std::string>{"a"});
  EXPECT_EQ(deliveredOn, std::this_thread::get_id());
  // The listener refers to locals of this test and must be gone before they are.
  test::ClearEvent(name);
}

}  // namespace
}  // namespace tobbel
