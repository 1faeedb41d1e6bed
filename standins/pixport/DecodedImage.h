// A decoded picture of the image-loader module: 8-bit RGBA pixels, rows
// from the top, alpha not premultiplied.
#ifndef STANDINS_PIXPORT_DECODEDIMAGE_H
#define STANDINS_PIXPORT_DECODEDIMAGE_H

#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>

#include <vector>

namespace pixport {

// Larger pictures are refused as damaged.
const int kMaxDimension = 32768;
// Pictures of more pixels are refused before they are decoded: far above
// any screen or camera picture (the program's own limit is the same).
const unsigned long long kMaxPixels = 100000000;

// The pixel bytes of a picture: zeroed ones, or a decoder's own malloc
// block taken over as it is, so that a decode is never copied.
class CPixelBytes {
 public:
  CPixelBytes() = default;
  ~CPixelBytes() { free(m_data); }
  CPixelBytes(const CPixelBytes&) = delete;
  CPixelBytes& operator=(const CPixelBytes&) = delete;

  bool empty() const { return m_size == 0; }
  size_t size() const { return m_size; }
  uint8_t& operator[](size_t i) { return m_data[i]; }
  const uint8_t& operator[](size_t i) const { return m_data[i]; }

  // count zero bytes; false when the memory cannot be had.
  bool Zeroed(size_t count) {
    uint8_t* data = static_cast<uint8_t*>(calloc(count ? count : 1, 1));
    if (data == NULL) return false;
    Adopt(data, count);
    return true;
  }
  // Takes over a malloc block of count bytes.
  void Adopt(uint8_t* data, size_t count) {
    free(m_data);
    m_data = data;
    m_size = count;
  }

 private:
  uint8_t* m_data = NULL;
  size_t m_size = 0;
};

// Whether a picture of w x h pixels is one the module decodes.
inline bool IsDecodableSize(long long w, long long h) {
  return w >= 1 && h >= 1 && w <= kMaxDimension && h <= kMaxDimension &&
         (unsigned long long)(w * h) <= kMaxPixels;
}

struct CDecodedImage {
  int width = 0;
  int height = 0;
  CPixelBytes rgba;

  // Sizes the pixels for width x height; false for a size out of range or
  // memory that cannot be had.
  bool Allocate(int w, int h) {
    if (!IsDecodableSize(w, h) || !rgba.Zeroed((size_t)w * h * 4)) return false;
    width = w;
    height = h;
    return true;
  }
  uint8_t* Pixel(int x, int y) { return &rgba[((size_t)y * width + x) * 4]; }
};

}  // namespace pixport

#endif  // STANDINS_PIXPORT_DECODEDIMAGE_H
