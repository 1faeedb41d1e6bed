#include "engine/ComposeWallpaper.h"

#include <atomic>

#include "engine/AppSettings.h"
#include "engine/TemplatePage.h"
#include "engine/RenderRequest.h"
#include "support/BitmapUtils.h"
#include "support/DesktopInfo.h"
#include "support/TextHelpers.h"

namespace {

std::atomic<int> g_partMirrorWidth(3);

BITMAPINFO TopDownInfo(int width, int height) {
  BITMAPINFO info;
  memset(&info, 0, sizeof(info));
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  return info;
}

// The system's own stretching (HALFTONE) of the whole source into the
// picture rectangle of the canvas bitmap.
class CSystemStretcher {
 public:
  explicit CSystemStretcher(HBITMAP canvas) : m_canvas(canvas) {}
  BOOL operator()(const CPixelView&, const RECT& picture, const CPixelView& source) const {
    HDC dc = CreateCompatibleDC(GetDisplayDC());
    if (dc == NULL) return FALSE;
    HGDIOBJ previous = SelectObject(dc, m_canvas);
    SetStretchBltMode(dc, HALFTONE);
    SetBrushOrgEx(dc, 0, 0, NULL);
    const BITMAPINFO info = TopDownInfo(source.width, source.height);
    const int lines = StretchDIBits(dc, picture.left, picture.top, picture.right - picture.left,
                                    picture.bottom - picture.top, 0, 0, source.width,
                                    source.height, source.bits, &info, DIB_RGB_COLORS, SRCCOPY);
    GdiFlush();
    SelectObject(dc, previous);
    DeleteDC(dc);
    return lines != 0 && lines != (int)GDI_ERROR;
  }

 private:
  HBITMAP m_canvas;
};

}  // namespace

int GetPartMirrorWidth() { return g_partMirrorWidth.load(); }

HBITMAP CreateCanvasBitmap(int width, int height, DWORD** bits) {
  *bits = NULL;
  if (width <= 0 || height <= 0) return NULL;
  BITMAPINFO info = TopDownInfo(width, height);
  void* pixels = NULL;
  HBITMAP bitmap = CreateDIBSection(GetDisplayDC(), &info, DIB_RGB_COLORS, &pixels, NULL, 0);
  if (bitmap == NULL || pixels == NULL) {
    if (bitmap) DeleteObject(bitmap);
    return NULL;
  }
  *bits = (DWORD*)pixels;
  return bitmap;
}

BOOL ReadBitmapPixels(HBITMAP bitmap, CPixelImage& image) {
  const SIZE size = GetBitmapHandleSize(bitmap);
  if (size.cx <= 0 || size.cy <= 0) return FALSE;
  if (!image.Create(size.cx, size.cy, FALSE)) return FALSE;
  BITMAPINFO info = TopDownInfo(size.cx, size.cy);
  HDC dc = CreateCompatibleDC(GetDisplayDC());
  if (dc == NULL) return FALSE;
  const int lines = GetDIBits(dc, bitmap, 0, size.cy, image.View().bits, &info, DIB_RGB_COLORS);
  DeleteDC(dc);
  return lines == size.cy;
}

CComposeOptions GetComposeOptions(const CRenderRequest& request) {
  CComposeOptions options;
  options.autoStretchLimit = (int)objSettings.m_autoStretchLim;
  options.stretchingQuality = (int)objSettings.m_stretchingQuality;
  options.borderKind = (int)objSettings.m_dotagivatBG;
  options.borderMix = (int)objSettings.m_randBGDot;
  options.partMirror = (int)objSettings.m_randBGDotBrd;
  options.background = (COLORREF)objSettings.m_wallpaperBgColor;
  options.noTemplates = request.bNoTemplates;
  return options;
}

int ComposeWallpaper(CRenderRequest* request) {
  if (request == NULL) return 0;
  return ComposeWallpaperWith(request, GetComposeOptions(*request));
}

RECT GetComposeDestination(const CRenderRequest& request) {
  RECT dest = {0, 0, request.nTargetWidth, request.nTargetHeight};
  if (request.bWorkArea) {
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &dest, 0);
    CString pageText;
    if (request.bPageRender || GetDesktopPageTemplates(pageText) != 0) {
      OffsetRect(&dest, -dest.left, -dest.top);
    }
  }
  return dest;
}

BOOL ViewBitmapPixels(HBITMAP bitmap, BOOL topDown, CPixelImage& copy, CPixelView& view) {
  DIBSECTION section;
  if (GetObjectA(bitmap, sizeof(section), &section) == (int)sizeof(section) &&
      section.dsBm.bmBits != NULL && section.dsBm.bmBitsPixel == 32 &&
      section.dsBmih.biCompression == BI_RGB && (topDown || section.dsBmih.biHeight < 0) &&
      section.dsBm.bmWidth > 0 && section.dsBm.bmHeight > 0) {
    GdiFlush();
    view = CPixelView((DWORD*)section.dsBm.bmBits, section.dsBm.bmWidth, section.dsBm.bmHeight,
                      section.dsBm.bmWidthBytes / 4);
    return TRUE;
  }
  if (!ReadBitmapPixels(bitmap, copy)) return FALSE;
  view = copy.View();
  return TRUE;
}

int ComposeWallpaperWith(CRenderRequest* request, const CComposeOptions& options) {
  if (request == NULL || request->hSource == NULL) return 0;
  CPixelImage copy;
  CPixelView source;
  if (!ViewBitmapPixels(request->hSource, request->bSourceTopDown, copy, source)) return 0;
  // A picture decoded at a reduced scale is placed by its own size.
  const BOOL reduced = request->nSourceScale > 1 && request->nSourceWidth > 0 &&
                       request->nSourceHeight > 0;
  if (!reduced) {
    request->nSourceWidth = source.width;
    request->nSourceHeight = source.height;
  }
  const int sourceWidth = request->nSourceWidth, sourceHeight = request->nSourceHeight;

  const int partWidth = RandomInRange(3, sourceWidth);
  g_partMirrorWidth = partWidth;

  const RECT dest = GetComposeDestination(*request);
  const CPlacement placement = PlacePicture(request->nDisplayMode, sourceWidth, sourceHeight,
                                            dest, options.autoStretchLimit);
  int width = request->nTargetWidth, height = request->nTargetHeight;
  if (placement.ownSize) {
    width = source.width;
    height = source.height;
  }

  DWORD* bits = NULL;
  HBITMAP canvas = CreateCanvasBitmap(width, height, &bits);
  if (canvas == NULL) return 0;
  GdiFlush();
  const CPixelView view(bits, width, height, width);
  CPictureScalers scalers;
  scalers.smooth = ResamplePixels;
  scalers.plain = CSystemStretcher(canvas);
  ComposeOnCanvas(view, source, placement, options, partWidth,
                  [](int a, int b) { return RandomInRange(a, b); }, scalers);

  SafeDeleteObject(&request->hResult);
  request->hResult = canvas;
  request->nTargetWidth = width;
  request->nTargetHeight = height;
  return 1;
}
