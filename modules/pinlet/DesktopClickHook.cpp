// The hook library. Its procedure runs on the desktop shell's list-view
// thread, in the shell's process; SetHook runs in the program. The two
// meet only through the four values of the shared section "Shared", each
// read and written whole.
#include "modules/pinlet/DesktopClickHook.h"

#include <commctrl.h>

#define DK_SHARED __attribute__((section("Shared"), shared))

// Initialised explicitly, so that they are data of the shared section and
// start at zero in every process.
static HHOOK volatile g_hook DK_SHARED = NULL;
static LONG volatile g_active DK_SHARED = 0;
static HWND volatile g_notify DK_SHARED = NULL;
static HWND volatile g_listView DK_SHARED = NULL;

// Per process: the module, handed to the system with the hook.
static HINSTANCE g_instance = NULL;
// Per process, used on the hooked thread only: the last move reported.
static DWORD g_lastMoveTick = 0;
static POINT g_lastMovePoint = {-1, -1};

// The desktop's list view, cached in the shared section and searched again
// when the cached one is no longer a window (the shell restarted).
static HWND LocateDesktopListView() {
  HWND cached = g_listView;
  if (cached != NULL) {
    if (IsWindow(cached)) return cached;
    g_listView = NULL;
  }
  HWND desktop = FindWindowA("Progman", "Program Manager");
  if (desktop == NULL) desktop = FindWindowA("ProgMan", NULL);
  if (desktop == NULL) return NULL;
  HWND view = FindWindowExA(desktop, NULL, "SHELLDLL_DefView", NULL);
  if (view == NULL) view = GetWindow(desktop, GW_CHILD);
  if (view == NULL) return NULL;
  HWND list = FindWindowExA(view, NULL, "SysListView32", NULL);
  if (list == NULL) list = GetWindow(view, GW_CHILD);
  g_listView = list;
  return list;
}

// TRUE when the list view has no item under the screen point.
static BOOL IsEmptyPlace(HWND tested, POINT screenPoint) {
  LVHITTESTINFO hit;
  ZeroMemory(&hit, sizeof(hit));
  hit.pt = screenPoint;
  ScreenToClient(tested, &hit.pt);
  hit.flags = LVHT_ONITEM;
  hit.iItem = 0;
  DWORD_PTR result = 0;
  if (!SendMessageTimeoutA(tested, LVM_HITTEST, 0, (LPARAM)&hit, SMTO_ABORTIFHUNG, 300,
                           &result))
    return FALSE;
  return (int)result == -1;
}

// A move to a new point, when the last report is old enough.
static void ReportMove(HWND notify, POINT point) {
  if (point.x == g_lastMovePoint.x && point.y == g_lastMovePoint.y) return;
  const DWORD now = GetTickCount();
  if (g_lastMoveTick != 0 && now - g_lastMoveTick < DK_PINLET_MOVE_REPORT_MS) return;
  g_lastMoveTick = now != 0 ? now : 1;
  g_lastMovePoint = point;
  PostMessageA(notify, WM_DK_DESKTOP_MOUSEMOVE, 0,
               MAKELPARAM((WORD)(SHORT)point.x, (WORD)(SHORT)point.y));
}

static LRESULT CALLBACK DesktopClickHook(int code, WPARAM message, LPARAM mouse) {
  const MOUSEHOOKSTRUCT* info = (const MOUSEHOOKSTRUCT*)mouse;
  HWND notify = g_notify;
  if (g_active && code >= 0 && info != NULL && notify != NULL && message == WM_MOUSEMOVE) {
    ReportMove(notify, info->pt);
  }
  if (g_active && code >= 0 && info != NULL && notify != NULL && message == WM_LBUTTONDBLCLK) {
    HWND tested = LocateDesktopListView();
    if (tested == NULL) tested = info->hwnd;
    if (tested != NULL && IsEmptyPlace(tested, info->pt)) {
      SetForegroundWindow(notify);
      PostMessageA(notify, WM_DK_DESKTOP_DBLCLK, WM_LBUTTONDBLCLK, 0);
    }
  }
  // Never swallowed: the shell handles every click as usual.
  return CallNextHookEx(g_hook, code, message, mouse);
}

extern "C" BOOL WINAPI SetHook(HWND target, HWND notify) {
  g_notify = notify;
  if (target != NULL) {
    const DWORD thread = GetWindowThreadProcessId(target, NULL);
    if (thread == 0) return FALSE;
    // One hook at a time: the one installed before goes first.
    HHOOK previous = g_hook;
    g_hook = NULL;
    if (previous != NULL) UnhookWindowsHookEx(previous);
    g_hook = SetWindowsHookExA(WH_MOUSE, DesktopClickHook, g_instance, thread);
    g_active = 1;
    return g_hook != NULL;
  }
  HHOOK installed = g_hook;
  if (installed == NULL) return FALSE;
  g_active = 0;
  const BOOL removed = UnhookWindowsHookEx(installed);
  if (removed) g_hook = NULL;
  return removed;
}

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    g_instance = instance;
    DisableThreadLibraryCalls(instance);
  }
  return TRUE;
}
