// The 32-bit work image, its colour functions and the random fraction:
// the same figures in the native and the Windows builds.
#include "support/Dib32.h"

#include <limits.h>

#include <algorithm>

#include <gtest/gtest.h>

#include "support/ColourFunctions.h"
#include "support/TextHelpers.h"

namespace {

DWORD Rgb(int r, int g, int b) { return (DWORD)((r << 16) | (g << 8) | b); }

// A w x h image whose pixel (x, y) holds x + 16 * y in byte 0.
void FillNumbered(CDib32& dib, int w, int h) {
  ASSERT_EQ(1, dib.Create(w, h));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) *dib.PixelAt(x, y) = (DWORD)(x + 16 * y);
}

}  // namespace

TEST(Dib32, CreateAndFreeKeepWidthAndHeightWithTheImage) {
  CDib32 dib;
  EXPECT_FALSE(dib.HasPixels());
  EXPECT_EQ(0, dib.Create(0, 5));
  EXPECT_EQ(0, dib.Width());
  EXPECT_EQ(0, dib.Height());
  BYTE c0 = 7, c1 = 7, c2 = 7;
  EXPECT_EQ(0, dib.GetPixel(0, 0, &c0, &c1, &c2, 0, 0));
  EXPECT_EQ(7, c0);
  EXPECT_EQ(0, dib.Create(-3, 5));
  EXPECT_EQ(0, dib.Create(65536, 65536));  // more than the 32-bit image size holds
  *dib.PixelAt(3, 3) = 1;                  // the spare pixel, no image behind it

  ASSERT_EQ(1, dib.Create(4, 3));
  EXPECT_EQ(4, dib.Width());
  EXPECT_EQ(3, dib.Height());
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(0u, *dib.PixelAt(x, y));
  EXPECT_EQ(1, dib.Free());
  EXPECT_EQ(0, dib.Width());
  EXPECT_EQ(0, dib.SetPixel(0, 0, 1, 0));
  EXPECT_EQ(0, dib.ScalePixel(0, 0, 2));
}

