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
#include "renderer/KeptPicture.h"
#include "renderer/ImageLayout.h"
#include "renderer/ImageSlot.h"
#include "renderer/RenderReport.h"
#include "support/BitmapCanvas.h"
#include "support/BitmapUtils.h"
#include "support/BoundedCheck.h"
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

// The test runs on a worker: a dead host holds the render no longer than
// the element's limit (a limit that reads negative waits for the answer).
BOOL CheckConnection(const char* address, DWORD limit) {
  return RunCheckWithin(gConnectionCheck != NULL ? gConnectionCheck : SystemConnectionCheck,
                        address, limit);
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
  CKeptPicture* kept;  // the file picture shared with the next element
};

// What the shared tile bitmap holds after an element drew the mosaic of
// the render's kept picture: the next element that would draw the same
// mosaic of the same file (several effect elements over one picture)
// finds it still there and draws from it at once. Read and written only
// by the holder of the shared tile.
struct CTileMemo {
  DWORD stamp;  // the tile's stamp when it was drawn; 0 for nothing
  CString path;
  int width, height;
  long long dx, dy;
  std::vector<CTileStretch> tiles;
  int border;
  COLORREF borderColour;
};

CTileMemo gTileMemo = {0, CString(), 0, 0, 0, 0, std::vector<CTileStretch>(), 0, 0};

BOOL SameTiles(const std::vector<CTileStretch>& a, const std::vector<CTileStretch>& b) {
  if (a.size() != b.size()) return FALSE;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].x != b[i].x || a[i].y != b[i].y || a[i].width != b[i].width ||
        a[i].height != b[i].height || a[i].nextPicture != b[i].nextPicture)
      return FALSE;
  return TRUE;
}

// The memo of a mosaic about to be drawn into tile; stamp 0 when it
// cannot be kept (a bitmap of the element's own, a picture that is not
// the kept one, random pictures in the mosaic).
CTileMemo MemoOf(const CImageJob& job, const CBoxWorkBitmap& tile, HBITMAP picture, int width,
                 int height, long long dx, long long dy, const std::vector<CTileStretch>& tiles) {
  CTileMemo memo = {tile.Stamp(), job.kept->KeptPath(picture), width, height, dx, dy, tiles,
                    job.settings->border, job.settings->borderColour};
  for (const CTileStretch& t : tiles)
    if (t.nextPicture && job.pass->host != NULL) memo.stamp = 0;
  if (memo.path.IsEmpty()) memo.stamp = 0;
  return memo;
}

BOOL TileHolds(const CTileMemo& memo) {
  const CTileMemo& last = gTileMemo;
  return memo.stamp != 0 && last.stamp != 0 && memo.stamp == last.stamp + 1 &&
         memo.path == last.path && memo.width == last.width && memo.height == last.height &&
         memo.dx == last.dx && memo.dy == last.dy && memo.border == last.border &&
         memo.borderColour == last.borderColour && SameTiles(memo.tiles, last.tiles);
}

// The mosaic and its frame into the tile (cleared to black first, as a
// new bitmap would be), *drawn FALSE when it could not be. picture may be
// replaced by random pictures; the last one is returned.
HBITMAP DrawMosaic(const CImageJob& job, HDC tileDC, int width, int height, long long dx,
                   long long dy, const RECT& rect, const std::vector<CTileStretch>& tiles,
                   HBITMAP picture, BOOL* drawn) {
  const CImageSettings& s = *job.settings;
  HDC sourceDC = CreateCompatibleDC(job.dc);
  *drawn = sourceDC != NULL;
  if (sourceDC == NULL) return picture;
  PatBlt(tileDC, 0, 0, width, height, BLACKNESS);
  HGDIOBJ oldSource = SelectObject(sourceDC, picture);
  SIZE size = GetBitmapHandleSize(picture);
  for (const CTileStretch& t : tiles) {
    StretchBlt(tileDC, (int)(t.x + dx), (int)(t.y + dy), t.width, t.height, sourceDC, 0, 0,
               size.cx, size.cy, SRCCOPY);
    if (!t.nextPicture || job.pass->host == NULL) continue;
    HBITMAP next = LoadSourcePicture(job.pass->host->GetPicturePath(0));
    if (next == NULL) continue;
    SelectObject(sourceDC, next);
    job.kept->Discard(picture);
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
  return picture;
}

// The mosaic into a tile bitmap of the rectangle's visible part, then the
// frame, then blended (or handed to the effects). picture may be replaced
// by random pictures; the last one is returned for the job's Discard.
HBITMAP DrawTiles(const CImageJob& job, RECT rect, HBITMAP picture) {
  const CImageSettings& s = *job.settings;
  const SIZE size = GetBitmapHandleSize(picture);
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
  // The shared working bitmap of the render.
  CBoxWorkBitmap tile;
  if (!tile.Open(job.dc, vw, vh)) {
    ReportElement("image", job.number, "working bitmap could not be made: skipped");
    return picture;
  }
  HDC tileDC = tile.dc;
  const int oldStretchMode = SetStretchBltMode(tileDC, COLORONCOLOR);
  // Positions in the tile bitmap, which starts at the visible part.
  const long long dx = (long long)rect.left - visible.left;
  const long long dy = (long long)rect.top - visible.top;
  std::vector<CTileStretch> tiles;
  ComputeMosaicTiles(s, (int)((long long)rect.right - rect.left),
                     (int)((long long)rect.bottom - rect.top), &tiles);
  CTileMemo memo = MemoOf(job, tile, picture, vw, vh, dx, dy, tiles);
  BOOL drawn = TRUE;
  if (!TileHolds(memo))
    picture = DrawMosaic(job, tileDC, vw, vh, dx, dy, rect, tiles, picture, &drawn);
  if (!drawn) memo.stamp = 0;
  if (tile.Stamp() != 0) gTileMemo = static_cast<CTileMemo&&>(memo);
  if (!drawn) {
    ReportElement("image", job.number, "working bitmap could not be made: skipped");
    SetStretchBltMode(tileDC, oldStretchMode);
    return picture;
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

// The element's picture of its source, or null (reported); it goes back
// through the job's Discard.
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
      picture = LoadSourcePicture(path);
      break;
    case kImageFile:
      picture = job.kept->Take(path);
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
    if (limit != 0 && !CheckConnection(path, limit)) {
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
  CKeptPicture kept;
  const CImageJob job = {dc, &block, &pass, &settings, opacity, number, &kept};
  HBITMAP picture = ObtainPicture(job, kind, path, rect);
  if (picture != NULL) {
    picture = DrawTiles(job, rect, picture);
    kept.Discard(picture);
  }
}
