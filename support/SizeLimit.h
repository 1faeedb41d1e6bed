// Keeping a window size to a share of the screen's work area.
#include "classlib/Core.h"

#ifndef SUPPORT_SIZELIMIT_H
#define SUPPORT_SIZELIMIT_H

// A width larger than 0.8 x the area's width becomes 0.8 x that width, cut
// to an integer; the same for the height. Smaller sizes are left alone.
void LimitSizeToArea(SIZE& size, const RECT& area);

#endif  // SUPPORT_SIZELIMIT_H
