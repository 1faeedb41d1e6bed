#include "engine/DisplayModes.h"

#include <gtest/gtest.h>

#include <deque>

namespace {

RECT R(int left, int top, int right, int bottom) {
  RECT r = {left, top, right, bottom};
  return r;
}

bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

std::string Text(const RECT& r) {
  return "(" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " +
         std::to_string(r.right) + ", " + std::to_string(r.bottom) + ")";
}

// A picture whose every pixel tells where it came from.
DWORD Mark(int x, int y) { return 0x00100000u * (x + 1) + 0x00000100u * (y + 1) + 0x55u; }

CPixelImage MarkedPicture(int width, int height) {
  CPixelImage image;
  EXPECT_TRUE(image.Create(width, height));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) image.View().At(x, y) = Mark(x, y);
  return image;
}

// Random numbers answered from a script; once it runs out, the lowest value.
struct CScriptedRandom {
  std::deque<int> answers;
  std::vector<std::pair<int, int>> asked;
  CRandomRange Function() {
    return [this](int a, int b) {
      asked.push_back(std::make_pair(a, b));
      if (answers.empty()) return a;
      const int value = answers.front();
      answers.pop_front();
      return value;
    };
  }
};

const COLORREF kBackground = RGB(10, 20, 30);
const DWORD kBackgroundPixel = 0x000A141Eu;

CComposeOptions Options(int quality, int kind, int mix, int partMirror = 0) {
  CComposeOptions options;
  options.stretchingQuality = quality;
  options.borderKind = kind;
  options.borderMix = mix;
  options.partMirror = partMirror;
  options.background = kBackground;
  return options;
}

// Composes source centred at its own size (mode 4) on a canvas.
CPixelImage ComposeCentred(CPixelImage& source, int canvasWidth, int canvasHeight,
                           const CComposeOptions& options, CScriptedRandom& random,
                           int partWidth = 3, const CPictureScalers& scalers = CPictureScalers()) {
  const CPlacement placement = PlacePicture(kDisplayCentre, source.Width(), source.Height(),
                                            R(0, 0, canvasWidth, canvasHeight), 100);
  CPixelImage canvas;
  EXPECT_TRUE(canvas.Create(canvasWidth, canvasHeight));
  ComposeOnCanvas(canvas.View(), source.View(), placement, options, partWidth, random.Function(),
                  scalers);
  return canvas;
}

}  // namespace

TEST(DisplayModesTest, PlacementByModeSourceAndScreen) {
  struct Case {
    int mode, sourceWidth, sourceHeight;
    RECT dest;
    int limit;
    int own;
    RECT picture;
  } cases[] = {
      // Own size: the canvas becomes the picture.
      {0, 800, 600, R(0, 0, 1024, 768), 100, 1, R(0, 0, 800, 600)},
      {7, 800, 600, R(0, 0, 1024, 768), 100, 1, R(0, 0, 800, 600)},
      {-1, 800, 600, R(0, 0, 1024, 768), 100, 1, R(0, 0, 800, 600)},
      // Stretched over the destination, also the work area without a taskbar.
      {1, 400, 300, R(0, 0, 1024, 768), 100, 0, R(0, 0, 1024, 768)},
      {1, 400, 300, R(0, 0, 1024, 738), 100, 0, R(0, 0, 1024, 738)},
      // Proportional fit.
      {2, 400, 300, R(0, 0, 1024, 768), 100, 0, R(0, 0, 1024, 768)},
      {2, 1000, 500, R(0, 0, 1024, 768), 100, 0, R(0, 128, 1024, 640)},
      {2, 1000, 500, R(0, 30, 1024, 768), 100, 0, R(0, 143, 1024, 655)},
      {2, 500, 1000, R(0, 0, 1024, 768), 100, 0, R(320, 0, 704, 768)},
      // Automatic: fitted within the limit, else own size.
      {3, 400, 300, R(0, 0, 1024, 768), 100, 1, R(0, 0, 400, 300)},
      {3, 800, 600, R(0, 0, 1024, 768), 100, 0, R(0, 0, 1024, 768)},
      {3, 3000, 2000, R(0, 0, 1024, 768), 100, 0, R(0, 43, 1024, 725)},
      {3, 800, 600, R(0, 0, 1024, 768), 0, 1, R(0, 0, 800, 600)},
      {3, 1024, 768, R(0, 0, 1024, 768), 0, 1, R(0, 0, 1024, 768)},
      // Centred at its own size, larger and smaller than the screen.
      {4, 2000, 1000, R(0, 0, 1024, 768), 100, 0, R(-488, -116, 1512, 884)},
      {4, 101, 101, R(0, 0, 1024, 768), 100, 0, R(461, 333, 562, 434)},
      {4, 1, 1, R(0, 0, 10, 10), 100, 0, R(4, 4, 5, 5)},
      // A picture without area keeps its own (empty) size.
      {2, 0, 600, R(0, 0, 1024, 768), 100, 1, R(0, 0, 0, 600)},
  };
  for (const Case& c : cases) {
    const CPlacement placement =
        PlacePicture(c.mode, c.sourceWidth, c.sourceHeight, c.dest, c.limit);
    SCOPED_TRACE("mode " + std::to_string(c.mode) + " " + std::to_string(c.sourceWidth) + "x" +
                 std::to_string(c.sourceHeight) + " on " + Text(c.dest));
    EXPECT_EQ(c.own, placement.ownSize);
    EXPECT_TRUE(SameRect(c.picture, placement.picture)) << Text(placement.picture);
    const RECT dest = c.own ? R(0, 0, c.sourceWidth, c.sourceHeight) : c.dest;
    EXPECT_TRUE(SameRect(dest, placement.dest)) << Text(placement.dest);
  }
}

