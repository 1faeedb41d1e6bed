/*
 * Computes and writes the headers of .bmp files to be saved, and checks the headers of existing
 * files against the data really there. When writing, GetBitmapFileLayout comes first and
 * WriteBitmapFileHeaders stores its numbers. The checks work on raw bytes, so they test the length
 * before fetching fields; IsWholeTopDownBitmap builds on two of the others and then bounds the
 * masks and colour table as well.
 */
#include "support/BitmapFileLayout.h"

namespace {

void PutWord(BYTE* out, DWORD value) {
  out[0] = (BYTE)value;
  out[1] = (BYTE)(value >> 8);
}

void PutDword(BYTE* out, DWORD value) {
  PutWord(out, value);
  PutWord(out + 2, value >> 16);
}

DWORD GetDword(const BYTE* p) {
  return (DWORD)p[0] | ((DWORD)p[1] << 8) | ((DWORD)p[2] << 16) | ((DWORD)p[3] << 24);
}

int GetWord(const BYTE* p) { return p[0] | (p[1] << 8); }

}  // namespace

int RoundBitmapDepth(int planes, int bitsPerPixel) {
  // In 64 bits: both come from file headers and their product can pass an
  // int.
  long long bits = (long long)planes * bitsPerPixel;
  // Values between two depths go up: 15 becomes 16. Zero and negative products give 1, and
  // everything above 32 gives 32.
  if (bits <= 1) return 1;
  if (bits <= 4) return 4;
  if (bits <= 8) return 8;
  if (bits <= 16) return 16;
  if (bits <= 24) return 24;
  return 32;
}

BOOL GetBitmapFileLayout(int width, int height, int planes, int bitsPerPixel,
                         CBitmapFileLayout& layout) {
  memset(&layout, 0, sizeof(layout));
  if (width < 1 || height < 1) return FALSE;
  int depth = RoundBitmapDepth(planes, bitsPerPixel);
  // Each row is padded to a multiple of 4 bytes. At 24 bits and width 5, 120 + 31 = 151 is cut to
  // 128 bits, which is 16 bytes.
  long long rowBytes = (((long long)depth * width + 31) & ~31LL) / 8;
  // Colour tables only for palette depths: above 8 bits the pixels carry
  // their colours themselves.
  DWORD colours = depth <= 8 ? (DWORD)1 << depth : 0;
  // At 8 bits this is 14 + 40 + 1024 = 1078; above 8 bits it is 54.
  long long offset = kBitmapFileHeaderBytes + kBitmapInfoHeaderBytes + 4LL * colours;
  // Divided rather than multiplied: rows of up to 8 GB times 2^31 rows do
  // not fit 64 bits.
  if (rowBytes > (0x7FFFFFFFLL - offset) / height) return FALSE;
  long long imageSize = rowBytes * height;
  layout.width = width;
  layout.height = height;
  layout.depth = depth;
  layout.colourCount = colours;
  layout.imageSize = (DWORD)imageSize;
  layout.bitsOffset = (DWORD)offset;
  layout.fileSize = (DWORD)(offset + imageSize);
  return TRUE;
}

void WriteBitmapFileHeaders(const CBitmapFileLayout& layout, BYTE* out) {
  memset(out, 0, kBitmapFileHeaderBytes + kBitmapInfoHeaderBytes);
  out[0] = 'B';
  out[1] = 'M';
  PutDword(out + 2, layout.fileSize);
  PutDword(out + 10, layout.bitsOffset);
  BYTE* info = out + kBitmapFileHeaderBytes;
  PutDword(info, kBitmapInfoHeaderBytes);
  PutDword(info + 4, (DWORD)layout.width);
  PutDword(info + 8, (DWORD)layout.height);
  PutWord(info + 12, 1);
  PutWord(info + 14, (DWORD)layout.depth);
  PutDword(info + 16, 0);  // BI_RGB
  PutDword(info + 20, layout.imageSize);
  PutDword(info + 32, layout.colourCount);
}

namespace {

// Walks run-length coded bits (RLE8, or RLE4 with bitsPerPixel 4) and tells
// whether they end, or fill every row, inside the data.
BOOL RunLengthBitsEnd(const BYTE* bits, size_t size, long long height, int bitsPerPixel) {
  size_t at = 0;
  long long row = 0;
  while (row < height) {
    if (size - at < 2) return FALSE;
    BYTE count = bits[at], value = bits[at + 1];
    at += 2;
    // A run of one colour is complete in its two bytes and never moves to the next row.
    if (count != 0) continue;
    if (value == 0) {
      ++row;
    } else if (value == 1) {
      return TRUE;
    } else if (value == 2) {
      if (size - at < 2) return FALSE;
      // The first byte of a jump moves along the row and does not matter here; the second counts
      // rows.
      row += bits[at + 1];
      at += 2;
    } else {
      // Literal pixels follow, padded to an even number of bytes: 5 pixels take 3 bytes in RLE4
      // and are stored as 4.
      size_t bytes = bitsPerPixel == 4 ? (value + 1) / 2 : value;
      bytes = (bytes + 1) & ~(size_t)1;
      if (size - at < bytes) return FALSE;
      at += bytes;
    }
  }
  return TRUE;
}

}  // namespace

