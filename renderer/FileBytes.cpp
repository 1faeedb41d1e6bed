#include "renderer/FileBytes.h"

#include <stdio.h>
#include <stdlib.h>

namespace {

const long long kMaxFileBytes = 256LL * 1024 * 1024;

// Size of the open file, -1 when it cannot be told.
long long FileLength(FILE* file) {
  if (fseek(file, 0, SEEK_END) != 0) return -1;
  const long long length = (long long)ftell(file);
  if (fseek(file, 0, SEEK_SET) != 0) return -1;
  return length;
}

}  // namespace

BOOL ReadFileBytes(const char* path, BYTE** buffer) {
  if (buffer == NULL) return FALSE;
  *buffer = NULL;
  if (path == NULL || *path == 0) return FALSE;
  FILE* file = fopen(path, "rb");
  if (file == NULL) return FALSE;
  const long long length = FileLength(file);
  if (length <= 0 || length > kMaxFileBytes) {
    fclose(file);
    return FALSE;
  }
  // Two zero bytes after an even length; three after an odd one, so that
  // the last unit and a whole zero unit follow the contents.
  const size_t size = (size_t)length + ((length & 1) ? 3 : 2);
  BYTE* data = (BYTE*)calloc(size, 1);
  if (data == NULL) {
    fclose(file);
    return FALSE;
  }
  *buffer = data;
  const size_t read = fread(data, 1, (size_t)length, file);
  fclose(file);
  return read == (size_t)length;
}
