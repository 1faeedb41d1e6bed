/*
 * Paints generated pictures into the source bitmap of an effect state, with the canvas as the
 * wallpaper behind it. RunGenerators picks the painters by the script's words. A typical painter
 * draws its random parameters, builds colour tables and noise or wave objects, then walks the
 * element's pixels, lets the smart-preserve rule decide whether the wallpaper wins, and otherwise
 * writes a colour. The painters draw from a common random sequence, so adding, dropping or
 * reordering a draw changes what follows. Some passes run in row bands; others carry a value from
 * pixel to pixel and must keep their order.
 */
#include "renderer/PictureGenerators.h"

#include <math.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <complex>
#include <memory>
#include <vector>

#include "renderer/EffectState.h"
#include "renderer/NoiseGrid.h"
#include "renderer/PerlinNoise.h"
#include "renderer/RandomWave.h"
#include "renderer/RowBands.h"
#include "support/ColourFunctions.h"
#include "support/Dib32.h"
#include "support/TextHelpers.h"

namespace {

// A noise object of amplitude 1 drawn in the usual order: seed, then
// frequency, then octaves.
std::unique_ptr<CPerlinNoise> MakeNoise(double loFrequency, double hiFrequency, int tableSize,
                                        int maxOctaves = 10, int maxSeed = 500) {
  // One statement per draw, as C++ leaves the evaluation order of arguments open and the order of
  // the draws shapes the picture.
  const int seed = RandomInRange(0, maxSeed);
  const double frequency = RandomDouble(loFrequency, hiFrequency);
  const int octaves = RandomInRange(1, maxOctaves);
  return std::unique_ptr<CPerlinNoise>(
      new CPerlinNoise(octaves, frequency, 1, seed, tableSize));
}

int TableSizeOf(const CEffectState& state) { return std::max(state.right, state.height); }

// The level 0..255 of one octave sum.
int NoiseLevel(double sum) { return TruncateToInt(sum * 127 + 128) & 0xFF; }

// x / right of every column of the element, the first coordinate most
// generators give the noise.
std::vector<double> ColumnFractions(const CEffectState& state) {
  // Divided by right, not by the width: an element from 50 to 200 starts at 0.25, and entry i
  // belongs to column left + i.
  std::vector<double> columns;
  for (int x = state.left; x < state.right; ++x) columns.push_back((double)x / state.right);
  return columns;
}

// The noise over the element's columns, x / right as the first coordinate.
CNoiseGrid ColumnGrid(CPerlinNoise& noise, const std::vector<double>& columns) {
  return CNoiseGrid(noise, columns.data(), (int)columns.size(), TRUE);
}

int WindowThreshold(const CEffectState& state) {
  return RandomInRange(state.windowLo, state.windowHi);
}

// The level of the preserve rule: the pixel's level l moved by the
// wallpaper's brightness behind it, by the smart-preserve type.
int PreserveLevel(CEffectState& state, int x, int y, int l) {
  // With l 100 and b 150 the types 1 to 4 give 150, 125, -50 and 50; any other type keeps 100. The
  // result may leave 0..255: inverting -50 gives 305.
  const int b = PixelBrightness4(*state.canvas.PixelAt(x, y));
  switch (state.smartPreserveType) {
    case 1: l = b; break;
    case 2: l = (l + b) >> 1; break;
    case 3: l = l - b; break;
    case 4: l = b - l; break;
    default: break;
  }
  if (state.invertFlag) l = 255 - l;
  if (state.randomLevelFlag) l = RandomInRange(0, l);
  return l;
}

// With smart preserve, the source pixel takes the wallpaper when its
// level falls below th: TRUE, and nothing else is painted for it.
BOOL Preserved(CEffectState& state, int x, int y, int l, int th) {
  // The whole wallpaper pixel is copied, top byte included, unlike SetColour. Callers must skip
  // their own painting on TRUE. PreserveLevel takes a random draw when randomLevelFlag is set, so
  // this must then be called once per pixel and in pass order.
  if (state.smartPreserve == 0) return FALSE;
  if (PreserveLevel(state, x, y, l) >= th) return FALSE;
  *state.source.PixelAt(x, y) = *state.canvas.PixelAt(x, y);
  return TRUE;
}

// The top byte of the target stays and that of colour is dropped, so callers may pass values wider
// than 24 bits.
void SetColour(DWORD* pixel, DWORD colour) {
  *pixel = (*pixel & 0xFF000000u) | (colour & 0x00FFFFFFu);
}

DWORD Grey(int v) { return (DWORD)(v & 0xFF) * 0x010101u; }

// Channel tables of a palette number: 1 to 3 a ramp in that channel alone,
// 4 a grey ramp, any other wave(channel, index) in every channel.
template <typename Wave>
void FillPaletteTables(int palette, BYTE table[3][256], Wave wave) {
  // Palettes 1 to 3 write one channel only, so the caller must pass a zeroed table. wave is not
  // called for palettes 1 to 4 and must therefore make no random draws, or the palette would shift
  // the later ones.
  for (int i = 0; i < 256; ++i) {
    if (palette >= 1 && palette <= 3) {
      table[palette - 1][i] = (BYTE)i;
    } else if (palette == 4) {
      table[0][i] = table[1][i] = table[2][i] = (BYTE)i;
    } else {
      for (int k = 0; k < 3; ++k) table[k][i] = wave(k, i);
    }
  }
}

}  // namespace

