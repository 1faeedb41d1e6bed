// The desktop windows against the desktop-shell stand-in, inside a Wine
// desktop (Wine itself has no Progman, view or icon list view).
#include "engine/DesktopWindows.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include "tests/controls/GuiHelpers.h"
#include "tests/standins/desktopshell/StandinShell.h"
#include "tests/support/GdiTestImages.h"

namespace {

bool IsLayered(HWND window) {
  return (GetWindowLongPtrA(window, GWL_EXSTYLE) & WS_EX_LAYERED) != 0;
}

// The pixels of the screen rectangle that have exactly the colour, read
// from a copy of the screen.
int CountScreenPixels(const RECT& box, COLORREF colour) {
  const int width = box.right - box.left, height = box.bottom - box.top;
  // An empty or inverted rectangle returns here, before any GDI object exists that would need
  // releasing.
  if (width <= 0 || height <= 0) return 0;
  DWORD* bits = NULL;
  // bits points straight at the section's pixels. The loop below reads them as one run of width *
  // height DWORDs, so row order does not matter for the count.
  HBITMAP copy = gdi_test::MakeTopDownSection(width, height, &bits);
  HDC screen = GetDC(NULL);
  HDC memory = CreateCompatibleDC(screen);
  HGDIOBJ old = SelectObject(memory, copy);
  BitBlt(memory, 0, 0, width, height, screen, box.left, box.top, SRCCOPY);
  // GDI may batch the BitBlt, so it has to be flushed before the section's memory is read
  // directly.
  GdiFlush();
  // A COLORREF is 0x00BBGGRR but the section's pixels are 0x00RRGGBB, so red and blue swap places:
  // RGB(255, 0, 0) is 0x000000FF and becomes 0x00FF0000. The comparison masks off the unused top
  // byte.
  const DWORD wanted = (GetRValue(colour) << 16) | (GetGValue(colour) << 8) | GetBValue(colour);
  int count = 0;
  for (int i = 0; i < width * height; ++i)
    if ((bits[i] & 0xFFFFFF) == wanted) ++count;
  // The bitmap must leave the DC before DeleteObject, which fails on a bitmap that is still
  // selected.
  SelectObject(memory, old);
  DeleteDC(memory);
  ReleaseDC(NULL, screen);
  DeleteObject(copy);
  return count;
}

TEST(DesktopWindows, WithoutAShellNothingIsFoundAndNothingChanges) {
  EXPECT_EQ(FindDesktopListView(), (HWND)NULL);
  COLORREF background = 0x123456;
  // Without a list view the call returns 0 and must leave the caller's colour as it was, although
  // transparency is asked for.
  EXPECT_EQ(ApplyIconLabelColors(1, &background, 0), 0);
  EXPECT_EQ(background, 0x123456u);
  RECT rect = {10, 20, 30, 40};
  WallpaperToScreenRect(&rect, 1);
  EXPECT_EQ(rect.top, 20);
}

TEST(DesktopWindows, ListViewIsFoundAgainAfterTheShellRestarts) {
  CStandinShell shell;
  ASSERT_TRUE(shell.Start());
  EXPECT_EQ(FindDesktopListView(), shell.listView);
  shell.Stop();
  ASSERT_TRUE(shell.Start());
  EXPECT_EQ(FindDesktopListView(), shell.listView);
  // The first shell's handle is dead by now, so a handle remembered from before Stop must not be
  // returned.
  EXPECT_TRUE(IsWindow(FindDesktopListView()));
}

TEST(DesktopWindows, LabelColoursWithoutWebContent) {
  CStandinShell shell;
  ASSERT_TRUE(shell.Start());
  const COLORREF green = RGB(0, 255, 0);
  COLORREF background = green;
  ASSERT_EQ(ApplyIconLabelColors(0, &background, RGB(255, 0, 0)), 1);
  EXPECT_EQ(background, green);
  EXPECT_EQ((COLORREF)SendMessageA(shell.listView, LVM_GETTEXTBKCOLOR, 0, 0), green);
  EXPECT_EQ((COLORREF)SendMessageA(shell.listView, LVM_GETTEXTCOLOR, 0, 0), RGB(255, 0, 0));
  // The new colours reach the screen only once the list view has repainted, hence the forced paint
  // and the pumping before pixels are counted.
  UpdateWindow(shell.listView);
  PumpFor(300);
  // A lower bound rather than an exact count, since the label's text covers part of its
  // background.
  EXPECT_GT(CountScreenPixels(shell.labels[0], green), 20);

  // Transparent labels without web content: the system's transparent
  // background, and Progman stays unlayered.
  ASSERT_EQ(ApplyIconLabelColors(1, &background, RGB(255, 0, 0)), 1);
  EXPECT_EQ(background, CLR_NONE);
  EXPECT_EQ((COLORREF)SendMessageA(shell.listView, LVM_GETTEXTBKCOLOR, 0, 0), CLR_NONE);
  EXPECT_FALSE(IsLayered(shell.progman));
  PumpFor(300);
  EXPECT_EQ(CountScreenPixels(shell.labels[0], green), 0);
}

TEST(DesktopWindows, TransparentLabelsOverWebContentLayerProgmanUntilSwitchedOff) {
  CStandinShell shell;
  ASSERT_TRUE(shell.Start(true));
  ASSERT_NE(shell.webContent, (HWND)NULL);
  COLORREF background = RGB(1, 2, 3);
  ASSERT_EQ(ApplyIconLabelColors(1, &background, RGB(255, 255, 255)), 1);
  // The colour is an in/out argument: the RGB(1, 2, 3) passed in is replaced by the key that the
  // list view really got.
  EXPECT_EQ(background, kIconLabelColorKey);
  EXPECT_EQ((COLORREF)SendMessageA(shell.listView, LVM_GETTEXTBKCOLOR, 0, 0),
            kIconLabelColorKey);
  EXPECT_TRUE(IsLayered(shell.progman));
  EXPECT_TRUE(IsWindowVisible(shell.progman));
  // Applied again: nothing to switch.
  ASSERT_EQ(ApplyIconLabelColors(1, &background, RGB(255, 255, 255)), 1);
  EXPECT_TRUE(IsLayered(shell.progman));

  // The previous calls left the key in background, so an opaque colour has to be set again before
  // switching transparency off.
  background = RGB(0, 0, 128);
  ASSERT_EQ(ApplyIconLabelColors(0, &background, RGB(255, 255, 255)), 1);
  EXPECT_EQ(background, RGB(0, 0, 128));
  EXPECT_FALSE(IsLayered(shell.progman));
  EXPECT_TRUE(IsWindowVisible(shell.progman));
}

TEST(DesktopWindows, WallpaperRectanglesShiftByTheWorkAreaOnlyWithWebContent) {
  RECT saved;
  // The work area belongs to the whole desktop, not to this test, so the old one is kept for
  // restoring.
  ASSERT_TRUE(SystemParametersInfoA(SPI_GETWORKAREA, 0, &saved, 0));
  RECT work = {0, 30, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  ASSERT_TRUE(SystemParametersInfoA(SPI_SETWORKAREA, 0, &work, 0));
  RECT check;
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &check, 0);
  // The setting is read back because a successful set call does not prove that the new area was
  // kept.
  if (check.top != 30) {
    SystemParametersInfoA(SPI_SETWORKAREA, 0, &saved, 0);
    GTEST_SKIP() << "this Wine keeps no work area of its own";
  }
  {
    CStandinShell plain;
    ASSERT_TRUE(plain.Start());
    RECT rect = {10, 10, 110, 60};
    WallpaperToScreenRect(&rect, 1);
    EXPECT_EQ(rect.top, 10);
    EXPECT_EQ(rect.bottom, 60);
  }
  CStandinShell web;
  ASSERT_TRUE(web.Start(true));
  RECT rect = {10, 10, 110, 60};
  WallpaperToScreenRect(&rect, 1);
  EXPECT_EQ(rect.left, 10);
  // The work area starts at (0, 30), so top 10 becomes 40 and bottom 60 becomes 90, while left and
  // right stay.
  EXPECT_EQ(rect.top, 40);
  EXPECT_EQ(rect.right, 110);
  EXPECT_EQ(rect.bottom, 90);
  // With 0 the conversion runs the other way and takes the 30 off again, giving back the starting
  // rectangle.
  WallpaperToScreenRect(&rect, 0);
  EXPECT_EQ(rect.top, 10);
  EXPECT_EQ(rect.bottom, 60);
  SystemParametersInfoA(SPI_SETWORKAREA, 0, &saved, 0);
}

TEST(DesktopWindows, MaximisedWindowBroughtToTheFrontLiesOverAnother) {
  EXPECT_EQ(BringWindowToFront(NULL, 1), 0);
  // Not "STATIC": those answer HTTRANSPARENT, so WindowFromPoint passes them.
  WNDCLASSA cls;
  ZeroMemory(&cls, sizeof(cls));
  cls.lpfnWndProc = DefWindowProcA;
  cls.lpszClassName = "DkFrontTest";
  RegisterClassA(&cls);
  HWND below = CreateWindowExA(0, "DkFrontTest", "below", WS_OVERLAPPEDWINDOW, 0, 0, 300, 300, NULL,
                               NULL, NULL, NULL);
  HWND above = CreateWindowExA(0, "DkFrontTest", "above", WS_OVERLAPPEDWINDOW, 100, 100, 300, 300,
                               NULL, NULL, NULL, NULL);
  ASSERT_TRUE(below && above);
  ShowWindow(below, SW_SHOWMAXIMIZED);
  ShowWindow(above, SW_SHOW);
  SetForegroundWindow(above);
  PumpFor(300);
  // The point lies in both windows, as "above" spans 100 to 400 each way and "below" is maximised,
  // so only the stacking order decides which one is hit.
  const POINT inside = {250, 250};
  // Checked first because the later hit on "below" proves nothing unless "above" covered it
  // before.
  ASSERT_EQ(GetAncestor(WindowFromPoint(inside), GA_ROOT), above);

  EXPECT_NE(BringWindowToFront(below, 1), 0);
  PumpFor(300);
  EXPECT_EQ(GetAncestor(WindowFromPoint(inside), GA_ROOT), below);
  EXPECT_TRUE(IsZoomed(below));
  // The window must come forward by order alone, without staying topmost over other windows
  // afterwards.
  EXPECT_FALSE(GetWindowLongPtrA(below, GWL_EXSTYLE) & WS_EX_TOPMOST);
  DestroyWindow(above);
  DestroyWindow(below);
}

}  // namespace
