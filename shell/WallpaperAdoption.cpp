#include "shell/WallpaperAdoption.h"

#include <stdio.h>

#include "classlib/Win.h"
#include "controls/InfoRequests.h"
#include "engine/AppSettings.h"
#include "engine/ApplyWallpaper.h"
#include "engine/TrayWindowLink.h"
#include "resources/dekorama/DekoramaIds.h"
#include "shell/TrayWindow.h"
#include "support/FileOps.h"
#include "support/ImageLoaders.h"
#include "support/Paths.h"
#include "support/ReentryGuard.h"
#include "support/ShellFolders.h"
#include "support/Translation.h"

namespace {

LONG g_adopting = 0;
// Grows with every offer in this process, so that two pictures adopted in
// one run never share a name.
int g_offerCounter = 0;

// Offers the picture for the collection; on Yes it is saved among the
// user's pictures and the themes window opens to select it.
void OfferForCollection(const CString& source) {
  if (objSettings.m_autoAddExtWP >= 2) return;
  const CString pictures = GetPicturesFolder();
  const CString target =
      GetAdoptedWallpaperPath(pictures, objSettings.m_appStarts, ++g_offerCounter,
                              objSettings.m_watchWallpaperSaveJpg != 0, source);
  int remembered = (int)objSettings.m_autoAddExtWP;
  const int answer =
      AskQuestion(TranslateText("Do you want to add this image to your collection") + "?",
                  TranslateText("New wallpaper"), &remembered, pMainDialogWindow);
  objSettings.m_autoAddExtWP = (DWORD)remembered;
  if (answer != IDYES || !HasTrayWindow()) return;
  // The shared Pictures folder and its "Wallpapers" folder, when missing.
  CreateDirectoryA(pictures, NULL);
  EnsureFolderOfPath(target);
  int saved = 0;
  if (objSettings.m_watchWallpaperSaveJpg) {
    saved = GetPixportBinding().ConvertToJpg(source, target,
                                             (int)objSettings.m_watchWallpaperSaveJpQ);
  }
  // Without a JPEG the copy keeps the source's own format and extension.
  CString file = target;
  if (!saved) {
    file = GetAdoptedWallpaperPath(pictures, objSettings.m_appStarts, g_offerCounter, 0, source);
    saved = CopyFileA(source, file, FALSE) ? 1 : 0;
  }
  if (!saved) return;
  objSettings.WriteText(objSettings.m_adoptedWallpaper, file);
  PostToTrayWindow(WM_COMMAND, ID_TRAY_OPEN, 0);
}

}  // namespace

CString GetAdoptedWallpaperPath(const char* picturesFolder, DWORD starts, int counter,
                                int asJpeg, const char* source) {
  CString path = picturesFolder;
  AppendPathPart(path, "Wallpapers");
  char name[64];
  snprintf(name, sizeof(name), "Wallpaper_%lu_%i", (unsigned long)starts, counter);
  AppendPathPart(path, name);
  path += asJpeg ? CString(".jpg") : GetPathParts(source, FALSE, FALSE, FALSE, TRUE);
  return path;
}

int AdoptForeignWallpaper(LPARAM lParam) {
  CReentryGuard outermost(&g_adopting, kReentryTryEnter);
  if (!outermost.IsEntered()) return 1;
  const CString path = objSettings.ReadText(objSettings.m_lasUsrWall);
  if (path.IsEmpty() || !objSettings.m_watchWallpaper) return 1;
  ResolveWallpaperFilePath();
  const CString own = objSettings.ReadText(objSettings.m_wallpaperFilePath);
  if (own.IsEmpty() || path.CompareNoCase(own) == 0 || lParam == 0) return 1;
  OfferForCollection(path);
  // Morphing templates are not drawn over another program's picture.
  CReentryGuard counted(&objSettings.m_noMorphing);
  ApplyTemplatesToImageFile(path, objSettings.m_lasUsrWallTile);
  return 1;
}
