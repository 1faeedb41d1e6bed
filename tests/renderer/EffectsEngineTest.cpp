// The effects core on small strips: the composite, the smart-preserve
// window, the blend masks against their formulas and every word of the
// order on elements of awkward sizes and places.
#include <math.h>
#include <string.h>

#include <algorithm>
#include <set>

#include <gtest/gtest.h>

#include "renderer/BlendMasks.h"
#include "renderer/EffectState.h"
#include "renderer/EffectsEngine.h"
#include "support/ColourFunctions.h"
#include "support/Dib32.h"
#include "support/TextHelpers.h"

namespace {

const DWORD kSourceMark = 0x00ABCDEF;

void MakeStrip(CEffectState& state, DWORD colour, int left, int width, int height,
               const char* words = "", const char* block = "") {
  ASSERT_TRUE(state.CreateImages(left, width, height));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < left + width; ++x) {
      *state.canvas.PixelAt(x, y) = colour;
      *state.source.PixelAt(x, y) = kSourceMark;
    }
  state.effects = words;
  state.block = block;
}

int WeightAt(CEffectState& state, int x, int y) { return (int)(*state.canvas.PixelAt(x, y) >> 24); }

// The corner gradient computed independently: the sum of the corners'
// shares, each falling to 0 at 0.8 of the larger side.
int CornerWeight(int x, int y, int w, int h, const int* c) {
  const double r = 0.8 * std::max(w, h);
  const int corners[4][2] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
  double sum = 0;
  for (int i = 0; i < 4; ++i) {
    const double d = hypot(x - corners[i][0], y - corners[i][1]);
    if (r - d > 0) sum += (r - d) * c[i] / r;
  }
  return (int)std::min(255.0, sum);
}

}  // namespace

TEST(EffectsEngine, UnknownWordsCopyThePictureInsideTheElementOnly) {
  CEffectState state;
  MakeStrip(state, 0x112233, 5, 11, 8, "ZZZ");
  RunEffects(state, CEffectInputs());
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 16; ++x)
      ASSERT_EQ(x < 5 ? 0x112233u : kSourceMark, *state.canvas.PixelAt(x, y)) << x << "," << y;
}

TEST(EffectsEngine, PixelateAloneShowsOnlyTheWallpaper) {
  CEffectState state;
  MakeStrip(state, 0x405060, 0, 16, 8, "PIXELATE", "EFFECT-PIXL-SQR:(4)");
  RunEffects(state, CEffectInputs());
  EXPECT_EQ(kCompositeNone, state.compositeMode);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 16; ++x) ASSERT_EQ(0x405060u, *state.canvas.PixelAt(x, y) & 0xFFFFFF);
}

TEST(EffectsEngine, BlendCompositeByWeight) {
  struct Case {
    int weight;
    DWORD expected;
  };
  // Canvas bytes 200, source bytes 10: (200 * 256 - 190 * a) / 256.
  const Case cases[] = {{0, 0x00C8C8C8}, {1, 0x01C7C7C7}, {128, 0x80696969},
                        {254, 0xFE0B0B0B}, {255, 0x770A0A0A}};
  for (const Case& c : cases) {
    CEffectState state;
    MakeStrip(state, 0xC8C8C8 | ((DWORD)c.weight << 24), 0, 1, 1);
    *state.source.PixelAt(0, 0) = 0x770A0A0A;
    state.compositeMode = kCompositeBlend;
    CompositeEffects(state);
    EXPECT_EQ(c.expected, *state.canvas.PixelAt(0, 0)) << c.weight;
  }
}

TEST(EffectsEngine, SmartPreserveWindowSurroundsAUniformWallpaper) {
  for (DWORD seed = 1; seed <= 20; ++seed) {
    CEffectState state;
    MakeStrip(state, 0x646464, 3, 13, 8, "", "SMART-PRESERVE:(1)");
    SeedRandomForTests(seed);
    PrepareSmartPreserve(state);
    // 100 / 4 = bin 25: level 100, r from 10 to 60.
    EXPECT_GE(state.smartPreserveType, 1);
    EXPECT_LE(state.smartPreserveType, 5);
    EXPECT_EQ(200 - state.windowHi, state.windowLo);
    EXPECT_GE(100 - state.windowLo, 10);
    EXPECT_LE(100 - state.windowLo, 60);
  }
  CEffectState off;
  MakeStrip(off, 0x646464, 0, 4, 4, "", "SMART-PRESERVE-TYPE:(3)");
  PrepareSmartPreserve(off);
  EXPECT_EQ(0, off.windowLo);
  EXPECT_EQ(0, off.windowHi);
  EXPECT_EQ(3, off.smartPreserveType);
}

