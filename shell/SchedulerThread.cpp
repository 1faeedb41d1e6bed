// The scheduler thread: each pass posts the change command when the period
// has run out, watches the lock and the screensaver, notices a new day and
// refreshes the tray tip; between passes it waits on the settings'
// scheduler event, which the shutdown signals.
#include "classlib/Win.h"
#include "engine/AppSettings.h"
#include "engine/ThemeList.h"
#include "engine/TrayWindowLink.h"
#include "shell/ChangeJob.h"
#include "shell/ChangeRules.h"
#include "shell/TrayIconRule.h"
#include "shell/TrayWindow.h"
#include "shell/UpdateChecker.h"
#include "engine/DesktopWindows.h"
#include "engine/PluginModules.h"
#include "support/ReentryGuard.h"
#include "support/SystemInfo.h"
#include "support/Translation.h"

namespace {

const DWORD kNotRunningPollMs = 500;
const int kShellViewTries = 100;
const DWORD kShellViewRetryMs = 3000;
const UINT kBinderBalloonMs = 9000;

typedef int(__stdcall* SetHookFn)(HWND view, HWND tray);

HMODULE g_hookModule = NULL;
volatile LONG g_hookBound = 0;
LONG g_binderRunning = 0;
HWND g_shellView = NULL;

// Set by the scheduler's end: a binder waiting for the desktop view looks
// at the tray window at once instead of after its next retry time.
HANDLE BinderStopEvent() {
  static const HANDLE event = CreateEventA(NULL, TRUE, FALSE, NULL);
  return event;
}

int TrayStillRunning(HWND trayWindow) {
  CTrayWindow* tray = pMainDialogWindow;
  return tray != NULL && tray->m_hWnd == trayWindow && tray->m_runState == 1;
}

}  // namespace

HWND FindDesktopShellView() {
  if (g_shellView != NULL && !IsWindow(g_shellView)) g_shellView = NULL;
  if (g_shellView == NULL) {
    HWND progman = FindWindowA("Progman", NULL);
    HWND view = progman != NULL ? FindWindowExA(progman, NULL, "SHELLDLL_DefView", NULL) : NULL;
    if (view != NULL) g_shellView = view;
  }
  return g_shellView != NULL ? g_shellView : FindDesktopListView();
}

UINT __cdecl BindDesktopHook(LPVOID trayWindowHandle) {
  const HWND trayWindow = (HWND)trayWindowHandle;
  g_hookBound = 0;
  HWND view = FindDesktopShellView();
  // The hook module is loaded from the program folder only.
  if (g_hookModule == NULL) g_hookModule = LoadProgramModule("DKPinlet.dkm");
  SetHookFn setHook =
      g_hookModule != NULL ? (SetHookFn)(void*)GetProcAddress(g_hookModule, "SetHook") : NULL;
  if (setHook != NULL) {
    for (int i = 0; i < kShellViewTries && (view == NULL || !IsWindow(view)); ++i) {
      WaitForSingleObject(BinderStopEvent(), kShellViewRetryMs);
      if (!TrayStillRunning(trayWindow)) return 0;
      view = FindDesktopShellView();
    }
    if (view != NULL && IsWindow(view) && setHook(view, trayWindow)) g_hookBound = 1;
  }
  CTrayWindow* tray = pMainDialogWindow;
  if (!g_hookBound && tray != NULL && !objSettings.m_reportInfAlerts) {
    tray->ShowTrayBalloon(TranslateText("Dekorama: Warning"),
                          TranslateText("Failed to initialize desktop notes module") + "!\n" +
                              TranslateText("Restart Dekorama to fix the problem"),
                          0, kBinderBalloonMs);
  }
  return 0;
}

