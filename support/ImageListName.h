// The names under which the pictures of the application's image list are
// kept in the image cache, so that menus and controls can fetch picture n
// as a bitmap.
#include "classlib/Core.h"

#ifndef SUPPORT_IMAGELISTNAME_H
#define SUPPORT_IMAGELISTNAME_H

// prefix + n ("IML_" + n for a null or empty prefix).
CString GetImageListBitmapName(int n, const char* prefix = NULL);

#endif  // SUPPORT_IMAGELISTNAME_H
