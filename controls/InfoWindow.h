// The message window: how the program tells the user something or asks a
// yes/no question, instead of the system's message box.
//
// CInfoWindowParams is the request: what to show and how. CInfoWindow is
// the window built from it on the tray window's thread (see
// controls/InfoRequests.h for the hand-over): a small borderless, resizable
// pop-up in the tooltip colours with a title row (icon, title, hide
// button), the message, up to two buttons and an optional check box with
// which the user silences a notice or makes an answer permanent. It can
// count down and close itself, shows its own icon in the notification area
// while it exists, can be dragged by its surface and remembers its place
// when asked to. Answers: 1 first button, 2 second button, 0 closed
// otherwise (also timed out).
//
// The window needs the resources of resources/controls/InfoWindow.rc
// (dialog 182 and its icons) in the program.
#include "classlib/Core.h"
#include "classlib/Win.h"
#include "controls/LayoutManager.h"
#include "controls/SystemTray.h"
#include "controls/BitmapStatic.h"

#ifndef CONTROLS_INFOWINDOW_H
#define CONTROLS_INFOWINDOW_H

// A request. Allocated with new by the caller; once handed to PostInfo it
// belongs to the message system, and the window built from it deletes it.
class CInfoWindowParams {
 public:
  // The title defaults to the translation of "Dekorama: Warning" and "!",
  // in the language current now; the captions to "OK" and "Don`t show
  // again".
  CInfoWindowParams();
  virtual ~CInfoWindowParams();

  CWnd* owner;          // parent of the window; null: the tray window
  int modal;            // 1: run modally, the answer is returned
  int atCursor;         // 1: centred on the mouse pointer, placement not remembered
  int appWindow;        // 1: a normal caption and a taskbar button
  CString text;
  CString title;
  CString okCaption;      // first button; empty hides it
  CString cancelCaption;  // second button; empty hides it
  CString checkCaption;
  int* rememberAnswer;  // when set: the check box is shown and the answer kept here
  int icon;             // > 0 an icon resource; <= 0 picture -icon of the application image list
  int timeoutMs;        // closes by itself after this time; 0 never
  int startHidden;      // 1: starts hidden (tray icon only), or minimised as an application window
  unsigned textFormat;  // DrawText format of the message
  CRect rect;           // when not empty: the window's exact place; no size from the text
  // When set: the window's button callback (CInfoWindow::SetButtonCallback),
  // set on the window's own thread as it is made.
  int (*buttonCallback)(void* parameter, int code, HWND window);
  void* buttonParameter;
};

// What the message window takes from the program's settings and from the
// application. The application fills it at start-up; without it the
// window snaps at 10 pixels, has no taskbar button and no window icon for
// a picture of the image list.
struct CInfoWindowOptions {
  const DWORD* snapDistance;   // the "uint-stickWindowsThreshold" option
  const DWORD* showOnTaskbar;  // the "uint-showPopupsOnTBar" option
  HIMAGELIST imageList;        // the application's 16 x 16 image list
};
CInfoWindowOptions& GetInfoWindowOptions();

class CInfoWindow;

// The message: an owner-drawn button that draws the request's text.
class CInfoDsc : public CButton {
  DECLARE_DYNAMIC(CInfoDsc)

 public:
  CInfoDsc();
  ~CInfoDsc() override;
  void DrawItem(LPDRAWITEMSTRUCT item) override;

  CInfoWindow* m_pInfoWindow;
  int m_firstPaint;
};

class CInfoWindow : public CDialog {
  DECLARE_DYNAMIC(CInfoWindow)

 public:
  // Runs once when the user presses a button (code 1 or 2), before the
  // window closes; 0 keeps the window open. A window destroyed before any
  // answer runs it with code 0 and no window; its result is then unused.
  typedef int (*ButtonCallback)(void* parameter, int code, HWND window);

  // Modal: run with DoModal, which returns the answer.
  CInfoWindow(CInfoWindowParams* params, CWnd* parent);
  // Modeless: the caller creates it from dialog 182; it deletes itself
  // after its window is destroyed.
  explicit CInfoWindow(CInfoWindowParams* params);
  ~CInfoWindow() override;

  // Installs the one-shot button callback; while it is installed the
  // Escape key closes the window as the close box does. With a callback
  // the message becomes the default button and gets the focus (the focus
  // only when called on the window's thread). The requester may call it on the
  // window that PostInfoAndWait returned; the callback runs on the
  // window's thread.
  void SetButtonCallback(ButtonCallback callback, void* parameter);

  const CInfoWindowParams& Params() const { return *m_params; }
  int IsSeeThrough() const { return m_textEffects != 0; }
  // The font the message is measured and drawn in: the message control's.
  HFONT TextFont();

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnOK() override;
  void OnCancel() override;
  BOOL PreTranslateMessage(MSG* msg) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void PostNcDestroy() override;
  void OnTimer(UINT_PTR id) override;
  void OnClose() override;
  void OnSysCommand(UINT id, LPARAM lParam) override;
  HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) override;
  void OnLButtonDown(UINT flags, CPoint point) override;
  void OnLButtonUp(UINT flags, CPoint point) override;
  void OnMouseMove(UINT flags, CPoint point) override;

  int m_textEffects;  // 0, or the outline flags while the window is see-through
  COLORREF m_backColour;
  COLORREF m_textColour;

 protected:
  void BuildRules(int appMode);
  void SetUpIcon();
  void SetUpTrayIcon(int appMode);
  void ApplySize();
  BOOL ComputeSize(CSize& size);
  // The window width that shows the whole title: in the caption in
  // application-window mode, else in the title control.
  int TitleWidth();
  // Runs the callback (if still installed) for a button; FALSE when it
  // asks to keep the window open.
  BOOL RunCallback(int code);
  void Answer(int code);
  void CloseWith(int answer);
  int AppMode() const;
  static CMenu* BuildTrayMenu(void* user);

  int m_okRowRule;
  CInfoWindowParams* m_params;  // owned
  UINT_PTR m_timerId;
  int m_countdownMs;
  DWORD m_countdownStart;
  void* m_callbackParam;
  ButtonCallback m_callback;
  CPoint m_dragStart;
  int m_dragging;
  HICON m_icon;     // owned
  HBRUSH m_brush;   // owned
  int m_closing;
  CSystemTray m_tray;
  CLayoutManager m_layout;
  CButton m_check;
  CStatic m_title;
  CButton m_cancel;
  CBitmapStatic m_iconControl;
  CInfoDsc m_text;
  CButton m_ok;
  CBitmapStatic m_hide;
};

#endif  // CONTROLS_INFOWINDOW_H
