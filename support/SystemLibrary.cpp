/*
 * Builds full paths from the system or program folder and loads modules from them; the
 * program-folder route goes through LoadModuleFromPath, which changes the error mode only for the
 * duration of the load.
 */
#include "support/SystemLibrary.h"

#include <string.h>

#include "support/UserData.h"

HMODULE LoadSystemLibrary(const char* fileName) {
  if (fileName == NULL || *fileName == 0) return NULL;
  char path[MAX_PATH];
  const UINT length = GetSystemDirectoryA(path, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return NULL;
  // The 1 leaves room for a backslash and the >= for the terminating zero, so the strcat calls
  // below cannot overrun path.
  if (length + 1 + strlen(fileName) >= MAX_PATH) return NULL;
  if (path[length - 1] != '\\') strcat(path, "\\");
  strcat(path, fileName);
  return LoadLibraryA(path);
}

HMODULE LoadModuleFromPath(const char* path) {
  if (!path || !*path) return NULL;
  // The module's own folder comes first when its dependencies are resolved.
  const UINT previousMode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
  HMODULE module = LoadLibraryExA(path, NULL, LOAD_WITH_ALTERED_SEARCH_PATH);
  SetErrorMode(previousMode);
  return module;
}

HMODULE LoadProgramModule(const char* fileName) {
  if (!fileName || !*fileName) return NULL;
  const CString path = CString(GetProgramFolder()) + fileName;
  if (GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES) return NULL;
  return LoadModuleFromPath(path);
}
