// CPoint, CSize and CRect: the platform's POINT, SIZE and RECT with the
// usual arithmetic. Implemented without system calls, with the system's
// rules: a rectangle excludes its right and bottom edges, and an empty
// result of an intersection or union is the all-zero rectangle.
#include "classlib/Core.h"

#ifndef CLASSLIB_GEOMETRY_H
#define CLASSLIB_GEOMETRY_H

class CPoint;
class CRect;

// Adds no fields and no virtual functions, so a CSize has the layout of SIZE and can be passed
// where the platform expects one.
class CSize : public SIZE {
 public:
  CSize() { cx = cy = 0; }
  CSize(int x, int y) { cx = x; cy = y; }
  CSize(const SIZE& size) { cx = size.cx; cy = size.cy; }
  CSize(const POINT& point) { cx = point.x; cy = point.y; }

  BOOL operator==(const SIZE& size) const { return cx == size.cx && cy == size.cy; }
  BOOL operator!=(const SIZE& size) const { return !(*this == size); }
  void operator+=(const SIZE& size) { cx += size.cx; cy += size.cy; }
  void operator-=(const SIZE& size) { cx -= size.cx; cy -= size.cy; }
  CSize operator+(const SIZE& size) const { return CSize(cx + size.cx, cy + size.cy); }
  // Components may go negative: (3, 4) less (5, 1) is (-2, 3).
  CSize operator-(const SIZE& size) const { return CSize(cx - size.cx, cy - size.cy); }
  CSize operator-() const { return CSize(-cx, -cy); }
};

class CPoint : public POINT {
 public:
  // Starts at the origin, where a plain local POINT would be left uninitialised.
  CPoint() { x = y = 0; }
  CPoint(int initX, int initY) { x = initX; y = initY; }
  CPoint(const POINT& point) { x = point.x; y = point.y; }
  CPoint(const SIZE& size) { x = size.cx; y = size.cy; }
  // From a packed message coordinate pair: signed low word x, high word y.
  explicit CPoint(DWORD packed) { x = (short)LOWORD(packed); y = (short)HIWORD(packed); }

  // The other overloads and the += and -= operators end here, the subtracting ones with negated
  // amounts.
  void Offset(int dx, int dy) { x += dx; y += dy; }
  void Offset(const POINT& point) { Offset(point.x, point.y); }
  void Offset(const SIZE& size) { Offset(size.cx, size.cy); }

  BOOL operator==(const POINT& point) const { return x == point.x && y == point.y; }
  BOOL operator!=(const POINT& point) const { return !(*this == point); }
  void operator+=(const SIZE& size) { Offset(size); }
  void operator-=(const SIZE& size) { Offset(-size.cx, -size.cy); }
  void operator+=(const POINT& point) { Offset(point); }
  void operator-=(const POINT& point) { Offset(-point.x, -point.y); }
  CPoint operator+(const SIZE& size) const { return CPoint(x + size.cx, y + size.cy); }
  CPoint operator-(const SIZE& size) const { return CPoint(x - size.cx, y - size.cy); }
  CPoint operator+(const POINT& point) const { return CPoint(x + point.x, y + point.y); }
  // The difference of two points is a distance, hence a CSize, while point minus size stays a
  // point: (10, 7) less (4, 2) gives the size (6, 5).
  CSize operator-(const POINT& point) const { return CSize(x - point.x, y - point.y); }
  CPoint operator-() const { return CPoint(-x, -y); }
};

class CRect : public RECT {
 public:
  CRect() { left = top = right = bottom = 0; }
  CRect(int l, int t, int r, int b) { SetRect(l, t, r, b); }
  CRect(const RECT& rect) { CopyRect(&rect); }
  CRect(LPCRECT rect) { CopyRect(rect); }
  // The size is turned into a far corner: (10, 20) with size (30, 40) gives right 40 and bottom
  // 60, and Width() is 30 again.
  CRect(const POINT& topLeft, const SIZE& size) {
    SetRect(topLeft.x, topLeft.y, topLeft.x + size.cx, topLeft.y + size.cy);
  }
  CRect(const POINT& topLeft, const POINT& bottomRight) {
    SetRect(topLeft.x, topLeft.y, bottomRight.x, bottomRight.y);
  }

