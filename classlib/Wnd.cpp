/*
 * Connects Win32 windows to C++ objects and routes their messages. A window joins an object
 * through the creation hook, SubclassWindow or Attach; the first two also install AfxWndProc,
 * which finds the object in a process-wide locked map and calls WindowProc, then OnWndMsg, then a
 * virtual handler. The default message handlers call Default, which sends the thread's current
 * message to the window's earlier procedure. WM_NCDESTROY undoes the link and ends in
 * PostNcDestroy. Handles without a permanent object get temporary wrappers, kept per thread like
 * the current message and the object being created.
 */
#include "classlib/Wnd.h"

#include <shellapi.h>
#include <stdio.h>

#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>

#include "classlib/Gdi.h"
#include "classlib/Menu.h"
#include "classlib/TempObjects.h"
#include "classlib/ThreadSlot.h"
#include "classlib/WinApp.h"

IMPLEMENT_DYNAMIC(CWnd, CObject)

const CWnd CWnd::wndTop(HWND_TOP);
// These objects hold z-order values instead of windows and are not in the map, so the destructor's
// MapFind test keeps it from calling DestroyWindow on them.
const CWnd CWnd::wndBottom(HWND_BOTTOM);
const CWnd CWnd::wndTopMost(HWND_TOPMOST);
const CWnd CWnd::wndNoTopMost(HWND_NOTOPMOST);

namespace {

// The process-wide map from window handles to their permanent objects,
// made on first use. When the module ends (a library unloaded, the program
// at exit) it is freed if no window is left in it; with windows left it
// stays, so that windows destroyed by global destructors still find it.
struct HandleMap {
  CRITICAL_SECTION lock;
  std::unordered_map<HWND, CWnd*> objects;
  HandleMap() { InitializeCriticalSection(&lock); }
  ~HandleMap() { DeleteCriticalSection(&lock); }
};

HandleMap* volatile g_handleMap = NULL;

HandleMap& Handles() {
  HandleMap* map = g_handleMap;
  if (map != NULL) return *map;
  HandleMap* made = new HandleMap;
  // Two threads may both build a map. The exchange stores one of them and returns null to the
  // winner; the loser gets the winner's pointer, deletes its own map and uses the stored one.
  map = (HandleMap*)InterlockedCompareExchangePointer((PVOID volatile*)&g_handleMap, made, NULL);
  if (map == NULL) return *made;
  delete made;
  return *map;
}

struct HandleMapRelease {
  ~HandleMapRelease() {
    HandleMap* map = g_handleMap;
    if (map == NULL || !map->objects.empty()) return;
    g_handleMap = NULL;
    delete map;
  }
} g_handleMapRelease;

CWnd* MapFind(HWND hwnd) {
  HandleMap* map = g_handleMap;
  if (map == NULL) return NULL;
  EnterCriticalSection(&map->lock);
  auto it = map->objects.find(hwnd);
  CWnd* wnd = it == map->objects.end() ? NULL : it->second;
  LeaveCriticalSection(&map->lock);
  return wnd;
}

// Adds hwnd -> wnd unless the window already has an object.
bool MapAdd(HWND hwnd, CWnd* wnd) {
  HandleMap& map = Handles();
  EnterCriticalSection(&map.lock);
  bool added = map.objects.emplace(hwnd, wnd).second;
  LeaveCriticalSection(&map.lock);
  return added;
}

// Removes the entry only when it belongs to wnd.
void MapRemove(HWND hwnd, CWnd* wnd) {
  HandleMap* map = g_handleMap;
  if (map == NULL) return;
  EnterCriticalSection(&map->lock);
  auto it = map->objects.find(hwnd);
  // The ownership test matters for temporary wrappers: their Detach comes here too and must not
  // drop the entry of a permanent object attached to the same window later.
  if (it != map->objects.end() && it->second == wnd) map->objects.erase(it);
  LeaveCriticalSection(&map->lock);
}

// Per-thread state: the window being created, the creation hook, the
// message being handled and the temporary objects.
struct TempEntry {
  void* object;
  classlib_detail::TempDestroyFn destroy;
};
// The key is the address of a type's tag together with the handle, so a window and a DC whose
// handles happen to have the same value get separate wrappers.
typedef std::map<std::pair<const void*, const void*>, TempEntry> TempTable;

void DeleteTempTable(TempTable* temps) {
  if (temps == NULL) return;
  for (auto& entry : *temps) entry.second.destroy(entry.second.object);
  delete temps;
}

// The message being handled points at AfxWndProc's own copy on the stack.
struct CThreadSlots {
  CThreadSlot<CWnd> wndInit;
  CThreadSlot<HHOOK__> createHook;
  CThreadSlot<const MSG> currentMsg;
  CThreadSlot<TempTable> temps;
  // A library being unloaded drops the temporary objects of the thread
  // that unloads it.
  ~CThreadSlots() {
    TempTable* left = temps.Get();
    temps.Set(NULL);
    DeleteTempTable(left);
  }
};

CThreadSlots& Slots() {
  static CThreadSlots slots;
  return slots;
}

const MSG kNoMessage = {};

}  // namespace

