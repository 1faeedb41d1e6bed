#include "standins/pixport/StbCodecs.h"

#include "standins/pixport/JpegMarkers.h"
#include "standins/pixport/TgaLayout.h"

#include <string.h>

#define STBI_NO_STDIO
#define STBI_ONLY_PNG
#define STBI_ONLY_TGA
#define STBI_ONLY_JPEG
#define STBI_ONLY_BMP
#define STBI_ONLY_GIF
#define STBI_MAX_DIMENSIONS 32768
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

namespace pixport {
namespace {

// The most pixels that one byte of each other format can stand for, with
// room to spare for real files (JPEG's is in JpegMarkers.h): a deflate byte
// gives at most 1032 bytes of 1-bit pixels, a plain bitmap holds at least a
// bit per pixel and an LZW code of a few bits yields at most 4096 pixels.
const unsigned long long kPngPixelsPerByte = 1032 * 8;
const unsigned long long kBmpPixelsPerByte = 8;
const unsigned long long kGifPixelsPerByte = 16384;

// Whether the bytes can hold the pixels their header claims, in the format
// stb would read them as (it tries JPEG, PNG, BMP and GIF, then TGA). The
// TGA check is exact: stb fills a cut-off TGA with black.
bool InputCanDescribe(const uint8_t* data, size_t size) {
  stbi__context context;
  unsigned long long perByte = 0;
  stbi__start_mem(&context, data, (int)size);
  if (stbi__jpeg_test(&context)) {
    // stb writes the codes of an oversized Huffman table past its tables,
    // already while it reads the header.
    if (!HasSoundJpegTables(data, size)) return false;
    perByte = kJpegPixelsPerByte;
  } else if (stbi__png_test(&context)) {
    perByte = kPngPixelsPerByte;
  } else if (stbi__bmp_test(&context)) {
    perByte = kBmpPixelsPerByte;
  } else if (stbi__gif_test(&context)) {
    perByte = kGifPixelsPerByte;
  } else {
    return IsCompleteTga(data, size);
  }
  int width = 0, height = 0, channels = 0;
  if (!stbi_info_from_memory(data, (int)size, &width, &height, &channels)) return false;
  if (!IsDecodableSize(width, height)) return false;
  return (unsigned long long)width * height <= (unsigned long long)size * perByte;
}

}  // namespace

bool DecodeWithStb(const uint8_t* data, size_t size, CDecodedImage& image) {
  if (data == NULL || size == 0 || size > 0x7FFFFFFF) return false;
  if (!InputCanDescribe(data, size)) return false;
  int width = 0, height = 0, channels = 0;
  stbi_uc* pixels = stbi_load_from_memory(data, (int)size, &width, &height, &channels, 4);
  if (pixels == NULL) return false;
  if (!IsDecodableSize(width, height)) {
    stbi_image_free(pixels);
    return false;
  }
  // stb's own block (malloc, as STBI_FREE frees it) becomes the picture's.
  image.width = width;
  image.height = height;
  image.rgba.Adopt(pixels, (size_t)width * height * 4);
  return true;
}

}  // namespace pixport
