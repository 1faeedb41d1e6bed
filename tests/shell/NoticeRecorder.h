// Stands in for the tray window as the host of the message windows: keeps
// the texts and titles of the notices asked for on its thread instead of
// showing them.
#ifndef TESTS_SHELL_NOTICERECORDER_H
#define TESTS_SHELL_NOTICERECORDER_H

#include <string>
#include <vector>

#include "classlib/Win.h"
#include "controls/InfoRequests.h"

class NoticeRecorder : public CWnd {
 public:
  // Creates the window and makes it the message windows' host.
  BOOL Open() {
    if (!CreateEx(0, AfxRegisterWndClass(0), "notices", WS_POPUP, 0, 0, 10, 10, NULL, NULL)) {
      return FALSE;
    }
    SetInfoHostWindow(m_hWnd);
    return TRUE;
  }
  void Close() {
    if (GetInfoHostWindow() == m_hWnd) SetInfoHostWindow(NULL);
    DestroyWindow();
  }
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_DK_SHOWINFO && wParam == 0 && lParam != 0) {
      CInfoWindowParams* params = (CInfoWindowParams*)lParam;
      notices.push_back((const char*)params->text);
      titles.push_back((const char*)params->title);
      delete params;
      return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }
  std::vector<std::string> notices;
  std::vector<std::string> titles;
};

#endif  // TESTS_SHELL_NOTICERECORDER_H
