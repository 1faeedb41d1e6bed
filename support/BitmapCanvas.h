// Drawing one bitmap onto another: the constant-alpha blend that also
// works where the system has no AlphaBlend, and the canvas fill that makes
// a screen-sized picture by stretching, tiling, mirrored tiling or
// centring.
#include "classlib/Core.h"

#ifndef SUPPORT_BITMAPCANVAS_H
#define SUPPORT_BITMAPCANVAS_H

#ifdef _WIN32

// The ways FillCanvas fills its canvas.
enum CanvasFillKind {
  kCanvasStretch = 0,
  kCanvasTile = 1,
  kCanvasTileMirrored = 2,
  kCanvasCentre = 3,
};

// Same arguments as the system's AlphaBlend; only the source constant
// alpha of blend is honoured. Alpha 255 copies. On Windows 9x every pixel
// is mixed in software; elsewhere Msimg32's AlphaBlend (loaded on first
// need, from the system folder) blends. When no blending could be done the source is copied
// (stretched when the sizes differ). Returns 1.
BOOL WINAPI AlphaBlendCompat(HDC dest, int x, int y, int width, int height, HDC source,
                             int sourceX, int sourceY, int sourceWidth, int sourceHeight,
                             BLENDFUNCTION blend);

// The software mix: over width x height pixels (the source is not
// scaled), each channel becomes (source x alpha + dest x (255 - alpha)) /
// 256.
void BlendConstantAlphaByPixel(HDC dest, int x, int y, int width, int height, HDC source,
                               int sourceX, int sourceY, int alpha);

// Copies the source rectangle onto the destination leaving out the source
// pixels of the key colour (same sizes in the first form). On Windows 9x
// through MaskTransparentBlt (never stretched), elsewhere through
// Msimg32's TransparentBlt; a plain copy when neither can be done. Returns
// TransparentBlt's non-zero result, else 1.
BOOL WINAPI TransparentBltCompat(HDC dest, int x, int y, int width, int height, HDC source,
                                 int sourceX, int sourceY, COLORREF key);
BOOL WINAPI TransparentBltCompat(HDC dest, int x, int y, int width, int height, HDC source,
                                 int sourceX, int sourceY, int sourceWidth, int sourceHeight,
                                 COLORREF key);

// The three-operation mask copy of the source bitmap (not selected into
// any context) at sourceWidth x sourceHeight: where the source has the key
// colour the destination keeps its pixel. width and height are not used.
void MaskTransparentBlt(HDC dest, int x, int y, int width, int height, int sourceX, int sourceY,
                        int sourceWidth, int sourceHeight, HBITMAP source, COLORREF key);

// Replaces the bitmap in *bitmap by a new canvas of width x height made
// from it (a CanvasFillKind; other values stretch) and deletes the old
// one. 1 when done; 0, the variable unchanged, for a null bitmap, a size
// below 1 or a canvas that could not be made.
int FillCanvas(HBITMAP* bitmap, int width, int height, int kind);

#endif  // _WIN32

#endif  // SUPPORT_BITMAPCANVAS_H