TEST(DisplayModesTest, DecodeScaleLeavesThePictureAtLeastAsLargeAsDrawn) {
  struct Case {
    int mode, sourceWidth, sourceHeight;
    int scale;
  } cases[] = {
      {2, 4000, 3000, 2},  // fitted 1024 x 768: 1/4 would give 1000 x 750
      {2, 4096, 3072, 4},  // exactly 4 times
      {1, 8200, 6200, 8},  // stretched; 1025 x 775 at 1/8
      {1, 8184, 6200, 4},  // 1023 wide at 1/8: one column short
      {2, 2000, 1500, 1},  // less than twice the size
      {2, 2048, 6000, 4},  // tall: drawn 262 x 768
      {1, 8202, 6200, 2},  // only 2 divides both sides
      {4, 4000, 3000, 1},  // centred at its own size
      {0, 4000, 3000, 1},  // own size
      {2, 0, 3000, 1},     // no area
  };
  for (const Case& c : cases) {
    const CPlacement placement =
        PlacePicture(c.mode, c.sourceWidth, c.sourceHeight, R(0, 0, 1024, 768), 100);
    EXPECT_EQ(c.scale, ChooseDecodeScale(c.sourceWidth, c.sourceHeight, placement))
        << "mode " << c.mode << " " << c.sourceWidth << "x" << c.sourceHeight;
  }
}

// Within the budget the exact scale stands; beyond it a larger one that
// still covers the drawn size, or none.
TEST(DisplayModesTest, BoundedDecodeScaleKeepsTheDecodeWithinItsPixels) {
  const long long budget = 24000000;
  struct Case {
    int mode, sourceWidth, sourceHeight;
    int scale;
  } cases[] = {
      {2, 4000, 3000, 2},    // the exact scale, well within
      {2, 2000, 1500, 1},    // at full size, within
      {2, 10000, 10000, 8},  // the exact scale, 1250 x 1250
      {2, 10001, 9999, 8},   // no scale divides: 1251 x 1250 all the same
      {2, 6001, 5001, 4},    // 30 megapixels at full size; 1501 x 1251 at 1/4
      {1, 9001, 6001, 4},    // stretched: 1126 x 751 at 1/8 is one row short
      {4, 6000, 4000, 1},    // centred, 24 megapixels: just within
      {4, 10000, 10000, 0},  // centred at its own size: too large
      {0, 10000, 10000, 0},  // own size
  };
  for (const Case& c : cases) {
    const CPlacement placement =
        PlacePicture(c.mode, c.sourceWidth, c.sourceHeight, R(0, 0, 1024, 768), 100);
    EXPECT_EQ(c.scale,
              ChooseBoundedDecodeScale(c.sourceWidth, c.sourceHeight, placement, budget))
        << "mode " << c.mode << " " << c.sourceWidth << "x" << c.sourceHeight;
  }
}

