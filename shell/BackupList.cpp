#include "shell/BackupList.h"

#include "controls/InfoRequests.h"
#include "engine/AppSettings.h"
#include "engine/ThemeList.h"
#include "engine/TrayWindowLink.h"
#include "resources/dekorama/DekoramaIds.h"
#include "shell/BackupSettings.h"
#include "shell/FileDialogs.h"
#include "shell/ThemesWindow.h"
#include "shell/TrayWindow.h"
#include "support/FileOps.h"
#include "support/Translation.h"

namespace {

// The themes window's message that closes it at once.
const UINT kCloseThemesWindowMessage = 0x8003;
const int kNoticeMs = 5000;
const DWORD kCloseStepMs = 100;
const DWORD kCloseLimitMs = 15000;

// The themes window while it is open, else the tray window.
CWnd* ListDialogOwner() {
  const HWND owner = GetTrayDialogOwner();
  return owner != NULL ? CWnd::FromHandle(owner) : NULL;
}

// Handles the messages waiting for this thread, so that the closing
// window can finish.
void PumpMessages() {
  MSG message;
  while (::PeekMessageA(&message, NULL, 0, 0, PM_REMOVE)) {
    ::TranslateMessage(&message);
    ::DispatchMessageA(&message);
  }
}

// Closes the themes window and waits, handling messages, until it is
// gone; FALSE when it is still open after the limit.
BOOL CloseThemesWindow(CTrayWindow* tray) {
  HWND themes = GetThemesWindowHandle(tray->dlgDKorama);
  if (themes != NULL) ::SendMessageA(themes, kCloseThemesWindowMessage, 0, 0);
  const DWORD start = ::GetTickCount();
  while (tray->dlgDKorama != NULL) {
    if (::GetTickCount() - start >= kCloseLimitMs) return FALSE;
    PumpMessages();
    ::Sleep(kCloseStepMs);
  }
  return TRUE;
}

// A themes file has the root element "d-korama".
BOOL IsThemesFile(const char* path) {
  CString text;
  return ReadFileToString(path, text) && text.Find("<d-korama>") >= 0;
}

}  // namespace

void BackupImageList(CTrayWindow*) {
  CWnd* owner = ListDialogOwner();
  CString path;
  if (!BrowseForFile(kAnyFilesFilter, &path, NULL, 1, 1, owner, 0, NULL) || path.IsEmpty()) return;
  if (CheckPathExists(path) && !ConfirmBackupOverwrite(CWnd::SafeHwnd(owner), path)) return;
  if (objSettings.m_pThemes == NULL) return;
  objSettings.m_pThemes->SaveThemes(path);
  ShowInfoTimed(TranslateText("Image list saved successfully") + "!", kNoticeMs, 0, -1);
}

void RestoreImageList(CTrayWindow* tray) {
  if (tray == NULL || objSettings.m_pThemes == NULL) return;
  CString path;
  if (!BrowseForFile(kAnyFilesFilter, &path, NULL, 1, 1, ListDialogOwner(), 1, NULL)) return;
  if (path.IsEmpty() || !CheckPathExists(path)) return;
  // Any other file would leave an empty list in place of the user's.
  if (!IsThemesFile(path)) {
    ShowInfoTimed(TranslateText("This file is not an image list") + "!", kNoticeMs, 0, -1);
    return;
  }
  const BOOL wasOpen = tray->dlgDKorama != NULL;
  // The window is closed before the lock is taken: its workers may need
  // the lock to finish.
  if (wasOpen && !CloseThemesWindow(tray)) {
    ShowInfoTimed(TranslateText("Main window can`t be closed now, please wait"), kNoticeMs, 0, -1);
    return;
  }
  {
    CSingleLock hold(&objSettings.m_generationLock, TRUE);
    objSettings.m_pThemes->LoadThemes(path);
  }
  ShowInfoTimed(TranslateText("Image list restored successfully") + "!", kNoticeMs, 0, -1);
  if (wasOpen) tray->PostMessage(WM_COMMAND, ID_TRAY_OPEN, 0);
}
