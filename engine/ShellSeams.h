// Seams: engine functions that the application shell calls and whose
// parts are not in this build yet. Each is defined in a "...Seam.cpp"
// file of its own; the part that provides the real function replaces that
// file (same declaration) and drops it from engine/CMakeLists.txt.
//
//   ZoneActionSeam.cpp   RunZoneAction            zone actions
#ifndef ENGINE_SHELLSEAMS_H
#define ENGINE_SHELLSEAMS_H

#include "classlib/Core.h"

// Provided for real: the desktop windows.
#include "engine/DesktopWindows.h"

#ifdef _WIN32

// Runs the action of an active zone; with hover only its tooltip shows.
void RunZoneAction(const char* action, int hover);

#endif  // _WIN32

#endif  // ENGINE_SHELLSEAMS_H
