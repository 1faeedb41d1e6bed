// Stands in for the desktop double-click hook library in the binder's
// tests: its SetHook installs nothing and appends the two handles it was
// given, one call a line ("<target> <notify>"), to "pinlet-calls.txt" in
// the folder it was loaded from, so that a test sees which copy was
// loaded and what it was asked. It answers like the real library: nonzero
// for a window or for the null that removes the hook, 0 otherwise.
#include <windows.h>

#include <stdio.h>
#include <string.h>

namespace {

HMODULE g_self = NULL;

void RecordCall(HWND target, HWND notify) {
  char path[MAX_PATH] = {0};
  if (!GetModuleFileNameA(g_self, path, MAX_PATH)) return;
  char* slash = strrchr(path, '\\');
  if (slash == NULL || (size_t)(slash + 1 - path) + 17 >= sizeof(path)) return;
  strcpy(slash + 1, "pinlet-calls.txt");
  FILE* file = fopen(path, "ab");
  if (file == NULL) return;
  fprintf(file, "%llu %llu\r\n", (unsigned long long)(UINT_PTR)target,
          (unsigned long long)(UINT_PTR)notify);
  fclose(file);
}

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) g_self = instance;
  return TRUE;
}

extern "C" BOOL WINAPI SetHook(HWND target, HWND notify) {
  RecordCall(target, notify);
  return target == NULL || IsWindow(target);
}
