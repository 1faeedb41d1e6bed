// The program folder and name, the per-user data folder and how the name of
// a data file resolves against it.
#ifndef SUPPORT_USERDATA_H
#define SUPPORT_USERDATA_H

#include "classlib/Core.h"

#include <stdio.h>

// Drive and folder of the running executable, ending with a backslash.
const char* GetProgramFolder();

// Base name (no folder, no extension) of the program as it was started:
// taken from the program part of the process's command line when that
// resolves, else from the module file name. It names the user-data folder,
// the configuration file, the Startup shortcut, the language and help files
// and the instance names, so a copy started under another name keeps
// separate data.
const char* GetProgramName();

// The per-user data folder, ending with a backslash, created (one level)
// when missing: the folder of the command-line option "ul"; "UserData" in
// the program folder when "ul" has an empty value; otherwise the folder
// named like the program in the user's application-data folder (in the
// program folder when that has no file-system path). Kept after the first
// call.
CString GetUserDataFolder();

// The last case of GetUserDataFolder alone, ignoring "ul".
CString GetAppDataFolder();

// Where a data file called name lives: names shorter than 4 characters,
// names with a drive ("X:...") and network paths ("\\server\...") are taken
// as they are; a name beginning with one backslash goes under "UserData" of
// the program folder; any other name is put in the user-data folder.
CString ResolveUserDataPath(const char* name);

// Opens the data file called name (ResolveUserDataPath) with the C library
// mode given; the resolved path goes to resolvedPath when given. Null when
// the file cannot be opened.
FILE* OpenUserDataFile(const char* name, const char* mode, CString* resolvedPath);

#endif  // SUPPORT_USERDATA_H
