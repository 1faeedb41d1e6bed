#include "shell/HintTip.h"

#include <commctrl.h>
#include <string.h>

#include "support/ReentryGuard.h"

namespace {

const char kTooltipClass[] = "tooltips_class32";
const char kTooltipTitle[] = "QB_TOOLTIP";
const char kNoText[] = "No Text associated";
const int kMaxTipWidth = 300;
const DWORD kWatchPeriodMs = 500;
// How long a hiding from the watcher waits for the tooltip's thread.
const UINT kHideTimeoutMs = 1000;
// How long a new showing and the destructor wait for a watcher to leave.
const DWORD kWatcherLeaveMs = 3000;
const UINT kToolFlags = TTF_IDISHWND | TTF_TRACK | TTF_ABSOLUTE | TTF_TRANSPARENT;
// A tool window, and owned by the owner (a taskbar gives an unowned popup
// a button of its own); clicks on the hint reach the desktop under it (a
// tip over another process's window would swallow them otherwise).
const DWORD kTooltipExStyle = WS_EX_TOOLWINDOW | WS_EX_LAYERED | WS_EX_TRANSPARENT;

const char* const kDesktopClasses[] = {"SHELLDLL_DefView", "internet explorer_server",
                                       "syslistview32", "deskmover"};

// The watcher's thread handle (null when none was started), the window
// that was in the foreground at the watcher's previous look (-1: none),
// and the re-entry counter of Show.
HANDLE g_watcherThread = NULL;
HWND volatile g_lastForeground = (HWND)-1;
LONG g_showBusy = 0;

BOOL ClassOfWindowIs(HWND window, BOOL withTooltip) {
  char name[101] = "";
  if (window == NULL || ::GetClassNameA(window, name, sizeof(name)) == 0) return FALSE;
  return IsDesktopHintClass(name, withTooltip);
}

}  // namespace

BOOL IsDesktopHintClass(const char* className, BOOL withTooltip) {
  if (className == NULL) return FALSE;
  for (const char* desktop : kDesktopClasses) {
    if (lstrcmpiA(className, desktop) == 0) return TRUE;
  }
  return withTooltip && lstrcmpiA(className, kTooltipClass) == 0;
}

CHintTip::CHintTip()
    : m_created(0),
      m_shown(0),
      m_stopEvent(::CreateEventA(NULL, FALSE, FALSE, NULL)),
      m_enabled(0),
      m_owner(NULL),
      m_tooltip(NULL),
      m_module(NULL) {
  ::InitializeCriticalSection(&m_watcherLock);
  m_text[0] = 0;
}

CHintTip::~CHintTip() {
  m_enabled = 0;
  if (m_stopEvent != NULL) ::SetEvent(m_stopEvent);
  WaitForWatcher(kWatcherLeaveMs);
  if (g_watcherThread != NULL) {
    ::CloseHandle(g_watcherThread);
    g_watcherThread = NULL;
  }
  if (m_tooltip != NULL && ::IsWindow(m_tooltip)) ::DestroyWindow(m_tooltip);
  m_tooltip = NULL;
  if (m_stopEvent != NULL) ::CloseHandle(m_stopEvent);
  // A watcher that did not leave in time still holds the lock: the lock
  // is then left to the process's end rather than deleted under it.
  if (::TryEnterCriticalSection(&m_watcherLock)) {
    ::LeaveCriticalSection(&m_watcherLock);
    ::DeleteCriticalSection(&m_watcherLock);
  }
}

void CHintTip::FillTool(void* tool, const char* text) const {
  TOOLINFOA* info = (TOOLINFOA*)tool;
  memset(info, 0, sizeof(*info));
  info->cbSize = TTTOOLINFOA_V1_SIZE;
  info->uFlags = kToolFlags;
  info->hwnd = m_owner;
  info->uId = (UINT_PTR)m_owner;
  info->hinst = m_module;
  info->lpszText = (LPSTR)text;
}

