/*
 * Draws one character with GDI in black on a white square bitmap, copies the pixels into the
 * caller's image and then deletes the bitmap and its DC.
 */
#include "renderer/SymbolGlyphs.h"

#include "support/DesktopInfo.h"
#include "support/Dib32.h"
#include "support/FontDescription.h"

namespace {

// Larger cells are no symbols anyone can see; their bitmaps only cost.
const int kMaxGlyphCell = 4096;

}  // namespace

BOOL MakeSymbolGlyph(unsigned char ch, int cell, const char* fontDescription, CDib32* glyph) {
  // At the limit, a bitmap of 32 bits a pixel takes 4096 * 4096 * 4 bytes, which is 64 MB.
  if (glyph == NULL || cell <= 0 || cell > kMaxGlyphCell) return FALSE;
  HDC display = GetDisplayDC();
  HDC dc = CreateCompatibleDC(display);
  HBITMAP bitmap = CreateCompatibleBitmap(display, cell, cell);
  if (dc == NULL || bitmap == NULL) {
    if (dc != NULL) DeleteDC(dc);
    if (bitmap != NULL) DeleteObject(bitmap);
    return FALSE;
  }
  HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
  RECT all = {0, 0, cell, cell};
  HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
  FillRect(dc, &all, white);
  DeleteObject(white);
  SetTextColor(dc, RGB(0, 0, 0));
  SetBkMode(dc, OPAQUE);
  SetBkColor(dc, RGB(255, 255, 255));
  HFONT font = NULL;
  HGDIOBJ oldFont = NULL;
  if (fontDescription != NULL && *fontDescription != 0) {
    font = CreateFontFromDescription(fontDescription, NULL, NULL, NULL, NULL, NULL);
    oldFont = SelectObject(dc, font);
  }
  const char text[2] = {(char)ch, 0};
  // DT_NOPREFIX lets "&" be drawn as itself, and DT_VCENTER takes effect only together with
  // DT_SINGLELINE.
  DrawTextA(dc, text, 1, &all, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  if (font != NULL) {
    SelectObject(dc, oldFont);
    DeleteObject(font);
  }
  // GetDIBits requires that the bitmap it reads is not selected into a DC, so bitmap leaves dc
  // before its pixels are read.
  SelectObject(dc, oldBitmap);
  BOOL made = glyph->Create(cell, cell) && glyph->ReadBitmap(dc, bitmap, 0) == cell;
  // The top byte is cleared so that a white pixel is exactly 0xFFFFFF and a black one 0.
  if (made)
    for (int y = 0; y < cell; ++y)
      for (int x = 0; x < cell; ++x) *glyph->PixelAt(x, y) &= 0xFFFFFF;
  DeleteDC(dc);
  DeleteObject(bitmap);
  return made;
}
