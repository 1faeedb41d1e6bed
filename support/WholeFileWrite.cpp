#include "support/WholeFileWrite.h"

#include <atomic>

#include "support/Paths.h"

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

unsigned long ProcessNumber() {
#ifdef _WIN32
  return GetCurrentProcessId();
#else
  return (unsigned long)getpid();
#endif
}

// Opens path for binary writing only when no file of that name exists.
FILE* CreateNewFile(const char* path) {
#ifdef _WIN32
  HANDLE handle =
      CreateFileA(path, GENERIC_WRITE, 0, NULL, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, NULL);
  if (handle == INVALID_HANDLE_VALUE) return NULL;
  CloseHandle(handle);
  return fopen(path, "r+b");
#else
  const int descriptor = open(path, O_WRONLY | O_CREAT | O_EXCL, 0644);
  if (descriptor < 0) return NULL;
  close(descriptor);
  return fopen(path, "r+b");
#endif
}

bool ReplaceFile(const char* from, const char* to) {
#ifdef _WIN32
  if (MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return true;
  // Windows 9x has no MoveFileEx: there the old file goes first.
  if (GetLastError() != ERROR_CALL_NOT_IMPLEMENTED) return false;
  DeleteFileA(to);
  return MoveFileA(from, to) != 0;
#else
  return rename(from, to) == 0;
#endif
}

}  // namespace

FILE* CreateTemporaryBeside(const char* path, CString& temporaryPath) {
  static std::atomic<unsigned long> counter(0);
  temporaryPath.Empty();
  if (!path || !*path) return NULL;
  const CString folder = GetFolderOfPath(path);
  for (int attempt = 0; attempt < 16; attempt++) {
    CString name;
    name.Format("%s~dk%lx_%lx.tmp", (const char*)folder, ProcessNumber(), ++counter);
    FILE* file = CreateNewFile(name);
    if (file) {
      temporaryPath = name;
      return file;
    }
  }
  return NULL;
}

BOOL MoveTemporaryInPlace(const char* temporaryPath, const char* target) {
  if (ReplaceFile(temporaryPath, target)) return TRUE;
  remove(temporaryPath);
  return FALSE;
}
