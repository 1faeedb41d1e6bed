// The screen's work area, small window-size helpers and the reference
// device context for drawing.
#include "classlib/Core.h"

#ifndef SUPPORT_DESKTOPINFO_H
#define SUPPORT_DESKTOPINFO_H

// The work area of the primary screen.
RECT GetWorkArea();

// Keeps size within 0.8 x the work area (see LimitSizeToArea). The work
// area is read when first needed and kept. Returns 1.
int LimitToWorkArea(SIZE& size);

// Gives the window, or its child controlId when that is not 0, the size
// cx x cy without moving it or changing the z-order. Nothing happens when
// there is no such child.
void SetWindowSize(HWND window, int controlId, int cx, int cy);

// Gives the window a taskbar button (WS_EX_APPWINDOW).
void SetAppWindowStyle(HWND window);

// With controlId 0: the width (height) of the window's frame and caption,
// i.e. the window's width (height) minus its client width (height).
// Otherwise the width (height) of the child control. 0 for no window or no
// such control.
int GetFrameOrItemWidth(HWND window, int controlId);
int GetFrameOrItemHeight(HWND window, int controlId);

// A device context on the display, made on first use and deleted at exit:
// the reference for compatible bitmaps and font metrics.
HDC GetDisplayDC();

#endif  // SUPPORT_DESKTOPINFO_H
