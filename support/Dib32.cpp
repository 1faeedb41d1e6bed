/*
 * Owns one 32-bit pixel buffer and copies, fills, shades and samples it directly. Create sets the
 * section handle, pixel pointer and size together and Free clears them, so HasPixels is the one
 * test the operations make before touching memory. Single-pixel access and AverageColour fold
 * outside positions back into the image through EdgePosition, while CopyFrom, FillRect and
 * MedianColour clip to the image instead.
 */
#include "support/Dib32.h"

#include <stdlib.h>
#include <string.h>

#include <algorithm>

#include "support/ColourFunctions.h"

namespace {

// The pixel handed out by PixelAt when there is no image.
DWORD g_sparePixel = 0;

// Sizes both stack arrays in MedianColour, which gives up rather than exceed it.
const int kMaxMedianSamples = 100;

// Largest side product the image may have: width * height * 4 bytes must
// fit the header's 32-bit image size.
const long long kMaxPixels = 0x3FFFFFFF;

long long Abs64(long long v) { return v < 0 ? -v : v; }

// v wrapped into 0..size - 1: a negative v becomes size - (-v mod size), a
// multiple of size mapping to 0.
long long Wrap(long long v, long long size) {
  if (v < 0) {
    long long w = size - (-v) % size;
    // With size 10, -1 gives 9, but -10 gives 10 - 0 = 10, one past the last position, which has
    // to become 0.
    return w >= size ? 0 : w;
  }
  return v % size;
}

// Brightness as 0 to 765; the fourth byte is left out because it is no colour.
int ChannelSum(DWORD pixel) {
  return (int)(pixel & 0xFF) + (int)((pixel >> 8) & 0xFF) + (int)((pixel >> 16) & 0xFF);
}

}  // namespace

CDib32::CDib32() : m_pixels(NULL), m_section(NULL), m_width(0), m_height(0) {
  memset(&m_info, 0, sizeof(m_info));
}

CDib32::~CDib32() { Free(); }

int CDib32::Create(int width, int height) {
  // The old image goes before the new size is checked, so a refused or failed Create leaves an
  // empty image, not the previous one.
  Free();
  if (width <= 0 || height <= 0 || (long long)width * height > kMaxPixels) return 0;
  memset(&m_info, 0, sizeof(m_info));
#ifdef _WIN32
  BITMAPINFOHEADER& header = m_info.bmiHeader;
  header.biSize = sizeof(BITMAPINFOHEADER);
  header.biWidth = width;
  // A positive height makes the section bottom-up, which the row arithmetic everywhere else relies
  // on.
  header.biHeight = height;
  header.biPlanes = 1;
  header.biBitCount = 32;
  header.biCompression = BI_RGB;
  header.biSizeImage = (DWORD)width * (DWORD)height * 4u;
  void* bits = NULL;
  HBITMAP section = CreateDIBSection(NULL, &m_info, DIB_RGB_COLORS, &bits, NULL, 0);
  if (section == NULL || bits == NULL) {
    if (section != NULL) DeleteObject(section);
    memset(&m_info, 0, sizeof(m_info));
    return 0;
  }
  m_section = section;
  m_pixels = (DWORD*)bits;
#else
  m_info.size = 40;
  m_info.width = width;
  m_info.height = height;
  m_info.planes = 1;
  m_info.bitCount = 32;
  m_info.sizeImage = (DWORD)width * (DWORD)height * 4u;
  void* bits = calloc((size_t)width * (size_t)height, 4);
  if (bits == NULL) {
    memset(&m_info, 0, sizeof(m_info));
    return 0;
  }
  m_section = bits;
  m_pixels = (DWORD*)bits;
#endif
  m_width = width;
  m_height = height;
  return 1;
}

int CDib32::Free() {
  // Calling this again, or on an image never created, is fine: the handle is NULL then and nothing
  // is deleted twice.
  if (m_section != NULL) {
#ifdef _WIN32
    DeleteObject(m_section);
#else
    free(m_section);
#endif
  }
  m_section = NULL;
  // The memory went with the section: nothing may reach it any more.
  m_pixels = NULL;
  m_width = 0;
  m_height = 0;
  return 1;
}

