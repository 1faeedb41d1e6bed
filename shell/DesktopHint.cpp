#include "shell/DesktopHint.h"

#include "classlib/WinApp.h"
#include "engine/AppSettings.h"
#include "shell/HintRules.h"
#include "shell/HintTip.h"
#include "shell/TrayWindow.h"
#include "support/ReentryGuard.h"

namespace {

const DWORD kHoverPollMs = 1000;
const UINT kDefaultHoverMs = 1500;
const int kClassNameLength = 100;

// Where a hint was shown last; where and when the mouse moved last over
// the desktop; the hover detector's re-entry counter.
POINT g_lastHintPos = {0, 0};
volatile LONG g_lastMouseX = 0, g_lastMouseY = 0;
volatile LONG g_lastMoveTick = 0;
LONG g_hoverRunning = 0;

BOOL TrayWindowExists() { return pMainDialogWindow != NULL; }
BOOL (*volatile g_hoverAlive)() = TrayWindowExists;

BOOL IsUnderCursorDesktop(POINT cursor) {
  char name[kClassNameLength + 1] = "";
  const HWND under = ::WindowFromPoint(cursor);
  if (under == NULL || ::GetClassNameA(under, name, sizeof(name)) == 0) return FALSE;
  return IsDesktopHintClass(name, FALSE);
}

// Keeps the shown hint's window on the desktop (see KeepHintOnScreen).
void PlaceOnScreen(HWND tooltip) {
  RECT window, desktop;
  if (tooltip == NULL || !::GetWindowRect(tooltip, &window)) return;
  ::GetWindowRect(::GetDesktopWindow(), &desktop);
  const CHintBox box = {window.left, window.top, window.right, window.bottom};
  const CHintBox screen = {desktop.left, desktop.top, desktop.right, desktop.bottom};
  const CHintBox placed = KeepHintOnScreen(box, screen);
  ::MoveWindow(tooltip, placed.left, placed.top, placed.right - placed.left,
               placed.bottom - placed.top, TRUE);
}

}  // namespace

int ShowHintAtCursor(CHintTip& hint, const char* text) {
  if (text == NULL) {
    hint.Show(0);
    return 0;
  }
  const CString normalised = NormalizeHintText(text);
  if (hint.GetWindow() != NULL && ::IsWindowVisible(hint.GetWindow())) return 1;
  POINT cursor = {0, 0};
  ::GetCursorPos(&cursor);
  if (IsSameHintSpot(cursor.x, cursor.y, g_lastHintPos.x, g_lastHintPos.y)) return 1;
  // Below the pointer, as the system's own tips stand, so that the hint
  // does not lie under it.
  hint.SetPosition(cursor.x, cursor.y + ::GetSystemMetrics(SM_CYCURSOR));
  hint.SetText(normalised);
  if (!IsUnderCursorDesktop(cursor)) return 0;
  hint.Show(1);
  g_lastHintPos = cursor;
  PlaceOnScreen(hint.GetWindow());
  return 1;
}

LRESULT HandleDesktopMouseMove(HWND tray, CHintTip& hint) {
  // The zones on the desktop are from an earlier run until the program
  // sets a wallpaper.
  if (objSettings.m_disableNotesBeforeSD && objSettings.m_wallpaperNotSet) return 1;
  POINT cursor = {0, 0};
  ::GetCursorPos(&cursor);
  if (HasMovedAway(cursor.x, cursor.y, g_lastMouseX, g_lastMouseY)) ShowHintAtCursor(hint, NULL);
  if (!IsHoverThreadRunning()) AfxBeginThread(HoverThread, (LPVOID)tray);
  g_lastMouseX = cursor.x;
  g_lastMouseY = cursor.y;
  const DWORD now = ::GetTickCount();
  InterlockedExchange(&g_lastMoveTick, (LONG)(now != 0 ? now : 1));
  return 1;
}

namespace {

// Watches while it is the only detector, until no move is recorded any
// more; FALSE when another detector runs.
BOOL WatchForHover(HWND tray, UINT hoverTime) {
  CReentryGuard guard(&g_hoverRunning, kReentryTryEnter);
  if (!guard.IsEntered()) return FALSE;
  while (g_hoverAlive()) {
    ::Sleep(kHoverPollMs);
    const LONG before = g_lastMoveTick;
    // Nothing moved for a while: the detector rests until the next report.
    if (before == 0) break;
    POINT cursor = {0, 0};
    ::GetCursorPos(&cursor);
    // Moves are reported a few times a second at most, so the last part of
    // a movement may go unreported: a cursor that went on over the desktop
    // counts as a move seen now.
    if (HasMovedAway(cursor.x, cursor.y, g_lastMouseX, g_lastMouseY) &&
        IsUnderCursorDesktop(cursor)) {
      g_lastMouseX = cursor.x;
      g_lastMouseY = cursor.y;
      const DWORD now = ::GetTickCount();
      InterlockedCompareExchange(&g_lastMoveTick, (LONG)(now != 0 ? now : 1), before);
      continue;
    }
    DWORD lastMove = (DWORD)before;
    const BOOL due = IsHoverDue(::GetTickCount(), &lastMove, cursor.x, cursor.y, g_lastMouseX,
                                g_lastMouseY, hoverTime);
    // A move recorded meanwhile stays.
    if ((LONG)lastMove != before) InterlockedCompareExchange(&g_lastMoveTick, (LONG)lastMove, before);
    if (due) ::PostMessageA(tray, WM_DK_DESKTOP_HOVER, 0, 0);
  }
  return TRUE;
}

}  // namespace

UINT __cdecl HoverThread(LPVOID parameter) {
  const HWND tray = (HWND)parameter;
  UINT hoverTime = 0;
  if (!::SystemParametersInfoA(SPI_GETMOUSEHOVERTIME, 0, &hoverTime, 0)) hoverTime = kDefaultHoverMs;
  for (;;) {
    if (!WatchForHover(tray, hoverTime)) return 0;
    // A move recorded just as the detector ended found it still running:
    // it is watched here.
    if (g_lastMoveTick == 0 || !g_hoverAlive()) return 0;
  }
}

BOOL IsHoverThreadRunning() { return g_hoverRunning != 0; }

void SetHoverDetectorAlive(BOOL (*alive)()) {
  g_hoverAlive = alive != NULL ? alive : TrayWindowExists;
}

int CTrayWindow::ShowDesktopHint(const char* text) { return ShowHintAtCursor(m_hint, text); }
