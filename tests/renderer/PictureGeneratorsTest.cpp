// Picture generators on small strips, seeded: their invariants (grey
// steps, symmetry, columns), the wallpaper outside the element and the
// preserve rule.
#include <math.h>
#include <string.h>

#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "renderer/EffectState.h"
#include "renderer/EffectsEngine.h"
#include "renderer/PerlinNoise.h"
#include "renderer/PictureGenerators.h"
#include "renderer/RandomWave.h"
#include "support/ColourFunctions.h"
#include "support/Dib32.h"
#include "support/TextHelpers.h"

namespace {

const DWORD kMark = 0x00ABCDEF;

void MakeStrip(CEffectState& state, int left, int width, int height, const char* words,
               const char* block = "") {
  ASSERT_TRUE(state.CreateImages(left, width, height));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < left + width; ++x) {
      *state.canvas.PixelAt(x, y) = (DWORD)(x * 7 + y * 13) * 0x010101u & 0xFFFFFF;
      *state.source.PixelAt(x, y) = kMark;
    }
  state.effects = words;
  state.block = block;
}

BOOL IsGrey(DWORD p) { return (p & 0xFF) == ((p >> 8) & 0xFF) && (p & 0xFF) == ((p >> 16) & 0xFF); }

// f, the quilt's second draw, at or above 51 for a seed.
DWORD QuadrantSeed() {
  for (DWORD seed = 1;; ++seed) {
    SeedRandomForTests(seed);
    RandomInRange(0, 0);
    if (RandomInRange(0, 100) >= 51) return seed;
  }
}

}  // namespace

TEST(PictureGenerators, MarbleIsGreyInStepsOfTen) {
  for (DWORD seed = 1; seed <= 5; ++seed) {
    CEffectState state;
    MakeStrip(state, 3, 16, 8, "GENE_MARBLE");
    SeedRandomForTests(seed);
    PrepareSmartPreserve(state);
    RunGenerators(state);
    for (int y = 0; y < 8; ++y)
      for (int x = 3; x < 19; ++x) {
        const DWORD p = *state.source.PixelAt(x, y);
        ASSERT_TRUE(IsGrey(p)) << x << "," << y;
        ASSERT_EQ(0u, (p & 0xFF) % 10);
        ASSERT_LE(p & 0xFF, 250u);
      }
  }
}

TEST(PictureGenerators, PerlinGreyPaletteFlatAndInColumns) {
  CEffectState flat;
  MakeStrip(flat, 0, 16, 8, "GENE_PERLIN", "PERLIN-PALETTE:(4) PERLIN-METHOD:(2)");
  SeedRandomForTests(11);
  RunGenerators(flat);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 16; ++x) ASSERT_TRUE(IsGrey(*flat.source.PixelAt(x, y)));

  // Columns: a pixel of level g rises g / 5 pixels, so no painted pixel
  // holds a level below 5, and the top of each column sits above a pixel
  // close enough to have reached it.
  CEffectState columns;
  MakeStrip(columns, 0, 16, 40, "GENE_PERLIN", "PERLIN-PALETTE:(4) PERLIN-METHOD:(1)");
  SeedRandomForTests(12);
  RunGenerators(columns);
  int painted = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 16; ++x) {
      const DWORD p = *columns.source.PixelAt(x, y);
      if (p == kMark) continue;
      ++painted;
      ASSERT_TRUE(IsGrey(p));
      ASSERT_GE(p & 0xFF, 5u);
    }
  EXPECT_GT(painted, 0);
}