int CHintTip::Create(HWND owner, const char* text, HINSTANCE module, DWORD style,
                     const char* title) {
  INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_BAR_CLASSES};
  if (!::InitCommonControlsEx(&controls)) return 0;
  m_owner = owner;
  m_module = module;
  m_tooltip = ::CreateWindowExA(kTooltipExStyle, kTooltipClass, kTooltipTitle, WS_POPUP | style,
                                CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, owner,
                                NULL, module, NULL);
  if (m_tooltip == NULL) return 0;
  // Opaque, but the mouse goes through to the desktop beneath.
  ::SetLayeredWindowAttributes(m_tooltip, 0, 255, LWA_ALPHA);
  lstrcpynA(m_text, text != NULL ? text : kNoText, sizeof(m_text));
  TOOLINFOA tool;
  FillTool(&tool, m_text);
  ::SendMessageA(m_tooltip, TTM_ADDTOOLA, 0, (LPARAM)&tool);
  ::SendMessageA(m_tooltip, TTM_SETMAXTIPWIDTH, 0, kMaxTipWidth);
  if (title != NULL && *title) {
    m_title = title;
    ::SendMessageA(m_tooltip, TTM_SETTITLEA, TTI_INFO, (LPARAM)title);
  }
  m_created = 1;
  return 1;
}

BOOL CHintTip::WaitForWatcher(DWORD timeoutMs) {
  const DWORD start = ::GetTickCount();
  for (;;) {
    if (::TryEnterCriticalSection(&m_watcherLock)) {
      ::LeaveCriticalSection(&m_watcherLock);
      return TRUE;
    }
    if (::GetTickCount() - start >= timeoutMs) return FALSE;
    // The watcher may be waiting for this thread to hide the tooltip.
    MSG msg;
    ::PeekMessageA(&msg, NULL, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    ::MsgWaitForMultipleObjects(0, NULL, FALSE, 10, QS_SENDMESSAGE);
  }
}

void CHintTip::StartWatcher() {
  ::SetEvent(m_stopEvent);
  if (!WaitForWatcher(kWatcherLeaveMs)) return;
  if (g_watcherThread != NULL) ::CloseHandle(g_watcherThread);
  // The stop event is auto-reset: clear a signal the last watcher did not
  // take before the new one starts.
  ::ResetEvent(m_stopEvent);
  g_watcherThread = ::CreateThread(NULL, 0, HintWatcherThread, this, 0, NULL);
}

void CHintTip::Activate(int show) {
  if (m_tooltip == NULL) return;
  TOOLINFOA tool;
  FillTool(&tool, NULL);
  if (::GetWindowThreadProcessId(m_tooltip, NULL) == ::GetCurrentThreadId()) {
    ::SendMessageA(m_tooltip, TTM_TRACKACTIVATE, show ? TRUE : FALSE, (LPARAM)&tool);
    return;
  }
  DWORD_PTR result = 0;
  ::SendMessageTimeoutA(m_tooltip, TTM_TRACKACTIVATE, show ? TRUE : FALSE, (LPARAM)&tool,
                        SMTO_ABORTIFHUNG | SMTO_BLOCK, kHideTimeoutMs, &result);
}

void CHintTip::Show(int show) {
  CReentryGuard guard(&g_showBusy, kReentryTryEnter);
  if (!guard.IsEntered()) return;
  show = show ? 1 : 0;
  if (show == m_shown) return;
  if (show && m_enabled && m_tooltip != NULL && !::IsWindowVisible(m_tooltip)) StartWatcher();
  Activate(show);
  m_shown = show;
}

void CHintTip::SetPosition(int x, int y) {
  if (m_tooltip == NULL) return;
  ::SendMessageA(m_tooltip, TTM_TRACKPOSITION, 0, MAKELPARAM(x, y));
  ::SetWindowPos(m_tooltip, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void CHintTip::SetText(const char* text) {
  if (m_tooltip == NULL) return;
  TOOLINFOA tool;
  FillTool(&tool, text != NULL ? text : "");
  ::SendMessageA(m_tooltip, TTM_UPDATETIPTEXTA, 0, (LPARAM)&tool);
}

void CHintTip::Enable(int enable) { m_enabled = enable; }

DWORD WINAPI HintWatcherThread(LPVOID parameter) {
  CHintTip* hint = (CHintTip*)parameter;
  if (hint == NULL || !hint->m_enabled) return 0;
  ::EnterCriticalSection(&hint->m_watcherLock);
  while (::WaitForSingleObject(hint->m_stopEvent, kWatchPeriodMs) == WAIT_TIMEOUT) {
    POINT cursor = {0, 0};
    ::GetCursorPos(&cursor);
    const HWND under = ::WindowFromPoint(cursor);
    const HWND foreground = ::GetForegroundWindow();
    const HWND remembered = g_lastForeground;
    if (!ClassOfWindowIs(under, TRUE) ||
        (remembered != (HWND)-1 && remembered != foreground)) {
      hint->Show(0);
      g_lastForeground = (HWND)-1;
      break;
    }
    g_lastForeground = foreground;
  }
  ::LeaveCriticalSection(&hint->m_watcherLock);
  return 0;
}