namespace classlib_detail {

void* FindTempObject(const void* kind, const void* handle) {
  TempTable* temps = Slots().temps.Get();
  if (temps == NULL) return NULL;
  auto it = temps->find(std::make_pair(kind, handle));
  return it == temps->end() ? NULL : it->second.object;
}

void AddTempObject(const void* kind, const void* handle, void* object, TempDestroyFn destroy) {
  TempTable* temps = Slots().temps.Get();
  if (temps == NULL) {
    temps = new TempTable;
    Slots().temps.Set(temps);
  }
  (*temps)[std::make_pair(kind, handle)] = TempEntry{object, destroy};
}

}  // namespace classlib_detail

void AfxDeleteTempObjects() {
  TempTable* temps = Slots().temps.Get();
  if (temps == NULL) return;
  // The slot is emptied first, so a wrapper requested during the deletion starts a new table
  // instead of changing the one being walked.
  Slots().temps.Set(NULL);
  DeleteTempTable(temps);
}

namespace {

// The names of the classes registered here; freed with the module.
struct RegisteredClasses {
  CRITICAL_SECTION lock;
  std::set<std::string> names;
  RegisteredClasses() { InitializeCriticalSection(&lock); }
  ~RegisteredClasses() { DeleteCriticalSection(&lock); }
};

}  // namespace

LPCSTR AfxRegisterWndClass(UINT classStyle, HCURSOR cursor, HBRUSH background, HICON icon) {
  static RegisteredClasses registered;
  CRITICAL_SECTION* lock = &registered.lock;
  std::set<std::string>* names = &registered.names;
  char name[64];
  // The name encodes all four arguments, so equal requests share one class. With CS_DBLCLKS, which
  // is 8, it begins DkWnd:8: and goes on with the three handles.
  snprintf(name, sizeof(name), "DkWnd:%x:%p:%p:%p", classStyle, (void*)cursor, (void*)background,
           (void*)icon);
  HINSTANCE instance = AfxGetInstanceHandle();
  EnterCriticalSection(lock);
  // A set does not move its strings, so the pointer stays good until the module ends and callers
  // can keep it after the lock is released.
  const char* result = names->insert(name).first->c_str();
  WNDCLASSA wc;
  // The system, not the set, decides whether the class exists: after a failed registration the
  // name remains in the set and the next call tries again.
  if (!::GetClassInfoA(instance, result, &wc)) {
    ZeroMemory(&wc, sizeof(wc));
    wc.style = classStyle;
    wc.lpfnWndProc = ::DefWindowProcA;
    wc.hInstance = instance;
    wc.hCursor = cursor;
    wc.hbrBackground = background;
    wc.hIcon = icon;
    wc.lpszClassName = result;
    if (!::RegisterClassA(&wc)) result = NULL;
  }
  LeaveCriticalSection(lock);
  return result;
}

// The procedure of every window the layer owns.
LRESULT CALLBACK AfxWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  CWnd* wnd = CWnd::FromHandlePermanent(hwnd);
  if (wnd == NULL) return ::DefWindowProcA(hwnd, message, wParam, lParam);
  CThreadSlot<const MSG>& current = Slots().currentMsg;
  // A handler may send another message, which enters here again on the same thread. Saving the
  // outer pointer and putting it back lets Default in the outer handler still see its own message.
  const MSG* saved = current.Get();
  MSG msg = {};
  msg.hwnd = hwnd;
  msg.message = message;
  msg.wParam = wParam;
  msg.lParam = lParam;
  current.Set(&msg);
  LRESULT result = wnd->WindowProc(message, wParam, lParam);
  // The object may have been deleted during WindowProc, so nothing after the call uses wnd.
  current.Set(saved);
  return result;
}

