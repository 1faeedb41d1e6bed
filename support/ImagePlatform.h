// The system's error texts, as the image loader reports them.
#include "classlib/Core.h"

#ifndef SUPPORT_IMAGEPLATFORM_H
#define SUPPORT_IMAGEPLATFORM_H

#ifdef _WIN32

// The system's text for an error code, with the code.
CString GetSystemErrorText(DWORD code);

#endif

#endif  // SUPPORT_IMAGEPLATFORM_H
