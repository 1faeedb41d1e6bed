#include "support/ProcessorLoad.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// 300 ms in 100-nanosecond units.
const ULONGLONG k300ms = 3000000;

TEST(ProcessorLoad, BusyShareOfAllProcessorsOverTheMeasuredTime) {
  struct Case {
    ULONGLONG idleBefore, idleAfter;
    int processors;
    ULONGLONG elapsed;
    double load;
  } const cases[] = {
      {1000, 1000 + k300ms, 1, k300ms, 0.0},              // one idle processor
      {1000, 1000, 1, k300ms, 100.0},                     // one busy processor
      {1, 1 + 3 * k300ms, 4, k300ms, 25.0},           // one of four busy
      {5, 5 + k300ms, 2, k300ms, 50.0},                   // one of two busy
      {5, 5 + k300ms, 1, 2 * k300ms, 50.0},               // a longer pause than asked for
      {5, 5 + 2 * k300ms, 1, k300ms, 0.0},                // idle beyond the interval: clamped
      {5000, 10, 1, k300ms, 0.0},                         // counter went backwards
      {5, 10, 0, k300ms, 0.0},                            // no processor
      {5, 10, 1, 0, 0.0},                                 // no time passed
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(c.load, ComputeProcessorLoad(c.idleBefore, c.idleAfter, c.processors, c.elapsed))
        << c.idleBefore << " " << c.idleAfter << " " << c.processors << " " << c.elapsed;
  }
}

TEST(ProcessorLoad, ClampPercent) {
  EXPECT_DOUBLE_EQ(0.0, ClampPercent(-3.0));
  EXPECT_DOUBLE_EQ(42.5, ClampPercent(42.5));
  EXPECT_DOUBLE_EQ(100.0, ClampPercent(250.0));
  EXPECT_DOUBLE_EQ(0.0, ClampPercent(std::nan("")));
}

}  // namespace
