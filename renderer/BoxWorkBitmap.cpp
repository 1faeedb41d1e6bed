#include "renderer/BoxWorkBitmap.h"

namespace {

// Largest shared bitmap kept (a full 4K screen is 8.3 million pixels).
const long long kMaxSharedPixels = 16LL * 1024 * 1024;

struct CSharedBox {
  HDC dc;
  HBITMAP bitmap;
  HGDIOBJ old;
  int width;
  int height;
  BOOL dib;  // made for a DIB section canvas
};

CSharedBox gShared = {NULL, NULL, NULL, 0, 0, FALSE};
volatile LONG gSharedBusy = 0;
DWORD gStamp = 0;  // see CBoxWorkBitmap::Stamp; changed only by the holder

void FreeShared();

// Frees what a caller outside a render left when the module unloads.
struct CSharedBoxKeeper {
  ~CSharedBoxKeeper() { FreeShared(); }
} gSharedKeeper;

BOOL TakeShared() { return InterlockedCompareExchange(&gSharedBusy, 1, 0) == 0; }
void GiveShared() { InterlockedExchange(&gSharedBusy, 0); }

void FreeShared() {
  ++gStamp;
  if (gShared.dc != NULL) {
    SelectObject(gShared.dc, gShared.old);
    DeleteDC(gShared.dc);
  }
  if (gShared.bitmap != NULL) DeleteObject(gShared.bitmap);
  gShared.dc = NULL;
  gShared.bitmap = NULL;
  gShared.old = NULL;
  gShared.width = 0;
  gShared.height = 0;
}

// Whether the canvas is 32 bits a pixel, and a DIB section: a bitmap made
// compatible with one such canvas is then the same as for any other.
BOOL ReadCanvasFormat(HDC canvas, BOOL* dib) {
  DIBSECTION section;
  const int size = GetObjectA(GetCurrentObject(canvas, OBJ_BITMAP), sizeof(section), &section);
  if (size < (int)sizeof(BITMAP) || section.dsBm.bmBitsPixel != 32) return FALSE;
  *dib = size == (int)sizeof(DIBSECTION);
  return TRUE;
}

// The shared bitmap at least width x height for this canvas format.
BOOL PrepareShared(HDC canvas, int width, int height, BOOL dib) {
  if (gShared.dc != NULL && gShared.dib == dib && gShared.width >= width &&
      gShared.height >= height)
    return TRUE;
  const int w = width > gShared.width ? width : gShared.width;
  const int h = height > gShared.height ? height : gShared.height;
  const BOOL grow = gShared.dib == dib && (long long)w * h <= kMaxSharedPixels;
  FreeShared();
  const int madeWidth = grow ? w : width;
  const int madeHeight = grow ? h : height;
  gShared.dc = CreateCompatibleDC(canvas);
  gShared.bitmap = CreateCompatibleBitmap(canvas, madeWidth, madeHeight);
  if (gShared.dc == NULL || gShared.bitmap == NULL) {
    FreeShared();
    return FALSE;
  }
  gShared.old = SelectObject(gShared.dc, gShared.bitmap);
  gShared.width = madeWidth;
  gShared.height = madeHeight;
  gShared.dib = dib;
  return TRUE;
}

}  // namespace

BOOL CBoxWorkBitmap::Open(HDC canvas, int width, int height) {
  BOOL dib = FALSE;
  if (ReadCanvasFormat(canvas, &dib) && TakeShared()) {
    if (PrepareShared(canvas, width, height, dib)) {
      m_shared = TRUE;
      if (++gStamp == 0) ++gStamp;
      m_stamp = gStamp;
      dc = gShared.dc;
      return TRUE;
    }
    GiveShared();
  }
  return OpenOwn(canvas, width, height);
}

BOOL CBoxWorkBitmap::OpenOwn(HDC canvas, int width, int height) {
  HDC made = CreateCompatibleDC(canvas);
  m_bitmap = CreateCompatibleBitmap(canvas, width, height);
  if (made == NULL || m_bitmap == NULL) {
    if (made != NULL) DeleteDC(made);
    if (m_bitmap != NULL) DeleteObject(m_bitmap);
    m_bitmap = NULL;
    return FALSE;
  }
  m_old = SelectObject(made, m_bitmap);
  dc = made;
  return TRUE;
}

CBoxWorkBitmap::~CBoxWorkBitmap() {
  if (m_shared) {
    GiveShared();
    return;
  }
  if (dc == NULL) return;
  SelectObject(dc, m_old);
  DeleteDC(dc);
  DeleteObject(m_bitmap);
}

void FreeSharedBoxBitmap() {
  if (!TakeShared()) return;
  FreeShared();
  GiveShared();
}
