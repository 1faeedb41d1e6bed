// A decoded picture of the image-loader module: 8-bit RGBA pixels, rows
// from the top, alpha not premultiplied.
#ifndef STANDINS_PIXPORT_DECODEDIMAGE_H
#define STANDINS_PIXPORT_DECODEDIMAGE_H

#include <stddef.h>
#include <stdint.h>

#include <vector>

namespace pixport {

// Larger pictures are refused as damaged.
const int kMaxDimension = 32768;

struct CDecodedImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;

  // Sizes the pixels for width x height; false for a size out of range.
  bool Allocate(int w, int h) {
    if (w < 1 || h < 1 || w > kMaxDimension || h > kMaxDimension) return false;
    // 32768 x 32768 x 4 bytes do not fit in a 32-bit size.
    if ((unsigned long long)w * h * 4 > (size_t)-1) return false;
    width = w;
    height = h;
    rgba.assign((size_t)w * h * 4, 0);
    return true;
  }
  uint8_t* Pixel(int x, int y) { return &rgba[((size_t)y * width + x) * 4]; }
};

}  // namespace pixport

#endif  // STANDINS_PIXPORT_DECODEDIMAGE_H
