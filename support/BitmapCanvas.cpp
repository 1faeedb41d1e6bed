#include "support/BitmapCanvas.h"

#include "support/BitmapUtils.h"
#include "support/DesktopInfo.h"
#include "support/SystemInfo.h"

namespace {

typedef BOOL(WINAPI* AlphaBlendFn)(HDC, int, int, int, int, HDC, int, int, int, int,
                                   BLENDFUNCTION);

// Msimg32 is loaded on the first blend that needs it and freed at exit.
class CMsimg32Holder {
 public:
  CMsimg32Holder() : m_module(LoadLibraryA("Msimg32.dll")), m_alphaBlend(NULL) {
    if (m_module != NULL)
      m_alphaBlend = (AlphaBlendFn)(void*)GetProcAddress(m_module, "AlphaBlend");
  }
  ~CMsimg32Holder() {
    if (m_module != NULL) FreeLibrary(m_module);
  }
  AlphaBlendFn AlphaBlend() const { return m_alphaBlend; }

 private:
  HMODULE m_module;
  AlphaBlendFn m_alphaBlend;
};

CMsimg32Holder& Msimg32() {
  static CMsimg32Holder holder;
  return holder;
}

BYTE MixChannel(int source, int dest, int alpha) {
  return (BYTE)((source * alpha + dest * (255 - alpha)) / 256);
}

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
  if (alpha != 255) {
    if (IsWindows9x()) {
      BlendConstantAlphaByPixel(dest, x, y, width, height, source, sourceX, sourceY, alpha);
      return 1;
    }
    AlphaBlendFn alphaBlend = Msimg32().AlphaBlend();
    if (alphaBlend != NULL)
      blended = alphaBlend(dest, x, y, width, height, source, sourceX, sourceY, sourceWidth,
                           sourceHeight, blend);
  }
  if (!blended) {
    if (width == sourceWidth && height == sourceHeight)
      BitBlt(dest, x, y, width, height, source, sourceX, sourceY, SRCCOPY);
    else
      StretchBlt(dest, x, y, width, height, source, sourceX, sourceY, sourceWidth, sourceHeight,
                 SRCCOPY);
  }
  return 1;
}

int FillCanvas(HBITMAP* bitmap, int width, int height, int kind) {
  if (bitmap == NULL || *bitmap == NULL || width < 1 || height < 1) return 0;
  SIZE sourceSize = GetBitmapHandleSize(*bitmap);
  int w = sourceSize.cx;
  int h = sourceSize.cy;
  if (w < 1 || h < 1) return 0;
  HDC display = GetDisplayDC();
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
      BitBlt(canvasDC, (width - w) / 2, (height - h) / 2, w, h, sourceDC, 0, 0, SRCCOPY);
      break;
    default:
      StretchBlt(canvasDC, 0, 0, width, height, sourceDC, 0, 0, w, h, SRCCOPY);
      break;
  }

  SelectObject(canvasDC, oldCanvas);
  SelectObject(sourceDC, oldSource);
  DeleteDC(canvasDC);
  DeleteDC(sourceDC);
  SafeDeleteObject(&pattern);
  SafeDeleteObject(bitmap);
  *bitmap = canvas;
  return 1;
}
