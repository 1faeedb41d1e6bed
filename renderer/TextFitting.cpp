/*
 * Shrinks a font by binary search until the text, as DrawText measures it, fits a rectangle. Trial
 * fonts are selected only while measuring, so each copy is scaled from the caller's font and not
 * from the trial before it. If the smallest size is still too large, the rectangle itself is cut
 * to whole lines.
 */
#include "renderer/TextFitting.h"

#include "renderer/TextStyle.h"

namespace {

// With word breaking, DT_CALCRECT wraps at the given width, but a single word wider than that
// widens the rectangle, so the width is checked as well as the height.
BOOL FitsArea(HDC dc, const void* text, BOOL wide, const RECT& area, UINT format) {
  const long long width = (long long)area.right - area.left;
  const long long height = (long long)area.bottom - area.top;
  RECT measured = {0, 0, (LONG)width, 0};
  if (wide) DrawTextW(dc, (const wchar_t*)text, -1, &measured, format | DT_CALCRECT);
  else DrawTextA(dc, (const char*)text, -1, &measured, format | DT_CALCRECT);
  return (long long)measured.right - measured.left <= width &&
         (long long)measured.bottom - measured.top <= height;
}

// A copy of the font selected into dc with characters height pixels high.
HFONT CopyOfFont(HDC dc, int height, int baseHeight) {
  LOGFONTA font;
  if (GetObjectA(GetCurrentObject(dc, OBJ_FONT), sizeof(font), &font) != sizeof(font)) return NULL;
  font.lfWidth = baseHeight > 0 ? (LONG)((long long)font.lfWidth * height / baseHeight) : 0;
  // A negative lfHeight is a character height without internal leading, the same measure as
  // baseHeight in FitTextToArea.
  font.lfHeight = -height;
  return CreateFontIndirectA(&font);
}

BOOL FitsInFont(HDC dc, HFONT font, const void* text, BOOL wide, const RECT& area, UINT format) {
  HGDIOBJ old = SelectObject(dc, font);
  const BOOL fits = FitsArea(dc, text, wide, area, format);
  SelectObject(dc, old);
  return fits;
}

BOOL IsEmptyText(const void* text, BOOL wide) {
  if (text == NULL) return TRUE;
  return wide ? *(const wchar_t*)text == 0 : *(const char*)text == 0;
}

}  // namespace

HFONT FitTextToArea(HDC dc, const void* text, BOOL wide, RECT* area, UINT format, UINT* options,
                    HGDIOBJ* previous) {
  *previous = NULL;
  if (IsEmptyText(text, wide) || FitsArea(dc, text, wide, *area, format)) return NULL;
  TEXTMETRICA metrics;
  if (!GetTextMetricsA(dc, &metrics)) return NULL;
  const int baseHeight = metrics.tmHeight - metrics.tmInternalLeading;
  // The largest height in [kSmallestTextHeight, baseHeight) that fits.
  HFONT best = NULL;
  // With a baseHeight of 24 the range is 8..23 and 15 is tried first; if it fits, best keeps that
  // font and 16..23 is searched.
  int low = kSmallestTextHeight, high = baseHeight - 1;
  while (low <= high) {
    const int middle = low + (high - low) / 2;
    HFONT font = CopyOfFont(dc, middle, baseHeight);
    if (font == NULL) break;
    if (FitsInFont(dc, font, text, wide, *area, format)) {
      if (best != NULL) DeleteObject(best);
      best = font;
      low = middle + 1;
    } else {
      DeleteObject(font);
      high = middle - 1;
    }
  }
  if (best == NULL && baseHeight > kSmallestTextHeight)
    best = CopyOfFont(dc, kSmallestTextHeight, baseHeight);
  if (best != NULL) *previous = SelectObject(dc, best);
  if (FitsArea(dc, text, wide, *area, format)) return best;
  // Not even the smallest font fits: whole lines from the top.
  if (GetTextMetricsA(dc, &metrics) && metrics.tmHeight > 0) {
    // An area 50 high with lines of 16 is cut to 48; one lower than a line becomes empty.
    const long long height = (long long)area->bottom - area->top;
    area->bottom =
        (LONG)(area->top + (height > 0 ? height / metrics.tmHeight : 0) * metrics.tmHeight);
  }
  *options &= ~(UINT)(kStyleVCentre | kStyleBottom);
  // Null can be returned here too, with area and options already changed.
  return best;
}