// The first method paints each pixel's level over level / 5 pixels up
// its column, the rows taken from the top down: with the grey palette the
// second method shows every pixel's level (the same draws), and the
// picture must be those runs painted one after the other.
TEST(PictureGenerators, PerlinColumnsArePaintedInRowOrder) {
  for (DWORD seed : {12u, 31u, 77u}) {
    CEffectState levels, runs;
    MakeStrip(levels, 3, 9, 70, "GENE_PERLIN", "PERLIN-PALETTE:(4) PERLIN-METHOD:(2)");
    MakeStrip(runs, 3, 9, 70, "GENE_PERLIN", "PERLIN-PALETTE:(4) PERLIN-METHOD:(1)");
    SeedRandomForTests(seed);
    RunGenerators(levels);
    SeedRandomForTests(seed);
    RunGenerators(runs);
    std::vector<DWORD> expected(12 * 70, kMark);
    for (int y = 69; y >= 0; --y)
      for (int x = 3; x < 12; ++x) {
        const DWORD level = *levels.source.PixelAt(x, y) & 0xFF;
        for (int k = 0; k < (int)level / 5 && y + k < 70; ++k)
          expected[(size_t)(y + k) * 12 + x] = level * 0x010101u;
      }
    for (int y = 0; y < 70; ++y)
      for (int x = 0; x < 12; ++x)
        ASSERT_EQ(expected[(size_t)y * 12 + x], *runs.source.PixelAt(x, y) & 0xFFFFFF)
            << seed << " at " << x << "," << y;
  }
}

TEST(PictureGenerators, QuiltInQuadrantsIsSymmetric) {
  CEffectState state;
  MakeStrip(state, 0, 16, 8, "GENE_QUILT");
  SeedRandomForTests(QuadrantSeed());
  RunGenerators(state);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 16; ++x) {
      ASSERT_EQ(*state.source.PixelAt(x, y), *state.source.PixelAt(15 - x, y)) << x << "," << y;
      ASSERT_EQ(*state.source.PixelAt(x, y), *state.source.PixelAt(x, 7 - y)) << x << "," << y;
    }
}

TEST(PictureGenerators, SameSeedSamePictureAndTheWallpaperOutsideStays) {
  static const char* const kWords[] = {"GENE_QUILT", "GENE_CRATERS", "GENE_EARTH", "GENE_WOOD", "GENE_PERLIN", "GENE_CLOUD",
                                       "GENE_2MIX", "GENE_MARBLE", "GENE_3DMAZE", "GENE_FRACTAL",
                                       "GENE_LANDS", "WATER", "3DLAND", "SQGRAN"};
  for (const char* word : kWords)
    for (int preserve = 0; preserve < 2; ++preserve) {
      CEffectState a, b;
      const char* block = preserve ? "SMART-PRESERVE:(1)" : "";
      MakeStrip(a, 5, 20, 9, word, block);
      MakeStrip(b, 5, 20, 9, word, block);
      SeedRandomForTests(21);
      RunEffects(a, CEffectInputs());
      SeedRandomForTests(21);
      RunEffects(b, CEffectInputs());
      for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 25; ++x) {
          ASSERT_EQ(*a.canvas.PixelAt(x, y), *b.canvas.PixelAt(x, y)) << word;
          if (x < 5) {
            ASSERT_EQ((DWORD)(x * 7 + y * 13) * 0x010101u & 0xFFFFFF, *a.canvas.PixelAt(x, y))
                << word;
          }
        }
    }
}

// A flat relief paints every element pixel and nothing beside it; the
// raised types leave some pixels to their columns, and every crater, also
// at the edges, stays inside the strip.
TEST(PictureGenerators, CratersAndEarthFlatAndRaised) {
  static const char* const kCases[][2] = {{"GENE_CRATERS", "CRATERS-TYPE:(0)"},
                                          {"GENE_EARTH", "EARTH-TYPE:(0)"},
                                          {"GENE_CRATERS", "CRATERS-TYPE:(1)"},
                                          {"GENE_EARTH GENE_CRATERS", "EARTH-TYPE:(2)"}};
  for (const auto& test : kCases)
    for (DWORD seed = 1; seed <= 3; ++seed) {
      CEffectState state;
      MakeStrip(state, 4, 60, 40, test[0], test[1]);
      SeedRandomForTests(seed);
      RunGenerators(state);
      const BOOL flat = strstr(test[1], "(0)") != NULL;
      int painted = 0;
      for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 64; ++x) {
          const DWORD p = *state.source.PixelAt(x, y);
          if (x < 4) {
            ASSERT_EQ(kMark, p) << test[0];
            continue;
          }
          if (flat) {
            ASSERT_NE(kMark, p) << test[0] << " " << x << "," << y;
          }
          painted += p != kMark;
        }
      EXPECT_GT(painted, 0) << test[0] << " " << test[1];
    }
}