#ifdef _WIN32

int CDib32::Draw(CDC* dc, int x, int y, int w, int h) {
  return Draw(dc != NULL ? dc->GetSafeHdc() : NULL, x, y, w, h);
}

int CDib32::Draw(HDC dc, int x, int y, int w, int h) {
  if (!HasPixels() || dc == NULL) return 0;
  BITMAPINFO info = m_info;
  // This call does not stretch: w and h choose how many pixels are shown, starting at the
  // lower-left corner of the image.
  return SetDIBitsToDevice(dc, x, y, (DWORD)w, (DWORD)h, 0, 0, 0, (UINT)h, m_pixels, &info,
                           DIB_RGB_COLORS);
}

int CDib32::ReadBitmap(CDC* dc, CBitmap* bitmap, int firstScanLine) {
  return ReadBitmap(dc != NULL ? dc->GetSafeHdc() : NULL,
                    bitmap != NULL ? (HBITMAP)*bitmap : NULL, firstScanLine);
}

int CDib32::ReadBitmap(HDC dc, HBITMAP bitmap, int firstScanLine) {
  if (!HasPixels()) return 0;
  // GetDIBits may rewrite the header it is given: a copy keeps ours.
  BITMAPINFO info = m_info;
  return GetDIBits(dc, bitmap, (UINT)firstScanLine, (UINT)m_height, m_pixels, &info,
                   DIB_RGB_COLORS);
}

#endif  // _WIN32

int CDib32::EdgePosition(int v, int size, int mirror) {
  if (size <= 0) return 0;
  if (v >= 0 && v < size) return v;
  long long p = v;
  if (mirror) {
    // One reflection at the near or far edge: with size 10, -3 gives 3 and 12 gives 20 - 12 = 8. A
    // position further out can still lie outside, as 25 gives -5, and is then wrapped to 5.
    // Without mirroring, -3 gives 7 and 12 gives 2. The 64-bit type keeps the doubling and the
    // sign change from overflowing.
    p = Abs64(p);
    if (p >= size) p = 2LL * size - p;
  }
  if (p >= 0 && p < size) return (int)p;
  return (int)Wrap(p, size);
}

void CDib32::CopyFrom(const CDib32& src, int x, int y, int flags, DWORD key, DWORD fill) {
  if (!HasPixels() || !src.HasPixels()) return;
  long long columns = src.m_width;
  // Cut the overhang on the far side, then on the near side. A 200 wide source at x = -10 on a 100
  // wide image first gives 110 columns, then 100, read from source column 10 into target column 0.
  if ((long long)x + src.m_width >= m_width) columns = (long long)m_width - x;
  if (x < 0) columns += x;
  long long rows = src.m_height;
  if ((long long)y + src.m_height >= m_height) rows = (long long)m_height - y;
  if (y < 0) rows += y;
  if (columns <= 0 || rows <= 0) return;
  // The counts never exceed what both images hold from the first pixels.
  const int targetX = std::max(x, 0);
  const int targetY = std::max(y, 0);
  const int sourceX = (int)((long long)targetX - x);
  const int sourceY = (int)((long long)targetY - y);
  columns = std::min(columns, (long long)std::min(m_width - targetX, src.m_width - sourceX));
  rows = std::min(rows, (long long)std::min(m_height - targetY, src.m_height - sourceY));
  if (columns <= 0 || rows <= 0) return;
  const BOOL skip = (flags & kDibCopySkipKey) != 0;
  // The silhouette flag counts only together with the key flag; alone it leaves a plain copy.
  const BOOL silhouette = skip && (flags & kDibCopySilhouette) != 0;
  for (long long row = 0; row < rows; ++row) {
    const DWORD* from = src.m_pixels + (size_t)(sourceY + row) * src.m_width + sourceX;
    DWORD* to = m_pixels + (size_t)(targetY + row) * m_width + targetX;
    if (!skip) {
      memmove(to, from, (size_t)columns * 4);
      continue;
    }
    for (long long column = 0; column < columns; ++column) {
      // The key is compared with all 32 bits, so a pixel of the same colour but another fourth
      // byte is still copied.
      if (from[column] == key) continue;
      to[column] = silhouette ? fill : from[column];
    }
  }
}