TEST(EffectsEngine, RandomRasterOpsAreTheEight) {
  const DWORD ops[8] = {0xEE0086, 0x8800C6, 0x660046, 0x440328,
                        0x330008, 0x1100A6, 0xC000CA, 0xBB0226};
  int seen[8] = {0};
  SeedRandomForTests(7);
  for (int i = 0; i < 400; ++i) {
    const DWORD op = RandomRasterOp();
    const DWORD* at = std::find(ops, ops + 8, op);
    ASSERT_NE(ops + 8, at);
    ++seen[at - ops];
  }
  for (int i = 0; i < 8; ++i) EXPECT_GT(seen[i], 0) << i;
}

TEST(BlendMasks, CornerGradientsOverTheWholeStrip) {
  struct Case {
    const char* word;
    int corners[4];
  };
  const Case cases[] = {{"LR", {400, 0, 0, 400}},
                        {"TB", {400, 400, 0, 0}},
                        {"LBRT", {127, 0, 127, 400}},
                        {"LTRB", {400, 127, 0, 127}}};
  for (const Case& c : cases) {
    CEffectState state;
    MakeStrip(state, 0x808080, 6, 10, 8, c.word);
    RunEffectWords(state, CEffectInputs());
    EXPECT_EQ(kCompositeBlend, state.compositeMode);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 16; ++x)
        ASSERT_EQ(x < 6 ? 0 : CornerWeight(x, y, 16, 8, c.corners), WeightAt(state, x, y))
            << c.word << " " << x << "," << y;
  }
  // A tall strip: full weight along the bottom row, none along the top.
  CEffectState tall;
  MakeStrip(tall, 0x808080, 0, 4, 16, "TB");
  RunEffectWords(tall, CEffectInputs());
  for (int x = 0; x < 4; ++x) {
    EXPECT_EQ(255, WeightAt(tall, x, 0));
    EXPECT_EQ(0, WeightAt(tall, x, 15));
  }
}

TEST(BlendMasks, RadialFromTheElementsCentreAndOverridesEarlierMasks) {
  CEffectState state;
  MakeStrip(state, 0x808080, 4, 12, 8, "WAVE RADIAL");
  SeedRandomForTests(3);
  RunEffectWords(state, CEffectInputs());
  // Centre (4 + 6, 4), R = 8.
  for (int y = 0; y < 8; ++y)
    for (int x = 4; x < 16; ++x)
      ASSERT_EQ((int)(std::min(1.0, hypot(x - 10, y - 4) / 8) * 255), WeightAt(state, x, y));
  EXPECT_EQ(0, WeightAt(state, 10, 4));

  // Odd and even sizes, a single pixel, a strip wider than high: every
  // row gets the weights of its own distance from the centre.
  struct Size {
    int left, width, height;
  } sizes[] = {{0, 1, 1}, {3, 5, 9}, {0, 16, 7}, {2, 9, 2}, {1, 2, 30}};
  for (const Size& size : sizes) {
    CEffectState strip;
    MakeStrip(strip, 0x808080, size.left, size.width, size.height, "RADIAL");
    RunEffectWords(strip, CEffectInputs());
    const int cx = size.left + size.width / 2, cy = size.height / 2;
    const double r = std::min(size.width, size.height);
    for (int y = 0; y < size.height; ++y)
      for (int x = size.left; x < size.left + size.width; ++x) {
        const double dx = (double)cx - x, dy = (double)cy - y;
        ASSERT_EQ((int)(std::min(1.0, sqrt(dx * dx + dy * dy) / r) * 255), WeightAt(strip, x, y))
            << size.width << "x" << size.height << " at " << x << "," << y;
      }
  }
}

