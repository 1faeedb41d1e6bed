// The image element: a picture file, an address on the network, a picture
// of the collection drawn by the host, or the canvas itself, fitted into
// the element's rectangle, repeated as a mosaic, framed and blended onto
// the canvas (or handed to the effects).
#include "renderer/Elements.h"

#include <vector>

#include "renderer/BoxWorkBitmap.h"
#include "renderer/ElementFrame.h"
#include "renderer/CanvasContext.h"
#include "renderer/ImageEffects.h"
#include "renderer/ImageLayout.h"
#include "renderer/ImageSlot.h"
#include "renderer/RenderReport.h"
#include "support/BitmapCanvas.h"
#include "support/BitmapUtils.h"
#include "support/FitRect.h"
#include "support/HostServices.h"
#include "support/SystemLibrary.h"

namespace {

// Largest working bitmap of one element (a full 4K screen is 8.3 million).
const long long kMaxTilePixels = 16LL * 1024 * 1024;
// InternetCheckConnection's flag that makes it open a connection.
const DWORD kForceConnection = 1;

// The system's connection test, bound from the system folder per call.
BOOL SystemConnectionCheck(const char* address) {
  HMODULE module = LoadSystemLibrary("wininet.dll");
  if (module == NULL) return FALSE;
  typedef BOOL(WINAPI * CheckFn)(LPCSTR, DWORD, DWORD);
  CheckFn check = (CheckFn)(void*)GetProcAddress(module, "InternetCheckConnectionA");
  const BOOL answered = check != NULL ? check(address, kForceConnection, 0) : FALSE;
  FreeLibrary(module);
  return answered;
}

ConnectionCheckFn gConnectionCheck = NULL;

BOOL CheckConnection(const char* address) {
  return gConnectionCheck != NULL ? gConnectionCheck(address) : SystemConnectionCheck(address);
}

// The picture the image source loads, its handle taken over by the
// element; the emptied wrapper goes back at once. Taking the handle rather
// than copying the bitmap saves a picture-sized copy per element.
HBITMAP LoadPictureCopy(const char* path) {
  CBitmap* loaded = LoadSourceImage(path);
  if (loaded == NULL) return NULL;
  HBITMAP picture = (HBITMAP)loaded->Detach();
  FreeSourceImage(&loaded);
  return picture;
}

// A copy of the canvas (selected into dc): the canvas cannot be drawn
// from while it is being drawn into.
HBITMAP CopyCanvas(HDC dc, SIZE size) {
  if (size.cx <= 0 || size.cy <= 0 || (long long)size.cx * size.cy > kMaxTilePixels) return NULL;
  HBITMAP copy = CreateCompatibleBitmap(dc, size.cx, size.cy);
  if (copy == NULL) return NULL;
  HDC copyDC = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(copyDC, copy);
  BitBlt(copyDC, 0, 0, size.cx, size.cy, dc, 0, 0, SRCCOPY);
  SelectObject(copyDC, old);
  DeleteDC(copyDC);
  return copy;
}

struct CImageJob {
  HDC dc;  // the canvas selected
  const CString* block;
  const CRenderPass* pass;
  const CImageSettings* settings;
  int opacity;
  int number;
};

// The mosaic into a tile bitmap of the rectangle's visible part, then the
// frame, then blended (or handed to the effects). picture is the
// element's own and may be replaced by random pictures; the last one is
// returned for deleting.
HBITMAP DrawTiles(const CImageJob& job, RECT rect, HBITMAP picture) {
  const CImageSettings& s = *job.settings;
  SIZE size = GetBitmapHandleSize(picture);
  FitRectProportional(rect, size.cx, size.cy);
  const SIZE canvas = GetBitmapHandleSize(job.pass->canvas);
  const RECT bounds = {0, 0, canvas.cx, canvas.cy};
  RECT visible;
  if (!IntersectRect(&visible, &rect, &bounds)) return picture;
  const int vw = visible.right - visible.left;
  const int vh = visible.bottom - visible.top;
  if ((long long)vw * vh > kMaxTilePixels) {
    ReportElement("image", job.number, "picture too large: skipped");
    return picture;
  }
  // The shared working bitmap of the render, cleared to black as a new
  // bitmap would be.
  CBoxWorkBitmap tile;
  HDC sourceDC = CreateCompatibleDC(job.dc);
  if (!tile.Open(job.dc, vw, vh) || sourceDC == NULL) {
    ReportElement("image", job.number, "working bitmap could not be made: skipped");
    if (sourceDC != NULL) DeleteDC(sourceDC);
    return picture;
  }
  HDC tileDC = tile.dc;
  PatBlt(tileDC, 0, 0, vw, vh, BLACKNESS);
  const int oldStretchMode = SetStretchBltMode(tileDC, COLORONCOLOR);
  HGDIOBJ oldSource = SelectObject(sourceDC, picture);
  // Positions in the tile bitmap, which starts at the visible part.
  const long long dx = (long long)rect.left - visible.left;
  const long long dy = (long long)rect.top - visible.top;
  std::vector<CTileStretch> tiles;
  ComputeMosaicTiles(s, (int)((long long)rect.right - rect.left),
                     (int)((long long)rect.bottom - rect.top), &tiles);
  for (const CTileStretch& t : tiles) {
    StretchBlt(tileDC, (int)(t.x + dx), (int)(t.y + dy), t.width, t.height, sourceDC, 0, 0,
               size.cx, size.cy, SRCCOPY);
    if (!t.nextPicture || job.pass->host == NULL) continue;
    HBITMAP next = LoadPictureCopy(job.pass->host->GetPicturePath(0));
    if (next == NULL) continue;
    SelectObject(sourceDC, next);
    DeleteObject(picture);
    picture = next;
    size = GetBitmapHandleSize(picture);
  }
  SelectObject(sourceDC, oldSource);
  DeleteDC(sourceDC);
  if (s.border != 0) {
    RECT frame = {(LONG)dx, (LONG)dy, (LONG)(dx + rect.right - rect.left),
                  (LONG)(dy + rect.bottom - rect.top)};
    HBRUSH brush = CreateSolidBrush(s.borderColour);
    FrameRect(tileDC, &frame, brush);
    DeleteObject(brush);
  }
  if (!s.effects.IsEmpty()) {
    ApplyImageEffects(s.effects, *job.block, job.pass->host, job.dc, job.pass->canvas,
                      visible.left, visible.top, vw, vh, tileDC,
                      (HBITMAP)GetCurrentObject(tileDC, OBJ_BITMAP));
  } else {
    BLENDFUNCTION blend = {AC_SRC_OVER, 0, (BYTE)(job.opacity * 255 / 100), 0};
    AlphaBlendCompat(job.dc, visible.left, visible.top, vw, vh, tileDC, 0, 0, vw, vh, blend);
  }
  SetStretchBltMode(tileDC, oldStretchMode);
  return picture;
}

// The element's own picture of its source, or null (reported).
HBITMAP ObtainPicture(const CImageJob& job, ImageSourceKind kind, const CString& path,
                      const RECT& rect) {
  HBITMAP picture = NULL;
  switch (kind) {
    case kImageCanvas:
      picture = CopyCanvas(job.dc, GetBitmapHandleSize(job.pass->canvas));
      break;
    case kImageCollection: {
      if (job.pass->host == NULL) {
        ReportElement("image", job.number, "no host for a picture of the collection: not drawn");
        return NULL;
      }
      const long long w = (long long)rect.right - rect.left;
      const long long h = (long long)rect.bottom - rect.top;
      if (w <= 0 || h <= 0 || w * h > kMaxTilePixels) break;
      job.pass->host->DrawPicture(CollectionIndex(path), &picture, (int)w, (int)h, 0);
      if (picture != NULL && GetObjectType(picture) != OBJ_BITMAP) picture = NULL;
      break;
    }
    case kImageNetwork:
    case kImageFile:
      picture = LoadPictureCopy(path);
      break;
  }
  if (picture == NULL) ReportElement("image", job.number, "the picture did not load: not drawn");
  return picture;
}

}  // namespace

