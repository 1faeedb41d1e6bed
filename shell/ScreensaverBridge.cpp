/*
 * Draws wallpaper pictures for the slide-show screensaver on two routes that meet in
 * GenerateScreensaverImage: a thread woken by a named event passes null, and a copy-data message
 * starts a thread with a heap path. g_generating admits one drawing at a time, and a request
 * arriving meanwhile is dropped, not queued. For shutdown, the tray window must leave run state 1
 * before SignalScreensaverRequest is called, or the thread draws and waits again.
 */
#include "shell/ScreensaverBridge.h"

#include <stdio.h>
#include <string.h>

#include "classlib/Win.h"
#include "controls/InfoRequests.h"
#include "engine/AppSettings.h"
#include "engine/ThemeList.h"
#include "shell/ChangeRules.h"
#include "shell/TrayWindow.h"
#include "shell/WallpaperApp.h"
#include "support/BitmapFile.h"
#include "support/ReentryGuard.h"
#include "support/TextHelpers.h"
#include "support/Translation.h"
#include "support/UserData.h"

namespace {

const char kEventName[] = "DK_GENERATE_FILE";
LONG g_generating = 0;
HANDLE g_requestEvent = NULL;

int FileExists(const char* path) { return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES; }

}  // namespace

void SignalScreensaverRequest() {
  if (g_requestEvent != NULL) SetEvent(g_requestEvent);
}

UINT __cdecl ScreensaverRequestThread(LPVOID) {
  // Auto-reset: several signals during one drawing leave the event set once, so they cause a
  // single further pass.
  HANDLE event = CreateEventA(NULL, FALSE, FALSE, kEventName);
  if (event == NULL) return 0;
  g_requestEvent = event;
  for (;;) {
    WaitForSingleObject(event, INFINITE);
    CTrayWindow* tray = pMainDialogWindow;
    if (tray == NULL || tray->m_runState != 1) break;
    GenerateScreensaverImage(NULL);
  }
  g_requestEvent = NULL;
  CloseHandle(event);
  return 0;
}

UINT __cdecl GenerateScreensaverImage(LPVOID requested) {
  CString* asked = (CString*)requested;
  const CString target = asked != NULL ? *asked : GetAppDataFolder() + "DKSaver.bmp";
  // Freed before the first early return, so no exit leaks it; target already holds the text.
  delete asked;
  CReentryGuard single(&g_generating, kReentryTryEnter);
  if (!single.IsEntered()) return 0;
  // The screensaver has not taken the previous picture yet.
  const CString partial = target + "_";
  if (FileExists(target) || FileExists(partial)) return 0;
  CThemeList* themes = objSettings.m_pThemes;
  CTrayWindow* tray = pMainDialogWindow;
  if (themes == NULL || tray == NULL) return 0;
  const int count = themes->GetImageCount();
  int position = themes->ChooseNextImage(0);
  // With 5 images a position of 5 is replaced by RandomInRange(0, 4); with none it becomes -1 and
  // the notice follows.
  if (position < 0 || position >= count) position = count > 0 ? RandomInRange(0, count - 1) : -1;
  if (position < 0 || position >= count) {
    ShowInfo(TranslateText("No images found") + "!");
    return 0;
  }
  const CRect desktop = CWallpaperApp::GetDesktopRect();
  HBITMAP bitmap = NULL;
  tray->DrawPicture(themes->GetEntryAtPosition(position), &bitmap, desktop.Width(),
                    desktop.Height(), 1);
  if (bitmap == NULL) return 0;
  const int saved = SaveBitmapFile(bitmap, partial, NULL);
  DeleteObject(bitmap);
  _flushall();
  // The screensaver sees the whole picture or none.
  if (saved) MoveFileA(partial, target);
  else DeleteFileA(partial);
  return 0;
}

LRESULT HandleScreensaverCopyData(const void* data, unsigned size) {
  if (data == NULL || size == 0 || size >= MAX_PATH) return 0;
  char path[MAX_PATH];
  memcpy(path, data, size);
  // The size test leaves room for this zero: 259 bytes put it in path[259], the last element.
  path[size] = 0;
  // Any program can send this message: only a plain local bitmap path.
  if (!IsAcceptableSaverPath(path)) return 0;
  // The thread outlives the local array, so it gets a heap copy to free; 1 means asked for, not
  // drawn.
  AfxBeginThread(GenerateScreensaverImage, new CString(path));
  return 1;
}