// Attaches the object that is being created to its window as soon as the
// window exists, before its first message.
struct CWndHooks {
  static LRESULT CALLBACK CbtProc(int code, WPARAM wParam, LPARAM lParam) {
    CThreadSlots& slots = Slots();
    CWnd* wnd = code == HCBT_CREATEWND ? slots.wndInit.Get() : NULL;
    if (wnd != NULL) {
      // Cleared at once, so that a further window created from within this creation is not
      // attached to the same object. Null is also the sign that Unhook reads as success.
      slots.wndInit.Set(NULL);
      HWND hwnd = (HWND)wParam;
      if (MapAdd(hwnd, wnd)) {
        wnd->m_hWnd = hwnd;
        WNDPROC old = (WNDPROC)::SetWindowLongPtrA(hwnd, GWLP_WNDPROC, (LONG_PTR)AfxWndProc);
        // Storing AfxWndProc as the earlier procedure would make DefWindowProc come back to itself
        // without end.
        if (old != AfxWndProc) wnd->m_pfnSuper = old;
      }
    }
    return ::CallNextHookEx(slots.createHook.Get(), code, wParam, lParam);
  }
  static void Hook(CWnd* wnd) {
    CThreadSlots& slots = Slots();
    // Creations can nest: when OnCreate makes a child, the outer hook is still installed and is
    // reused. The child's Unhook removes it, which does no harm because the outer window is
    // already attached, and the outer Unhook then finds wndInit null and reports success.
    if (slots.createHook.Get() == NULL) {
      slots.createHook.Set(::SetWindowsHookExA(WH_CBT, CbtProc, NULL, ::GetCurrentThreadId()));
    }
    slots.wndInit.Set(wnd);
  }
  // TRUE when the hook attached the object (the window was created).
  static BOOL Unhook() {
    CThreadSlots& slots = Slots();
    BOOL attached = slots.wndInit.Get() == NULL;
    slots.wndInit.Set(NULL);
    HHOOK hook = slots.createHook.Get();
    if (hook != NULL) {
      ::UnhookWindowsHookEx(hook);
      slots.createHook.Set(NULL);
    }
    return attached;
  }
};

void AfxHookWindowCreate(CWnd* wnd) { CWndHooks::Hook(wnd); }
BOOL AfxUnhookWindowCreate() { return CWndHooks::Unhook(); }

BOOL AfxPreTranslateMessage(MSG* msg) {
  CWinThread* thread = AfxGetThread();
  if (thread != NULL) return thread->PreTranslateMessage(msg);
  return CWnd::WalkPreTranslateTree(NULL, msg);
}

CWnd::CWnd()
    : m_hWnd(NULL), m_pCtrlSite(NULL), m_pfnSuper(NULL), m_bContinueModal(FALSE), m_nModalResult(-1) {}

CWnd::CWnd(HWND special)
    : m_hWnd(special),
      m_pCtrlSite(NULL),
      m_pfnSuper(NULL),
      m_bContinueModal(FALSE),
      m_nModalResult(-1) {}

CWnd::~CWnd() {
  DestroyControl();
  // Leaves alone the z-order constants and handles whose map entry is missing or belongs to
  // another object.
  if (m_hWnd == NULL || MapFind(m_hWnd) != this) return;
  // The derived parts are gone: only CWnd's handlers see the last messages.
  ::DestroyWindow(m_hWnd);
  // Normally WM_NCDESTROY has already detached the object and cleared m_hWnd. A handle still here
  // means the window was not destroyed, and the map must not keep a pointer to a dead object.
  if (m_hWnd != NULL) UnsubclassWindow();  // a window of another thread
}

CWnd* CWnd::FromHandlePermanent(HWND hwnd) { return hwnd == NULL ? NULL : MapFind(hwnd); }

CWnd* CWnd::FromHandle(HWND hwnd) {
  CWnd* wnd = FromHandlePermanent(hwnd);
  if (wnd != NULL) return wnd;
  // The handle is stored directly and not entered in the map, so the window's messages do not
  // reach the wrapper. Callers must not keep it past the next idle clean-up.
  return classlib_detail::TempFromHandle<CWnd, HWND>(hwnd, [](CWnd* w, HWND h) { w->m_hWnd = h; });
}

BOOL CWnd::Attach(HWND hwnd) {
  if (hwnd == NULL || m_hWnd != NULL || !::IsWindow(hwnd)) return FALSE;
  if (!MapAdd(hwnd, this)) return FALSE;
  m_hWnd = hwnd;
  return TRUE;
}

HWND CWnd::Detach() {
  HWND hwnd = m_hWnd;
  if (hwnd != NULL) MapRemove(hwnd, this);
  m_hWnd = NULL;
  return hwnd;
}

BOOL CWnd::SubclassWindow(HWND hwnd) {
  if (!Attach(hwnd)) return FALSE;
  // Runs with m_hWnd set but the old procedure still in place, so an override can use the window
  // while its messages still bypass this object.
  PreSubclassWindow();
  WNDPROC old = (WNDPROC)::SetWindowLongPtrA(hwnd, GWLP_WNDPROC, (LONG_PTR)AfxWndProc);
  if (old != AfxWndProc) m_pfnSuper = old;
  return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent) {
  if (parent == NULL) return FALSE;
  return SubclassWindow(::GetDlgItem(parent->m_hWnd, id));
}

HWND CWnd::UnsubclassWindow() {
  if (m_hWnd == NULL) return NULL;
  // Restored only while AfxWndProc is still on top. If other code has subclassed the window since,
  // writing m_pfnSuper would cut that code out; AfxWndProc then stays in the chain and, with no
  // object in the map, uses DefWindowProcA.
  if (m_pfnSuper != NULL &&
      (WNDPROC)::GetWindowLongPtrA(m_hWnd, GWLP_WNDPROC) == AfxWndProc) {
    ::SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, (LONG_PTR)m_pfnSuper);
  }
  m_pfnSuper = NULL;
  return Detach();
}

