// CHintTip: the desktop hint, one tracking tooltip owned by the tray
// window that shows a short text by the cursor while the cursor is over
// the desktop. A watcher thread started with each showing hides it as soon
// as the cursor leaves the desktop or another window comes to the front.
#ifndef SHELL_HINTTIP_H
#define SHELL_HINTTIP_H

#include "classlib/Core.h"

class CHintTip {
 public:
  CHintTip();
  // Ends a running watcher (waiting a bounded time, handling the messages
  // sent to this thread meanwhile) and destroys the tooltip window.
  ~CHintTip();

  // Makes the tooltip window ("QB_TOOLTIP", WS_POPUP plus style, owned by
  // owner: no taskbar button; it lets the mouse through) with one
  // tracking tool of owner carrying text ("No Text associated" for null),
  // at most 300 pixels wide, with title and the information icon when a
  // title is given. 0 when the common controls or the window could not be
  // had.
  int Create(HWND owner, const char* text, HINSTANCE module, DWORD style, const char* title);
  // Shows or hides the hint. Showing an enabled hint that is not visible
  // starts a new watcher (after the previous one has ended). A call made
  // while another runs (the watcher hiding the hint) returns at once.
  void Show(int show);
  // The tracking point, in screen coordinates; the hint is made topmost.
  void SetPosition(int x, int y);
  void SetText(const char* text);
  void Enable(int enable);

  int IsEnabled() const { return m_enabled; }
  int IsShown() const { return m_shown; }
  HWND GetWindow() const { return m_tooltip; }

  // Fields, in this order.
  int m_created;
  volatile int m_shown;
  HANDLE m_stopEvent;              // auto-reset; ends a waiting watcher
  CRITICAL_SECTION m_watcherLock;  // held by the watcher while it runs
  int m_enabled;
  CString m_title;
  HWND m_owner;
  HWND m_tooltip;
  HINSTANCE m_module;
  char m_text[256];

 private:
  CHintTip(const CHintTip&) = delete;
  CHintTip& operator=(const CHintTip&) = delete;

  void FillTool(void* tool, const char* text) const;
  // Waits up to timeoutMs for the previous watcher to leave, handling sent
  // messages; TRUE when it has.
  BOOL WaitForWatcher(DWORD timeoutMs);
  void StartWatcher();
  // Activates or deactivates the tracking tool; from another thread than
  // the tooltip's, with a bounded wait.
  void Activate(int show);

  friend DWORD WINAPI HintWatcherThread(LPVOID hint);
};

// The watcher of a shown hint: every 500 ms it hides the hint and ends when
// the window under the cursor is neither a desktop window nor the hint
// itself, or when the foreground window changed since its last look.
DWORD WINAPI HintWatcherThread(LPVOID hint);

// TRUE for the classes of the desktop's windows on which a hint may stand
// (compared without regard to case); withTooltip also accepts the hint's.
BOOL IsDesktopHintClass(const char* className, BOOL withTooltip);

#endif  // SHELL_HINTTIP_H