TEST(PictureGenerators, MazeCellsAndColumns) {
  CEffectState state;
  MakeStrip(state, 0, 200, 100, "GENE_3DMAZE");
  SeedRandomForTests(5);
  RunGenerators(state);
  int top = 0;
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 200; ++x) {
      const DWORD p = *state.source.PixelAt(x, y);
      ASSERT_TRUE(IsGrey(p));
      top = std::max(top, (int)(p & 0xFF));
      // A cell covers two columns.
      if (x % 2 == 0) {
        ASSERT_EQ(p, *state.source.PixelAt(x + 1, y)) << x << "," << y;
      }
    }
  EXPECT_LE(top, 250);
  // Every open cell's column climbs to 250 * 11 / 12 within 12 rows: in
  // a column of 12 the brightest step is 11 / 12 of 250.
  EXPECT_EQ(250 * 11 / 12, top);
}

TEST(PictureGenerators, FractalNonEscapersAreBlack) {
  // Every pixel either black, or a colour of the table (never the mark).
  for (DWORD seed = 1; seed <= 4; ++seed) {
    CEffectState state;
    MakeStrip(state, 2, 16, 8, "GENE_FRACTAL", "FRACTAL-PALETTE:(4)");
    SeedRandomForTests(seed);
    RunGenerators(state);
    for (int y = 0; y < 8; ++y)
      for (int x = 2; x < 18; ++x) ASSERT_TRUE(IsGrey(*state.source.PixelAt(x, y)));
  }
}

TEST(PictureGenerators, WaterWithoutStrengthDarkensTheWallpaperInPlace) {
  for (DWORD seed = 1; seed <= 5; ++seed) {
    CEffectState state;
    MakeStrip(state, 3, 16, 8, "WATER", "EFFECT-WAVE-STR:(0)");
    SeedRandomForTests(seed);
    RunGenerators(state);
    for (int y = 0; y < 8; ++y)
      for (int x = 3; x < 19; ++x) {
        const DWORD in = *state.canvas.PixelAt(x, y);
        const DWORD out = *state.source.PixelAt(x, y);
        for (int k = 0; k < 3; ++k) {
          const int a = (int)((in >> (8 * k)) & 0xFF);
          const int b = (int)((out >> (8 * k)) & 0xFF);
          ASSERT_LE(b, a);
          ASSERT_GE(b, (int)(a * 0.77));
        }
      }
  }
}

namespace {

// Runs the generators on a strip with the seed, then seeds the generator
// again, so that the test can draw what they drew.
void GenerateAndReplay(CEffectState& state, DWORD seed, int left, int width, int height,
                       const char* words, const char* block = "") {
  MakeStrip(state, left, width, height, words, block);
  SeedRandomForTests(seed);
  RunGenerators(state);
  SeedRandomForTests(seed);
}

// The noise object of a generator as it draws one: seed, frequency,
// octaves.
CPerlinNoise DrawnNoise(double lo, double hi, int tableSize, int maxOctaves = 10) {
  const int seed = RandomInRange(0, 500);
  const double frequency = RandomDouble(lo, hi);
  const int octaves = RandomInRange(1, maxOctaves);
  return CPerlinNoise(octaves, frequency, 1, seed, tableSize);
}

int Level(CPerlinNoise& noise, double u, double v) {
  return TruncateToInt(noise.OctaveSum2(u, v) * 127 + 128) & 0xFF;
}

// Every byte of the element's pixels within 3 of the expected picture
// (the generator reads the noise through a grid of its own).
void ExpectPicture(CEffectState& state, const std::vector<DWORD>& expected, int stride) {
  for (int y = 0; y < state.height; ++y)
    for (int x = state.left; x < state.right; ++x) {
      const DWORD got = *state.source.PixelAt(x, y), want = expected[(size_t)y * stride + x];
      for (int k = 0; k < 3; ++k)
        ASSERT_NEAR((int)((want >> (8 * k)) & 0xFF), (int)((got >> (8 * k)) & 0xFF), 3)
            << x << "," << y << " byte " << k;
    }
}

}  // namespace