// The colours are worked out in bands of rows (each wave read once a
// column and once a row), then written in the order of one pass, as the
// quadrants' mirrored writes of the middle rows and columns overlap.
void GenerateQuilt(CEffectState& state) {
  const int th = WindowThreshold(state);
  // f picks the style: up to 50 one plain surface, from 51 four mirrored quadrants, and from 81 a
  // drift on top of the quadrants.
  const int f = RandomInRange(0, 100);
  CRandomWave vb, vg, vr, vy, vx;
  vb.Create(255, 1);
  vg.Create(255, 1);
  vr.Create(255, 1);
  vy.Create(RandomInRange(10, 500), 1);
  vx.Create(RandomInRange(10, 500), 1);
  const int step = RandomInRange(10, 100);
  const int w = state.right;
  const int h = state.height;
  const BOOL quadrants = f >= 51;
  // Half the picture plus the middle: w 100 ends at column 50, whose mirror is 49, so columns 49
  // and 50 are each written twice; w 101 ends at 50, which mirrors itself. A zero size gives -1
  // and no work.
  const int xEnd = quadrants ? std::min(w - 1, w / 2) : w - 1;
  const int yEnd = quadrants ? std::min(h - 1, h / 2) : h - 1;
  const int rows = yEnd + 1, columns = std::max(0, xEnd - state.left + 1);
  if (rows <= 0 || columns <= 0) return;
  std::vector<double> waveX((size_t)columns), waveY((size_t)rows);
  for (int i = 0; i < columns; ++i) waveX[(size_t)i] = vx.Evaluate((double)(state.left + i) * step / w);
  for (int y = 0; y < rows; ++y) waveY[(size_t)y] = vy.Evaluate((double)y * step / h);
  const BOOL drifts = f >= 81;
  // Each band needs the drift a single pass would have reached at its first row: at 0.01 a pixel
  // and 50 columns, row 2 starts near 1.0.
  const std::vector<double> rowDrift = RunningSumAtRows(0, 0.01, drifts ? rows : 0, columns);
  const BOOL preserves = state.smartPreserve != 0;
  std::vector<DWORD> colours((size_t)rows * columns);
  ForEachRowBand(rows, columns, [&](int first, int end) {
    double drift = drifts ? rowDrift[(size_t)first] : 0;
    for (int y = first; y < end; ++y)
      for (int i = 0; i < columns; ++i) {
        double s = waveX[(size_t)i] + waveY[(size_t)y];
        // Advanced before the preserve test, so kept pixels count too, as the row starting values
        // assume.
        if (drifts) {
          s += drift;
          drift += 0.01;
        }
        // Only saves work: the writing pass repeats the same test on the unchanged canvas and
        // never reads this entry.
        if (preserves && PixelBrightness4(*state.canvas.PixelAt(state.left + i, y)) > th) continue;
        colours[(size_t)y * columns + i] = (DWORD)(TruncateToInt(vb.Evaluate(s)) & 0xFF) |
                                           ((DWORD)(TruncateToInt(vg.Evaluate(s)) & 0xFF) << 8) |
                                           ((DWORD)(TruncateToInt(vr.Evaluate(s)) & 0xFF) << 16);
      }
  });
  for (int y = 0; y <= yEnd; ++y)
    for (int x = state.left; x <= xEnd; ++x) {
      // A kept pixel takes the wallpaper itself but is not mirrored, so its three counterparts
      // stay as they are unless another pixel paints them.
      if (preserves && PixelBrightness4(*state.canvas.PixelAt(x, y)) > th) {
        *state.source.PixelAt(x, y) = *state.canvas.PixelAt(x, y);
        continue;
      }
      const DWORD colour = colours[(size_t)y * columns + (x - state.left)];
      SetColour(state.source.PixelAt(x, y), colour);
      if (!quadrants) continue;
      SetColour(state.source.PixelAt(x, h - 1 - y), colour);
      SetColour(state.source.PixelAt(w - 1 - x, h - 1 - y), colour);
      SetColour(state.source.PixelAt(w - 1 - x, y), colour);
    }
}

namespace {

const int kMaxSlope = 52;
const int kMaxCraterHeight = 64000;

// The heights of the element's pixels, row by row (x - left across).
struct CHeightField {
  int left, width, height;
  std::vector<int> values;
  CHeightField(int l, int w, int h) : left(l), width(w), height(h), values((size_t)w * h, 0) {}
  // Takes picture coordinates and checks neither, so callers clip to the element first.
  int& At(int x, int y) { return values[(size_t)y * width + (x - left)]; }
  // The mean height over the square cx - a..cx + a, cy - a..cy + a that
  // lies inside the element.
  double Mean(int cx, int cy, int a) {
    // The square is clipped, so a corner pixel with a of 1 averages 4 values instead of 9. An
    // empty square gives 0 rather than a division by zero.
    const int x0 = std::max(left, cx - a), x1 = std::min(left + width - 1, cx + a);
    const int y0 = std::max(0, cy - a), y1 = std::min(height - 1, cy + a);
    double sum = 0;
    int n = 0;
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x, ++n) sum += At(x, y);
    return n > 0 ? sum / n : 0;
  }
};

// One large crater: a rim and a bowl pressed into the field, blended into
// the ground around it.
void PressLargeCrater(CHeightField& field, int cx, int cy, int g, double rb, double e,
                      double depth) {
  const double rim = RandomDouble(0.3, 1.1);
  const double fr = RandomDouble(0.6, 0.95);
  const double mean = field.Mean(cx, cy, TruncateToInt(std::max((double)g, rb / 3)));
  // A radius below one pixel would divide by zero: such a crater is one
  // pixel wide.
  const int r = std::max(1, TruncateToInt(std::max((double)g, rb)));
  const int x0 = std::max(field.left, cx - r), x1 = std::min(field.left + field.width - 1, cx + r);
  const int y0 = std::max(0, cy - r), y1 = std::min(field.height - 1, cy + r);
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      const double dx = (double)(cx - x) / r, dy = (double)(cy - y) / r;
      const double r2 = dx * dx + dy * dy;
      // p reaches 1 at two thirds of the radius. The profile climbs from rim - 1 at the centre to
      // rim there, then falls back and is held at 0: with rim 0.5 it ends at p 1.25, about 0.75 of
      // the radius.
      const double p = 2.25 * r2;
      double profile = rim - sqrt(fabs(1 - p));
      profile = p > 1 ? std::max(profile, 0.0) : std::max(profile, -10.0);
      double dv = pow((double)r, e) * profile;
      // At the centre a change that would truncate to 0 becomes a whole step, so it is not lost in
      // rounding.
      if (x == cx && y == cy && TruncateToInt(dv) == 0) dv = dv < 0 ? -1 : 1;
      dv *= depth;
      // w is the share of the old ground: 0 at the centre, 1 from r2 = fr outwards. With fr 0.8
      // and r2 0.5 it is (0.2 / 0.5 - 0.2) / 0.8 = 0.25. As fr stays below 1, capping b there
      // keeps the divisor above 0.
      const double b = std::min(fr, r2);
      const double w = ((1 - fr) / (1 - b) - (1 - fr)) / fr;
      int& old = field.At(x, y);
      old = std::min(kMaxCraterHeight, TruncateToInt((dv + mean) * (1 - w) + w * (dv + old)));
    }
}

void PressCraters(CHeightField& field, int right) {
  const double depth = RandomDouble(3, 10);
  const double e = RandomDouble(0.7, 1.7);
  const int z = RandomInRange(20, 100);
  const int count = z + RandomInRange(30, 100);
  for (int k = 0; k < count; ++k) {
    const int cx = RandomInRange(field.left, right - 1);
    const int cy = RandomInRange(0, field.height - 1);
    const double q = RandomDouble(0, 0.9999);
    // Small radii are the common case: q 0 gives 0.56, q 0.5 gives 0.8 and only q near 0.9999
    // gives 56. The cap on q keeps 1 - q above zero.
    const double rb = sqrt(1 / ((1 - q) * 3.141592));
    // k starts at 0, so z + 1 large craters come first and the remaining 29 to 99 only raise
    // single pixels, on ground already pressed.
    if (k <= z) {
      const int g = RandomInRange(10, TruncateToInt((double)right / z * 2 + 1));
      PressLargeCrater(field, cx, cy, g, rb, e, depth);
    } else {
      const double mean = field.Mean(cx, cy, 1);
      // Added in doubles and limited to the int range: on a tiny element
      // the same pixel is raised by its own mean again and again.
      int& height = field.At(cx, cy);
      height = TruncateToInt((double)height + TruncateToInt(RandomInRange(1, 8) * depth + mean));
    }
  }
}

