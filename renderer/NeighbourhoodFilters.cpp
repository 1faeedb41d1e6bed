#include "renderer/NeighbourhoodFilters.h"

#include <math.h>

#include <algorithm>
#include <vector>

#include "renderer/EffectState.h"
#include "renderer/RowBands.h"
#include "renderer/ScriptKeys.h"
#include "support/ColourFunctions.h"
#include "support/TextHelpers.h"

namespace {

BYTE Byte(DWORD pixel, int k) { return (BYTE)(pixel >> (8 * k)); }

DWORD WithColours(DWORD pixel, int c0, int c1, int c2) {
  return (pixel & 0xFF000000u) | (DWORD)(c0 & 0xFF) | ((DWORD)(c1 & 0xFF) << 8) |
         ((DWORD)(c2 & 0xFF) << 16);
}

// Canvas pixel (x, y) by the edge rule (wrapping, or mirrored).
DWORD CanvasAt(CEffectState& state, int x, int y, int mirror = 0) {
  return *state.canvas.PixelAt(CDib32::EdgePosition(x, state.right, mirror),
                               CDib32::EdgePosition(y, state.height, mirror));
}

BOOL PassesAt(CEffectState& state, int x, int y) {
  return WindowPassesAt(state.canvas, x, y, state.windowLo, state.windowHi);
}

// The largest neighbourhood of the water colour: a flat area is read at
// every position, so a bigger one would read millions of samples a pixel.
const int kMaxWaterColourRadius = 32;

}  // namespace

namespace {

// The sums of the mirrored 2r-wide window at every column of canvas row
// y, three channels each.
void BlurRowSums(CEffectState& state, int y, int r, std::vector<int>& prefix, int* sums) {
  const int columns = state.right - state.left;
  const int side = 2 * r;
  const int count = columns + side;
  const int from = state.left - r;
  const int row = CDib32::EdgePosition(y, state.height, 1);
  for (int k = 0; k < 3; ++k) prefix[k] = 0;
  for (int i = 0; i < count; ++i) {
    const int x = from + i;
    const DWORD p = (x >= 0 && x < state.right) ? *state.canvas.PixelAt(x, row)
                                                 : CanvasAt(state, x, row, 1);
    int* cell = &prefix[(size_t)i * 3];
    cell[3] = cell[0] + (int)(p & 0xFF);
    cell[4] = cell[1] + (int)((p >> 8) & 0xFF);
    cell[5] = cell[2] + (int)((p >> 16) & 0xFF);
  }
  for (int i = 0; i < columns * 3; ++i) sums[i] = prefix[(size_t)i + side * 3] - prefix[i];
}

}  // namespace

void ApplyBlur(CEffectState& state) {
  int r = state.Number("EFFECT-BLUR:(") / 2;
  if (r > 10 || r < 0) r = 10;
  if (r == 0) return;
  const int columns = state.right - state.left;
  if (columns <= 0 || state.height <= 0) return;
  const int side = 2 * r;
  // Row sums of the mirrored 2r-wide window, then a running sum of 2r of
  // them down every column (the row leaving the window taken off, the row
  // entering added): the same integer means as the block average at a
  // cost independent of r. The 2r row sums in the window are kept in a
  // ring, so each row's sums are made once: the row leaving at y (y - r)
  // sits in the slot the row entering (y + r) takes. A sum is at most 2r x
  // 2r x 255, well inside an int.
  const size_t stride = (size_t)columns * 3;
  std::vector<int> prefix((size_t)(columns + side + 1) * 3);
  std::vector<int> sums(stride, 0);
  std::vector<int> ring(stride * side);
  auto slot = [&](int row) { return &ring[stride * (size_t)(((row % side) + side) % side)]; };
  // The window of row y covers the mirrored rows y - r .. y + r - 1.
  for (int py = -r; py < r; ++py) {
    int* entering = slot(py);
    BlurRowSums(state, py, r, prefix, entering);
    for (size_t i = 0; i < stride; ++i) sums[i] += entering[i];
  }
  // The means read from a table of sum / area (every sum lies in 0 ..
  // area x 255): three divisions a pixel cost more than the sums.
  const int area = side * side;
  std::vector<BYTE> mean((size_t)area * 255 + 1);
  for (size_t n = 0; n < mean.size(); ++n) mean[n] = (BYTE)(n / (size_t)area);
  for (int y = 0; y < state.height; ++y) {
    for (int c = 0; c < columns; ++c) {
      const int x = state.left + c;
      if (!state.CanvasPasses(x, y)) continue;
      DWORD* target = state.source.PixelAt(x, y);
      *target = WithColours(*target, mean[(size_t)sums[c * 3]], mean[(size_t)sums[c * 3 + 1]],
                            mean[(size_t)sums[c * 3 + 2]]);
    }
    if (y + 1 == state.height) break;
    int* row = slot(y - r);
    for (size_t i = 0; i < stride; ++i) sums[i] -= row[i];
    BlurRowSums(state, y + r, r, prefix, row);
    for (size_t i = 0; i < stride; ++i) sums[i] += row[i];
  }
}

