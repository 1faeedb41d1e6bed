// The pixel size of an image file read from its header, without decoding
// the picture: BMP, PNG, JPEG, GIF and Flash (SWF, plain or compressed).
#include "classlib/Core.h"

#ifndef SUPPORT_IMAGEFILESIZE_H
#define SUPPORT_IMAGEFILESIZE_H

// TRUE when the size could be read. Both outputs are 0 first; they stay 0
// (FALSE) for a null or empty path, a path without "." or an extension
// other than bmp, png, jpg, jpeg, gif and swf (in any case). For those the
// outputs become -1 before the file is read and stay -1 (FALSE) when it
// cannot be opened, does not match its format or ends too early. A
// bottom-up BMP reports its height as stored (negative for top-down).
BOOL GetImageFileSize(const char* path, int* width, int* height);

// The most pixels a picture may have to be loaded: far above any screen or
// camera picture, far below what would take the machine's memory.
const long long kMaxPicturePixels = 100000000;

// The most pixels a picture is decoded into at once, which keeps a load
// well within 300 MB: the loaders that decode at full size refuse a
// picture claiming more, and a reduced decode stays within it.
const long long kMaxDecodedPixels = 24000000;

// The size a picture file claims in its header, whatever its extension:
// BMP, PNG, JPEG, GIF (the larger of its screen and its first frame), TIFF
// (its first picture) and PCX by their first bytes, TGA (which has no
// signature) by the extension tga. TRUE when the size could be read.
BOOL ReadClaimedPictureSize(const char* path, int* width, int* height);

// TRUE when the file's header claims more than maxPixels pixels (or a side
// of 0x7FFFFFFF or more); the claimed size goes to *size. A file whose size
// cannot be read is not too large here: its loader decides.
BOOL IsPictureFileTooLarge(const char* path, SIZE* size, long long maxPixels = kMaxPicturePixels);

#endif  // SUPPORT_IMAGEFILESIZE_H
