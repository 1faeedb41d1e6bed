/*
 * Holds the desktop hint's text, placement and hover rules. No state is kept here: positions and
 * ticks come from the caller, and IsHoverDue clears the caller's tick, where 0 means no move is
 * recorded.
 */
#include "shell/HintRules.h"

const char kHintBreakMarker[] = "<<!<br>!>>";

namespace {

const int kSameSpotPixels = 5;
const int kScreenMargin = 50;
const int kEdgeGap = 5;
const DWORD kStaleMoveMs = 3000;

int Distance(int a, int b) { return a > b ? a - b : b - a; }

}  // namespace

CString NormalizeHintText(const char* text) {
  CString result = text != NULL ? text : "";
  result.Trim();
  // Single "\n" breaks let blank lines collapse; markers are replaced last, so two in a row still
  // give an empty line.
  result.Replace("\r\n", "\n");
  while (result.Find("\n\n") >= 0) result.Replace("\n\n", "\n");
  result.Replace("\n", "\r\n");
  result.Replace(kHintBreakMarker, "\r\n");
  return result;
}

BOOL IsSameHintSpot(int x, int y, int lastX, int lastY) {
  return Distance(x, lastX) <= kSameSpotPixels && Distance(y, lastY) <= kSameSpotPixels;
}

CHintBox KeepHintOnScreen(const CHintBox& box, const CHintBox& desktop) {
  CHintBox r = box;
  BOOL cut = FALSE;
  if (r.right - r.left > desktop.right - desktop.left - kScreenMargin) {
    r.right = desktop.right - kScreenMargin;
    cut = TRUE;
  }
  if (r.bottom - r.top > desktop.bottom - desktop.top - kScreenMargin) {
    r.bottom = desktop.bottom - kScreenMargin;
    cut = TRUE;
  }
  // Only an uncut box is shifted: right 1030 on a desktop ending at 1024 moves by 11 to 1019.
  if (!cut) {
    if (r.right > desktop.right) {
      const int shift = r.right - desktop.right + kEdgeGap;
      r.left -= shift;
      r.right -= shift;
    }
    if (r.bottom > desktop.bottom) {
      const int shift = r.bottom - desktop.bottom + kEdgeGap;
      r.top -= shift;
      r.bottom -= shift;
    }
  }
  r.left += 1;
  r.right += 1;
  r.top -= 1;
  r.bottom -= 1;
  return r;
}

BOOL HasMovedAway(int x, int y, int lastX, int lastY) {
  return Distance(x, lastX) >= kSameSpotPixels || Distance(y, lastY) >= kSameSpotPixels;
}

BOOL IsHoverDue(DWORD now, DWORD* lastMoveTick, int x, int y, int lastX, int lastY,
                DWORD hoverTimeMs) {
  // Unsigned subtraction stays right when the tick count wraps. With a hover time of 400, 1000 ms
  // is due, but 3500 ms is stale and only clears the tick.
  const DWORD elapsed = now - *lastMoveTick;
  if (elapsed > kStaleMoveMs) *lastMoveTick = 0;
  if (*lastMoveTick == 0 || elapsed <= hoverTimeMs || HasMovedAway(x, y, lastX, lastY)) {
    return FALSE;
  }
  *lastMoveTick = 0;
  return TRUE;
}