DWORD Bytes(int b2, int b1, int b0) {
  return ((DWORD)(b2 & 0xFF) << 16) | ((DWORD)(b1 & 0xFF) << 8) | (DWORD)(b0 & 0xFF);
}

// The earth's palette by height: blue to green, green to grey, grey to
// white, each colour varied a little.
void FillEarthPalette(DWORD palette[256], int levelA, int levelB) {
  // levelA must lie above 0 and below levelB, and levelB below 255, or a divisor would be 0; the
  // caller draws 10 to 80 and 81 to 160.
  for (int i = 0; i < 256; ++i) {
    DWORD c1, c2;
    double t;
    if (i < levelA) {
      c2 = Bytes(0, 0, 255 - RandomInRange(0, 30));
      c1 = Bytes(0, 255 - RandomInRange(0, 30), 0);
      t = (double)i / levelA;
    } else if (i <= levelB) {
      c2 = Bytes(0, 255 - RandomInRange(0, 30), 0);
      const int g2 = 150 - RandomInRange(0, 30), g1 = 150 - RandomInRange(0, 30);
      c1 = Bytes(g2, g1, 150 - RandomInRange(0, 30));
      t = (double)(i - levelA) / (levelB - levelA);
    } else {
      const int a2 = 150 - RandomInRange(0, 30), a1 = 150 - RandomInRange(0, 30);
      c2 = Bytes(a2, a1, 150 - RandomInRange(0, 30));
      const int b2 = 255 - RandomInRange(0, 30), b1 = 255 - RandomInRange(0, 30);
      c1 = Bytes(b2, b1, 255 - RandomInRange(0, 30));
      t = (double)(i - levelB) / (255 - levelB);
    }
    palette[i] = MixColours(c1, c2, t, 0);
  }
}

}  // namespace

// Craters and earth share one path: noise fills a height field, craters are pressed into it unless
// it is the earth, then each pixel is shaded by its slope against the pixel before it and painted
// flat or as a column. The field keeps the heights because painting overwrites the source.
void GenerateCraters(CEffectState& state, BOOL earth) {
  const int w = state.right, h = state.height;
  if (w <= state.left || h <= 0) return;
  std::unique_ptr<CPerlinNoise> noise = MakeNoise(10, 40, TableSizeOf(state), 10, earth ? 100 : 500);
  CHeightField field(state.left, w - state.left, h);
  const std::vector<double> columns = ColumnFractions(state);
  // The same noise is read twice: FALSE makes the row the first coordinate, TRUE (in ColumnGrid)
  // the column. One result sets the scale, the other the height.
  CNoiseGrid across(*noise, columns.data(), (int)columns.size(), FALSE);
  CNoiseGrid along = ColumnGrid(*noise, columns);
  for (int y = h - 1; y >= 0; --y) {
    const double v = (double)y / h;
    const double* scales = across.Row(v);
    const double* heights = along.Row(v);
    for (int x = state.left; x < w; ++x) {
      // With both sums 0.5 a crater field gets 1.5 * 750 = 1125 and the earth 1.5 * 96 = 144. The
      // earth packs its level as grey, so neighbours one level apart differ by 65793 and the slope
      // meets its limit.
      const double m = (scales[x - state.left] + 1) * (earth ? 64 : 500);
      const int value = TruncateToInt((heights[x - state.left] + 1) * m);
      field.At(x, y) = earth ? (int)Grey(value) : value;
    }
  }
  if (!earth) PressCraters(field, w);
  const int th = state.smartPreserveType == 4 ? WindowThreshold(state) : RandomInRange(50, 250);
  double light[2 * kMaxSlope + 1];
  // light + 127, times 255 / 256, becomes the shade: slope -52 gives 0, flat ground 127, and
  // rising slopes stay at 127. The factor brings the sine's angle to 1.5708 at slope 52, so a ends
  // at 1.
  for (int s = -kMaxSlope; s <= kMaxSlope; ++s) {
    const double a = sqrt(sin(abs(s) * 0.03020761538461539));
    light[s + kMaxSlope] = s > 0 ? (a + 1) * 0.5 : 0.5 - 127 * a;
  }
  const int base2 = RandomInRange(0, 120), base1 = RandomInRange(0, 120);
  const DWORD baseColour = Bytes(base2, base1, RandomInRange(0, 120));
  DWORD shades[256], ground[256];
  for (int i = 0; i < 256; ++i) shades[i] = MixColours(baseColour, 0xFFFFFF, i / 256.0, 1);
  const int levelA = RandomInRange(10, 80);
  const int levelB = RandomInRange(81, 160);
  if (earth) FillEarthPalette(ground, levelA, levelB);
  int type = state.Number(earth ? "EARTH-TYPE:(" : "CRATERS-TYPE:(");
  if (type < 0 || type > 2) type = RandomInRange(0, 2);
  // The source holds the heights until the painting covers them.
  for (int y = 0; y < h; ++y)
    for (int x = state.left; x < w; ++x) SetColour(state.source.PixelAt(x, y), (DWORD)field.At(x, y));
  int base = 0, ext = 0, rowsPainted = 0;
  for (int y = h - 1; y >= 0; --y, ++rowsPainted) {
    int prev = field.values[(size_t)rowsPainted * field.width];
    for (int x = state.left; x < w; ++x) {
      const int height = field.At(x, y);
      const int slope = std::max(-kMaxSlope, std::min(kMaxSlope, height - prev));
      const int shade = ClampByte(TruncateToInt((light[slope + kMaxSlope] + 127) * 255 / 256));
      const int l = height & 0xFF;
      // Updated before the preserve test, so a kept pixel still serves as the neighbour of the
      // next.
      prev = height;
      if (Preserved(state, x, y, l, th)) {
        // The first nonzero level kept becomes the ground line that column heights are measured
        // from; without smart preserve it stays 0.
        if (base == 0) base = l;
        continue;
      }
      const DWORD colour =
          earth ? MixColours(0, ground[l], ClampByte(250 - (int)(shades[shade] & 0xFF)) / 255.0, 0)
                : shades[shade];
      if (type == 0) {
        SetColour(state.source.PixelAt(x, y), colour);
        continue;
      }
      // A running average that carries over from pixel to pixel and row to row. From 0, with base
      // 0 and a steady l of 200, it goes 10, 15, 17, 18, 19 and stays, so the visiting order
      // shapes the columns.
      ext = (ext + (l - base) / 10) / 2;
      if (ext < 0) continue;
      // y falls from row to row, so the columns of later rows paint over those of earlier ones.
      // The run is clipped at the last row.
      for (int k = 0; k <= ext && y + k < h; ++k) SetColour(state.source.PixelAt(x, y + k), colour);
      if (type == 2 && ext >= 1 && y + ext + 1 < h) state.source.ScalePixel(x, y + ext + 1, 0.9);
    }
  }
}

