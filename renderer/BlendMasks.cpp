/*
 * Computes how strongly an effect shows at each canvas pixel and keeps the result in the pixel's
 * top byte, leaving the three colour bytes untouched. The masks take their options from the effect
 * state, and several draw random values, so two runs can differ. All but ApplyMaskAdjust switch
 * the composite mode first, so it is switched even when they return early without writing weights.
 * ApplyMaskAdjust starts from the weights already in the canvas and so has to run after whatever
 * set them.
 */
#include "renderer/BlendMasks.h"

#include <math.h>
#include <stdlib.h>

#include <algorithm>
#include <vector>

#include "renderer/EffectState.h"
#include "support/ColourFunctions.h"
#include "support/Dib32.h"
#include "support/TextBetween.h"
#include "support/TextHelpers.h"

namespace {

// Keeps only the low byte of weight, so 256 would wrap to 0; callers limit the value first.
void SetWeight(DWORD* pixel, int weight) {
  *pixel = (*pixel & 0x00FFFFFFu) | ((DWORD)(weight & 0xFF) << 24);
}

int Weight(DWORD pixel) { return (int)(pixel >> 24); }

int Tone(DWORD pixel) {
  return ((int)(pixel & 0xFF) + (int)((pixel >> 8) & 0xFF) + (int)((pixel >> 16) & 0xFF)) / 3;
}

// Ranges from 0 to 765, so a twelfth of it is a valid bin from 0 to 63.
int ToneSum(DWORD pixel) {
  return (int)(pixel & 0xFF) + (int)((pixel >> 8) & 0xFF) + (int)((pixel >> 16) & 0xFF);
}

// The index of the fullest of 64 bins, the first one on ties.
int FullestBin(const int* bins) {
  int best = 0;
  for (int i = 1; i < 64; ++i)
    if (bins[i] > bins[best]) best = i;
  return best;
}

}  // namespace

void ApplyWaveMask(CEffectState& state) {
  state.compositeMode = kCompositeBlend;
  const int inv = state.Number("MASK-WAVE-INVERT:(");
  const double b1 = RandomDouble(10, 50) / 150;
  const double b2 = RandomDouble(50, 150) / 150;
  const double b3 = RandomDouble(10, 50) / 150;
  const double b4 = RandomDouble(50, 150) / 150;
  const double b5 = RandomDouble(10, 100) / 150;
  const double kx = RandomDouble(0, 200) / 3 + RandomDouble(10, 100);
  const double ky = RandomDouble(0, 200) / 3 + RandomDouble(10, 100);
  double p1 = RandomDouble(0, 150) / 150;
  if (p1 > 0.5) p1 = 0;
  double p2 = RandomDouble(0, 150) / 150;
  if (p2 > 0.5) p2 = 0;
  double t = RandomDouble(50, 155) / 15000;
  const double w = state.right;
  const double h = state.height;
  for (int y = 0; y < state.height; ++y)
    for (int x = state.left; x < state.right; ++x) {
      // Advances for skipped pixels too, so the pattern at one pixel does not depend on which
      // others CanvasPasses lets through.
      t += b5;
      if (!state.CanvasPasses(x, y)) continue;
      // Runs from 1 to about kx + 1 across the strip, so the number of bands does not depend on
      // the strip's width.
      const double h2 = x / w * kx + 1;
      const double h3 = y / h * ky + 1;
      const double v = sin(h2 * b1 + t * p1 * 0.001 + b2) * cos(h3 * b3 + b4) +
                       cos(h3 * b2 + t * p2 * 0.001 + b1) * sin(h2 * b4 + b3);
      int weight;
      if (v > 0.45)
        weight = inv ? 0 : 255;
      else if (v < -0.45)
        weight = inv ? 255 : 0;
      else
        weight = TruncateToInt((v + 0.5) * 255);
      SetWeight(state.canvas.PixelAt(x, y), weight);
    }
}

