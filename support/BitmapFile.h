// Writing a bitmap as a .bmp file (the wallpaper file, thumbnails).
#include "classlib/Core.h"

#ifndef SUPPORT_BITMAPFILE_H
#define SUPPORT_BITMAPFILE_H

#ifdef _WIN32

// Writes the bitmap to path as an uncompressed .bmp file at the bitmap's
// own depth (palette depths with their colour table, deeper ones without),
// creating the missing last folder of the path. The file is written whole
// or not at all: the bytes go to a temporary file beside it, which then
// replaces the target. Returns 0 for a null bitmap, else whether the file
// was written; on failure errorText (when given) gets the reason, in the
// words of the wallpaper writer. Nothing is shown to the user here, so it
// may run on any thread. window is not used.
int SaveBitmapFile(HBITMAP bitmap, const char* path, HWND window, CString* errorText = NULL);

#endif  // _WIN32

#endif  // SUPPORT_BITMAPFILE_H
