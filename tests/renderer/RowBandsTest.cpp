// The effects drawn in bands of rows on several threads give the pixels of
// the one-pass loops they replace: each is run over a picture big enough to
// be split, beside the one-pass form kept here as the reference, from the
// same seed.
#include <math.h>

#include <algorithm>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "renderer/EffectState.h"
#include "renderer/EffectsEngine.h"
#include "renderer/NeighbourhoodFilters.h"
#include "renderer/PictureGenerators.h"
#include "renderer/RandomWave.h"
#include "renderer/RowBands.h"
#include "support/ColourFunctions.h"
#include "support/Dib32.h"
#include "support/TextHelpers.h"

namespace {

// A small element, not at the left; the tests draw it in bands whatever
// the threshold (SetMinRowBandPixels).
const int kLeft = 5, kWidth = 320, kHeight = 230;
const long long kTestMinPixels = 1024;

#ifdef _WIN32
// Threads started and ended in this process so far: a TLS callback of the
// program sees each one.
LONG volatile g_threadsStarted = 0;
LONG volatile g_threadsEnded = 0;

void NTAPI CountThread(PVOID, DWORD reason, PVOID) {
  if (reason == DLL_THREAD_ATTACH) InterlockedIncrement(&g_threadsStarted);
  if (reason == DLL_THREAD_DETACH) InterlockedIncrement(&g_threadsEnded);
}

extern "C" __attribute__((used, section(".CRT$XLF"))) const PIMAGE_TLS_CALLBACK
    g_countThread = CountThread;
#endif

void MakeStrip(CEffectState& state, const char* words, const char* block) {
  ASSERT_TRUE(state.CreateImages(kLeft, kWidth, kHeight));
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kLeft + kWidth; ++x) {
      // Flat runs and edges, so that medians see repeats and ties.
      const DWORD v = (DWORD)((x / 3) * 37 + (y / 2) * 91 + (x * y) % 7) & 0xFF;
      *state.canvas.PixelAt(x, y) = v | ((255 - v) << 8) | (((v * 3) & 0xFF) << 16);
      *state.source.PixelAt(x, y) = 0x00ABCDEF;
    }
  state.effects = words;
  state.block = block;
}

std::vector<DWORD> Pixels(CEffectState& state) {
  std::vector<DWORD> pixels;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kLeft + kWidth; ++x) pixels.push_back(*state.source.PixelAt(x, y));
  return pixels;
}

typedef std::function<void(CEffectState&)> Effect;

// The effect drawn on threads, the reference in one pass, from one seed.
void ExpectSamePixels(const char* words, const char* block, DWORD seed, const Effect& banded,
                      const Effect& onePass) {
  CEffectState reference, drawn;
  MakeStrip(reference, words, block);
  MakeStrip(drawn, words, block);
  SeedRandomForTests(seed);
  onePass(reference);
  SetMaxRowBandThreads(7);
  SetMinRowBandPixels(kTestMinPixels);
  SeedRandomForTests(seed);
  banded(drawn);
  SetMinRowBandPixels(0);
  SetMaxRowBandThreads(0);
  const std::vector<DWORD> expected = Pixels(reference), got = Pixels(drawn);
  size_t differing = 0, first = 0;
  for (size_t i = 0; i < expected.size(); ++i)
    if (expected[i] != got[i] && differing++ == 0) first = i;
  EXPECT_EQ(0u, differing) << words << " " << block << " seed " << seed << ", first at x "
                           << first % (kLeft + kWidth) << " y " << first / (kLeft + kWidth);
  EXPECT_NE(std::vector<DWORD>(expected.size(), 0x00ABCDEF), got) << words << ": nothing drawn";
}

void SetColour(DWORD* pixel, DWORD colour) { *pixel = (*pixel & 0xFF000000u) | (colour & 0xFFFFFF); }
BYTE Byte(DWORD pixel, int k) { return (BYTE)(pixel >> (8 * k)); }
DWORD WithColours(DWORD pixel, int c0, int c1, int c2) {
  return (pixel & 0xFF000000u) | (DWORD)(c0 & 0xFF) | ((DWORD)(c1 & 0xFF) << 8) | ((DWORD)(c2 & 0xFF) << 16);
}

