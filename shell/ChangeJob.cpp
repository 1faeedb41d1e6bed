/*
 * Runs one wallpaper change from start to end: it applies the skip rules, takes the request
 * waiting in the tray window, has the theme list choose a position, and shows that picture or the
 * current source again. Menu commands only leave a request in the tray window and post a command,
 * while the exit path waits for a running job and then calls the job on its own thread. Jobs,
 * commands and exit meet in objSettings, the tray window's m_changeRequest and the running-job
 * counter, so the order in which these are set and cleared matters.
 */
#include "shell/ChangeJob.h"

#include <stdlib.h>
#include <time.h>

#include "classlib/Win.h"
#include "engine/AppSettings.h"
#include "engine/ApplyWallpaper.h"
#include "engine/DesktopPage.h"
#include "engine/ThemeList.h"
#include "engine/TrayWindowLink.h"
#include "resources/dekorama/DekoramaIds.h"
#include "shell/ChangeRules.h"
#include "shell/ThemesWindow.h"
#include "shell/TrayWindow.h"
#include "support/ReentryGuard.h"
#include "support/SystemInfo.h"
#include "support/TextHelpers.h"
#include "support/Translation.h"
#include "support/UserData.h"

volatile int g_screensaverPasses = 0;

namespace {
ScreenSaverProbe g_screenSaverProbe = IsScreenSaverOrLocked;
}  // namespace

// The returned probe may be the system's own function and is never null; passing it back restores
// the earlier state.
ScreenSaverProbe SetScreenSaverProbe(ScreenSaverProbe probe) {
  const ScreenSaverProbe before = g_screenSaverProbe;
  g_screenSaverProbe = probe != NULL ? probe : IsScreenSaverOrLocked;
  return before;
}

BOOL ProbeScreenSaverOrLocked() { return g_screenSaverProbe(); }

