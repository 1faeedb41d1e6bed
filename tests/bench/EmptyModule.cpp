// The reference of the module cycles benchmark: a module with the
// renderer's one entry point that draws nothing.
#include <windows.h>

struct IHostServices;

extern "C" __declspec(dllexport) int WINAPI RenderScript(HBITMAP*, const char*, IHostServices*) {
  return 1;
}
