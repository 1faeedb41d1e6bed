/*
 * Does arithmetic on colour bytes and points. MixColours sends each blended byte through
 * TruncateToInt and then ClampByte, so even a t outside 0 to 1 gives valid bytes.
 */
#include "support/ColourFunctions.h"

#include <limits.h>
#include <math.h>

int Luma(int red, int green, int blue) {
  const double value = 0.299 * (red & 0xFF) + 0.587 * (green & 0xFF) + 0.114 * (blue & 0xFF);
  return ClampByte((int)value);
}

int Brightness4(int a, int b, int c) {
  return ((a & 0xFF) + (b & 0xFF) + (c & 0xFF) + 255) >> 2;
}

int PixelBrightness4(DWORD pixel) {
  return Brightness4((int)(pixel & 0xFF), (int)((pixel >> 8) & 0xFF), (int)((pixel >> 16) & 0xFF));
}

double PointDistance(int x1, int y1, int x2, int y2) {
  // Converting before subtracting keeps coordinates that lie far apart from overflowing int.
  const double dx = (double)x2 - (double)x1;
  const double dy = (double)y2 - (double)y1;
  return sqrt(dx * dx + dy * dy);
}

int ClampByte(int v) {
  if (v < 0) return 0;
  if (v > 255) return 255;
  return v;
}

int TruncateToInt(double v) {
  // Only a NaN differs from itself; it would fail both range tests below and reach a cast with
  // undefined result.
  if (v != v) return 0;
  if (v >= (double)INT_MAX) return INT_MAX;
  if (v <= (double)INT_MIN) return INT_MIN;
  return (int)v;
}

DWORD MixColours(DWORD a, DWORD b, double t, int ordered) {
  if (ordered && a > b) {
    const DWORD swap = a;
    a = b;
    b = swap;
  }
  DWORD result = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    const double ca = (double)((a >> shift) & 0xFF);
    const double cb = (double)((b >> shift) & 0xFF);
    // Bytes 200 and 100 with t = 0.25 give 50 + 75 = 125.
    const int mixed = ClampByte(TruncateToInt(ca * t + cb * (1.0 - t)));
    result |= (DWORD)mixed << shift;
  }
  return result;
}