TEST(BlendMasks, StripChessAndBrightEdges) {
  CEffectState smoothless;
  MakeStrip(smoothless, 0x808080, 2, 14, 8, "STRIP", "MASK-IMAGE-STRIPES-COUNT:(3)");
  RunEffectWords(smoothless, CEffectInputs());
  for (int y = 0; y < 8; ++y)
    for (int x = 2; x < 16; ++x) ASSERT_EQ(255, WeightAt(smoothless, x, y));

  // More stripes than columns and a chessboard under 8 rows: no weights.
  CEffectState narrow;
  MakeStrip(narrow, 0x808080, 0, 16, 8, "STRIP",
            "MASK-IMAGE-STRIPES-COUNT:(40) MASK-IMAGE-STRIPES-SMOOTH:(1)");
  RunEffectWords(narrow, CEffectInputs());
  CEffectState flat;
  MakeStrip(flat, 0x808080, 0, 16, 7, "CHESS");
  RunEffectWords(flat, CEffectInputs());
  for (int x = 0; x < 16; ++x) {
    EXPECT_EQ(0, WeightAt(narrow, x, 3));
    EXPECT_EQ(0, WeightAt(flat, x, 3));
  }

  // Stripes with a soft edge: a vertical period of 2 * 16 / 2 columns.
  CEffectState soft;
  MakeStrip(soft, 0x808080, 0, 32, 2, "STRIP",
            "MASK-IMAGE-STRIPES-COUNT:(2) MASK-IMAGE-STRIPES-ANGLE:(100) "
            "MASK-IMAGE-STRIPES-SMOOTH:(1)");
  RunEffectWords(soft, CEffectInputs());
  // u = x mod 32, |u - 16| / 16 * 300.
  for (int x = 0; x < 32; ++x) {
    int v = std::min(255, (int)(abs(x - 16) / 16.0 * 300));
    if (v > 128) v = 256 - v;
    ASSERT_EQ(std::min(255, 2 * v), WeightAt(soft, x, 1)) << x;
  }

  CEffectState same;
  MakeStrip(same, kSourceMark, 0, 16, 8, "BRIGHT");
  RunEffectWords(same, CEffectInputs());
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 16; ++x) ASSERT_EQ(0, WeightAt(same, x, y));
}

TEST(BlendMasks, ImageMaskFromAGivenPictureOrTheSource) {
  // The picture: mostly black, a white column at x = 5: only it differs
  // from the dominant tone.
  CDib32 picture;
  ASSERT_TRUE(picture.Create(8, 4));
  for (int y = 0; y < 4; ++y) *picture.PixelAt(5, y) = 0xFFFFFF;
  CEffectInputs inputs;
  inputs.maskPicture = &picture;
  CEffectState state;
  MakeStrip(state, 0x808080, 2, 6, 4, "IMAGE");
  RunEffectWords(state, inputs);
  for (int x = 2; x < 8; ++x) EXPECT_EQ(x == 5 ? 255 : 0, WeightAt(state, x, 2)) << x;

  // Without a picture the source is read: uniform, so nothing shows;
  // inverted, everything does.
  CEffectState plain;
  MakeStrip(plain, 0x808080, 2, 6, 4, "IMAGE", "MASK-IMAGE-INVERT:(1)");
  RunEffectWords(plain, CEffectInputs());
  for (int x = 2; x < 8; ++x) EXPECT_EQ(255, WeightAt(plain, x, 1));
}

TEST(BlendMasks, MaskAdjustTable) {
  // Both images mostly tone 100; one probe pixel at (0, 0).
  struct Case {
    int sourceTone;
    int canvasTone;
    int weight;
    int expected;
  };
  const Case cases[] = {
      {100, 100, 10, 40},   // both near their peaks: n * 4
      {100, 100, 200, 255}, // limited to 255: the effect whole
      {250, 100, 10, 0},    // canvas alone, n = -140: no weight
      {100, 250, 10, 40},   // source alone: (10 - 100 + 250) / 4
      {250, 250, 10, 10},   // neither: the weight
  };
  for (const Case& c : cases) {
    CEffectState state;
    MakeStrip(state, 0x646464, 0, 8, 4, "", "MASK-ADJUST:(1)");
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 8; ++x) *state.source.PixelAt(x, y) = 0x646464;
    const DWORD s = (DWORD)c.sourceTone * 0x010101;
    *state.source.PixelAt(0, 0) = s;
    *state.canvas.PixelAt(0, 0) = (DWORD)c.canvasTone * 0x010101 | ((DWORD)c.weight << 24);
    state.compositeMode = kCompositeNone;
    CompositeEffects(state);
    EXPECT_EQ(c.expected, WeightAt(state, 0, 0)) << c.sourceTone << " " << c.canvasTone;
  }
}

