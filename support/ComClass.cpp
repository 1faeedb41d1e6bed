/*
 * Looks for the class's registry key by opening it read-only and closing it at once.
 */
#include "support/ComClass.h"

BOOL IsComClassRegistered(const char* clsid) {
  if (!clsid || !*clsid) return FALSE;
  CString path;
  path.Format("CLSID\\{%s}", clsid);
  HKEY key = NULL;
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return FALSE;
  RegCloseKey(key);
  return TRUE;
}
