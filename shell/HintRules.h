// The portable rules of the desktop hint: how its text is laid out, when
// the cursor is still at the spot of the last hint, and how the hint is
// kept on the screen.
#ifndef SHELL_HINTRULES_H
#define SHELL_HINTRULES_H

#include "classlib/Core.h"

// The marker a text uses for a line break of its own.
extern const char kHintBreakMarker[];

// Trims white space at both ends, collapses runs of line breaks ("\r\n"
// or "\n") into one, ends every line with "\r\n", and turns every
// "<<!<br>!>>" into "\r\n" after that, so that two markers in a row leave
// one empty line.
CString NormalizeHintText(const char* text);

// TRUE when (x, y) lies within 5 pixels of (lastX, lastY) in both
// directions.
BOOL IsSameHintSpot(int x, int y, int lastX, int lastY);

struct CHintBox {
  int left, top, right, bottom;
};

// Where the hint with window rectangle box goes on the desktop: cut to the
// desktop less 50 pixels when wider or taller than that, otherwise moved
// left or up by what sticks out plus 5 pixels; then one pixel right and
// one up, keeping the size.
CHintBox KeepHintOnScreen(const CHintBox& box, const CHintBox& desktop);

// One look of the hover detector at time now: TRUE when the cursor has
// rested, that is a move was recorded (*lastMoveTick not 0) more than
// hoverTimeMs ago and the cursor is less than 5 pixels (in both
// directions) from where it moved last; *lastMoveTick is then cleared, as
// it is for a move more than 3000 ms old.
BOOL IsHoverDue(DWORD now, DWORD* lastMoveTick, int x, int y, int lastX, int lastY,
                DWORD hoverTimeMs);

// TRUE when the cursor moved 5 pixels or more in either direction.
BOOL HasMovedAway(int x, int y, int lastX, int lastY);

#endif  // SHELL_HINTRULES_H
