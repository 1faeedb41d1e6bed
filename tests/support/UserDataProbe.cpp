// A small program for the user-data tests: the user-data folder is decided
// once per process from its command line, so each case runs in a process
// of its own. Writes the folder, the program name and whether the folder
// exists to the file named by the last argument.
#include <stdio.h>

#include "classlib/Core.h"
#include "support/UserData.h"

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  FILE* out = fopen(argv[argc - 1], "wb");
  if (!out) return 3;
  const CString folder = GetUserDataFolder();
  const DWORD attributes = GetFileAttributesA(folder);
  const int isFolder =
      attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) ? 1 : 0;
  fprintf(out, "%s\n%s\n%d\n", (const char*)folder, GetProgramName(), isFolder);
  fclose(out);
  return 0;
}