namespace {

// The binder runs on a thread of its own, one at a time, so that its wait
// for the desktop view never delays the scheduler's passes.
UINT __cdecl BinderThread(LPVOID trayWindowHandle) {
  BindDesktopHook(trayWindowHandle);
  InterlockedExchange(&g_binderRunning, 0);
  return 0;
}

void StartBinder(CTrayWindow* tray) {
  if (g_hookBound || tray == NULL || !objSettings.m_loaded) return;
  if (InterlockedCompareExchange(&g_binderRunning, 1, 0) != 0) return;
  AfxBeginThread(BinderThread, (LPVOID)tray->m_hWnd);
}

// Reset while the scheduler runs; the program's exit waits for it, so
// that the hook is removed before the process ends.
HANDLE SchedulerEndedEvent() {
  static const HANDLE event = CreateEventA(NULL, TRUE, TRUE, NULL);
  return event;
}

void Unhook() {
  if (g_hookModule == NULL) return;
  // A binder still waiting for the view sees the window gone and stops.
  SetEvent(BinderStopEvent());
  for (int i = 0; i < 100 && g_binderRunning; ++i) Sleep(50);
  if (g_binderRunning) return;  // it still holds the module: left loaded
  SetHookFn setHook = (SetHookFn)(void*)GetProcAddress(g_hookModule, "SetHook");
  if (g_hookBound && setHook != NULL) setHook(NULL, NULL);
  g_hookBound = 0;
  FreeLibrary(g_hookModule);
  g_hookModule = NULL;
}

// The user's wallpaper source while the cover picture stands in for it.
CString g_userSource;
int g_coverShown = 0;

void SwitchCover(int locked, const CString& cover) {
  if (locked && !g_coverShown) {
    g_userSource = objSettings.ReadText(objSettings.m_lasUsrWall);
    objSettings.WriteText(objSettings.m_lasUsrWall, cover);
    g_coverShown = 1;
  } else if (!locked && g_coverShown) {
    objSettings.WriteText(objSettings.m_lasUsrWall, g_userSource);
    g_coverShown = 0;
  }
}

struct CDay {
  int day, month, year;
};

CDay Today() {
  const COleDateTime now = COleDateTime::GetCurrentTime();
  const CDay day = {now.GetDay(), now.GetMonth(), now.GetYear()};
  return day;
}

// One pass; the time to wait before the next.
DWORD RunPass(CTrayWindow* tray, CDay& remembered) {
  CSchedulerInput in = {};
  in.trayWindow = tray != NULL;
  in.themesWindowOpen = objSettings.m_themesWindowCounter > 0;
  in.changePeriodically = objSettings.m_changePeriodically != 0;
  in.changeAtStart = objSettings.m_changeAtStart;
  in.imageCount = objSettings.m_pThemes != NULL ? objSettings.m_pThemes->GetImageCount() : 0;
  in.periodMin = objSettings.m_changePeriodMin;
  in.lastChangeTick = objSettings.m_lastChangeTime;
  in.now = GetTickCount();
  const CString cover = objSettings.ReadText(objSettings.m_hideConBmpDataInLock2);
  in.coverPicture = !cover.IsEmpty();
  in.lockWatch = objSettings.m_hideConfidDataInLock || in.coverPicture;
  in.screensaverMode = objSettings.m_changeWPInScrSaverMode;
  if (in.lockWatch || in.screensaverMode == 2) in.screensaverOrLocked = ProbeScreenSaverOrLocked();
  in.screensaverPasses = g_screensaverPasses;
  in.lockStateBefore = objSettings.m_privacyState == 2 ? 0 : objSettings.m_privacyState;
  const CDay today = Today();
  in.newDay = today.day != remembered.day || today.month != remembered.month ||
              today.year != remembered.year;
  in.dayRedraw = objSettings.m_newDayRefresh;

  if (tray != NULL && ShouldHideTrayIcon(0)) tray->HideTrayIcon();
  const CSchedulerOutput out = RunSchedulerPass(in);
  objSettings.m_nextChangeTime = out.nextChangeTick;
  if (out.fixPeriod) objSettings.m_changePeriodMin = 30;
  if (in.lockWatch) objSettings.m_privacyState = out.lockState;
  if (out.resetPasses) g_screensaverPasses = 0;
  // While locked the cover picture is the source; at unlock the user's
  // source comes back.
  if (out.coverAsSource) SwitchCover(1, cover);
  if (out.restoreUserSource) SwitchCover(0, cover);
  if (in.newDay) StartUpdateCheckWithStatistics();
  remembered = today;
  if (tray != NULL && out.regenerate) tray->m_changeRequest = kChangeRegenerate;
  if (out.postChange) PostToTrayWindow(WM_COMMAND, ID_CHANGE_WALLPAPER, 0);
  if (tray != NULL) tray->UpdateTrayTip(0);
  StartBinder(tray);
  return (DWORD)out.waitMs;
}

}  // namespace

void StartUpdateCheckWithStatistics() {
  if (!objSettings.m_checkForUpdates) return;
  CString statistics;
  statistics.Format("chs=%i, strs=%i", (int)objSettings.m_appStarts,
                    (int)objSettings.m_appWPChanges);
  GetUpdateChecker()->SetRequestOptions(statistics, 0);
  StartUpdateCheck((int)objSettings.m_checkForUpdDays);
}

UINT __cdecl BackgroundWatcherThread(LPVOID) {
  ResetEvent(SchedulerEndedEvent());
  ResetEvent(BinderStopEvent());
  CDay remembered = Today();
  for (;;) {
    CTrayWindow* tray = pMainDialogWindow;
    if (tray == NULL) break;
    if (tray->m_runState != 1) {
      Sleep(kNotRunningPollMs);
      continue;
    }
    const DWORD wait = RunPass(tray, remembered);
    WaitForSingleObject(objSettings.m_schedulerEvent, wait);
    tray = pMainDialogWindow;
    if (tray == NULL || tray->m_runState == -1) break;
  }
  Unhook();
  SetEvent(SchedulerEndedEvent());
  return 0;
}

void WaitForSchedulerEnd(DWORD timeoutMs) {
  const HANDLE ended = SchedulerEndedEvent();
  const DWORD start = GetTickCount();
  for (;;) {
    const DWORD spent = GetTickCount() - start;
    if (spent >= timeoutMs) return;
    // Messages sent to this thread meanwhile are handled, none posted.
    const DWORD woken =
        MsgWaitForMultipleObjects(1, &ended, FALSE, timeoutMs - spent, QS_SENDMESSAGE);
    if (woken != WAIT_OBJECT_0 + 1) return;
    MSG msg;
    PeekMessageA(&msg, NULL, 0, 0, PM_NOREMOVE);
  }
}
