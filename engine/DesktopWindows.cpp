/*
 * Finds the shell's desktop windows and works on them: it locates the icon list, shifts rectangles
 * between wallpaper and screen coordinates, colours the icon labels, and finds or raises windows
 * of the program. The desktop searches start at the Progman window and, where needed, go through
 * the top-level windows of its thread. Found handles are cached and tested before reuse, so a
 * window that has been destroyed leads to a new search.
 */
#include "engine/DesktopWindows.h"

#include <commctrl.h>

#include "support/LayeredWindow.h"

namespace {

const char kProgmanClass[] = "Progman";
const char kProgmanTitle[] = "Program Manager";
const char kViewClass[] = "SHELLDLL_DefView";
const char kListViewClass[] = "SysListView32";
const char kWebContentClass[] = "Internet Explorer_Server";

// The caches: plain process-wide values (every user runs on the main
// thread), each checked with IsWindow before use.
HWND g_listView = NULL;
HWND g_labelListView = NULL;
HWND g_labelProgman = NULL;
HWND g_labelWebContent = NULL;
HWND g_screenWebContent = NULL;

HWND StillWindow(HWND window) { return window != NULL && IsWindow(window) ? window : NULL; }

// The buffer holds 63 characters and a longer class name is cut, which is enough because the names
// searched for here are much shorter.
bool HasClass(HWND window, const char* className) {
  char name[64] = {0};
  if (!GetClassNameA(window, name, sizeof(name))) return false;
  return lstrcmpiA(name, className) == 0;
}

// The first child of parent of the class, compared without regard to case.
HWND FindChildOfClass(HWND parent, const char* className) {
  for (HWND child = GetWindow(parent, GW_CHILD); child != NULL;
       child = GetWindow(child, GW_HWNDNEXT)) {
    if (HasClass(child, className)) return child;
  }
  return NULL;
}

struct CThreadSearch {
  const char* className;
  HWND found;
};

// Returning FALSE ends the enumeration, so the first match wins. The view's child is looked up
// explicitly because the enumeration delivers just the thread's non-child windows.
BOOL CALLBACK MatchThreadWindow(HWND window, LPARAM parameter) {
  CThreadSearch* search = (CThreadSearch*)parameter;
  if (HasClass(window, search->className)) {
    search->found = window;
    return FALSE;
  }
  HWND view = FindChildOfClass(window, kViewClass);
  HWND inner = view != NULL ? FindChildOfClass(view, search->className) : NULL;
  if (inner != NULL) {
    search->found = inner;
    return FALSE;
  }
  return TRUE;
}

// Searches the top-level windows of the thread that owns the Progman
// window: one of the class, or the child of that class of a top-level
// window's "SHELLDLL_DefView".
HWND SearchProgmanThread(HWND progman, const char* className) {
  if (progman == NULL) return NULL;
  const DWORD thread = GetWindowThreadProcessId(progman, NULL);
  if (thread == 0) return NULL;
  CThreadSearch search = {className, NULL};
  // The return value is of no use here, as it is FALSE both on failure and when the callback stops
  // at a match; search.found tells the outcome.
  EnumThreadWindows(thread, MatchThreadWindow, (LPARAM)&search);
  return search.found;
}

HWND FindAnyProgman() { return FindWindowA(kProgmanClass, NULL); }

// Prefers the window with the expected title, and settles for the class alone when none has it.
HWND FindProgman() {
  HWND progman = FindWindowA(kProgmanClass, kProgmanTitle);
  return progman != NULL ? progman : FindAnyProgman();
}

BOOL CALLBACK RedrawTopWindow(HWND window, LPARAM) {
  RedrawWindow(window, NULL, NULL,
               RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_ERASENOW | RDW_FRAME);
  return TRUE;
}

void RedrawDesktop() {
  EnumWindows(RedrawTopWindow, 0);
  HWND taskbar = FindWindowA("Shell_TrayWnd", NULL);
  if (taskbar != NULL) RedrawTopWindow(taskbar, 0);
}

// Switches Progman's layered style, hidden meanwhile so that the desktop
// is drawn once afresh.
void SetProgmanLayered(HWND progman, bool layered) {
  ShowWindow(progman, SW_HIDE);
  // The colour key is set only after the layered style was really switched on. The window is shown
  // again below whatever the outcome, so a failed switch doesn't leave the desktop hidden.
  if (SetLayeredStyle(progman, layered ? 1 : 0) && layered)
    SetLayeredAttributes(progman, kIconLabelColorKey, 0);
  ShowWindow(progman, SW_SHOW);
  RedrawDesktop();
}

}  // namespace

HWND FindDesktopListView() {
  if (StillWindow(g_listView)) return g_listView;
  g_listView = NULL;
  HWND progman = FindProgman();
  if (progman == NULL) return NULL;
  HWND view = FindChildOfClass(progman, kViewClass);
  // Progman may lack the view because another top-level window of its thread hosts it; then the
  // thread is searched. A NULL result is not kept as an answer: the next call searches again.
  g_listView = view != NULL ? FindChildOfClass(view, kListViewClass)
                            : SearchProgmanThread(progman, kListViewClass);
  return g_listView;
}

// With a work area starting at (60, 0), a left edge of 10 becomes 70 with toScreen set, and 70
// becomes 10 without it. The rectangle stays as it is when no web content window exists, or when
// the work area can't be read.
void WallpaperToScreenRect(RECT* rect, int toScreen) {
  if (rect == NULL) return;
  if (!StillWindow(g_screenWebContent))
    g_screenWebContent = SearchProgmanThread(FindAnyProgman(), kWebContentClass);
  if (g_screenWebContent == NULL) return;
  RECT work = {0, 0, 0, 0};
  if (!SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0)) return;
  const int dx = toScreen ? work.left : -work.left;
  const int dy = toScreen ? work.top : -work.top;
  OffsetRect(rect, dx, dy);
}

