#include "support/SystemLibrary.h"

#include <string.h>

HMODULE LoadSystemLibrary(const char* fileName) {
  if (fileName == NULL || *fileName == 0) return NULL;
  char path[MAX_PATH];
  const UINT length = GetSystemDirectoryA(path, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return NULL;
  if (length + 1 + strlen(fileName) >= MAX_PATH) return NULL;
  if (path[length - 1] != '\\') strcat(path, "\\");
  strcat(path, fileName);
  return LoadLibraryA(path);
}