namespace {

// Above zero while a job holds its guard; RegenerateOnExit polls it.
LONG g_jobRunning = 0;
// Starts at 0, so the balloon also stays away during the first five minutes after Windows starts.
DWORD g_lastPleaseWait = 0;
// Set only by a job that reaches its end; a skipped or stopped one leaves the first-start balloon
// for a later job.
int g_firstJobDone = 0;

const DWORD kPleaseWaitEveryMs = 300000;
const DWORD kRetryAfterSkipMs = 600000;
const DWORD kBalloonMs = 9000;
const DWORD kFlickerMs = 700;
const DWORD kExitWaitMs = 30000;

// Parallel arrays: entry i of both describes the same window.
struct CWindowList {
  CStringArray titles;
  CArray<int, int> visible;
};

// Untitled windows are added too, with an empty text, which keeps both arrays in step. Titles are
// cut at 1024 characters.
BOOL CALLBACK CollectWindow(HWND window, LPARAM data) {
  CWindowList* list = (CWindowList*)data;
  char title[1025] = "";
  GetWindowTextA(window, title, sizeof(title));
  list->titles.Add(title);
  list->visible.Add(IsWindowVisible(window) ? 1 : 0);
  return TRUE;
}

int IsListedWindowShown(const CString& masks) {
  CWindowList list;
  EnumWindows(CollectWindow, (LPARAM)&list);
  const int count = (int)list.titles.GetSize();
  CArray<CWindowFacts, const CWindowFacts&> facts;
  // The facts point into the strings of list, so list must stay unchanged until the search
  // returns.
  for (int i = 0; i < count; ++i) {
    const CWindowFacts fact = {(const char*)list.titles[i], list.visible[i]};
    facts.Add(fact);
  }
  return FindListedWindow(facts.GetData(), count, masks) >= 0;
}

double CurrentMemoryUsage() {
  MEMORYSTATUSEX status;
  status.dwLength = sizeof(status);
  // A failed query gives 0, which exceeds no threshold of zero or more, so the change goes ahead.
  if (!GlobalMemoryStatusEx(&status)) return 0.0;
  return MemoryUsagePercent(status.ullTotalPhys, status.ullAvailPhys);
}

// With the lock watch on, DecideSkip ignores the screensaver state: the job must run while locked
// to put the cover picture up.
int HasLockWatch() {
  return objSettings.m_hideConfidDataInLock ||
         !objSettings.ReadText(objSettings.m_hideConBmpDataInLock2).IsEmpty();
}

void ShowSkipBalloon(CTrayWindow* tray, SkipReason reason, double usage) {
  if (tray == NULL || !objSettings.m_showPopupsOnErr) return;
  CString text;
  if (reason == kSkipWindow) {
    text = TranslateText("Skipping wallpaper generation due\npresence of specific window");
  } else {
    // Gives, for instance, the lead line and below it "High Memory usage: 91.50%".
    char line[512];
    FormatSkipUsage(line, sizeof(line), TranslateText("Skipping wallpaper generation due"),
                    TranslateText(reason == kSkipMemory ? "High Memory usage" : "High CPU usage"),
                    usage);
    text = line;
  }
  tray->ShowTrayBalloon(TranslateText("Dekorama: Warning"), text, 0, kBalloonMs);
}

// The skip rules; the reason, and the figure a balloon shows.
SkipReason CheckSkipRules(double* usage) {
  CSkipInput in = {};
  in.lockWatch = HasLockWatch();
  in.screensaverOrLocked = ProbeScreenSaverOrLocked();
  in.screensaverMode = objSettings.m_changeWPInScrSaverMode;
  in.screensaverPasses = g_screensaverPasses;
  in.memoryRule = objSettings.m_skipChangeInMemDefic != 0;
  in.memoryThreshold = objSettings.m_skipChangeInMemDeficP;
  if (in.memoryRule) in.memoryUsage = CurrentMemoryUsage();
  in.cpuRule = objSettings.m_skipChangeInCPUDefic != 0;
  in.cpuThreshold = objSettings.m_skipChangeInCPUDeficP;
  if (in.cpuRule) in.cpuUsage = GetCpuUsage();
  const CString windows = objSettings.ReadText(objSettings.m_skipChangeInWndPresent);
  in.windowRule = !windows.IsEmpty();
  if (in.windowRule) in.windowFound = IsListedWindowShown(windows);
  // DecideSkip needs a plain int, so the volatile count is copied out and written back.
  int passes = g_screensaverPasses;
  const SkipReason reason = DecideSkip(in, &passes);
  g_screensaverPasses = passes;
  *usage = reason == kSkipMemory ? in.memoryUsage : in.cpuUsage;
  return reason;
}

void AfterSkip(CTrayWindow* tray) {
  const DWORD period = objSettings.m_changePeriodMin == 0 ? 30 : objSettings.m_changePeriodMin;
  // Backdates the last change so that the next falls due in ten minutes whatever the period. With
  // 30 minutes the stored time is 20 minutes ago; with 5 it lies 5 minutes ahead, which the
  // scheduler's wrapping tick arithmetic handles.
  objSettings.m_lastChangeTime = GetTickCount() + kRetryAfterSkipMs - period * 60000;
  if (tray == NULL) return;
  tray->ShowBusyTrayIcon(-1);
  Sleep(kFlickerMs);
  tray->ShowIdleTrayIcon(NULL);
}

// The top bit of the state, which makes it negative, means the key is down now.
int AnyModifierHeld() {
  return GetAsyncKeyState(VK_CONTROL) < 0 || GetAsyncKeyState(VK_MENU) < 0 ||
         GetAsyncKeyState(VK_SHIFT) < 0;
}

// Shows the chosen position, or the current source again for mode -2.
void ShowChoice(int mode, int position) {
  CThemeList* themes = objSettings.m_pThemes;
  if (mode != -2) {
    // The start flag falls only on success, so a failed first picture can be tried again.
    if (themes->SetWallpaperByIndex(themes->GetEntryAtPosition(position))) {
      objSettings.m_changeAtStart = 0;
    }
    return;
  }
  CString source = objSettings.ReadText(objSettings.m_lasUsrWall);
  // Reached when the chosen position lies past the image list and the user has no source of their
  // own.
  if (source.IsEmpty()) source = CString(GetProgramFolder()) + "Skins\\NoteSkin0\\textbg.jpg";
  PrepareAndSetWallpaper(source, (int)objSettings.m_lasUsrWallStr, "User defined");
}

UINT __cdecl ChangeJobThread(LPVOID) {
  ChangeWallpaperJob(NULL);
  return 0;
}

}  // namespace