TEST(DisplayModesTest, MirrorIndexIsATriangleWave) {
  const int n3[] = {0, 1, 2, 1, 0, 1, 2, 1, 0};
  for (int k = 0; k < 9; ++k) EXPECT_EQ(n3[k], MirrorIndex(k, 3)) << k;
  const int n2[] = {0, 1, 0, 1, 0};
  for (int k = 0; k < 5; ++k) EXPECT_EQ(n2[k], MirrorIndex(k, 2)) << k;
  for (int k = 0; k < 5; ++k) {
    EXPECT_EQ(0, MirrorIndex(k, 1));
    EXPECT_EQ(0, MirrorIndex(k, 0));
  }
}

TEST(DisplayModesTest, BorderMirrorIndexMirrorsOnlyThePartAndStaysInThePicture) {
  for (int k = 0; k < 40; ++k) EXPECT_EQ(MirrorIndex(k, 7), BorderMirrorIndex(k, 7, 3, 0));
  const int part4[] = {0, 1, 2, 3, 4, 3, 2, 1, 0, 1};
  for (int k = 0; k < 10; ++k) EXPECT_EQ(part4[k], BorderMirrorIndex(k, 100, 4, 1)) << k;
  // The part width comes from the source width: it may exceed the picture
  // as drawn, or be below 3 for a tiny source.
  for (int n = 0; n <= 12; ++n)
    for (int p = -2; p <= 30; ++p)
      for (int k = 0; k <= 60; ++k) {
        const int index = BorderMirrorIndex(k, n, p, 1);
        ASSERT_GE(index, 0) << k << " " << n << " " << p;
        ASSERT_LT(index, n < 1 ? 1 : n) << k << " " << n << " " << p;
      }
  EXPECT_EQ(MirrorIndex(13, 5), BorderMirrorIndex(13, 5, 50, 1));
}

TEST(DisplayModesTest, RandomRasterOpCoversTheEightOperations) {
  const DWORD expected[] = {SRCPAINT, SRCAND,      SRCINVERT, SRCERASE,
                            NOTSRCCOPY, NOTSRCERASE, MERGECOPY, MERGEPAINT};
  CScriptedRandom random;
  for (int i = 1; i <= 8; ++i) random.answers.push_back(i);
  for (DWORD rop : expected) EXPECT_EQ(rop, RandomRasterOp(random.Function()));
  for (const auto& range : random.asked) EXPECT_EQ(std::make_pair(1, 8), range);
}

TEST(DisplayModesTest, StretchPixelsNearestMirroredClippedAndBlended) {
  CPixelImage source = MarkedPicture(2, 1);
  CPixelImage canvas;
  ASSERT_TRUE(canvas.Create(4, 2));
  const RECT all = R(0, 0, 4, 2);
  StretchPixels(canvas.View(), all, 0, 0, 4, 2, source.View(), R(0, 0, 2, 1), 0, 0, 2, 1,
                SRCCOPY, 255);
  const DWORD stretched[2][4] = {{Mark(0, 0), Mark(0, 0), Mark(1, 0), Mark(1, 0)},
                                 {Mark(0, 0), Mark(0, 0), Mark(1, 0), Mark(1, 0)}};
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(stretched[y][x], canvas.View().At(x, y)) << x << y;

  // A negative width mirrors; the clip keeps the second row.
  FillPixels(canvas.View(), 0);
  StretchPixels(canvas.View(), R(0, 0, 4, 1), 4, 0, -4, 2, source.View(), R(0, 0, 2, 1), 0, 0,
                2, 1, SRCCOPY, 255);
  EXPECT_EQ(Mark(1, 0), canvas.View().At(0, 0));
  EXPECT_EQ(Mark(0, 0), canvas.View().At(3, 0));
  EXPECT_EQ(0u, canvas.View().At(0, 1));

  // Constant alpha mixes into what is there; alpha 0 leaves it.
  FillPixels(canvas.View(), 0x00FFFFFF);
  CPixelImage black;
  ASSERT_TRUE(black.Create(1, 1));
  StretchPixels(canvas.View(), all, 0, 0, 1, 1, black.View(), R(0, 0, 1, 1), 0, 0, 1, 1, SRCCOPY,
                128);
  StretchPixels(canvas.View(), all, 1, 0, 1, 1, black.View(), R(0, 0, 1, 1), 0, 0, 1, 1, SRCCOPY,
                0);
  EXPECT_EQ(0x007F7F7Fu, canvas.View().At(0, 0));
  EXPECT_EQ(0x00FFFFFFu, canvas.View().At(1, 0));

  // Reading beyond the bounds takes the nearest pixel inside them.
  StretchPixels(canvas.View(), all, 0, 1, 4, 1, source.View(), R(1, 0, 2, 1), -3, 0, 8, 1,
                SRCCOPY, 255);
  for (int x = 0; x < 4; ++x) EXPECT_EQ(Mark(1, 0), canvas.View().At(x, 1));
}

