// The frame every element reads from its block: rectangle, opacity and the
// active desktop zone of an interactive element.
#include "classlib/Core.h"

#ifndef RENDERER_ELEMENTFRAME_H
#define RENDERER_ELEMENTFRAME_H

class IHostServices;

// Rectangle from "X:(", "Y:(", "W:(", "H:(" (right = X + W, bottom = Y + H,
// saturated), opacity from "OPACITY:(" (100 when empty, else 0..100). With
// a non-zero "INTERACTIVITY:(" and a host, the zone action is
// "INTERACTIVITY_ACTION:(" (else the "<INTERACTIVITY_ACTION>" tag pair)
// followed by "<TOOLTIP>" tooltip "</TOOLTIP>" when the tooltip
// ("INTERACTIVITY_TOOLTIP:(", else defaultTooltip) is not empty; a
// non-empty action is registered with the host. Returns 1.
int ReadElementFrame(const char* block, int* opacity, RECT* rectangle, IHostServices* host,
                     const char* defaultTooltip);

// a + b limited to the int range.
int SaturatedAdd(int a, int b);

#endif  // RENDERER_ELEMENTFRAME_H
