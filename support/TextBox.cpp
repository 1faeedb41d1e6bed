/*
 * Draws a text in a rectangle over an optional fill and an optional shadow or outline, and
 * measures how wide a drawn text really is. DrawTextBox first settles the rectangle from a
 * measuring pass, then paints in layers: fill, offset copies in the shadow colour, and the text
 * itself on top. The width measurement works apart from it, on an offscreen bitmap whose pixels it
 * scans.
 */
#include "support/TextBox.h"

#include "support/BitmapUtils.h"

namespace {

int DrawAnyText(HDC dc, const void* text, BOOL wide, RECT* rect, UINT format) {
  if (wide) return DrawTextW(dc, (const wchar_t*)text, -1, rect, format);
  return DrawTextA(dc, (const char*)text, -1, rect, format);
}

BOOL IsEmptyText(const void* text, BOOL wide) {
  if (text == NULL) return TRUE;
  return wide ? *(const wchar_t*)text == 0 : *(const char*)text == 0;
}

// The arithmetic is signed, so it also works downwards: from 255 to 0 gives 255 - 85 = 170.
BYTE ThirdOfTheWay(int from, int to) { return (BYTE)(from + (to - from) / 3); }

// The blended shadow takes precedence over the given colour; with neither flag the background
// colour is used.
COLORREF ShadowColour(UINT flags, COLORREF text, COLORREF back, COLORREF given) {
  if (flags & kTextBoxThirdShadow)
    return RGB(ThirdOfTheWay(GetRValue(back), GetRValue(text)),
               ThirdOfTheWay(GetGValue(back), GetGValue(text)),
               ThirdOfTheWay(GetBValue(back), GetBValue(text)));
  if (flags & kTextBoxShadowColour) return given;
  return back;
}

void DrawOffset(HDC dc, const void* text, BOOL wide, const RECT& rect, UINT format, int dx,
                int dy) {
  RECT moved = rect;
  OffsetRect(&moved, dx, dy);
  DrawAnyText(dc, text, wide, &moved, format);
}

// The shadow or outline passes under the text.
void DrawUnderlay(HDC dc, const void* text, BOOL wide, const RECT& rect, UINT format,
                  UINT flags) {
  int passes = (flags & kTextBoxDouble) ? 2 : 1;
  for (int distance = 1; distance <= passes; ++distance) {
    // The shadow flag wins when the outline flag is set too, leaving one copy per pass instead of
    // four.
    if (flags & kTextBoxShadow) {
      DrawOffset(dc, text, wide, rect, format, distance, distance);
      continue;
    }
    DrawOffset(dc, text, wide, rect, format, distance, distance);
    DrawOffset(dc, text, wide, rect, format, -distance, -distance);
    DrawOffset(dc, text, wide, rect, format, distance, -distance);
    DrawOffset(dc, text, wide, rect, format, -distance, distance);
  }
}

}  // namespace

int DrawTextBox(HDC dc, const void* text, RECT* rect, void* unused, COLORREF textColour,
                COLORREF backColour, UINT flags, UINT extraFormat, COLORREF shadowColour) {
  (void)unused;
  if (dc == NULL || rect == NULL) return 0;
  BOOL wide = (flags & kTextBoxWide) != 0;
  BOOL empty = IsEmptyText(text, wide);
  UINT format = extraFormat;
  if (flags & kTextBoxRight) format |= DT_RIGHT;
  if (flags & kTextBoxVCentre) format |= DT_VCENTER;
  if (flags & kTextBoxCentre) format |= DT_CENTER;

  if (flags & (kTextBoxMeasure | kTextBoxMiddle | kTextBoxBottom | kTextBoxFitHeight)) {
    if (empty) {
      // An empty text collapses the rectangle to zero height under any of these flags, including
      // those that would only move the top.
      rect->bottom = rect->top;
    } else {
      RECT measured = *rect;
      int height = DrawAnyText(dc, text, wide, &measured, format | DT_CALCRECT);
      // With a rectangle 100 high and a text 40 high, 60 is free: kTextBoxMiddle moves the top
      // down by 30, kTextBoxBottom by 60. A text that is too tall leaves the top where it is.
      int free = (rect->bottom - rect->top) - height;
      if ((flags & kTextBoxMiddle) && free > 0) rect->top += free / 2;
      if ((flags & kTextBoxBottom) && free > 0) rect->top += free;
      if (flags & kTextBoxFitHeight) rect->bottom = rect->top + height;
      if (flags & kTextBoxMeasure) {
        *rect = measured;
        return 0;
      }
    }
  }
  // Returning here means that an empty text does not get its background filled either.
  if (empty) return 0;

  // The background colour, background mode and text colour set from here on stay in dc after the
  // return; a caller that needs the old ones must save them.
  SetBkColor(dc, backColour);
  SetBkMode(dc, TRANSPARENT);
  if (flags & kTextBoxFill) {
    HBRUSH brush = CreateSolidBrush(backColour);
    FillRect(dc, rect, brush);
    DeleteObject(brush);
  }
  RECT kept = *rect;
  if (flags & (kTextBoxShadow | kTextBoxOutline)) {
    SetTextColor(dc, ShadowColour(flags, textColour, backColour, shadowColour));
    DrawUnderlay(dc, text, wide, kept, format, flags);
  }
  *rect = kept;
  SetTextColor(dc, textColour);
  // The result is compared with the rectangle as adjusted above, not with the one the caller
  // passed in.
  int height = DrawAnyText(dc, text, wide, rect, format);
  return height > kept.bottom - kept.top ? 1 : 0;
}

