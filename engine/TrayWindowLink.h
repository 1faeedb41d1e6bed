// What the wallpaper engine asks of the tray window. The tray window
// belongs to the application shell, above the engine, so the shell
// installs these handlers once its tray window exists and removes them
// before the window goes. While none are installed there is no tray
// window: the calls below then do nothing (HasTrayWindow is FALSE).
#include "classlib/Core.h"

#ifndef ENGINE_TRAYWINDOWLINK_H
#define ENGINE_TRAYWINDOWLINK_H

#ifdef _WIN32

class IHostServices;

// Private messages and commands of the tray window that the engine sends.
enum {
  WM_DK_ACTIVEDESKTOP_CHANGED = WM_USER + 7,  // a new wallpaper was set
  ID_CHANGE_WALLPAPER = 32834,
  ID_EXCHANGE_WALLPAPER = 32949,
  ID_HIDE_SHOW_ICONS = 32965,
  ID_REFRESH_TEMPLATES = 1025,  // to the themes window: template list reloaded
  ID_REBUILD_THEMES_MENU = 1026  // to the themes window: a desktop note was saved or deleted
};

struct CTrayWindowHandlers {
  // Posts a message to the tray window; FALSE when it could not be posted.
  BOOL (*post)(UINT message, WPARAM wParam, LPARAM lParam);
  // The busy tray icon: 0 while the wallpaper changes, negative while the
  // theme store works.
  void (*showBusyIcon)(int iconId);
  // The normal tray icon; with a wallpaper, a small copy of it. The
  // caller keeps its bitmap.
  void (*showIdleIcon)(HBITMAP wallpaper);
  // A balloon on the tray icon.
  void (*showBalloon)(const char* title, const char* text, DWORD infoFlags, UINT timeoutMs);
  // Applies the desktop icon options again (label colours, hidden icons).
  void (*applyDesktopIconSettings)();
  // The window that owns the engine's questions and shell operations: the
  // themes window while it is open, else the tray window.
  HWND (*dialogOwner)();
  // The tray window's host services for renderers and extension libraries.
  IHostServices* (*hostServices)();
  // Sets the change request of the next change job (1 next, -1 previous,
  // 0 random, -2 current picture, -3 regenerate).
  void (*setChangeRequest)(int request);
  // The tray window itself, and the open themes window (null when closed).
  HWND (*window)();
  HWND (*themesWindow)();
  // The desktop hint tooltip with text.
  void (*showDesktopHint)(const char* text);
  // The themes window tells the tray window it is gone: the tray window
  // forgets window when it is the one it keeps.
  void (*forgetThemesWindow)(void* window);
  // Shows the tray icon again (it may have been hidden).
  void (*showTrayIcon)();
  // Refreshes the tray tip (after a change of the change period).
  void (*updateTrayTip)();
  // TRUE while an update check runs.
  BOOL (*updateCheckRunning)();
  // The settings backup and restore, and the screensaver's installation.
  void (*backupSettings)();
  void (*restoreSettings)();
  int (*installScreensaver)(int interactive);
};

// Installs handlers (null: no tray window) and returns those replaced.
// The table must stay alive while it is installed.
const CTrayWindowHandlers* SetTrayWindowHandlers(const CTrayWindowHandlers* handlers);

BOOL HasTrayWindow();
BOOL PostToTrayWindow(UINT message, WPARAM wParam, LPARAM lParam);
void ShowTrayBusyIcon(int iconId);
void ShowTrayIdleIcon(HBITMAP wallpaper);
void ShowTrayBalloon(const char* title, const char* text, DWORD infoFlags, UINT timeoutMs);
void ApplyTrayDesktopIconSettings();
// Null without a tray window.
HWND GetTrayDialogOwner();
// Null while there is no tray window (or it offers no host services).
IHostServices* GetTrayHostServices();
void SetTrayChangeRequest(int request);
// Asks the tray window to make the wallpaper again from the current image
// (change request -2, then the change command), as after an edit that the
// wallpaper shows.
void RequestWallpaperRedraw();
HWND GetTrayWindowHandle();
// Posts to the open themes window; FALSE when none is open.
BOOL PostToThemesWindow(UINT message, WPARAM wParam, LPARAM lParam);
void ShowTrayDesktopHint(const char* text);
void ForgetTrayThemesWindow(void* window);
void ShowTrayIconAgain();
void UpdateTrayTipText();
BOOL IsTrayUpdateCheckRunning();
// FALSE while there is no tray window or it offers no such operation.
BOOL RunTrayBackupSettings();
BOOL RunTrayRestoreSettings();
BOOL RunTrayInstallScreensaver(int interactive);

#endif  // _WIN32

#endif  // ENGINE_TRAYWINDOWLINK_H