  // Negative when the edges are reversed: left 10 and right 4 give -6.
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  CSize Size() const { return CSize(Width(), Height()); }
  // Views left and top as a point in place, which relies on RECT keeping them adjacent in x, y
  // order and on CPoint adding nothing to POINT. Writing through the reference moves that corner,
  // and the reference must not outlive the rectangle.
  CPoint& TopLeft() { return *reinterpret_cast<CPoint*>(&left); }
  CPoint& BottomRight() { return *reinterpret_cast<CPoint*>(&right); }
  const CPoint& TopLeft() const { return *reinterpret_cast<const CPoint*>(&left); }
  const CPoint& BottomRight() const { return *reinterpret_cast<const CPoint*>(&right); }
  // Integer division drops the half toward zero: edges 0 and 5 give 2, edges -5 and 0 give -2.
  CPoint CenterPoint() const { return CPoint((left + right) / 2, (top + bottom) / 2); }

  // Points at this object, not at a copy, so a call that fills the RECT changes the CRect itself.
  operator LPRECT() { return this; }
  operator LPCRECT() const { return this; }

  // Empty: no area (width or height <= 0). Null: all four values zero.
  BOOL IsRectEmpty() const { return right <= left || bottom <= top; }
  // Narrower than IsRectEmpty: 5, 5, 5, 5 is empty but not null.
  BOOL IsRectNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
  // For 0, 0, 10, 10 the point (9, 9) is inside and (10, 10) is not. With reversed edges no point
  // passes.
  BOOL PtInRect(const POINT& point) const {
    return point.x >= left && point.x < right && point.y >= top && point.y < bottom;
  }
  BOOL EqualRect(LPCRECT rect) const;

  // Stores the edges as given, without ordering them, so a reversed pair stays reversed and counts
  // as empty.
  void SetRect(int l, int t, int r, int b) {
    left = l;
    top = t;
    right = r;
    bottom = b;
  }
  void SetRectEmpty() { SetRect(0, 0, 0, 0); }
  void CopyRect(LPCRECT rect);

  void OffsetRect(int dx, int dy);
  void OffsetRect(const POINT& point) { OffsetRect(point.x, point.y); }
  void OffsetRect(const SIZE& size) { OffsetRect(size.cx, size.cy); }
  // One amount serves both sides of an axis: dx is passed for left and right, dy for top and
  // bottom.
  void InflateRect(int dx, int dy) { InflateRect(dx, dy, dx, dy); }
  void InflateRect(const SIZE& size) { InflateRect(size.cx, size.cy); }
  void InflateRect(LPCRECT rect);
  void InflateRect(int l, int t, int r, int b);
  // Deflating is inflating by negated amounts, so the edge arithmetic stays in one place.
  void DeflateRect(int dx, int dy) { InflateRect(-dx, -dy); }
  void DeflateRect(const SIZE& size) { InflateRect(-size.cx, -size.cy); }
  void DeflateRect(LPCRECT rect);
  void DeflateRect(int l, int t, int r, int b) { InflateRect(-l, -t, -r, -b); }
  void NormalizeRect();

  // Set this rectangle to the intersection / union of the two; return
  // FALSE (and the all-zero rectangle) when the result is empty.
  BOOL IntersectRect(LPCRECT rect1, LPCRECT rect2);
  BOOL UnionRect(LPCRECT rect1, LPCRECT rect2);

  CRect& operator=(const RECT& rect) {
    CopyRect(&rect);
    return *this;
  }
  BOOL operator==(const RECT& rect) const { return EqualRect(&rect); }
  BOOL operator!=(const RECT& rect) const { return !EqualRect(&rect); }
  // The operand's type picks the meaning of += and -=: a point or size moves the rectangle, a
  // rectangle pointer resizes it.
  void operator+=(const POINT& point) { OffsetRect(point); }
  void operator+=(const SIZE& size) { OffsetRect(size); }
  void operator+=(LPCRECT rect) { InflateRect(rect); }
  void operator-=(const POINT& point) { OffsetRect(-point.x, -point.y); }
  void operator-=(const SIZE& size) { OffsetRect(-size.cx, -size.cy); }
  void operator-=(LPCRECT rect) { DeflateRect(rect); }
  // This object is both an input and the destination, so IntersectRect and UnionRect must read
  // their inputs before storing a result. The BOOL is dropped; test IsRectEmpty afterwards if it
  // matters.
  void operator&=(const RECT& rect) { IntersectRect(this, &rect); }
  void operator|=(const RECT& rect) { UnionRect(this, &rect); }
  CRect operator+(const POINT& point) const;
  CRect operator+(const SIZE& size) const;
  CRect operator-(const POINT& point) const;
  CRect operator-(const SIZE& size) const;
  CRect operator&(const RECT& rect) const;
  CRect operator|(const RECT& rect) const;
};

#endif  // CLASSLIB_GEOMETRY_H
