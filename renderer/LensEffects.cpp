/*
 * Per-pixel effects on two work images: the canvas, holding the wallpaper strip, and the source,
 * holding the element's picture. The lenses and the brightness shading write wallpaper colours,
 * moved or recoloured, into the source; colour cutting and noise change the canvas in place and
 * set the composite mode to none. The random part and the broken mirror build their result in the
 * source and then copy it to the canvas. Loops cover the columns from left to right and all rows,
 * while reads from the canvas may also reach columns before left.
 */
#include "renderer/LensEffects.h"

#include <math.h>

#include <algorithm>

#include "renderer/EffectState.h"
#include "renderer/PerlinNoise.h"
#include "renderer/RandomWave.h"
#include "support/ColourFunctions.h"
#include "support/TextHelpers.h"

namespace {

// k counts from the lowest byte: of 0x00112233, k 0 gives 0x33 and k 2 gives 0x11.
BYTE Byte(DWORD pixel, int k) { return (BYTE)(pixel >> (8 * k)); }

// Keeps the top byte of pixel. Each colour is cut to its low 8 bits, so 256 would turn into 0:
// callers clamp first or use factors that cannot leave 0 to 255.
DWORD WithColours(DWORD pixel, int c0, int c1, int c2) {
  return (pixel & 0xFF000000u) | (DWORD)(c0 & 0xFF) | ((DWORD)(c1 & 0xFF) << 8) |
         ((DWORD)(c2 & 0xFF) << 16);
}

// The source pixel at (x, y) receives the canvas pixel (fromX, fromY),
// averaged with its present value when the window fails just below it.
void TakeCanvasPixel(CEffectState& state, int x, int y, int fromX, int fromY, int mirror = 0) {
  DWORD* target = state.source.PixelAt(x, y);
  // The present colours are loaded first because they are the other half of the average.
  BYTE c[3] = {Byte(*target, 0), Byte(*target, 1), Byte(*target, 2)};
  const int average =
      WindowPassesAt(state.canvas, x, y - 1, state.windowLo, state.windowHi) ? 0 : 1;
  state.canvas.GetPixel(fromX, fromY, &c[0], &c[1], &c[2], mirror, average);
  *target = WithColours(*target, c[0], c[1], c[2]);
}

// When lo is above hi, lo wins: Clamp(50, 10, 5) is 10.
int Clamp(long long v, long long lo, long long hi) {
  return (int)std::max(lo, std::min(v, hi));
}

// Moves [a, b) inside [0, size): shifted back from the far end, then from
// the near end (which may widen it again).
void FitSpan(long long* a, long long* b, long long size) {
  // With size 1000, [900, 1100) becomes [800, 1000) and [-50, 150) becomes [0, 200). A span longer
  // than size keeps its length and still ends beyond it.
  if (*b > size) {
    *a += size - *b;
    *b = size;
  }
  if (*a < 0) {
    *b -= *a;
    *a = 0;
  }
}

}  // namespace

// Replaces the picture by the wallpaper behind it, tinted or in grey, where the canvas passes the
// window; elsewhere the picture stays. CGLASS takes precedence over XRAY when both words are
// present.
void ApplyGreyLens(CEffectState& state) {
  const BOOL negative = state.HasWord("XRAY");
  // Tint and t are drawn once per call, so the whole element gets one even glass. t is the
  // wallpaper's share: tint 200 over 100 with t 0.5 gives 150.
  const DWORD tint = (DWORD)RandomInRange(0, 0xFFFFFF);
  const double t = RandomDouble(0.4, 0.9);
  const BOOL glass = state.HasWord("CGLASS");
  for (int y = 0; y < state.height; ++y) {
    for (int x = state.left; x < state.right; ++x) {
      if (!state.CanvasPasses(x, y)) continue;
      const DWORD behind = *state.canvas.PixelAt(x, y);
      DWORD* target = state.source.PixelAt(x, y);
      if (glass) {
        int c[3];
        for (int k = 0; k < 3; ++k)
          c[k] = ClampByte(TruncateToInt(Byte(tint, k) * (1 - t) + Byte(behind, k) * t));
        *target = WithColours(*target, c[0], c[1], c[2]);
        continue;
      }
      int g = Luma(Byte(behind, 2), Byte(behind, 1), Byte(behind, 0));
      if (negative) g = 255 - g;
      *target = WithColours(*target, g, g, g);
    }
  }
}

