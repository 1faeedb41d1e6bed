// What the program runs on and what the user is doing: the Windows version,
// the desktop, the screen saver and the lock, the processor load, and the
// run-time bindings of the optional system libraries shlwapi and ntdll.
#include "classlib/Core.h"

#ifndef SUPPORT_SYSTEMINFO_H
#define SUPPORT_SYSTEMINFO_H

// Operating system.

// TRUE on Windows 95, 98 and ME; asked anew on every call.
BOOL IsWindows9x();

// The name of the Windows version (see DescribeWindowsVersion) and, where
// the pointers are given, its major number and whether it is of the NT
// family. The version is asked for once and kept; an unknown platform
// leaves name as passed. FALSE, everything untouched, when the version
// query fails.
BOOL GetOSVersionName(CString& name, int* major, int* isNT);

// TRUE unless GetOSVersionName reports the NT family; kept.
BOOL IsWindows9xFamily();

// FALSE when the calling thread's desktop is not "Default" (without regard
// to case); its name goes to desktopName when given (emptied first, left
// empty on Windows 9x). TRUE on Windows 9x and when the name cannot be had.
BOOL IsDefaultDesktop(CString* desktopName);

// User away.

BOOL IsScreenSaverRunning();

// TRUE while the workstation is locked: no foreground window, and the input
// desktop cannot be opened although no error is reported. FALSE on
// Windows 9x.
BOOL IsDesktopLocked();

BOOL IsScreenSaverOrLocked();

// Optional libraries, bound on first use and freed at exit. Missing entries
// are null.

typedef BOOL(WINAPI* PathFindOnPathFn)(LPSTR path, LPCSTR* otherFolders);
typedef BOOL(WINAPI* PathCompactPathExFn)(LPSTR out, LPCSTR path, UINT maxChars, DWORD flags);

struct CShlwapiFunctions {
  HMODULE module;
  PathFindOnPathFn pathFindOnPath;
  PathCompactPathExFn pathCompactPathEx;
};
const CShlwapiFunctions& GetShlwapiFunctions();

typedef LONG(WINAPI* ZwQuerySystemInformationFn)(int infoClass, void* buffer, ULONG size,
                                                 ULONG* returned);

struct CNtFunctions {
  HMODULE module;
  ZwQuerySystemInformationFn zwQuerySystemInformation;
  // 1 only when ntdll.dll loads and exports the query and the process debug
  // information entries, that is on the NT family.
  int present;
};
const CNtFunctions& GetNtFunctions();

// Processor load.

// The idle time of all processors added up, in 100-nanosecond units, and
// their number in processors when given; 0 without the NT binding or when
// the query fails.
ULONGLONG GetProcessorIdleTime(int* processors = NULL);

// Windows 9x statistics under HKEY_DYN_DATA "PerfStats": starts the counter
// group\counter, waits 500 ms, reads its 4-byte value and stops it. TRUE
// when the value was read.
BOOL ReadDynDataCounter(const char* group, const char* counter, DWORD* value);

// The processor load in percent, 0..100, over all processors: the idle
// time of a 300 ms pause against the time that actually passed (NT family),
// or the Windows 9x statistic "KERNEL\CPUUsage" (0 when it cannot be read).
// Sleeps the calling thread for about 300 ms (500 ms on Windows 9x).
double GetCpuUsage();

#endif  // SUPPORT_SYSTEMINFO_H
