// A stand-in template extension library for the zone-action tests: each
// call appends one line to "zone-stub.log" beside the library, naming the
// function and its arguments.
#include <windows.h>

#include <stdio.h>
#include <string.h>

static HMODULE g_self = NULL;

static void Log(const char* line) {
  char path[MAX_PATH] = {0};
  GetModuleFileNameA(g_self, path, MAX_PATH);
  char* slash = strrchr(path, '\\');
  if (slash) strcpy(slash + 1, "zone-stub.log");
  FILE* file = fopen(path, "ab");
  if (!file) return;
  fputs(line, file);
  fputs("\n", file);
  fclose(file);
}

static int LogEdit(const char* name, void* host, const char* file, HWND owner) {
  char line[2048];
  snprintf(line, sizeof(line), "%s|%s|host=%d|owner=%d", name, file ? file : "(null)",
           host != NULL, owner != NULL);
  Log(line);
  return 1;
}

extern "C" {

__declspec(dllexport) int WINAPI EditFile(void* host, const char* file, HWND owner) {
  return LogEdit("EditFile", host, file, owner);
}

__declspec(dllexport) int WINAPI EditFails(void* host, const char* file, HWND owner) {
  LogEdit("EditFails", host, file, owner);
  return 0;
}

__declspec(dllexport) int WINAPI PickKey(void*, char* key, int keySize, char* title,
                                         int titleSize) {
  Log("PickKey");
  snprintf(key, keySize, "05/3/2004 ");
  snprintf(title, titleSize, "Picked");
  return 1;
}

// Fills both buffers to their very end, without a terminating zero.
__declspec(dllexport) int WINAPI PickFullKey(void*, char* key, int keySize, char* title,
                                             int titleSize) {
  Log("PickFullKey");
  memset(key, 'k', keySize);
  memset(title, 't', titleSize);
  return 1;
}

__declspec(dllexport) int WINAPI CancelKey(void*, char*, int, char*, int) {
  Log("CancelKey");
  return 0;
}

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) g_self = instance;
  return TRUE;
}

}  // extern "C"