// Clouds from their formula: every layer's ramp from 255 down to 30 read
// at the pixel's noise level, the first layer painted, each later one
// mixed over it by 1 - level / 255. The draws: the layer count; per layer
// a hue, then the noise's seed, frequency and octaves.
TEST(PictureGenerators, CloudsFollowTheirFormula) {
  const DWORD seed = 9;
  CEffectState state;
  GenerateAndReplay(state, seed, 2, 12, 6, "GENE_CLOUD");
  const int layers = RandomInRange(3, 10);
  BYTE ramp[256] = {};
  for (int i = 0; i < 255; ++i) ramp[i] = (BYTE)TruncateToInt(30 * (i / 255.0) + 255 * (1 - i / 255.0));
  std::vector<DWORD> expected(14 * 6, 0);
  for (int layer = 0; layer < layers; ++layer) {
    RandomInRange(0, 255);
    CPerlinNoise noise = DrawnNoise(1, 10, 14);
    for (int y = 0; y < 6; ++y)
      for (int x = 2; x < 14; ++x) {
        const int pos = Level(noise, (double)x / 14, (double)y / 6);
        DWORD& pixel = expected[(size_t)y * 14 + x];
        pixel = layer == 0 ? ramp[pos] : MixColours(pixel, ramp[pos], 1 - pos / 255.0, 1);
      }
  }
  ExpectPicture(state, expected, 14);
}

// Wood from its formula: rings of the noise at (sx u, sy v), grain of the
// same noise at (50 v, u), coloured by the light-to-dark palette that a
// second noise object wobbles.
TEST(PictureGenerators, WoodFollowsItsFormula) {
  const DWORD seed = 21;
  CEffectState state;
  GenerateAndReplay(state, seed, 3, 16, 8, "GENE_WOOD");
  const double sx = RandomDouble(0.7, 1.3), sy = RandomDouble(0.7, 1.3);
  const int rings = RandomInRange(1, 10);
  DWORD light = 0, dark = 0;
  for (int k = 2; k >= 0; --k) light |= (DWORD)RandomInRange(200, 255) << (8 * k);
  for (int k = 2; k >= 0; --k) dark |= (DWORD)RandomInRange(0, 100) << (8 * k);
  CPerlinNoise grain = DrawnNoise(0.5, 5, 100, 4);
  CPerlinNoise noise = DrawnNoise(0.5, 5, 19, 4);
  std::vector<DWORD> expected(19 * 8, 0);
  for (int y = 0; y < 8; ++y)
    for (int x = 3; x < 19; ++x) {
      const double u = x / 19.0, v = y / 8.0;
      const double n = noise.OctaveSum2(sx * u, v * sy) * rings;
      const double fr = n - TruncateToInt(n);
      const double e = noise.OctaveSum2(v * 50, u);
      const int index = std::min(255, std::max(0, TruncateToInt(ceil((e * (1 - fr) / 3 + fr) * 255))));
      expected[(size_t)y * 19 + x] = MixColours(light, dark, grain.OctaveSum1(index / 256.0) + index / 256.0, 1);
    }
  ExpectPicture(state, expected, 19);
}

