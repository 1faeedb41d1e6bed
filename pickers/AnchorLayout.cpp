/*
 * Places controls and windows by arithmetic on rectangles alone. MakeAnchor records a control's
 * distances from the client edges, and LayoutAnchor later applies them to a new client area.
 * MakeAnchor stores flags as given, so a reduction by NormalizeAnchorFlags must come before it.
 * The remaining functions adjust whole window rectangles without anchors.
 */
#include "pickers/AnchorLayout.h"

namespace {

// One axis of NormalizeAnchorFlags: low and high edge, centre flag.
int NormalizeAxis(int flags, int low, int high, int centre) {
  // Left with centre clears all three bits; left alone (0x01) becomes 0, while left and right
  // together (0x03) stay.
  if ((flags & centre) && (flags & (low | high))) return flags & ~(low | high | centre);
  if (!(flags & high)) flags &= ~low;
  return flags;
}

// One axis of LayoutAnchor: positions of the control's low and high edge.
void LayoutAxis(int flags, int low, int high, int centre, int lowOffset, int highOffset,
                int clientLow, int clientHigh, LONG& controlLow, LONG& controlHigh) {
  // The size is read before either edge is written, since the later branches rebuild one edge from
  // the other.
  const int size = controlHigh - controlLow;
  if ((flags & low) && (flags & high)) {
    controlLow = clientLow + lowOffset;
    controlHigh = clientHigh - highOffset;
  } else if (flags & high) {
    controlHigh = clientHigh - highOffset;
    controlLow = controlHigh - size;
  } else if (flags & centre) {
    controlLow = clientLow + (clientHigh - clientLow - size) / 2;
    controlHigh = controlLow + size;
  }
}

}  // namespace

int NormalizeAnchorFlags(int flags) {
  flags &= 0x3F;
  flags = NormalizeAxis(flags, kAnchorLeft, kAnchorRight, kAnchorCentreX);
  return NormalizeAxis(flags, kAnchorTop, kAnchorBottom, kAnchorCentreY);
}

CAnchor MakeAnchor(int flags, const RECT& client, const RECT& control) {
  CAnchor anchor;
  anchor.flags = flags;
  anchor.left = control.left - client.left;
  anchor.top = control.top - client.top;
  anchor.right = client.right - control.right;
  anchor.bottom = client.bottom - control.bottom;
  return anchor;
}

RECT LayoutAnchor(const CAnchor& anchor, const RECT& client, const RECT& control) {
  RECT result = control;
  LayoutAxis(anchor.flags, kAnchorLeft, kAnchorRight, kAnchorCentreX, anchor.left, anchor.right,
             client.left, client.right, result.left, result.right);
  LayoutAxis(anchor.flags, kAnchorTop, kAnchorBottom, kAnchorCentreY, anchor.top, anchor.bottom,
             client.top, client.bottom, result.top, result.bottom);
  return result;
}

RECT GrowAroundCentre(const RECT& window, int dx, int dy) {
  RECT result = window;
  result.left -= dx / 2;
  // Taking the rest as dx - dx / 2 keeps the total exact: 5 splits into 2 and 3, -5 into -2 and
  // -3.
  result.right += dx - dx / 2;
  result.top -= dy / 2;
  result.bottom += dy - dy / 2;
  return result;
}

RECT FitIntoScreen(const RECT& window, int screenWidth, int screenHeight) {
  RECT result = window;
  // Only the size is tested, so a smaller rectangle lying off the screen is returned unmoved.
  if (result.right - result.left > screenWidth) {
    result.left = 0;
    result.right = screenWidth - 1;
  }
  if (result.bottom - result.top > screenHeight) {
    result.top = 0;
    result.bottom = screenHeight - 1;
  }
  return result;
}

POINT CentredMaximisedPosition(const RECT& window, int maxWidth, int maxHeight, int screenWidth,
                               int screenHeight) {
  POINT at;
  at.x = window.left - (maxWidth - (window.right - window.left)) / 2;
  at.y = window.top - (maxHeight - (window.bottom - window.top)) / 2;
  if (at.x + maxWidth > screenWidth) at.x = screenWidth - maxWidth;
  if (at.y + maxHeight > screenHeight) at.y = screenHeight - maxHeight;
  // The clamp to 0 comes last so that it wins when the maximum exceeds the screen: 1200 on 1000
  // gives -200 first, then 0.
  if (at.x < 0) at.x = 0;
  if (at.y < 0) at.y = 0;
  return at;
}
