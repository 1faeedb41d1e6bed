// Loading an optional system library by its full path in the system
// folder. A module loaded from another folder (a template renderer in the
// "Template" folder) would otherwise find a file of that name beside
// itself first.
#include "classlib/Core.h"

#ifndef SUPPORT_SYSTEMLIBRARY_H
#define SUPPORT_SYSTEMLIBRARY_H

#ifdef _WIN32

// The system folder's fileName, loaded; null when it is missing or does
// not load.
HMODULE LoadSystemLibrary(const char* fileName);

#endif  // _WIN32

#endif  // SUPPORT_SYSTEMLIBRARY_H
