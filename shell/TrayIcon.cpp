// The tray window's notification-area icon: its tip, its busy and idle
// pictures and its balloons. Several threads change them (the theme store,
// the change job, renderers), so every call on the icon holds one lock.
#include "engine/AppSettings.h"
#include "resources/dekorama/DekoramaIds.h"
#include "shell/TrayWindow.h"
#include "support/BitmapUtils.h"
#include "support/TextHelpers.h"
#include "support/Translation.h"

namespace {
const DWORD kMinuteMs = 60000;
}

// Takes the lock itself, so UpdateTrayTip can put its text together without holding it.
void CTrayWindow::SetTrayTip(const char* text) {
  CSingleLock hold(&m_trayLock, TRUE);
  m_trayIcon.SetTooltipText(text);
}

void CTrayWindow::ShowTrayIcon() {
  CSingleLock hold(&m_trayLock, TRUE);
  m_trayIcon.ShowIcon();
}

void CTrayWindow::HideTrayIcon() {
  CSingleLock hold(&m_trayLock, TRUE);
  m_trayIcon.HideIcon();
}

// The title comes before the text here, the reverse of ShowBalloon.
void CTrayWindow::ShowTrayBalloon(const char* title, const char* text, DWORD infoFlags,
                                  UINT timeoutMs) {
  CSingleLock hold(&m_trayLock, TRUE);
  m_trayIcon.ShowTrayBalloon(title, text, infoFlags, timeoutMs);
}

// Sets the program's name and, below it, either the busy text or the time to the next change. A
// nonzero idle leaves out the busy text even while the job counter is still raised.
void CTrayWindow::UpdateTrayTip(int idle) {
  if (m_runState != 1) return;
  CString tip = objSettings.ReadText(objSettings.m_displayName);
  if (objSettings.m_changeJobCounter > 0 && !idle) {
    tip += "\n";
    tip += TranslateText("Generating new wallpaper");
    tip += "...";
  } else if (objSettings.m_changePeriodically) {
    // Signed 64-bit arithmetic lets an overdue change come out negative instead of wrapping to a
    // huge value. With a period of 30 minutes and a change 750000 ms ago, 1050000 ms remain, which
    // divides down to 17 minutes.
    const long long remaining = (long long)objSettings.m_changePeriodMin * kMinuteMs +
                                (long long)objSettings.m_lastChangeTime - (long long)GetTickCount();
    const CString minutes =
        remaining < 0 ? CString() : FormatMinutesText((DWORD)(remaining / kMinuteMs));
    tip += "\n";
    if (minutes.IsEmpty()) {
      tip += TranslateText("New wallpaper: coming soon");
      tip += "...";
    } else {
      CString line;
      line.Format("%s %s", (const char*)minutes, (const char*)TranslateText("till next change"));
      tip += line;
    }
  }
  SetTrayTip(tip);
}

// A negative iconId shows the busy picture whatever the settings say. Zero stands for the changing
// picture and a positive value is itself a resource id, but both need m_changeTrayIconOnWP;
// otherwise only the tip changes.
void CTrayWindow::ShowBusyTrayIcon(int iconId) {
  UpdateTrayTip(0);
  UINT icon = 0;
  if (iconId < 0) {
    icon = IDI_BUSY;
  } else if (objSettings.m_changeTrayIconOnWP) {
    icon = iconId == 0 ? IDI_CHANGING : (UINT)iconId;
  }
  if (icon == 0) return;
  CSingleLock hold(&m_trayLock, TRUE);
  m_trayIcon.SetIconResource(icon);
  m_trayIcon.ShowIcon();
}

void CTrayWindow::RestoreIdleTrayIcon() {
  UpdateTrayTip(1);
  CSingleLock hold(&m_trayLock, TRUE);
  // The last wallpaper picture is used again if there is one, so no bitmap is needed here.
  if (m_hWallpaperIcon != NULL) {
    m_trayIcon.SetIcon(m_hWallpaperIcon);
  } else {
    m_trayIcon.SetIconResource(IDI_MAIN);
  }
}

void CTrayWindow::ShowIdleTrayIcon(HBITMAP wallpaper) {
  UpdateTrayTip(1);
  CSingleLock hold(&m_trayLock, TRUE);
  // The old icon is kept until the tray icon has been given its replacement, and is destroyed only
  // then. Clearing the member first means that both fallbacks to the main icon leave it null.
  HICON previous = m_hWallpaperIcon;
  m_hWallpaperIcon = NULL;
  if (wallpaper == NULL) {
    m_trayIcon.SetIconResource(IDI_MAIN);
    m_trayIcon.ShowIcon();
    if (previous != NULL) DestroyIcon(previous);
    return;
  }
  CBitmap bitmap;
  bitmap.Attach(wallpaper);
  const SIZE size = {16, 16};
  HICON icon = BitmapToIcon(&bitmap, &size, 1);
  // Gives the bitmap back to the caller; without this the CBitmap destructor would delete it.
  bitmap.Detach();
  if (icon == NULL) {
    m_trayIcon.SetIconResource(IDI_MAIN);
  } else {
    // The tray icon keeps using the handle (it is added again when the
    // taskbar comes back), so it lives until the next picture replaces it.
    m_trayIcon.SetIcon(icon);
    m_hWallpaperIcon = icon;
  }
  m_trayIcon.ShowIcon();
  if (previous != NULL) DestroyIcon(previous);
}
