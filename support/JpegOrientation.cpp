/*
 * Reads the orientation by walking the JPEG's marker segments to the Exif block and on into its
 * TIFF directory, checking lengths and offsets against the bytes left; data that does not fit
 * gives 1. The pixel half rests on OrientedSource, which maps a shown pixel to its stored one, and
 * OrientPixels turns that mapping into two constant steps through the source.
 */
#include "support/JpegOrientation.h"

#include <string.h>

namespace {

const unsigned kOrientationTag = 0x0112;
const unsigned kShortType = 3;

unsigned Read16(const uint8_t* p, bool bigEndian) {
  return bigEndian ? (unsigned)(p[0] << 8 | p[1]) : (unsigned)(p[1] << 8 | p[0]);
}

uint32_t Read32(const uint8_t* p, bool bigEndian) {
  return bigEndian ? (uint32_t)p[0] << 24 | (uint32_t)p[1] << 16 | (uint32_t)p[2] << 8 | p[3]
                   : (uint32_t)p[3] << 24 | (uint32_t)p[2] << 16 | (uint32_t)p[1] << 8 | p[0];
}

// The orientation entry of the first image directory of a TIFF structure
// (the body of an Exif segment after its "Exif\0\0"), or 1.
int ReadTiffOrientation(const uint8_t* tiff, size_t size) {
  if (size < 8) return 1;
  bool bigEndian = false;
  if (memcmp(tiff, "MM\0*", 4) == 0) {
    bigEndian = true;
  } else if (memcmp(tiff, "II*\0", 4) != 0) {
    return 1;
  }
  const uint32_t directory = Read32(tiff + 4, bigEndian);
  // size is at least 8 here, so the subtraction cannot wrap. The two bytes of the entry count must
  // lie inside the data.
  if (directory > size - 2) return 1;
  const unsigned count = Read16(tiff + directory, bigEndian);
  const uint8_t* entry = tiff + directory + 2;
  // An entry takes 12 bytes. With size 40 and directory 8, 30 bytes remain after the count, so at
  // most 2 entries are accepted.
  if (count > (size - directory - 2) / 12) return 1;
  for (unsigned i = 0; i < count; ++i, entry += 12) {
    if (Read16(entry, bigEndian) != kOrientationTag) continue;
    if (Read16(entry + 2, bigEndian) != kShortType || Read32(entry + 4, bigEndian) != 1) return 1;
    // A single short fills the first two bytes of the four-byte value field, in either byte order.
    const unsigned value = Read16(entry + 8, bigEndian);
    return value >= 1 && value <= 8 ? (int)value : 1;
  }
  return 1;
}

}  // namespace

int ReadJpegOrientation(const uint8_t* data, size_t size) {
  if (data == NULL || size < 4 || data[0] != 0xFF || data[1] != 0xD8) return 1;
  size_t at = 2;
  while (at + 4 <= size) {
    if (data[at] != 0xFF) return 1;
    const uint8_t marker = data[at + 1];
    if (marker == 0xFF) {  // a fill byte
      ++at;
      continue;
    }
    // The Exif segment comes before the frame; past it there is none.
    if (marker == 0xDA || marker == 0xD9 || (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 &&
                                             marker != 0xC8 && marker != 0xCC))
      return 1;
    // The length counts its own two bytes but not the two of the marker, so a value below 2 is
    // damage.
    const size_t length = (size_t)data[at + 2] << 8 | data[at + 3];
    if (length < 2 || length > size - at - 2) return 1;
    const uint8_t* body = data + at + 4;
    const size_t bodySize = length - 2;
    // An APP1 segment without this signature holds something else and is passed over; the search
    // goes on behind it.
    if (marker == 0xE1 && bodySize >= 6 && memcmp(body, "Exif\0\0", 6) == 0)
      return ReadTiffOrientation(body + 6, bodySize - 6);
    at += 2 + length;
  }
  return 1;
}

void OrientedSize(int orientation, int width, int height, int* shownWidth, int* shownHeight) {
  const bool swap = OrientationSwapsSides(orientation);
  if (shownWidth) *shownWidth = swap ? height : width;
  if (shownHeight) *shownHeight = swap ? width : height;
}

// width and height are the stored size, x and y a position in the shown one. With orientation 6, a
// stored 4 x 3 picture is shown as 3 x 4: shown (0, 0) comes from stored (0, 2) and shown (2, 0)
// from stored (0, 0).
void OrientedSource(int orientation, int width, int height, int x, int y, int* sourceX, int* sourceY) {
  int sx = x, sy = y;
  switch (orientation) {
    case 2: sx = width - 1 - x; break;
    case 3: sx = width - 1 - x; sy = height - 1 - y; break;
    case 4: sy = height - 1 - y; break;
    case 5: sx = y; sy = x; break;
    case 6: sx = y; sy = height - 1 - x; break;
    case 7: sx = width - 1 - y; sy = height - 1 - x; break;
    case 8: sx = width - 1 - y; sy = x; break;
    default: break;
  }
  *sourceX = sx;
  *sourceY = sy;
}

void OrientPixels(int orientation, const uint32_t* source, int width, int height, int sourceStride,
                  uint32_t* target, int targetStride) {
  int shownWidth = 0, shownHeight = 0;
  OrientedSize(orientation, width, height, &shownWidth, &shownHeight);
  if (shownWidth <= 0 || shownHeight <= 0) return;
  // The source steps of one shown pixel to the right and one row down,
  // from the source pixel of the shown top left.
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0, xd = 0, yd = 0;
  OrientedSource(orientation, width, height, 0, 0, &x0, &y0);
  // A picture one pixel wide has no right neighbour, so the same pixel is probed again; the step
  // is then 0 and the row ends before it matters.
  OrientedSource(orientation, width, height, shownWidth > 1 ? 1 : 0, 0, &x1, &y1);
  OrientedSource(orientation, width, height, 0, shownHeight > 1 ? 1 : 0, &xd, &yd);
  // The steps are signed because the source may be walked backwards. Orientation 6 on a stored 4 x
  // 3 picture with stride 4 starts at index 8, with stepX -4 and stepY 1.
  const ptrdiff_t stepX = (ptrdiff_t)(y1 - y0) * sourceStride + (x1 - x0);
  const ptrdiff_t stepY = (ptrdiff_t)(yd - y0) * sourceStride + (xd - x0);
  ptrdiff_t rowStart = (ptrdiff_t)y0 * sourceStride + x0;
  for (int y = 0; y < shownHeight; ++y, rowStart += stepY) {
    uint32_t* out = target + (size_t)y * targetStride;
    ptrdiff_t in = rowStart;
    for (int x = 0; x < shownWidth; ++x, in += stepX) out[x] = source[in];
  }
}