int CDib32::FillCornerGradient(int c1, int c2, int c3, int c4, int channel) {
  if (!HasPixels() || channel < 0 || channel > 2) return 1;
  // Each corner's share falls in a straight line from its full value at distance 0 to nothing at
  // this radius, and the four shares are added. For a 100 x 100 image the radius is 80, so a
  // corner value of 200 adds (80 - 40) * 200 / 80 = 100 at distance 40.
  const double radius = 0.8 * std::max(m_width, m_height);
  const int corners[4][2] = {{0, 0}, {m_width, 0}, {m_width, m_height}, {0, m_height}};
  const double values[4] = {(double)c1, (double)c2, (double)c3, (double)c4};
  const int shift = channel * 8;
  for (int y = 0; y < m_height; ++y) {
    DWORD* row = m_pixels + (size_t)y * m_width;
    for (int x = 0; x < m_width; ++x) {
      double sum = 0;
      for (int i = 0; i < 4; ++i) {
        const double d = PointDistance(x, y, corners[i][0], corners[i][1]);
        const double part = (radius - d) * values[i] / radius;
        if (part > 0) sum += part;
      }
      // Shares of several corners can add up to more than a byte holds, and the excess would spill
      // into the next channel.
      if (sum > 255) sum = 255;
      const DWORD value = (DWORD)TruncateToInt(sum);
      // Only the chosen byte is replaced, so one call per channel builds a full colour gradient.
      row[x] = (row[x] & ~(0xFFu << shift)) | (value << shift);
    }
  }
  return 1;
}

void CDib32::FillRect(int x, int y, int w, int h, int c0, int c1, int c2) {
  if (!HasPixels()) return;
  // The bounds are half-open and computed in 64 bits, so x + w cannot overflow: x = -5 with w = 20
  // fills columns 0 to 14. A zero or negative w or h leaves an empty range and draws nothing.
  const long long left = std::max<long long>(x, 0);
  const long long bottom = std::max<long long>(y, 0);
  const long long right = std::min<long long>((long long)x + w, m_width);
  const long long top = std::min<long long>((long long)y + h, m_height);
  if (left >= right || bottom >= top) return;
  const DWORD value = (DWORD)(c0 & 0xFF) | ((DWORD)(c1 & 0xFF) << 8) | ((DWORD)(c2 & 0xFF) << 16);
  for (long long row = bottom; row < top; ++row) {
    DWORD* line = m_pixels + (size_t)row * m_width;
    std::fill(line + left, line + right, value);
  }
}

// One pixel shared by all images: what is written through PixelAt on an empty image lands here and
// is read back by the next such call.
DWORD* CDib32::SparePixel() { return &g_sparePixel; }

int CDib32::GetPixel(int x, int y, BYTE* c0, BYTE* c1, BYTE* c2, int mirror, int average) {
  if (!HasPixels()) return 0;
  const DWORD pixel = *PixelAt(EdgePosition(x, m_width, mirror), EdgePosition(y, m_height, mirror));
  BYTE* outputs[3] = {c0, c1, c2};
  for (int i = 0; i < 3; ++i) {
    // A NULL output is skipped. With average the caller's old value is an input, so it must be set
    // beforehand: 100 and 51 give 75, rounded down.
    if (outputs[i] == NULL) continue;
    const BYTE value = (BYTE)(pixel >> (8 * i));
    *outputs[i] = average ? (BYTE)((*outputs[i] + value) / 2) : value;
  }
  return 1;
}

int CDib32::SetPixel(int x, int y, DWORD value, int average) {
  if (!HasPixels()) return 0;
  // Two 32-bit values can add up to 33 bits, hence the wider sum.
  DWORD* pixel = PixelAt(EdgePosition(x, m_width, 0), EdgePosition(y, m_height, 0));
  *pixel = average ? (DWORD)(((unsigned long long)*pixel + value) / 2) : value;
  return 1;
}

