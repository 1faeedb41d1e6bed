/*
 * Places a request's picture on a new 32-bit canvas, either from a whole bitmap or from rows that
 * arrive one by one. Both ways draw a random part width, fix the destination, ask PlacePicture for
 * the place, draw, and only then swap the canvas in for the old result. A failure before the swap
 * therefore leaves the previous result bitmap in place. The row way marks its result as composed,
 * which makes a later ComposeWallpaper call return at once. The last part width is kept in a
 * shared atomic.
 */
#include "engine/ComposeWallpaper.h"

#include <atomic>

#include "engine/AppSettings.h"
#include "engine/TemplatePage.h"
#include "engine/RenderRequest.h"
#include "support/BitmapUtils.h"
#include "support/DesktopInfo.h"
#include "support/DibResample.h"
#include "support/TextHelpers.h"

namespace {

// Holds 3, the lower bound of the random draw, until the first composition; being atomic, it can
// be read while another thread composes.
std::atomic<int> g_partMirrorWidth(3);

// The system's own stretching (HALFTONE) of the whole source into the
// picture rectangle of the canvas bitmap.
class CSystemStretcher {
 public:
  explicit CSystemStretcher(HBITMAP canvas) : m_canvas(canvas) {}
  // GDI draws through the bitmap handle, so the canvas view goes unused. The canvas must not be
  // selected into another device context at the time, or SelectObject fails.
  BOOL operator()(const CPixelView&, const RECT& picture, const CPixelView& source) const {
    HDC dc = CreateCompatibleDC(GetDisplayDC());
    if (dc == NULL) return FALSE;
    HGDIOBJ previous = SelectObject(dc, m_canvas);
    SetStretchBltMode(dc, HALFTONE);
    // GDI asks for the brush origin to be set again after HALFTONE is chosen; without it the brush
    // pattern can be misaligned.
    SetBrushOrgEx(dc, 0, 0, NULL);
    const BITMAPINFO info = TopDownInfo32(source.width, source.height);
    const int lines = StretchDIBits(dc, picture.left, picture.top, picture.right - picture.left,
                                    picture.bottom - picture.top, 0, 0, source.width,
                                    source.height, source.bits, &info, DIB_RGB_COLORS, SRCCOPY);
    // GDI may batch its drawing, and the canvas bits are also reached directly through the view,
    // so the batch must be finished first.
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
  BITMAPINFO info = TopDownInfo32(width, height);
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
  BITMAPINFO info = TopDownInfo32(size.cx, size.cy);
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
      // Only the position is dropped: a work area of (0, 40)-(1920, 1080) becomes (0, 0)-(1920,
      // 1040).
      OffsetRect(&dest, -dest.left, -dest.top);
    }
  }
  return dest;
}

BOOL ViewBitmapPixels(HBITMAP bitmap, BOOL topDown, CPixelImage& copy, CPixelView& view) {
  DIBSECTION section;
  // GetObject fills a whole DIBSECTION only for a DIB section; for other bitmaps it returns a
  // smaller size, and the pixels are read into copy below.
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
  // The view points into copy, so copy must live as long as the view is used.
  view = copy.View();
  return TRUE;
}

int ComposeWallpaperWith(CRenderRequest* request, const CComposeOptions& options) {
  // Tested before the source, because a result made from rows needs no hSource.
  if (request != NULL && request->bResultComposed && request->hResult != NULL) return 1;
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
  // Example: an 8000 x 6000 picture decoded to 2000 x 1500 is placed as 8000 x 6000, while the
  // pixels still come from the 2000 x 1500 source.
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

  // The old result goes only now, when nothing after it can fail.
  SafeDeleteObject(&request->hResult);
  request->hResult = canvas;
  request->nTargetWidth = width;
  request->nTargetHeight = height;
  return 1;
}

namespace {

// The shrunk rows into the picture's place on the canvas (rows counted
// from the bottom, as the resampler counts them).
class CPlaceRowSink : public CDibRowSink {
 public:
  CPlaceRowSink(const CPixelView& canvas, const RECT& picture) : m_canvas(canvas), m_picture(picture) {}
  BOOL PutRow(int y, const BYTE* row) override {
    const int height = m_picture.bottom - m_picture.top;
    if (y < 0 || y >= height) return FALSE;
    // With the picture from row 100 to 400, y 0 lands on canvas row 399 and y 299 on row 100. The
    // copy is not clipped, so CanComposeRows must have accepted the place.
    memcpy(m_canvas.Row(m_picture.top + height - 1 - y) + m_picture.left, row,
           (size_t)(m_picture.right - m_picture.left) * sizeof(DWORD));
    return TRUE;
  }

