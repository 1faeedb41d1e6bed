// GDI wrappers drawing into a memory device context.
#include <gtest/gtest.h>

#include "classlib/Win.h"

namespace {

TEST(Gdi, MemoryContextDrawsAndSelectionReturnsThePreviousObject) {
  CDC dc;
  ASSERT_TRUE(dc.CreateCompatibleDC(NULL));
  CBitmap bitmap;
  ASSERT_TRUE(bitmap.CreateBitmap(20, 10, 1, 32, NULL));
  BITMAP info;
  ASSERT_TRUE(bitmap.GetBitmap(&info));
  EXPECT_EQ(info.bmWidth, 20);
  EXPECT_EQ(info.bmHeight, 10);

  // A new memory context starts with a 1x1 monochrome bitmap, so exact colours can be read back
  // only after the 32-bit one is selected.
  CBitmap* old = dc.SelectObject(&bitmap);
  ASSERT_NE(old, nullptr);
  EXPECT_EQ(dc.GetCurrentBitmap()->m_hObject, bitmap.m_hObject);
  dc.FillSolidRect(CRect(0, 0, 20, 10), RGB(10, 20, 30));
  // Right and bottom are exclusive: the rectangle from 2 to 8 has its last column and row at 7.
  dc.Draw3dRect(CRect(2, 2, 8, 8), RGB(255, 0, 0), RGB(0, 0, 255));
  EXPECT_EQ(dc.GetPixel(0, 0), RGB(10, 20, 30));
  EXPECT_EQ(dc.GetPixel(2, 2), RGB(255, 0, 0));   // top left
  EXPECT_EQ(dc.GetPixel(7, 7), RGB(0, 0, 255));   // bottom right
  EXPECT_EQ(dc.GetPixel(7, 2), RGB(0, 0, 255));   // the right edge is the dark side
  EXPECT_EQ(dc.GetPixel(4, 4), RGB(10, 20, 30));  // inside untouched

  CBrush brush(RGB(0, 200, 0));
  dc.FillRect(CRect(10, 0, 20, 10), &brush);
  EXPECT_EQ(dc.GetPixel(15, 5), RGB(0, 200, 0));
  // GDI does not delete a bitmap that is still selected, and `bitmap` is destroyed before `dc`, so
  // the first bitmap must go back here, while its temporary wrapper still exists.
  dc.SelectObject(old);
  AfxDeleteTempObjects();
}

TEST(Gdi, WrappersOwnTheirHandlesAndTemporariesDoNot) {
  HBRUSH raw = ::CreateSolidBrush(RGB(1, 2, 3));
  CBrush* temporary = CBrush::FromHandle(raw);
  EXPECT_EQ(CBrush::FromHandle(raw), temporary);  // one per handle
  // From here on `temporary` must not be used; only the raw handle remains valid.
  AfxDeleteTempObjects();
  LOGBRUSH info;
  EXPECT_EQ(::GetObjectA(raw, sizeof(info), &info), (int)sizeof(info));  // still alive

  HGDIOBJ owned;
  {
    CBrush brush;
    brush.Attach(raw);
    owned = brush.m_hObject;
  }
  EXPECT_EQ(::GetObjectA(owned, sizeof(info), &info), 0);  // deleted with its wrapper

  CFont font;
  ASSERT_TRUE(font.CreatePointFont(100, "Arial"));
  LOGFONTA logFont;
  ASSERT_TRUE(font.GetLogFont(&logFont));
  // The size is in tenths of a point, so 100 is 10 points. A negative height means character
  // height, about -13 at 96 dpi.
  EXPECT_LT(logFont.lfHeight, 0);
  EXPECT_STREQ(logFont.lfFaceName, "Arial");
}

}  // namespace
