// Copies a frame (pixels 0x00RRGGBB, row 0 at the top) into the memory of
// an overlay surface in one of its six pixel formats.
#ifndef MODULES_LIVENOR_FRAMEUPLOAD_H
#define MODULES_LIVENOR_FRAMEUPLOAD_H

#include "classlib/Core.h"

// The overlay formats in the order they are tried.
enum OverlayFormat {
  kFormatRgb32 = 0,
  kFormatRgb24 = 1,
  kFormatRgb565 = 2,
  kFormatRgb555 = 3,
  kFormatUyvy = 4,
  kFormatYuy2 = 5,
  kFormatCount = 6
};

// Short name of the format for logs and tests: "RGB32", "RGB24", "RGB565",
// "RGB555", "UYVY", "YUY2".
const char* OverlayFormatName(int format);
// Bytes per pixel of the format (the YUV formats: 2).
int OverlayFormatBytes(int format);

// Writes the frame's frameWidth x frameHeight pixels into the surface of
// surfaceWidth x surfaceHeight pixels whose rows lie pitch bytes apart, as
// much of it as both have in common. Bytes past each row's pixels are not
// touched. The YUV formats read pixel j of each pair (j, j + 1) only.
void UploadFrame(const DWORD* frame, int frameWidth, int frameHeight, BYTE* surface, int pitch,
                 int surfaceWidth, int surfaceHeight, int format);

#endif  // MODULES_LIVENOR_FRAMEUPLOAD_H
