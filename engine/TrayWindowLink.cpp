/*
 * Passes calls from the rest of the program to the tray window through a table of function
 * pointers. One atomic pointer holds the current table; a function that needs it loads it into a
 * local, then tests the table and the wanted member before calling. Without either, the call does
 * nothing, and gives FALSE or NULL where it returns a value. The table is not copied, so it must
 * outlive its installation and any call still running through it.
 */
#include "engine/TrayWindowLink.h"

#include <atomic>

namespace {

std::atomic<const CTrayWindowHandlers*> g_tray(nullptr);

}  // namespace

// Gives back the table it replaces, so that a caller can restore it later; null disconnects the
// tray window.
const CTrayWindowHandlers* SetTrayWindowHandlers(const CTrayWindowHandlers* handlers) {
  return g_tray.exchange(handlers);
}

BOOL HasTrayWindow() { return g_tray.load() != nullptr; }

BOOL PostToTrayWindow(UINT message, WPARAM wParam, LPARAM lParam) {
  // A single load serves both the tests and the call: a second one could meet null or another
  // table exchanged in between.
  const CTrayWindowHandlers* tray = g_tray.load();
  return tray && tray->post ? tray->post(message, wParam, lParam) : FALSE;
}

void ShowTrayBusyIcon(int iconId) {
  const CTrayWindowHandlers* tray = g_tray.load();
  if (tray && tray->showBusyIcon) tray->showBusyIcon(iconId);
}

void ShowTrayIdleIcon(HBITMAP wallpaper) {
  const CTrayWindowHandlers* tray = g_tray.load();
  if (tray && tray->showIdleIcon) tray->showIdleIcon(wallpaper);
}

void ShowTrayBalloon(const char* title, const char* text, DWORD infoFlags, UINT timeoutMs) {
  const CTrayWindowHandlers* tray = g_tray.load();
  if (tray && tray->showBalloon) tray->showBalloon(title, text, infoFlags, timeoutMs);
}

void ApplyTrayDesktopIconSettings() {
  const CTrayWindowHandlers* tray = g_tray.load();
  if (tray && tray->applyDesktopIconSettings) tray->applyDesktopIconSettings();
}

HWND GetTrayDialogOwner() {
  const CTrayWindowHandlers* tray = g_tray.load();
  return tray && tray->dialogOwner ? tray->dialogOwner() : NULL;
}

IHostServices* GetTrayHostServices() {
  const CTrayWindowHandlers* tray = g_tray.load();
  return tray && tray->hostServices ? tray->hostServices() : NULL;
}

void SetTrayChangeRequest(int request) {
  const CTrayWindowHandlers* tray = g_tray.load();
  if (tray && tray->setChangeRequest) tray->setChangeRequest(request);
}

void RequestWallpaperRedraw() {
  // The request is set before the command is posted, so that it is already in place when the
  // message is handled.
  SetTrayChangeRequest(-2);
  PostToTrayWindow(WM_COMMAND, ID_CHANGE_WALLPAPER, 0);
}

HWND GetTrayWindowHandle() {
  const CTrayWindowHandlers* tray = g_tray.load();
  return tray && tray->window ? tray->window() : NULL;
}

BOOL PostToThemesWindow(UINT message, WPARAM wParam, LPARAM lParam) {
  const CTrayWindowHandlers* tray = g_tray.load();
  HWND themes = tray && tray->themesWindow ? tray->themesWindow() : NULL;
  // The null test matters: PostMessageA with a null window posts to the calling thread's own queue
  // and can report success.
  return themes != NULL && PostMessageA(themes, message, wParam, lParam);
}

void ShowTrayDesktopHint(const char* text) {
  const CTrayWindowHandlers* tray = g_tray.load();
  if (tray && tray->showDesktopHint) tray->showDesktopHint(text);
}

void ForgetTrayThemesWindow(void* window) {
  const CTrayWindowHandlers* tray = g_tray.load();
  if (tray && tray->forgetThemesWindow) tray->forgetThemesWindow(window);
}

void ShowTrayIconAgain() {
  const CTrayWindowHandlers* tray = g_tray.load();
  if (tray && tray->showTrayIcon) tray->showTrayIcon();
}

void UpdateTrayTipText() {
  const CTrayWindowHandlers* tray = g_tray.load();
  if (tray && tray->updateTrayTip) tray->updateTrayTip();
}

BOOL IsTrayUpdateCheckRunning() {
  const CTrayWindowHandlers* tray = g_tray.load();
  return tray && tray->updateCheckRunning ? tray->updateCheckRunning() : FALSE;
}

// TRUE says only that a handler was there and was called, not that the backup succeeded.
BOOL RunTrayBackupSettings() {
  const CTrayWindowHandlers* tray = g_tray.load();
  if (!tray || !tray->backupSettings) return FALSE;
  tray->backupSettings();
  return TRUE;
}

BOOL RunTrayRestoreSettings() {
  const CTrayWindowHandlers* tray = g_tray.load();
  if (!tray || !tray->restoreSettings) return FALSE;
  tray->restoreSettings();
  return TRUE;
}

BOOL RunTrayInstallScreensaver(int interactive) {
  const CTrayWindowHandlers* tray = g_tray.load();
  if (!tray || !tray->installScreensaver) return FALSE;
  tray->installScreensaver(interactive);
  return TRUE;
}
