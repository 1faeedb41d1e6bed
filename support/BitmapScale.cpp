/*
 * Makes a resized copy of a bitmap, by the program's own resampler or by CopyImage. ResampleBitmap
 * sets a reader on the source and a writer on the target and gives both to ResampleDibRows, so
 * pixels pass through as 24-bit rows and neither picture needs a full second buffer here. When it
 * returns NULL, ScaleBitmap turns to CopyImage, so a size refused there does not end the scaling.
 */
#include "support/BitmapScale.h"

#include <vector>

#include "support/BitmapUtils.h"
#include "support/DibResample.h"

namespace {

// Rows moved per GetDIBits or SetDIBits call. One row costs no more time
// than larger bands (measured) and keeps the memory beyond the two bitmaps
// to a few rows.
const int kBandRows = 1;

int BandRows(int height) { return kBandRows < height ? kBandRows : height; }

// The positive height makes the DIB bottom-up, so row 0 is the lowest line. The reader and the
// writer must share this description, or the picture would come out upside down.
void Describe24BitDib(BITMAPINFO& info, int width, int height) {
  memset(&info, 0, sizeof(info));
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  info.bmiHeader.biSizeImage = (DWORD)GetDibRowBytes(width, 24) * height;
}

// Reads the rows of a bitmap as a 24-bit bottom-up DIB, a band at a time.
class CBitmapRowReader : public CDibRowSource {
 public:
  // m_band is sized from m_rowBytes and m_bandRows, so it must stay declared after them. An
  // m_first of -1 marks an empty band.
  CBitmapRowReader(HDC dc, HBITMAP bitmap, int width, int height)
      : m_dc(dc), m_bitmap(bitmap), m_height(height), m_rowBytes(GetDibRowBytes(width, 24)),
        m_bandRows(BandRows(height)), m_first(-1), m_count(0),
        m_band((size_t)m_rowBytes * m_bandRows) {
    Describe24BitDib(m_info, width, height);
  }

  // The pointer leads into the band and holds only until a call loads other rows. NULL means a row
  // outside the bitmap or a failed read.
  const BYTE* GetRow(int y) override {
    if (y < 0 || y >= m_height) return NULL;
    if (m_first < 0 || y < m_first || y >= m_first + m_count) {
      int count = m_bandRows;
      if (y + count > m_height) count = m_height - y;
      int read = GetDIBits(m_dc, m_bitmap, (UINT)y, (UINT)count, &m_band[0], &m_info,
                           DIB_RGB_COLORS);
      if (read != count) return NULL;
      m_first = y;
      m_count = count;
    }
    return &m_band[(size_t)(y - m_first) * m_rowBytes];
  }

 private:
  HDC m_dc;
  HBITMAP m_bitmap;
  int m_height;
  int m_rowBytes;
  int m_bandRows;
  int m_first;
  int m_count;
  std::vector<BYTE> m_band;
  BITMAPINFO m_info;
};

// Gathers target rows into a band and sets them into the bitmap.
class CBitmapRowWriter : public CDibRowSink {
 public:
  CBitmapRowWriter(HDC dc, HBITMAP bitmap, int width, int height)
      : m_dc(dc), m_bitmap(bitmap), m_height(height), m_rowBytes(GetDibRowBytes(width, 24)),
        m_bandRows(BandRows(height)), m_first(0), m_count(0),
        m_band((size_t)m_rowBytes * m_bandRows) {
    Describe24BitDib(m_info, width, height);
  }

  // Rows must come in order from 0 without gaps. The last row flushes a part-filled band, as
  // nothing is written on destruction.
  BOOL PutRow(int y, const BYTE* row) override {
    if (y != m_first + m_count) return FALSE;
    memcpy(&m_band[(size_t)m_count * m_rowBytes], row, (size_t)m_rowBytes);
    ++m_count;
    if (m_count == m_bandRows || y == m_height - 1) return Flush();
    return TRUE;
  }

 private:
  BOOL Flush() {
    int written = SetDIBits(m_dc, m_bitmap, (UINT)m_first, (UINT)m_count, &m_band[0], &m_info,
                            DIB_RGB_COLORS);
    if (written != m_count) return FALSE;
    m_first += m_count;
    m_count = 0;
    return TRUE;
  }

  HDC m_dc;
  HBITMAP m_bitmap;
  int m_height;
  int m_rowBytes;
  int m_bandRows;
  int m_first;
  int m_count;
  std::vector<BYTE> m_band;
  BITMAPINFO m_info;
};

}  // namespace

// GetDIBits needs a bitmap that is not selected into a context, so the source must be free when
// passed in. The caller owns the result.
HBITMAP ResampleBitmap(HBITMAP source, int targetWidth, int targetHeight) {
  BITMAP info;
  if (source == NULL || !GetObjectA(source, sizeof(info), &info)) return NULL;
  int width = info.bmWidth;
  int height = info.bmHeight < 0 ? -info.bmHeight : info.bmHeight;
  if (IsMixedResample(width, height, targetWidth, targetHeight)) return NULL;
  if (width < 1 || height < 1 || targetWidth < 1 || targetHeight < 1) return NULL;
  if (targetWidth > 65535 || targetHeight > 65535) return NULL;

  HDC screen = GetDC(NULL);
  HBITMAP target = CreateCompatibleBitmap(screen, targetWidth, targetHeight);
  BOOL done = FALSE;
  if (target != NULL) {
    CBitmapRowReader reader(screen, source, width, height);
    CBitmapRowWriter writer(screen, target, targetWidth, targetHeight);
    done = ResampleDibRows(width, height, targetWidth, targetHeight, reader, writer);
  }
  ReleaseDC(NULL, screen);
  // A target filled only in part is not handed out; the return relies on SafeDeleteObject clearing
  // the variable.
  if (!done) SafeDeleteObject(&target);
  return target;
}

int ScaleBitmap(HBITMAP source, HBITMAP* target, int sourceWidth, int sourceHeight,
                const SIZE* targetSize, int quality) {
  if (source == NULL || target == NULL) return 0;
  // The old target goes first, so it must not be the source itself. The NULL test below relies on
  // the variable being cleared here.
  SafeDeleteObject(target);
  SIZE size;
  size.cx = targetSize ? targetSize->cx : sourceWidth;
  size.cy = targetSize ? targetSize->cy : sourceHeight;
  // Without targetSize the sizes match, so the resampler is skipped and CopyImage makes the
  // duplicate.
  BOOL sameSize = size.cx == sourceWidth && size.cy == sourceHeight;
  if (quality == 1 && !sameSize) *target = ResampleBitmap(source, size.cx, size.cy);
  if (*target == NULL) *target = (HBITMAP)CopyImage(source, IMAGE_BITMAP, size.cx, size.cy, 0);
  return 1;
}
