// System services that the bitmap and image code needs: the display
// device context, the Windows family, system error texts and the notice
// shown when a picture cannot be turned into a bitmap.
#include "classlib/Core.h"

#ifndef SUPPORT_IMAGEPLATFORM_H
#define SUPPORT_IMAGEPLATFORM_H

#ifdef _WIN32

// A device context on the display, made on first use and deleted at exit.
HDC GetDisplayDC();
// TRUE on Windows 95, 98 and Me.
BOOL IsWindows9x();
BOOL IsWindows9xFamily();
// The system's text for an error code, with the code.
CString GetSystemErrorText(DWORD code);
// A notice with a title that closes after timeoutMs.
INT_PTR RequestNoticeTitled(const char* title, const char* text, int timeoutMs);

#endif

#endif  // SUPPORT_IMAGEPLATFORM_H