void SetConnectionCheckForTests(ConnectionCheckFn check) { gConnectionCheck = check; }

void DrawImageElement(const CString& block, const CRenderPass& pass, int number) {
  int opacity = 100;
  RECT rect;
  ReadElementFrame(block, &opacity, &rect, pass.host, NULL);
  CImageSettings settings;
  ReadImageSettings(block, &settings);
  const ImageSourceKind kind = ClassifyImageSource(settings.source);
  CString path = settings.source;
  if (kind == kImageNetwork) {
    const DWORD start = GetTickCount();
    const DWORD limit = (DWORD)settings.maxPing;
    if (limit != 0 && !CheckConnection(path)) {
      ReportElement("image", number, "the address did not answer: not drawn");
      return;
    }
    if (limit != 0 && GetTickCount() - start > limit) {
      ReportElement("image", number, "the address answered too slowly: not drawn");
      return;
    }
    path = AntiCacheAddress(path, settings.antiCache);
  }
  const CCanvasContext context(pass, "image", number);
  if (context.dc == NULL) return;
  HDC dc = context.dc;
  const CImageJob job = {dc, &block, &pass, &settings, opacity, number};
  HBITMAP picture = ObtainPicture(job, kind, path, rect);
  if (picture != NULL) {
    picture = DrawTiles(job, rect, picture);
    DeleteObject(picture);
  }
}
