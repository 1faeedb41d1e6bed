// The shell's desktop windows: the icon list view (to hide the icons, to
// colour their labels, to tell where a double-click landed), the web
// content that the desktop may lay over the wallpaper (which moves the
// wallpaper's origin to the work area's), and bringing one of the
// program's windows to the front. Handles are cached process-wide and
// looked for again when they are no longer windows (the shell restarted).
#ifndef ENGINE_DESKTOPWINDOWS_H
#define ENGINE_DESKTOPWINDOWS_H

#include "classlib/Core.h"

#ifdef _WIN32

// The background the icon labels get when they are to be transparent over
// web content: made transparent on the "Progman" window by colour key.
const COLORREF kIconLabelColorKey = 0x7E7778;

// The desktop's icon list view, or null.
HWND FindDesktopListView();

// Converts a rectangle between wallpaper and screen coordinates (toScreen
// 1: wallpaper to screen, 0: back): moved by the work area's origin while
// the desktop shows web content, else left alone.
void WallpaperToScreenRect(RECT* rect, int toScreen);

// Gives the icon labels the text colour and the background *background;
// with transparent, a transparent background, and *background is set to
// the colour actually used. 0 when there is no list view, else 1.
int ApplyIconLabelColors(int transparent, COLORREF* background, COLORREF text);

// Makes window the active, topmost-drawn window, with the keyboard focus
// when setFocus is set; non-zero on success, 0 for no window.
int BringWindowToFront(HWND window, int setFocus);

// A box of this process that another of its windows waits on (that window
// disabled, the box visible, enabled and owned by it), as a question asked
// before the window closes; null when none is open.
HWND FindBoxBeingAnswered();

#endif  // _WIN32

#endif  // ENGINE_DESKTOPWINDOWS_H
