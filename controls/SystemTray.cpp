/*
 * Keeps an icon in the taskbar's notification area and answers the mouse on it with a menu or a
 * default command. m_tnd is the single record behind each shell call: setters store into it first
 * and Modify then sends the changed part, so changes made while the icon is hidden appear when
 * ShowIcon adds it again. m_added and m_hidden together hold the icon's state. Mouse reports reach
 * HandleTrayMessage through WindowProc, which also restores the icon after a shell restart. Create
 * must come before the icon can be shown.
 */
#include "controls/SystemTray.h"

#include <commctrl.h>
#include <shlwapi.h>

IMPLEMENT_DYNAMIC(CSystemTray, CWnd)

namespace {

// -1 until the first Create asks the shell.
int s_balloons = -1;

const UINT kLongRecord = NOTIFYICONDATAA_V2_SIZE;   // with balloons (488 bytes in a 32-bit build)
const UINT kShortRecord = NOTIFYICONDATAA_V1_SIZE;  // 88 bytes in a 32-bit build

// Any failure counts as no balloons, which makes Create use the short record. Only a shell of
// major version 5 or later yields 1.
int ComputeBalloonSupport() {
  HMODULE shell = ::LoadLibraryA("Shell32.dll");
  if (shell == NULL) return 0;
  int balloons = 0;
  DLLGETVERSIONPROC getVersion = (DLLGETVERSIONPROC)(void*)::GetProcAddress(shell, "DllGetVersion");
  if (getVersion != NULL) {
    DLLVERSIONINFO info;
    ZeroMemory(&info, sizeof(info));
    info.cbSize = sizeof(info);  // 20 bytes
    if (SUCCEEDED(getVersion(&info)) && info.dwMajorVersion > 4) balloons = 1;
  }
  ::FreeLibrary(shell);
  return balloons;
}

void CopyCut(char* target, size_t size, LPCSTR text) {
  // The size includes the terminator, so at most size - 1 characters are copied and the result is
  // always terminated.
  lstrcpynA(target, text == NULL ? "" : text, (int)size);
}

struct CTooltipSearch {
  DWORD process;
  int popped;
};

// Returns TRUE for skipped windows too, because FALSE would end the enumeration.
BOOL CALLBACK PopVisibleTooltip(HWND wnd, LPARAM param) {
  CTooltipSearch* search = (CTooltipSearch*)param;
  DWORD process = 0;
  ::GetWindowThreadProcessId(wnd, &process);
  if (process != search->process || !::IsWindowVisible(wnd)) return TRUE;
  char name[32];
  if (::GetClassNameA(wnd, name, sizeof(name)) == 0 || lstrcmpiA(name, TOOLTIPS_CLASSA) != 0) {
    return TRUE;
  }
  // The timeout keeps a hung shell from blocking the caller: each tooltip window costs about 200
  // ms at worst. It is counted whether or not it answered.
  DWORD_PTR ignored = 0;
  ::SendMessageTimeoutA(wnd, TTM_POP, 0, 0, SMTO_ABORTIFHUNG, 200, &ignored);
  search->popped++;
  return TRUE;
}

// The shell's tip of the icon can still be up (or come back while a slow
// menu builder runs, or when the tip text changes): a menu opened above it
// would be covered, its last items hidden.
void PopShellTooltips() {
  // The taskbar window serves only to find the shell's process, whose tooltips are then popped.
  HWND taskbar = ::FindWindowA("Shell_TrayWnd", NULL);
  DWORD shell = 0;
  if (taskbar == NULL || ::GetWindowThreadProcessId(taskbar, &shell) == 0) return;
  PopTooltipsOfProcess(shell);
}

}  // namespace

int PopTooltipsOfProcess(DWORD process) {
  CTooltipSearch search = {process, 0};
  ::EnumWindows(PopVisibleTooltip, (LPARAM)&search);
  return search.popped;
}

// Also FALSE before the first Create, while the value is still -1.
BOOL CSystemTray::ShellHasBalloons() { return s_balloons == 1; }