int CDib32::ScalePixel(int x, int y, double factor) {
  if (!HasPixels()) return 0;
  DWORD* pixel = PixelAt(EdgePosition(x, m_width, 0), EdgePosition(y, m_height, 0));
  DWORD result = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    // Results above 255 wrap instead of stopping at white: 200 * 1.5 = 300 is stored as 44.
    const double scaled = (double)((*pixel >> shift) & 0xFF) * factor;
    // The low eight bits of the truncated product; a product beyond the
    // int range keeps those of the saturated value.
    result |= ((DWORD)TruncateToInt(scaled) & 0xFFu) << shift;
  }
  *pixel = result;
  return 1;
}

int CDib32::AverageColour(int x, int w, int y, int h, BYTE* c0, BYTE* c1, BYTE* c2) {
  const long long count = (long long)w * h;
  // Two negative sides would give a positive count, so each side is tested as well. The outputs
  // keep their values on this return.
  if (w <= 0 || h <= 0 || count <= 0 || !HasPixels()) return 1;
  long long sums[3] = {0, 0, 0};
  for (long long px = x; px < (long long)x + w; ++px) {
    for (long long py = y; py < (long long)y + h; ++py) {
      BYTE b[3] = {0, 0, 0};
      // Mirrored positions count like any others, which keeps the divisor at w * h: a block with x
      // = -1 and w = 3 reads columns 1, 0 and 1.
      GetPixel((int)px, (int)py, &b[0], &b[1], &b[2], 1, 0);
      for (int i = 0; i < 3; ++i) sums[i] += b[i];
    }
  }
  BYTE* outputs[3] = {c0, c1, c2};
  for (int i = 0; i < 3; ++i)
    if (outputs[i] != NULL) *outputs[i] = (BYTE)(sums[i] / count);
  return 1;
}

int CDib32::MedianColour(int x, int w, int y, int h, DWORD* out, int step) {
  if (!HasPixels()) return 1;
  if (step < 1) step = 1;
  // The sampling grid x + k * step, limited to the columns and rows that lie
  // inside the image (positions outside are skipped anyway).
  const long long endX = std::min<long long>((long long)x + w, m_width);
  const long long endY = std::min<long long>((long long)y + h, m_height);
  long long startX = x;
  // Moves to the first grid column inside the image by whole steps, so the grid keeps its phase: x
  // = -5 with step 3 starts at 1, as -5, -2, 1 would.
  if (startX < 0) startX += ((-startX + step - 1) / step) * step;
  long long startY = y;
  if (startY < 0) startY += ((-startY + step - 1) / step) * step;
  DWORD samples[kMaxMedianSamples];
  int count = 0;
  for (long long px = startX; px < endX; px += step) {
    for (long long py = startY; py < endY; py += step) {
      const DWORD pixel = m_pixels[(size_t)py * m_width + px];
      // Only a repeat of the sample just kept is dropped, going up each column in turn. A colour
      // that returns later counts again, so A A B A gives three samples and the median weighs
      // runs, not pixels.
      if (count > 0 && pixel == samples[count - 1]) continue;
      if (count == kMaxMedianSamples) return 0;
      samples[count++] = pixel;
    }
  }
  // No grid point fell inside the image: the result is still 1 but out is not written, so the
  // caller should set it first.
  if (count == 0) return 1;
  // Brightest first, samples of equal brightness in the order read: an
  // insertion sort, which keeps that order and allocates nothing.
  int sums[kMaxMedianSamples];
  for (int i = 0; i < count; ++i) {
    const DWORD sample = samples[i];
    const int sum = ChannelSum(sample);
    int j = i;
    // The strict comparison stops at equal sums, which is what keeps equal samples in reading
    // order.
    for (; j > 0 && sums[j - 1] < sum; --j) {
      samples[j] = samples[j - 1];
      sums[j] = sums[j - 1];
    }
    samples[j] = sample;
    sums[j] = sum;
  }
  // With an even count this is the darker of the two middle samples: of four, index 2 is the third
  // brightest.
  if (out != NULL) *out = samples[count / 2];
  return 1;
}
