// The shell's special folders, its folder chooser and its recycle bin.
#ifndef SUPPORT_SHELLFOLDERS_H
#define SUPPORT_SHELLFOLDERS_H

#include "classlib/Core.h"

// Writes the path of the special folder csidl into buffer (MAX_PATH
// characters): empty when the folder has no file-system path. When the
// shell cannot be asked, FALSE and the buffer holds "c:\temp\", which
// callers then use.
BOOL GetSpecialFolderPath(char* buffer, int csidl);

// The user's documents folder, or its shell name when it has no path.
CString GetMyDocumentsFolder();

// The shared pictures folder, or "Pictures" in the documents folder.
CString GetPicturesFolder();

// The shell's folder chooser (file-system folders only, with a status line
// showing the selected folder). The tree starts at root when given; the
// folder in path is selected at first. On OK path (MAX_PATH characters)
// receives the chosen folder; TRUE when it is not empty. Cancel: FALSE,
// path unchanged.
BOOL BrowseForFolder(const char* title, char* path, const char* root, HWND owner);

// Moves the file to the recycle bin without questions or progress.
BOOL RecycleFile(const char* path);

#endif  // SUPPORT_SHELLFOLDERS_H