CSystemTray::CSystemTray()
    : m_mouseBusy(0),
      m_builderBusy(0),
      m_taskbarCreated(::RegisterWindowMessageA("TaskbarCreated")),
      m_menuBuilder(NULL),
      m_mouseMove(NULL),
      m_user(NULL),
      m_added(0),
      m_hidden(0),
      m_defaultItem(0),
      m_defaultByPosition(1),
      m_commandTarget(NULL),
      m_menuOpen(0) {
  ZeroMemory(&m_tnd, sizeof(m_tnd));
}

CSystemTray::~CSystemTray() {
  // Comes before DestroyWindow because the shell identifies the icon by window handle and id.
  RemoveIcon();
  DestroyWindow();
}

int CSystemTray::Create(CWnd* callbackWnd, UINT callbackMessage, LPCSTR tooltip, HICON icon, UINT id,
                        CWnd* commandTarget, BOOL hidden) {
  if (LOBYTE(LOWORD(::GetVersion())) <= 3) return 0;
  RemoveIcon();  // a second Create replaces the first icon
  m_added = 0;
  m_hidden = 0;
  m_commandTarget = commandTarget;
  if (m_hWnd == NULL) {
    // An invisible top-level window, since the shell's TaskbarCreated broadcast reaches only
    // top-level windows. A second Create reuses it.
    CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP, 0, 0, 10, 10, NULL, NULL);
  }
  if (s_balloons < 0) s_balloons = ComputeBalloonSupport();

  // The size tells the shell which layout the record has; an old shell would not accept the longer
  // one.
  m_tnd.cbSize = s_balloons ? kLongRecord : kShortRecord;
  m_tnd.hWnd = callbackWnd != NULL ? callbackWnd->m_hWnd : m_hWnd;
  m_tnd.uID = id;
  m_tnd.hIcon = icon;
  m_tnd.dwState = NIS_SHAREDICON;
  m_tnd.dwStateMask = 0;
  m_tnd.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP | NIF_STATE;
  m_tnd.uCallbackMessage = callbackMessage;
  SetTooltipText(tooltip);  // fills the record; nothing is shown yet
  // Set again because Modify writes uFlags, and NIM_ADD needs the full set.
  m_tnd.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP | NIF_STATE;

  m_hidden = hidden ? 1 : 0;
  // The result says whether the icon is now in the tray, so a successful hidden start also returns
  // 0.
  if (icon != NULL && !m_hidden) m_added = ::Shell_NotifyIconA(NIM_ADD, &m_tnd) ? 1 : 0;
  return m_added;
}

void CSystemTray::RemoveIcon() {
  if (!m_added) return;
  ::Shell_NotifyIconA(NIM_DELETE, &m_tnd);
  m_added = 0;
  m_hidden = 1;
}

// Leaves m_added set, unlike RemoveIcon, so that Modify still treats the icon as existing and
// reports success.
void CSystemTray::HideIcon() {
  if (!m_added || m_hidden) return;
  ::Shell_NotifyIconA(NIM_DELETE, &m_tnd);
  m_hidden = 1;
}

void CSystemTray::ShowIcon() {
  if (!m_hidden && m_added) return;
  m_tnd.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
  m_added = ::Shell_NotifyIconA(NIM_ADD, &m_tnd) ? 1 : 0;
  m_hidden = 0;
}

// Returns 0 if the icon was never added or the shell refuses. For a hidden icon it returns 1
// without a shell call, since the record already holds the change.
int CSystemTray::Modify(UINT flags) {
  if (NeverAdded()) return 0;
  if (m_hidden) return 1;
  m_tnd.uFlags = flags;
  return ::Shell_NotifyIconA(NIM_MODIFY, &m_tnd) ? 1 : 0;
}

int CSystemTray::SetIcon(HICON icon, BOOL) {
  m_tnd.hIcon = icon;
  return Modify(NIF_ICON);
}

