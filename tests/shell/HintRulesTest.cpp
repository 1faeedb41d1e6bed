// The desktop hint's text layout, its same-spot rule, the hover rule and
// the keeping on screen.
#include <gtest/gtest.h>

#include <string>

#include "shell/HintRules.h"

namespace {

TEST(HintRulesTest, TextIsNormalised) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"a\r\n\r\n\nb", "a\r\nb"},
      {"  \t a\nb \r\n ", "a\r\nb"},
      {"Title<<!<br>!>><<!<br>!>>Text", "Title\r\n\r\nText"},
      {"Title\n\n<<!<br>!>>Text", "Title\r\n\r\nText"},
      {"a\n\n\n\n\n\nb\nc", "a\r\nb\r\nc"},
      {"<<!<br>!>>", "\r\n"},
      {"", ""},
      {NULL, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(std::string(NormalizeHintText(c.in)), c.out) << (c.in ? c.in : "(null)");
  }
}

TEST(HintRulesTest, SameSpotWithinFivePixels) {
  EXPECT_TRUE(IsSameHintSpot(100, 100, 100, 100));
  EXPECT_TRUE(IsSameHintSpot(105, 95, 100, 100));
  EXPECT_FALSE(IsSameHintSpot(106, 100, 100, 100));
  EXPECT_FALSE(IsSameHintSpot(100, 94, 100, 100));
  EXPECT_FALSE(HasMovedAway(104, 96, 100, 100));
  EXPECT_TRUE(HasMovedAway(105, 100, 100, 100));
  EXPECT_TRUE(HasMovedAway(100, 95, 100, 100));
}

TEST(HintRulesTest, HoverIsDueOnceTheCursorRested) {
  struct Case {
    DWORD now, lastMove;
    int x, y;
    BOOL due;
    DWORD lastMoveAfter;
  } cases[] = {
      {12000, 10000, 100, 100, TRUE, 0},      // rested 2000 ms > 1500
      {11000, 10000, 100, 100, FALSE, 10000}, // not long enough yet
      {11500, 10000, 100, 100, FALSE, 10000}, // exactly the hover time
      {12000, 10000, 104, 96, TRUE, 0},       // within 5 pixels
      {12000, 10000, 105, 100, FALSE, 10000}, // moved away
      {13500, 10000, 100, 100, FALSE, 0},     // the move is too old
      {12000, 0, 100, 100, FALSE, 0},         // no move recorded
      {600, 0xFFFFFC00u, 100, 100, TRUE, 0},  // across the tick count's wrap
  };
  for (const Case& c : cases) {
    DWORD lastMove = c.lastMove;
    EXPECT_EQ(IsHoverDue(c.now, &lastMove, c.x, c.y, 100, 100, 1500), c.due) << c.now;
    EXPECT_EQ(lastMove, c.lastMoveAfter) << c.now;
  }
}

TEST(HintRulesTest, KeptOnScreen) {
  const CHintBox desktop = {0, 0, 1024, 768};
  struct Case {
    CHintBox in, out;
  } cases[] = {
      // Fits: one pixel right and one up.
      {{100, 100, 300, 150}, {101, 99, 301, 149}},
      // Past the right edge by 20: moved left by 25.
      {{900, 100, 1044, 150}, {876, 99, 1020, 149}},
      // Past the bottom by 10: moved up by 15.
      {{100, 700, 300, 778}, {101, 684, 301, 762}},
      // Wider than the desktop less 50: cut at its right edge less 50.
      {{0, 100, 1000, 150}, {1, 99, 975, 149}},
      // Taller than the desktop less 50: cut at its bottom less 50, and no
      // move for the right edge then.
      {{1000, 10, 1100, 740}, {1001, 9, 1101, 717}},
  };
  for (const Case& c : cases) {
    const CHintBox r = KeepHintOnScreen(c.in, desktop);
    EXPECT_EQ(r.left, c.out.left) << c.in.left << "," << c.in.top;
    EXPECT_EQ(r.top, c.out.top) << c.in.left << "," << c.in.top;
    EXPECT_EQ(r.right, c.out.right) << c.in.left << "," << c.in.top;
    EXPECT_EQ(r.bottom, c.out.bottom) << c.in.left << "," << c.in.top;
  }
}

}  // namespace