TEST(DisplayModesTest, StretchPixelsWithinOneBufferReadsBeforeWriting) {
  CPixelImage image = MarkedPicture(4, 1);
  // The row mirrored onto itself: the right half reads pixels that the
  // left half has written over already.
  StretchPixels(image.View(), R(0, 0, 4, 1), 4, 0, -4, 1, image.View(), R(0, 0, 4, 1), 0, 0, 4, 1,
                SRCCOPY, 255);
  const DWORD expected[] = {Mark(3, 0), Mark(2, 0), Mark(1, 0), Mark(0, 0)};
  for (int x = 0; x < 4; ++x) EXPECT_EQ(expected[x], image.View().At(x, 0)) << x;
}

TEST(DisplayModesTest, BackgroundKindLeavesBordersInTheBackgroundColour) {
  CPixelImage source = MarkedPicture(2, 2);
  CScriptedRandom random;
  CPixelImage canvas = ComposeCentred(source, 6, 6, Options(0, kBorderBackground, 0), random);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 6; ++x) {
      const bool inside = x >= 2 && x < 4 && y >= 2 && y < 4;
      EXPECT_EQ(inside ? Mark(x - 2, y - 2) : kBackgroundPixel, canvas.View().At(x, y)) << x << y;
    }
}

TEST(DisplayModesTest, EdgeKindRepeatsTheEdgeColumnsExactly) {
  CPixelImage source = MarkedPicture(2, 4);
  CScriptedRandom random;
  CPixelImage canvas = ComposeCentred(source, 8, 4, Options(0, kBorderEdges, 0), random);
  // Picture at columns 3 and 4.
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x <= 3; ++x) EXPECT_EQ(Mark(0, y), canvas.View().At(x, y)) << x << y;
    for (int x = 4; x < 8; ++x) EXPECT_EQ(Mark(1, y), canvas.View().At(x, y)) << x << y;
  }
}

TEST(DisplayModesTest, MirroredKindReflectsAtThePictureEdges) {
  CPixelImage source = MarkedPicture(3, 2);
  CScriptedRandom random;
  CPixelImage canvas = ComposeCentred(source, 11, 2, Options(0, kBorderMirrored, 0), random);
  // Picture at columns 4..6; the borders reflect it like a triangle wave.
  const int column[] = {0, 1, 2, 1, 0, 1, 2, 1, 0, 1, 2};
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 11; ++x) EXPECT_EQ(Mark(column[x], y), canvas.View().At(x, y)) << x;

  // Only the first p pixels mirrored: p = 1 on the same picture.
  CPixelImage part = ComposeCentred(source, 11, 2, Options(0, kBorderMirrored, 0, 1), random, 1);
  const int partColumn[] = {0, 1, 0, 1, 0, 1, 2, 1, 2, 1, 2};
  for (int x = 0; x < 11; ++x) EXPECT_EQ(Mark(partColumn[x], 0), part.View().At(x, 0)) << x;
}

TEST(DisplayModesTest, OnePixelWidePictureMirrorsColumnZero) {
  CPixelImage source = MarkedPicture(1, 3);
  CScriptedRandom random;
  for (int partMirror = 0; partMirror <= 1; ++partMirror) {
    CPixelImage canvas =
        ComposeCentred(source, 5, 3, Options(0, kBorderMirrored, 0, partMirror), random, 3);
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 5; ++x) EXPECT_EQ(Mark(0, y), canvas.View().At(x, y)) << x << y;
  }
}

