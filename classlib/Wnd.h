// CWnd: the C++ object of one window.
//
// How windows handle messages in this class layer (every window of the
// program is written this way):
//
// - Virtual handlers, no message-map tables. Every message of a window that
//   the layer created or subclassed arrives in the virtual WindowProc, which
//   passes it to OnWndMsg. OnWndMsg calls the named virtual handler of the
//   messages it knows (OnCreate, OnTimer, OnPaint, OnSize, OnLButtonDown,
//   OnCtlColor, ...). The base version of each handler calls Default(): the
//   window's original procedure (DefWindowProc, the dialog manager or the
//   control's own class) with the message exactly as it arrived. A class
//   handles a message by overriding its handler; to keep the default
//   behaviour as well it calls the base class's handler.
// - Commands: override OnCommand(wParam, lParam), switch on LOWORD(wParam),
//   return TRUE for what was handled and return the base class's OnCommand
//   for the rest. CDialog::OnCommand turns IDOK and IDCANCEL into OnOK and
//   OnCancel. Notifications: override OnNotify the same way.
// - Any other message (WM_USER + n, registered messages, messages without a
//   named handler): override WindowProc, handle what you need and pass the
//   rest to the base class's WindowProc.
// - Reflection: WM_COMMAND and WM_CTLCOLOR* from a control, WM_NOTIFY,
//   WM_DRAWITEM, WM_MEASUREITEM, WM_COMPAREITEM, WM_DELETEITEM and
//   WM_HSCROLL/WM_VSCROLL from a control are first offered to the C++ object
//   of the window that sent them (the window named in the message), through
//   its virtual OnChildNotify. Only when that returns FALSE does the
//   parent's own handler (OnCommand, OnNotify, OnCtlColor, OnDrawItem, ...)
//   run. CButton's OnChildNotify calls DrawItem for WM_DRAWITEM, so an
//   owner-drawn button class just overrides DrawItem.
// - Pre-translation: the thread's message loop and every modal loop offer
//   each message to PreTranslateMessage of the target window's object, then
//   of its parent's, and so on up the chain (GetParent, so a pop-up's owner
//   too), stopping after the main window. TRUE means handled: the message
//   is not dispatched. CDialog::PreTranslateMessage runs the dialog keys.
// - Lifetime: WM_NCDESTROY detaches the object from its window and then
//   calls the virtual PostNcDestroy. A window object that lives on the heap
//   and must go with its window does `delete this` there. Deleting an
//   object whose window still exists destroys the window.
// - The map from window handles to objects is process-wide:
//   FromHandlePermanent finds the object of a window from any thread.
//   FromHandle gives a temporary object for a window the layer does not
//   own; temporary objects are deleted when the thread's message loop is
//   idle, so never keep such a pointer.
#include "classlib/Core.h"
#include "classlib/Object.h"

#ifndef CLASSLIB_WND_H
#define CLASSLIB_WND_H

#include <commctrl.h>

class CDC;
class CFont;
class CMenu;
class CScrollBar;
class COleControlSite;

// Registers (once per distinct set of arguments) a window class whose
// procedure is the default one and returns its name; the layer subclasses
// every window it creates, so such a class suits any CWnd.
LPCSTR AfxRegisterWndClass(UINT classStyle, HCURSOR cursor = NULL, HBRUSH background = NULL,
                           HICON icon = NULL);

// Offers a message to the pre-translation chain of the current thread (see
// above). Used by every message loop of the layer.
BOOL AfxPreTranslateMessage(MSG* msg);

// Deletes the temporary window, DC, GDI and menu objects of the calling
// thread. The thread's message loop calls it when idle.
void AfxDeleteTempObjects();

class CWnd : public CObject {
  DECLARE_DYNAMIC(CWnd)

 public:
  CWnd();
  ~CWnd() override;
  CWnd(const CWnd&) = delete;
  CWnd& operator=(const CWnd&) = delete;

  HWND m_hWnd;
  operator HWND() const { return m_hWnd; }
  // Call on a valid object only; for a pointer that may be null use the
  // static form SafeHwnd(pointer).
  HWND GetSafeHwnd() const { return m_hWnd; }
  static HWND SafeHwnd(const CWnd* wnd) { return wnd == NULL ? NULL : wnd->m_hWnd; }