void GenerateWood(CEffectState& state) {
  const double sx = RandomDouble(0.7, 1.3);
  const double sy = RandomDouble(0.7, 1.3);
  const int rings = RandomInRange(1, 10);
  int light[3], dark[3];
  for (int k = 2; k >= 0; --k) light[k] = RandomInRange(200, 255);
  for (int k = 2; k >= 0; --k) dark[k] = RandomInRange(0, 100);
  const DWORD lightColour = (DWORD)light[0] | ((DWORD)light[1] << 8) | ((DWORD)light[2] << 16);
  const DWORD darkColour = (DWORD)dark[0] | ((DWORD)dark[1] << 8) | ((DWORD)dark[2] << 16);
  std::unique_ptr<CPerlinNoise> grain = MakeNoise(0.5, 5, 100, 4);
  DWORD palette[256];
  for (int i = 0; i < 256; ++i)
    palette[i] = MixColours(lightColour, darkColour, grain->OctaveSum1(i / 256.0) + i / 256.0, 1);
  std::unique_ptr<CPerlinNoise> noise = MakeNoise(0.5, 5, TableSizeOf(state), 4);
  const int th = WindowThreshold(state);
  const std::vector<double> columns = ColumnFractions(state);
  std::vector<double> stretched;
  for (double u : columns) stretched.push_back(sx * u);
  CNoiseGrid ringGrid = ColumnGrid(*noise, stretched);
  CNoiseGrid grainGrid(*noise, columns.data(), (int)columns.size(), FALSE);
  for (int y = state.height - 1; y >= 0; --y) {
    const double v = (double)y / state.height;
    const double* ringSums = ringGrid.Row(v * sy);
    const double* grainSums = grainGrid.Row(v * 50);
    for (int x = state.left; x < state.right; ++x) {
      const double n = ringSums[x - state.left] * rings;
      // The fraction jumps back to 0 at each whole n and so draws a ring edge. With a sum of 0.37,
      // 5 rings and e 0.3: n 1.85, fr 0.85, (0.015 + 0.85) * 255 = 220.6, index 221. A negative n
      // gives a negative fraction, so the index is clamped.
      const double fr = n - TruncateToInt(n);
      const double e = grainSums[x - state.left];
      const int index = std::min(255, std::max(0, TruncateToInt(ceil((e * (1 - fr) / 3 + fr) * 255))));
      if (Preserved(state, x, y, index, th)) continue;
      SetColour(state.source.PixelAt(x, y), palette[index]);
    }
  }
}

namespace {

DWORD PaletteColour(const BYTE table[3][256], int level) {
  return (DWORD)table[0][level] | ((DWORD)table[1][level] << 8) | ((DWORD)table[2][level] << 16);
}

// The runs of the Perlin picture's first method: every pixel not kept by
// smart preserve paints its colour over the run of pixels from it up its
// column (rows y to y + run - 1), the rows taken from the top down, so a
// pixel ends with the colour of the lowest row whose run reaches it. The
// runs are noted first and each pixel painted once with that colour,
// which gives the same picture as painting every run (up to 51 pixels
// for each pixel) in turn.
class CPerlinRuns {
 public:
  explicit CPerlinRuns(const CEffectState& state)
      : m_left(state.left), m_width(state.right - state.left), m_height(state.height) {}

  // Room for every pixel's run, before rows are noted side by side.
  void Prepare() {
    if (m_width <= 0 || m_height <= 0) return;
    m_runs.assign((size_t)m_width * m_height, 0);
    m_levels.assign(m_runs.size(), 0);
  }

  void Set(int x, int y, int level, int run) {
    if (run <= 0 || m_runs.empty()) return;
    // Each pixel has bytes of its own, so bands may call this at the same time; the run is cut to
    // fit a byte.
    const size_t at = Index(x - m_left, y);
    m_runs[at] = (BYTE)std::min(run, kLongestRun);
    m_levels[at] = (BYTE)level;
  }

  // Walks every column up from the bottom row, keeping in order the rows
  // whose runs may still reach the current one (at most kRing of them, as
  // no run is longer than kLongestRun).
  void Paint(CEffectState& state, const BYTE table[3][256]) const {
    if (m_runs.empty()) return;
    // first and end count the rows dropped and added so far; only the ring index is taken modulo
    // kRing, so equal counts mean that no row is waiting.
    std::vector<int> ring((size_t)m_width * kRing);
    std::vector<int> first((size_t)m_width, 0), end((size_t)m_width, 0);
    for (int y = 0; y < m_height; ++y)
      for (int c = 0; c < m_width; ++c) {
        int* rows = &ring[(size_t)c * kRing];
        // Added before expired rows are dropped, so rows y - 255 to y may be held together: 256,
        // one more than kLongestRun.
        if (m_runs[Index(c, y)] != 0) rows[end[c]++ % kRing] = y;
        // Row 3 with run 5 covers 3 to 7 and row 5 with run 2 covers 5 and 6. Row 3 stays in
        // front, so it colours all of 3 to 7; at y 8 both are dropped. An expired row behind a
        // longer one does no harm, as only the front is read.
        while (first[c] != end[c]) {
          const int from = rows[first[c] % kRing];
          if (from + m_runs[Index(c, from)] > y) break;
          ++first[c];
        }
        if (first[c] == end[c]) continue;
        const int from = rows[first[c] % kRing];
        SetColour(state.source.PixelAt(m_left + c, y),
                  PaletteColour(table, m_levels[Index(c, from)]));
      }
  }

 private:
  static constexpr int kLongestRun = 255;
  static constexpr int kRing = kLongestRun + 1;

  size_t Index(int column, int y) const { return (size_t)y * m_width + column; }

  int m_left, m_width, m_height;
  std::vector<BYTE> m_runs;    // 0: the pixel paints nothing
  std::vector<BYTE> m_levels;
};

}  // namespace

