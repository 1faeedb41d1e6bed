/*
 * Implements rectangle arithmetic for CRect: comparing, moving, resizing, normalizing,
 * intersecting and uniting. The operators build a separate result and leave their operands alone,
 * while the named methods other than EqualRect change the object itself. Intersection and union
 * treat a null argument as an empty rectangle, and return FALSE with an empty result when no area
 * is left.
 */
#include "classlib/Geometry.h"

BOOL CRect::EqualRect(LPCRECT rect) const {
  if (rect == NULL) return FALSE;
  return left == rect->left && top == rect->top && right == rect->right && bottom == rect->bottom;
}

void CRect::CopyRect(LPCRECT rect) {
  if (rect == NULL) {
    SetRectEmpty();
    return;
  }
  SetRect(rect->left, rect->top, rect->right, rect->bottom);
}

void CRect::OffsetRect(int dx, int dy) {
  left += dx;
  right += dx;
  top += dy;
  bottom += dy;
}

void CRect::InflateRect(LPCRECT rect) {
  if (rect != NULL) InflateRect(rect->left, rect->top, rect->right, rect->bottom);
}

void CRect::InflateRect(int l, int t, int r, int b) {
  left -= l;
  top -= t;
  right += r;
  bottom += b;
}

// Negated sides make InflateRect move each edge inward. Nothing stops the edges from crossing: 0
// to 10 deflated by 6 on both sides becomes 6 to 4.
void CRect::DeflateRect(LPCRECT rect) {
  if (rect != NULL) InflateRect(-rect->left, -rect->top, -rect->right, -rect->bottom);
}

void CRect::NormalizeRect() {
  if (left > right) {
    LONG t = left;
    left = right;
    right = t;
  }
  if (top > bottom) {
    LONG t = top;
    top = bottom;
    bottom = t;
  }
}

BOOL CRect::IntersectRect(LPCRECT rect1, LPCRECT rect2) {
  if (rect1 == NULL || rect2 == NULL) {
    SetRectEmpty();
    return FALSE;
  }
  CRect a(*rect1), b(*rect2);  // either may be this rectangle
  if (a.IsRectEmpty() || b.IsRectEmpty()) {
    SetRectEmpty();
    return FALSE;
  }
  // The overlap runs from the larger left and top to the smaller right and bottom: 0 to 10 and 5
  // to 20 give 5 to 10. Separate spans cross, as 0 to 10 and 15 to 20 give 15 to 10, which counts
  // as empty.
  CRect r(a.left > b.left ? a.left : b.left, a.top > b.top ? a.top : b.top,
          a.right < b.right ? a.right : b.right, a.bottom < b.bottom ? a.bottom : b.bottom);
  if (r.IsRectEmpty()) {
    SetRectEmpty();
    return FALSE;
  }
  *this = r;
  return TRUE;
}

BOOL CRect::UnionRect(LPCRECT rect1, LPCRECT rect2) {
  CRect a(rect1), b(rect2);  // a null rectangle counts as empty
  bool emptyA = rect1 == NULL || a.IsRectEmpty();
  bool emptyB = rect2 == NULL || b.IsRectEmpty();
  if (emptyA && emptyB) {
    SetRectEmpty();
    return FALSE;
  }
  // An empty rectangle is left out, or its position would stretch the result: an empty one at 0
  // united with 50 to 60 must give 50 to 60, not 0 to 60.
  if (emptyA) {
    *this = b;
  } else if (emptyB) {
    *this = a;
  } else {
    SetRect(a.left < b.left ? a.left : b.left, a.top < b.top ? a.top : b.top,
            a.right > b.right ? a.right : b.right, a.bottom > b.bottom ? a.bottom : b.bottom);
  }
  return TRUE;
}

CRect CRect::operator+(const POINT& point) const {
  CRect r(*this);
  r.OffsetRect(point);
  return r;
}

CRect CRect::operator+(const SIZE& size) const {
  CRect r(*this);
  r.OffsetRect(size);
  return r;
}

CRect CRect::operator-(const POINT& point) const {
  CRect r(*this);
  r.OffsetRect(-point.x, -point.y);
  return r;
}

CRect CRect::operator-(const SIZE& size) const {
  CRect r(*this);
  r.OffsetRect(-size.cx, -size.cy);
  return r;
}

CRect CRect::operator&(const RECT& rect) const {
  CRect r;
  r.IntersectRect(this, &rect);
  return r;
}

CRect CRect::operator|(const RECT& rect) const {
  CRect r;
  r.UnionRect(this, &rect);
  return r;
}
