/*
 * Checks the anchoring and placement arithmetic on hand-worked rectangles. MakeAnchor captures a
 * control's place in its original client area, and LayoutAnchor applies that capture to a larger
 * one. Growth, screen limits and centring are tested without an anchor.
 */
#include "pickers/AnchorLayout.h"

#include <gtest/gtest.h>

namespace {

RECT Rect(int l, int t, int r, int b) {
  RECT rect = {l, t, r, b};
  return rect;
}

void ExpectRect(const RECT& expected, const RECT& actual) {
  EXPECT_EQ(expected.left, actual.left);
  EXPECT_EQ(expected.top, actual.top);
  EXPECT_EQ(expected.right, actual.right);
  EXPECT_EQ(expected.bottom, actual.bottom);
}

}  // namespace

TEST(AnchorLayout, FlagsAreNormalisedPerAxis) {
  // An axis keeps its bits only for stretching, the far edge alone or centring alone. Thus 0x07
  // keeps the horizontal pair 0x03 and loses the lone 0x04.
  const struct {
    int given, kept;
  } cases[] = {
      {0x01, 0},    {0x04, 0},    {0x11, 0},    {0x07, 0x03}, {0x0F, 0x0F},
      {0x18, 0x18}, {0x0A, 0x0A}, {0x08, 0x08}, {0x24, 0},    {0x30, 0x30},
      {0x3F, 0},    {0x00, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(c.kept, NormalizeAnchorFlags(c.given)) << c.given;
}

TEST(AnchorLayout, ControlsFollowTheirEdges) {
  const RECT client = Rect(0, 0, 200, 100);
  const RECT control = Rect(10, 20, 60, 40);
  const RECT bigger = Rect(0, 0, 300, 180);
  // Stretching on both axes.
  ExpectRect(Rect(10, 20, 160, 120), LayoutAnchor(MakeAnchor(0x0F, client, control), bigger, control));
  // Right and bottom keep the size at the distance.
  ExpectRect(Rect(110, 100, 160, 120), LayoutAnchor(MakeAnchor(0x0A, client, control), bigger, control));
  // Centred horizontally, at the bottom distance.
  ExpectRect(Rect(125, 100, 175, 120), LayoutAnchor(MakeAnchor(0x18, client, control), bigger, control));
  // No flags: stays.
  ExpectRect(control, LayoutAnchor(MakeAnchor(0, client, control), bigger, control));
}

TEST(AnchorLayout, GrowthAndScreenFit) {
  // An odd change gives its extra pixel to the right: 11 moves left by 5 and right by 6.
  ExpectRect(Rect(95, 94, 206, 206), GrowAroundCentre(Rect(100, 100, 200, 200), 11, 12));
  ExpectRect(Rect(105, 95, 194, 205), GrowAroundCentre(Rect(100, 100, 200, 200), -11, 10));
  ExpectRect(Rect(0, 10, 319, 200), FitIntoScreen(Rect(-50, 10, 400, 200), 320, 240));
  ExpectRect(Rect(-50, 0, 250, 239), FitIntoScreen(Rect(-50, -10, 250, 300), 320, 240));
  POINT at = CentredMaximisedPosition(Rect(100, 100, 200, 200), 300, 200, 1024, 768);
  EXPECT_EQ(0, at.x);
  EXPECT_EQ(50, at.y);
  // Centring alone would give (800, 630), so the position is held to 1024 - 300 and 768 - 200.
  at = CentredMaximisedPosition(Rect(900, 700, 1000, 760), 300, 200, 1024, 768);
  EXPECT_EQ(724, at.x);
  EXPECT_EQ(568, at.y);
}