  // Special positions for SetWindowPos.
  static const CWnd wndTop;
  static const CWnd wndBottom;
  static const CWnd wndTopMost;
  static const CWnd wndNoTopMost;

  // The object of a window: the permanent one when the layer owns the
  // window, else a temporary one (null for a null handle).
  static CWnd* FromHandle(HWND hwnd);
  static CWnd* FromHandlePermanent(HWND hwnd);

  // Creation. The object is attached before the first message arrives, so
  // OnCreate (and WM_NCCREATE) reach it. FALSE when creation failed.
  virtual BOOL Create(LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect,
                      CWnd* parent, UINT id, LPVOID param = NULL);
  BOOL CreateEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                int width, int height, HWND parent, HMENU menuOrId, LPVOID param = NULL);
  BOOL CreateEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect,
                CWnd* parent, UINT id, LPVOID param = NULL);
  virtual BOOL DestroyWindow();

  // Attach binds the object to an existing window without taking its
  // messages; SubclassWindow also routes its messages through this object.
  BOOL Attach(HWND hwnd);
  HWND Detach();
  BOOL SubclassWindow(HWND hwnd);
  BOOL SubclassDlgItem(UINT id, CWnd* parent);
  HWND UnsubclassWindow();

  // Message handling (see the top of this file).
  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
  virtual BOOL PreTranslateMessage(MSG* msg);
  virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
  virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result);
  virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
  virtual BOOL PreCreateWindow(CREATESTRUCTA& cs);
  virtual void PreSubclassWindow();
  virtual void PostNcDestroy();
  LRESULT Default();
  const MSG* GetCurrentMessage();
  // Walks msg up from its target window to the first window (inclusive)
  // whose PreTranslateMessage takes it, stopping after stopAt.
  static BOOL WalkPreTranslateTree(HWND stopAt, MSG* msg);

  // Handlers. Each base version calls Default().
  virtual int OnCreate(LPCREATESTRUCTA cs);
  virtual void OnDestroy();
  virtual void OnNcDestroy();
  virtual void OnClose();
  virtual void OnTimer(UINT_PTR id);
  virtual void OnPaint();
  virtual BOOL OnEraseBkgnd(CDC* dc);
  virtual void OnSize(UINT type, int cx, int cy);
  virtual void OnMove(int x, int y);
  virtual void OnShowWindow(BOOL show, UINT status);
  virtual void OnActivate(UINT state, CWnd* other, BOOL minimized);
  virtual void OnSetFocus(CWnd* oldWnd);
  virtual void OnKillFocus(CWnd* newWnd);
  virtual void OnSysCommand(UINT id, LPARAM lParam);
  virtual void OnGetMinMaxInfo(MINMAXINFO* info);
  virtual void OnWindowPosChanging(WINDOWPOS* pos);
  virtual void OnWindowPosChanged(WINDOWPOS* pos);
  virtual HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor);
  virtual void OnDrawItem(int id, LPDRAWITEMSTRUCT item);
  virtual void OnMeasureItem(int id, LPMEASUREITEMSTRUCT item);
  virtual void OnHScroll(UINT code, UINT pos, CScrollBar* bar);
  virtual void OnVScroll(UINT code, UINT pos, CScrollBar* bar);
  virtual void OnMouseMove(UINT flags, CPoint point);
  virtual void OnLButtonDown(UINT flags, CPoint point);
  virtual void OnLButtonUp(UINT flags, CPoint point);
  virtual void OnLButtonDblClk(UINT flags, CPoint point);
  virtual void OnRButtonDown(UINT flags, CPoint point);
  virtual void OnRButtonUp(UINT flags, CPoint point);
  virtual void OnRButtonDblClk(UINT flags, CPoint point);
  virtual void OnMButtonDown(UINT flags, CPoint point);
  virtual void OnMButtonUp(UINT flags, CPoint point);
  virtual BOOL OnMouseWheel(UINT flags, short delta, CPoint point);
  virtual BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
  virtual LRESULT OnNcHitTest(CPoint point);
  virtual void OnContextMenu(CWnd* wnd, CPoint point);
  virtual void OnCaptureChanged(CWnd* wnd);
  virtual void OnKeyDown(UINT ch, UINT repeat, UINT flags);
  virtual void OnKeyUp(UINT ch, UINT repeat, UINT flags);
  virtual void OnChar(UINT ch, UINT repeat, UINT flags);
  virtual void OnSysKeyDown(UINT ch, UINT repeat, UINT flags);
  virtual UINT OnGetDlgCode();
  virtual void OnDropFiles(HDROP drop);
  virtual BOOL OnHelpInfo(HELPINFO* info);
  virtual BOOL OnCopyData(CWnd* from, COPYDATASTRUCT* data);

  // Thin wrappers.
  BOOL IsWindow() const { return ::IsWindow(m_hWnd); }
  BOOL ShowWindow(int cmd) { return ::ShowWindow(m_hWnd, cmd); }
  BOOL IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
  BOOL EnableWindow(BOOL enable = TRUE) { return ::EnableWindow(m_hWnd, enable); }
  BOOL IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }
  BOOL IsIconic() const { return ::IsIconic(m_hWnd); }
  BOOL IsZoomed() const { return ::IsZoomed(m_hWnd); }
  void SetWindowText(LPCSTR text) { ::SetWindowTextA(m_hWnd, text); }
  int GetWindowText(LPSTR buffer, int size) const { return ::GetWindowTextA(m_hWnd, buffer, size); }
  void GetWindowText(CString& text) const;
  int GetWindowTextLength() const { return ::GetWindowTextLengthA(m_hWnd); }
  void SetFont(CFont* font, BOOL redraw = TRUE);
  CFont* GetFont() const;
  CWnd* GetDlgItem(int id) const { return FromHandle(::GetDlgItem(m_hWnd, id)); }
  int GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }
  int SetDlgCtrlID(int id) { return (int)::SetWindowLongPtrA(m_hWnd, GWLP_ID, id); }
  CWnd* GetParent() const { return FromHandle(::GetParent(m_hWnd)); }
  CWnd* SetParent(CWnd* parent) { return FromHandle(::SetParent(m_hWnd, SafeHwnd(parent))); }
  CWnd* GetOwner() const { return FromHandle(::GetWindow(m_hWnd, GW_OWNER)); }
  CWnd* GetTopLevelParent() const;
  CWnd* GetWindow(UINT cmd) const { return FromHandle(::GetWindow(m_hWnd, cmd)); }
  CWnd* GetNextDlgTabItem(CWnd* ctl, BOOL previous = FALSE) const {
    return FromHandle(::GetNextDlgTabItem(m_hWnd, SafeHwnd(ctl), previous));
  }
  DWORD GetStyle() const { return (DWORD)::GetWindowLongPtrA(m_hWnd, GWL_STYLE); }
  DWORD GetExStyle() const { return (DWORD)::GetWindowLongPtrA(m_hWnd, GWL_EXSTYLE); }
  // Remove and add style bits; with flags != 0 the frame is updated through
  // SetWindowPos(flags | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE).
  BOOL ModifyStyle(DWORD remove, DWORD add, UINT flags = 0);
  BOOL ModifyStyleEx(DWORD remove, DWORD add, UINT flags = 0);
  void MoveWindow(int x, int y, int width, int height, BOOL repaint = TRUE) {
    ::MoveWindow(m_hWnd, x, y, width, height, repaint);
  }
  void MoveWindow(LPCRECT rect, BOOL repaint = TRUE) {
    MoveWindow(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, repaint);
  }
  BOOL SetWindowPos(const CWnd* after, int x, int y, int cx, int cy, UINT flags) {
    return ::SetWindowPos(m_hWnd, SafeHwnd(after), x, y, cx, cy, flags);
  }
  void GetWindowRect(LPRECT rect) const { ::GetWindowRect(m_hWnd, rect); }
  void GetClientRect(LPRECT rect) const { ::GetClientRect(m_hWnd, rect); }
  void ClientToScreen(LPPOINT point) const { ::ClientToScreen(m_hWnd, point); }
  void ClientToScreen(LPRECT rect) const { MapWindowPoints(NULL, rect); }
  void ScreenToClient(LPPOINT point) const { ::ScreenToClient(m_hWnd, point); }
  void ScreenToClient(LPRECT rect) const { ::MapWindowPoints(NULL, m_hWnd, (LPPOINT)rect, 2); }
  void MapWindowPoints(CWnd* to, LPRECT rect) const {
    ::MapWindowPoints(m_hWnd, SafeHwnd(to), (LPPOINT)rect, 2);
  }
  void MapWindowPoints(CWnd* to, LPPOINT points, UINT count) const {
    ::MapWindowPoints(m_hWnd, SafeHwnd(to), points, count);
  }
  void Invalidate(BOOL erase = TRUE) { ::InvalidateRect(m_hWnd, NULL, erase); }
  void InvalidateRect(LPCRECT rect, BOOL erase = TRUE) { ::InvalidateRect(m_hWnd, rect, erase); }
  void ValidateRect(LPCRECT rect) { ::ValidateRect(m_hWnd, rect); }
  void UpdateWindow() { ::UpdateWindow(m_hWnd); }
  BOOL RedrawWindow(LPCRECT rect = NULL, HRGN region = NULL,
                    UINT flags = RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE) {
    return ::RedrawWindow(m_hWnd, rect, region, flags);
  }
  UINT_PTR SetTimer(UINT_PTR id, UINT elapse, TIMERPROC proc = NULL) {
    return ::SetTimer(m_hWnd, id, elapse, proc);
  }
  BOOL KillTimer(UINT_PTR id) { return ::KillTimer(m_hWnd, id); }
  CWnd* SetFocus() { return FromHandle(::SetFocus(m_hWnd)); }
  static CWnd* GetFocus() { return FromHandle(::GetFocus()); }
  CWnd* SetCapture() { return FromHandle(::SetCapture(m_hWnd)); }
  static CWnd* GetCapture() { return FromHandle(::GetCapture()); }
  BOOL SetForegroundWindow() { return ::SetForegroundWindow(m_hWnd); }
  static CWnd* GetForegroundWindow() { return FromHandle(::GetForegroundWindow()); }
  static CWnd* GetActiveWindow() { return FromHandle(::GetActiveWindow()); }
  CWnd* SetActiveWindow() { return FromHandle(::SetActiveWindow(m_hWnd)); }
  void BringWindowToTop() { ::BringWindowToTop(m_hWnd); }
  static CWnd* GetDesktopWindow() { return FromHandle(::GetDesktopWindow()); }
  static CWnd* FindWindow(LPCSTR className, LPCSTR windowName) {
    return FromHandle(::FindWindowA(className, windowName));
  }
  static CWnd* WindowFromPoint(POINT point) { return FromHandle(::WindowFromPoint(point)); }
  CWnd* ChildWindowFromPoint(POINT point) const {
    return FromHandle(::ChildWindowFromPoint(m_hWnd, point));
  }
  BOOL IsChild(const CWnd* wnd) const { return ::IsChild(m_hWnd, SafeHwnd(wnd)); }
  LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const {
    return ::SendMessageA(m_hWnd, message, wParam, lParam);
  }
  BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const {
    return ::PostMessageA(m_hWnd, message, wParam, lParam);
  }
  LRESULT SendDlgItemMessage(int id, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const {
    return ::SendDlgItemMessageA(m_hWnd, id, message, wParam, lParam);
  }
  void SetDlgItemText(int id, LPCSTR text) { ::SetDlgItemTextA(m_hWnd, id, text); }
  int GetDlgItemText(int id, CString& text) const;
  void SetDlgItemInt(int id, UINT value, BOOL isSigned = TRUE) {
    ::SetDlgItemInt(m_hWnd, id, value, isSigned);
  }
  UINT GetDlgItemInt(int id, BOOL* translated = NULL, BOOL isSigned = TRUE) const {
    return ::GetDlgItemInt(m_hWnd, id, translated, isSigned);
  }
  void CheckDlgButton(int id, UINT check) { ::CheckDlgButton(m_hWnd, id, check); }
  UINT IsDlgButtonChecked(int id) const { return ::IsDlgButtonChecked(m_hWnd, id); }
  HICON SetIcon(HICON icon, BOOL big) {
    return (HICON)SendMessage(WM_SETICON, big ? ICON_BIG : ICON_SMALL, (LPARAM)icon);
  }
  HICON GetIcon(BOOL big) const { return (HICON)SendMessage(WM_GETICON, big ? ICON_BIG : ICON_SMALL); }
  CDC* GetDC();
  CDC* GetWindowDC();
  int ReleaseDC(CDC* dc);
  CDC* BeginPaint(LPPAINTSTRUCT paint);
  void EndPaint(LPPAINTSTRUCT paint) { ::EndPaint(m_hWnd, paint); }
  CMenu* GetMenu() const;
  BOOL SetMenu(CMenu* menu);
  CMenu* GetSystemMenu(BOOL revert) const;
  BOOL DrawMenuBar() { return ::DrawMenuBar(m_hWnd); }
  // Centres the window over another window (default: its owner or
  // parent, else the screen's work area).
  void CenterWindow(CWnd* alternate = NULL);
  int SetWindowRgn(HRGN region, BOOL redraw) { return ::SetWindowRgn(m_hWnd, region, redraw); }
  BOOL GetWindowPlacement(WINDOWPLACEMENT* placement) const {
    placement->length = sizeof(WINDOWPLACEMENT);
    return ::GetWindowPlacement(m_hWnd, placement);
  }
  BOOL SetWindowPlacement(const WINDOWPLACEMENT* placement) {
    return ::SetWindowPlacement(m_hWnd, placement);
  }
  int GetScrollPos(int bar) const { return ::GetScrollPos(m_hWnd, bar); }
  int SetScrollPos(int bar, int pos, BOOL redraw = TRUE) { return ::SetScrollPos(m_hWnd, bar, pos, redraw); }
  void ShowScrollBar(UINT bar, BOOL show = TRUE) { ::ShowScrollBar(m_hWnd, bar, show); }
  void DragAcceptFiles(BOOL accept = TRUE);
  int MessageBox(LPCSTR text, LPCSTR caption = NULL, UINT type = MB_OK) {
    return ::MessageBoxA(m_hWnd, text, caption, type);
  }

  // ActiveX control hosting (classlib/OleControlSite.cpp). CreateControl
  // makes a control of class clsid, gives it a site, activates it in place
  // inside parent at rect (parent's client coordinates) and binds this
  // object to the control's window, which gets the name, style and id. The
  // control's events then reach OnControlEvent (from the connection point
  // of GetControlEventsIid, else of the control's default event interface)
  // and its ambient-property questions OnAmbientProperty. The thread has
  // OLE initialised. FALSE when the control cannot be made, activated or
  // has no window of its own. DestroyWindow (and the destructor) close the
  // control and release it.
  BOOL CreateControl(REFCLSID clsid, LPCSTR windowName, DWORD style, const RECT& rect,
                     CWnd* parent, UINT id);
  // The hosted control's IUnknown (no reference added), else null.
  LPUNKNOWN GetControlUnknown() const;
  // The event interface to connect to; null: the control's default one.
  virtual const IID* GetControlEventsIid() const { return NULL; }
  // An ambient property the control asks for: TRUE when value was set.
  // FALSE leaves the site's own answer (user mode, no hatching...).
  virtual BOOL OnAmbientProperty(DISPID id, VARIANT* value);
  // An event the control fired: TRUE when handled.
  virtual BOOL OnControlEvent(DISPID id, DISPPARAMS* params);

 protected:
  explicit CWnd(HWND special);  // the wndTop... constants

  // Closes and releases the hosted control (nothing without one).
  void DestroyControl();
  COleControlSite* m_pCtrlSite;  // the hosted control's site; null for plain windows

  // A modal loop on this window (CDialog::DoModal): runs while
  // m_bContinueModal is set (the caller sets it before the window is made,
  // so that an EndModalLoop during creation ends the loop at once) and
  // returns the EndModalLoop result.
  int RunModalLoop();
  void EndModalLoop(int result);

  WNDPROC m_pfnSuper;    // the window's procedure before the layer took it
  BOOL m_bContinueModal;
  int m_nModalResult;

  friend LRESULT CALLBACK AfxWndProc(HWND, UINT, WPARAM, LPARAM);
  friend struct CWndHooks;
};

// The scroll-bar control is passed to the scroll handlers.
class CScrollBar : public CWnd {
 public:
  int GetScrollPos() const { return ::GetScrollPos(m_hWnd, SB_CTL); }
  int SetScrollPos(int pos, BOOL redraw = TRUE) { return ::SetScrollPos(m_hWnd, SB_CTL, pos, redraw); }
  void SetScrollRange(int minPos, int maxPos, BOOL redraw = TRUE) {
    ::SetScrollRange(m_hWnd, SB_CTL, minPos, maxPos, redraw);
  }
};

#endif  // CLASSLIB_WND_H