TEST(Dib32, EdgeRuleMirrorsAndWrapsAnyPosition) {
  struct Case {
    int v;
    int mirror;
    int expected;
  } cases[] = {
      {3, 0, 3},          {3, 1, 3},           {-1, 1, 1},          {-1, 0, 9},
      {10, 1, 0},         {10, 0, 0},          {-10, 0, 0},         {-10, 1, 0},
      {-20, 0, 0},        {25, 0, 5},          {-13, 0, 7},         {INT_MIN, 0, 2},
      {INT_MAX, 0, 7},    {INT_MIN, 1, 2},     {INT_MAX, 1, 3},     {19, 1, 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.expected, CDib32::EdgePosition(c.v, 10, c.mirror)) << c.v << " " << c.mirror;

  CDib32 dib;
  FillNumbered(dib, 10, 4);
  BYTE c0 = 0, c1 = 0, c2 = 0;
  dib.GetPixel(-1, 0, &c0, &c1, &c2, 1, 0);
  EXPECT_EQ(1, c0);
  dib.GetPixel(-1, 0, &c0, &c1, &c2, 0, 0);
  EXPECT_EQ(9, c0);
  dib.GetPixel(10, 0, &c0, &c1, &c2, 1, 0);
  EXPECT_EQ(0, c0);
  dib.GetPixel(-10, 0, &c0, &c1, &c2, 0, 0);
  EXPECT_EQ(0, c0);
  dib.GetPixel(INT_MIN, INT_MAX, &c0, &c1, &c2, 0, 0);
  EXPECT_EQ(2 + 16 * 3, c0);
  dib.GetPixel(INT_MAX, INT_MIN, &c0, &c1, &c2, 1, 0);
  EXPECT_EQ(3 + 16 * 0, c0);
  // Averaging: (current + byte) / 2 into each output.
  c0 = 100;
  dib.GetPixel(1, 1, &c0, NULL, NULL, 0, 1);
  EXPECT_EQ((100 + 17) / 2, c0);
}

TEST(Dib32, SetAndScalePixel) {
  CDib32 dib;
  ASSERT_EQ(1, dib.Create(3, 2));
  dib.SetPixel(-1, 0, Rgb(200, 100, 10), 0);  // wraps to column 2
  EXPECT_EQ(Rgb(200, 100, 10), *dib.PixelAt(2, 0));
  dib.SetPixel(2, 0, Rgb(0, 0, 30), 1);
  EXPECT_EQ((Rgb(200, 100, 10) + Rgb(0, 0, 30)) / 2, *dib.PixelAt(2, 0));
  dib.SetPixel(0, 1, 0xFF000000u | Rgb(200, 1, 100), 0);
  dib.ScalePixel(0, 1, 2.0);
  EXPECT_EQ(Rgb(144, 2, 200), *dib.PixelAt(0, 1));  // 400 & 0xFF = 144, fourth byte 0
  dib.ScalePixel(0, 1, 0.5);
  EXPECT_EQ(Rgb(72, 1, 100), *dib.PixelAt(0, 1));
  dib.ScalePixel(0, 1, 1e300);  // saturates, never undefined
}

TEST(Dib32, CopyFromClipsAndSkipsTheKey) {
  CDib32 target;
  CDib32 source;
  FillNumbered(source, 8, 2);
  *source.PixelAt(6, 0) = 0xABCDEF;  // the key colour
  ASSERT_EQ(1, target.Create(6, 3));
  target.FillRect(0, 0, 6, 3, 1, 1, 1);
  const DWORD background = 0x010101;

  target.CopyFrom(source, -5, 1, 0, 0, 0);
  EXPECT_EQ(5u, *target.PixelAt(0, 1));  // source column 5 into column 0
  EXPECT_EQ(6u + 16, *target.PixelAt(1, 2));
  EXPECT_EQ(7u, *target.PixelAt(2, 1));
  EXPECT_EQ(background, *target.PixelAt(3, 1));
  EXPECT_EQ(background, *target.PixelAt(0, 0));

  target.FillRect(0, 0, 6, 3, 1, 1, 1);
  target.CopyFrom(source, -5, 0, kDibCopySkipKey, 0xABCDEF, 0);
  EXPECT_EQ(5u, *target.PixelAt(0, 0));
  EXPECT_EQ(background, *target.PixelAt(1, 0));  // the key pixel is skipped
  EXPECT_EQ(7u, *target.PixelAt(2, 0));

  target.FillRect(0, 0, 6, 3, 1, 1, 1);
  target.CopyFrom(source, -5, 0, kDibCopySkipKey | kDibCopySilhouette, 0xABCDEF, 0x123456);
  EXPECT_EQ(0x123456u, *target.PixelAt(0, 0));
  EXPECT_EQ(background, *target.PixelAt(1, 0));
  EXPECT_EQ(0x123456u, *target.PixelAt(2, 0));
  EXPECT_EQ(background, *target.PixelAt(3, 0));

  // Flag 2 alone has no effect; far-away and huge origins copy nothing.
  target.FillRect(0, 0, 6, 3, 1, 1, 1);
  target.CopyFrom(source, 4, 2, kDibCopySilhouette, 0, 0x123456);
  EXPECT_EQ(0u, *target.PixelAt(4, 2));
  EXPECT_EQ(1u, *target.PixelAt(5, 2));
  target.CopyFrom(source, INT_MAX, 0, 0, 0, 0);
  target.CopyFrom(source, INT_MIN, INT_MIN, 0, 0, 0);
  target.CopyFrom(source, 6, 0, 0, 0, 0);
  EXPECT_EQ(background, *target.PixelAt(5, 0));
}

TEST(Dib32, FillRectAndCornerGradient) {
  CDib32 dib;
  ASSERT_EQ(1, dib.Create(10, 10));
  dib.FillRect(-2, 8, 4, 100, 0x1FF, 2, 3);
  EXPECT_EQ(0x0302FFu, *dib.PixelAt(0, 9));
  EXPECT_EQ(0x0302FFu, *dib.PixelAt(1, 8));
  EXPECT_EQ(0u, *dib.PixelAt(2, 8));
  EXPECT_EQ(0u, *dib.PixelAt(0, 7));
  dib.FillRect(INT_MAX, INT_MAX, INT_MAX, INT_MAX, 1, 1, 1);

  dib.FillRect(0, 0, 10, 10, 5, 6, 7);
  EXPECT_EQ(1, dib.FillCornerGradient(200, 0, 1000, 0, 1));
  // R = 8: the corner pixel (0, 0) lies on corner 1; (9, 9) at sqrt(2) of
  // corner 3, whose value is limited to 255.
  EXPECT_EQ(0x07C805u, *dib.PixelAt(0, 0));
  EXPECT_EQ(0x07FF05u, *dib.PixelAt(9, 9));
  const int middle = (int)((8 - PointDistance(5, 5, 0, 0)) * 200 / 8 +
                           (8 - PointDistance(5, 5, 10, 10)) * 1000 / 8);
  EXPECT_EQ((DWORD)std::min(middle, 255), (*dib.PixelAt(5, 5) >> 8) & 0xFF);
  CDib32 empty;
  EXPECT_EQ(1, empty.FillCornerGradient(1, 2, 3, 4, 0));
}

TEST(Dib32, AverageAndMedianColour) {
  CDib32 dib;
  ASSERT_EQ(1, dib.Create(4, 4));
  dib.FillRect(0, 0, 2, 4, 10, 20, 30);
  dib.FillRect(2, 0, 2, 4, 30, 40, 50);
  BYTE c0 = 0, c1 = 0, c2 = 0;
  dib.AverageColour(1, 2, 0, 4, &c0, &c1, &c2);
  EXPECT_EQ(20, c0);
  EXPECT_EQ(30, c1);
  EXPECT_EQ(40, c2);
  c0 = 99;
  dib.AverageColour(0, 0, 0, 4, &c0, &c1, &c2);
  EXPECT_EQ(99, c0);  // an empty block writes nothing

  DWORD out = 0xDEAD;
  dib.FillRect(0, 0, 4, 4, 9, 9, 9);
  EXPECT_EQ(1, dib.MedianColour(0, 4, 0, 4, &out, 1));
  EXPECT_EQ(0x090909u, out);
  // A black block gives black (its first sample counts like any other).
  dib.FillRect(0, 0, 4, 4, 0, 0, 0);
  out = 0xDEAD;
  EXPECT_EQ(1, dib.MedianColour(0, 4, 0, 4, &out, 1));
  EXPECT_EQ(0u, out);
  // Three bright, two dark samples by column: the median is the third.
  dib.FillRect(0, 0, 1, 4, 200, 200, 200);
  dib.FillRect(1, 0, 1, 4, 100, 0, 0);
  dib.FillRect(2, 0, 1, 4, 50, 0, 0);
  dib.FillRect(3, 0, 1, 4, 250, 250, 250);
  EXPECT_EQ(1, dib.MedianColour(0, 4, 0, 4, &out, 1));
  EXPECT_EQ(0x000064u, out);
  // Outside positions are skipped, the grid stays aligned to x and y:
  // columns 0 and 3 of row 2, brighter first, the second one wins.
  EXPECT_EQ(1, dib.MedianColour(-3, 5, -1000, 2000, &out, 3));
  EXPECT_EQ(0xC8C8C8u, out);
  // More than 100 distinct runs: 0, out untouched.
  CDib32 many;
  ASSERT_EQ(1, many.Create(101, 1));
  for (int x = 0; x < 101; ++x) *many.PixelAt(x, 0) = (DWORD)x + 1;
  out = 0xDEAD;
  EXPECT_EQ(0, many.MedianColour(0, 101, 0, 1, &out, 0));
  EXPECT_EQ(0xDEADu, out);
  EXPECT_EQ(1, many.MedianColour(INT_MIN, INT_MAX, INT_MIN, INT_MAX, &out, INT_MAX));
}

TEST(ColourFunctions, Figures) {
  EXPECT_EQ(0, Luma(0, 0, 0));
  EXPECT_EQ(149, Luma(0, 255, 0));
  EXPECT_EQ(149, Luma(256, 255, 256));  // low eight bits only
  EXPECT_EQ(63, Brightness4(0, 0, 0));
  EXPECT_EQ(255, Brightness4(255, 255, 255));
  EXPECT_EQ((300 + 255) >> 2, PixelBrightness4(0xFF646464u));  // the fourth byte is left out
  EXPECT_DOUBLE_EQ(5.0, PointDistance(1, 1, 4, 5));
  EXPECT_DOUBLE_EQ(4294967295.0, PointDistance(INT_MIN, 0, INT_MAX, 0));
  EXPECT_EQ(0, ClampByte(-4));
  EXPECT_EQ(255, ClampByte(999));
  EXPECT_EQ(17, ClampByte(17));

  const DWORD p = Rgb(200, 100, 50);
  EXPECT_EQ(Rgb(100, 50, 25), MixColours(p, 0, 0.5, 1));       // halves p
  EXPECT_EQ(Rgb(227, 177, 152), MixColours(p, 0xFFFFFF, 0.5, 1));
  EXPECT_EQ(Rgb(20, 10, 5), MixColours(p, 0, 0.1, 0));         // unordered: a weighs t
  EXPECT_EQ(Rgb(180, 90, 45), MixColours(p, 0, 0.1, 1));       // ordered: 0 first
  EXPECT_EQ(Rgb(255, 255, 255), MixColours(p, 0, 10.0, 0));  // limited to 255
  EXPECT_EQ(0u, MixColours(p, p, -10.0, 0) & 0xFF000000u);
}

TEST(ColourFunctions, RandomDoubleStaysInItsBoundsAndReplaysFromASeed) {
  SeedRandomForTests(12345);
  double first[5];
  for (double& value : first) value = RandomDouble(0.4, 0.9);
  SeedRandomForTests(12345);
  for (double value : first) EXPECT_EQ(value, RandomDouble(0.4, 0.9));
  for (int i = 0; i < 40000; ++i) {
    const double value = RandomDouble(0.4, 0.9);
    ASSERT_GE(value, 0.4);
    ASSERT_LE(value, 0.9);
  }
  // The raw value r gives a + r (b - a) / 32767: both ends are reached.
  SeedRandomForTests(1);
  const int r = RandomRaw();
  SeedRandomForTests(1);
  EXPECT_DOUBLE_EQ(r * 100.0 / 32767, RandomDouble(0, 100));
}

#ifdef _WIN32

#include "support/DesktopInfo.h"

// Memory position (0, 0) is the picture's lower-left pixel, both ways.
TEST(Dib32, DrawAndReadBitmapPutTheFirstRowAtTheBottom) {
  CDib32 dib;
  ASSERT_EQ(1, dib.Create(5, 4));
  *dib.PixelAt(0, 0) = Rgb(255, 0, 0);
  *dib.PixelAt(4, 3) = Rgb(0, 0, 255);
  HDC display = GetDisplayDC();
  HDC dc = CreateCompatibleDC(display);
  HBITMAP bitmap = CreateCompatibleBitmap(display, 5, 4);
  HGDIOBJ old = SelectObject(dc, bitmap);
  EXPECT_EQ(4, dib.Draw(dc, 0, 0, 5, 4));
  EXPECT_EQ(RGB(255, 0, 0), ::GetPixel(dc, 0, 3));
  EXPECT_EQ(RGB(0, 0, 255), ::GetPixel(dc, 4, 0));
  ::SetPixel(dc, 2, 0, RGB(0, 255, 0));  // top row of the picture
  SelectObject(dc, old);

  CDib32 back;
  ASSERT_EQ(1, back.Create(5, 4));
  EXPECT_EQ(4, back.ReadBitmap(dc, bitmap, 0));
  EXPECT_EQ(Rgb(255, 0, 0), *back.PixelAt(0, 0) & 0xFFFFFF);
  EXPECT_EQ(Rgb(0, 255, 0), *back.PixelAt(2, 3) & 0xFFFFFF);
  CBitmap* wrapped = CBitmap::FromHandle(bitmap);
  CDC* wrappedDC = CDC::FromHandle(dc);
  EXPECT_EQ(4, back.ReadBitmap(wrappedDC, wrapped, 0));
  EXPECT_EQ(Rgb(0, 0, 255), *back.PixelAt(4, 3) & 0xFFFFFF);
  CDib32 empty;
  EXPECT_EQ(0, empty.ReadBitmap(dc, bitmap, 0));
  DeleteDC(dc);
  DeleteObject(bitmap);
}

#endif  // _WIN32
