// Colour arithmetic of the pixel code (the template effects, the duplicate
// finder, the animated desktop): brightness measures, mixing, clamping and
// the distance of two points.
#include "classlib/Core.h"

#ifndef SUPPORT_COLOURFUNCTIONS_H
#define SUPPORT_COLOURFUNCTIONS_H

// 0.299 red + 0.587 green + 0.114 blue of the low eight bits of each,
// truncated: 0..255.
int Luma(int red, int green, int blue);
// (a + b + c + 255) >> 2 of the low eight bits of each: black gives 63,
// white 255.
int Brightness4(int a, int b, int c);
// Brightness4 of the pixel's bytes 0, 1 and 2.
int PixelBrightness4(DWORD pixel);
// The Euclidean distance of (x1, y1) and (x2, y2).
double PointDistance(int x1, int y1, int x2, int y2);
// Each colour byte becomes ClampByte(a's byte * t + b's byte * (1 - t)),
// truncated; with ordered, a and b are first exchanged when a is the
// larger number. The fourth byte of the result is 0.
DWORD MixColours(DWORD a, DWORD b, double t, int ordered);
// v limited to 0..255.
int ClampByte(int v);
// The double truncated towards zero and limited to the int range; a value
// that is not a number gives 0.
int TruncateToInt(double v);

#endif  // SUPPORT_COLOURFUNCTIONS_H