 private:
  CPixelView m_canvas;
  RECT m_picture;
};

// The background of the canvas around the picture's place, which the
// picture covers whole.
void FillAround(const CPixelView& canvas, const RECT& picture, DWORD pixel) {
  // The top and bottom strips span the canvas and the side strips only the picture's height, so no
  // pixel is filled twice; a strip without area is skipped, as when the picture touches an edge.
  const auto fill = [&](int left, int top, int right, int bottom) {
    if (right > left && bottom > top)
      FillPixels(CPixelView(canvas.Row(top) + left, right - left, bottom - top, canvas.stride), pixel);
  };
  fill(0, 0, canvas.width, picture.top);
  fill(0, picture.bottom, canvas.width, canvas.height);
  fill(0, picture.top, picture.left, picture.bottom);
  fill(picture.right, picture.top, canvas.width, picture.bottom);
}

}  // namespace

BOOL CanComposeRows(const CRenderRequest& request, const CComposeOptions& options,
                    int pictureWidth, int pictureHeight, int rowsWidth, int rowsHeight) {
  if (options.stretchingQuality != kStretchFine || options.noTemplates) return FALSE;
  const CPlacement placement = PlacePicture(request.nDisplayMode, pictureWidth, pictureHeight,
                                            GetComposeDestination(request), options.autoStretchLimit);
  if (placement.ownSize) return FALSE;
  const RECT& picture = placement.picture;
  // Rows of 2000 x 1500 pass for a place of 1280 x 960, but not for 2000 x 1500 or for 2400 x 900,
  // which is wider than the rows.
  const int pw = picture.right - picture.left, ph = picture.bottom - picture.top;
  // Copied as it is, or enlarged: the whole picture is wanted.
  if (pw <= 0 || ph <= 0 || pw > rowsWidth || ph > rowsHeight || (pw == rowsWidth && ph == rowsHeight))
    return FALSE;
  // CPlaceRowSink writes without clipping, so a place that reaches past the canvas would overrun
  // its memory.
  return picture.left >= 0 && picture.top >= 0 && picture.right <= request.nTargetWidth &&
         picture.bottom <= request.nTargetHeight;
}

int ComposeWallpaperRows(CRenderRequest* request, const CComposeOptions& options,
                         int pictureWidth, int pictureHeight, int rowsWidth, int rowsHeight,
                         const CPictureRowFeed& feed) {
  if (request == NULL || !feed ||
      !CanComposeRows(*request, options, pictureWidth, pictureHeight, rowsWidth, rowsHeight))
    return 0;
  // As ComposeWallpaperWith does it, step by step.
  const int partWidth = RandomInRange(3, pictureWidth);
  // The draw is bounded by pictureWidth rather than rowsWidth, to match ComposeWallpaperWith,
  // which uses nSourceWidth.
  g_partMirrorWidth = partWidth;
  const RECT dest = GetComposeDestination(*request);
  const CPlacement placement = PlacePicture(request->nDisplayMode, pictureWidth, pictureHeight,
                                            dest, options.autoStretchLimit);
  const int width = request->nTargetWidth, height = request->nTargetHeight;
  DWORD* bits = NULL;
  HBITMAP canvas = CreateCanvasBitmap(width, height, &bits);
  if (canvas == NULL) return 0;
  GdiFlush();
  const CPixelView view(bits, width, height, width);
  const RECT& picture = placement.picture;
  FillAround(view, picture, ColorToPixel(options.background));
  BOOL ok = FALSE;
  try {
    CPlaceRowSink sink(view, picture);
    CTopDownShrink shrink;
    // The chain stops at the first failure: Start must accept the sizes before feed pushes rows,
    // and IsDone rejects a feed that reports success before the shrink is complete.
    ok = shrink.Start(rowsWidth, rowsHeight, picture.right - picture.left,
                      picture.bottom - picture.top, sink) &&
         feed([&shrink](int, const uint32_t* row) {
           // The row number is ignored, so feed must deliver the rows in order from the top.
           return shrink.PutRow(reinterpret_cast<const BYTE*>(row)) != FALSE;
         }) &&
         shrink.IsDone();
  } catch (const std::bad_alloc&) {
    // Turned into an ordinary failure so that the canvas is still deleted below instead of
    // leaking.
    ok = FALSE;
  }
  if (!ok) {
    DeleteObject(canvas);
    return 0;
  }
  FillBorders(view, placement.dest, picture, options, partWidth,
              [](int a, int b) { return RandomInRange(a, b); });
  SafeDeleteObject(&request->hResult);
  request->hResult = canvas;
  request->nTargetWidth = width;
  request->nTargetHeight = height;
  request->bResultComposed = 1;
  return 1;
}