void GeneratePerlin(CEffectState& state) {
  const int palette = state.Number("PERLIN-PALETTE:(");
  int method = state.Number("PERLIN-METHOD:(");
  // 0 lets chance choose; any number other than 2 acts as method 1 below.
  if (method == 0) method = RandomInRange(1, 2);
  double phase[3];
  for (int k = 0; k < 3; ++k) phase[k] = RandomDouble(0, 6.3);
  const double period = RandomDouble(0.5, 5);
  BYTE table[3][256] = {};
  // The colour wave covers 3.14 / period radians over the table, from a small part of a wave at
  // period 5 to a whole one at 0.5.
  FillPaletteTables(palette, table, [&](int k, int i) {
    return (BYTE)TruncateToInt(fabs(sin(3.14 / period * i / 255 + phase[k])) * 255);
  });
  const int th = WindowThreshold(state);
  std::unique_ptr<CPerlinNoise> noise = MakeNoise(0.1, 40, TableSizeOf(state));
  const std::vector<double> columns = ColumnFractions(state);
  CNoiseGrid grid = ColumnGrid(*noise, columns);
  CPerlinRuns runs(state);
  if (method != 2) runs.Prepare();
  // From the top row down, in bands each with a grid of its own; a
  // preserve level drawn at random takes its draws in the order of one
  // pass.
  auto drawRows = [&](int first, int end) {
    CNoiseGrid rows = grid;
    for (int row = first; row < end; ++row) {
      const int y = state.height - 1 - row;
      const double* sums = rows.Row((double)y / state.height);
      for (int x = state.left; x < state.right; ++x) {
        // The level wraps instead of stopping at the ends: a sum of 1 gives 255, but 1.1 gives
        // 267, which becomes 11 and leaves a sharp edge.
        const int pos = NoiseLevel(sums[x - state.left]);
        if (Preserved(state, x, y, pos, th)) continue;
        if (method != 2) {
          // pos 200 over th 50 gives a run of 30; a pos less than 5 above th gives 0 or less,
          // which Set ignores, so that pixel starts no run.
          runs.Set(x, y, pos, (pos - th) / 5);
          continue;
        }
        SetColour(state.source.PixelAt(x, y), PaletteColour(table, pos));
      }
    }
  };
  if (state.smartPreserve != 0 && state.randomLevelFlag)
    drawRows(0, state.height);
  else
    ForEachRowBand(state.height, state.right - state.left, drawRows);
  // Needs the runs of every row, so it must follow the passes above.
  if (method != 2) runs.Paint(state, table);
}

void GenerateClouds(CEffectState& state) {
  const int layers = RandomInRange(3, 10);
  const std::vector<double> columns = ColumnFractions(state);
  // Lives across the layers: entries from limit upwards keep what earlier layers left, 0 at first.
  // The filled part falls from 255 at level 0 towards 30 at limit. It holds one byte per level,
  // which becomes the lowest channel alone.
  BYTE table[256] = {};
  for (int layer = 0; layer < layers; ++layer) {
    const int limit = state.smartPreserve != 0 ? RandomInRange(state.windowLo, state.windowHi) : 255;
    RandomInRange(0, 255);  // a hue, drawn to keep the order of the draws
    for (int i = 0; i < limit && i < 256; ++i) {
      const double t = (double)i / limit;
      table[i] = (BYTE)TruncateToInt(30 * t + 255 * (1 - t));
    }
    std::unique_ptr<CPerlinNoise> noise = MakeNoise(1, 10, TableSizeOf(state));
    CNoiseGrid grid = ColumnGrid(*noise, columns);
    for (int y = state.height - 1; y >= 0; --y) {
      const double* sums = grid.Row((double)y / state.height);
      for (int x = state.left; x < state.right; ++x) {
        const int pos = NoiseLevel(sums[x - state.left]);
        int l = pos;
        // Worked out in every layer though only layer 0 uses it: with randomLevelFlag set each
        // call takes a draw, and skipping it would change the later layers.
        if (state.smartPreserve != 0) l = PreserveLevel(state, x, y, l);
        DWORD* pixel = state.source.PixelAt(x, y);
        if (layer > 0) {
          // Reached in layer 0 only. A level above limit keeps the wallpaper here, the opposite
          // side from Preserved.
          SetColour(pixel, MixColours(*pixel, table[pos], 1 - pos / 255.0, 1));
        } else if (state.smartPreserve != 0 && limit < l) {
          *pixel = *state.canvas.PixelAt(x, y);
        } else {
          SetColour(pixel, table[pos]);
        }
      }
    }
  }
}

void GenerateTwoMix(CEffectState& state) {
  const std::vector<double> columns = ColumnFractions(state);
  // Not cleared between layers. Layer 2 fills entries below its limit but paints levels above it,
  // so its pixels read colours that the earlier layers left.
  BYTE table[3][256] = {};
  for (int layer = 0; layer < 3; ++layer) {
    // limit is both the filled length of the table and the paint test: layer 0 preserves below it,
    // layer 1 paints below it, layer 2 above it.
    int limit;
    if (layer == 0)
      limit = state.smartPreserve != 0 ? RandomInRange(state.windowLo, state.windowHi) : 255;
    else
      limit = layer == 1 ? RandomInRange(150, 220) : RandomInRange(50, 150);
    int c[6];
    for (int k = 0; k < (layer == 2 ? 6 : 3); ++k) c[k] = RandomInRange(0, 255);
    for (int i = 0; i < limit && i < 256; ++i) {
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
        // Drawn a2, b2, a1, b1, a0, b0.
        for (int k = 0; k < 3; ++k)
          table[2 - k][i] = (BYTE)MixColours((DWORD)c[2 * k], (DWORD)c[2 * k + 1], t, 1);
      }
    }
    static const double kFrequency[3] = {10, 5, 7};
    std::unique_ptr<CPerlinNoise> noise =
        MakeNoise(layer == 2 ? 0.1 : 1, kFrequency[layer], TableSizeOf(state));
    CNoiseGrid grid = ColumnGrid(*noise, columns);
    for (int y = state.height - 1; y >= 0; --y) {
      const double* sums = grid.Row((double)y / state.height);
      for (int x = state.left; x < state.right; ++x) {
        const int pos = NoiseLevel(sums[x - state.left]);
        const DWORD colour =
            (DWORD)table[0][pos] | ((DWORD)table[1][pos] << 8) | ((DWORD)table[2][pos] << 16);
        DWORD* pixel = state.source.PixelAt(x, y);
        if (layer == 0) {
          if (!Preserved(state, x, y, pos, limit)) SetColour(pixel, colour);
        } else if (layer == 1 ? pos < limit : pos > limit) {
          SetColour(pixel, MixColours(*pixel, colour, pos / 255.0, 1));
        }
      }
    }
  }
}