BOOL CWnd::PreCreateWindow(CREATESTRUCTA& cs) {
  if (cs.lpszClass == NULL) {
    cs.lpszClass = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(NULL, IDC_ARROW),
                                       (HBRUSH)(COLOR_WINDOW + 1));
  }
  return TRUE;
}

BOOL CWnd::CreateEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                    int width, int height, HWND parent, HMENU menuOrId, LPVOID param) {
  // This exit skips PostNcDestroy: the object still serves its existing window, and an override of
  // PostNcDestroy may delete it.
  if (m_hWnd != NULL) return FALSE;
  CREATESTRUCTA cs;
  cs.dwExStyle = exStyle;
  cs.lpszClass = className;
  cs.lpszName = windowName;
  cs.style = style;
  cs.x = x;
  cs.y = y;
  cs.cx = width;
  cs.cy = height;
  cs.hwndParent = parent;
  cs.hMenu = menuOrId;
  cs.hInstance = AfxGetInstanceHandle();
  cs.lpCreateParams = param;
  if (!PreCreateWindow(cs)) {
    PostNcDestroy();
    return FALSE;
  }
  AfxHookWindowCreate(this);
  HWND hwnd = ::CreateWindowExA(cs.dwExStyle, cs.lpszClass, cs.lpszName, cs.style, cs.x, cs.y, cs.cx,
                                cs.cy, cs.hwndParent, cs.hMenu, cs.hInstance, cs.lpCreateParams);
  // When the window never came into being, no WM_NCDESTROY will run the
  // final clean-up, so it runs here: a failed Create always ends in
  // PostNcDestroy.
  if (!AfxUnhookWindowCreate()) PostNcDestroy();
  // Uses the local handle, since PostNcDestroy may have deleted the object. If WM_CREATE returned
  // -1, the object was attached and WM_NCDESTROY has already run the clean-up, so it is not run
  // twice.
  return hwnd != NULL;
}

BOOL CWnd::CreateEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style,
                    const RECT& rect, CWnd* parent, UINT id, LPVOID param) {
  // Corners become a size: left 10 and right 110 give a width of 100. The id travels in the menu
  // argument, which Windows reads as a control id for a child window and as a menu handle for
  // others.
  return CreateEx(exStyle, className, windowName, style, rect.left, rect.top,
                  rect.right - rect.left, rect.bottom - rect.top, SafeHwnd(parent),
                  (HMENU)(UINT_PTR)id, param);
}

BOOL CWnd::Create(LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect,
                  CWnd* parent, UINT id, LPVOID param) {
  return CreateEx(0, className, windowName, style | WS_CHILD, rect, parent, id, param);
}

