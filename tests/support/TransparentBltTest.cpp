// The transparent copy: the key colour of the source never paints, on the
// system's path and on the mask path of Windows 9x.
#include <gtest/gtest.h>

#include "support/BitmapCanvas.h"
#include "support/DesktopInfo.h"

namespace {

// A w x h bitmap in its own context, filled with colour.
struct CPaintedBitmap {
  CPaintedBitmap(int w, int h, COLORREF colour) {
    dc = CreateCompatibleDC(GetDisplayDC());
    bitmap = CreateCompatibleBitmap(GetDisplayDC(), w, h);
    old = SelectObject(dc, bitmap);
    RECT all = {0, 0, w, h};
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &all, brush);
    DeleteObject(brush);
  }
  ~CPaintedBitmap() {
    if (old != NULL) SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bitmap);
  }
  HBITMAP Release() {
    SelectObject(dc, old);
    old = NULL;
    return bitmap;
  }
  HDC dc;
  HBITMAP bitmap;
  HGDIOBJ old;
};

const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kGreen = RGB(0, 255, 0);
const COLORREF kRed = RGB(255, 0, 0);

}  // namespace

TEST(TransparentBlt, KeyColourLeavesTheDestination) {
  CPaintedBitmap dest(8, 8, kGreen);
  CPaintedBitmap source(4, 4, kWhite);
  SetPixel(source.dc, 1, 1, kRed);
  EXPECT_NE(0, TransparentBltCompat(dest.dc, 2, 2, 4, 4, source.dc, 0, 0, kWhite));
  EXPECT_EQ(kGreen, GetPixel(dest.dc, 2, 2));
  EXPECT_EQ(kRed, GetPixel(dest.dc, 3, 3));
  EXPECT_EQ(kGreen, GetPixel(dest.dc, 5, 5));
  // Stretched by two.
  EXPECT_NE(0, TransparentBltCompat(dest.dc, 0, 0, 8, 8, source.dc, 0, 0, 4, 4, kWhite));
  EXPECT_EQ(kRed, GetPixel(dest.dc, 2, 2));
  EXPECT_EQ(kRed, GetPixel(dest.dc, 3, 3));
  EXPECT_EQ(kGreen, GetPixel(dest.dc, 6, 6));
}

TEST(TransparentBlt, MaskPathCopiesAtTheSourceSize) {
  CPaintedBitmap dest(8, 8, kGreen);
  CPaintedBitmap source(4, 4, kWhite);
  SetPixel(source.dc, 1, 0, kRed);
  SetPixel(source.dc, 3, 3, kRed);
  HBITMAP picture = source.Release();
  // The destination size is not used: nothing is stretched.
  MaskTransparentBlt(dest.dc, 1, 1, 100, 100, 1, 0, 3, 4, picture, kWhite);
  EXPECT_EQ(kRed, GetPixel(dest.dc, 1, 1));
  EXPECT_EQ(kGreen, GetPixel(dest.dc, 2, 1));
  EXPECT_EQ(kRed, GetPixel(dest.dc, 3, 4));
  EXPECT_EQ(kGreen, GetPixel(dest.dc, 4, 4));
  EXPECT_EQ(kGreen, GetPixel(dest.dc, 5, 5));
  // The destination's colours are given back.
  EXPECT_EQ(kGreen, GetPixel(dest.dc, 0, 0));
  MaskTransparentBlt(dest.dc, 0, 0, 1, 1, 0, 0, 1, 1, NULL, kWhite);
}
