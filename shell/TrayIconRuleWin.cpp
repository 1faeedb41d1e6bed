// The tray icon rule on the running program's state.
#include "shell/TrayIconRule.h"

#include "engine/AppSettings.h"
#include "shell/ThemesWindow.h"
#include "shell/TrayWindow.h"

// Gathers the inputs and leaves the decision to IsTrayIconToHide. A span of 4 seconds becomes 4000
// ms. Without a tray window the themes window counts as not visible.
int ShouldHideTrayIcon(int ignoreThemesWindow) {
  const COleDateTimeSpan running = COleDateTime::GetCurrentTime() - objSettings.m_startTime;
  const long long ms = (long long)(running.GetTotalSeconds() * 1000.0);
  CTrayWindow* tray = pMainDialogWindow;
  const int visible = tray != NULL && IsThemesWindowVisible(tray->dlgDKorama);
  return IsTrayIconToHide(objSettings.m_showTrayIconAsWP, ms, ignoreThemesWindow, visible);
}
