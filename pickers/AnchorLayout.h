// The geometry of the calendar pickers' resizable dialogs, as pure
// functions: control anchors (which edges of the client area a control
// follows), the rectangle an anchored control gets for a client area, how
// a dialog grows around its centre, and where its maximised window goes.
#ifndef PICKERS_ANCHORLAYOUT_H
#define PICKERS_ANCHORLAYOUT_H

#include "classlib/Core.h"

// Anchor flags.
enum {
  kAnchorLeft = 0x01,
  kAnchorRight = 0x02,
  kAnchorTop = 0x04,
  kAnchorBottom = 0x08,
  kAnchorCentreX = 0x10,
  kAnchorCentreY = 0x20
};

// The flags an anchor keeps, per axis: an edge together with centring
// cancels the axis; without the right (bottom) edge the left (top) edge is
// dropped, since staying at the left (top) is what a control does anyway.
int NormalizeAnchorFlags(int flags);

// One anchored control: its flags and its distances, measured when the
// anchor was added, from the client area's left, top, right and bottom.
struct CAnchor {
  int flags;
  int left, top, right, bottom;
};
CAnchor MakeAnchor(int flags, const RECT& client, const RECT& control);

// Where the control goes (same coordinates as client) for a client area:
// both edges stretch it, one edge keeps its size at that distance, centring
// keeps its size in the middle, no flag keeps its place on that axis.
RECT LayoutAnchor(const CAnchor& anchor, const RECT& client, const RECT& control);

// The window rectangle grown by dx and dy: the left and top edges move out
// by half the growth (rounded toward zero), the right and bottom edges by
// the rest.
RECT GrowAroundCentre(const RECT& window, int dx, int dy);
// A rectangle wider (taller) than the screen starts at 0 and is one pixel
// narrower (lower) than the screen.
RECT FitIntoScreen(const RECT& window, int screenWidth, int screenHeight);

// The top-left corner of a maximised window of the maximum size centred on
// the current window, pulled back so that it stays on the screen, never
// below 0.
POINT CentredMaximisedPosition(const RECT& window, int maxWidth, int maxHeight, int screenWidth,
                               int screenHeight);

#endif  // PICKERS_ANCHORLAYOUT_H
