// Closes the "Error" message boxes of this process from a thread of its
// own while it lives, keeping the text of each box.
#ifndef TESTS_MODULES_LIVENOR_ERRORBOXCLOSER_H
#define TESTS_MODULES_LIVENOR_ERRORBOXCLOSER_H

#include <string.h>

#include <set>
#include <string>
#include <vector>

#include "classlib/Core.h"

// The thread adds to texts without a lock, so read them only after Finish has returned.
class CErrorBoxCloser {
 public:
  CErrorBoxCloser() : m_stop(CreateEventA(NULL, TRUE, FALSE, NULL)) {
    // Started in the constructor's body, when the event and both containers the thread uses are
    // already built.
    m_thread = CreateThread(NULL, 0, Run, this, 0, NULL);
  }
  ~CErrorBoxCloser() { Finish(); }
  void Finish() {
    // Lets the destructor follow an explicit Finish without closing the handles twice.
    if (m_thread == NULL) return;
    SetEvent(m_stop);
    WaitForSingleObject(m_thread, 10000);
    CloseHandle(m_thread);
    CloseHandle(m_stop);
    m_thread = NULL;
  }
  std::vector<std::string> texts;

 private:
  static BOOL CALLBACK Visit(HWND window, LPARAM param) {
    CErrorBoxCloser* self = (CErrorBoxCloser*)param;
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    char title[64] = "", kind[64] = "";
    GetWindowTextA(window, title, sizeof(title));
    GetClassNameA(window, kind, sizeof(kind));
    if (process != GetCurrentProcessId() || strcmp(title, "Error") != 0 || strcmp(kind, "#32770") != 0 ||
        !IsWindowVisible(window) || self->m_seen.count(window)) {
      return TRUE;
    }
    char text[512] = "";
    // 0xFFFF is the control that holds a message box's text.
    GetDlgItemTextA(window, 0xFFFF, text, sizeof(text));
    // A box still closing at the next look, 50 ms later, must not be recorded again.
    self->m_seen.insert(window);
    self->texts.push_back(text);
    // Posted, not sent, so this thread does not wait for the one that owns the box.
    PostMessageA(window, WM_COMMAND, IDOK, 0);
    return TRUE;
  }
  static DWORD WINAPI Run(LPVOID param) {
    CErrorBoxCloser* self = (CErrorBoxCloser*)param;
    while (WaitForSingleObject(self->m_stop, 50) == WAIT_TIMEOUT) EnumWindows(Visit, (LPARAM)self);
    return 0;
  }
  HANDLE m_stop;
  HANDLE m_thread;
  std::set<HWND> m_seen;
};

#endif  // TESTS_MODULES_LIVENOR_ERRORBOXCLOSER_H