void ApplyMirrorLens(CEffectState& state) {
  const int horizontal = RandomInRange(0, 1);
  const int vertical = RandomInRange(0, 1);
  // With neither direction drawn the picture is left as it is.
  if (!horizontal && !vertical) return;
  for (int y = 0; y < state.height; ++y) {
    for (int x = state.left; x < state.right; ++x) {
      // The mirror axis belongs to the strip from column 0 to right, not to the element: with left
      // 100 and right 300, column 100 reads column 199 and column 299 reads column 0.
      const int fromX = horizontal ? state.right - 1 - x : x;
      const int fromY = vertical ? state.height - 1 - y : y;
      TakeCanvasPixel(state, x, y, fromX, fromY);
    }
  }
}

void ApplyCutColours(CEffectState& state) {
  state.compositeMode = kCompositeNone;
  // Half the planes, at least 1, is the number of steps: 8 planes give 4 levels of 63.75, so 200
  // becomes level 3 and then 191. A pixel failing the window gets the mean of old and new, here
  // 195.
  double levels = state.Number("CUTCOLORS-PLANES:(") / 2.0;
  if (levels < 1) levels = 1;
  const double step = 255 / levels;
  for (int y = 0; y < state.height; ++y) {
    for (int x = state.left; x < state.right; ++x) {
      const BOOL passes = state.CanvasPasses(x, y);
      DWORD* pixel = state.canvas.PixelAt(x, y);
      int c[3];
      for (int k = 0; k < 3; ++k) {
        const int old = Byte(*pixel, k);
        const int v = ClampByte(TruncateToInt(TruncateToInt(old * levels / 255) * step));
        c[k] = passes ? v : (v + old) / 2;
      }
      *pixel = WithColours(*pixel, c[0], c[1], c[2]);
    }
  }
}

void ApplyNoise(CEffectState& state) {
  // Set before the strength test, so a strength below 1 still changes the mode while leaving the
  // canvas untouched.
  state.compositeMode = kCompositeNone;
  const int strength = state.Number("EFFECT-NOISE-STR:(");
  if (strength < 1) return;
  for (int y = 0; y < state.height; ++y) {
    for (int x = state.left; x < state.right; ++x) {
      // Both numbers are drawn before the tests, so the random sequence does not depend on the
      // picture. A hit moves the pixel towards white: 100 with t 0.5 becomes 177.
      const double t = RandomDouble(0, 0.8);
      const int r = RandomInRange(0, 100);
      if (r >= strength || !state.CanvasPasses(x, y)) continue;
      DWORD* pixel = state.canvas.PixelAt(x, y);
      int c[3];
      for (int k = 0; k < 3; ++k)
        c[k] = ClampByte(TruncateToInt(Byte(*pixel, k) * t + (1 - t) * 255));
      *pixel = WithColours(*pixel, c[0], c[1], c[2]);
    }
  }
}

// Enlarges a random rectangle of the wallpaper over the element, then asks for a blur to hide the
// coarse pixels.
void ApplyRandomPart(CEffectState& state) {
  const long long w = state.right;
  const long long h = state.height;
  long long x0 = RandomInRange(10, (int)(w - 150));
  long long y0 = RandomInRange(10, (int)(h - 150));
  long long x1 = RandomInRange(150, (int)(w - 10));
  // Gives the part the proportions of the strip: with w 1000, h 500, x from 100 to 600 and y0 50,
  // y1 is 300. If x1 was drawn below x0, y1 falls below y0 too, hence both swaps.
  long long y1 = (long long)TruncateToInt((double)(x1 - x0) / w * h + y0);
  if (x0 > x1) std::swap(x0, x1);
  if (y0 > y1) std::swap(y0, y1);
  if (x1 - x0 < 200) x0 -= 100, x1 += 100;
  if (y1 - y0 < 200) y0 -= 100, y1 += 100;
  FitSpan(&x0, &x1, w);
  FitSpan(&y0, &y1, h);
  const double sx = (double)(x1 - x0) / w;
  const double sy = (double)(y1 - y0) / h;
  for (int y = 0; y < state.height; ++y)
    for (int x = state.left; x < state.right; ++x)
      TakeCanvasPixel(state, x, y, TruncateToInt(x * sx + x0), TruncateToInt(y * sy + y0));
  state.canvas.CopyFrom(state.source, 0, 0, 0, 0, 0);
  // Overwrites the element's own effect list and keys, so nothing after this can read them from
  // the state. The blur grows with the enlargement: sx 0.5 gives "EFFECT-BLUR:(4.00)".
  state.effects = "BLUR";
  state.block = FormatString("EFFECT-BLUR:(%0.02f)", 2 / sx);
}

