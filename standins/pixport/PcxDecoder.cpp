#include "standins/pixport/PcxDecoder.h"

#include <string.h>

namespace pixport {
namespace {

const size_t kHeaderBytes = 128;
const size_t kPaletteBytes = 769;  // the 0x0C marker and 256 RGB entries

int Word(const uint8_t* p) { return p[0] | (p[1] << 8); }

struct CPcxHeader {
  int version;
  int encoding;
  int bitsPerPixel;
  int width;
  int height;
  int planes;
  int bytesPerLine;
  const uint8_t* egaPalette;  // 16 RGB entries
};

bool ReadHeader(const uint8_t* data, size_t size, CPcxHeader& header) {
  if (size < kHeaderBytes || data[0] != 0x0A) return false;
  header.version = data[1];
  header.encoding = data[2];
  header.bitsPerPixel = data[3];
  int xMin = Word(data + 4), yMin = Word(data + 6), xMax = Word(data + 8), yMax = Word(data + 10);
  header.width = xMax - xMin + 1;
  header.height = yMax - yMin + 1;
  header.egaPalette = data + 16;
  header.planes = data[65];
  header.bytesPerLine = Word(data + 66);
  if (header.encoding > 1 || header.width < 1 || header.height < 1) return false;
  if (header.width > kMaxDimension || header.height > kMaxDimension) return false;
  int bits = header.bitsPerPixel, planes = header.planes;
  bool supported = (bits == 8 && (planes == 1 || planes == 3 || planes == 4)) ||
                   (bits == 1 && planes >= 1 && planes <= 4) ||
                   ((bits == 2 || bits == 4) && planes == 1);
  if (!supported) return false;
  return (long long)header.bytesPerLine * 8 >= (long long)header.width * bits;
}

// Expands the run-length coded (or plain) data into height lines of
// planes x bytesPerLine bytes; false when the data ends early.
bool Unpack(const uint8_t* data, size_t size, const CPcxHeader& header, std::vector<uint8_t>& out) {
  // Counted wide: in a 32-bit process the product can wrap. A run of two
  // bytes gives at most 63, so no more than 32 bytes per byte of data.
  const unsigned long long wanted =
      (unsigned long long)header.height * header.planes * header.bytesPerLine;
  const unsigned long long available = size - kHeaderBytes;
  if (wanted > (header.encoding == 0 ? available : available * 32) || wanted > (size_t)-1)
    return false;
  const size_t total = (size_t)wanted;
  out.assign(total, 0);
  size_t in = kHeaderBytes;
  if (header.encoding == 0) {
    memcpy(&out[0], data + in, total);
    return true;
  }
  size_t filled = 0;
  while (filled < total) {
    if (in >= size) return false;
    uint8_t byte = data[in++];
    size_t count = 1;
    if ((byte & 0xC0) == 0xC0) {
      count = byte & 0x3F;
      if (in >= size) return false;
      byte = data[in++];
    }
    if (count > total - filled) count = total - filled;
    memset(&out[filled], byte, count);
    filled += count;
  }
  return true;
}

// The index of pixel x from packed bits (1, 2 or 4 per pixel) of one plane.
int PackedIndex(const uint8_t* line, int x, int bits) {
  int bitPosition = x * bits;
  int shift = 8 - bits - bitPosition % 8;
  return (line[bitPosition / 8] >> shift) & ((1 << bits) - 1);
}

void SetRgb(uint8_t* pixel, const uint8_t* rgb) {
  pixel[0] = rgb[0];
  pixel[1] = rgb[1];
  pixel[2] = rgb[2];
  pixel[3] = 255;
}

}  // namespace

bool DecodePcx(const uint8_t* data, size_t size, CDecodedImage& image) {
  CPcxHeader header;
  if (data == NULL || !ReadHeader(data, size, header)) return false;
  std::vector<uint8_t> lines;
  if (!Unpack(data, size, header, lines)) return false;
  if (!image.Allocate(header.width, header.height)) return false;

  const int lineBytes = header.planes * header.bytesPerLine;
  const int bits = header.bitsPerPixel;
  if (bits == 8 && header.planes >= 3) {
    for (int y = 0; y < header.height; ++y) {
      const uint8_t* line = &lines[(size_t)y * lineBytes];
      for (int x = 0; x < header.width; ++x) {
        uint8_t* pixel = image.Pixel(x, y);
        pixel[0] = line[x];
        pixel[1] = line[header.bytesPerLine + x];
        pixel[2] = line[2 * header.bytesPerLine + x];
        pixel[3] = header.planes == 4 ? line[3 * header.bytesPerLine + x] : 255;
      }
    }
    return true;
  }

  uint8_t palette[256 * 3];
  if (bits == 8) {
    // The 256-colour palette follows the picture; without one the indices
    // are grey levels.
    const uint8_t* tail = size >= kHeaderBytes + kPaletteBytes ? data + size - kPaletteBytes : NULL;
    if (tail != NULL && tail[0] == 0x0C) {
      memcpy(palette, tail + 1, sizeof(palette));
    } else {
      for (int i = 0; i < 256; ++i) palette[3 * i] = palette[3 * i + 1] = palette[3 * i + 2] = (uint8_t)i;
    }
  } else {
    memset(palette, 0, sizeof(palette));
    memcpy(palette, header.egaPalette, 48);
    // A monochrome picture with an empty header palette is black on white.
    bool emptyPalette = true;
    for (int i = 0; i < 6; ++i) emptyPalette = emptyPalette && header.egaPalette[i] == 0;
    if (bits == 1 && header.planes == 1 && emptyPalette) memset(palette + 3, 255, 3);
  }

  for (int y = 0; y < header.height; ++y) {
    const uint8_t* line = &lines[(size_t)y * lineBytes];
    for (int x = 0; x < header.width; ++x) {
      int index = 0;
      if (bits == 8) {
        index = line[x];
      } else if (header.planes == 1) {
        index = PackedIndex(line, x, bits);
      } else {
        for (int plane = 0; plane < header.planes; ++plane)
          index |= PackedIndex(line + plane * header.bytesPerLine, x, 1) << plane;
      }
      SetRgb(image.Pixel(x, y), palette + 3 * index);
    }
  }
  return true;
}

}  // namespace pixport