int MeasureDrawnTextWidth(HDC dc, const char* text, UINT format, int boxWidth) {
  if (dc == NULL || text == NULL || *text == '\0') return 0;
  // Left and top alignment make the drawing start at column 0, so a pixel column can be read as a
  // width. DT_CALCRECT has to go because it would suppress the drawing.
  format &= ~(DT_CENTER | DT_RIGHT | DT_VCENTER | DT_BOTTOM | DT_CALCRECT);
  if (boxWidth <= 0) format &= ~DT_WORDBREAK;
  RECT measured = {0, 0, boxWidth > 0 ? boxWidth : 0, 0};
  DrawTextA(dc, text, -1, &measured, format | DT_CALCRECT);
  const int extent = measured.right - measured.left;
  // The spare room catches what runs past the measured extent: an extent of 200 without a box
  // width gives a bitmap 200 * 5 / 4 + 32 = 282 wide.
  const int width = (boxWidth > extent ? boxWidth : extent) * 5 / 4 + 32;
  const int height = (measured.bottom - measured.top) + 8;
  BITMAPINFO info = TopDownInfo32(width, height);
  void* bits = NULL;
  HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, NULL, 0);
  HDC memory = CreateCompatibleDC(dc);
  if (bitmap == NULL || memory == NULL || bits == NULL) {
    if (bitmap != NULL) DeleteObject(bitmap);
    if (memory != NULL) DeleteDC(memory);
    // Without a bitmap to draw on, the system's measurement is the answer.
    return extent;
  }
  HGDIOBJ oldBitmap = SelectObject(memory, bitmap);
  HGDIOBJ oldFont = SelectObject(memory, GetCurrentObject(dc, OBJ_FONT));
  const DWORD white = 0x00FFFFFF;
  DWORD* pixels = (DWORD*)bits;
  for (int i = 0; i < width * height; ++i) pixels[i] = white;
  SetTextColor(memory, RGB(0, 0, 0));
  SetBkMode(memory, TRANSPARENT);
  // The box keeps the caller's width so that lines wrap as they would there, while DT_NOCLIP lets
  // glyphs run beyond it into the spare room.
  RECT box = {0, 0, boxWidth > 0 ? boxWidth : width, height};
  DrawTextA(memory, text, -1, &box, format | DT_NOCLIP);
  // GDI may still hold the drawing in its batch; the bits must not be read before it is flushed.
  GdiFlush();
  int right = extent;
  for (int y = 0; y < height; ++y) {
    // Each row is scanned from the right edge only down to the widest column found so far, so the
    // result can grow but never fall below extent. A dark pixel in column 103 makes it 104.
    for (int x = width - 1; x >= right; --x) {
      if ((pixels[y * width + x] & white) != white) {
        right = x + 1;
        break;
      }
    }
  }
  // The bitmap must be out of the device context before it can be deleted; the font still belongs
  // to dc and is only deselected.
  SelectObject(memory, oldFont);
  SelectObject(memory, oldBitmap);
  DeleteDC(memory);
  DeleteObject(bitmap);
  return right;
}
