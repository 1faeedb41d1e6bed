/*
 * Copies one GDI bitmap onto another with a constant alpha, with a key colour left out, or as the
 * fill of a new canvas. The blend and the transparent copy choose a route by system: software
 * drawing on Windows 9x, elsewhere an entry point of Msimg32, with PlainCopy when that gives
 * nothing. Both reach the library through one shared holder. FillCanvas stands apart: it draws
 * between two memory contexts and hands the result back in the caller's variable.
 */
#include "support/BitmapCanvas.h"

#include "support/BitmapUtils.h"
#include "support/DesktopInfo.h"
#include "support/SystemInfo.h"
#include "support/SystemLibrary.h"

namespace {

typedef BOOL(WINAPI* AlphaBlendFn)(HDC, int, int, int, int, HDC, int, int, int, int,
                                   BLENDFUNCTION);
typedef BOOL(WINAPI* TransparentBltFn)(HDC, int, int, int, int, HDC, int, int, int, int, UINT);

// Msimg32, shared by the blend and the transparent copy: loaded from the
// system folder on the first call that needs it (tried once) and freed when
// the module that holds this code unloads.
class CMsimg32Holder {
 public:
  CMsimg32Holder() : m_tried(FALSE), m_module(NULL) {}
  ~CMsimg32Holder() {
    if (m_module != NULL) FreeLibrary(m_module);
  }
  FARPROC Entry(const char* name) {
    // The flag is set before the load, so a failed load is remembered too and later calls return
    // NULL without trying again.
    if (!m_tried) {
      m_tried = TRUE;
      m_module = LoadSystemLibrary("Msimg32.dll");
    }
    return m_module != NULL ? GetProcAddress(m_module, name) : NULL;
  }

 private:
  BOOL m_tried;
  HMODULE m_module;
};

CMsimg32Holder& Msimg32() {
  static CMsimg32Holder holder;
  return holder;
}

// The copy made when no blend or transparent copy could be done: stretched
// when the sizes differ.
void PlainCopy(HDC dest, int x, int y, int width, int height, HDC source, int sourceX,
               int sourceY, int sourceWidth, int sourceHeight) {
  if (width == sourceWidth && height == sourceHeight)
    BitBlt(dest, x, y, width, height, source, sourceX, sourceY, SRCCOPY);
  else
    StretchBlt(dest, x, y, width, height, source, sourceX, sourceY, sourceWidth, sourceHeight,
               SRCCOPY);
}

// The weights add up to 255 and the divisor is 256, so for an alpha of 0 to 255 the result stays
// within 0 to 254 and fits a byte. Source 200 over 100 at alpha 128 gives (25600 + 12700) / 256 =
// 149.
BYTE MixChannel(int source, int dest, int alpha) {
  return (BYTE)((source * alpha + dest * (255 - alpha)) / 256);
}

// Odd columns and rows are drawn from their far edge with a negative extent, which makes
// StretchBlt mirror the tile. For w 100 and a canvas 250 wide there are 3 columns: the second
// starts at x 200 and runs left to 100, so equal edges meet. w and h are divisors and must be at
// least 1, which FillCanvas checks.
void FillTilesMirrored(HDC canvas, int width, int height, HDC source, int w, int h) {
  int columns = width / w + 1;
  int rows = height / h + 1;
  for (int j = 0; j < rows; ++j) {
    BOOL flipY = j % 2 == 1;
    int y = flipY ? j * h + h : j * h;
    int tileHeight = flipY ? -(h + 1) : h + 1;
    for (int i = 0; i < columns; ++i) {
      BOOL flipX = i % 2 == 1;
      int x = flipX ? i * w + w : i * w;
      int tileWidth = flipX ? -(w + 1) : w + 1;
      StretchBlt(canvas, x, y, tileWidth, tileHeight, source, 0, 0, w, h, SRCCOPY);
    }
  }
}

}  // namespace

