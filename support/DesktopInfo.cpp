/*
 * Wraps a few Win32 calls for window sizes, the work area and a display context. The size setter
 * and the two measuring functions first turn window and control id into one target handle, so a
 * missing window or child ends in no action or 0. The work area used for limiting and the display
 * context are kept in function-local statics.
 */
#include "support/DesktopInfo.h"

#include "support/SizeLimit.h"

namespace {

class CDisplayDC {
 public:
  CDisplayDC() : m_dc(CreateDCA("DISPLAY", NULL, NULL, NULL)) {}
  ~CDisplayDC() {
    if (m_dc) DeleteDC(m_dc);
  }
  HDC Handle() const { return m_dc; }

 private:
  HDC m_dc;
};

// The child controlId of window, or the window itself for id 0.
HWND TargetWindow(HWND window, int controlId) {
  if (!window) return NULL;
  return controlId ? GetDlgItem(window, controlId) : window;
}

// The window's outer size less its client size (id 0) or the child's size.
SIZE FrameOrItemSize(HWND window, int controlId) {
  SIZE size = {0, 0};
  HWND target = TargetWindow(window, controlId);
  RECT outer;
  if (!target || !GetWindowRect(target, &outer)) return size;
  size.cx = outer.right - outer.left;
  size.cy = outer.bottom - outer.top;
  // A child is reported at its full size; only id 0 goes on to subtract the client area, so an 816
  // x 639 window with an 800 x 600 client gives 16 x 39.
  if (controlId) return size;
  RECT client;
  if (!GetClientRect(target, &client)) return size;
  size.cx -= client.right - client.left;
  size.cy -= client.bottom - client.top;
  return size;
}

}  // namespace

RECT GetWorkArea() {
  RECT area = {0, 0, 0, 0};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
  return area;
}

int LimitToWorkArea(SIZE& size) {
  static RECT area = {0, 0, 0, 0};
  // An empty rectangle means not read yet, so a failed read is tried again at the next call.
  if (IsRectEmpty(&area)) area = GetWorkArea();
  LimitSizeToArea(size, area);
  return 1;
}

void SetWindowSize(HWND window, int controlId, int cx, int cy) {
  HWND target = TargetWindow(window, controlId);
  if (target) SetWindowPos(target, NULL, 0, 0, cx, cy, SWP_NOMOVE | SWP_NOZORDER);
}

void SetAppWindowStyle(HWND window) {
  if (!window) return;
  SetWindowLongA(window, GWL_EXSTYLE, GetWindowLongA(window, GWL_EXSTYLE) | WS_EX_APPWINDOW);
}

int GetFrameOrItemWidth(HWND window, int controlId) {
  return FrameOrItemSize(window, controlId).cx;
}

int GetFrameOrItemHeight(HWND window, int controlId) {
  return FrameOrItemSize(window, controlId).cy;
}

HDC GetDisplayDC() {
  // The static object owns the context: callers must not delete the handle they get.
  static const CDisplayDC display;
  return display.Handle();
}
