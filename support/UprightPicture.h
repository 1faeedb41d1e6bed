// Pictures shown the way the camera was held: a JPEG file's Exif
// orientation applied to the bitmap decoded from it.
#include "classlib/Core.h"

#ifndef SUPPORT_UPRIGHTPICTURE_H
#define SUPPORT_UPRIGHTPICTURE_H

#ifdef _WIN32

// The Exif orientation of a local JPEG file (JpegOrientation.h), read from
// the segments at its start; 1 for any other file or one that cannot be
// read.
int ReadFileOrientation(const char* path);

// *bitmap (a bitmap of the display's kind) replaced by a new one turned or
// mirrored by the orientation, the old one deleted; TRUE when done or
// nothing is to be done (orientation 1), FALSE with *bitmap untouched when
// the memory cannot be had.
BOOL MakeBitmapUpright(HBITMAP* bitmap, int orientation);

#endif  // _WIN32

#endif  // SUPPORT_UPRIGHTPICTURE_H