BOOL CWnd::DestroyWindow() {
  if (m_pCtrlSite != NULL) {
    DestroyControl();
    return TRUE;
  }
  if (m_hWnd == NULL) return FALSE;
  return ::DestroyWindow(m_hWnd);
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  // FALSE from OnWndMsg sends the message to the earlier procedure. For WM_NCDESTROY it must be
  // TRUE, since the object may be gone and DefWindowProc reads its members.
  if (!OnWndMsg(message, wParam, lParam, &result)) result = DefWindowProc(message, wParam, lParam);
  return result;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (m_pfnSuper != NULL) return ::CallWindowProcA(m_pfnSuper, m_hWnd, message, wParam, lParam);
  return ::DefWindowProcA(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::Default() {
  const MSG* msg = GetCurrentMessage();
  // Uses the message as it arrived, so changing a handler's parameters before calling the base
  // version has no effect; call DefWindowProc to pass other values.
  return DefWindowProc(msg->message, msg->wParam, msg->lParam);
}

const MSG* CWnd::GetCurrentMessage() {
  // The pointer leads into a running AfxWndProc call and must not be kept after the handler
  // returns.
  const MSG* msg = Slots().currentMsg.Get();
  return msg != NULL ? msg : &kNoMessage;
}

namespace {

// Offers a notification to the object of the window that sent it.
BOOL ReflectToSender(HWND sender, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  CWnd* child = CWnd::FromHandlePermanent(sender);
  return child != NULL && child->OnChildNotify(message, wParam, lParam, result);
}

}  // namespace

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  *result = 0;
  switch (message) {
    case WM_COMMAND:
      // A control's notification goes to the control's own object first and to this parent's
      // handler only if that declines. A zero lParam means a menu or accelerator, which has no
      // sender window.
      if (lParam != 0 && ReflectToSender((HWND)lParam, message, wParam, lParam, result)) return TRUE;
      return OnCommand(wParam, lParam);
    case WM_NOTIFY: {
      NMHDR* header = (NMHDR*)lParam;
      if (header != NULL && ReflectToSender(header->hwndFrom, message, wParam, lParam, result)) {
        return TRUE;
      }
      return OnNotify(wParam, lParam, result);
    }
    case WM_DRAWITEM: {
      DRAWITEMSTRUCT* item = (DRAWITEMSTRUCT*)lParam;
      // For a menu item hwndItem holds a menu handle, so there is no window to reflect to.
      if (item->CtlType != ODT_MENU &&
          ReflectToSender(item->hwndItem, message, wParam, lParam, result)) {
        return TRUE;
      }
      OnDrawItem((int)wParam, item);
      *result = TRUE;
      return TRUE;
    }
    case WM_MEASUREITEM: {
      MEASUREITEMSTRUCT* item = (MEASUREITEMSTRUCT*)lParam;
      // MEASUREITEMSTRUCT carries no window handle, so the sender is looked up by its control id.
      if (item->CtlType != ODT_MENU &&
          ReflectToSender(::GetDlgItem(m_hWnd, item->CtlID), message, wParam, lParam, result)) {
        return TRUE;
      }
      OnMeasureItem((int)wParam, item);
      *result = TRUE;
      return TRUE;
    }
    case WM_COMPAREITEM:
      return ReflectToSender(((COMPAREITEMSTRUCT*)lParam)->hwndItem, message, wParam, lParam, result);
    case WM_DELETEITEM:
      return ReflectToSender(((DELETEITEMSTRUCT*)lParam)->hwndItem, message, wParam, lParam, result);
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
      // The message numbers are consecutive, so the difference passed to OnCtlColor is the
      // CTLCOLOR_ type: WM_CTLCOLORMSGBOX gives 0 and WM_CTLCOLORSTATIC gives 6.
      if (ReflectToSender((HWND)lParam, message, wParam, lParam, result)) return TRUE;
      *result = (LRESULT)OnCtlColor(CDC::FromHandle((HDC)wParam), FromHandle((HWND)lParam),
                                    message - WM_CTLCOLORMSGBOX);
      return TRUE;
    case WM_HSCROLL:
    case WM_VSCROLL:
      // For the window's own scroll bars lParam is 0, and FromHandle turns that into a null scroll
      // bar for the handler.
      if (lParam != 0 && ReflectToSender((HWND)lParam, message, wParam, lParam, result)) return TRUE;
      if (message == WM_HSCROLL) {
        OnHScroll(LOWORD(wParam), HIWORD(wParam), (CScrollBar*)FromHandle((HWND)lParam));
      } else {
        OnVScroll(LOWORD(wParam), HIWORD(wParam), (CScrollBar*)FromHandle((HWND)lParam));
      }
      return TRUE;
    case WM_CREATE:
      *result = OnCreate((LPCREATESTRUCTA)lParam);
      return TRUE;
    case WM_DESTROY:
      OnDestroy();
      return TRUE;
    case WM_NCDESTROY:
      OnNcDestroy();  // may delete this object
      return TRUE;
    case WM_CLOSE:
      OnClose();
      return TRUE;
    case WM_TIMER:
      OnTimer(wParam);
      return TRUE;
    case WM_PAINT:
      OnPaint();
      return TRUE;
    case WM_ERASEBKGND:
      *result = OnEraseBkgnd(CDC::FromHandle((HDC)wParam));
      return TRUE;
    case WM_SIZE:
      OnSize((UINT)wParam, (short)LOWORD(lParam), (short)HIWORD(lParam));
      return TRUE;
    case WM_MOVE:
      // The casts to short keep the sign: a left edge at -10 arrives as 65526 in the low word and
      // comes out as -10 again.
      OnMove((short)LOWORD(lParam), (short)HIWORD(lParam));
      return TRUE;
    case WM_SHOWWINDOW:
      OnShowWindow((BOOL)wParam, (UINT)lParam);
      return TRUE;
    case WM_ACTIVATE:
      OnActivate(LOWORD(wParam), FromHandle((HWND)lParam), HIWORD(wParam));
      return TRUE;
    case WM_SETFOCUS:
      OnSetFocus(FromHandle((HWND)wParam));
      return TRUE;
    case WM_KILLFOCUS:
      OnKillFocus(FromHandle((HWND)wParam));
      return TRUE;
    case WM_SYSCOMMAND:
      OnSysCommand((UINT)wParam, lParam);
      return TRUE;
    case WM_GETMINMAXINFO:
      OnGetMinMaxInfo((MINMAXINFO*)lParam);
      return TRUE;
    case WM_WINDOWPOSCHANGING:
      OnWindowPosChanging((WINDOWPOS*)lParam);
      return TRUE;
    case WM_WINDOWPOSCHANGED:
      OnWindowPosChanged((WINDOWPOS*)lParam);
      return TRUE;
    case WM_MOUSEMOVE:
      OnMouseMove((UINT)wParam, CPoint((DWORD)lParam));
      return TRUE;
    case WM_LBUTTONDOWN:
      OnLButtonDown((UINT)wParam, CPoint((DWORD)lParam));
      return TRUE;
    case WM_LBUTTONUP:
      OnLButtonUp((UINT)wParam, CPoint((DWORD)lParam));
      return TRUE;
    case WM_LBUTTONDBLCLK:
      OnLButtonDblClk((UINT)wParam, CPoint((DWORD)lParam));
      return TRUE;
    case WM_RBUTTONDOWN:
      OnRButtonDown((UINT)wParam, CPoint((DWORD)lParam));
      return TRUE;
    case WM_RBUTTONUP:
      OnRButtonUp((UINT)wParam, CPoint((DWORD)lParam));
      return TRUE;
    case WM_RBUTTONDBLCLK:
      OnRButtonDblClk((UINT)wParam, CPoint((DWORD)lParam));
      return TRUE;
    case WM_MBUTTONDOWN:
      OnMButtonDown((UINT)wParam, CPoint((DWORD)lParam));
      return TRUE;
    case WM_MBUTTONUP:
      OnMButtonUp((UINT)wParam, CPoint((DWORD)lParam));
      return TRUE;
    // The wheel step is signed too: one notch towards the user arrives as 65416 and becomes -120.
    case WM_MOUSEWHEEL:
      *result = OnMouseWheel(LOWORD(wParam), (short)HIWORD(wParam), CPoint((DWORD)lParam));
      return TRUE;
    case WM_SETCURSOR:
      *result = OnSetCursor(FromHandle((HWND)wParam), LOWORD(lParam), HIWORD(lParam));
      return TRUE;
    case WM_NCHITTEST:
      *result = OnNcHitTest(CPoint((DWORD)lParam));
      return TRUE;
    case WM_CONTEXTMENU:
      OnContextMenu(FromHandle((HWND)wParam), CPoint((DWORD)lParam));
      return TRUE;
    case WM_CAPTURECHANGED:
      OnCaptureChanged(FromHandle((HWND)lParam));
      return TRUE;
    case WM_KEYDOWN:
      OnKeyDown((UINT)wParam, LOWORD(lParam), HIWORD(lParam));
      return TRUE;
    case WM_KEYUP:
      OnKeyUp((UINT)wParam, LOWORD(lParam), HIWORD(lParam));
      return TRUE;
    case WM_CHAR:
      OnChar((UINT)wParam, LOWORD(lParam), HIWORD(lParam));
      return TRUE;
    case WM_SYSKEYDOWN:
      OnSysKeyDown((UINT)wParam, LOWORD(lParam), HIWORD(lParam));
      return TRUE;
    case WM_GETDLGCODE:
      *result = OnGetDlgCode();
      return TRUE;
    case WM_DROPFILES:
      OnDropFiles((HDROP)wParam);
      return TRUE;
    case WM_HELP:
      *result = OnHelpInfo((HELPINFO*)lParam);
      return TRUE;
    case WM_COPYDATA:
      *result = OnCopyData(FromHandle((HWND)wParam), (COPYDATASTRUCT*)lParam);
      return TRUE;
    default:
      return FALSE;
  }
}

BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }

