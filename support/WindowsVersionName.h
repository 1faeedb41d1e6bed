// The names the program gives to the Windows versions it knows, from the
// numbers of the system's version query.
#include "classlib/Core.h"

#ifndef SUPPORT_WINDOWSVERSIONNAME_H
#define SUPPORT_WINDOWSVERSIONNAME_H

// Platform ids of the version query.
enum WindowsPlatform { kPlatformWindows9x = 1, kPlatformWindowsNT = 2 };

// Sets name for the NT family (major below 5: "Windows NT 4.0 Server"; from
// 5 on: minor 1 "Windows XP", minor 2 "Windows .Net", else "Windows 2000")
// and for Windows 9x (minor up to 9 "Windows 95", 90 and above "Windows ME",
// between them "Windows 98"). FALSE, name untouched, for another platform.
BOOL DescribeWindowsVersion(DWORD platformId, DWORD major, DWORD minor, CString& name);

#endif  // SUPPORT_WINDOWSVERSIONNAME_H
