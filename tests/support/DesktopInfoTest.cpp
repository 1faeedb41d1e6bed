/*
 * Checks the helpers that measure the desktop and resize windows, against figures taken directly
 * from Windows. The window tests share a fixture whose hidden window and child are created anew
 * for each test. These tests need a session with a display.
 */
#include "support/DesktopInfo.h"

#include <gtest/gtest.h>

namespace {

TEST(WorkArea, LiesOnTheScreenAndLimitsSizes) {
  const RECT area = GetWorkArea();
  EXPECT_GT(area.right - area.left, 0);
  EXPECT_GT(area.bottom - area.top, 0);
  EXPECT_LE(area.right - area.left, GetSystemMetrics(SM_CXSCREEN));

  SIZE big = {100000, 100000};
  // The limit is 80 percent of the work area, cut to a whole number: a width of 1920 would give
  // 1536.
  EXPECT_EQ(1, LimitToWorkArea(big));
  EXPECT_EQ((LONG)(0.8 * (area.right - area.left)), big.cx);
  EXPECT_EQ((LONG)(0.8 * (area.bottom - area.top)), big.cy);
  SIZE small = {10, 20};
  // A size below the limit is not enlarged.
  LimitToWorkArea(small);
  EXPECT_EQ(10, small.cx);
  EXPECT_EQ(20, small.cy);
}

// A hidden framed window with one child control, id 5.
class WindowSizes : public ::testing::Test {
 protected:
  void SetUp() override {
    window = CreateWindowExA(0, "STATIC", "frame", WS_OVERLAPPEDWINDOW, 10, 10, 300, 200, NULL,
                             NULL, GetModuleHandleA(NULL), NULL);
    ASSERT_TRUE(window != NULL);
    // For a child window the menu parameter carries the control id.
    child = CreateWindowExA(0, "STATIC", "", WS_CHILD, 0, 0, 10, 10, window, (HMENU)5,
                            GetModuleHandleA(NULL), NULL);
    ASSERT_TRUE(child != NULL);
  }
  void TearDown() override {
    // Destroying the window destroys its child too. The handle is NULL if SetUp failed, because
    // TearDown runs even then.
    if (window) DestroyWindow(window);
  }
  static SIZE SizeOf(HWND w) {
    RECT r;
    GetWindowRect(w, &r);
    SIZE s = {r.right - r.left, r.bottom - r.top};
    return s;
  }
  HWND window = NULL;
  HWND child = NULL;
};

TEST_F(WindowSizes, SetWindowSizeResizesTheWindowOrItsChild) {
  RECT before;
  GetWindowRect(window, &before);
  // Id 0 means the window itself, another id the child with that number. The size changes while
  // the upper left corner stays in place.
  SetWindowSize(window, 0, 320, 240);
  RECT after;
  GetWindowRect(window, &after);
  EXPECT_EQ(320, after.right - after.left);
  EXPECT_EQ(240, after.bottom - after.top);
  EXPECT_EQ(before.left, after.left);
  EXPECT_EQ(before.top, after.top);

  SetWindowSize(window, 5, 40, 30);
  EXPECT_EQ(40, SizeOf(child).cx);
  EXPECT_EQ(30, SizeOf(child).cy);
  SetWindowSize(window, 99, 1, 1);  // no such child: nothing happens
  EXPECT_EQ(320, SizeOf(window).cx);
  SetWindowSize(NULL, 0, 1, 1);
}

TEST_F(WindowSizes, FrameOrItemSizes) {
  RECT client;
  GetClientRect(window, &client);
  const SIZE outer = SizeOf(window);
  // For id 0 the result is the frame's share, outer size minus client size; for a child id it is
  // the child's full size.
  EXPECT_EQ(outer.cx - client.right, GetFrameOrItemWidth(window, 0));
  EXPECT_EQ(outer.cy - client.bottom, GetFrameOrItemHeight(window, 0));
  EXPECT_GT(GetFrameOrItemHeight(window, 0), GetFrameOrItemWidth(window, 0));  // the caption
  SetWindowSize(window, 5, 40, 30);
  EXPECT_EQ(40, GetFrameOrItemWidth(window, 5));
  EXPECT_EQ(30, GetFrameOrItemHeight(window, 5));
  EXPECT_EQ(0, GetFrameOrItemWidth(window, 99));
  EXPECT_EQ(0, GetFrameOrItemHeight(NULL, 0));
}

TEST_F(WindowSizes, AppWindowStyleAddsTheTaskbarButton) {
  const LONG before = GetWindowLongA(window, GWL_EXSTYLE);
  EXPECT_EQ(0, before & WS_EX_APPWINDOW);
  SetAppWindowStyle(window);
  // The new bit is added to the extended style, and the other bits must survive.
  EXPECT_EQ(before | WS_EX_APPWINDOW, GetWindowLongA(window, GWL_EXSTYLE));
  SetAppWindowStyle(NULL);
}

TEST(DisplayDC, IsKeptAndDescribesTheScreen) {
  HDC dc = GetDisplayDC();
  ASSERT_TRUE(dc != NULL);
  // Both calls return the same handle, so the test does not release it.
  EXPECT_EQ(dc, GetDisplayDC());
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), GetDeviceCaps(dc, HORZRES));
  HBITMAP bitmap = CreateCompatibleBitmap(dc, 4, 4);
  EXPECT_TRUE(bitmap != NULL);
  DeleteObject(bitmap);
}

}  // namespace
