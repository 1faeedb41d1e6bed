/*
 * Carries a wallpaper change from a picture path to the desktop. Both entry points obtain a
 * bitmap, one by full generation and the other by loading a picture and adding template layers,
 * then write it to the wallpaper file, update the wallpaper keys and set the desktop page, in that
 * order. Each step runs only if the file was written, so a failed write leaves keys and page
 * untouched. The file's path is computed on first use and kept in objSettings, and the tray icon
 * shows busy meanwhile.
 */
#include "engine/ApplyWallpaper.h"

#include "engine/AppSettings.h"
#include "engine/DesktopPage.h"
#include "engine/GenerateWallpaper.h"
#include "engine/DesktopWindows.h"
#include "engine/TemplateLayers.h"
#include "engine/RenderRequest.h"
#include "engine/TrayWindowLink.h"
#include "engine/WallpaperKeys.h"
#include "support/BitmapFile.h"
#include "support/BitmapUtils.h"
#include "support/FetchBudget.h"
#include "support/FileOps.h"
#include "support/ImageCache.h"
#include "support/OnlineState.h"
#include "support/Paths.h"
#include "support/ReentryGuard.h"
#include "support/ShellRequests.h"
#include "support/Translation.h"
#include "support/UserData.h"

namespace {

// The offer of the wallpaper exchange, on a thread of its own: it only
// asks and posts the command to the tray window.
DWORD WINAPI ExchangePromptThread(LPVOID) {
  if (IsMachineOffline()) return 0;
  const CString text =
      TranslateText("Do you want to exhange your current wallpaper",
                    "Do you want to exhange one of your images for one of the public "
                    "wallpapers from our web-site") +
      "?\n" + TranslateText("It is free and can greatly enrich your collection") + "!";
  const int answer =
      RequestQuestion(text, TranslateText("Wallpaper exchange"),
                      reinterpret_cast<int*>(&objSettings.m_onWallpaperExchange), NULL);
  if (answer == IDYES) {
    objSettings.m_onWallpaperExchange = 0;
    PostToTrayWindow(WM_COMMAND, ID_EXCHANGE_WALLPAPER, 0);
  }
  return 0;
}

// Counts the change; every hundredth one (the 99th, 199th, ...) offers the
// exchange, except in the last regeneration before the program ends.
void CountWallpaperChange() {
  const DWORD changes = ++objSettings.m_appWPChanges;
  if (changes % 100 != 99 || objSettings.m_privacyState == 2) return;
  DWORD id = 0;
  // The question waits for the user, so it gets its own thread and the wallpaper change can
  // finish. Closing the handle afterwards only gives up the reference; the thread runs on.
  HANDLE thread = CreateThread(NULL, 0, ExchangePromptThread, NULL, 0, &id);
  if (thread != NULL) CloseHandle(thread);
}

// Entry counter for ApplyTemplatesToImageFile; a call that arrives while another is running is
// refused, not queued.
LONG g_applyingTemplates = 0;

}  // namespace

CTrayBusyGuard::CTrayBusyGuard() : m_armed(TRUE) {
  if (HasTrayWindow()) ShowTrayBusyIcon(0);
}

CTrayBusyGuard::~CTrayBusyGuard() {
  if (m_armed && HasTrayWindow()) ShowTrayIdleIcon(NULL);
}

int ResolveWallpaperFilePath() {
  if (!objSettings.ReadText(objSettings.m_wallpaperFilePath).IsEmpty()) return 1;
  const CString name = objSettings.ReadText(objSettings.m_wallpaperSystemFile);
  // A name with a backslash is taken as a complete path; a bare "wall.bmp" is placed in the
  // user-data folder.
  const CString path = name.Find('\\') >= 0 ? name : GetUserDataFolder() + name;
  objSettings.WriteText(objSettings.m_wallpaperFilePath, path);
  return 1;
}

CString GetWallpaperBitmapPath() {
  ResolveWallpaperFilePath();
  CString path = objSettings.ReadText(objSettings.m_wallpaperFilePath);
  CString extension = path.Right(4);
  extension.MakeLower();
  // The comparison uses a lower-case copy, so "wall.BMP" is kept, while "wall.jpg" becomes
  // "wall.jpg.bmp". Storing the result means the next call finds the ending and does not append it
  // again.
  if (extension != ".bmp") {
    path += ".bmp";
    objSettings.WriteText(objSettings.m_wallpaperFilePath, path);
  }
  return path;
}