void ApplyImageMask(CEffectState& state, const CDib32* picture) {
  state.compositeMode = kCompositeBlend;
  const int inv = state.Number("MASK-IMAGE-INVERT:(");
  // The picture must match the strip's size because it is read at canvas coordinates. The cast
  // only lets it share a reference with the source; its pixels are not written here.
  CDib32& tones = (picture != NULL && picture->Width() == state.right &&
                   picture->Height() == state.height)
                      ? const_cast<CDib32&>(*picture)
                      : state.source;
  int bins[64] = {0};
  for (int y = 0; y < state.height; ++y)
    for (int x = state.left; x < state.right; ++x) ++bins[ToneSum(*tones.PixelAt(x, y)) / 12];
  const int peak = FullestBin(bins);
  const double k = RandomDouble(10, 40);
  for (int y = 0; y < state.height; ++y)
    for (int x = state.left; x < state.right; ++x) {
      const int bin = ToneSum(*tones.PixelAt(x, y)) / 12;
      // Pixels near the commonest tone get low weights. With peak 40, bin 36 and k = 20 the weight
      // is 80, or 175 inverted; 13 or more bins away gives 255.
      const int v = std::min(255, std::max(0, TruncateToInt(abs(peak - bin) * k)));
      SetWeight(state.canvas.PixelAt(x, y), inv ? 255 - v : v);
    }
}

void ApplyStripMask(CEffectState& state) {
  state.compositeMode = kCompositeBlend;
  int n = state.Number("MASK-IMAGE-STRIPES-COUNT:(");
  if (n == 0) n = RandomInRange(2, 20);
  if (n < 2) n = 2;
  int a = state.Number("MASK-IMAGE-STRIPES-ANGLE:(");
  if (a == 0) a = RandomInRange(-45, 45);
  const int smooth = state.Number("MASK-IMAGE-STRIPES-SMOOTH:(");
  const int w = state.right;
  const int p = w / n;
  // With more stripes than columns the stripe width is 0, which could not be divided by below; the
  // weights stay as they were.
  if (p == 0) return;
  for (int y = 0; y < state.height; ++y)
    for (int x = 0; x < w; ++x) {
      int weight = 255;
      if (smooth != 0) {
        const long long big = a == 0 ? x : (long long)x - y / a;
        // One period is two stripe widths and holds two bright bands. With w = 400 and n = 4, p is
        // 100 and u runs from 0 to 199. The weight is 0 at u = 100 and 150 at u = 125; past v =
        // 128 the value is folded back, giving 212 at u = 150 and 62 at u = 175. The other side of
        // p mirrors this.
        const long long u = (llabs(big) % w) % (2LL * p);
        int v = ClampByte(TruncateToInt((double)llabs(u - p) / p * 300));
        if (v > 128) v = ClampByte(256 - v);
        weight = ClampByte(2 * v);
      }
      SetWeight(state.canvas.PixelAt(x, y), weight);
    }
}

void ApplyChessMask(CEffectState& state) {
  state.compositeMode = kCompositeBlend;
  const int e = state.height / 8;
  if (e == 0) return;
  for (int y = 0; y < state.height; ++y)
    for (int x = state.left; x < state.right; ++x) {
      int w = 255;
      const int mx = x % e;
      const int my = y % e;
      // The border is about 10 pixels wide on each side, so cells smaller than 20 pixels (a height
      // below 160) are noise throughout.
      if (mx < 10 || mx > e - 10 || my < 10 || my > e - 10) w = RandomInRange(20, 220);
      SetWeight(state.canvas.PixelAt(x, y), ((x / e + y / e) % 2) != 0 ? w : 0);
    }
}

void ApplyBrightMask(CEffectState& state) {
  state.compositeMode = kCompositeBlend;
  const int inv = state.Number("MASK-BRIGHT-INVERT:(");
  const int rab = state.Number("MASK-BRIGHT-RAB:(");
  const int absolute = state.Number("MASK-BRIGHT-ABS:(");
  int counter = 0;
  for (int y = 0; y < state.height; ++y)
    for (int x = state.left; x < state.right; ++x) {
      DWORD* pixel = state.canvas.PixelAt(x, y);
      const int cb = Tone(*pixel);
      const int sb = Tone(*state.source.PixelAt(x, y));
      const int lo = std::min(cb, sb);
      const int hi = std::max(cb, sb);
      const BOOL darker = cb < sb;
      const int j = rab != 0 ? counter % 10 : 0;
      const int d = absolute != 0 ? j + 2 * (inv ? hi : lo) : hi - lo + j;
      if (counter > 0) --counter;
      // Without the absolute option and with j = 0, differences up to 40 give 0, 100 gives 120,
      // and 168 or more gives 255.
      int v = 2 * d - 80;
      if (v < 0 || v > 255) {
        v = v < 0 ? 0 : 255;
        // A clipped value restarts the countdown, which also runs on across row ends. While pixels
        // keep clipping, the counter stays at 40 and j at 0; the jitter of up to 9 begins only
        // after that.
        counter = 40;
      }
      SetWeight(pixel, inv && darker ? 255 - v : v);
    }
}

