// The GDI edge of the image effects: SHAKER and UNPRE draw the picture
// with raster operations; everything else reads the wallpaper strip behind
// the element and the picture into two work images, runs the portable
// core on them and draws the strip back.
#include "renderer/ImageEffects.h"

#include <stdlib.h>

#include <algorithm>

#include "renderer/EffectState.h"
#include "renderer/EffectsEngine.h"
#include "renderer/RenderReport.h"
#include "renderer/SymbolGlyphs.h"
#include "support/BitmapUtils.h"
#include "support/Dib32.h"
#include "support/HostServices.h"
#include "support/TextBetween.h"
#include "support/TextHelpers.h"

namespace {

void DrawShaker(HDC target, int left, int top, int width, int height, HDC sourceDC) {
  SetStretchBltMode(target, COLORONCOLOR);
  StretchBlt(target, left + 1, top, width, height, sourceDC, 0, 0, width, height, SRCINVERT);
  StretchBlt(target, left - 2, top, width, height, sourceDC, 0, 0, width, height, MERGEPAINT);
  StretchBlt(target, left, top + 1, width, height, sourceDC, 0, 0, width, height, MERGEPAINT);
  StretchBlt(target, left, top - 2, width, height, sourceDC, 0, 0, width, height, SRCINVERT);
}

void DrawUnprecise(HDC target, int left, int top, int width, int height, HDC sourceDC) {
  SetStretchBltMode(target, COLORONCOLOR);
  StretchBlt(target, left, top, width, height, sourceDC, 0, 0, width, height, SRCCOPY);
  const int n = RandomInRange(2, 6);
  for (int i = 0; i < n; ++i) {
    const DWORD rop = RandomRasterOp();
    const int h = height - 4 + RandomInRange(1, 8);
    const int w = width - 4 + RandomInRange(1, 8);
    const int y = top - 4 + RandomInRange(1, 8);
    const int x = left - 4 + RandomInRange(1, 8);
    StretchBlt(target, x, y, w, h, sourceDC, 0, 0, width, height, rop);
  }
}

// Copies w x h from (fromX, fromY) of the context into the image at (x,
// top row 0 of the strip); the fourth bytes become 0.
void ReadInto(CDib32& image, int x, int w, int h, HDC from, int fromX, int fromY) {
  HDC work = CreateCompatibleDC(from);
  if (work == NULL) return;
  HGDIOBJ old = SelectObject(work, image.m_section);
  BitBlt(work, x, 0, w, h, from, fromX, fromY, SRCCOPY);
  SelectObject(work, old);
  DeleteDC(work);
  GdiFlush();
  const size_t count = (size_t)image.Width() * image.Height();
  for (size_t i = 0; i < count; ++i) image.m_pixels[i] &= 0x00FFFFFFu;
}

// The IMAGE mask's picture drawn by the host, or FALSE (the source is
// then the mask picture).
BOOL ReadMaskPicture(const CEffectState& state, IHostServices* host, int width, int height,
                     int offsetX, int offsetY, HDC like, CDib32* picture) {
  if (host == NULL || state.effects.Find("IMAGE") < 0) return FALSE;
  const CString text = GetTextBetween("<image-mask-src>", "</image-mask-src>", state.block);
  if (text.IsEmpty()) return FALSE;
  const int number = text.GetLength() > 8 ? atoi((const char*)text + 8) : 0;
  HBITMAP bitmap = NULL;
  host->DrawPicture(number, &bitmap, width, height, 0);
  if (bitmap == NULL) return FALSE;
  BOOL made = FALSE;
  HDC dc = CreateCompatibleDC(like);
  if (dc != NULL && picture->Create(state.right, state.height)) {
    HGDIOBJ old = SelectObject(dc, bitmap);
    ReadInto(*picture, state.left, state.right - state.left, state.height, dc, offsetX, offsetY);
    SelectObject(dc, old);
    made = TRUE;
  }
  if (dc != NULL) DeleteDC(dc);
  DeleteObject(bitmap);
  return made;
}

// The work images of one render, kept from one element to the next: two
// fresh wallpaper-sized images per element cost more in memory set-up
// than most effects. A second render running at the same time gets a
// state of its own.
CEffectState gSharedState;
volatile LONG gSharedBusy = 0;

class CStateLease {
 public:
  CStateLease() : m_shared(InterlockedCompareExchange(&gSharedBusy, 1, 0) == 0) {
    state = m_shared ? &gSharedState : &m_own;
    state->ResetValues();
  }
  ~CStateLease() {
    if (m_shared) InterlockedExchange(&gSharedBusy, 0);
  }

  CEffectState* state;

 private:
  BOOL m_shared;
  CEffectState m_own;

  CStateLease(const CStateLease&) = delete;
  CStateLease& operator=(const CStateLease&) = delete;
};

}  // namespace

void FreeSharedEffectImages() {
  if (InterlockedCompareExchange(&gSharedBusy, 1, 0) != 0) return;
  gSharedState.source.Free();
  gSharedState.canvas.Free();
  InterlockedExchange(&gSharedBusy, 0);
}

int ApplyImageEffects(const char* effects, const char* block, IHostServices* host, HDC canvasDC,
                      HBITMAP canvas, int left, int top, int width, int height, HDC tileDC,
                      HBITMAP) {
  if (width <= 0 || height <= 0) return 0;
  const CString list(effects != NULL ? effects : "");
  if (list.Find("SHAKER") >= 0) {
    DrawShaker(canvasDC, left, top, width, height, tileDC);
    return 1;
  }
  if (list.Find("UNPRE") >= 0) {
    DrawUnprecise(canvasDC, left, top, width, height, tileDC);
    return 1;
  }
  // The element is clipped to the wallpaper; the picture off it is dropped.
  const SIZE size = GetBitmapHandleSize(canvas);
  const long long x0 = std::max<long long>(left, 0);
  const long long y0 = std::max<long long>(top, 0);
  const long long x1 = std::min<long long>((long long)left + width, size.cx);
  const long long y1 = std::min<long long>((long long)top + height, size.cy);
  if (x0 >= x1 || y0 >= y1) return 0;
  CStateLease lease;
  CEffectState& state = *lease.state;
  state.effects = list;
  state.block = block != NULL ? block : "";
  if (!state.ReuseImages((int)x0, (int)(x1 - x0), (int)(y1 - y0))) {
    ReportElement("image", 0, "effects: no work images of that size: nothing drawn");
    return 0;
  }
  const int rows = state.height;
  ReadInto(state.canvas, 0, state.right, rows, canvasDC, 0, (int)y0);
  ReadInto(state.source, state.left, state.right - state.left, rows, tileDC, (int)(x0 - left),
           (int)(y0 - top));
  CDib32 maskPicture;
  CEffectInputs inputs;
  inputs.makeGlyph = MakeSymbolGlyph;
  if (ReadMaskPicture(state, host, width, height, (int)(x0 - left), (int)(y0 - top), canvasDC,
                      &maskPicture))
    inputs.maskPicture = &maskPicture;
  RunEffects(state, inputs);
  // Only the element's columns are drawn back: RPART leaves a copy of the
  // source in the whole canvas, whose columns left of the element hold no
  // picture.
  BITMAPINFO header = state.canvas.m_info;
  SetDIBitsToDevice(canvasDC, state.left, (int)y0, (DWORD)(state.right - state.left),
                    (DWORD)rows, state.left, 0, 0, (UINT)rows, state.canvas.m_pixels, &header,
                    DIB_RGB_COLORS);
  return 1;
}