int ChangeWallpaperJob(void*) {
  if (objSettings.m_changeJobCounter > 0) return 0;
  // A second job does not wait but returns 0 at once, leaving its request in the tray window.
  CReentryGuard job(&g_jobRunning, kReentryTryEnter);
  if (!job.IsEntered()) return 0;
  // Held until the job returns, the pause after a skip included.
  CSingleLock generation(&objSettings.m_generationLock, TRUE);
  CThemeList* themes = objSettings.m_pThemes;
  if (themes == NULL) return 0;

  CTrayWindow* tray = pMainDialogWindow;
  const int request = tray != NULL ? tray->m_changeRequest : kChangeNone;
  const int pleaseWait = tray != NULL && !(objSettings.m_firstStartLasting && !g_firstJobDone) &&
                         request == kChangeCurrentAgain && objSettings.m_applyingChanges == 0 &&
                         GetTickCount() - g_lastPleaseWait > kPleaseWaitEveryMs;
  if (pleaseWait) {
    g_lastPleaseWait = GetTickCount();
    tray->ShowBalloon(TranslateText("Applying changes and generating wallpaper"),
                      TranslateText("Please wait"));
  }
  // The Microsoft runtime keeps the rand state per thread, so each new job thread needs its own
  // seed.
  srand((unsigned)time(NULL) + (unsigned)GetCurrentThreadId());
  CReentryGuard busy(&objSettings.m_changeJobCounter);

  double usage = 0.0;
  const SkipReason skip = CheckSkipRules(&usage);
  // Returns before the request is taken, so a skipped Next or Previous is still there for the next
  // job.
  if (skip != kNoSkip) {
    if (skip != kSkipScreensaver) ShowSkipBalloon(tray, skip, usage);
    AfterSkip(tray);
    return 0;
  }

  // The request is taken now and cleared: one posted meanwhile waits for
  // the next job.
  const int hasSource = !objSettings.ReadText(objSettings.m_lasUsrWall).IsEmpty();
  const int taken = tray != NULL ? tray->m_changeRequest : kChangeNone;
  if (tray != NULL && taken != kChangeNone) tray->m_changeRequest = kChangeNone;
  // Without a request the cycle type decides. Mode -3 counts as -2, and -2 without a source falls
  // back to the cycle type.
  int mode = ResolveChangeMode((int)objSettings.m_cycleType, taken, hasSource);
  int position = -1;
  if (mode != -2) {
    position = themes->ChooseNextImage(mode);
    const ChoiceOutcome outcome = DecideChoice(position, themes->GetImageCount());
    // Position -1 ends the job without renewing the last change time, so a periodic change stays
    // due.
    if (outcome == kChoiceStop) return 0;
    // With 12 images, position 12 shows the current source again and keeps the last wallpaper
    // number.
    if (outcome == kChoiceCurrentAgain) mode = -2;
    else objSettings.m_lastWallpaperNumber = (DWORD)position;
  }
  objSettings.m_lastChangeTime = GetTickCount();
  ShowChoice(mode, position);

  // Option 2 ends the program after its change, unless Ctrl, Alt or Shift is held or a dialog is
  // open.
  if (tray != NULL && objSettings.m_changeOnStart == 2 && !AnyModifierHeld() &&
      objSettings.m_openDialogCounter == 0) {
    objSettings.m_exitFlag = 1;
    PostToTrayWindow(WM_COMMAND, ID_TRAY_EXIT, 0);
  }
  if (tray != NULL && objSettings.m_firstStartLasting && !g_firstJobDone) {
    tray->ShowTrayBalloon(
        TranslateText("Dekorama: First wallpaper"),
        TranslateText("Besides image, some interactive elements were placed on your background "
                      "too: Calendar - double-click cell to type specific text for that day, "
                      "Note - double-click image to add new one. To add/remove elements use "
                      "tray icon or preferences"),
        0, kBalloonMs);
  }
  if (objSettings.m_isNT && !objSettings.m_reuseBrowser) {
    // Both sizes at -1 ask Windows to trim the working set.
    SetProcessWorkingSetSize(GetCurrentProcess(), (SIZE_T)-1, (SIZE_T)-1);
  }
  if (pleaseWait && pMainDialogWindow != NULL) pMainDialogWindow->ShowBalloon("", "");
  g_firstJobDone = 1;
  return 1;
}

void StartChangeJob() { AfxBeginThread(ChangeJobThread, NULL); }

void RequestChange(UINT command) {
  CTrayWindow* tray = pMainDialogWindow;
  if (tray == NULL) return;
  // The request must be stored before the command is posted. Only one is kept, so a later command
  // replaces one not yet taken.
  tray->m_changeRequest = command == ID_NEXT_WALLPAPER   ? kChangeNext
                          : command == ID_PREV_WALLPAPER ? kChangePrevious
                                                         : kChangeRandom;
  tray->PostMessage(WM_COMMAND, ID_CHANGE_WALLPAPER, 0);
}

void ToggleChangePeriodically() {
  objSettings.m_changePeriodically = objSettings.m_changePeriodically ? 0 : 1;
  CTrayWindow* tray = pMainDialogWindow;
  if (tray == NULL) return;
  HWND themes = GetThemesWindowHandle(tray->dlgDKorama);
  if (themes != NULL) ::PostMessageA(themes, WM_COMMAND, ID_REFRESH_CYCLE_STATUS, 0);
  tray->UpdateTrayTip(0);
}

// The clock is left out only at the final call, and only when one is selected and a wallpaper path
// is known. The skip rules apply to this job too, so it may draw nothing.
void RegenerateOnExit(int final) {
  objSettings.m_exitFlag = 1;
  int regenerate = objSettings.m_disableNotesBeforeSD != 0;
  if (final && objSettings.m_disableClockBeforeSD && GetSelectedClockIndex() != -1 &&
      !objSettings.m_wallpaperFilePath.IsEmpty()) {
    objSettings.m_clockSuppressed = 1;
    regenerate = 1;
  }
  // A job that runs now is waited for, handling messages meanwhile, so
  // that the last wallpaper is still drawn and no job outlives the window.
  const DWORD start = GetTickCount();
  // Without the dispatching, a job that sends a message to a window of this thread would block
  // until the time runs out. If it still runs after 30 seconds, the job call below returns 0.
  while (g_jobRunning > 0 && GetTickCount() - start < kExitWaitMs) {
    MSG msg;
    while (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    Sleep(50);
  }
  if (regenerate) {
    // Set only around the direct call, so later jobs draw normally.
    objSettings.m_privacyState = 2;
    if (pMainDialogWindow != NULL) pMainDialogWindow->m_changeRequest = kChangeRegenerate;
    ChangeWallpaperJob(NULL);
    objSettings.m_privacyState = 0;
  }
  objSettings.m_clockSuppressed = 0;
}
