// The orientation a camera records in a JPEG file's Exif segment, and the
// pixel moves that show the picture upright. Orientation values are those
// of the Exif tag: 1 upright, 2 mirrored left to right, 3 turned half
// round, 4 mirrored top to bottom, 5 mirrored along the main diagonal, 6
// stored turned a quarter anticlockwise (shown turned clockwise), 7
// mirrored along the other diagonal, 8 stored turned a quarter clockwise.
#ifndef SUPPORT_JPEGORIENTATION_H
#define SUPPORT_JPEGORIENTATION_H

#include <stddef.h>
#include <stdint.h>

// The orientation in the Exif segment (APP1 "Exif") before the frame of
// the JPEG bytes, 1 to 8; 1 when there is none, or it is damaged or out of
// range.
int ReadJpegOrientation(const uint8_t* data, size_t size);

// Orientations 5 to 8 swap the sides.
inline bool OrientationSwapsSides(int orientation) { return orientation >= 5 && orientation <= 8; }

// The shown size of a picture stored as width x height.
void OrientedSize(int orientation, int width, int height, int* shownWidth, int* shownHeight);

// Where the shown pixel (x, y) comes from in a stored picture of width x
// height.
void OrientedSource(int orientation, int width, int height, int x, int y, int* sourceX, int* sourceY);

// The stored pixels (width x height, rows from the top, source stride in
// pixels) shown upright into target (OrientedSize, target stride in
// pixels). The two must not overlap.
void OrientPixels(int orientation, const uint32_t* source, int width, int height, int sourceStride,
                  uint32_t* target, int targetStride);

#endif  // SUPPORT_JPEGORIENTATION_H
