/*
 * Measures the data of a TGA picture against its header without decoding a pixel. The header's
 * fields are checked first, then the bytes before the pixels are skipped. From there plain data is
 * measured by one division, and run-length data is walked packet by packet.
 */
#include "standins/pixport/TgaLayout.h"

#include "standins/pixport/DecodedImage.h"

namespace pixport {
namespace {

const size_t kHeaderBytes = 18;

int Word(const uint8_t* p) { return p[0] | (p[1] << 8); }

bool KnownDepth(int bits) { return bits == 8 || bits == 15 || bits == 16 || bits == 24 || bits == 32; }

// Walks the run-length packets of count pixels of pixelBytes each.
bool CoversRunLength(const uint8_t* data, size_t size, size_t at, size_t count, size_t pixelBytes) {
  size_t pixels = 0;
  while (pixels < count) {
    if (at >= size) return false;
    uint8_t packet = data[at++];
    size_t run = (size_t)(packet & 0x7F) + 1;
    // With the high bit set one stored pixel stands for the whole run, else each is stored: with
    // 3-byte pixels 0x83 takes 3 bytes and 0x03 takes 12, both for 4 pixels.
    size_t bytes = (packet & 0x80) ? pixelBytes : run * pixelBytes;
    if (size - at < bytes) return false;
    at += bytes;
    // The last packet may run past count; that still counts as covered.
    pixels += run;
  }
  return true;
}

}  // namespace

bool IsCompleteTga(const uint8_t* data, size_t size) {
  if (data == NULL || size < kHeaderBytes) return false;
  int idLength = data[0];
  int mapType = data[1];
  int imageType = data[2];
  int mapLength = Word(data + 5);
  int mapBits = data[7];
  int width = Word(data + 12);
  int height = Word(data + 14);
  int bits = data[16];

  int kind = imageType & ~8;  // 1 colour-mapped, 2 true colour, 3 grey
  if (kind < 1 || kind > 3 || (imageType & ~0x0B) != 0) return false;
  if (width < 1 || height < 1 || width > kMaxDimension || height > kMaxDimension) return false;
  if (mapType > 1 || !KnownDepth(bits)) return false;
  if (kind == 1 && (mapType != 1 || mapLength == 0 || !KnownDepth(mapBits) || (bits != 8 && bits != 16)))
    return false;

  size_t at = kHeaderBytes + idLength;
  // Entries take whole bytes, so 256 of 15 bits skip 512.
  if (mapType == 1) at += (size_t)mapLength * ((mapBits + 7) / 8);
  if (at > size) return false;
  size_t pixelBytes = (size_t)(bits + 7) / 8;
  size_t count = (size_t)width * height;
  if (imageType & 8) return CoversRunLength(data, size, at, count, pixelBytes);
  return (size - at) / pixelBytes >= count;
}

}  // namespace pixport