// Each shard reflects a random rectangle of the canvas with a bevelled edge. It is built in the
// source, so its own pixels are not read back half done.
void ApplyBrokenMirror(CEffectState& state) {
  const int shards = RandomInRange(2, 30);
  for (int shard = 0; shard < shards; ++shard) {
    const int drawnX0 = RandomInRange(state.left, state.right - 100);
    const int drawnX1 = RandomInRange(drawnX0 + 50, state.right - 1);
    const int drawnY0 = RandomInRange(0, state.height - 100);
    const int drawnY1 = RandomInRange(drawnY0 + 50, state.height - 1);
    // On small elements the draws fall outside it: the shard is kept to
    // the element's pixels.
    const int x0 = Clamp(drawnX0, state.left, state.right);
    const int x1 = Clamp(drawnX1, x0, state.right);
    const int y0 = Clamp(drawnY0, 0, state.height);
    const int y1 = Clamp(drawnY1, y0, state.height);
    const int dx = x1 - x0;
    const int dy = y1 - y0;
    // The bevel is a tenth of the shorter side: 200 x 100 gives 10.
    const int m = std::min((int)(dy * 0.1), (int)(dx * 0.1));
    const int mode = RandomInRange(0, 2);
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) {
        const int rx = x - x0;
        const int ry = y - y0;
        // Mode 0 mirrors left to right, mode 1 mirrors the rows, and mode 2 does both.
        const int fromX = mode == 1 ? x : x1 - x;
        const int fromY = mode == 0 ? y : y1 - y;
        BYTE c[3] = {0, 0, 0};
        state.canvas.GetPixel(fromX, fromY, &c[0], &c[1], &c[2], 0, 0);
        const DWORD p = WithColours(0, c[0], c[1], c[2]);
        DWORD value = p;
        // The left and first-row edges are mixed with black, the right and last-row edges with
        // white. Comparing rx with the distance to both row ends cuts the left band's corners
        // diagonally.
        if ((rx < m && rx < ry && rx < y1 - y) || (ry < m && x1 - x > ry))
          value = MixColours(0, p, 0.5, 1);
        else if (ry > dy - m || rx > dx - m)
          value = MixColours(p, 0xFFFFFF, 0.5, 1);
        DWORD* target = state.source.PixelAt(x, y);
        *target = WithColours(*target, Byte(value, 0), Byte(value, 1), Byte(value, 2));
      }
    }
    // Copied back before the next shard, so overlapping shards reflect the earlier ones.
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) *state.canvas.PixelAt(x, y) = *state.source.PixelAt(x, y);
  }
}

