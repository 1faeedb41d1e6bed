// Loading libraries by their full path: an optional system library from
// the system folder, and the program's own modules from the program
// folder, never through the library search path. A module loaded from
// another folder (a template renderer in the "Template" folder) would
// otherwise find a file of that name beside itself first, and a bare name
// finds a file of that name in the current folder.
#include "classlib/Core.h"

#ifndef SUPPORT_SYSTEMLIBRARY_H
#define SUPPORT_SYSTEMLIBRARY_H

#ifdef _WIN32

// The system folder's fileName, loaded; null when it is missing or does
// not load.
HMODULE LoadSystemLibrary(const char* fileName);

// The module fileName of the program folder, or null when it is missing or
// does not load. No error box is shown for a module that cannot be loaded.
HMODULE LoadProgramModule(const char* fileName);

// Loads the module at path (a full path); null when it does not load.
HMODULE LoadModuleFromPath(const char* path);

#endif  // _WIN32

#endif  // SUPPORT_SYSTEMLIBRARY_H
