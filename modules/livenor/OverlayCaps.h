// What the display driver says of its overlays, and whether the animated
// desktop's overlay fits it: a frame of frameWidth stretched over a screen
// of screenWidth, shown through a destination colour key.
#ifndef MODULES_LIVENOR_OVERLAYCAPS_H
#define MODULES_LIVENOR_OVERLAYCAPS_H

#include "classlib/Core.h"

struct COverlayCaps {
  int overlay;         // overlays at all
  int stretch;         // overlays may be stretched
  DWORD minStretch;    // stretch factors x 1000
  DWORD maxStretch;
  DWORD alignDest;     // required multiple of the destination width; 0: none
  DWORD alignSource;   // required multiple of the source width; 0: none
  int destinationKey;  // destination overlay colour keys
};

// 1 when the overlay can be made: overlay and stretching present, the
// factor screenWidth * 1000 / frameWidth within the driver's limits, the
// alignments met and destination keys supported.
int OverlayCapsFit(const COverlayCaps& caps, int screenWidth, int frameWidth);

#endif  // MODULES_LIVENOR_OVERLAYCAPS_H
