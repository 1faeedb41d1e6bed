// Showing the wallpaper file on the desktop: with the plain system call,
// or, while a desktop clock or Active Desktop templates are shown, through
// Active Desktop with the page "Dekorama-Wallpaper.html" that lays the
// clock and the templates over the bitmap.
#include "classlib/Core.h"

#ifndef ENGINE_DESKTOPPAGE_H
#define ENGINE_DESKTOPPAGE_H

#ifdef _WIN32

// The Active Desktop page's file name.
extern const char kDesktopPageFile[];  // "Dekorama-Wallpaper.html"

// Shows the bitmap as the wallpaper: 1 when the desktop was given it (the
// system accepted the file, or every Active Desktop step succeeded), 0
// when the file is missing or the system refused it. When a desktop page
// is needed and Active Desktop cannot be used, the page is skipped: the
// system call shows the bitmap, and one notice says so until Active
// Desktop works again. The desktop keeps its previous wallpaper on
// failure.
int SetActiveDesktopPage(const char* bitmapPath);

// The clock to show, as an index into the clock lists, or -1.
int GetSelectedClockIndex();

// Warns when a clock is chosen and the Flash player is not registered.
void IsFlashInstalled();

// Text made safe inside an HTML attribute in single or double quotes.
CString EscapeHtmlAttribute(const char* text);

#endif  // _WIN32

#endif  // ENGINE_DESKTOPPAGE_H