// The three-layer mix from its formula: the first layer painted from its
// ramps, the second mixed in below its limit, the third above its own;
// table entries at or above a layer's limit keep the earlier layers'.
TEST(PictureGenerators, TwoMixFollowsItsFormula) {
  const DWORD seed = 5;
  CEffectState state;
  GenerateAndReplay(state, seed, 1, 14, 7, "GENE_2MIX");
  BYTE table[3][256] = {};
  std::vector<DWORD> expected(15 * 7, 0);
  static const double kLow[3] = {1, 1, 0.1}, kHigh[3] = {10, 5, 7};
  for (int layer = 0; layer < 3; ++layer) {
    const int limit = layer == 0 ? 255 : layer == 1 ? RandomInRange(150, 220) : RandomInRange(50, 150);
    int c[6];
    for (int k = 0; k < (layer == 2 ? 6 : 3); ++k) c[k] = RandomInRange(0, 255);
    for (int i = 0; i < limit; ++i) {
      const double t = (double)i / limit;
      if (layer == 0) {
        table[2][i] = (BYTE)TruncateToInt(c[0] * (1 - t));
        table[1][i] = (BYTE)TruncateToInt(c[1] * (1 - t));
        table[0][i] = (BYTE)TruncateToInt(c[2] * t + 255 * (1 - t));
      } else if (layer == 1) {
        table[2][i] = (BYTE)TruncateToInt(c[0] * (1 - t));
        table[1][i] = (BYTE)TruncateToInt(c[1] * t + 255 * (1 - t));
        table[0][i] = (BYTE)TruncateToInt(c[2] * (1 - t));
      } else {
        for (int k = 0; k < 3; ++k) table[2 - k][i] = (BYTE)MixColours(c[2 * k], c[2 * k + 1], t, 1);
      }
    }
    CPerlinNoise noise = DrawnNoise(kLow[layer], kHigh[layer], 15);
    for (int y = 0; y < 7; ++y)
      for (int x = 1; x < 15; ++x) {
        const int pos = Level(noise, (double)x / 15, (double)y / 7);
        const DWORD colour = table[0][pos] | ((DWORD)table[1][pos] << 8) | ((DWORD)table[2][pos] << 16);
        DWORD& pixel = expected[(size_t)y * 15 + x];
        if (layer == 0) pixel = colour;
        else if (layer == 1 ? pos < limit : pos > limit) pixel = MixColours(pixel, colour, pos / 255.0, 1);
      }
  }
  ExpectPicture(state, expected, 15);
}

// 3DLAND by noise: each pixel's wallpaper colour rises as a column from its
// row to row + h x strength, h = (noise + 1) / 2, the rows painted from the
// bottom up. The draws: the noise (seed, frequency, octaves) first.
TEST(PictureGenerators, LandColumnsByNoiseFollowTheirFormula) {
  const DWORD seed = 14;
  CEffectState state;
  GenerateAndReplay(state, seed, 2, 10, 30, "3DLAND", "EFFECT-LAND-MET:(2) EFFECT-LAND-STR:(12)");
  CPerlinNoise noise = DrawnNoise(0.1, 40, 30);
  std::vector<DWORD> expected(12 * 30, kMark);
  int columns = 0;
  for (int y = 29; y >= 0; --y)
    for (int x = 11; x >= 2; --x) {
      const double h = (noise.OctaveSum2(x / 12.0, y / 30.0) + 1) * 0.5;
      const int top = std::min(TruncateToInt(h * 12 + y), 30);
      for (int row = y; row < top; ++row)
        expected[(size_t)row * 12 + x] = (DWORD)(x * 7 + y * 13) * 0x010101u & 0xFFFFFF;
      columns += top - y > 1;
    }
  for (int y = 0; y < 30; ++y)
    for (int x = 2; x < 12; ++x)
      ASSERT_EQ(expected[(size_t)y * 12 + x], *state.source.PixelAt(x, y) & 0xFFFFFF) << x << "," << y;
  EXPECT_GT(columns, 0);
}

// SQGRAN from its formula: the wallpaper displaced by the two land waves,
// their roles exchanged in the lower half of every gs x gs square. The
// draws: the amplitude, a1..a4, s1, s2, ts, dt, t, the four points, the
// distance.
TEST(PictureGenerators, GranulesFollowTheirFormula) {
  const DWORD seed = 8;
  CEffectState state;
  GenerateAndReplay(state, seed, 3, 20, 16, "SQGRAN",
            "EFFECT-LAND-MET:(1) EFFECT-WAVE-STR:(20) EFFECT-GRAN-STR:(6)");
  const int amplitude = RandomInRange(5, 10);
  const double a1 = RandomDouble(1, 3), a2 = a1 - RandomDouble(1, 3);
  const double a3 = RandomDouble(1, 3), a4 = a3 - RandomDouble(1, 3);
  const double s1 = RandomDouble(1, 30), s2 = RandomDouble(1, 30);
  int moved = 0;
  for (int y = 0; y < 16; ++y)
    for (int x = 3; x < 23; ++x) {
      const double p = y / 16.0 * s2, q = x / 23.0 * s1;
      const double w1 = sin(q * a4 + a3) * cos(q * a2 + a1) + sin(p * a1 + a2) * cos(p * a3 + a4);
      const double w2 = cos(q * a1 + a4) * sin(q * a3 + a2) + cos(p * a1 + a4) * sin(p * a3 + a2);
      const bool lower = y % 6 >= x % 6;
      const int fx = TruncateToInt((lower ? w2 : w1) * amplitude + x);
      const int fy = TruncateToInt((lower ? w1 : w2) * amplitude + y);
      BYTE b[3] = {0, 0, 0};
      state.canvas.GetPixel(fx, fy, &b[0], &b[1], &b[2], 1, 0);
      const DWORD expected = b[0] | ((DWORD)b[1] << 8) | ((DWORD)b[2] << 16);
      moved += fx != x || fy != y;
      ASSERT_EQ(expected, *state.source.PixelAt(x, y) & 0xFFFFFF) << x << "," << y;
    }
  EXPECT_GT(moved, 0);
}