void ApplyPixelate(CEffectState& state, SymbolGlyphFn makeGlyph) {
  state.compositeMode = kCompositeNone;
  const BOOL symbols = state.HasWord("SYMBO");
  const int symbolCell = state.Number("EFFECT-SYMBO-SQR:(");
  const COLORREF background = ParseColorValue(ReadKeyValue(state.block, "EFFECT-SYMBO-BG:("));
  CString characters = ReadKeyValue(state.block, "EFFECT-SYMBO-CHARS:(");
  if (characters.IsEmpty()) characters = "0123456789 ";
  CString font = ReadKeyValue(state.block, "EFFECT-SYMBO-FN:(");
  font.Replace('[', '<');
  font.Replace(']', '>');
  const int pixelCell = state.Number("EFFECT-PIXL-SQR:(");
  const int cell = symbols ? symbolCell : pixelCell;
  if (cell <= 0) return;
  // One glyph per character code and call, indexed by the unsigned byte.
  std::vector<CDib32*> glyphs(256, (CDib32*)NULL);
  std::vector<bool> tried(256, false);
  for (long long y = 0; y < state.height; y += cell) {
    for (long long x = 0; x < state.right; x += cell) {
      if (state.left != 0 && x < state.left) continue;
      if (!PassesAt(state, (int)x - 1, (int)y - 1)) continue;
      BYTE c[3] = {0, 0, 0};
      state.canvas.AverageColour((int)x, cell, (int)y, cell, &c[0], &c[1], &c[2]);
      if (!symbols) {
        state.canvas.FillRect((int)x, (int)y, cell, cell, c[0], c[1], c[2]);
        continue;
      }
      const unsigned char ch =
          (unsigned char)characters[RandomInRange(0, characters.GetLength() - 1)];
      if (!tried[ch] && makeGlyph != NULL) {
        tried[ch] = true;
        CDib32* glyph = new CDib32;
        if (makeGlyph(ch, cell, font, glyph))
          glyphs[ch] = glyph;
        else
          delete glyph;
      }
      state.canvas.FillRect((int)x, (int)y, cell, cell, GetBValue(background),
                            GetGValue(background), GetRValue(background));
      if (glyphs[ch] != NULL)
        state.canvas.CopyFrom(*glyphs[ch], (int)x, (int)y, kDibCopySkipKey | kDibCopySilhouette,
                              0xFFFFFF, WithColours(0, c[0], c[1], c[2]));
    }
  }
  for (CDib32* glyph : glyphs) delete glyph;
}

void ApplyEmboss(CEffectState& state) {
  const BOOL bump = state.HasWord("BUMPMAP");
  int r = 2;
  int colour = 0;
  if (!bump) {
    r = std::max(1, state.Number("EFFECT-EMBOSS:("));
    colour = state.Number("EFFECT-COLOR:(");
  }
  int smallest = 255, largest = 0;
  for (int y = 0; y < state.height; ++y) {
    for (int x = state.left; x < state.right; ++x) {
      // i / r is 0 for |i| < r: only the diagonal's two ends count.
      long long s = 0;
      for (int i : {-r, r}) {
        const DWORD p = CanvasAt(state, (int)std::min<long long>((long long)x + i, 0x7FFFFFFF),
                                 (int)std::min<long long>((long long)y + i, 0x7FFFFFFF), 1);
        s += (long long)(i / r) * (Byte(p, 0) + Byte(p, 1) + Byte(p, 2));
      }
      const long long divisor = 2LL * r - 1;
      const int v = ClampByte((int)((s / divisor) / 3 + 128));
      const int d = v / 10;
      if (WindowPassesAt(state.source, x, y, state.windowLo, state.windowHi)) {
        DWORD* target = state.source.PixelAt(x, y);
        *target |= (DWORD)d << 24;
      }
      smallest = std::min(smallest, d);
      largest = std::max(largest, d);
    }
  }
  if (bump || colour != 0) state.compositeMode = kCompositeBlend;
  for (int y = 0; y < state.height; ++y) {
    for (int x = state.left; x < state.right; ++x) {
      DWORD* target = state.source.PixelAt(x, y);
      const int fourth = (int)(*target >> 24);
      const int e =
          largest == smallest ? 0 : ((fourth - smallest) * 255 / (largest - smallest)) & 0xFF;
      const DWORD grey = (DWORD)e * 0x010101u;
      if (bump) {
        *state.canvas.PixelAt(x, y) = grey | ((DWORD)(255 - e) << 24);
        continue;
      }
      *target = grey;
      if (colour != 0) *state.canvas.PixelAt(x, y) |= (DWORD)((200 - ((e / 4) * 4) / 6) & 0xFF) << 24;
    }
  }
}