// The quilt as one pass: the waves read at every pixel (smart preserve is
// off in these tests).
void QuiltOnePass(CEffectState& state) {
  RandomInRange(state.windowLo, state.windowHi);  // the preserve threshold's draw
  const int f = RandomInRange(0, 100);
  CRandomWave vb, vg, vr, vy, vx;
  vb.Create(255, 1);
  vg.Create(255, 1);
  vr.Create(255, 1);
  vy.Create(RandomInRange(10, 500), 1);
  vx.Create(RandomInRange(10, 500), 1);
  const int step = RandomInRange(10, 100);
  const int w = state.right, h = state.height;
  const BOOL quadrants = f >= 51;
  const int xEnd = quadrants ? std::min(w - 1, w / 2) : w - 1;
  const int yEnd = quadrants ? std::min(h - 1, h / 2) : h - 1;
  double drift = 0;
  for (int y = 0; y <= yEnd; ++y)
    for (int x = state.left; x <= xEnd; ++x) {
      double s = vx.Evaluate((double)x * step / w) + vy.Evaluate((double)y * step / h);
      if (f >= 81) {
        s += drift;
        drift += 0.01;
      }
      const DWORD colour = (DWORD)(TruncateToInt(vb.Evaluate(s)) & 0xFF) |
                           ((DWORD)(TruncateToInt(vg.Evaluate(s)) & 0xFF) << 8) |
                           ((DWORD)(TruncateToInt(vr.Evaluate(s)) & 0xFF) << 16);
      SetColour(state.source.PixelAt(x, y), colour);
      if (!quadrants) continue;
      SetColour(state.source.PixelAt(x, h - 1 - y), colour);
      SetColour(state.source.PixelAt(w - 1 - x, h - 1 - y), colour);
      SetColour(state.source.PixelAt(w - 1 - x, y), colour);
    }
}

// The chromatic displacement as one pass: every term at every pixel.
void DisplacementOnePass(CEffectState& state) {
  const int d = state.Number("EFFECT-CDISP-STR:(") / 2;
  const int a = RandomInRange(d / 2, d);
  const double a1 = RandomDouble(10, 50) / 150, a2 = RandomDouble(50, 150) / 150;
  const double a3 = RandomDouble(10, 50) / 150, a4 = RandomDouble(50, 150) / 150;
  const double a5 = RandomDouble(10, 100) / 150, a6 = RandomDouble(50, 150) / 150;
  const double a7 = RandomDouble(10, 100) / 150, a8 = RandomDouble(50, 150) / 150;
  const double a9 = RandomDouble(10, 100) / 150, a10 = RandomDouble(50, 150) / 150;
  const double kx = RandomDouble(0, 200) / 3 + RandomDouble(10, 100);
  const double ky = RandomDouble(0, 200) / 3 + RandomDouble(10, 100);
  double p1 = RandomDouble(0, 150) / 150;
  if (p1 > 0.5) p1 = 0;
  double p2 = RandomDouble(0, 150) / 150;
  if (p2 > 0.5) p2 = 0;
  double t = RandomDouble(50, 155) / 15000;
  const double w = state.right, h = state.height;
  for (int y = 0; y < state.height; ++y)
    for (int x = state.left; x < state.right; ++x) {
      t += a5;
      const BOOL in = WindowPassesAt(state.canvas, x, y - 1, state.windowLo, state.windowHi);
      const double cn = x / w * kx + 1, co = y / h * ky + 1;
      const double cl = t * p1 * 0.001, cm = t * p2 * 0.001;
      const double cr = cn * a3, cs = co * a1;
      double dx[3], dy[3];
      dx[0] = sin(cn * a1 + cl + a2) * cos(co * a3 + a4) + cos(co * a2 + cm + a1) * sin(cn * a4 + a3);
      dy[0] = sin(cl + cr + a2) * cos(cs + a5) + cos(cm + cs + a4) * sin(cr + a2);
      const double b = cos(cs + a2);
      dx[1] = cos(cm + co * a4 + a2) * sin(cr + a5) + b * sin(cl + cn * a5 + a3);
      const double c = sin(cl + cn * a7 + a3);
      const double dd = cos(cm + co * a6 + a2);
      dy[1] = sin(cr + a7) * dd + b * c;
      const double e = co * a8;
      const double f = sin(cr + a9);
      dx[2] = cos(e + a2) * c + f * dd;
      dy[2] = sin(cn * a9 + cl + a3) * cos(cs + a10) + f * cos(e + cm + a2);
      DWORD* target = state.source.PixelAt(x, y);
      int out[3];
      for (int k = 0; k < 3; ++k) {
        const int fx = CDib32::EdgePosition(TruncateToInt(a * dx[k] + x), state.right, 1);
        const int fy = CDib32::EdgePosition(TruncateToInt(a * dy[k] + y), state.height, 1);
        const DWORD p = *state.canvas.PixelAt(fx, fy);
        out[k] = in ? Byte(p, k) : (Byte(*target, k) + Byte(p, k)) / 2;
      }
      *target = WithColours(*target, out[0], out[1], out[2]);
    }
}