TEST(DisplayModesTest, DeepKindWidensTheBordersLikeATunnel) {
  CPixelImage source = MarkedPicture(2, 2);
  CScriptedRandom random;
  CPixelImage canvas = ComposeCentred(source, 10, 10, Options(0, kBorderEdges3D, 0), random);
  const CPixelView v = canvas.View();
  // The corners come from the picture's corner pixels.
  EXPECT_EQ(Mark(0, 0), v.At(0, 0));
  EXPECT_EQ(Mark(1, 0), v.At(9, 0));
  EXPECT_EQ(Mark(0, 1), v.At(0, 9));
  EXPECT_EQ(Mark(1, 1), v.At(9, 9));
  // The outermost left column is the picture's first column stretched over
  // the whole height; a row near the top copies the top row, widened.
  EXPECT_EQ(Mark(0, 0), v.At(0, 3));
  EXPECT_EQ(Mark(0, 1), v.At(0, 6));
  EXPECT_EQ(Mark(0, 0), v.At(3, 3));
  EXPECT_EQ(Mark(1, 0), v.At(6, 3));
  // The picture itself is untouched; nothing stays in the background colour.
  EXPECT_EQ(Mark(0, 0), v.At(4, 4));
  EXPECT_EQ(Mark(1, 1), v.At(5, 5));
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) EXPECT_NE(kBackgroundPixel, v.At(x, y)) << x << y;
}

TEST(DisplayModesTest, BlendFadesTheBorderIntoTheBackground) {
  CPixelImage source;
  ASSERT_TRUE(source.Create(2, 1));
  FillPixels(source.View(), 0x00FFFFFF);
  CScriptedRandom random;
  CPixelImage canvas = ComposeCentred(source, 10, 1, Options(0, kBorderEdges, kBorderMixBlend), random);
  // bx = 4: alpha 255 * i / 4 for column i from the outer edge.
  const int alpha[] = {0, 63, 127, 191};
  for (int i = 0; i < 4; ++i) {
    const int channelR = (255 * alpha[i] + 10 * (255 - alpha[i]) + 127) / 255;
    EXPECT_EQ((DWORD)channelR, (canvas.View().At(i, 0) >> 16) & 0xFF) << i;
    EXPECT_EQ(canvas.View().At(i, 0), canvas.View().At(9 - i, 0)) << i;
  }
  EXPECT_EQ(kBackgroundPixel, canvas.View().At(0, 0));
  EXPECT_EQ(0x00FFFFFFu, canvas.View().At(4, 0));
}

TEST(DisplayModesTest, WaterAsksForRipplesAndWithoutThemDrawsTheSameBorders) {
  CPixelImage source = MarkedPicture(4, 4);
  CScriptedRandom plainRandom, waterRandom;
  CPixelImage plain = ComposeCentred(source, 44, 24, Options(0, kBorderEdges, kBorderMixNone), plainRandom);
  CPixelImage water = ComposeCentred(source, 44, 24, Options(0, kBorderEdges, kBorderMixWater), waterRandom);
  EXPECT_TRUE(plainRandom.asked.empty());
  // One draw per column (bx = 20: 21 columns, 0 .. bx / 10) and per row.
  ASSERT_EQ(21u + 11u, waterRandom.asked.size());
  EXPECT_EQ(std::make_pair(0, 2), waterRandom.asked[0]);
  EXPECT_EQ(std::make_pair(0, 1), waterRandom.asked[21]);
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 44; ++x) ASSERT_EQ(plain.View().At(x, y), water.View().At(x, y)) << x << y;
}

TEST(DisplayModesTest, DrawingQualities) {
  CPixelImage source = MarkedPicture(2, 2);
  CScriptedRandom random;
  // Negative picture, unless the request is plain.
  CPixelImage negative = ComposeCentred(source, 4, 4, Options(kStretchNegative, 0, 0), random);
  EXPECT_EQ(~Mark(1, 0) & 0x00FFFFFFu, negative.View().At(2, 1));
  CComposeOptions plain = Options(kStretchNegative, 0, 0);
  plain.noTemplates = 1;
  CPixelImage positive = ComposeCentred(source, 4, 4, plain, random);
  EXPECT_EQ(Mark(1, 0), positive.View().At(2, 1));

  // Four inverting copies of a flat picture cancel inside it.
  CPixelImage flat;
  ASSERT_TRUE(flat.Create(6, 6));
  FillPixels(flat.View(), 0x00123456);
  CPixelImage emboss = ComposeCentred(flat, 10, 10, Options(kStretchEmboss, 0, 0), random);
  EXPECT_EQ(kBackgroundPixel, emboss.View().At(4, 4));
  EXPECT_NE(kBackgroundPixel, emboss.View().At(7, 4));

  // The random effect with no extra operation is the plain copy.
  random.answers = {0};
  CPixelImage effect = ComposeCentred(source, 4, 4, Options(kStretchRandom, 0, 0), random);
  EXPECT_EQ(Mark(0, 1), effect.View().At(1, 2));
  EXPECT_EQ(std::make_pair(0, 6), random.asked.back());

  // A quality outside the list still draws the picture.
  CPixelImage unknown = ComposeCentred(source, 4, 4, Options(9, 0, 0), random);
  EXPECT_EQ(Mark(1, 1), unknown.View().At(2, 2));
}

