/*
 * Converts a frame of 32-bit pixels row by row into the byte layout an overlay surface expects.
 * UploadFrame clips to the area both share, checks the pitch once, then hands each row to the
 * converter for the format. The converters split pixels with the colour helpers and check no
 * bounds themselves, so they rely on that clipping. No state is kept between calls.
 */
#include "modules/livenor/FrameUpload.h"

#include <string.h>

namespace {

inline int Red(DWORD pixel) { return (int)((pixel >> 16) & 0xFF); }
inline int Green(DWORD pixel) { return (int)((pixel >> 8) & 0xFF); }
inline int Blue(DWORD pixel) { return (int)(pixel & 0xFF); }

// Truncated toward zero and limited to a byte: the weights of the first
// luma add up to 1.02, which would wrap for the brightest colours.
inline BYTE ToByte(double v) {
  const int i = (int)v;
  if (i < 0) return 0;
  if (i > 255) return 255;
  return (BYTE)i;
}

// The pixel already has this layout in memory, so its unused top byte is copied along with the
// colours.
void UploadRgb32Row(const DWORD* in, int width, BYTE* out) { memcpy(out, in, (size_t)width * 4); }

void UploadRgb24Row(const DWORD* in, int width, BYTE* out) {
  for (int x = 0; x < width; ++x, out += 3) {
    out[0] = (BYTE)Blue(in[x]);
    out[1] = (BYTE)Green(in[x]);
    out[2] = (BYTE)Red(in[x]);
  }
}

// Green keeps six bits in 565 but five in 555, which also moves red down one bit. For 0x00FF8040
// in 565, r is 31, green 32 and b 8, giving 0xFC08, stored low byte first as 08 FC.
void UploadRgb16Row(const DWORD* in, int width, BYTE* out, int is555) {
  for (int x = 0; x < width; ++x, out += 2) {
    const int r = Red(in[x]) >> 3;
    const int b = Blue(in[x]) >> 3;
    const WORD value = is555 ? (WORD)((r << 10) | ((Green(in[x]) >> 3) << 5) | b)
                             : (WORD)((r << 11) | ((Green(in[x]) >> 2) << 5) | b);
    out[0] = (BYTE)(value & 0xFF);
    out[1] = (BYTE)(value >> 8);
  }
}

// Two pixels share one four-byte group, so with an odd width the last column is left unwritten.
// Pure red (255, 0, 0) gives y0 and y1 73, u 92 and v 219; the two formats differ only in byte
// order.
void UploadYuvRow(const DWORD* in, int width, BYTE* out, int isYuy2) {
  for (int j = 0; j + 1 < width; j += 2, out += 4) {
    const double r = Red(in[j]);
    const double g = Green(in[j]);
    const double b = Blue(in[j]);
    const BYTE y0 = ToByte(0.29 * r + 0.59 * g + 0.14 * b);
    const BYTE y1 = ToByte(0.29 * r + 0.57 * g + 0.14 * b);
    const BYTE u = ToByte(128 - 0.14 * r - 0.29 * g + 0.43 * b);
    const BYTE v = ToByte(128 + 0.36 * r - 0.29 * g - 0.07 * b);
    if (isYuy2) {
      out[0] = y0, out[1] = u, out[2] = y1, out[3] = v;
    } else {
      out[0] = u, out[1] = y0, out[2] = v, out[3] = y1;
    }
  }
}

}  // namespace

const char* OverlayFormatName(int format) {
  static const char* const kNames[kFormatCount] = {"RGB32", "RGB24", "RGB565",
                                                   "RGB555", "UYVY", "YUY2"};
  if (format < 0 || format >= kFormatCount) return "?";
  return kNames[format];
}

int OverlayFormatBytes(int format) {
  switch (format) {
    case kFormatRgb32: return 4;
    case kFormatRgb24: return 3;
    default: return 2;
  }
}

void UploadFrame(const DWORD* frame, int frameWidth, int frameHeight, BYTE* surface, int pitch,
                 int surfaceWidth, int surfaceHeight, int format) {
  if (frame == NULL || surface == NULL) return;
  const int width = frameWidth < surfaceWidth ? frameWidth : surfaceWidth;
  const int height = frameHeight < surfaceHeight ? frameHeight : surfaceHeight;
  // A pitch shorter than one converted row, or a negative one, is refused, since rows would
  // overlap or run outside the surface.
  if (width <= 0 || height <= 0 || pitch < width * OverlayFormatBytes(format)) return;
  for (int y = 0; y < height; ++y) {
    // Steps by the full frame width, not the clipped one, so a narrower surface still starts each
    // row at the right pixel.
    const DWORD* in = frame + (long long)y * frameWidth;
    BYTE* out = surface + (long long)y * pitch;
    switch (format) {
      case kFormatRgb32: UploadRgb32Row(in, width, out); break;
      case kFormatRgb24: UploadRgb24Row(in, width, out); break;
      case kFormatRgb565: UploadRgb16Row(in, width, out, 0); break;
      case kFormatRgb555: UploadRgb16Row(in, width, out, 1); break;
      case kFormatUyvy: UploadYuvRow(in, width, out, 0); break;
      case kFormatYuy2: UploadYuvRow(in, width, out, 1); break;
      default: return;
    }
  }
}