TEST(EffectsEngine, EveryWordOnAwkwardElements) {
  static const char* const kWords[] = {
      "BW", "XRAY", "CGLASS", "MIRROR", "RPART", "BROMI", "TOFBR", "TOWFBR", "BLUR",
      "PIXELATE", "SYMBO", "CUTCOLORS", "EMBOSS", "BUMPMAP", "NOISE", "EXPLODE", "WCOLOR",
      "EDGEDETECT", "SHARPEN", "CDISPOS", "GENE_QUILT", "GENE_CRATERS", "GENE_EARTH", "GENE_WOOD", "GENE_PERLIN",
      "GENE_CLOUD", "GENE_2MIX", "GENE_MARBLE", "GENE_3DMAZE", "GENE_FRACTAL", "GENE_LANDS", "WATER",
      "3DLAND", "SQGRAN", "GAPAREL", "WAVE", "IMAGE", "STRIP", "CHESS",
      "BRIGHT", "LR", "TB", "LBRT", "LTRB", "RADIAL"};
  struct Size {
    int left, width, height;
  };
  const Size sizes[] = {{0, 1, 1}, {5, 1, 1}, {0, 3, 200}, {40, 3, 200}, {0, 99, 99}, {17, 99, 99}};
  const char* const blocks[] = {"", "SMART-PRESERVE:(1) EFFECT-BLUR:(20) MASK-ADJUST:(1) "
                                    "MASK-IMAGE-STRIPES-SMOOTH:(1) EFFECT-PIXL-SQR:(7) "
                                    "EFFECT-WAVE-STR:(-9) EFFECT-LAND-STR:(500) "
                                    "EFFECT-LAND-SHD:(1) EFFECT-GRAN-STR:(-4)"};
  DWORD seed = 1;
  for (const char* word : kWords)
    for (const Size& s : sizes)
      for (const char* block : blocks) {
        CEffectState state;
        MakeStrip(state, 0x203040, s.left, s.width, s.height, word, block);
        for (int y = 0; y < s.height; ++y)
          for (int x = 0; x < s.left + s.width; ++x)
            *state.canvas.PixelAt(x, y) = (DWORD)(x * 37 + y * 11) * 0x010203u & 0xFFFFFF;
        SeedRandomForTests(seed++);
        RunEffects(state, CEffectInputs());
        // RPART copies the whole source into the canvas; only the
        // element's columns are drawn back.
        const int untouched = strcmp(word, "RPART") == 0 ? 0 : s.left;
        for (int y = 0; y < s.height; ++y)
          for (int x = 0; x < untouched; ++x)
            ASSERT_EQ((DWORD)(x * 37 + y * 11) * 0x010203u & 0xFFFFFF,
                      *state.canvas.PixelAt(x, y) & 0xFFFFFF)
                << word << " " << x << "," << y;
      }
}

// The wave mask's weights from its formula, the coefficients drawn in the
// order written: b1..b5, kx (two draws), ky (two draws), p1, p2, t.
TEST(BlendMasks, WaveWeightsFollowTheirFormula) {
  const DWORD seed = 7;
  CEffectState state;
  MakeStrip(state, 0x808080, 3, 20, 10, "WAVE");
  SeedRandomForTests(seed);
  RunEffectWords(state, CEffectInputs());
  SeedRandomForTests(seed);
  const double b1 = RandomDouble(10, 50) / 150, b2 = RandomDouble(50, 150) / 150;
  const double b3 = RandomDouble(10, 50) / 150, b4 = RandomDouble(50, 150) / 150;
  const double b5 = RandomDouble(10, 100) / 150;
  double kx = RandomDouble(0, 200) / 3;
  kx += RandomDouble(10, 100);
  double ky = RandomDouble(0, 200) / 3;
  ky += RandomDouble(10, 100);
  double p1 = RandomDouble(0, 150) / 150;
  if (p1 > 0.5) p1 = 0;
  double p2 = RandomDouble(0, 150) / 150;
  if (p2 > 0.5) p2 = 0;
  double t = RandomDouble(50, 155) / 15000;
  int strong = 0;
  for (int y = 0; y < 10; ++y)
    for (int x = 3; x < 23; ++x) {
      t += b5;
      const double h2 = x / 23.0 * kx + 1, h3 = y / 10.0 * ky + 1;
      const double v = sin(h2 * b1 + t * p1 * 0.001 + b2) * cos(h3 * b3 + b4) +
                       cos(h3 * b2 + t * p2 * 0.001 + b1) * sin(h2 * b4 + b3);
      const int expected = v > 0.45 ? 255 : v < -0.45 ? 0 : (int)((v + 0.5) * 255);
      strong += expected != 0;
      ASSERT_EQ(expected, WeightAt(state, x, y)) << x << "," << y;
    }
  EXPECT_GT(strong, 0);
}