// The median of the water colour as a stable sort gives it.
int SortedMedian(CDib32& image, int x, int w, int y, int h, DWORD* out, int step) {
  std::vector<DWORD> samples;
  for (int px = x; px < std::min(x + w, image.Width()); px += step)
    for (int py = y; py < std::min(y + h, image.Height()); py += step) {
      const DWORD pixel = *image.PixelAt(px, py);
      if (!samples.empty() && pixel == samples.back()) continue;
      if (samples.size() == 100) return 0;
      samples.push_back(pixel);
    }
  if (samples.empty()) return 1;
  auto sum = [](DWORD p) { return (int)(p & 0xFF) + (int)((p >> 8) & 0xFF) + (int)((p >> 16) & 0xFF); };
  std::stable_sort(samples.begin(), samples.end(), [&](DWORD a, DWORD b) { return sum(a) > sum(b); });
  *out = samples[samples.size() / 2];
  return 1;
}

void WaterColourOnePass(CEffectState& state) {
  const int rad = std::min(state.Number("EFFECT-WATCOL-RAD:("), 32);
  const int peaks = std::max(1, std::min(state.Number("EFFECT-WATCOL-PEAKS:("), 32));
  const int f = peaks * rad;
  DWORD c = 0;
  for (int y = 0; y < state.height; ++y)
    for (int x = state.left; x < state.right; ++x) {
      SortedMedian(state.canvas, x, f, y, f, &c, peaks);
      DWORD* target = state.source.PixelAt(x, y);
      *target = WithColours(*target, Byte(c, 0), Byte(c, 1), Byte(c, 2));
    }
}

// The quilt's second draw for each of its three forms.
DWORD QuiltSeed(int low, int high) {
  for (DWORD seed = 1;; ++seed) {
    SeedRandomForTests(seed);
    RandomInRange(0, 0);
    const int f = RandomInRange(0, 100);
    if (f >= low && f <= high) return seed;
  }
}

}  // namespace

TEST(RowBands, BandsCoverTheRowsOnceInOrder) {
  for (int threads : {1, 3, 7}) {
    SetMaxRowBandThreads(threads);
    for (int rows : {1, 2, 7, 300, 1081}) {
      std::vector<int> seen((size_t)rows, 0);
      ForEachRowBand(rows, 1000, [&](int first, int end) {
        for (int row = first; row < end; ++row) ++seen[(size_t)row];
      });
      EXPECT_EQ(std::vector<int>((size_t)rows, 1), seen) << rows << " rows, " << threads << " threads";
    }
  }
  // A loop that a band runs covers its rows too, in that band.
  SetMaxRowBandThreads(4);
  std::vector<int> inner(400 * 4, 0);
  ForEachRowBand(4, 1 << 20, [&](int first, int end) {
    for (int outer = first; outer < end; ++outer)
      ForEachRowBand(400, 1 << 20, [&](int from, int to) {
        for (int row = from; row < to; ++row) ++inner[(size_t)(outer * 400 + row)];
      });
  });
  EXPECT_EQ(std::vector<int>(inner.size(), 1), inner);
  EndRowBandThreads();
  SetMaxRowBandThreads(0);
  const std::vector<double> sums = RunningSumAtRows(0.5, 0.1, 3, 4);
  double sum = 0.5;
  for (int row = 0; row < 3; ++row) {
    EXPECT_EQ(sum, sums[(size_t)row]);
    for (int i = 0; i < 4; ++i) sum += 0.1;
  }
}

TEST(RowBands, QuiltInItsThreeFormsAsOnePass) {
  const DWORD seeds[] = {QuiltSeed(0, 50), QuiltSeed(51, 80), QuiltSeed(81, 100)};
  for (DWORD seed : seeds)
    ExpectSamePixels("GENE_QUILT", "", seed, GenerateQuilt, QuiltOnePass);
}

TEST(RowBands, ChromaticDisplacementAsOnePass) {
  for (DWORD seed : {3u, 4u})
    ExpectSamePixels("CDISPOS", "EFFECT-CDISP-STR:(20)", seed, ApplyChromaticDisplacement,
                     DisplacementOnePass);
}

