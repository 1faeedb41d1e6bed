#include "renderer/LensEffects.h"

#include "renderer/EffectState.h"
#include "support/ColourFunctions.h"
#include "support/TextHelpers.h"

namespace {

BYTE Byte(DWORD pixel, int k) { return (BYTE)(pixel >> (8 * k)); }

DWORD WithColours(DWORD pixel, int c0, int c1, int c2) {
  return (pixel & 0xFF000000u) | (DWORD)(c0 & 0xFF) | ((DWORD)(c1 & 0xFF) << 8) |
         ((DWORD)(c2 & 0xFF) << 16);
}

// The source pixel at (x, y) receives the canvas pixel (fromX, fromY),
// averaged with its present value when the window fails just below it.
void TakeCanvasPixel(CEffectState& state, int x, int y, int fromX, int fromY) {
  DWORD* target = state.source.PixelAt(x, y);
  BYTE c[3] = {Byte(*target, 0), Byte(*target, 1), Byte(*target, 2)};
  const int average =
      WindowPassesAt(state.canvas, x, y - 1, state.windowLo, state.windowHi) ? 0 : 1;
  state.canvas.GetPixel(fromX, fromY, &c[0], &c[1], &c[2], 0, average);
  *target = WithColours(*target, c[0], c[1], c[2]);
}

}  // namespace

void ApplyGreyLens(CEffectState& state) {
  const BOOL negative = state.HasWord("XRAY");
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
  if (!horizontal && !vertical) return;
  for (int y = 0; y < state.height; ++y) {
    for (int x = state.left; x < state.right; ++x) {
      const int fromX = horizontal ? state.right - 1 - x : x;
      const int fromY = vertical ? state.height - 1 - y : y;
      TakeCanvasPixel(state, x, y, fromX, fromY);
    }
  }
}

void ApplyCutColours(CEffectState& state) {
  state.compositeMode = kCompositeNone;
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
  state.compositeMode = kCompositeNone;
  const int strength = state.Number("EFFECT-NOISE-STR:(");
  if (strength < 1) return;
  for (int y = 0; y < state.height; ++y) {
    for (int x = state.left; x < state.right; ++x) {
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
