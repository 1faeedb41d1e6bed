#include "support/SystemKeyName.h"

int GetSystemKeyName(DWORD code, char* buffer, int size) {
#ifdef _WIN32
  // The key's scan code goes into bits 16-23 of the key message parameter.
  const LONG scanCode = (LONG)MapVirtualKeyA(code, 0);
  return GetKeyNameTextA(scanCode << 16, buffer, size);
#else
  (void)code;
  (void)buffer;
  (void)size;
  return 0;
#endif
}