void BlendConstantAlphaByPixel(HDC dest, int x, int y, int width, int height, HDC source,
                               int sourceX, int sourceY, int alpha) {
  for (int row = 0; row < height; ++row) {
    for (int column = 0; column < width; ++column) {
      COLORREF s = GetPixel(source, sourceX + column, sourceY + row);
      COLORREF d = GetPixel(dest, x + column, y + row);
      SetPixel(dest, x + column, y + row,
               RGB(MixChannel(GetRValue(s), GetRValue(d), alpha),
                   MixChannel(GetGValue(s), GetGValue(d), alpha),
                   MixChannel(GetBValue(s), GetBValue(d), alpha)));
    }
  }
}

BOOL WINAPI AlphaBlendCompat(HDC dest, int x, int y, int width, int height, HDC source,
                             int sourceX, int sourceY, int sourceWidth, int sourceHeight,
                             BLENDFUNCTION blend) {
  int alpha = blend.SourceConstantAlpha;
  BOOL blended = FALSE;
  // Alpha 255 needs no mixing and falls through to PlainCopy without loading Msimg32.
  if (alpha != 255) {
    if (IsWindows9x()) {
      BlendConstantAlphaByPixel(dest, x, y, width, height, source, sourceX, sourceY, alpha);
      return 1;
    }
    AlphaBlendFn alphaBlend = (AlphaBlendFn)(void*)Msimg32().Entry("AlphaBlend");
    if (alphaBlend != NULL)
      blended = alphaBlend(dest, x, y, width, height, source, sourceX, sourceY, sourceWidth,
                           sourceHeight, blend);
  }
  if (!blended) PlainCopy(dest, x, y, width, height, source, sourceX, sourceY, sourceWidth,
                         sourceHeight);
  return 1;
}

BOOL WINAPI TransparentBltCompat(HDC dest, int x, int y, int width, int height, HDC source,
                                 int sourceX, int sourceY, COLORREF key) {
  return TransparentBltCompat(dest, x, y, width, height, source, sourceX, sourceY, width, height,
                              key);
}

BOOL WINAPI TransparentBltCompat(HDC dest, int x, int y, int width, int height, HDC source,
                                 int sourceX, int sourceY, int sourceWidth, int sourceHeight,
                                 COLORREF key) {
  if (IsWindows9x()) {
    // The source bitmap is taken out of its context for the mask copy.
    HBITMAP placeholder = CreateBitmap(1, 1, 1, 1, NULL);
    // A bitmap can be selected into only one context at a time, and MaskTransparentBlt selects
    // this one into its own. The 1 x 1 placeholder stands in meanwhile and can be deleted only
    // after the source bitmap is back.
    HBITMAP sourceBitmap = (HBITMAP)SelectObject(source, placeholder);
    MaskTransparentBlt(dest, x, y, width, height, sourceX, sourceY, sourceWidth, sourceHeight,
                       sourceBitmap, key);
    SelectObject(source, sourceBitmap);
    DeleteObject(placeholder);
    return 1;
  }
  TransparentBltFn transparentBlt = (TransparentBltFn)(void*)Msimg32().Entry("TransparentBlt");
  if (transparentBlt != NULL) {
    BOOL result = transparentBlt(dest, x, y, width, height, source, sourceX, sourceY, sourceWidth,
                                 sourceHeight, key);
    if (result) return result;
  }
  PlainCopy(dest, x, y, width, height, source, sourceX, sourceY, sourceWidth, sourceHeight);
  return 1;
}

