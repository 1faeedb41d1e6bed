/*
 * Checks the rectangle, point and size types by applying one operation at a time and comparing
 * edges or coordinates with exact numbers. Rectangles are half-open: left and top belong to them,
 * right and bottom do not, which the hit tests and the touching-edges case depend on. Several
 * tests keep changing the same rectangle, so an expectation holds only after the steps before it,
 * in that order.
 */
#include "classlib/Core.h"

#include <gtest/gtest.h>

namespace {

void ExpectRect(const CRect& r, int l, int t, int rt, int b) {
  EXPECT_EQ(r.left, l);
  EXPECT_EQ(r.top, t);
  EXPECT_EQ(r.right, rt);
  EXPECT_EQ(r.bottom, b);
}

// Takes the platform's pointer forms, as system calls do.
int Area(LPCRECT r) { return (r->right - r->left) * (r->bottom - r->top); }
// Writes through the pointer, so a caller's CRect changes only if its conversion yields the
// rectangle itself and not a copy.
void Widen(LPRECT r) { r->right += 10; }

}  // namespace

TEST(CRect, MeasuresAndCorners) {
  CRect r(10, 20, 110, 70);
  EXPECT_EQ(r.Width(), 100);
  EXPECT_EQ(r.Height(), 50);
  EXPECT_TRUE(r.Size() == CSize(100, 50));
  EXPECT_TRUE(r.TopLeft() == CPoint(10, 20));
  EXPECT_TRUE(r.BottomRight() == CPoint(110, 70));
  EXPECT_TRUE(r.CenterPoint() == CPoint(60, 45));
  r.TopLeft() = CPoint(0, 0);  // the corners are views on the rectangle
  ExpectRect(r, 0, 0, 110, 70);
  EXPECT_EQ(Area(r), 110 * 70);
  Widen(r);
  EXPECT_EQ(r.right, 120);
  ExpectRect(CRect(CPoint(1, 2), CSize(3, 4)), 1, 2, 4, 6);
  ExpectRect(CRect(CPoint(1, 2), CPoint(3, 4)), 1, 2, 3, 4);
  ExpectRect(CRect(), 0, 0, 0, 0);
}

TEST(CRect, EmptyNullAndHitTest) {
  EXPECT_TRUE(CRect().IsRectEmpty());
  EXPECT_TRUE(CRect().IsRectNull());
  EXPECT_TRUE(CRect(5, 5, 5, 10).IsRectEmpty());
  // The width is 1 - 5 = -4; a negative extent counts as empty, just as zero does. Null is
  // stricter and needs all four edges to be zero.
  EXPECT_TRUE(CRect(5, 5, 1, 10).IsRectEmpty());
  EXPECT_FALSE(CRect(5, 5, 5, 10).IsRectNull());
  CRect r(0, 0, 10, 10);
  EXPECT_TRUE(r.PtInRect(CPoint(0, 0)));
  EXPECT_TRUE(r.PtInRect(CPoint(9, 9)));
  EXPECT_FALSE(r.PtInRect(CPoint(10, 5)));  // right and bottom edges are outside
  EXPECT_FALSE(r.PtInRect(CPoint(5, 10)));
  EXPECT_FALSE(r.PtInRect(CPoint(-1, 5)));
}

TEST(CRect, OffsetInflateDeflateNormalize) {
  CRect r(0, 0, 10, 10);
  r.OffsetRect(5, -5);
  ExpectRect(r, 5, -5, 15, 5);
  r.OffsetRect(CSize(-5, 5));
  r.InflateRect(2, 3);
  ExpectRect(r, -2, -3, 12, 13);
  r.DeflateRect(2, 3);
  ExpectRect(r, 0, 0, 10, 10);
  r.InflateRect(1, 2, 3, 4);
  ExpectRect(r, -1, -2, 13, 14);
  // The rectangle is read as four margins here, not as an area: left goes from -1 to -1 + 1 = 0
  // and right from 13 to 13 - 3 = 10.
  r.DeflateRect(CRect(1, 2, 3, 4));
  ExpectRect(r, 0, 0, 10, 10);
  r += CPoint(1, 1);
  ExpectRect(r, 1, 1, 11, 11);
  r -= CSize(1, 1);
  ExpectRect(r, 0, 0, 10, 10);
  ExpectRect(r + CPoint(2, 3), 2, 3, 12, 13);
  CRect flipped(10, 20, 0, 5);
  flipped.NormalizeRect();
  ExpectRect(flipped, 0, 5, 10, 20);
}

TEST(CRect, IntersectAndUnion) {
  CRect a(0, 0, 10, 10), b(5, 5, 20, 20), distant(30, 30, 40, 40), r;
  EXPECT_TRUE(r.IntersectRect(a, b));
  ExpectRect(r, 5, 5, 10, 10);
  EXPECT_FALSE(r.IntersectRect(a, distant));
  // A failed intersection clears the result, so the 5, 5, 10, 10 from the call before does not
  // linger.
  ExpectRect(r, 0, 0, 0, 0);
  EXPECT_FALSE(r.IntersectRect(a, CRect(10, 0, 20, 10)));  // touching edges only
  EXPECT_TRUE(r.UnionRect(a, b));
  ExpectRect(r, 0, 0, 20, 20);
  EXPECT_TRUE(r.UnionRect(CRect(), b));  // an empty rectangle adds nothing
  ExpectRect(r, 5, 5, 20, 20);
  EXPECT_FALSE(r.UnionRect(CRect(), CRect(3, 3, 3, 9)));
  ExpectRect(r, 0, 0, 0, 0);
  ExpectRect(a & b, 5, 5, 10, 10);
  ExpectRect(a | distant, 0, 0, 40, 40);
  CRect c(a);
  c &= b;
  ExpectRect(c, 5, 5, 10, 10);
  c |= distant;
  ExpectRect(c, 5, 5, 40, 40);
  EXPECT_TRUE(a == CRect(0, 0, 10, 10));
  EXPECT_TRUE(a != b);
}

TEST(CPointCSize, Arithmetic) {
  CPoint p(3, 4);
  p += CSize(1, 1);
  EXPECT_TRUE(p == CPoint(4, 5));
  p -= CPoint(4, 5);
  EXPECT_TRUE(p == CPoint(0, 0));
  CSize d = CPoint(10, 10) - CPoint(3, 4);
  EXPECT_TRUE(d == CSize(7, 6));
  EXPECT_TRUE(-d == CSize(-7, -6));
  EXPECT_TRUE(CPoint(1, 1) + CSize(2, 3) == CPoint(3, 4));
  // The low word holds -5 as 0xFFFB. Each half has to be sign-extended, or x would come out as
  // 65531.
  CPoint packed((DWORD)MAKELONG(-5, 7));
  EXPECT_EQ(packed.x, -5);
  EXPECT_EQ(packed.y, 7);
}
