// The effects' GDI edge over a real bitmap: the strip behind the element
// is read and written back in place, SHAKER's raster copies, the gradient
// masks seen on the wallpaper and the IMAGE mask's picture drawn by the
// host.
#include <gtest/gtest.h>

#include "renderer/ImageEffects.h"
#include "support/TextHelpers.h"
#include "tests/renderer/FakeHost.h"
#include "tests/support/GdiTestImages.h"

namespace {

// A top-down 32-bit bitmap selected into its own memory context.
struct CSurface {
  HDC dc = NULL;
  HBITMAP bitmap = NULL;
  HGDIOBJ old = NULL;
  DWORD* bits = NULL;
  int width = 0;
  int height = 0;

  CSurface(int w, int h) : width(w), height(h) {
    bitmap = gdi_test::MakeTopDownSection(w, h, &bits);
    dc = CreateCompatibleDC(NULL);
    old = SelectObject(dc, bitmap);
  }
  ~CSurface() {
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bitmap);
  }
  DWORD& At(int x, int y) {
    GdiFlush();
    return bits[(size_t)y * width + x];
  }
  void Pattern(DWORD salt) {
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) At(x, y) = ((DWORD)(x * 5 + y * 3) * 0x010307u ^ salt) & 0xFFFFFF;
  }
  void Fill(DWORD colour) {
    for (int i = 0; i < width * height; ++i) bits[i] = colour;
  }
};

int Apply(const char* words, CSurface& wall, CSurface& picture, int left, int top,
          const char* block = "") {
  return ApplyImageEffects(words, block, NULL, wall.dc, wall.bitmap, left, top, picture.width,
                           picture.height, picture.dc, picture.bitmap);
}

}  // namespace

TEST(ImageEffects, StripIsReadAndWrittenInPlace) {
  CSurface wall(200, 100), before(200, 100), picture(50, 30);
  wall.Pattern(0);
  before.Pattern(0);
  picture.Fill(0xFF0000);
  EXPECT_EQ(1, Apply("ZZZ", wall, picture, 100, 20));
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 200; ++x) {
      const BOOL inside = x >= 100 && x < 150 && y >= 20 && y < 50;
      ASSERT_EQ(inside ? 0xFF0000u : before.At(x, y), wall.At(x, y) & 0xFFFFFF) << x << "," << y;
    }
  EXPECT_EQ(0, ApplyImageEffects("ZZZ", "", NULL, wall.dc, wall.bitmap, 0, 0, 0, 30, picture.dc,
                                 picture.bitmap));
  // Partly off the wallpaper: the visible part only, the picture's own
  // offset kept.
  CSurface corner(200, 100), ramp(50, 30);
  corner.Fill(0);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 50; ++x) ramp.At(x, y) = (DWORD)(x << 16 | y);
  EXPECT_EQ(1, Apply("ZZZ", corner, ramp, -20, -10));
  EXPECT_EQ((DWORD)(20 << 16 | 10), corner.At(0, 0) & 0xFFFFFF);
  EXPECT_EQ((DWORD)(49 << 16 | 29), corner.At(29, 19) & 0xFFFFFF);
  EXPECT_EQ(0u, corner.At(30, 5) & 0xFFFFFF);
  EXPECT_EQ(0, Apply("ZZZ", corner, ramp, 500, 10));
}

TEST(ImageEffects, ShakerRasterCopiesAndNothingElse) {
  CSurface wall(80, 60), expected(80, 60), picture(30, 20);
  wall.Pattern(0x123456);
  expected.Pattern(0x123456);
  picture.Pattern(0xA5A5A5);
  struct Copy {
    int dx, dy;
    BOOL invert;  // SRCINVERT: d ^ s; otherwise MERGEPAINT: d | ~s
  };
  const Copy copies[] = {{1, 0, TRUE}, {-2, 0, FALSE}, {0, 1, FALSE}, {0, -2, TRUE}};
  for (const Copy& c : copies)
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 30; ++x) {
        const int wx = 20 + x + c.dx, wy = 15 + y + c.dy;
        const DWORD s = picture.At(x, y) & 0xFFFFFF;
        DWORD& d = expected.At(wx, wy);
        d = (c.invert ? (d ^ s) : (d | ~s)) & 0xFFFFFF;
      }
  // UNPRE beside SHAKER does nothing of its own.
  EXPECT_EQ(1, Apply("UNPRE SHAKER BW", wall, picture, 20, 15));
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 80; ++x)
      ASSERT_EQ(expected.At(x, y) & 0xFFFFFF, wall.At(x, y) & 0xFFFFFF) << x << "," << y;
}

