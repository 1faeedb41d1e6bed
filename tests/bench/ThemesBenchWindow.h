// What the themes window benchmarks share: a millisecond clock, the
// message pump, a tray link that takes every post, and the window opened
// and waited for until its list is loaded.
#ifndef TESTS_BENCH_THEMESBENCHWINDOW_H
#define TESTS_BENCH_THEMESBENCHWINDOW_H

#include "engine/AppSettings.h"
#include "engine/ThemeShellHooks.h"
#include "engine/TrayWindowLink.h"
#include "themes/ThemesDialog.h"
#include "themes/ThemesWindow.h"

namespace themes_bench {

inline double Now() {
  LARGE_INTEGER counter, frequency;
  QueryPerformanceCounter(&counter);
  QueryPerformanceFrequency(&frequency);
  return counter.QuadPart * 1000.0 / frequency.QuadPart;
}

inline BOOL IgnorePost(UINT, WPARAM, LPARAM) { return TRUE; }

inline void Pump() {
  MSG msg;
  while (::PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) {
    if (AfxPreTranslateMessage(&msg)) continue;
    ::TranslateMessage(&msg);
    ::DispatchMessageA(&msg);
  }
}

// A tray link that takes every post, the window's weight hook, and
// information alerts reported.
inline void BeginThemesBench() {
  static CTrayWindowHandlers handlers = {};
  handlers.post = IgnorePost;
  SetTrayWindowHandlers(&handlers);
  GetThemeShellHooks().addToActiveWeightTotal = AddToThemesWindowWeight;
  objSettings.m_reportInfAlerts = 1;
}

// The themes window once its list is loaded; null (said) when it did not
// open.
inline CThemesDialog* OpenLoadedThemesWindow() {
  CThemesDialog* window = CreateThemesWindow();
  if (window == NULL) {
    printf("the window did not open\n");
    return NULL;
  }
  while (!window->bListLoaded) {
    Pump();
    ::MsgWaitForMultipleObjects(0, NULL, FALSE, 1, QS_ALLINPUT);
  }
  return window;
}

}  // namespace themes_bench

#endif  // TESTS_BENCH_THEMESBENCHWINDOW_H
