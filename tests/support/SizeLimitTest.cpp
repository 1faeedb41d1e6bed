/*
 * Runs LimitSizeToArea over a table of sizes: each side is cut on its own, fractions dropped, and
 * smaller sides stay unchanged.
 */
#include "support/SizeLimit.h"

#include <gtest/gtest.h>

namespace {

TEST(SizeLimit, KeepsWithinEightTenthsOfTheArea) {
  // The top of 30 matters: 0.8 x 768 would allow a height of 614, not 590.
  const RECT area = {0, 30, 1024, 768};  // 1024 x 738
  struct Case {
    LONG cx, cy, limitedCx, limitedCy;
  } const cases[] = {
      {2000, 500, 819, 500},  // 0.8 x 1024 = 819.2, cut
      {500, 2000, 500, 590},  // 0.8 x 738 = 590.4, cut
      {819, 590, 819, 590},
      {820, 591, 819, 590},
      {0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SIZE size = {c.cx, c.cy};
    LimitSizeToArea(size, area);
    EXPECT_EQ(c.limitedCx, size.cx) << c.cx << "x" << c.cy;
    EXPECT_EQ(c.limitedCy, size.cy) << c.cx << "x" << c.cy;
  }
}

}  // namespace