int CSystemTray::SetIconResource(UINT id) {
  // LR_SHARED leaves the handle with the system, so it must not be destroyed here.
  HICON icon = (HICON)::LoadImageA(AfxGetResourceHandle(), MAKEINTRESOURCEA(id), IMAGE_ICON,
                                   ::GetSystemMetrics(SM_CXSMICON), ::GetSystemMetrics(SM_CYSMICON),
                                   LR_SHARED);
  return SetIcon(icon);
}

int CSystemTray::SetTooltipText(LPCSTR text) {
  if (text == NULL) text = "";
  // 63 characters and the terminator fill the 64-byte tip of the short record. A text of 80
  // characters becomes its first 60 plus three dots, again 63.
  if (strlen(text) > 63) {
    char cut[64];
    lstrcpynA(cut, text, 61);  // the first 60 characters
    lstrcatA(cut, "...");
    CopyCut(m_tnd.szTip, sizeof(m_tnd.szTip), cut);
  } else {
    CopyCut(m_tnd.szTip, sizeof(m_tnd.szTip), text);
  }
  if (m_menuOpen) return 1;  // shown when the menu closes
  return Modify(NIF_TIP);
}

int CSystemTray::BlankTip() {
  if (!m_added || m_hidden) return 0;
  // Works on a copy so that m_tnd keeps the real tip for restoring. The result tells the caller
  // whether there is anything to restore.
  NOTIFYICONDATAA blank = m_tnd;
  blank.uFlags = NIF_TIP;
  blank.szTip[0] = 0;
  return ::Shell_NotifyIconA(NIM_MODIFY, &blank) ? 1 : 0;
}

// Breaks lines in place by turning spaces into newlines, so the length never changes. With a limit
// of 10, "hello big world" reaches index 10 with its last space at 9 and becomes "hello
// big\nworld". A word longer than the limit stays whole and the line ends at the next space.
void WrapBalloonText(char* text, int lineLength) {
  if (text == NULL || lineLength < 1) return;
  int lineStart = 0, lastSpace = -1;
  for (int i = 0; text[i] != 0; ++i) {
    if (text[i] == '\n') {
      lineStart = i + 1;
      lastSpace = -1;
      continue;
    }
    if (text[i] == ' ') lastSpace = i;
    if (i - lineStart < lineLength || lastSpace < lineStart) continue;
    text[lastSpace] = '\n';
    lineStart = lastSpace + 1;
    lastSpace = -1;
  }
}

int CSystemTray::ShowTrayBalloon(LPCSTR title, LPCSTR text, DWORD infoFlags, UINT timeoutMs) {
  if (!ShellHasBalloons() || NeverAdded()) return 0;
  CopyCut(m_tnd.szInfoTitle, 64, title);  // 63 characters
  CopyCut(m_tnd.szInfo, 256, text);       // 255 characters
  // A shell that draws the text on one line (Wine's) would run a long one
  // off the screen: it is broken into lines at spaces beforehand.
  WrapBalloonText(m_tnd.szInfo, kBalloonLineLength);
  // 0 is also the value of NIIF_NONE, so a balloon without an icon cannot be requested this way.
  m_tnd.dwInfoFlags = infoFlags == 0 ? NIIF_INFO : infoFlags;
  m_tnd.uTimeout = timeoutMs;
  return Modify(NIF_INFO);
}

int CSystemTray::SetMenuDefaultItem(UINT item, BOOL byPosition) {
  m_defaultItem = item;
  m_defaultByPosition = byPosition ? 1 : 0;
  return 1;
}

// The menu a builder returns passes to this class, which deletes it after use; the builder must
// therefore make a new one with new for each call. The user pointer goes unchanged to both
// callbacks.
void CSystemTray::SetCallbacks(MenuBuilder builder, MouseMoveCallback mouseMove, void* user) {
  m_menuBuilder = builder;
  m_mouseMove = mouseMove;
  m_user = user;
}

