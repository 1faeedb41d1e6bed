/*
 * Gives callers access to the themes window through pointers that may be null or belong to a
 * window already gone. GetThemesWindowHandle does that check, and its null result makes showing,
 * applying and destroying do nothing. The window being open is also recorded in g_openWindow, from
 * creation until ForgetOpenThemesWindow.
 */
#include "themes/ThemesWindow.h"

#include "resources/dekorama/ThemesWindowIds.h"
#include "themes/ThemesDialog.h"

#include <atomic>

namespace {

std::atomic<CThemesDialog*> g_openWindow(nullptr);

// Brings a window to the front with the keyboard focus.
void BringToFront(HWND window) {
  // SW_SHOW alone would leave a minimized window minimized.
  if (::IsIconic(window)) ::ShowWindow(window, SW_RESTORE);
  ::ShowWindow(window, SW_SHOW);
  ::SetForegroundWindow(window);
  ::BringWindowToTop(window);
}

}  // namespace

CThemesDialog* CreateThemesWindow() {
  CThemesDialog* window = new CThemesDialog(CWnd::FromHandle(::GetDesktopWindow()));
  // Recorded before Create, so code that runs during creation already finds the window.
  g_openWindow = window;
  if (!window->Create(IDD_THEMES_WINDOW, CWnd::FromHandle(::GetDesktopWindow()))) {
    // A window that never existed gets no final destruction of its own.
    if (window->m_hWnd != NULL) return NULL;
    ForgetOpenThemesWindow(window);
    window->Release();
    return NULL;
  }
  if (window->IsGone()) return NULL;
  return window;
}

HWND GetThemesWindowHandle(CThemesDialog* window) {
  return window != NULL && !window->IsGone() ? window->m_hWnd : NULL;
}

BOOL IsThemesWindowVisible(CThemesDialog* window) {
  HWND handle = GetThemesWindowHandle(window);
  return handle != NULL && ::IsWindowVisible(handle);
}

void ShowThemesWindow(CThemesDialog* window) {
  HWND handle = GetThemesWindowHandle(window);
  if (handle != NULL) BringToFront(handle);
}

int ApplyThemesWindowChanges(CThemesDialog* window, int quiet) {
  // With no window there is nothing to apply, which counts as success.
  if (GetThemesWindowHandle(window) == NULL) return 1;
  return window->ApplyChanges(quiet);
}

void DestroyThemesWindow(CThemesDialog* window) {
  if (GetThemesWindowHandle(window) != NULL) window->DestroyThemesWindow();
}

void AddToThemesWindowWeight(int delta) {
  CThemesDialog* window = g_openWindow.load();
  if (window != NULL) InterlockedExchangeAdd(&window->iTotalWeight, delta);
}

CThemesDialog* GetOpenThemesWindow() { return g_openWindow.load(); }

void ForgetOpenThemesWindow(CThemesDialog* window) {
  CThemesDialog* expected = window;
  // Clears the record only if it still names this window, so a late call can't erase a newer one.
  g_openWindow.compare_exchange_strong(expected, nullptr);
}
