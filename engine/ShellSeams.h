// Seams: engine functions that the application shell calls and whose
// parts are not in this build yet. Each is defined in a "...Seam.cpp"
// file of its own; the part that provides the real function replaces that
// file (same declaration) and drops it from engine/CMakeLists.txt.
//
//   ZoneActionSeam.cpp   RunZoneAction            zone actions
//   DesktopWindowsSeam.cpp WallpaperToScreenRect, ApplyIconLabelColors
//                                                desktop windows
#ifndef ENGINE_SHELLSEAMS_H
#define ENGINE_SHELLSEAMS_H

#include "classlib/Core.h"

#ifdef _WIN32

// Runs the action of an active zone; with hover only its tooltip shows.
void RunZoneAction(const char* action, int hover);

// Converts a rectangle between wallpaper and screen coordinates (toScreen
// 1: wallpaper to screen, 0: back): shifted by the work area's origin while
// web content is on the desktop, else left alone.
void WallpaperToScreenRect(RECT& rect, int toScreen);

// Gives the desktop's icon labels the text colour and the background
// colour, or a transparent background; background may be replaced by the
// colour key actually used.
void ApplyIconLabelColors(int transparent, COLORREF& background, COLORREF text);

#endif  // _WIN32

#endif  // ENGINE_SHELLSEAMS_H
