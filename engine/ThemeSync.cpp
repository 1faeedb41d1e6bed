/*
 * Decides whether a theme is due to be synchronised with its folder, works out which folder that
 * is, tests that it can be reached and lists the pictures in it. The functions share no state of
 * their own. The one thing kept between checks is the folder time, which the decision writes into
 * the theme's attributes.
 */
#include "engine/ThemeSync.h"

#include <stdio.h>

#include "engine/PictureFiles.h"
#include "support/FileOps.h"
#include "support/FileScanner.h"
#include "support/Paths.h"

const char kThemeFolderMasks[] =
    "*.bmp;*.gif;*.jpg;*.jpeg;*.png;*.pcx;*.tif;*.tga;*.tiff;*.wmf;*.ico;*.htm;*.html";

namespace {

#ifdef _WIN32
const char kFolderSeparator = '\\';
#else
const char kFolderSeparator = '/';
#endif

// Synchronises when the folder changed since the time kept with the theme;
// the folder's time is kept in both cases. A folder whose time cannot be
// read is not synchronised and nothing is kept.
BOOL FolderChangedSinceLastCheck(CWallpaperEntry& theme) {
  long long checkTime = 0;
  if (!GetFolderCheckTime(theme.GetFolderAttribute(""), checkTime)) return FALSE;
  // Must be read before the attribute is overwritten below; text without a leading number gives 0,
  // so any positive folder time then counts as newer.
  const long long lastCheck = strtoll(theme.GetFolderAttribute(kLastCheckAttribute), NULL, 10);
  char text[32];
  snprintf(text, sizeof(text), "%lld", checkTime);
  theme.SetFolderAttribute(kLastCheckAttribute, text);
  return checkTime > lastCheck;
}

}  // namespace

BOOL DecideThemeSync(CWallpaperEntry& theme, DWORD syncCount, DWORD appStarts) {
  if (!theme.m_nSyncAtStart) return FALSE;
  if (syncCount == 0) return TRUE;
  if (syncCount == 3) return FolderChangedSinceLastCheck(theme);
  // A syncCount of 2 gives a period of 6, so starts 6, 12 and 18 synchronise; the 64-bit product
  // cannot wrap to 0.
  const unsigned long long period = 3ull * syncCount;
  return appStarts != 0 && appStarts % period == 0;
}

CString GetThemeSyncFolder(const char* attributesFolder, const char* firstPicture) {
  if (attributesFolder != NULL && *attributesFolder != 0) {
    CString folder(attributesFolder);
    const char lastChar = folder[folder.GetLength() - 1];
    // The closing separator keeps the last folder name from being taken for a file name when the
    // path is cut.
    if (lastChar != '\\' && lastChar != '/') folder += kFolderSeparator;
    return GetFolderOfPath(folder);
  }
  if (firstPicture == NULL || *firstPicture == 0) return CString();
  return GetFolderOfPath(firstPicture);
}

BOOL IsSyncFolderReachable(const char* folder) {
  if (folder == NULL || *folder == 0 || IsUrlPath(folder)) return FALSE;
  return CheckPathExists(folder);
}

int ListFolderPictures(const char* folder, BOOL recurse, CStringArray& paths) {
  CFileInfoArray files;
  files.ScanFolder(folder, kThemeFolderMasks, recurse ? 1 : 0);
  for (int i = 0; i < files.GetSize(); ++i) paths.Add(files[i].GetFilePath());
  return files.GetSize();
}
