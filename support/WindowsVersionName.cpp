/*
 * Maps the numbers of a Windows version query to a display name, choosing the platform family
 * first and then its version.
 */
#include "support/WindowsVersionName.h"

namespace {

const char* NameOfNtVersion(DWORD major, DWORD minor) {
  if (major < 5) return "Windows NT 4.0 Server";
  if (minor == 1) return "Windows XP";
  if (minor == 2) return "Windows .Net";
  return "Windows 2000";
}

const char* NameOf9xVersion(DWORD minor) {
  // Minor 0 gives "Windows 95", 10 passes both tests and gives "Windows 98", 90 gives "Windows
  // ME".
  if (minor <= 9) return "Windows 95";
  if (minor >= 90) return "Windows ME";
  return "Windows 98";
}

}  // namespace

BOOL DescribeWindowsVersion(DWORD platformId, DWORD major, DWORD minor, CString& name) {
  if (platformId == kPlatformWindowsNT) {
    name = NameOfNtVersion(major, minor);
    return TRUE;
  }
  if (platformId == kPlatformWindows9x) {
    name = NameOf9xVersion(minor);
    return TRUE;
  }
  return FALSE;
}