BOOL CWnd::OnCommand(WPARAM, LPARAM) { return FALSE; }

BOOL CWnd::OnNotify(WPARAM, LPARAM, LRESULT*) { return FALSE; }

BOOL CWnd::OnChildNotify(UINT, WPARAM, LPARAM, LRESULT*) { return FALSE; }

void CWnd::PreSubclassWindow() {}

void CWnd::PostNcDestroy() {}

BOOL CWnd::WalkPreTranslateTree(HWND stopAt, MSG* msg) {
  // Goes from the target window upwards, so a child is asked before its parent. GetParent gives
  // the owner of a popup, which is then asked as well. A thread message has no window and returns
  // FALSE at once.
  for (HWND hwnd = msg->hwnd; hwnd != NULL; hwnd = ::GetParent(hwnd)) {
    CWnd* wnd = FromHandlePermanent(hwnd);
    if (wnd != NULL && wnd->PreTranslateMessage(msg)) return TRUE;
    if (hwnd == stopAt) break;
  }
  return FALSE;
}

int CWnd::RunModalLoop() {
  // A hidden window is shown when the queue first runs empty, so messages queued during set-up are
  // handled before it appears.
  BOOL showWhenIdle = (GetStyle() & WS_VISIBLE) == 0;
  MSG msg;
  // The caller must set m_bContinueModal beforehand. Destroying the window also ends the loop,
  // because detaching clears m_hWnd; the object itself has to survive, since its members are read
  // afterwards.
  while (m_hWnd != NULL && m_bContinueModal) {
    if (showWhenIdle && !::PeekMessageA(&msg, NULL, 0, 0, PM_NOREMOVE)) {
      ShowWindow(SW_SHOWNORMAL);
      UpdateWindow();
      showWhenIdle = FALSE;
      continue;
    }
    BOOL got = ::GetMessageA(&msg, NULL, 0, 0);
    if (got == 0) {
      // WM_QUIT ends this loop and goes on to the outer one.
      ::PostQuitMessage((int)msg.wParam);
      m_nModalResult = -1;
      break;
    }
    if (got == -1) break;
    if (!AfxPreTranslateMessage(&msg)) {
      ::TranslateMessage(&msg);
      ::DispatchMessageA(&msg);
    }
  }
  m_bContinueModal = FALSE;
  return m_nModalResult;
}