void ApplyExplode(CEffectState& state) {
  state.compositeMode = kCompositeNone;
  const int rad = state.Number("EFFECT-EXPL-RAD:(");
  if (rad < 1) return;
  for (int y = 0; y < state.height; ++y) {
    for (int x = state.left; x < state.right; ++x) {
      if (!PassesAt(state, x, y)) continue;
      const int dx = RandomInRange(1, std::min(rad, state.right - x));
      const int dy = RandomInRange(1, std::min(rad, state.height - y));
      DWORD* here = state.canvas.PixelAt(x, y);
      DWORD* there = state.canvas.PixelAt(CDib32::EdgePosition(x + dx, state.right, 0),
                                          CDib32::EdgePosition(y + dy, state.height, 0));
      std::swap(*here, *there);
    }
  }
}

namespace {

// What one band of the water colour leaves for the bands after it: the
// pixels it painted before its first median (a block with too many
// distinct samples keeps the colour of the pixel before), and the colour
// it ends with once it has found one.
struct CWaterColourBand {
  std::vector<DWORD*> waiting;
  BOOL found = FALSE;
  DWORD last = 0;
};

void PaintWaterColour(DWORD* target, DWORD c) {
  *target = WithColours(*target, Byte(c, 0), Byte(c, 1), Byte(c, 2));
}

}  // namespace

void ApplyWaterColour(CEffectState& state) {
  int rad = state.Number("EFFECT-WATCOL-RAD:(");
  if (rad < 1) return;
  rad = std::min(rad, kMaxWaterColourRadius);
  const int peaks = std::max(1, std::min(state.Number("EFFECT-WATCOL-PEAKS:("), kMaxWaterColourRadius));
  const int f = peaks * rad;
  std::vector<CWaterColourBand> bands((size_t)std::max(state.height, 0));
  ForEachRowBand(state.height, state.right - state.left, [&](int first, int end) {
    CWaterColourBand& band = bands[(size_t)first];
    DWORD c = 0;
    for (int y = first; y < end; ++y) {
      for (int x = state.left; x < state.right; ++x) {
        if (!PassesAt(state, x, y)) continue;
        DWORD* target = state.source.PixelAt(x, y);
        if (state.canvas.MedianColour(x, f, y, f, &c, peaks) == 0 && !band.found) {
          band.waiting.push_back(target);
          continue;
        }
        band.found = TRUE;
        PaintWaterColour(target, c);
      }
    }
    band.last = c;
  });
  // The bands in order: the colour carried into each is that of the last
  // band before it that found one (none at the start).
  DWORD carried = 0;
  for (const CWaterColourBand& band : bands) {
    for (DWORD* target : band.waiting) PaintWaterColour(target, carried);
    if (band.found) carried = band.last;
  }
}

void ApplyEdgeDetect(CEffectState& state) {
  for (int y = 0; y < state.height; ++y) {
    for (int x = state.left; x < state.right; ++x) {
      const DWORD centre = CanvasAt(state, x, y);
      const DWORD around[4] = {CanvasAt(state, x - 1, y - 1), CanvasAt(state, x + 1, y - 1),
                               CanvasAt(state, x - 1, y + 1), CanvasAt(state, x + 1, y + 1)};
      int v[3];
      for (int k = 0; k < 3; ++k) {
        int sum = TruncateToInt(-3.5 * Byte(centre, k));
        for (DWORD p : around) sum += Byte(p, k);
        v[k] = ClampByte(sum);
      }
      if (!PassesAt(state, x, y)) continue;
      DWORD* target = state.source.PixelAt(x, y);
      *target = WithColours(*target, v[0], v[1], v[2]);
    }
  }
}