// For "wall.bmp" the new picture is written to "wall.bmp.new", the current file moves to
// "wall.bmp.pre", and the new one then takes the name. A failure at any step removes the ".new"
// file and returns 0.
int ReplaceWallpaperFile(HBITMAP bitmap, const char* path) {
  if (bitmap == NULL || path == NULL || *path == 0) return 0;
  const CString target = path;
  const CString previous = target + ".pre";
  const CString fresh = target + ".new";
  CString error;
  if (!SaveBitmapFile(bitmap, fresh, NULL, &error)) {
    DeleteFileA(fresh);
    RequestNotice(error.IsEmpty() ? CString("Error creating wallpaper") : error);
    return 0;
  }
  // MoveFileA fails when the destination exists, so the older copy has to go first.
  DeleteFileA(previous);
  const BOOL kept = MoveFileA(target, previous);
  // An old file that could not be kept as ".pre" is replaced all the same:
  // only the copy is lost, not the change.
  if (MoveFileExA(fresh, target, MOVEFILE_REPLACE_EXISTING)) return 1;
  // The new file could not take the name: the previous one goes back.
  const DWORD code = GetLastError();
  if (kept) MoveFileA(previous, target);
  DeleteFileA(fresh);
  CString text;
  text.Format("Error creating wallpaper! File: %s (0x%X)", path, (unsigned)code);
  RequestNotice(text);
  return 0;
}

int PrepareAndSetWallpaper(const char* path, int mode, const char* theme) {
  // One budget for the web through the whole change, the desktop page too.
  const CFetchBudget budget(GetWebTimeLimitMs());
  CRenderRequest request;
  request.sImagePath = path;
  request.sTheme = theme;
  request.bWorkArea = objSettings.m_scrExcTas != 0 ? 1 : 0;
  // Mode -1 becomes display mode 0 and -2 becomes 1, both with layers and without the template
  // page. Modes from 0 up pass through unchanged.
  if (mode < 0) {
    request.bDrawLayers = 1;
    request.bNoTemplates = 1;
    request.nDisplayMode = mode == -1 ? 0 : 1;
  } else {
    request.nDisplayMode = mode;
  }
  // This block must come after the mode handling, since it takes back the layers that a negative
  // mode has just requested.
  if (objSettings.m_privacyState == 2) {
    request.bDrawLayers = 0;
    request.bNoTemplates = 1;
    request.bNoPage = 1;
    request.bPreview = 1;
  }

  int done = 0;
  {
    // The inner scope makes the guard's destructor run before the final icon is chosen below;
    // otherwise it would replace a wallpaper icon with the idle one.
    CTrayBusyGuard busy;
    if (GenerateWallpaper(&request) && request.hResult != NULL) {
      const CString file = GetWallpaperBitmapPath();
      if (ReplaceWallpaperFile(request.hResult, file)) {
        SetWallpaperKeys(file, 1);
        if (SetActiveDesktopPage(file)) {
          done = 1;
          PostToTrayWindow(WM_DK_ACTIVEDESKTOP_CHANGED, 0, 0);
          // Reached only after the file, keys and page have all succeeded. Every other way out
          // leaves the guard armed, so the idle icon returns.
          busy.Disarm();
          CountWallpaperChange();
        }
      }
    }
  }
  if (HasTrayWindow()) {
    ShowTrayIdleIcon(done && objSettings.m_showTrayIconAsWP == 1 ? request.hResult : NULL);
  }
  return done;
}

int ApplyTemplatesToImageFile(const char* path, int fillKind) {
  CReentryGuard guard(&g_applyingTemplates, kReentryTryEnter);
  if (!guard.IsEntered()) return 0;
  if (path == NULL || *path == 0 || IsWebPagePath(path) || !CheckPathExists(path)) return 0;
  if (HasTrayWindow()) ShowTrayBusyIcon(0);
  const CFetchBudget budget(GetWebTimeLimitMs());

  IImageSource& images = GetImageCache();
  CBitmap* picture = images.LoadImageFile(path);
  // Detach takes the bitmap handle out of the CBitmap, so freeing the image below does not delete
  // it. This function then owns the handle.
  HBITMAP composed = picture ? (HBITMAP)picture->Detach() : NULL;
  images.FreeImage(&picture);
  int result = 0;
  if (composed != NULL) {
    // Passed by address, so the composition can substitute another bitmap; everything below must
    // use composed and no earlier copy of the handle.
    ComposeTemplateLayers(&composed, fillKind);
    const CString file = GetWallpaperBitmapPath();
    if (ReplaceWallpaperFile(composed, file)) {
      SetWallpaperKeys(file, 0);
      result = SetActiveDesktopPage(file);
    }
  }
  if (HasTrayWindow()) {
    ShowTrayIdleIcon(objSettings.m_showTrayIconAsWP == 1 ? composed : NULL);
  }
  // Deleted last, because the tray icon above may be made from this bitmap.
  SafeDeleteObject(&composed);
  return result;
}

void SetDesktopIconsHidden(int hide) {
  if (!HasTrayWindow()) return;
  // Without a list view there are no icons to hide or show.
  HWND icons = FindDesktopListView();
  if (icons == NULL) return;
  // The same command is posted for hiding and showing, so it is sent only when the current
  // visibility differs from the wish. Values of hide other than 0 and 1 do nothing.
  const BOOL visible = IsWindowVisible(icons);
  if ((hide == 1 && visible) || (hide == 0 && !visible)) {
    PostToTrayWindow(WM_COMMAND, ID_HIDE_SHOW_ICONS, 0);
  }
}