void GenerateMarble(CEffectState& state) {
  std::unique_ptr<CPerlinNoise> noise = MakeNoise(2, 20, TableSizeOf(state));
  const int th = WindowThreshold(state);
  const int horizontal = RandomInRange(0, 1);
  const std::vector<double> columns = ColumnFractions(state);
  CNoiseGrid grid = ColumnGrid(*noise, columns);
  for (int y = state.height - 1; y >= 0; --y) {
    const double* sums = grid.Row((double)y / state.height);
    for (int x = state.left; x < state.right; ++x) {
      const double n = sums[x - state.left];
      // a runs over 0..3.14, so 100 * a alone gives about 50 stripes, along x or y as horizontal
      // says; each unit of noise shifts them by 30 radians, which bends them into veins.
      const double a = horizontal ? x * 3.14 / state.right : y * 3.14 / state.height;
      const int pos = ClampByte(TruncateToInt((cos(30 * n + 100 * a) + 1) * 127));
      if (Preserved(state, x, y, pos, th)) continue;
      // Rounds the grey down to a step of 10: pos 200 gives 19.6, then 19, then 190.
      SetColour(state.source.PixelAt(x, y), Grey(TruncateToInt(pos * 0.09803921568627451) * 10));
    }
  }
}

namespace {

typedef std::complex<double> Complex;

// The coefficients and points the lands and the water share.
struct CLandWaves {
  // t grows by dt for each pixel and, divided by ts, slowly shifts the part of the pattern tied to
  // points 2 and 3; d is the length distances are measured against.
  double a1, a2, a3, a4, a5;
  double s1, s2, ts, dt, t;
  int px[4], py[4];
  double d;
};

// a5 is drawn for the lands only, so the flag also decides how the later draws fall. d is left
// unset: DrawDistance must fill it before Reach is used.
void DrawLandWaves(const CEffectState& state, BOOL withA5, CLandWaves* c) {
  c->a1 = RandomDouble(1, 3);
  c->a2 = c->a1 - RandomDouble(1, 3);
  c->a3 = RandomDouble(1, 3);
  c->a4 = c->a3 - RandomDouble(1, 3);
  c->a5 = withA5 ? RandomDouble(1, 3) : 0;
  c->s1 = RandomDouble(1, 30);
  c->s2 = RandomDouble(1, 30);
  c->ts = RandomDouble(100, 1000);
  c->dt = RandomDouble(0, 1);
  c->t = RandomDouble(0.0001, 0.2);
  for (int i = 0; i < 4; ++i) {
    c->px[i] = RandomInRange(0, state.right);
    c->py[i] = RandomInRange(0, state.height);
  }
}

void DrawDistance(const CEffectState& state, CLandWaves* c) {
  c->d = PointDistance(0, 0, state.right, state.height) + RandomInRange(-300, 300);
}

// The distance from (x, y) to point i over the diagonal.
double Reach(const CLandWaves& c, int x, int y, int i) {
  return PointDistance(x, y, c.px[i], c.py[i]) / c.d;
}

BYTE WaveByte(const CRandomWave& wave, double s) { return (BYTE)TruncateToInt(wave.Evaluate(s)); }

// A fractal value as a table position: non-finite and huge values are
// limited before the conversion, and the remainder is never negative.
int FractalPosition(double value) {
  if (!(value == value)) value = 0;
  value = std::max(-1e9, std::min(1e9, value));
  const int p = TruncateToInt(value) % 255;
  return p < 0 ? p + 255 : p;
}

}  // namespace

void GenerateMaze(CEffectState& state) {
  static BYTE maze[100][100];
  memset(maze, 0, sizeof(maze));
  for (int r = 1; r <= 99; r += 2)
    for (int c = 1; c <= 97; c += 2) {
      maze[r][c] = 255;
      // Out of 100, 45 values open the next row, 45 the next column and 10 neither. c stops at 97,
      // so c + 1 needs no check, while r reaches 99 and does.
      const int b = RandomInRange(1, 100);
      if (b >= 56) {
        if (r + 1 < 100) maze[r + 1][c] = 255;
      } else if (b >= 11) {
        maze[r][c + 1] = 255;
      }
      // About one cell in 51 may also open backwards, and only where neither way back is open yet;
      // this draw comes first in the test, so it is taken for every cell.
      if (RandomInRange(0, 50) == 50 && maze[r - 1][c] == 0 && maze[r][c - 1] == 0) {
        if (RandomInRange(1, 100) < 51)
          maze[r][c - 1] = 255;
        else
          maze[r - 1][c] = 255;
      }
    }
  const int th = WindowThreshold(state);
  for (int y = state.height - 1; y >= 0; --y)
    for (int x = state.left; x < state.right; ++x) {
      const int gx = std::min(99, TruncateToInt(100.0 * x / state.right));
      const int gy = std::min(99, TruncateToInt(100.0 * y / state.height));
      const int pos = maze[gx][gy];
      if (Preserved(state, x, y, pos, th)) continue;
      const DWORD colour = Grey(TruncateToInt(pos * 0.09803921568627451) * 10);
      SetColour(state.source.PixelAt(x, y), colour);
      // Level 255 gives n 12: pixels scaled by 0, 1 / 12 and so on up to 11 / 12, each repainted
      // first so that earlier scalings do not add up. Level 0 paints no column.
      const int n = pos / 20;
      int count = 0;
      for (; count < n && y + count < state.height; ++count) {
        *state.source.PixelAt(x, y + count) = colour;
        state.source.ScalePixel(x, y + count, (double)count / n);
      }
      if (y + count < state.height) state.source.ScalePixel(x, y + count, 0.9);
    }
}