TEST(DisplayModesTest, FineQualityResamplesAndFallsBackToThePlainCopy) {
  CPixelImage source = MarkedPicture(4, 4);
  int smoothCalls = 0, plainCalls = 0;
  CPictureScalers scalers;
  BOOL smoothWorks = TRUE;
  scalers.smooth = [&](const CPixelView&, const CPixelView& target) {
    ++smoothCalls;
    if (smoothWorks) FillPixels(target, 0x00ABCDEF);
    return smoothWorks;
  };
  scalers.plain = [&](const CPixelView& canvas, const RECT& picture, const CPixelView&) {
    ++plainCalls;
    for (int y = picture.top; y < picture.bottom; ++y)
      for (int x = picture.left; x < picture.right; ++x) canvas.At(x, y) = 0x00010203;
    return TRUE;
  };
  const CPlacement placement = PlacePicture(kDisplayStretch, 4, 4, R(0, 0, 8, 6), 100);
  CPixelImage canvas;
  ASSERT_TRUE(canvas.Create(8, 6));
  CScriptedRandom random;
  ComposeOnCanvas(canvas.View(), source.View(), placement, Options(kStretchFine, 0, 0), 3,
                  random.Function(), scalers);
  EXPECT_EQ(1, smoothCalls);
  EXPECT_EQ(0, plainCalls);
  EXPECT_EQ(0x00ABCDEFu, canvas.View().At(7, 5));

  smoothWorks = FALSE;
  ComposeOnCanvas(canvas.View(), source.View(), placement, Options(kStretchFine, 0, 0), 3,
                  random.Function(), scalers);
  EXPECT_EQ(2, smoothCalls);
  EXPECT_EQ(1, plainCalls);
  EXPECT_EQ(0x00010203u, canvas.View().At(7, 5));

  // A plain request goes straight to the plain copy.
  CComposeOptions plain = Options(kStretchFine, 0, 0);
  plain.noTemplates = 1;
  ComposeOnCanvas(canvas.View(), source.View(), placement, plain, 3, random.Function(), scalers);
  EXPECT_EQ(2, smoothCalls);
  EXPECT_EQ(2, plainCalls);

  // Without scalers the plain copy stretches by nearest neighbour.
  ComposeOnCanvas(canvas.View(), source.View(), placement, Options(kStretchNormal, 0, 0), 3,
                  random.Function(), CPictureScalers());
  EXPECT_EQ(Mark(0, 0), canvas.View().At(0, 0));
  EXPECT_EQ(Mark(3, 3), canvas.View().At(7, 5));
}

TEST(DisplayModesTest, ResamplePixelsAveragesAndRefusesMixedChanges) {
  CPixelImage source;
  ASSERT_TRUE(source.Create(4, 2));
  // Two 2 x 2 blocks: the left one mixes 0x00 and 0xFF in every channel.
  const DWORD left[2][2] = {{0x00000000, 0x00FFFFFF}, {0x00FFFFFF, 0x00000000}};
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 2; ++x) source.View().At(x, y) = left[y][x];
    for (int x = 2; x < 4; ++x) source.View().At(x, y) = 0x00204060;
  }
  CPixelImage target;
  ASSERT_TRUE(target.Create(2, 1));
  ASSERT_TRUE(ResamplePixels(source.View(), target.View()));
  const DWORD mixed = target.View().At(0, 0);
  for (int shift = 0; shift <= 16; shift += 8) {
    const int channel = (int)((mixed >> shift) & 0xFF);
    EXPECT_GE(channel, 126);
    EXPECT_LE(channel, 128);
  }
  EXPECT_NEAR(0x20, (int)((target.View().At(1, 0) >> 16) & 0xFF), 1);
  EXPECT_NEAR(0x60, (int)(target.View().At(1, 0) & 0xFF), 1);

  CPixelImage mixedChange;
  ASSERT_TRUE(mixedChange.Create(8, 1));
  EXPECT_FALSE(ResamplePixels(source.View(), mixedChange.View()));
}
