/*
 * Exercises locks, events and atomic counters against real threads. The tests share no objects:
 * those that start threads let them capture a local lock or event by reference and join them
 * before that local goes out of scope. A claim that something has not happened yet is checked by
 * sleeping and reading an atomic flag, while a claim that it has happened is checked after the
 * join. A broken release therefore tends to show as a hang in a join, not as a failed expectation.
 * The last two tests are compiled for opposite platforms.
 */
#include "classlib/Core.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

long long ElapsedMs(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

TEST(CCriticalSection, IsRecursiveAndExcludesOtherThreads) {
  CCriticalSection cs;
  std::atomic<bool> entered(false);
  {
    CSingleLock outer(&cs, TRUE);
    EXPECT_TRUE(outer.IsLocked());
    CSingleLock inner(&cs, TRUE);  // the same thread may enter again
    EXPECT_TRUE(inner.IsLocked());

    std::thread other([&]() {
      CSingleLock lock(&cs, TRUE);
      entered = true;
    });
    // The sleep gives a wrong entry time to show. A slow start of the other thread cannot fail the
    // check.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(entered);  // still held twice by this thread
    inner.Unlock();
    EXPECT_FALSE(inner.IsLocked());
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(entered);  // still held once
    // This must come before the join: the other thread waits for the section, so joining first
    // would block both for good.
    outer.Unlock();
    other.join();
    EXPECT_TRUE(entered);
  }
  // Both locks were released: the section is free again.
  std::thread again([&]() { EXPECT_TRUE(cs.Lock()); cs.Unlock(); });
  // A second thread has to check this, since a recursive section would let this thread in even
  // with a level left over.
  again.join();
}

TEST(CCriticalSection, SerialisesCounters) {
  CCriticalSection cs;
  // A plain long, so only the lock keeps 4 x 20000 increments from losing any of the 80000.
  long counter = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&]() {
      for (int i = 0; i < 20000; ++i) {
        CSingleLock lock(&cs, TRUE);
        ++counter;
      }
    });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(counter, 80000);
}

TEST(CSingleLock, TracksItsOwnState) {
  CCriticalSection cs;
  CSingleLock lock(&cs);
  EXPECT_FALSE(lock.IsLocked());
  EXPECT_TRUE(lock.Lock());
  // If this added a level, the single effective Unlock below would leave the section held and the
  // other thread would wait forever.
  EXPECT_TRUE(lock.Lock());  // a second Lock through the same guard adds nothing
  EXPECT_TRUE(lock.Unlock());
  EXPECT_FALSE(lock.IsLocked());
  EXPECT_TRUE(lock.Unlock());  // unlocking twice is harmless
  std::thread other([&]() { CSingleLock l(&cs, TRUE); EXPECT_TRUE(l.IsLocked()); });
  other.join();

  CSingleLock none(NULL, TRUE);
  EXPECT_FALSE(none.IsLocked());
  EXPECT_FALSE(none.Lock());
}

TEST(CEvent, AutoAndManualReset) {
  CEvent autoEvent;
  EXPECT_FALSE(autoEvent.Lock(0));
  autoEvent.SetEvent();
  EXPECT_TRUE(autoEvent.Lock(0));
  EXPECT_FALSE(autoEvent.Lock(0));  // consumed by the first wait

  CEvent manual(FALSE, TRUE);
  manual.SetEvent();
  EXPECT_TRUE(manual.Lock(0));
  EXPECT_TRUE(manual.Lock(0));  // stays signalled
  manual.ResetEvent();
  EXPECT_FALSE(manual.Lock(0));

  CEvent initially(TRUE, TRUE);
  EXPECT_TRUE(initially.Lock(0));
  initially.PulseEvent();  // nobody waits: it just ends non-signalled
  EXPECT_FALSE(initially.Lock(0));

  // It starts signalled because nothing here would set it while the guard waits.
  CEvent guarded(TRUE);
  CSingleLock lock(&guarded, TRUE);
  EXPECT_TRUE(lock.IsLocked());
}

TEST(CEvent, TimesOutAndWakesWaiters) {
  CEvent event;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(event.Lock(150));
  const long long waited = ElapsedMs(start);
  // The bound sits 30 ms under the requested 150 to allow for coarse timers.
  EXPECT_GE(waited, 120);
  EXPECT_LT(waited, 5000);

  std::atomic<int> woken(0);
  std::thread waiter([&]() {
    if (event.Lock(10000)) ++woken;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  event.SetEvent();
  waiter.join();
  EXPECT_EQ(woken, 1);  // by the signal: its own time-out would give false
  EXPECT_FALSE(event.Lock(0));  // the waiter consumed the signal

  // A manual-reset event releases every waiter.
  CEvent gate(FALSE, TRUE);
  std::vector<std::thread> waiters;
  for (int i = 0; i < 3; ++i) {
    waiters.emplace_back([&]() {
      if (gate.Lock(10000)) ++woken;
    });
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  gate.SetEvent();
  for (std::thread& t : waiters) t.join();
  // The count carries on from above: 1 from the auto-reset event plus 3 from the gate.
  EXPECT_EQ(woken, 4);
}

#ifndef _WIN32
TEST(Interlocked, ReturnNewValues) {
  volatile LONG n = 5;
  EXPECT_EQ(InterlockedIncrement(&n), 6);
  EXPECT_EQ(InterlockedDecrement(&n), 5);
  // Unlike the two calls above, the exchanges return the value from before the call.
  EXPECT_EQ(InterlockedExchange(&n, 9), 5);
  EXPECT_EQ(InterlockedCompareExchange(&n, 1, 9), 9);
  EXPECT_EQ(n, 1);
  // The comparand 9 no longer matches n, which is 1, so 7 is not stored.
  EXPECT_EQ(InterlockedCompareExchange(&n, 7, 9), 1);
  EXPECT_EQ(n, 1);
}
#endif

#ifdef _WIN32
TEST(CEvent, NamedEventsAreShared) {
  // Manual reset, so the successful wait through the second object leaves the signal for
  // ResetEvent to clear.
  CEvent first(FALSE, TRUE, "DkClasslibTestEvent");
  CEvent second(FALSE, TRUE, "DkClasslibTestEvent");
  ASSERT_NE((HANDLE)first, (HANDLE)NULL);
  ASSERT_NE((HANDLE)second, (HANDLE)NULL);
  EXPECT_FALSE(second.Lock(0));
  first.SetEvent();
  EXPECT_TRUE(second.Lock(0));
  second.ResetEvent();
  EXPECT_FALSE(first.Lock(0));
}
#endif