BOOL IsRunLengthBitmap(const BYTE* header, size_t headerBytes) {
  if (header == NULL || headerBytes < kBitmapFileHeaderBytes + kBitmapInfoHeaderBytes) return FALSE;
  if (header[0] != 'B' || header[1] != 'M') return FALSE;
  const BYTE* info = header + kBitmapFileHeaderBytes;
  if (GetDword(info) < 40) return FALSE;
  DWORD compression = GetDword(info + 16);
  return compression == 1 || compression == 2;
}

BOOL IsTopDownBitmap(const BYTE* header, size_t headerBytes) {
  if (header == NULL || headerBytes < kBitmapFileHeaderBytes + kBitmapInfoHeaderBytes) return FALSE;
  if (header[0] != 'B' || header[1] != 'M') return FALSE;
  const BYTE* info = header + kBitmapFileHeaderBytes;
  return GetDword(info) >= 40 && (LONG)GetDword(info + 8) < 0;
}

BOOL IsBitmapFileComplete(const BYTE* data, size_t dataBytes, long long fileSize) {
  if (data == NULL || dataBytes < kBitmapFileHeaderBytes + 12) return FALSE;
  if (data[0] != 'B' || data[1] != 'M') return FALSE;
  DWORD bitsOffset = GetDword(data + 10);
  const BYTE* info = data + kBitmapFileHeaderBytes;
  DWORD infoSize = GetDword(info);
  long long width, height;
  int bits;
  DWORD compression = 0;
  // The 12-byte header keeps width and height as unsigned 16-bit values and has no compression
  // field, so compression stays 0.
  if (infoSize == 12) {
    width = GetWord(info + 4);
    height = GetWord(info + 6);
    bits = GetWord(info + 10);
  } else {
    if (infoSize < 40 || dataBytes < kBitmapFileHeaderBytes + kBitmapInfoHeaderBytes) return FALSE;
    width = (LONG)GetDword(info + 4);
    height = (LONG)GetDword(info + 8);
    bits = GetWord(info + 14);
    compression = GetDword(info + 16);
  }
  // Done in 64 bits, so even the lowest 32-bit height can be negated.
  if (height < 0) height = -height;
  if (width < 1 || height < 1 || bits < 1 || bits > 32) return FALSE;
  if (bitsOffset >= (unsigned long long)fileSize) return FALSE;
  if (compression == 1 || compression == 2) {
    if ((long long)dataBytes < fileSize) return TRUE;
    // bitsOffset lies below fileSize and fileSize within dataBytes, both tested above, so the walk
    // starts and ends inside data.
    return RunLengthBitsEnd(data + bitsOffset, (size_t)(fileSize - bitsOffset), height,
                            compression == 2 ? 4 : 8);
  }
  // Embedded JPEG or PNG bits: only their start is known.
  BOOL uncompressed = compression == 0 || compression == 3 || compression == 6;
  if (!uncompressed) return TRUE;
  // For 100 x 50 at 24 bits a row takes 300 bytes. With 15000 bytes after the offset, 15000 / 50 =
  // 300 passes; with 14999 the quotient is 299 and the file is refused.
  long long rowBytes = ((width * bits + 31) & ~31LL) / 8;
  // Divided rather than multiplied: rows x height can pass 64 bits.
  return rowBytes <= (fileSize - bitsOffset) / height;
}

BOOL IsWholeTopDownBitmap(const BYTE* data, size_t size) {
  // The first test also ensures the 54 header bytes that the reads below need.
  if (!IsTopDownBitmap(data, size) || !IsBitmapFileComplete(data, size, (long long)size)) return FALSE;
  const BYTE* info = data + kBitmapFileHeaderBytes;
  const unsigned long long infoSize = GetDword(info);
  const int bits = GetWord(info + 14);
  const DWORD compression = GetDword(info + 16);
  const DWORD used = GetDword(info + 32);
  if (compression != 0 && compression != 3) return FALSE;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return FALSE;
  // Masks follow a plain information header; larger headers hold them.
  unsigned long long tables = compression == 3 && infoSize == 40 ? 12 : 0;
  if (bits <= 8) {
    if (used > (1u << bits)) return FALSE;
    // A count of 0 means the full table: 256 entries, 1024 bytes, at 8 bits.
    tables += 4ULL * (used ? used : 1u << bits);
  }
  const unsigned long long headersEnd = kBitmapFileHeaderBytes + infoSize + tables;
  // The tables must end before the bits start. A 40-byte header with masks ends at 14 + 40 + 12 =
  // 66, so bits said to start at 54 would overlap the masks and are refused.
  return headersEnd <= GetDword(data + 10) && headersEnd <= size;
}