LRESULT CSystemTray::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == m_tnd.uCallbackMessage && m_tnd.uCallbackMessage != 0) {
    return HandleTrayMessage(wParam, lParam);
  }
  if (message == m_taskbarCreated && m_taskbarCreated != 0) {
    // The shell restarted: put a shown icon back.
    if (m_added && !m_hidden) {
      // ShowIcon returns at once for a shown icon, so HideIcon has to mark it hidden first.
      HideIcon();
      ShowIcon();
    }
    return 0;
  }
  return CWnd::WindowProc(message, wParam, lParam);
}

// At most one of the two outputs is set, and ReleaseMenu must get both. With a builder installed,
// a NULL from it means no menu; the resource numbered like the icon is used only without one.
HMENU CSystemTray::ObtainMenu(CMenu** built, HMENU* loaded) {
  *built = NULL;
  *loaded = NULL;
  if (m_menuBuilder != NULL) {
    // A builder that pumps messages must not be entered again.
    if (InterlockedIncrement(&m_builderBusy) == 1) *built = m_menuBuilder(m_user);
    InterlockedDecrement(&m_builderBusy);
    return *built == NULL ? NULL : (*built)->m_hMenu;
  }
  *loaded = ::LoadMenuA(AfxGetResourceHandle(), MAKEINTRESOURCEA(m_tnd.uID));
  return *loaded == NULL ? NULL : ::GetSubMenu(*loaded, 0);
}

void CSystemTray::ReleaseMenu(CMenu* built, HMENU loaded) {
  if (loaded != NULL) ::DestroyMenu(loaded);
  delete built;
}

int CSystemTray::HandleTrayMessage(WPARAM id, LPARAM mouseMessage) {
  if (id != m_tnd.uID) return 0;
  // The menu runs its own message loop, so more mouse reports arrive while it is open. Those are
  // dropped with 0, and each path out must undo its increment.
  if (InterlockedIncrement(&m_mouseBusy) > 1) {
    InterlockedDecrement(&m_mouseBusy);
    return 0;
  }
  CWnd* target = m_commandTarget != NULL ? m_commandTarget : AfxGetMainWnd();
  HWND targetWnd = SafeHwnd(target);
  int result = 1;
  UINT message = LOWORD(mouseMessage);
  if (message == WM_MOUSEMOVE) {
    if (m_mouseMove != NULL) m_mouseMove(m_user);
  } else if (message == WM_RBUTTONUP || message == WM_LBUTTONDBLCLK) {
    CMenu* built;
    HMENU loaded;
    HMENU menu = ObtainMenu(&built, &loaded);
    if (menu == NULL) {
      result = 0;
    } else if (message == WM_RBUTTONUP) {
      ::SetMenuDefaultItem(menu, m_defaultItem, m_defaultByPosition);
      // Without a foreground window of this program, the menu would not close on a click
      // elsewhere; the WM_NULL posted afterwards completes this known arrangement.
      if (targetWnd != NULL) ::SetForegroundWindow(targetWnd);
      POINT cursor;
      ::GetCursorPos(&cursor);
      // The shell's tip is hidden, and kept empty while the menu is open: a
      // tip the pointer asked for just before the click comes up later.
      PopShellTooltips();
      const int blanked = BlankTip();
      m_menuOpen = 1;
      // Without a target the menu still shows; its commands go nowhere.
      ::TrackPopupMenu(menu, 0, cursor.x, cursor.y, 0, targetWnd != NULL ? targetWnd : m_hWnd, NULL);
      m_menuOpen = 0;
      // Sends the tip as it stands now, including a text that SetTooltipText only stored while the
      // menu was open.
      if (blanked) Modify(NIF_TIP);
      if (targetWnd != NULL) ::PostMessageA(targetWnd, WM_NULL, 0, 0);
    } else {
      // WM_COMMAND needs an id, so a default given by position is looked up in the menu; otherwise
      // the stored number already is the id.
      UINT command = m_defaultByPosition ? ::GetMenuItemID(menu, m_defaultItem) : m_defaultItem;
      if (targetWnd != NULL) ::SendMessageA(targetWnd, WM_COMMAND, command, 0);
    }
    ReleaseMenu(built, loaded);
  }
  InterlockedDecrement(&m_mouseBusy);
  return result;
}
