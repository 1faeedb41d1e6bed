// The layout of the .bmp files the program writes: a 14-byte file header,
// a 40-byte information header, a colour table for depths up to 8 bits,
// then the bits, all little-endian.
#include "classlib/Core.h"

#ifndef SUPPORT_BITMAPFILELAYOUT_H
#define SUPPORT_BITMAPFILELAYOUT_H

enum {
  kBitmapFileHeaderBytes = 14,
  kBitmapInfoHeaderBytes = 40,
};

struct CBitmapFileLayout {
  int width;
  int height;
  int depth;            // bits per pixel of the file: 1, 4, 8, 16, 24 or 32
  DWORD colourCount;    // entries of the colour table (0 above 8 bits)
  DWORD imageSize;      // bytes of the bits
  DWORD bitsOffset;     // headers and colour table
  DWORD fileSize;
};

// planes x bits per pixel rounded up to 1, 4, 8, 16, 24 or 32.
int RoundBitmapDepth(int planes, int bitsPerPixel);

// Fills the layout for a bitmap of that size and format. FALSE for a size
// below 1 or a file that would not fit in 2 GB.
BOOL GetBitmapFileLayout(int width, int height, int planes, int bitsPerPixel,
                         CBitmapFileLayout& layout);

// Writes the file header and the information header (54 bytes) for the
// layout into out.
void WriteBitmapFileHeaders(const CBitmapFileLayout& layout, BYTE* out);

// Whether a .bmp file of fileSize bytes that begins with data (at least
// its first 54 bytes, or all of a shorter file) holds every row its headers
// promise. Run-length bits are walked to their end when data holds the
// whole file; given only the headers they count as whole when they begin
// inside the file (IsRunLengthBitmap tells when to pass the whole file).
// Other compressions count as whole when their bits begin inside the file.
// FALSE for anything that is not a .bmp file.
BOOL IsBitmapFileComplete(const BYTE* data, size_t dataBytes, long long fileSize);

// TRUE for the headers of a run-length coded (RLE8 or RLE4) .bmp file.
BOOL IsRunLengthBitmap(const BYTE* header, size_t headerBytes);

// TRUE for the headers of a .bmp file whose rows are stored from the top
// (an information header with a negative height).
BOOL IsTopDownBitmap(const BYTE* header, size_t headerBytes);

// For a whole .bmp file of size bytes stored top-down and uncompressed (or
// with colour masks): TRUE when its information header, masks, colour table
// and every row lie inside the file, as the system's DIB calls read them.
BOOL IsWholeTopDownBitmap(const BYTE* data, size_t size);

#endif  // SUPPORT_BITMAPFILELAYOUT_H