void GenerateFractal(CEffectState& state) {
  const int palette = state.Number("FRACTAL-PALETTE:(");
  double phase[3];
  for (int k = 0; k < 3; ++k) phase[k] = RandomDouble(0, 6.3);
  const double period = RandomDouble(100, 255);
  BYTE table[3][256] = {};
  FillPaletteTables(palette, table, [&](int k, int i) {
    const int s = TruncateToInt(fabs(sin(i / period * 1.57 + phase[k])) * 255) & 0xFF;
    // Folds the wave around 127: 0 gives 147, 127 gives 20 and 255 gives 148, so no channel falls
    // below 20.
    return (BYTE)(abs(s - 127) + 20);
  });
  double w = RandomDouble(0, 0.99);
  const double small = RandomDouble(0.001, 5);
  const double large = RandomDouble(100, 300);
  const double cr = RandomDouble(0, 550) * 0.01 - 1;
  const double ci = RandomDouble(0, 550) * 0.01 - 1;
  const Complex c(cr, ci);
  const double x0 = 6 * w - 12, x1 = 12 - 6 * w;
  const double y0 = 4.5 * w - 9, y1 = 9 - 4.5 * w;
  const int classic = RandomInRange(0, 1);
  const int swing = RandomInRange(0, 1);
  int k[5];
  for (int i = 0; i < 5; ++i) k[i] = RandomInRange(2, 4);
  const double dw = RandomDouble(0, 0.1);
  // w is not reset between pixels, so with swing on each pixel depends on those before it, and the
  // order, column by column, is part of the picture.
  for (int x = state.left; x < state.right; ++x)
    for (int y = 0; y < state.height; ++y) {
      Complex z(x0 + (x1 - x0) * x / state.right, y0 + (y1 - y0) * y / state.height);
      DWORD* pixel = state.source.PixelAt(x, y);
      DWORD colour = 0;
      BOOL done = FALSE;
      for (int i = 0; i < 99 && !done; ++i) {
        // f1 and f2 are the fractions of the two magnet fractals, whose squares w blends. Both
        // give 1 for z = 1, which is why the loop watches for z settling there.
        const Complex f1 = (z * z + c - 1.0) / (2.0 * z + c - 2.0);
        const Complex g = z * c - z - c;
        const Complex h = z * z + c * z - 2.0 * z - c;
        Complex n, d;
        if (classic) {
          n = z * z * z + 3.0 * g + c * c + 2.0;
          d = 3.0 * h + 3.0 + c * c;
        } else {
          const Complex z3 = z * z * z, c2 = c * c;
          // Same formula with the fixed factors 3 replaced by separate ones for real and imaginary
          // parts; with every k at 3 it equals the classic case.
          n = Complex(z3.real() + k[0] * g.real() + c2.real() + 2, z3.imag() + k[1] * g.imag() + c2.imag());
          d = Complex(k[2] * h.real() + k[3] + c2.real(), k[4] * h.imag() + c2.imag());
        }
        const Complex f2 = n / d;
        z = w * f1 * f1 + (1 - w) * f2 * f2;
        if (swing) {
          const int s = TruncateToInt(std::max(-1e9, std::min(1e9, z.real() + z.imag())));
          w += (s % 2 == 0) ? dw : -dw;
        }
        // std::norm is the squared length, so a large of 100 means a distance of 10.
        const double size = std::norm(z);
        const double near1 = std::norm(z - 1.0);
        if (!(size <= large)) {  // huge or not finite: escaped
          const int pos = FractalPosition(near1 + size);
          colour = (DWORD)table[0][pos] | ((DWORD)table[1][pos] << 8) | ((DWORD)table[2][pos] << 16);
          done = TRUE;
        } else if (near1 < small) {
          if (state.smartPreserve != 0) {
            *pixel = *state.canvas.PixelAt(x, y);
            colour = *pixel;
          } else {
            const int pos = 255 - FractalPosition(near1 + size);
            colour = (DWORD)table[0][pos] | ((DWORD)table[1][pos] << 8) | ((DWORD)table[2][pos] << 16);
          }
          done = TRUE;
        }
      }
      // A pixel that neither escapes nor settles in 99 steps is painted black.
      SetColour(pixel, colour);
    }
}

namespace {

// The lands' colour at (x, y) at the running value t.
DWORD LandColour(const CLandWaves& c, const CRandomWave& vb, const CRandomWave& vg,
                 const CRandomWave& vr, double gain, double t, int x, int y) {
  // The terms from points 0 and 1 are fixed for a pixel; those from 2 and 3 also depend on t. The
  // function changes no state of its own or of c.
  const double d1 = Reach(c, x, y, 0) * c.s1;
  const double d2 = Reach(c, x, y, 1) * c.s2;
  const double a = sin(d1 * c.a1 + c.a2) * cos(d1 * c.a3 + c.a4) +
                   sin(d2 * c.a4 + c.a3) * cos(d2 * c.a2 + c.a1);
  const double b = cos(d2 * c.a2 + c.a4) * sin(d2 * c.a4 + c.a1) +
                   sin(d1 * c.a3 + c.a2) * cos(d1 * c.a3 + c.a2);
  const double cc = cos(d1 * c.a4 + c.a2) * sin(d1 * c.a3 + c.a5) +
                    sin(d2 * c.a3 + c.a1) * sin(d2 * c.a2 + c.a1);
  // With ts 500, t 50000 gives m 100: point 3 then stands 100 pixels further right.
  const double m = t / c.ts;
  const double e1 = Reach(c, x, y, 2) * (m + c.s1);
  const double e2 = PointDistance(x, y, TruncateToInt(c.px[3] + m), c.py[3]) / c.d * c.s2;
  const double e = sin(e2 * c.a2 + c.a1);
  const double a2 = cos(e1 * c.a1 + c.a2) * cos(e1 * c.a3 + c.a4) + a + sin(e2 * c.a4 + c.a3) * e;
  const double b2 = cos(e2 * c.a2 + c.a4) * sin(e2 * c.a4 + c.a1) +
                    sin(e1 * c.a3 + c.a2) * cos(e1 * c.a3 + c.a2) + b;
  const double c2 =
      fabs(cos(e1 * c.a4 + c.a2) * sin(e1 * c.a3 + c.a5) + cc + sin(e2 * c.a3 + c.a1) * e) * gain;
  return (DWORD)WaveByte(vb, fabs(a2) * gain) | ((DWORD)WaveByte(vg, fabs(b2) * gain) << 8) |
         ((DWORD)WaveByte(vr, c2) << 16);
}

}  // namespace

// Painted from the bottom right, t growing by dt at every pixel; the rows
// are drawn in bands, each from its first row's t.
void GenerateLands(CEffectState& state) {
  CLandWaves c;
  DrawLandWaves(state, TRUE, &c);
  CRandomWave vb, vg, vr;
  vb.Create(255, 1);
  vg.Create(255, 1);
  vr.Create(255, 1);
  DrawDistance(state, &c);
  const double gain = RandomDouble(0.5, 5);
  const int columns = std::max(0, state.right - state.left);
  const std::vector<double> rowT = RunningSumAtRows(c.t, c.dt, state.height, columns);
  ForEachRowBand(state.height, columns, [&](int first, int end) {
    double t = first < end ? rowT[(size_t)first] : 0;
    for (int row = first; row < end; ++row) {
      const int y = state.height - 1 - row;
      for (int x = state.right - 1; x >= state.left; --x) {
        // Advanced before the window test, so skipped pixels count and the starting values in rowT
        // stay true.
        t += c.dt;
        if (!WindowPassesAt(state.canvas, x, y - 1, state.windowLo, state.windowHi)) continue;
        SetColour(state.source.PixelAt(x, y), LandColour(c, vb, vg, vr, gain, t, x, y));
      }
    }
  });
}

