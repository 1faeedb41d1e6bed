// Holds a file open without sharing, the way another Windows program can
// keep a picture from being read (a file mode cannot: the superuser reads
// any file). Writes the ready file once the file is held and keeps it held
// until the ready file is deleted (at most two minutes).
//   dk_hold_file.exe FILE READY-FILE
#include <windows.h>
#include <stdio.h>

int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: dk_hold_file FILE READY-FILE\n");
    return 2;
  }
  HANDLE held = CreateFileA(argv[1], GENERIC_READ | GENERIC_WRITE, 0, NULL, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, NULL);
  if (held == INVALID_HANDLE_VALUE) {
    fprintf(stderr, "dk_hold_file: cannot open %s (error %lu)\n", argv[1], GetLastError());
    return 1;
  }
  FILE* ready = fopen(argv[2], "w");
  if (ready == NULL) {
    CloseHandle(held);
    return 1;
  }
  fputs("held\n", ready);
  fclose(ready);
  for (int waited = 0; waited < 120000; waited += 50) {
    if (GetFileAttributesA(argv[2]) == INVALID_FILE_ATTRIBUTES) break;
    Sleep(50);
  }
  CloseHandle(held);
  return 0;
}