void MaskTransparentBlt(HDC dest, int x, int y, int width, int height, int sourceX, int sourceY,
                        int sourceWidth, int sourceHeight, HBITMAP source, COLORREF key) {
  (void)width;
  (void)height;
  if (dest == NULL || source == NULL) return;
  const SIZE size = GetBitmapHandleSize(source);
  // When a one-bit bitmap is blitted to a colour context, 0 bits take the text colour and 1 bits
  // the background colour. Black and white turn the mask into all zeros or all ones for the AND
  // below.
  const COLORREF oldBack = SetBkColor(dest, RGB(255, 255, 255));
  const COLORREF oldText = SetTextColor(dest, RGB(0, 0, 0));
  HDC imageDC = CreateCompatibleDC(dest);
  HDC maskDC = CreateCompatibleDC(dest);
  HBITMAP mask = CreateBitmap(size.cx, size.cy, 1, 1, NULL);
  HGDIOBJ oldImage = SelectObject(imageDC, source);
  HGDIOBJ oldMask = SelectObject(maskDC, mask);
  // White in the mask where the source has the key colour.
  SetBkColor(imageDC, key);
  BitBlt(maskDC, 0, 0, size.cx, size.cy, imageDC, 0, 0, SRCCOPY);
  // XOR, AND, XOR must run in this order. Under a white mask pixel, destination 0x12 and source
  // 0x34 give 0x26, stay 0x26, then return to 0x12: the destination is kept. Under a black one the
  // AND gives 0 and the last XOR leaves 0x34, the source.
  BitBlt(dest, x, y, sourceWidth, sourceHeight, imageDC, sourceX, sourceY, SRCINVERT);
  BitBlt(dest, x, y, sourceWidth, sourceHeight, maskDC, sourceX, sourceY, SRCAND);
  BitBlt(dest, x, y, sourceWidth, sourceHeight, imageDC, sourceX, sourceY, SRCINVERT);
  SelectObject(imageDC, oldImage);
  SelectObject(maskDC, oldMask);
  SetBkColor(dest, oldBack);
  SetTextColor(dest, oldText);
  DeleteObject(mask);
  DeleteDC(imageDC);
  DeleteDC(maskDC);
}

int FillCanvas(HBITMAP* bitmap, int width, int height, int kind) {
  if (bitmap == NULL || *bitmap == NULL || width < 1 || height < 1) return 0;
  SIZE sourceSize = GetBitmapHandleSize(*bitmap);
  int w = sourceSize.cx;
  int h = sourceSize.cy;
  if (w < 1 || h < 1) return 0;
  HDC display = GetDisplayDC();
  // Made compatible with the display, not with a new memory context, whose initial one-bit bitmap
  // would make the canvas monochrome.
  HBITMAP canvas = CreateCompatibleBitmap(display, width, height);
  if (canvas == NULL) return 0;
  // The pattern brush copies the bitmap: made before it is selected.
  HBRUSH pattern = kind == kCanvasTile ? CreatePatternBrush(*bitmap) : NULL;
  HDC canvasDC = CreateCompatibleDC(display);
  HDC sourceDC = CreateCompatibleDC(display);
  HGDIOBJ oldCanvas = SelectObject(canvasDC, canvas);
  HGDIOBJ oldSource = SelectObject(sourceDC, *bitmap);
  SetStretchBltMode(canvasDC, COLORONCOLOR);

  switch (kind) {
    case kCanvasTile: {
      RECT all = {0, 0, width, height};
      if (pattern != NULL) FillRect(canvasDC, &all, pattern);
      break;
    }
    case kCanvasTileMirrored:
      FillTilesMirrored(canvasDC, width, height, sourceDC, w, h);
      break;
    case kCanvasCentre:
      // A source larger than the canvas gets a negative origin and loses both sides evenly: 1000
      // on 800 starts at -100.
      BitBlt(canvasDC, (width - w) / 2, (height - h) / 2, w, h, sourceDC, 0, 0, SRCCOPY);
      break;
    default:
      StretchBlt(canvasDC, 0, 0, width, height, sourceDC, 0, 0, w, h, SRCCOPY);
      break;
  }

  // Both bitmaps must leave their contexts first: the old one is deleted below and the canvas goes
  // to the caller, who then owns it.
  SelectObject(canvasDC, oldCanvas);
  SelectObject(sourceDC, oldSource);
  DeleteDC(canvasDC);
  DeleteDC(sourceDC);
  SafeDeleteObject(&pattern);
  SafeDeleteObject(bitmap);
  *bitmap = canvas;
  return 1;
}