TEST(ImageEffects, GradientMasksOnTheWallpaper) {
  // TB on a tall wallpaper: the picture at the bottom, the wallpaper at
  // the top.
  CSurface tall(100, 200), tallPicture(100, 200);
  tall.Fill(0);
  tallPicture.Fill(0xFF0000);
  Apply("TB", tall, tallPicture, 0, 0);
  for (int x = 0; x < 100; x += 9) {
    EXPECT_EQ(0xFF0000u, tall.At(x, 199) & 0xFFFFFF) << x;
    EXPECT_EQ(0u, tall.At(x, 0) & 0xFFFFFF) << x;
  }
  // LR: full at the left edge, none at the right one.
  CSurface wide(200, 100), widePicture(200, 100);
  wide.Fill(0);
  widePicture.Fill(0xFF0000);
  Apply("LR", wide, widePicture, 0, 0);
  EXPECT_EQ(0xFF0000u, wide.At(0, 50) & 0xFFFFFF);
  EXPECT_EQ(0u, wide.At(199, 50) & 0xFFFFFF);
  // RADIAL: the wallpaper at the centre (row 50 from the bottom), the
  // picture in the corners.
  CSurface round(200, 100);
  round.Fill(0);
  Apply("RADIAL", round, widePicture, 0, 0);
  EXPECT_EQ(0u, round.At(100, 49) & 0xFFFFFF);
  EXPECT_EQ(0xFF0000u, round.At(0, 0) & 0xFFFFFF);
  EXPECT_EQ(0xFF0000u, round.At(199, 99) & 0xFFFFFF);
  // PIXELATE alone: no trace of the picture.
  CSurface grey(64, 32), greyPicture(64, 32);
  grey.Fill(0x808080);
  greyPicture.Fill(0xFF0000);
  Apply("PIXELATE", grey, greyPicture, 0, 0, "EFFECT-PIXL-SQR:(8)");
  for (int y = 0; y < 32; y += 5)
    for (int x = 0; x < 64; x += 5) ASSERT_EQ(0x808080u, grey.At(x, y) & 0xFFFFFF);
}

namespace {

// A host that draws picture requests as a mask: its first three quarters
// of columns black, the rest white, and records what was asked.
class CMaskHost : public CFakeHost {
 public:
  int calls = 0;
  int number = -1, width = 0, height = 0, flags = -1;
  BOOL answer = TRUE;

  int DrawPicture(int entry, HBITMAP* result, int w, int h, int f) override {
    ++calls;
    number = entry;
    width = w;
    height = h;
    flags = f;
    if (!answer || result == NULL) return 0;
    DWORD* bits = NULL;
    *result = gdi_test::MakeTopDownSection(w, h, &bits);
    GdiFlush();
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) bits[(size_t)y * w + x] = x < w * 3 / 4 ? 0 : 0xFFFFFF;
    return 1;
  }
};

// Blue wallpaper, red picture; the IMAGE mask shows the picture where the
// mask picture is far from its dominant tone and keeps the wallpaper
// elsewhere.
int ApplyMask(IHostServices* host, CSurface& wall, CSurface& picture, int left, const char* block) {
  wall.Fill(0x0000FF);
  picture.Fill(0xFF0000);
  return ApplyImageEffects("IMAGE", block, host, wall.dc, wall.bitmap, left, 10, picture.width,
                           picture.height, picture.dc, picture.bitmap);
}

}  // namespace

TEST(ImageEffects, ImageMaskDrawnByTheHost) {
  const char* const block = "<image-mask-src>dk-id://7</image-mask-src>";
  CSurface wall(100, 60), picture(40, 30);
  CMaskHost host;
  EXPECT_EQ(1, ApplyMask(&host, wall, picture, 20, block));
  EXPECT_EQ(1, host.calls);
  EXPECT_EQ(7, host.number);
  EXPECT_EQ(40, host.width);
  EXPECT_EQ(30, host.height);
  EXPECT_EQ(0, host.flags);
  for (int y = 10; y < 40; ++y)
    for (int x = 0; x < 100; ++x)
      ASSERT_EQ(x >= 50 && x < 60 ? 0xFF0000u : 0x0000FFu, wall.At(x, y) & 0xFFFFFF) << x << "," << y;

  // Partly off the wallpaper: the mask picture is drawn whole and read
  // from the same offset as the picture.
  EXPECT_EQ(1, ApplyMask(&host, wall, picture, -10, block));
  EXPECT_EQ(40, host.width);
  for (int x = 0; x < 40; ++x)
    ASSERT_EQ(x >= 20 && x < 30 ? 0xFF0000u : 0x0000FFu, wall.At(x, 20) & 0xFFFFFF) << x;

  // No bitmap, no host or no mask text: the uniform picture is its own
  // mask, all one tone, so the wallpaper stays.
  host.answer = FALSE;
  struct Case {
    IHostServices* host;
    const char* block;
  } const cases[] = {{&host, block}, {NULL, block}, {&host, ""}};
  for (const Case& c : cases) {
    EXPECT_EQ(1, ApplyMask(c.host, wall, picture, 20, c.block));
    for (int x = 0; x < 100; x += 3) ASSERT_EQ(0x0000FFu, wall.At(x, 20) & 0xFFFFFF) << x;
  }
  EXPECT_EQ(3, host.calls);
}
