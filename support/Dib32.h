// CDib32: the 32-bit work image of all pixel processing (template effects,
// duplicate finder, animated desktop). A DIB section whose pixel memory is
// addressed directly; plain memory in the native build.
//
// Pixels are 32-bit values, bytes blue, green, red and a fourth byte that
// the effects use as a mask weight. Rows are bottom-up: row 0 is the lowest
// line of the picture, x counts columns from the left, y rows from the
// bottom; the stride is width * 4 bytes.
#include "classlib/Core.h"

#ifdef _WIN32
#include "classlib/Gdi.h"
#endif

#ifndef SUPPORT_DIB32_H
#define SUPPORT_DIB32_H

#ifndef _WIN32
// The section header as the system defines it, so that both builds hold
// the same fields.
struct CDib32Header {
  DWORD size;
  LONG width;
  LONG height;
  WORD planes;
  WORD bitCount;
  DWORD compression;
  DWORD sizeImage;
  LONG xPelsPerMeter;
  LONG yPelsPerMeter;
  DWORD clrUsed;
  DWORD clrImportant;
  DWORD colour;
};
#endif

// Flags of CDib32::CopyFrom.
enum Dib32CopyFlags {
  kDibCopySkipKey = 1,     // source pixels equal to the key are not copied
  kDibCopySilhouette = 2,  // with kDibCopySkipKey: copied pixels become the fill value
};

class CDib32 {
 public:
  CDib32();
  virtual ~CDib32();

  // A new zeroed image of width x height (any old one freed): 1, or 0 with
  // an empty image.
  int Create(int width, int height);
  // Deletes the image; width and height 0. Returns 1.
  int Free();

#ifdef _WIN32
  // The whole image to (x, y) of the context at w x h (SetDIBitsToDevice);
  // the result of that call.
  int Draw(CDC* dc, int x, int y, int w, int h);
  int Draw(HDC dc, int x, int y, int w, int h);
  // Reads as many lines of the bitmap as the image is high, from
  // firstScanLine on, into the pixels (GetDIBits); the number of lines
  // read, 0 without an image.
  int ReadBitmap(CDC* dc, CBitmap* bitmap, int firstScanLine);
  int ReadBitmap(HDC dc, HBITMAP bitmap, int firstScanLine);
#endif

  // Copies src with its origin at (x, y), clipped to both images
  // (Dib32CopyFlags).
  void CopyFrom(const CDib32& src, int x, int y, int flags, DWORD key, DWORD fill);
  // Writes byte channel (0, 1 or 2) of every pixel as a gradient of the
  // corner values c1 (bottom-left), c2 (bottom-right), c3 (top-right), c4
  // (top-left). Returns 1.
  int FillCornerGradient(int c1, int c2, int c3, int c4, int channel);
  // The rectangle, clipped to the image, set to bytes c0, c1, c2 and 0.
  void FillRect(int x, int y, int w, int h, int c0, int c1, int c2);
  // Address of pixel (x, y), unchecked; a spare pixel without an image.
  // Inline: the pixel passes call it for every pixel.
  DWORD* PixelAt(int x, int y) {
    return HasPixels() ? m_pixels + (ptrdiff_t)y * m_width + x : SparePixel();
  }

  // Reads pixel (x, y) (outside positions by the edge rule); with average
  // each output becomes (its value + the byte) / 2. 1, or 0 without pixels.
  int GetPixel(int x, int y, BYTE* c0, BYTE* c1, BYTE* c2, int mirror, int average);
  // Writes value (or the mean of old and new value with average). 1, or 0.
  int SetPixel(int x, int y, DWORD value, int average);
  // Each colour byte times factor, truncated, low eight bits kept; fourth
  // byte 0. 1, or 0 without pixels.
  int ScalePixel(int x, int y, double factor);
  // Mean of each byte over the w x h block whose lower-left pixel is (x,
  // y), read with mirroring; outputs written when w * h > 0. Returns 1.
  int AverageColour(int x, int w, int y, int h, BYTE* c0, BYTE* c1, BYTE* c2);
  // The sample of median brightness (sum of the colour bytes) among the
  // block's pixels every step columns and rows (at most 100 distinct
  // runs); 0 when there are more, out untouched.
  int MedianColour(int x, int w, int y, int h, DWORD* out, int step);

  int Width() const { return m_width; }
  int Height() const { return m_height; }
  BOOL HasPixels() const { return m_pixels != NULL && m_width > 0 && m_height > 0; }

  // The edge rule: a position inside 0..size - 1 stays; outside it is
  // mirrored first when asked, then wrapped into the image.
  static int EdgePosition(int v, int size, int mirror);

  DWORD* m_pixels;
#ifdef _WIN32
  BITMAPINFO m_info;
  HBITMAP m_section;
#else
  CDib32Header m_info;
  void* m_section;
#endif
  int m_width;
  int m_height;

 private:
  static DWORD* SparePixel();

  CDib32(const CDib32&) = delete;
  CDib32& operator=(const CDib32&) = delete;
};

#endif  // SUPPORT_DIB32_H
