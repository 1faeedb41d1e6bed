// Scaling bitmaps: the smooth resampler for quality scaling and the
// system's own stretching for the rest.
#include "classlib/Core.h"

#ifndef SUPPORT_BITMAPSCALE_H
#define SUPPORT_BITMAPSCALE_H

#ifdef _WIN32

// Puts a copy of source at targetSize (null: sourceWidth x sourceHeight)
// into *target, deleting what *target held first. Quality 1 with a size
// other than the source's resamples smoothly (ResampleBitmap); quality 0,
// an unchanged size, or a change the resampler refuses lets the system
// stretch the copy (CopyImage). 0 for a null source, else 1 (*target is
// null when even the copy failed).
int ScaleBitmap(HBITMAP source, HBITMAP* target, int sourceWidth, int sourceHeight,
                const SIZE* targetSize, int quality);

// A new bitmap compatible with the screen at targetWidth x targetHeight,
// each pixel the area-weighted average of the source pixels under it.
// Null when one dimension shrinks while the other grows, or on failure.
// The source is read a row at a time and the target written the same
// way, so only the two bitmaps and a few rows are in memory.
HBITMAP ResampleBitmap(HBITMAP source, int targetWidth, int targetHeight);

#endif  // _WIN32

#endif  // SUPPORT_BITMAPSCALE_H
