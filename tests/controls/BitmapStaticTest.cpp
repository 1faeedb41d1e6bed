// The bitmap button's drawing, read back from a memory DC (through the
// parent's WM_DRAWITEM, as the control itself sends it) and from the
// screen.
#include <gtest/gtest.h>

#include "controls/BitmapStatic.h"
#include "resources/tests/controls/ControlsTestIds.h"

namespace {

const COLORREF kPrefill = RGB(1, 2, 3);  // what the parent painted
const COLORREF kRed = RGB(255, 0, 0);
const COLORREF kBlue = RGB(0, 0, 255);
const COLORREF kGreen = RGB(0, 160, 0);
const COLORREF kBackground = RGB(0, 100, 200);

// A solid icon; with frameOnly only its one-pixel frame is opaque.
HICON SolidIcon(COLORREF colour, bool frameOnly = false) {
  const int size = 16;
  HDC screen = ::GetDC(NULL);
  HDC dc = ::CreateCompatibleDC(screen);
  HBITMAP colourBits = ::CreateCompatibleBitmap(screen, size, size);
  HBITMAP maskBits = ::CreateBitmap(size, size, 1, 1, NULL);
  HGDIOBJ old = ::SelectObject(dc, colourBits);
  RECT all = {0, 0, size, size};
  RECT inside = {1, 1, size - 1, size - 1};
  HBRUSH brush = ::CreateSolidBrush(colour);
  ::FillRect(dc, &all, brush);
  if (frameOnly) ::FillRect(dc, &inside, (HBRUSH)::GetStockObject(BLACK_BRUSH));
  ::SelectObject(dc, maskBits);
  ::FillRect(dc, &all, (HBRUSH)::GetStockObject(BLACK_BRUSH));  // opaque
  if (frameOnly) ::FillRect(dc, &inside, (HBRUSH)::GetStockObject(WHITE_BRUSH));
  ::SelectObject(dc, old);
  ICONINFO parts = {TRUE, 0, 0, maskBits, colourBits};
  HICON icon = ::CreateIconIndirect(&parts);
  ::DeleteObject(brush);
  ::DeleteObject(colourBits);
  ::DeleteObject(maskBits);
  ::DeleteDC(dc);
  ::ReleaseDC(NULL, screen);
  return icon;
}

HBITMAP g_dropDown = NULL;
HBITMAP FindPicture(const char* name) { return strcmp(name, "DDOWN") == 0 ? g_dropDown : NULL; }

struct ButtonFixture : ::testing::Test {
  CWnd parent;
  CBitmapStatic button;
  CDC memory;
  CBitmap canvas;
  CBitmap* oldBitmap = NULL;
  HICON red = NULL;

  void SetUp() override {
    ASSERT_TRUE(parent.CreateEx(0, NULL, "parent", WS_POPUP, 0, 0, 100, 100, NULL, NULL));
    ASSERT_TRUE(button.Create("", BS_OWNERDRAW, CRect(0, 0, 40, 24), &parent, 5));
    ASSERT_TRUE(memory.CreateCompatibleDC(NULL));
    ASSERT_TRUE(canvas.CreateCompatibleBitmap(NULL, 40, 24));
    oldBitmap = memory.SelectObject(&canvas);
    red = SolidIcon(kRed);
    button.SetBackgroundColor(kBackground);
  }
  void TearDown() override {
    memory.SelectObject(oldBitmap);
    ::DestroyIcon(red);
    CBitmapStatic::SetPictureLookup(NULL);
  }