// Returns 0 when there is no icon list, before anything is changed. With transparent set,
// *background is an output and receives the colour chosen here; otherwise it is the label colour
// to use, and a null pointer means CLR_NONE.
int ApplyIconLabelColors(int transparent, COLORREF* background, COLORREF text) {
  if (!StillWindow(g_labelListView)) g_labelListView = FindDesktopListView();
  if (g_labelListView == NULL) return 0;
  if (!StillWindow(g_labelProgman)) g_labelProgman = FindAnyProgman();
  HWND progman = g_labelProgman;
  COLORREF labelBackground = background != NULL ? *background : CLR_NONE;
  bool layered = false;
  if (transparent) {
    if (!StillWindow(g_labelWebContent))
      g_labelWebContent = SearchProgmanThread(progman, kWebContentClass);
    if (g_labelWebContent != NULL) {
      labelBackground = kIconLabelColorKey;
      layered = true;
      // Switching the style hides and redraws the desktop, so it is skipped when Progman is
      // already layered.
      if (!(GetWindowLongPtrA(progman, GWL_EXSTYLE) & WS_EX_LAYERED))
        SetProgmanLayered(progman, true);
    } else {
      labelBackground = CLR_NONE;
    }
    if (background != NULL) *background = labelBackground;
  }
  // Undoes the layered style left by an earlier call once it is no longer wanted, either because
  // transparency was turned off or because the web content window is gone.
  if (!layered && progman != NULL && (GetWindowLongPtrA(progman, GWL_EXSTYLE) & WS_EX_LAYERED))
    SetProgmanLayered(progman, false);
  HWND list = g_labelListView;
  SendMessageA(list, LVM_SETTEXTBKCOLOR, 0, (LPARAM)labelBackground);
  SendMessageA(list, LVM_SETTEXTCOLOR, 0, (LPARAM)text);
  const int count = (int)SendMessageA(list, LVM_GETITEMCOUNT, 0, 0);
  // The message takes the first and last index, so 5 icons give 0 to 4. An empty list is skipped,
  // as its last index would be -1.
  if (count > 0) SendMessageA(list, LVM_REDRAWITEMS, 0, count - 1);
  return 1;
}

namespace {

BOOL CALLBACK FindOwnedOpenBox(HWND window, LPARAM found) {
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  if (process != GetCurrentProcessId()) return TRUE;
  if (!IsWindowVisible(window) || !IsWindowEnabled(window)) return TRUE;
  // A tip that lets clicks through or never takes the focus is no box.
  const LONG_PTR extended = GetWindowLongPtrA(window, GWL_EXSTYLE);
  if (extended & (WS_EX_TRANSPARENT | WS_EX_NOACTIVATE)) return TRUE;
  HWND owner = GetWindow(window, GW_OWNER);
  // A modal box disables its owner while it is open, so an enabled window with a disabled owner is
  // taken as the box waiting for an answer.
  if (owner == NULL || IsWindowEnabled(owner)) return TRUE;
  *(HWND*)found = window;
  return FALSE;
}

}  // namespace

HWND FindBoxBeingAnswered() {
  HWND found = NULL;
  EnumWindows(FindOwnedOpenBox, (LPARAM)&found);
  return found;
}

// Tries the desktop's hot-key command first and returns at once if that made the window the
// foreground one. A window that was already in front goes through the full sequence too. There the
// result tells whether the redraw and placement succeeded, not whether the window was activated.
int BringWindowToFront(HWND window, int setFocus) {
  if (window == NULL || !IsWindow(window)) return 0;
  const bool wasForeground = GetForegroundWindow() == window;
  // The desktop window activates the window named by a hot-key command
  // even where SetForegroundWindow alone is refused. Bounded, so that a
  // busy desktop cannot stall the caller.
  DWORD_PTR ignored = 0;
  SendMessageTimeoutA(GetDesktopWindow(), WM_SYSCOMMAND, SC_HOTKEY, (LPARAM)window,
                      SMTO_ABORTIFHUNG, 1000, &ignored);
  if (!wasForeground && GetForegroundWindow() == window) {
    if (setFocus) SetFocus(window);
    return 1;
  }

  // SW_SHOWNORMAL would restore a maximized window to its normal size, so a maximized one gets
  // SW_SHOW.
  const int show = IsZoomed(window) ? SW_SHOW : SW_SHOWNORMAL;
  const bool wasTopmost = (GetWindowLongPtrA(window, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
  HWND foreground = GetForegroundWindow();
  if (foreground != NULL && foreground != window)
    SetWindowPos(window, foreground, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE);
  SetForegroundWindow(window);
  BringWindowToTop(window);
  ShowWindow(window, show);
  // Making the window topmost for a moment lifts it above the ordinary windows; the step below
  // takes the style away again unless the window had it before.
  const BOOL placed =
      SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOREDRAW);
  int result = RedrawWindow(window, NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME) && placed;
  if (!wasTopmost) {
    // The call stands before "&& result" so that it runs even after an earlier failure; the other
    // way round, the window could stay topmost.
    result = SetWindowPos(window, HWND_NOTOPMOST, 0, 0, 0, 0,
                          SWP_NOSIZE | SWP_NOMOVE | SWP_NOREDRAW) &&
             result;
  }
  if (setFocus) SetFocus(window);
  return result;
}
