#include "support/AppMainWindow.h"

#include "classlib/WinApp.h"

CWnd* GetAppMainWindow() {
  // Read from the application object on every call rather than kept: the
  // class library clears it when the window is destroyed, so a caller never
  // gets a window that is gone, and worker threads see the same window.
  CWinApp* app = AfxGetApp();
  return app == NULL ? NULL : app->m_pMainWnd;
}