// Multiplies the wallpaper by factors looked up from the picture's own level at that pixel, so
// equal levels get equal factors. Mode 0 takes them from noise, mode 1 from waves; TOWFBR gives
// each colour its own.
void ApplyBrightnessShading(CEffectState& state) {
  const BOOL perChannel = state.HasWord("TOWFBR");
  const int tableSize = std::min(state.right, state.height);
  CPerlinNoise* noises[3];
  for (CPerlinNoise*& noise : noises) {
    const int seed = RandomInRange(0, 100);
    const double frequency = RandomDouble(10, 40);
    const int octaves = RandomInRange(1, 10);
    // Freed at the end of the function; a return added before that would leak all three.
    noise = new CPerlinNoise(octaves, frequency, 0.5, seed, tableSize);
  }
  CRandomWave waves[3];
  for (CRandomWave& wave : waves) wave.Create(0.5, 1);
  const int mode = RandomInRange(0, 1);
  const int channel = RandomInRange(0, 4);
  const int q = RandomInRange(1, 100);
  double scale = RandomDouble(1, 50);
  if (mode == 1) scale = RandomDouble(100, 400);
  for (int y = 0; y < state.height; ++y) {
    for (int x = state.left; x < state.right; ++x) {
      if (!state.CanvasPasses(x, y)) continue;
      DWORD* target = state.source.PixelAt(x, y);
      int level = channel >= 1 ? Byte(*target, channel - 1)
                               : Brightness4(Byte(*target, 0), Byte(*target, 1), Byte(*target, 2));
      // Rounds down to a multiple of q, giving flat bands: with q 40, level 130 becomes 120. q
      // starts at 1, so the remainder is defined.
      level -= level % q;
      const double s = level / 255.0 * scale;
      double f[3];
      if (mode == 1 && perChannel) {
        f[0] = (waves[0].NormalisedSum(s) + 1) * 0.25 + 0.5;
        f[1] = waves[1].NormalisedSum(s) * 0.25 + 0.75;
        f[2] = waves[2].Evaluate(s) + 0.5;
      } else if (mode == 1) {
        f[0] = f[1] = f[2] = waves[0].Evaluate(s) + 0.5;
      } else if (perChannel) {
        for (int k = 0; k < 3; ++k) f[k] = noises[k]->OctaveSum1(s) + 0.5;
      } else {
        f[0] = f[1] = f[2] = noises[0]->OctaveSum1(s) + 0.5;
      }
      const DWORD behind = *state.canvas.PixelAt(x, y);
      int c[3];
      for (int k = 0; k < 3; ++k) c[k] = ClampByte(TruncateToInt(Byte(behind, k) * f[k]));
      *target = WithColours(*target, c[0], c[1], c[2]);
    }
  }
  for (CPerlinNoise* noise : noises) delete noise;
}

// Stretches the distance from the centre line by a wave. When vertical, the wave runs along x and
// moves rows; otherwise it runs along y and moves columns.
void ApplyWaveLens(CEffectState& state) {
  const BOOL vertical = RandomInRange(1, 100) >= 51;
  const double g1 = RandomDouble(10, 50) * 0.02;
  const double g2 = RandomDouble(50, 150) / 150;
  const double g3 = RandomDouble(10, 50) * 0.02;
  const double g4 = RandomDouble(50, 150) / 150;
  const double g5 = RandomDouble(50, 150) * 0.1;
  const double g6 = RandomDouble(50, 155) * 0.1;
  const int w = state.right;
  const int h = state.height;
  for (int y = 0; y < h; ++y) {
    for (int x = state.left; x < state.right; ++x) {
      const double s = vertical ? x : y;
      const double a = s * g5 / h + g6;
      const double wave = cos(a * g3 + g4) * sin(a * g1 + g2);
      // The wave lies between -1 and 1, so distances grow 1 to 3 times and can leave the canvas:
      // with h 400, row 300 and wave 0.5 the row read is 200 + 250 = 450.
      if (vertical)
        TakeCanvasPixel(state, x, y, x, h / 2 + TruncateToInt((y - h / 2) * (wave + 2)), 1);
      else
        TakeCanvasPixel(state, x, y, w / 2 + TruncateToInt((x - w / 2) * (wave + 2)), y, 1);
      if (wave <= 0) continue;
      DWORD* target = state.source.PixelAt(x, y);
      int c[3];
      // Darkens by up to 70 percent where the wave is positive: at 0.5, 200 becomes 130. The
      // factor stays within 0.3 to 1, so no clamp is needed.
      for (int k = 0; k < 3; ++k) c[k] = TruncateToInt(Byte(*target, k) * (1 - 0.7 * wave));
      *target = WithColours(*target, c[0], c[1], c[2]);
    }
  }
}