void CWnd::EndModalLoop(int result) {
  // Stored even when no loop runs. RunModalLoop does not reset it, so a result given before the
  // loop starts is still the one returned.
  m_nModalResult = result;
  if (!m_bContinueModal) return;
  m_bContinueModal = FALSE;
  // Wakes the loop when it waits in GetMessage.
  ::PostMessageA(m_hWnd, WM_NULL, 0, 0);
}

// Default handlers: the window's original procedure.
int CWnd::OnCreate(LPCREATESTRUCTA) { return (int)Default(); }
void CWnd::OnDestroy() { Default(); }
void CWnd::OnClose() { Default(); }
void CWnd::OnTimer(UINT_PTR) { Default(); }
void CWnd::OnPaint() { Default(); }
BOOL CWnd::OnEraseBkgnd(CDC*) { return (BOOL)Default(); }
void CWnd::OnSize(UINT, int, int) { Default(); }
void CWnd::OnMove(int, int) { Default(); }
void CWnd::OnShowWindow(BOOL, UINT) { Default(); }
void CWnd::OnActivate(UINT, CWnd*, BOOL) { Default(); }
void CWnd::OnSetFocus(CWnd*) { Default(); }
void CWnd::OnKillFocus(CWnd*) { Default(); }
void CWnd::OnSysCommand(UINT, LPARAM) { Default(); }
void CWnd::OnGetMinMaxInfo(MINMAXINFO*) { Default(); }
void CWnd::OnWindowPosChanging(WINDOWPOS*) { Default(); }
void CWnd::OnWindowPosChanged(WINDOWPOS*) { Default(); }
HBRUSH CWnd::OnCtlColor(CDC*, CWnd*, UINT) { return (HBRUSH)Default(); }
void CWnd::OnDrawItem(int, LPDRAWITEMSTRUCT) { Default(); }
void CWnd::OnMeasureItem(int, LPMEASUREITEMSTRUCT) { Default(); }
void CWnd::OnHScroll(UINT, UINT, CScrollBar*) { Default(); }
void CWnd::OnVScroll(UINT, UINT, CScrollBar*) { Default(); }
void CWnd::OnMouseMove(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnRButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnMButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnMButtonUp(UINT, CPoint) { Default(); }
BOOL CWnd::OnMouseWheel(UINT, short, CPoint) { return (BOOL)Default(); }
BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT) { return (BOOL)Default(); }
LRESULT CWnd::OnNcHitTest(CPoint) { return Default(); }
void CWnd::OnContextMenu(CWnd*, CPoint) { Default(); }
void CWnd::OnCaptureChanged(CWnd*) { Default(); }
void CWnd::OnKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysKeyDown(UINT, UINT, UINT) { Default(); }
UINT CWnd::OnGetDlgCode() { return (UINT)Default(); }
void CWnd::OnDropFiles(HDROP) { Default(); }
BOOL CWnd::OnHelpInfo(HELPINFO*) { return (BOOL)Default(); }
BOOL CWnd::OnCopyData(CWnd*, COPYDATASTRUCT*) { return (BOOL)Default(); }

void CWnd::OnNcDestroy() {
  // The main window of a thread takes the thread's message loop with it.
  CWinThread* thread = AfxGetThread();
  if (thread != NULL && thread->m_pMainWnd == this) {
    thread->m_pMainWnd = NULL;
    ::PostQuitMessage(0);
  }
  // Read before Default, since the original procedure may change it while handling its last
  // message. The original is put back only if AfxWndProc was on top both before and after, so a
  // procedure installed by other code is left alone.
  WNDPROC ours = (WNDPROC)::GetWindowLongPtrA(m_hWnd, GWLP_WNDPROC);
  Default();
  if (m_pfnSuper != NULL && ours == AfxWndProc &&
      (WNDPROC)::GetWindowLongPtrA(m_hWnd, GWLP_WNDPROC) == AfxWndProc) {
    ::SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, (LONG_PTR)m_pfnSuper);
  }
  m_pfnSuper = NULL;
  Detach();
  PostNcDestroy();  // last: it may delete this object
}

void CWnd::GetWindowText(CString& text) const {
  int length = ::GetWindowTextLengthA(m_hWnd);
  char* buffer = text.GetBuffer(length);
  if (buffer == NULL) return;
  ::GetWindowTextA(m_hWnd, buffer, length + 1);
  text.ReleaseBuffer();
}

int CWnd::GetDlgItemText(int id, CString& text) const {
  HWND item = ::GetDlgItem(m_hWnd, id);
  text.Empty();
  if (item == NULL) return 0;
  CWnd* wnd = FromHandle(item);
  wnd->GetWindowText(text);
  return text.GetLength();
}

