#include "support/ReentryGuard.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

// A guarded operation that calls itself once from within, as a nested
// message loop would: the inner call must be refused.
int g_runs = 0;
int g_refused = 0;
LONG g_busy = 0;

void GuardedOperation(bool recurse) {
  CReentryGuard guard(&g_busy, kReentryTryEnter);
  if (!guard.IsEntered()) {
    ++g_refused;
    return;
  }
  ++g_runs;
  if (recurse) GuardedOperation(false);
}

TEST(ReentryGuard, RefusesANestedCallAndIsFreeAgainAfterwards) {
  GuardedOperation(true);
  EXPECT_EQ(1, g_runs);
  EXPECT_EQ(1, g_refused);
  EXPECT_EQ(0, g_busy);
  GuardedOperation(false);
  EXPECT_EQ(2, g_runs);
  EXPECT_EQ(0, g_busy);
}

TEST(ReentryGuard, UnconditionalEntryCountsAndBlocksTryEntry) {
  LONG counter = 0;
  {
    CReentryGuard outer(&counter);
    CReentryGuard inner(&counter);
    EXPECT_TRUE(outer.IsEntered());
    EXPECT_EQ(2, counter);
    CReentryGuard attempt(&counter, kReentryTryEnter);
    EXPECT_FALSE(attempt.IsEntered());
    EXPECT_EQ(2, counter);
  }
  EXPECT_EQ(0, counter);
  CReentryGuard none(NULL, kReentryTryEnter);
  EXPECT_FALSE(none.IsEntered());
}

// Many rounds of two threads meeting on the same counter: in each round
// exactly one of them gets in, and never both at once. The one inside waits
// until the other has made its attempt (or has got in as well).
TEST(ReentryGuard, TwoThreadsNeverBothPass) {
  const int kRounds = 500;
  LONG counter = 0;
  std::atomic<int> inside(0);
  std::atomic<int> overlaps(0);
  std::atomic<int> entered(0);
  std::atomic<int> attempts(0);
  std::atomic<int> finished(0);

  auto waitFor = [](const std::atomic<int>& value, int target) {
    while (value.load() < target) std::this_thread::yield();
  };
  auto worker = [&]() {
    for (int round = 1; round <= kRounds; ++round) {
      waitFor(finished, 2 * (round - 1));
      {
        CReentryGuard guard(&counter, kReentryTryEnter);
        if (guard.IsEntered()) {
          if (inside.fetch_add(1) != 0) overlaps.fetch_add(1);
          entered.fetch_add(1);
          while (attempts.load() < 2 * round - 1 && overlaps.load() == 0) {
            std::this_thread::yield();
          }
          inside.fetch_sub(1);
        }
        attempts.fetch_add(1);
      }
      finished.fetch_add(1);
    }
  };
  std::thread first(worker);
  std::thread second(worker);
  first.join();
  second.join();
  EXPECT_EQ(0, overlaps.load());
  EXPECT_EQ(kRounds, entered.load());
  EXPECT_EQ(0, counter);
}

}  // namespace
