/*
 * Two threads each wait on one registry key for a wallpaper change and tell the tray window about
 * it. Each round takes the current path and checksum as a baseline, waits, then compares. A
 * foreign picture's path and tiling go into the settings and the message carries lParam 1; the
 * program's own picture or an animated one gives lParam 0. The threads share a stop event, which
 * must exist before they start, and a counter that keeps one change from being reported twice.
 */
#include "shell/WallpaperWatch.h"

#include <objbase.h>
#include <stdlib.h>

#include "classlib/Registry.h"
#include "classlib/Win.h"
#include "controls/InfoRequests.h"
#include "engine/AppSettings.h"
#include "engine/ApplyWallpaper.h"
#include "engine/TemplateHost.h"
#include "engine/TrayWindowLink.h"
#include "shell/TrayMenu.h"
#include "shell/TrayWindow.h"
#include "support/FileScanner.h"
#include "support/Paths.h"
#include "support/Translation.h"
#include "themes/ThemesWindow.h"

namespace {

const char kDesktopKey[] = "Control Panel\\Desktop";
const char kActiveDesktopKey[] = "Software\\Microsoft\\Internet Explorer\\Desktop\\General";
const char kRunKey[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";
const char kAnimatedTemplate[] = "AnimatedWp";
const DWORD kNotRunningPollMs = 500;
// The Control Panel watcher waits this long for the Active Desktop
// watcher, which reports the same change when both keys are written.
const DWORD kSettleMs = 1500;
const DWORD kQuestionSpacingMs = 10000;

volatile LONG g_watcherCounter = 0;
// Set by the shutdown: the watchers stop waiting for the registry.
HANDLE g_stopEvent = NULL;
// Has a meaning only once g_asked is set; without that flag, a tick count below 10000 would hold
// back the first question.
DWORD g_lastQuestionTick = 0;
int g_asked = 0;

// A zero timeout polls without blocking, and the manual-reset event stays set, so both threads can
// see it.
int Stopping() { return WaitForSingleObject(g_stopEvent, 0) == WAIT_OBJECT_0; }

// The picture named by "Wallpaper" and the checksum of its file.
void ReadWallpaper(CRegistryKey& key, CString& path, DWORD& checksum) {
  char buffer[MAX_PATH + 1] = "";
  ULONG chars = MAX_PATH;
  if (key.QueryStringValue("Wallpaper", buffer, &chars) != ERROR_SUCCESS) buffer[0] = 0;
  path = buffer;
  // The checksum stays 0 when no picture is named or its file can't be opened.
  checksum = 0;
  CFileInfo file;
  if (!path.IsEmpty() && file.CreateFromPath(path)) checksum = file.GetChecksum();
}

// Waits for a change of the key's values or for the shutdown: 1 on a
// change, 0 when the watch ends.
int AwaitKeyChange(CRegistryKey& key, HANDLE event) {
  ResetEvent(event);
  if (RegNotifyChangeKeyValue(key, FALSE, REG_NOTIFY_CHANGE_LAST_SET, event, TRUE) !=
      ERROR_SUCCESS) {
    return 0;
  }
  const HANDLE handles[2] = {event, g_stopEvent};
  // When both events are set the wait returns the lower index, the key's, so the stop event is
  // tested again to let the shutdown win.
  return WaitForMultipleObjects(2, handles, FALSE, INFINITE) == WAIT_OBJECT_0 && !Stopping();
}

CString ExpandPath(const CString& path) {
  char expanded[MAX_PATH + 1] = "";
  const DWORD length = ExpandEnvironmentStringsA(path, expanded, sizeof(expanded));
  // The length includes the closing null. A result too long for the buffer returns the size it
  // needs, and the path is then kept unexpanded.
  return length > 0 && length <= sizeof(expanded) ? CString(expanded) : path;
}

int IsOwnPicture(const CString& path) {
  ResolveWallpaperFilePath();
  const CString own[] = {objSettings.ReadText(objSettings.m_wallpaperFilePath),
                         objSettings.ReadText(objSettings.m_templatePagePath),
                         objSettings.ReadText(objSettings.m_clocksDir)};
  for (const CString& file : own) {
    // An unset path is skipped, so it can never count as a match.
    if (!file.IsEmpty() && path.CompareNoCase(file) == 0) return 1;
  }
  return 0;
}

int IndexOfActiveTemplate(const char* name) {
  CStringArray active;
  objSettings.ReadTextList(objSettings.m_activeTemplates, active);
  for (int i = 0; i < active.GetSize(); ++i) {
    if (active[i] == name) return i;
  }
  return -1;
}

// The other vendor's animated wallpaper is shown: at most every 10 s the
// user is asked to use the template made for it; on Yes its own start
// entry goes and the template's options open.
void AskAboutAnimatedWallpaper() {
  const DWORD now = GetTickCount();
  // Unsigned subtraction survives the wrap of the tick count: from 0xFFFFFF00 to 0x100 gives 512
  // ms, still inside the spacing.
  if (g_asked && now - g_lastQuestionTick < kQuestionSpacingMs) return;
  g_asked = 1;
  g_lastQuestionTick = now;
  const int active = IsTemplateActive(kAnimatedTemplate);
  const CString intro =
      TranslateText("Elefun animated wallpaper detected\nIt is recommended to activate 'Elefun "
                    "wallpapers' template\nto utilize all Dekorama`s features with animated "
                    "background") +
      "\n";
  const CString ask = active
                          ? TranslateText("Do you wish to set animated wallpaper parameters right now")
                          : TranslateText("Do you wish to enable animated wallpaper support right now");
  CTrayWindow* tray = pMainDialogWindow;
  const HWND themes = tray != NULL ? GetThemesWindowHandle(tray->dlgDKorama) : NULL;
  CWnd* owner = themes != NULL ? CWnd::FromHandle(themes) : tray;
  if (AskQuestion(intro + ask + "?", TranslateText("Elefun wallpaper"), NULL, owner) != IDYES) {
    return;
  }
  // Toggling a template that is already active would switch it off.
  if (!active) ToggleTemplate(kAnimatedTemplate);
  if (!HasTrayWindow()) return;
  // The restart is needed only when the other program's start entry went.
  CRegistryKey run;
  if (run.Open(HKEY_LOCAL_MACHINE, kRunKey) == ERROR_SUCCESS &&
      run.DeleteValue("EleFunAnimatedWallpaper") == ERROR_SUCCESS) {
    ShowInfo(TranslateText("Warning: You should restart computer to apply changes"));
  }
  const int index = IndexOfActiveTemplate(kAnimatedTemplate);
  if (index >= 0) {
    // Each active template has a block of kTemplateTrayItems command ids, so index 2 starts at the
    // first id plus twice that number. The index is looked up after the toggle, which can change
    // the list.
    PostToTrayWindow(WM_COMMAND, ID_TRAY_TEMPLATE_ITEM_FIRST + kTemplateTrayItems * (UINT)index,
                     kOpenActiveTemplateOptions);
  }
}

// A notification of the key: decides whether the new picture is the
// user's own and reports it.
void ReportChange(CRegistryKey& key, UINT report, const CString& oldPath, DWORD oldChecksum) {
  CString path;
  DWORD checksum = 0;
  ResolveWallpaperFilePath();
  ReadWallpaper(key, path, checksum);
  // The notification covers every value of the key, so an unrelated write ends here. The checksum
  // catches a picture rewritten under the same name.
  if (path.IsEmpty() || (path == oldPath && checksum == oldChecksum)) return;
  CString tile;
  key.QueryStringValue("TileWallpaper", tile);
  const CString expanded = ExpandPath(path);
  if (IsOwnPicture(expanded)) {
    PostToTrayWindow(report, 0, 0);
    return;
  }
  CRegistryKey animated;
  if (animated.Open(HKEY_LOCAL_MACHINE, GetAnimatedWallpaperKey(expanded), KEY_READ) ==
      ERROR_SUCCESS) {
    AskAboutAnimatedWallpaper();
    ++objSettings.m_foreignChangeCounter;
    PostToTrayWindow(report, 0, 0);
    return;
  }
  const int tiled = atoi(tile);
  // The settings are filled before the message is posted, because its handler reads the path and
  // tiling from them. A missing tile value counts as 0, not tiled.
  objSettings.m_lasUsrWallTile = tiled;
  objSettings.m_lasUsrWallStr = tiled ? (DWORD)-1 : (DWORD)-2;
  objSettings.WriteText(objSettings.m_lasUsrWall, expanded);
  PostToTrayWindow(report, 0, 1);
}

}  // namespace

// The last key part comes from the file name without folder or extension: "C:\Pics\Lake.bmp" gives
// "Lake Wallpaper".
CString GetAnimatedWallpaperKey(const char* path) {
  return CString("Software\\EleFun Multimedia\\") +
         GetPathParts(path, FALSE, FALSE, TRUE, FALSE) + " Wallpaper";
}

void StartWallpaperWatchers() {
  if (g_stopEvent == NULL) g_stopEvent = CreateEventA(NULL, TRUE, FALSE, NULL);
  if (g_stopEvent == NULL) return;
  // The event is reused, so a start after a stop must clear it or the new threads would end at
  // once.
  ResetEvent(g_stopEvent);
  AfxBeginThread(WallpaperWatchThread, (LPVOID)0);
  AfxBeginThread(WallpaperWatchThread, (LPVOID)1);
}

// Only signals and does not wait: a thread that is sleeping or showing a question ends when it
// next tests the event.
void StopWallpaperWatchers() {
  if (g_stopEvent != NULL) SetEvent(g_stopEvent);
}

UINT __cdecl WallpaperWatchThread(LPVOID kindValue) {
  const int kind = (int)(INT_PTR)kindValue;
  const UINT report = kind == 0 ? WM_DK_WALLPAPER_CHANGED : WM_DK_ACTIVEDESKTOP_CHANGED;
  CoInitialize(NULL);
  CRegistryKey key;
  HANDLE event = CreateEventA(NULL, TRUE, FALSE, NULL);
  if (event != NULL &&
      key.Open(HKEY_CURRENT_USER, kind == 0 ? kDesktopKey : kActiveDesktopKey,
               KEY_READ | KEY_NOTIFY) == ERROR_SUCCESS) {
    for (;;) {
      CTrayWindow* tray = pMainDialogWindow;
      // Run state -1 ends the watch, 1 watches, and any other value is polled again every 500 ms.
      if (tray == NULL || tray->m_runState == -1 || Stopping()) break;
      if (tray->m_runState != 1) {
        Sleep(kNotRunningPollMs);
        continue;
      }
      CString path;
      DWORD checksum = 0;
      ReadWallpaper(key, path, checksum);
      if (!AwaitKeyChange(key, event)) break;
      if (kind == 0) {
        const LONG seen = g_watcherCounter;
        Sleep(kSettleMs);
        // If the counter went from 4 to 5 during the sleep, the other watcher has taken this
        // change. The next round then reads a new baseline, so it isn't reported later either.
        if (g_watcherCounter != seen) continue;
      } else {
        InterlockedIncrement(&g_watcherCounter);
      }
      ReportChange(key, report, path, checksum);
    }
  }
  if (event != NULL) CloseHandle(event);
  key.Close();
  CoUninitialize();
  return 0;
}