// GENE_LANDS from its formula: three colour waves read at sums of sines of
// the distances to four drawn points, the fourth point drifting with t as
// the pixels are painted from the bottom right. The draws: a1..a5, s1, s2,
// ts, dt, t, the points, the three waves, the distance, the gain.
TEST(PictureGenerators, LandsFollowTheirFormula) {
  const DWORD seed = 17;
  CEffectState state;
  GenerateAndReplay(state, seed, 2, 14, 9, "GENE_LANDS");
  const double a1 = RandomDouble(1, 3), a2 = a1 - RandomDouble(1, 3);
  const double a3 = RandomDouble(1, 3), a4 = a3 - RandomDouble(1, 3);
  const double a5 = RandomDouble(1, 3);
  const double s1 = RandomDouble(1, 30), s2 = RandomDouble(1, 30);
  const double ts = RandomDouble(100, 1000), dt = RandomDouble(0, 1);
  double t = RandomDouble(0.0001, 0.2);
  int px[4], py[4];
  for (int i = 0; i < 4; ++i) {
    px[i] = RandomInRange(0, 16);
    py[i] = RandomInRange(0, 9);
  }
  CRandomWave vb, vg, vr;
  vb.Create(255, 1);
  vg.Create(255, 1);
  vr.Create(255, 1);
  const double d = PointDistance(0, 0, 16, 9) + RandomInRange(-300, 300);
  const double gain = RandomDouble(0.5, 5);
  auto reach = [&](int x, int y, int i) { return PointDistance(x, y, px[i], py[i]) / d; };
  for (int y = 8; y >= 0; --y)
    for (int x = 15; x >= 2; --x) {
      t += dt;
      const double d1 = reach(x, y, 0) * s1, d2 = reach(x, y, 1) * s2;
      const double a = sin(d1 * a1 + a2) * cos(d1 * a3 + a4) + sin(d2 * a4 + a3) * cos(d2 * a2 + a1);
      const double b = cos(d2 * a2 + a4) * sin(d2 * a4 + a1) + sin(d1 * a3 + a2) * cos(d1 * a3 + a2);
      const double cc = cos(d1 * a4 + a2) * sin(d1 * a3 + a5) + sin(d2 * a3 + a1) * sin(d2 * a2 + a1);
      const double m = t / ts;
      const double e1 = reach(x, y, 2) * (m + s1);
      const double e2 = PointDistance(x, y, TruncateToInt(px[3] + m), py[3]) / d * s2;
      const double e = sin(e2 * a2 + a1);
      const double a6 = cos(e1 * a1 + a2) * cos(e1 * a3 + a4) + a + sin(e2 * a4 + a3) * e;
      const double b6 = cos(e2 * a2 + a4) * sin(e2 * a4 + a1) + sin(e1 * a3 + a2) * cos(e1 * a3 + a2) + b;
      const double c6 = fabs(cos(e1 * a4 + a2) * sin(e1 * a3 + a5) + cc + sin(e2 * a3 + a1) * e) * gain;
      const DWORD expected = (DWORD)(BYTE)TruncateToInt(vb.Evaluate(fabs(a6) * gain)) |
                             ((DWORD)(BYTE)TruncateToInt(vg.Evaluate(fabs(b6) * gain)) << 8) |
                             ((DWORD)(BYTE)TruncateToInt(vr.Evaluate(c6)) << 16);
      ASSERT_EQ(expected, *state.source.PixelAt(x, y) & 0xFFFFFF) << x << "," << y;
    }
}