// With a wide radius most blocks hold over 100 distinct samples: their
// pixels keep the colour of the pixel before, also across bands.
TEST(RowBands, WaterColourAsOnePass) {
  const char* const blocks[] = {"EFFECT-WATCOL-RAD:(5)EFFECT-WATCOL-PEAKS:(2)",
                                "EFFECT-WATCOL-RAD:(3)EFFECT-WATCOL-PEAKS:(1)",
                                "EFFECT-WATCOL-RAD:(14)EFFECT-WATCOL-PEAKS:(1)"};
  for (const char* block : blocks)
    ExpectSamePixels("WCOLOR", block, 1, ApplyWaterColour, WaterColourOnePass);
}

TEST(RowBands, LandsOnThreadsAsOnOne) {
  ExpectSamePixels("GENE_LANDS", "", 17, GenerateLands, [](CEffectState& state) {
    SetMaxRowBandThreads(1);
    GenerateLands(state);
  });
}

// Both Perlin methods, also with smart preserve, whose level drawn at
// random keeps one pass.
TEST(RowBands, PerlinOnThreadsAsOnOne) {
  const char* const blocks[] = {"PERLIN-METHOD:(1)", "PERLIN-METHOD:(2)",
                                "PERLIN-METHOD:(1)SMART-PRESERVE:(1)"};
  for (const char* block : blocks)
    ExpectSamePixels("GENE_PERLIN", block, 21, GeneratePerlin, [](CEffectState& state) {
      SetMaxRowBandThreads(1);
      GeneratePerlin(state);
    });
}

TEST(RowBands, CompositeOnThreadsAsOnOne) {
  for (int mode : {kCompositeCopy, kCompositeBlend}) {
    CEffectState reference, drawn;
    MakeStrip(reference, "", "");
    MakeStrip(drawn, "", "");
    for (CEffectState* state : {&reference, &drawn}) {
      state->compositeMode = mode;
      for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kLeft + kWidth; ++x)
          *state->canvas.PixelAt(x, y) |= (DWORD)((x * 5 + y) & 0xFF) << 24;
    }
    SetMaxRowBandThreads(1);
    CompositeEffects(reference);
    SetMaxRowBandThreads(7);
    SetMinRowBandPixels(kTestMinPixels);
    CompositeEffects(drawn);
    SetMinRowBandPixels(0);
    SetMaxRowBandThreads(0);
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kLeft + kWidth; ++x)
        ASSERT_EQ(*reference.canvas.PixelAt(x, y), *drawn.canvas.PixelAt(x, y)) << mode << " " << x << "," << y;
  }
}

// A render's banded loops share its band threads: the water colour and the
// composite under a radial mask start them once (12 threads before, a new
// set for each loop), and the render's end ends them all. The pixels are
// those of one band.
TEST(RowBands, ARendersLoopsShareItsBandThreads) {
  const char* const words = "WCOLOR RADIAL";
  const char* const block = "EFFECT-WATCOL-RAD:(3)EFFECT-WATCOL-PEAKS:(1)";
  CEffectState reference, drawn;
  MakeStrip(reference, words, block);
  MakeStrip(drawn, words, block);
  CEffectInputs inputs;
  SetMaxRowBandThreads(1);
  SeedRandomForTests(9);
  RunEffects(reference, inputs);
  EndRowBandThreads();
  SetMaxRowBandThreads(7);
  SetMinRowBandPixels(kTestMinPixels);
#ifdef _WIN32
  const LONG started = g_threadsStarted, ended = g_threadsEnded;
#endif
  SeedRandomForTests(9);
  RunEffects(drawn, inputs);
#ifdef _WIN32
  EXPECT_EQ(6, g_threadsStarted - started);
#endif
  EndRowBandThreads();
#ifdef _WIN32
  // At least those: a thread of the system's may end meanwhile too.
  EXPECT_GE(g_threadsEnded - ended, g_threadsStarted - started);
#endif
  SetMinRowBandPixels(0);
  SetMaxRowBandThreads(0);
  EXPECT_TRUE(Pixels(reference) == Pixels(drawn));
  EXPECT_NE(std::vector<DWORD>(Pixels(drawn).size(), 0x00ABCDEF), Pixels(drawn));
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kLeft + kWidth; ++x)
      ASSERT_EQ(*reference.canvas.PixelAt(x, y), *drawn.canvas.PixelAt(x, y)) << x << "," << y;
}