void CWnd::SetFont(CFont* font, BOOL redraw) {
  SendMessage(WM_SETFONT, (WPARAM)(font == NULL ? NULL : font->m_hObject), redraw);
}

CFont* CWnd::GetFont() const { return CFont::FromHandle((HFONT)SendMessage(WM_GETFONT)); }

CWnd* CWnd::GetTopLevelParent() const {
  HWND hwnd = m_hWnd;
  // The WS_CHILD test stops at the first window that is not a child. Without it, GetParent would
  // go on from a popup to its owner.
  while (hwnd != NULL && (::GetWindowLongPtrA(hwnd, GWL_STYLE) & WS_CHILD)) {
    HWND parent = ::GetParent(hwnd);
    if (parent == NULL) break;
    hwnd = parent;
  }
  return FromHandle(hwnd);
}

namespace {

BOOL ModifyStyleBits(HWND hwnd, int index, DWORD remove, DWORD add, UINT flags) {
  DWORD style = (DWORD)::GetWindowLongPtrA(hwnd, index);
  // Removal comes first: style 5, remove 1 and add 2 gives 4 and then 6. A bit named in both masks
  // therefore ends up set.
  DWORD changed = (style & ~remove) | add;
  // FALSE here means that nothing needed changing, not that the call failed.
  if (style == changed) return FALSE;
  ::SetWindowLongPtrA(hwnd, index, (LONG_PTR)changed);
  // Windows caches frame data, so a style that alters the frame needs SWP_FRAMECHANGED in flags to
  // take effect.
  if (flags != 0) {
    ::SetWindowPos(hwnd, NULL, 0, 0, 0, 0,
                   SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | flags);
  }
  return TRUE;
}

}  // namespace

BOOL CWnd::ModifyStyle(DWORD remove, DWORD add, UINT flags) {
  return ModifyStyleBits(m_hWnd, GWL_STYLE, remove, add, flags);
}

BOOL CWnd::ModifyStyleEx(DWORD remove, DWORD add, UINT flags) {
  return ModifyStyleBits(m_hWnd, GWL_EXSTYLE, remove, add, flags);
}

// The wrapper is temporary and frees nothing, so the caller must give the DC back with ReleaseDC
// on this window.
CDC* CWnd::GetDC() { return CDC::FromHandle(::GetDC(m_hWnd)); }

CDC* CWnd::GetWindowDC() { return CDC::FromHandle(::GetWindowDC(m_hWnd)); }

int CWnd::ReleaseDC(CDC* dc) { return dc == NULL ? 0 : ::ReleaseDC(m_hWnd, dc->m_hDC); }

CDC* CWnd::BeginPaint(LPPAINTSTRUCT paint) { return CDC::FromHandle(::BeginPaint(m_hWnd, paint)); }

CMenu* CWnd::GetMenu() const { return CMenu::FromHandle(::GetMenu(m_hWnd)); }

BOOL CWnd::SetMenu(CMenu* menu) { return ::SetMenu(m_hWnd, menu == NULL ? NULL : menu->m_hMenu); }

CMenu* CWnd::GetSystemMenu(BOOL revert) const {
  return CMenu::FromHandle(::GetSystemMenu(m_hWnd, revert));
}

void CWnd::CenterWindow(CWnd* alternate) {
  RECT area;
  ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
  HWND center = SafeHwnd(alternate);
  if (center == NULL) {
    // A child is centred in its parent, another window over its owner. If that window is missing,
    // hidden or minimised, the work area is used instead.
    center = (GetStyle() & WS_CHILD) ? ::GetParent(m_hWnd) : ::GetWindow(m_hWnd, GW_OWNER);
  }
  RECT over = area;
  if (center != NULL && ::IsWindowVisible(center) && !::IsIconic(center)) {
    ::GetWindowRect(center, &over);
  }
  RECT self;
  ::GetWindowRect(m_hWnd, &self);
  int width = self.right - self.left;
  int height = self.bottom - self.top;
  // With over from 100 to 500 and a width of 200, x is (600 - 200) / 2 = 200, so the window covers
  // 200 to 400 around the centre 300.
  int x = (over.left + over.right - width) / 2;
  int y = (over.top + over.bottom - height) / 2;
  // Right and bottom are corrected before left and top, so a window larger than the work area
  // keeps its top left corner in view.
  if (x + width > area.right) x = area.right - width;
  if (y + height > area.bottom) y = area.bottom - height;
  if (x < area.left) x = area.left;
  if (y < area.top) y = area.top;
  if (GetStyle() & WS_CHILD) {
    // SetWindowPos takes a child's position in its parent's client coordinates, whereas the sums
    // so far are in screen coordinates.
    POINT topLeft = {x, y};
    ::ScreenToClient(::GetParent(m_hWnd), &topLeft);
    x = topLeft.x;
    y = topLeft.y;
  }
  ::SetWindowPos(m_hWnd, NULL, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CWnd::DragAcceptFiles(BOOL accept) { ::DragAcceptFiles(m_hWnd, accept); }
