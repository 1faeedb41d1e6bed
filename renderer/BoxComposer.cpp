#include "renderer/BoxComposer.h"

#include <string.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "support/BitmapUtils.h"

namespace {

// Largest box composed in memory (a full 4K screen is 8.3 million pixels).
const long long kMaxComposedPixels = 16LL * 1024 * 1024;

// A top-down 32-bit DIB section in a context of its own.
struct CPixelBuffer {
  HDC dc = NULL;
  HBITMAP bitmap = NULL;
  HGDIOBJ old = NULL;
  DWORD* bits = NULL;
  int width = 0;
  int height = 0;

  BOOL Make(HDC like, int w, int h) {
    Free();
    BITMAPINFO info = TopDownInfo32(w, h);
    void* pixels = NULL;
    dc = CreateCompatibleDC(like);
    bitmap = CreateDIBSection(like, &info, DIB_RGB_COLORS, &pixels, NULL, 0);
    if (dc == NULL || bitmap == NULL || pixels == NULL) {
      Free();
      return FALSE;
    }
    old = SelectObject(dc, bitmap);
    bits = (DWORD*)pixels;
    width = w;
    height = h;
    return TRUE;
  }
  void Free() {
    if (dc != NULL) {
      if (old != NULL) SelectObject(dc, old);
      DeleteDC(dc);
    }
    if (bitmap != NULL) DeleteObject(bitmap);
    dc = NULL;
    bitmap = NULL;
    old = NULL;
    bits = NULL;
    width = height = 0;
  }
};

// The work the box is drawn on and the canvas under it, both the box's
// width across (rows of the buffers' own width).
CPixelBuffer gWork, gUnder;
// The whole work as the first blend takes it, for a fill that is not one
// plain rectangle; the box's width across.
std::vector<DWORD> gFirst;
volatile LONG gBusy = 0;
volatile LONG gAllowed = 1;

BOOL Take() { return InterlockedCompareExchange(&gBusy, 1, 0) == 0; }
void Give() { InterlockedExchange(&gBusy, 0); }

void FreeBuffers() {
  gWork.Free();
  gUnder.Free();
  std::vector<DWORD>().swap(gFirst);
}

struct CBuffersKeeper {
  ~CBuffersKeeper() { FreeBuffers(); }
} gKeeper;

BOOL IsThirtyTwoBitCanvas(HDC canvas) {
  BITMAP bitmap;
  return GetObjectA(GetCurrentObject(canvas, OBJ_BITMAP), sizeof(bitmap), &bitmap) >= (int)sizeof(bitmap) &&
         bitmap.bmBitsPixel == 32;
}

BOOL PrepareBuffers(HDC canvas, int width, int height) {
  if (gWork.dc != NULL && gWork.width >= width && gWork.height >= height) return TRUE;
  const int w = width > gWork.width ? width : gWork.width;
  const int h = height > gWork.height ? height : gWork.height;
  return gWork.Make(canvas, w, h) && gUnder.Make(canvas, w, h);
}

// The system's constant-alpha blend of one pixel, every byte, two bytes
// at a time in 16-bit lanes: source x alpha + canvas x (255 - alpha) + 127
// is at most 65152, and for such values x / 255 is (x + 1 + (x >> 8)) >> 8.
inline DWORD BlendLanes(DWORD source, DWORD canvas, DWORD alpha, DWORD rest) {
  const DWORD x = source * alpha + canvas * rest + 0x007F007Fu;
  return ((x + 0x00010001u + ((x >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
}

inline DWORD Blend(DWORD source, DWORD canvas, DWORD alpha) {
  const DWORD rest = 255 - alpha;
  const DWORD even = BlendLanes(source & 0x00FF00FFu, canvas & 0x00FF00FFu, alpha, rest);
  const DWORD odd = BlendLanes((source >> 8) & 0x00FF00FFu, (canvas >> 8) & 0x00FF00FFu, alpha, rest);
  return even | (odd << 8);
}

}  // namespace

BOOL CBoxComposer::Open(HDC canvas, const RECT& rect, SIZE box) {
  if (box.cx <= 0 || box.cy <= 0 || (long long)box.cx * box.cy > kMaxComposedPixels) return FALSE;
  if (!gAllowed || !IsThirtyTwoBitCanvas(canvas) || !Take()) return FALSE;
  if (!PrepareBuffers(canvas, box.cx, box.cy)) {
    FreeBuffers();
    Give();
    return FALSE;
  }
  m_open = TRUE;
  m_canvas = canvas;
  m_rect = rect;
  m_box = box;
  work = gWork.dc;
  // The canvas under the box; parts past the canvas's edges are never
  // written back.
  BitBlt(gUnder.dc, 0, 0, box.cx, box.cy, canvas, rect.left, rect.top, SRCCOPY);
  return TRUE;
}

CBoxComposer::~CBoxComposer() {
  if (m_open) Give();
}

void CBoxComposer::CopyCanvasToWork() {
  GdiFlush();
  for (int y = 0; y < m_box.cy; ++y)
    memcpy(gWork.bits + (size_t)y * gWork.width, gUnder.bits + (size_t)y * gUnder.width,
           (size_t)m_box.cx * sizeof(DWORD));
}

void CBoxComposer::KeepFirstBlend(int alpha, const RECT& fill) {
  if (alpha <= 0) return;
  GdiFlush();
  m_firstAlpha = (BYTE)alpha;
  m_wholeFirst = fill.left > fill.right || fill.top > fill.bottom;
  if (m_wholeFirst) {
    // A reversed rectangle: what the system made of it is read back.
    const size_t pixels = (size_t)m_box.cx * m_box.cy;
    if (gFirst.size() < pixels) gFirst.resize(pixels);
    for (int y = 0; y < m_box.cy; ++y)
      memcpy(&gFirst[(size_t)y * m_box.cx], gWork.bits + (size_t)y * gWork.width,
             (size_t)m_box.cx * sizeof(DWORD));
    return;
  }
  m_fill.left = std::max(0L, (long)fill.left);
  m_fill.top = std::max(0L, (long)fill.top);
  m_fill.right = std::min((long)m_box.cx, (long)fill.right);
  m_fill.bottom = std::min((long)m_box.cy, (long)fill.bottom);
  if (m_fill.left < m_fill.right && m_fill.top < m_fill.bottom)
    m_fillColour = gWork.bits[(size_t)m_fill.top * gWork.width + m_fill.left];
  else
    m_fill = RECT{0, 0, 0, 0};
}

namespace {

// The byte that the two blends make of a canvas byte under the fill.
struct CFillTables {
  BYTE bytes[4][256];
  CFillTables(DWORD fill, DWORD first, DWORD second) {
    for (int k = 0; k < 4; ++k) {
      const DWORD colour = (fill >> (8 * k)) & 0xFF;
      for (DWORD c = 0; c < 256; ++c) {
        const DWORD once = (colour * first + c * (255 - first) + 127) / 255;
        bytes[k][c] = (BYTE)(second > 0 ? (colour * second + once * (255 - second) + 127) / 255 : once);
      }
    }
  }
  DWORD Apply(DWORD c) const {
    return (DWORD)bytes[0][c & 0xFF] | ((DWORD)bytes[1][(c >> 8) & 0xFF] << 8) |
           ((DWORD)bytes[2][(c >> 16) & 0xFF] << 16) | ((DWORD)bytes[3][c >> 24] << 24);
  }
};

void BlendRow(const DWORD* __restrict source, DWORD* __restrict canvas, int count, DWORD alpha) {
  for (int x = 0; x < count; ++x) canvas[x] = Blend(source[x], canvas[x], alpha);
}

// Under the fill: where the work still holds the fill, both blends at once
// from the tables; elsewhere (skin, frame) the two blends in turn.
void BlendFillRow(const DWORD* drawn, DWORD* canvas, int count, DWORD fill, const CFillTables& tables,
                  DWORD first, DWORD second) {
  for (int x = 0; x < count; ++x) {
    if (drawn[x] == fill) {
      canvas[x] = tables.Apply(canvas[x]);
      continue;
    }
    DWORD pixel = Blend(fill, canvas[x], first);
    if (second > 0) pixel = Blend(drawn[x], pixel, second);
    canvas[x] = pixel;
  }
}

}  // namespace

// Outside the fill the first blend took the canvas itself (the copy of an
// inset box) and left it as it was; only the second blend counts there.
void CBoxComposer::Finish(int alpha) {
  GdiFlush();
  const DWORD second = alpha > 0 ? (BYTE)alpha : 0;
  if (m_firstAlpha >= 0 && m_wholeFirst) {
    for (int y = 0; y < m_box.cy; ++y) {
      DWORD* under = gUnder.bits + (size_t)y * gUnder.width;
      BlendRow(&gFirst[(size_t)y * m_box.cx], under, m_box.cx, (DWORD)m_firstAlpha);
      if (second > 0) BlendRow(gWork.bits + (size_t)y * gWork.width, under, m_box.cx, second);
    }
    BitBlt(m_canvas, m_rect.left, m_rect.top, m_box.cx, m_box.cy, gUnder.dc, 0, 0, SRCCOPY);
    return;
  }
  const BOOL first = m_firstAlpha >= 0 && m_fill.left < m_fill.right;
  if (!first && second == 0) return;
  std::unique_ptr<CFillTables> tables(first ? new CFillTables(m_fillColour, (DWORD)m_firstAlpha, second) : NULL);
  for (int y = 0; y < m_box.cy; ++y) {
    DWORD* under = gUnder.bits + (size_t)y * gUnder.width;
    const DWORD* drawn = gWork.bits + (size_t)y * gWork.width;
    if (!first || y < m_fill.top || y >= m_fill.bottom) {
      if (second > 0) BlendRow(drawn, under, m_box.cx, second);
      continue;
    }
    if (second > 0) BlendRow(drawn, under, m_fill.left, second);
    BlendFillRow(drawn + m_fill.left, under + m_fill.left, m_fill.right - m_fill.left, m_fillColour,
                 *tables, (DWORD)m_firstAlpha, second);
    if (second > 0)
      BlendRow(drawn + m_fill.right, under + m_fill.right, m_box.cx - m_fill.right, second);
  }
  BitBlt(m_canvas, m_rect.left, m_rect.top, m_box.cx, m_box.cy, gUnder.dc, 0, 0, SRCCOPY);
}

void AllowBoxComposer(BOOL allowed) { InterlockedExchange(&gAllowed, allowed ? 1 : 0); }

void FreeBoxComposer() {
  if (!Take()) return;
  FreeBuffers();
  Give();
}
