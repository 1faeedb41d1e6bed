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

}  // namespace

int RoundBitmapDepth(int planes, int bitsPerPixel) {
  int bits = planes * bitsPerPixel;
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
  long long rowBytes = (((long long)depth * width + 31) & ~31LL) / 8;
  long long imageSize = rowBytes * height;
  // Colour tables only for palette depths: above 8 bits the pixels carry
  // their colours themselves.
  DWORD colours = depth <= 8 ? (DWORD)1 << depth : 0;
  long long offset = kBitmapFileHeaderBytes + kBitmapInfoHeaderBytes + 4LL * colours;
  if (imageSize + offset > 0x7FFFFFFFLL) return FALSE;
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