void ApplySharpen(CEffectState& state) {
  for (int y = 0; y < state.height; ++y) {
    for (int x = state.left; x < state.right; ++x) {
      const DWORD centre = CanvasAt(state, x, y);
      const DWORD around[4] = {CanvasAt(state, x - 1, y), CanvasAt(state, x, y - 1),
                               CanvasAt(state, x + 1, y), CanvasAt(state, x, y + 1)};
      int v[3];
      for (int k = 0; k < 3; ++k) {
        int sum = 5 * Byte(centre, k);
        for (DWORD p : around) sum -= Byte(p, k);
        v[k] = ClampByte(sum);
      }
      if (!PassesAt(state, x, y)) continue;
      DWORD* target = state.source.PixelAt(x, y);
      *target = WithColours(*target, v[0], v[1], v[2]);
    }
  }
}

void ApplyChromaticDisplacement(CEffectState& state) {
  const int d = state.Number("EFFECT-CDISP-STR:(") / 2;
  // The lower bound halves d as a signed number.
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
  const double w = state.right;
  const double h = state.height;
  const int columns = std::max(0, state.right - state.left);
  if (columns == 0 || state.height <= 0) return;
  // The terms of one column or one row, worked out once for it.
  struct CColumnTerms { double cn, cr, sinN4, sinR5, sinR2, sinR7, sinR9; };
  struct CRowTerms { double co, cs, e, cosO3, cosS5, cosS2, cosE2, cosS10; };
  std::vector<CColumnTerms> byColumn((size_t)columns);
  for (int i = 0; i < columns; ++i) {
    CColumnTerms& k = byColumn[(size_t)i];
    k.cn = (state.left + i) / w * kx + 1;
    k.cr = k.cn * a3;
    k.sinN4 = sin(k.cn * a4 + a3);
    k.sinR5 = sin(k.cr + a5);
    k.sinR2 = sin(k.cr + a2);
    k.sinR7 = sin(k.cr + a7);
    k.sinR9 = sin(k.cr + a9);
  }
  std::vector<CRowTerms> byRow((size_t)state.height);
  for (int y = 0; y < state.height; ++y) {
    CRowTerms& k = byRow[(size_t)y];
    k.co = y / h * ky + 1;
    k.cs = k.co * a1;
    k.e = k.co * a8;
    k.cosO3 = cos(k.co * a3 + a4);
    k.cosS5 = cos(k.cs + a5);
    k.cosS2 = cos(k.cs + a2);
    k.cosE2 = cos(k.e + a2);
    k.cosS10 = cos(k.cs + a10);
  }
  // t grows by a5 at every pixel, row by row: each band starts from its
  // first row's value.
  const std::vector<double> rowT = RunningSumAtRows(t, a5, state.height, columns);
  ForEachRowBand(state.height, columns, [&](int first, int end) {
    double running = rowT[(size_t)first];
    for (int y = first; y < end; ++y) {
      const CRowTerms& r = byRow[(size_t)y];
      for (int x = state.left; x < state.right; ++x) {
        const CColumnTerms& q = byColumn[(size_t)(x - state.left)];
        running += a5;
        const BOOL in = PassesAt(state, x, y - 1);
        const double cn = q.cn, co = r.co;
        const double cl = running * p1 * 0.001, cm = running * p2 * 0.001;
        const double cr = q.cr, cs = r.cs;
        double dx[3], dy[3];
        dx[0] = sin(cn * a1 + cl + a2) * r.cosO3 + cos(co * a2 + cm + a1) * q.sinN4;
        dy[0] = sin(cl + cr + a2) * r.cosS5 + cos(cm + cs + a4) * q.sinR2;
        const double b = r.cosS2;
        dx[1] = cos(cm + co * a4 + a2) * q.sinR5 + b * sin(cl + cn * a5 + a3);
        const double c = sin(cl + cn * a7 + a3);
        const double dd = cos(cm + co * a6 + a2);
        dy[1] = q.sinR7 * dd + b * c;
        const double f = q.sinR9;
        dx[2] = r.cosE2 * c + f * dd;
        dy[2] = sin(cn * a9 + cl + a3) * r.cosS10 + f * cos(r.e + cm + a2);
        DWORD* target = state.source.PixelAt(x, y);
        int out[3];
        for (int k = 0; k < 3; ++k) {
          const DWORD p = CanvasAt(state, TruncateToInt(a * dx[k] + x), TruncateToInt(a * dy[k] + y), 1);
          out[k] = in ? Byte(p, k) : (Byte(*target, k) + Byte(p, k)) / 2;
        }
        *target = WithColours(*target, out[0], out[1], out[2]);
      }
    }
  });
}
