// Small files of the notes tests: 24-bit bitmaps of one colour.
#ifndef TESTS_NOTES_NOTETESTFILES_H
#define TESTS_NOTES_NOTETESTFILES_H

#include <string>

#include "tests/support/ScratchFolder.h"

// A bottom-up 24-bit BMP file of width x height in the colour 0xRRGGBB.
inline void WriteColourBitmap(const std::string& path, int width, int height, unsigned rgb) {
  const int row = (width * 3 + 3) & ~3;
  const unsigned size = 54 + (unsigned)(row * height);
  std::string bytes(size, '\0');
  auto put16 = [&](size_t at, unsigned v) {
    bytes[at] = (char)(v & 0xFF);
    bytes[at + 1] = (char)((v >> 8) & 0xFF);
  };
  auto put32 = [&](size_t at, unsigned v) {
    put16(at, v & 0xFFFF);
    put16(at + 2, v >> 16);
  };
  bytes[0] = 'B';
  bytes[1] = 'M';
  put32(2, size);
  put32(10, 54);
  put32(14, 40);
  put32(18, (unsigned)width);
  put32(22, (unsigned)height);
  put16(26, 1);
  put16(28, 24);
  put32(34, (unsigned)(row * height));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const size_t at = 54 + (size_t)y * row + (size_t)x * 3;
      bytes[at] = (char)(rgb & 0xFF);
      bytes[at + 1] = (char)((rgb >> 8) & 0xFF);
      bytes[at + 2] = (char)((rgb >> 16) & 0xFF);
    }
  }
  CScratchFolder::WriteFile(path, bytes);
}

#endif  // TESTS_NOTES_NOTETESTFILES_H