  // Draws the button as its WM_DRAWITEM would, onto the parent's paint.
  void Draw(UINT state = 0) {
    memory.FillSolidRect(CRect(0, 0, 40, 24), kPrefill);
    DRAWITEMSTRUCT item = {};
    item.CtlType = ODT_BUTTON;
    item.CtlID = 5;
    item.itemAction = ODA_DRAWENTIRE;
    item.itemState = state;
    item.hwndItem = button.m_hWnd;
    item.hDC = memory.m_hDC;
    item.rcItem = CRect(0, 0, 40, 24);
    parent.SendMessage(WM_DRAWITEM, 5, (LPARAM)&item);
  }
  COLORREF At(int x, int y) { return memory.GetPixel(x, y); }
};

TEST_F(ButtonFixture, DrawsIntoTheSquareAtTheLeftUnlessToldOtherwise) {
  button.SetStyle(0);
  button.SetIcon(red, 0);
  Draw();
  EXPECT_EQ(At(0, 0), kRed);
  EXPECT_EQ(At(23, 23), kRed);
  EXPECT_EQ(At(24, 0), kPrefill);  // outside the 24 x 24 square
  EXPECT_EQ(At(39, 23), kPrefill);

  button.SetStyle(kBitmapWholeClient);
  Draw();
  EXPECT_EQ(At(39, 23), kRed);

  button.SetStyle(kBitmapWholeClient | kBitmapSquarePicture);
  Draw();
  EXPECT_EQ(At(12, 12), kRed);
  EXPECT_EQ(At(30, 12), kBackground);

  button.SetStyle(kBitmapWholeClient | kBitmapWideMargin);  // margin 40 - 24 + 1 = 17
  Draw();
  EXPECT_EQ(At(20, 0), kRed);
  EXPECT_EQ(At(10, 0), kBackground);
}

TEST_F(ButtonFixture, EdgeIsRaisedAndSunkenWhilePressed) {
  button.SetIcon(red, 0);  // style 1 from construction: 2-pixel margins
  EXPECT_EQ(button.m_marginX, 2);
  Draw();
  EXPECT_EQ(At(0, 0), ::GetSysColor(COLOR_3DLIGHT));
  EXPECT_EQ(At(23, 23), ::GetSysColor(COLOR_3DDKSHADOW));
  EXPECT_EQ(At(12, 12), kRed);
  Draw(ODS_SELECTED);
  EXPECT_EQ(At(0, 0), ::GetSysColor(COLOR_3DSHADOW));
  EXPECT_EQ(At(12, 12), kRed);
}

TEST_F(ButtonFixture, ScaledBitmapSetsMarginsAndOffsets) {
  CBitmap bitmap;
  ASSERT_TRUE(bitmap.LoadBitmap(IDB_TEST_BUTTON));  // 16 x 16
  button.SetStyle(0);
  EXPECT_EQ(button.SetBitmap(bitmap, 0, 50, 0, -10), 1);
  EXPECT_EQ(button.m_marginX, 4);
  EXPECT_EQ(button.m_marginY, 4);
  EXPECT_EQ(button.m_offsetX, 0);
  EXPECT_EQ(button.m_offsetY, -1);
  button.m_offsetY = 0;
  Draw();
  EXPECT_EQ(At(1, 1), kBackground);  // margin, filled
  EXPECT_EQ(At(12, 12), kRed);
  EXPECT_EQ(At(4, 4), RGB(255, 255, 255));  // white stays white without flag 0x20

  button.SetStyle(kBitmapNoFill);  // margins back to 0 ...
  EXPECT_EQ(button.m_marginX, 0);
  button.SetBitmap(bitmap, 0, 50);  // ... and 4 again
  Draw();
  EXPECT_EQ(At(1, 1), kPrefill);  // the parent's paint shows through
  EXPECT_EQ(At(12, 12), kRed);
}

TEST_F(ButtonFixture, WhiteIsTransparentForBitmapsSetWithFlag0x20) {
  button.SetStyle(kBitmapNoFill | kBitmapWhiteTransparent);
  EXPECT_EQ(button.SetBitmapResource(IDB_TEST_BUTTON, 0), 1);
  Draw();
  EXPECT_EQ(At(0, 0), kPrefill);  // the white corner
  EXPECT_EQ(At(20, 20), kRed);
}

TEST_F(ButtonFixture, BackgroundAndOverlaySlotsFrameTheMainPicture) {
  HICON blue = SolidIcon(kBlue);
  HICON frame = SolidIcon(kGreen, true);
  CBitmap bitmap;
  ASSERT_TRUE(bitmap.LoadBitmap(IDB_TEST_BUTTON));
  button.SetStyle(kBitmapBackground | kBitmapOverlay);
  button.SetBitmap(bitmap, 0, 50);  // margins 4
  button.SetIcon(blue, 2);
  button.SetIcon(frame, 1);
  Draw();
  EXPECT_EQ(At(0, 0), kGreen);  // the overlay's frame, on top
  EXPECT_EQ(At(2, 2), kBlue);   // the background picture in the margin
  EXPECT_EQ(At(12, 12), kRed);  // the main picture

  button.SetStyle(kBitmapBackground);  // without the overlay flag slot 1 is not drawn
  button.SetBitmap(bitmap, 0, 50);
  Draw();
  EXPECT_EQ(At(0, 0), kBlue);
  ::DestroyIcon(blue);
  ::DestroyIcon(frame);
}

TEST_F(ButtonFixture, DropDownMarkComesFromThePictureLookup) {
  CBitmap dropDown;
  ASSERT_TRUE(dropDown.LoadBitmap(IDB_TEST_DROPDOWN));
  g_dropDown = dropDown;
  button.SetStyle(kBitmapDropDown);
  button.SetIcon(red, 0);
  Draw();
  EXPECT_EQ(At(16, 16), kRed);  // no lookup, no mark

  CBitmapStatic::SetPictureLookup(FindPicture);
  Draw();
  EXPECT_EQ(At(16, 16), kBlue);  // 12 x 12 at (24 - 13, 24 - 13)
  EXPECT_EQ(At(11, 11), kRed);   // its white corner is transparent
  EXPECT_EQ(At(10, 10), kRed);

  button.SetStyle(kBitmapSmallDropDown);
  Draw();
  EXPECT_EQ(At(18, 18), kBlue);  // 8 x 8 at (15, 15)
  EXPECT_EQ(At(13, 13), kRed);
}

TEST_F(ButtonFixture, ReplacingAPictureRepaintsSettingAFirstOneDoesNot) {
  parent.SetWindowPos(NULL, 200, 200, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  button.ShowWindow(SW_SHOWNA);
  button.SetStyle(0);
  parent.UpdateWindow();
  CRect update;
  button.SetIcon(red, 0);
  EXPECT_FALSE(::GetUpdateRect(button.m_hWnd, &update, FALSE));
  button.SetIcon(red, 0);
  EXPECT_TRUE(::GetUpdateRect(button.m_hWnd, &update, FALSE));

  // The real paint, through the control's own WM_DRAWITEM, on the screen.
  parent.UpdateWindow();
  HDC screen = ::GetDC(NULL);
  EXPECT_EQ(::GetPixel(screen, 212, 212), kRed);
  ::ReleaseDC(NULL, screen);
  parent.ShowWindow(SW_HIDE);
}

}  // namespace
