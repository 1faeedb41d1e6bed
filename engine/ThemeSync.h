// Synchronisation of a theme with its folder when the themes file is
// loaded: whether this load synchronises the theme, which folder it looks
// at, and the pictures found there.
#ifndef ENGINE_THEMESYNC_H
#define ENGINE_THEMESYNC_H

#include "classlib/Core.h"

#include "engine/WallpaperEntry.h"

// The file masks of the pictures a synchronised folder contributes.
extern const char kThemeFolderMasks[];

// Whether this load synchronises theme: only when its sync flag is set;
// then syncCount ("uint-themeSyncCount") decides: 0 at every load; 3 when
// the theme's folder was written after the time kept in its "LAST-CHECK"
// attribute, which then becomes the folder's time; any other value when
// appStarts is a non-zero multiple of 3 x syncCount.
BOOL DecideThemeSync(CWallpaperEntry& theme, DWORD syncCount, DWORD appStarts);

// The folder that a theme is synchronised with: the folder named by the
// theme's attributes (a separator is added when it has none), or else the
// folder of the theme's first picture. Empty when there is neither.
CString GetThemeSyncFolder(const char* attributesFolder, const char* firstPicture);

// TRUE when the folder can be reached now (it exists); a theme whose folder
// cannot be reached (an unplugged drive, a lost network share) keeps all
// its images.
BOOL IsSyncFolderReachable(const char* folder);

// Appends to paths the picture files of folder (and of its subfolders with
// recurse), sorted by path; returns how many were found.
int ListFolderPictures(const char* folder, BOOL recurse, CStringArray& paths);

#endif  // ENGINE_THEMESYNC_H