// Over a wallpaper of one colour each shard of the broken mirror shows
// that colour, darkened on its upper and left edges and lightened on the
// others (a later shard mirrors the edges of earlier ones and shades them
// again); the rest of the element keeps its picture.
TEST(EffectsEngine, BrokenMirrorShardsOverOneColour) {
  const DWORD colour = 0x604020;
  std::set<DWORD> shades = {colour};
  for (int round = 0; round < 30; ++round) {
    std::set<DWORD> next = shades;
    for (DWORD c : shades) {
      next.insert(MixColours(0, c, 0.5, 1));
      next.insert(MixColours(c, 0xFFFFFF, 0.5, 1));
    }
    shades.swap(next);
  }
  CEffectState state;
  MakeStrip(state, colour, 10, 300, 300, "BROMI");
  SeedRandomForTests(4);
  RunEffectWords(state, CEffectInputs());
  int plain = 0, darker = 0, lighter = 0;
  for (int y = 0; y < 300; ++y)
    for (int x = 10; x < 310; ++x) {
      const DWORD p = *state.source.PixelAt(x, y) & 0xFFFFFF;
      if (p == kSourceMark) continue;
      ASSERT_TRUE(shades.count(p)) << x << "," << y << " " << std::hex << p;
      plain += p == colour;
      darker += (p & 0xFF) < (colour & 0xFF);
      lighter += (p & 0xFF) > (colour & 0xFF);
    }
  EXPECT_GT(plain, darker + lighter);
  EXPECT_GT(darker, 0);
  EXPECT_GT(lighter, 0);
}

// The wave lens over one colour: the displacement shows nothing, so every
// pixel is the colour, darkened by 1 - 0.7 wave where the wave of its row
// (or column, when vertical) is above 0. The draws: the direction, g1..g6.
TEST(EffectsEngine, WaveLensShadesOneColourByItsFormula) {
  const DWORD colour = 0x80C040;
  for (DWORD seed : {2u, 3u}) {
    CEffectState state;
    MakeStrip(state, colour, 4, 30, 20, "GAPAREL");
    SeedRandomForTests(seed);
    RunEffectWords(state, CEffectInputs());
    SeedRandomForTests(seed);
    const bool vertical = RandomInRange(1, 100) >= 51;
    const double g1 = RandomDouble(10, 50) * 0.02, g2 = RandomDouble(50, 150) / 150;
    const double g3 = RandomDouble(10, 50) * 0.02, g4 = RandomDouble(50, 150) / 150;
    const double g5 = RandomDouble(50, 150) * 0.1, g6 = RandomDouble(50, 155) * 0.1;
    int shaded = 0;
    for (int y = 0; y < 20; ++y)
      for (int x = 4; x < 34; ++x) {
        const double a = (vertical ? x : y) * g5 / 20 + g6;
        const double wave = cos(a * g3 + g4) * sin(a * g1 + g2);
        DWORD expected = colour;
        if (wave > 0) {
          expected = 0;
          for (int k = 0; k < 3; ++k)
            expected |= (DWORD)(int)(((colour >> (8 * k)) & 0xFF) * (1 - 0.7 * wave)) << (8 * k);
          ++shaded;
        }
        ASSERT_EQ(expected, *state.source.PixelAt(x, y) & 0xFFFFFF) << seed << " " << x << "," << y;
      }
    EXPECT_GT(shaded, 0) << seed;
  }
}
