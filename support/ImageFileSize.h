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

#endif  // SUPPORT_IMAGEFILESIZE_H