void ApplyCornerMask(CEffectState& state, const char* word) {
  struct Corners {
    const char* word;
    int c1, c2, c3, c4;
  };
  static const Corners kCorners[] = {
      {"LR", 400, 0, 0, 400},
      {"TB", 400, 400, 0, 0},
      {"LBRT", 127, 0, 127, 400},
      {"LTRB", 400, 127, 0, 127},
  };
  state.compositeMode = kCompositeBlend;
  // A word that matches no entry leaves the weights as they were.
  for (const Corners& c : kCorners) {
    if (strcmp(c.word, word) != 0) continue;
    // The gradient is made in a colour byte of a scratch image and moved
    // into the weights.
    CDib32 gradient;
    if (!gradient.Create(state.right, state.height)) return;
    // The gradient spans the strip from column 0, so an element further right gets only its own
    // part of it.
    gradient.FillCornerGradient(c.c1, c.c2, c.c3, c.c4, 0);
    for (int y = 0; y < state.height; ++y)
      for (int x = state.left; x < state.right; ++x)
        SetWeight(state.canvas.PixelAt(x, y), (int)(*gradient.PixelAt(x, y) & 0xFF));
    return;
  }
}

namespace {

// The weights of the element's columns of one row.
void SetRowWeights(CEffectState& state, int y, const std::vector<BYTE>& weights) {
  if (!state.canvas.HasPixels()) return;
  DWORD* pixel = state.canvas.PixelAt(state.left, y);
  for (size_t k = 0; k < weights.size(); ++k) SetWeight(pixel + k, weights[k]);
}

}  // namespace

void ApplyRadialMask(CEffectState& state) {
  state.compositeMode = kCompositeBlend;
  const int width = state.right - state.left;
  const int cx = state.left + width / 2;
  const int cy = state.height / 2;
  // In an element of 200 x 100, r is 100: the middle of the top edge, 50 away, gets 127, and the
  // corners, about 111 away, are held at 255.
  const double r = std::min(width, state.height);
  // The weight follows the distance from the centre, so the rows y and
  // 2 cy - y have the same weights: each pair is worked out once, from the
  // columns' squared distances.
  std::vector<double> across;
  for (int x = state.left; x < state.right; ++x) {
    const double dx = (double)cx - (double)x;
    across.push_back(dx * dx);
  }
  std::vector<BYTE> weights(across.size());
  for (int y = 0; y <= cy && y < state.height; ++y) {
    const double dy = (double)cy - (double)y;
    const double down = dy * dy;
    for (size_t k = 0; k < across.size(); ++k) {
      const double part = std::min(1.0, sqrt(across[k] + down) / r);
      weights[k] = (BYTE)TruncateToInt(part * 255);
    }
    // With a height of 100, cy is 50: row 1 pairs with row 99, while row 0 would pair with row
    // 100, which does not exist. Row cy is its own mirror and is written once.
    const int mirror = 2 * cy - y;
    SetRowWeights(state, y, weights);
    if (mirror != y && mirror < state.height) SetRowWeights(state, mirror, weights);
  }
}

void ApplyMaskAdjust(CEffectState& state) {
  int sourceBins[64] = {0};
  int canvasBins[64] = {0};
  for (int y = 0; y < state.height; ++y)
    for (int x = state.left; x < state.right; ++x) {
      ++sourceBins[std::min(63, Tone(*state.source.PixelAt(x, y)) / 4)];
      ++canvasBins[std::min(63, Tone(*state.canvas.PixelAt(x, y)) / 4)];
    }
  const int peak1 = 4 * FullestBin(sourceBins);
  const int peak2 = 4 * FullestBin(canvasBins);
  for (int y = 0; y < state.height; ++y)
    for (int x = state.left; x < state.right; ++x) {
      DWORD* pixel = state.canvas.PixelAt(x, y);
      const int sa = Tone(*state.source.PixelAt(x, y));
      const int ca = Tone(*pixel);
      const int a = Weight(*pixel);
      const BOOL s = peak1 - 50 < sa && sa < peak1 + 50;
      const BOOL c = peak2 - 50 < ca && ca < peak2 + 50;
      // With a = 100, sa = 120 and ca = 150, n is 130. A canvas tone near its peak makes that 520,
      // limited to 255; otherwise a source tone near its peak makes it 32. The canvas test wins
      // when both hold, and with neither the old weight stays.
      const int n = a - sa + ca;
      int value = a;
      if (c)
        value = n * 4;
      else if (s)
        value = n >> 2;
      // Limited to a byte: a negative value keeps no weight, a large one
      // shows the effect whole.
      SetWeight(pixel, ClampByte(value));
    }
}
