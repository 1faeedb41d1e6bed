// Fitting a picture into a rectangle with its proportions kept.
#include "classlib/Core.h"

#ifndef SUPPORT_FITRECT_H
#define SUPPORT_FITRECT_H

// Replaces rect by the largest rectangle of the image's width-to-height
// ratio that fits in it, centred; the image may grow or shrink. The
// rectangle is left as it is when it or the image has no area.
void FitRectProportional(RECT& rect, int imageWidth, int imageHeight);

#endif  // SUPPORT_FITRECT_H