// Three effects share one loop. The land branch raises a column of wallpaper colour and ends the
// pixel there; otherwise the pixel is refilled from a displaced canvas position, with or without
// the granular tiles. The land test comes first, so 3DLAND wins over SQGRAN.
void GenerateWaterLand(CEffectState& state) {
  const BOOL land = state.HasWord("3DLAND");
  const BOOL gran = state.HasWord("SQGRAN");
  const int ws = state.Number("EFFECT-WAVE-STR:(");
  const int ls = state.Number("EFFECT-LAND-STR:(");
  const int shade = state.Number("EFFECT-LAND-SHD:(");
  int gs = state.Number("EFFECT-GRAN-STR:(");
  // Also keeps the remainders below from dividing by 0.
  if (gs == 0) gs = 30;
  int method = state.Number("EFFECT-LAND-MET:(");
  if (method == 0) method = RandomInRange(1, 2);
  std::unique_ptr<CPerlinNoise> noise;
  if (method == 2) noise = MakeNoise(0.1, 40, TableSizeOf(state));
  // The lower bound halved as a signed number: a negative strength stays
  // a small negative bound.
  const int amplitude = RandomInRange((ws / 2) / 2, ws / 2);
  CLandWaves c;
  DrawLandWaves(state, FALSE, &c);
  DrawDistance(state, &c);
  for (int y = state.height - 1; y >= 0; --y)
    for (int x = state.right - 1; x >= state.left; --x) {
      c.t += c.dt;
      const int out =
          land ? 0 : (WindowPassesAt(state.canvas, x, y - 1, state.windowLo, state.windowHi) ? 0 : 1);
      const double u = (double)x / state.right;
      const double v = (double)y / state.height;
      double p = v * c.s2, q = u * c.s1;
      if (land) {
        p = method == 1 ? Reach(c, x, y, 0) * c.s1 : 0;
        q = method == 1 ? Reach(c, x, y, 1) * c.s2 : 0;
      }
      const double s1 = sin(q * c.a4 + c.a3) * cos(q * c.a2 + c.a1) +
                        sin(p * c.a1 + c.a2) * cos(p * c.a3 + c.a4);
      if (land) {
        DWORD colour = *state.canvas.PixelAt(x, y);
        double h;
        if (method == 2) {
          h = (noise->OctaveSum2(u, v) + 1) * 0.5;
        } else {
          const double m = c.t / c.ts;
          const double d3 = Reach(c, x, y, 2) * (c.s1 + m);
          const double d4 = PointDistance(x, y, TruncateToInt(c.px[3] + m), c.py[3]) / c.d * c.s2;
          // Four products, each within -1..1, so a quarter of the sum's size lies in 0..1.
          h = fabs(cos(d3 * c.a3 + c.a4) * cos(d3 * c.a1 + c.a2) + s1 +
                   sin(d4 * c.a4 + c.a3) * sin(d4 * c.a2 + c.a1)) * 0.25;
        }
        // h 0.5, ls 40 and y 10 give top 30, so rows 10 to 29 are painted. A strength of 0 paints
        // none.
        const int top = TruncateToInt(h * ls + y);
        if (shade) {
          const double k = 0.6 * h;
          DWORD shaded = colour & 0xFF000000u;
          for (int b = 0; b < 3; ++b) {
            const int byte = (int)((colour >> (8 * b)) & 0xFF);
            shaded |= (DWORD)(TruncateToInt(255 * k + byte * (1 - k)) & 0xFF) << (8 * b);
          }
          colour = shaded;
        }
        // The column is clipped to the strip's rows.
        const int end = std::min(top, state.height);
        for (int row = y; row < end; ++row) *state.source.PixelAt(x, row) = colour;
        if (shade) {
          // Widened because top may sit at the int limit, where adding 1 would overflow. x runs
          // from right to left, so column x + 1 of this row is already drawn and can take the
          // shadow.
          const long long above = (long long)std::max(top, y) + 1;
          if (x + 1 < state.right && above < state.height)
            state.source.ScalePixel(x + 1, (int)above, 0.9);
        }
        continue;
      }
      const double s2 = cos(q * c.a1 + c.a4) * sin(q * c.a3 + c.a2) +
                        cos(p * c.a1 + c.a4) * sin(p * c.a3 + c.a2);
      int fx, fy;
      if (gran) {
        // Splits each gs by gs tile along its diagonal: with gs 30, x 35 and y 50 leave 5 and 20,
        // the half where the two shifts change places.
        const BOOL lower = (unsigned)y % (unsigned)gs >= (unsigned)x % (unsigned)gs;
        fx = TruncateToInt((lower ? s2 : s1) * amplitude + x);
        fy = TruncateToInt((lower ? s1 : s2) * amplitude + y);
      } else {
        fx = TruncateToInt(amplitude * s1 + x);
        fy = TruncateToInt(amplitude * s2 + y);
      }
      DWORD* target = state.source.PixelAt(x, y);
      BYTE b[3] = {(BYTE)*target, (BYTE)(*target >> 8), (BYTE)(*target >> 16)};
      state.canvas.GetPixel(fx, fy, &b[0], &b[1], &b[2], 1, out);
      // s1 is at most 2, so the darkening stays within 2 / 9.
      if (!gran && s1 > 0)
        for (int k = 0; k < 3; ++k) b[k] = (BYTE)TruncateToInt(b[k] * (1 - s1 / 9));
      SetColour(target, (DWORD)b[0] | ((DWORD)b[1] << 8) | ((DWORD)b[2] << 16));
    }
}

// The tests are independent and their order is fixed: with several words given, later painters
// work over the earlier ones' pixels. Craters and earth run once between them, earth taking
// precedence.
void RunGenerators(CEffectState& state) {
  if (state.HasWord("GENE_QUILT")) GenerateQuilt(state);
  if (state.HasWord("GENE_CRATERS") || state.HasWord("GENE_EARTH"))
    GenerateCraters(state, state.HasWord("GENE_EARTH"));
  if (state.HasWord("GENE_WOOD")) GenerateWood(state);
  if (state.HasWord("GENE_PERLIN")) GeneratePerlin(state);
  if (state.HasWord("GENE_CLOUD")) GenerateClouds(state);
  if (state.HasWord("GENE_2MIX")) GenerateTwoMix(state);
  if (state.HasWord("GENE_MARBLE")) GenerateMarble(state);
  if (state.HasWord("GENE_3DMAZE")) GenerateMaze(state);
  if (state.HasWord("GENE_FRACTAL")) GenerateFractal(state);
  if (state.HasWord("GENE_LANDS")) GenerateLands(state);
  if (state.HasWord("WATER") || state.HasWord("3DLAND") || state.HasWord("SQGRAN"))
    GenerateWaterLand(state);
}
