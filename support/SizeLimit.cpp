/*
 * Caps width and height separately, so the proportions may change.
 */
#include "support/SizeLimit.h"

namespace {

LONG LimitExtent(LONG extent, LONG areaExtent) {
  const double limit = 0.8 * (double)areaExtent;
  // In an area 1366 wide the limit is 1092.8: 1093 becomes 1092, while 1092 stays.
  return (double)extent > limit ? (LONG)limit : extent;
}

}  // namespace

void LimitSizeToArea(SIZE& size, const RECT& area) {
  size.cx = LimitExtent(size.cx, area.right - area.left);
  size.cy = LimitExtent(size.cy, area.bottom - area.top);
}
