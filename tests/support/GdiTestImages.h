// Helpers of the bitmap tests: making bitmaps from pixels and reading their
// pixels back.
#ifndef TESTS_SUPPORT_GDITESTIMAGES_H
#define TESTS_SUPPORT_GDITESTIMAGES_H

#include <functional>
#include <string>
#include <vector>

#include "classlib/Core.h"

namespace gdi_test {

// Top-down 0x00RRGGBB pixels of a bitmap.
struct CPixels {
  int width = 0;
  int height = 0;
  std::vector<DWORD> data;
  DWORD At(int x, int y) const { return data[(size_t)y * width + x]; }
};

inline int Red(DWORD p) { return (p >> 16) & 0xFF; }
inline int Green(DWORD p) { return (p >> 8) & 0xFF; }
inline int Blue(DWORD p) { return p & 0xFF; }
inline DWORD Rgb(int r, int g, int b) { return (DWORD)((r << 16) | (g << 8) | b); }

// Largest channel difference.
inline int Distance(DWORD a, DWORD b) {
  int d = abs(Red(a) - Red(b));
  d = std::max(d, abs(Green(a) - Green(b)));
  return std::max(d, abs(Blue(a) - Blue(b)));
}

inline void Describe32(BITMAPINFO& info, int width, int height) {
  memset(&info, 0, sizeof(info));
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
}

// A top-down 32-bit DIB section of width x height; *bits gets its pixels
// (0x00RRGGBB, row by row from the top).
inline HBITMAP MakeTopDownSection(int width, int height, DWORD** bits) {
  BITMAPINFO info;
  Describe32(info, width, height);
  void* pixels = NULL;
  HBITMAP bitmap = CreateDIBSection(NULL, &info, DIB_RGB_COLORS, &pixels, NULL, 0);
  *bits = (DWORD*)pixels;
  return bitmap;
}

// A bitmap compatible with the screen whose pixel (x, y) is colour(x, y).
inline HBITMAP MakeBitmap(int width, int height, const std::function<DWORD(int, int)>& colour) {
  std::vector<DWORD> data((size_t)width * height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) data[(size_t)y * width + x] = colour(x, y);
  HDC screen = GetDC(NULL);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
  BITMAPINFO info;
  Describe32(info, width, height);
  SetDIBits(screen, bitmap, 0, height, &data[0], &info, DIB_RGB_COLORS);
  ReleaseDC(NULL, screen);
  return bitmap;
}

inline CPixels ReadPixels(HBITMAP bitmap) {
  CPixels pixels;
  BITMAP object;
  if (bitmap == NULL || !GetObjectA(bitmap, sizeof(object), &object)) return pixels;
  pixels.width = object.bmWidth;
  pixels.height = abs(object.bmHeight);
  pixels.data.resize((size_t)pixels.width * pixels.height);
  BITMAPINFO info;
  Describe32(info, pixels.width, pixels.height);
  HDC screen = GetDC(NULL);
  GetDIBits(screen, bitmap, 0, pixels.height, &pixels.data[0], &info, DIB_RGB_COLORS);
  ReleaseDC(NULL, screen);
  for (DWORD& p : pixels.data) p &= 0xFFFFFF;
  return pixels;
}

}  // namespace gdi_test

#endif  // TESTS_SUPPORT_GDITESTIMAGES_H
