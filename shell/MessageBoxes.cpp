/*
 * Puts up message boxes through one replaceable runner and widens the system's box where its text
 * would otherwise be cut. ShowMessageBox fills the parameters and passes them to RunMessageBox,
 * which calls the installed runner or, without one, shows the box with a CBT hook on the calling
 * thread. The hook gets the box's activation and lets WidenToDrawnText measure and resize it.
 */
#include "shell/MessageBoxes.h"

#include "engine/AppSettings.h"
#include "support/TextBox.h"

namespace {

MessageBoxRunner volatile g_runner = NULL;

// The system's box sizes its text control by the measured extents of the
// text; with some faces the drawing runs wider and its last letters are
// cut. The box is widened, just before it shows, to what a drawing of the
// text takes.
const int kBoxTextId = 0xFFFF;

void WidenToDrawnText(HWND box) {
  char name[16] = "";
  ::GetClassNameA(box, name, sizeof(name));
  HWND text = ::GetDlgItem(box, kBoxTextId);
  // The hook sees the activation of other windows of the thread too; one that is not a dialog with
  // this text control is left as it is.
  if (lstrcmpA(name, "#32770") != 0 || text == NULL) return;
  const int length = ::GetWindowTextLengthA(text);
  if (length <= 0) return;
  CString shown;
  ::GetWindowTextA(text, shown.GetBuffer(length + 1), length + 1);
  shown.ReleaseBuffer();
  RECT client;
  ::GetClientRect(text, &client);
  HDC dc = ::GetDC(text);
  HGDIOBJ old = ::SelectObject(dc, (HFONT)::SendMessageA(text, WM_GETFONT, 0, 0));
  const int drawn =
      MeasureDrawnTextWidth(dc, shown, DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX, client.right);
  ::SelectObject(dc, old);
  ::ReleaseDC(text, dc);
  // Two pixels of slack: with 310 drawn in a control 300 wide, grow is 12. The text and the frame
  // gain 12, while the buttons move 6 right and the frame 6 left, which keeps the box centred.
  const int grow = drawn + 2 - client.right;
  if (grow <= 0) return;
  RECT place;
  ::GetWindowRect(text, &place);
  ::MapWindowPoints(NULL, box, (POINT*)&place, 2);
  ::SetWindowPos(text, NULL, 0, 0, place.right - place.left + grow, place.bottom - place.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  // The buttons keep their place in the middle.
  for (HWND child = ::GetWindow(box, GW_CHILD); child != NULL;
       child = ::GetWindow(child, GW_HWNDNEXT)) {
    ::GetClassNameA(child, name, sizeof(name));
    if (lstrcmpiA(name, "Button") != 0) continue;
    RECT button;
    ::GetWindowRect(child, &button);
    ::MapWindowPoints(NULL, box, (POINT*)&button, 2);
    ::SetWindowPos(child, NULL, button.left + grow / 2, button.top, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  RECT frame;
  ::GetWindowRect(box, &frame);
  ::SetWindowPos(box, NULL, frame.left - grow / 2, frame.top, frame.right - frame.left + grow,
                 frame.bottom - frame.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

// Per thread, like the hook itself, so boxes on two threads do not overwrite each other's handle.
thread_local HHOOK t_boxHook = NULL;

LRESULT CALLBACK BoxHook(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_ACTIVATE) WidenToDrawnText((HWND)wParam);
  return ::CallNextHookEx(t_boxHook, code, wParam, lParam);
}

}  // namespace

MessageBoxRunner SetMessageBoxRunner(MessageBoxRunner runner) {
  MessageBoxRunner previous = g_runner;
  g_runner = runner;
  return previous;
}

int RunMessageBox(const MSGBOXPARAMSA& params) {
  MessageBoxRunner runner = g_runner;
  if (runner != NULL) return runner(params);
  MSGBOXPARAMSA copy = params;
  // A box opened while another is up on this thread sets a hook of its own; the outer handle is
  // put back afterwards for the outer box to remove.
  const HHOOK outer = t_boxHook;
  t_boxHook = ::SetWindowsHookExA(WH_CBT, BoxHook, NULL, ::GetCurrentThreadId());
  const int answer = ::MessageBoxIndirectA(&copy);
  if (t_boxHook != NULL) ::UnhookWindowsHookEx(t_boxHook);
  t_boxHook = outer;
  return answer;
}

int ShowMessageBox(HWND owner, const char* text, const char* caption, UINT style) {
  // params only points into title, so title has to live until the box has closed.
  const CString title = caption != NULL ? CString(caption) : objSettings.ReadText(objSettings.m_displayName);
  MSGBOXPARAMSA params = {};
  params.cbSize = sizeof(params);
  params.hwndOwner = owner;
  params.hInstance = ::GetModuleHandleA(NULL);
  params.lpszText = text;
  params.lpszCaption = title;
  params.dwStyle = style;
  return RunMessageBox(params);
}
