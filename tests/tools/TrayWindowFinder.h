// Finds a running Dekorama's tray window from outside, as other programs
// do: through the registry value "MainWindow" the program keeps.
#ifndef TESTS_TOOLS_TRAYWINDOWFINDER_H
#define TESTS_TOOLS_TRAYWINDOWFINDER_H

#include <windows.h>

#include <string.h>

inline HWND FindTrayWindow() {
  HKEY key = NULL;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, "SOFTWARE\\Quillbeam\\Dekorama", 0, KEY_READ, &key) !=
      ERROR_SUCCESS) {
    return NULL;
  }
  DWORD value = 0, size = sizeof(value), type = 0;
  const LONG read = RegQueryValueExA(key, "MainWindow", NULL, &type, (BYTE*)&value, &size);
  RegCloseKey(key);
  if (read != ERROR_SUCCESS || type != REG_DWORD) return NULL;
  // A handle left from an earlier run may name another window by now.
  HWND window = (HWND)(UINT_PTR)value;
  char name[64] = "";
  if (!IsWindow(window) || !GetClassNameA(window, name, sizeof(name))) return NULL;
  return strcmp(name, "#32770") == 0 ? window : NULL;
}

// Waits up to the given seconds for the tray window.
inline HWND WaitForTrayWindow(int seconds) {
  for (int i = 0;; ++i) {
    HWND window = FindTrayWindow();
    if (window != NULL || i >= seconds * 10) return window;
    Sleep(100);
  }
}

#endif  // TESTS_TOOLS_TRAYWINDOWFINDER_H
