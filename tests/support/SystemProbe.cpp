// A small program for the system-information tests. What the system tells
// a program is fixed per process (the Windows version Wine reports is set
// per program name; a named mutex outlives its handle only in another
// process), so these cases run in a process of their own:
//   system_probe os OUTFILE           what the system-information calls say
//   system_probe mutex NAME OUTFILE   whether another copy holds NAME
//   system_probe option NAME ... OUTFILE
//                                     the option NAME of its own command
//                                     line (value files allowed)
//   system_probe echo-args ...        writes its own command line to the
//                                     file named by DK_PROBE_OUT
#include <stdio.h>
#include <string.h>

#include "classlib/Core.h"
#include "support/CommandLine.h"
#include "support/Instance.h"
#include "support/SystemInfo.h"

namespace {

int WriteOsFacts(FILE* out) {
  CString name = "(unset)";
  int major = -1;
  int isNT = -1;
  const BOOL known = GetOSVersionName(name, &major, &isNT);
  CString desktop = "(unset)";
  const BOOL isDefault = IsDefaultDesktop(&desktop);
  fprintf(out, "known=%d\nname=%s\nmajor=%d\nnt=%d\n", known, (const char*)name, major, isNT);
  fprintf(out, "9x=%d\nfamily9x=%d\n", IsWindows9x(), IsWindows9xFamily());
  fprintf(out, "default=%d\ndesktop=%s\n", isDefault, (const char*)desktop);
  fprintf(out, "mutex=%s\n", (const char*)GetInstanceMutexName("X", kInstanceScopeGlobal, ""));
  fprintf(out, "locked=%d\n", IsDesktopLocked());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 2 && strcmp(argv[1], "echo-args") == 0) {
    char path[MAX_PATH] = "";
    if (!GetEnvironmentVariableA("DK_PROBE_OUT", path, MAX_PATH)) return 2;
    FILE* out = fopen(path, "wb");
    if (!out) return 3;
    fputs(GetCommandLineA(), out);
    fclose(out);
    return 0;
  }
  if (argc < 3) return 2;
  FILE* out = fopen(argv[argc - 1], "wb");
  if (!out) return 3;
  int result = 2;
  if (strcmp(argv[1], "os") == 0) {
    result = WriteOsFacts(out);
  } else if (strcmp(argv[1], "mutex") == 0 && argc == 4) {
    fprintf(out, "%d\n", CreateInstanceMutex(argv[2], kInstanceScopeGlobal, FALSE, "s"));
    result = 0;
  } else if (strcmp(argv[1], "option") == 0 && argc >= 4) {
    CString value = "(unset)";
    const BOOL found = GetCommandLineOption(argv[2], value, TRUE);
    fprintf(out, "%d\n%s", found, (const char*)value);
    result = 0;
  }
  fclose(out);
  return result;
}
