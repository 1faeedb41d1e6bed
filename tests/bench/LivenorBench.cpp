// Animated desktop benchmark: the worker of the module's test build (frames
// uploaded as RGB32 into memory) runs each effect for a while at the
// defaults (640 x 480, Normal, 50 ms); the frames per second and the
// process's CPU time as a share of one core are printed beside the same
// process with the animation off. High at 1280 x 1024 is printed too.
// Prints only; never fails on a figure.
//   livenor_bench.exe [seconds per run, default 10]
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>

#include <string>

#include "tests/support/GdiTestImages.h"

namespace {

const char* const kEffects[] = {"Software water", "Software light", "Software noise", "Random Shifter",
                                "3d Wind"};
const char* const kQualities[] = {"Low", "Normal", "High"};

typedef int(WINAPI* NoArgFn)();
typedef int(WINAPI* ChangeStateFn)(int);
typedef int(WINAPI* ChangeBackgroundFn)(HBITMAP*, COLORREF*);
typedef int(WINAPI* CountersFn)(LONG*, LONG*, LONG*);

std::string ExeFolder() {
  char path[MAX_PATH] = "";
  GetModuleFileNameA(NULL, path, MAX_PATH);
  std::string folder(path);
  return folder.substr(0, folder.rfind('\\') + 1);
}

void WriteOptions(DWORD quality, DWORD width, DWORD height, DWORD period, DWORD effect) {
  const DWORD block[5] = {quality, width, height, period, effect};
  HKEY key = NULL;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, "SOFTWARE\\Quillbeam\\Dekorama\\Livenor", 0, NULL, 0,
                      KEY_ALL_ACCESS, NULL, &key, NULL) != ERROR_SUCCESS) {
    return;
  }
  RegSetValueExA(key, "Options", 0, REG_BINARY, (const BYTE*)block, sizeof(block));
  RegCloseKey(key);
}

ULONGLONG ProcessCpu100ns() {
  FILETIME created, ended, kernel, user;
  GetProcessTimes(GetCurrentProcess(), &created, &ended, &kernel, &user);
  const ULONGLONG k = ((ULONGLONG)kernel.dwHighDateTime << 32) | kernel.dwLowDateTime;
  const ULONGLONG u = ((ULONGLONG)user.dwHighDateTime << 32) | user.dwLowDateTime;
  return k + u;
}

HBITMAP MakeWallpaper(int w, int h) {
  DWORD* pixels = NULL;
  HBITMAP bitmap = gdi_test::MakeTopDownSection(w, h, &pixels);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) pixels[y * w + x] = (DWORD)(((x & 255) << 16) | ((y & 255) << 8) | ((x ^ y) & 255));
  }
  return bitmap;
}

// One run: frames per second and CPU % of one core.
void Run(HBITMAP wallpaper, DWORD quality, DWORD width, DWORD height, DWORD effect, int on, int seconds,
         double* fps, double* cpu) {
  WriteOptions(quality, width, height, 50, effect);
  HMODULE module = LoadLibraryA((ExeFolder() + "dk_livenor_memory.dkm").c_str());
  *fps = *cpu = -1;
  if (module == NULL) return;
  ((NoArgFn)(void*)GetProcAddress(module, "StartLivenor"))();
  COLORREF key = 0;
  ((ChangeBackgroundFn)(void*)GetProcAddress(module, "ChangeBackground"))(&wallpaper, &key);
  ChangeStateFn change = (ChangeStateFn)(void*)GetProcAddress(module, "ChangeState");
  CountersFn counters = (CountersFn)(void*)GetProcAddress(module, "LivenorTestCounters");
  if (on) change(1);
  Sleep(300);  // the first frame under way
  LONG frames0 = 0, frames1 = 0;
  counters(NULL, &frames0, NULL);
  const ULONGLONG cpu0 = ProcessCpu100ns();
  const DWORD start = GetTickCount();
  Sleep((DWORD)seconds * 1000);
  const DWORD elapsed = GetTickCount() - start;
  const ULONGLONG cpu1 = ProcessCpu100ns();
  counters(NULL, &frames1, NULL);
  ((NoArgFn)(void*)GetProcAddress(module, "StopLivenor"))();
  FreeLibrary(module);
  *fps = (frames1 - frames0) * 1000.0 / elapsed;
  *cpu = (double)(cpu1 - cpu0) / 10000.0 / elapsed * 100.0;
}

}  // namespace

int main(int argc, char** argv) {
  const int seconds = argc > 1 ? atoi(argv[1]) : 10;
  HBITMAP wallpaper = MakeWallpaper(1024, 768);
  double fps = 0, cpu = 0;
  Run(wallpaper, 1, 640, 480, 0, 0, seconds, &fps, &cpu);
  const double idle = cpu;
  printf("animation off (reference), %d s: CPU %.2f %% of one core\n", seconds, idle);
  for (DWORD effect = 0; effect < 5; ++effect) {
    Run(wallpaper, 1, 640, 480, effect, 1, seconds, &fps, &cpu);
    printf("%-15s 640x480 %-6s 50 ms: %6.1f frames/s, CPU %6.2f %% of one core (off: %.2f %%)\n",
           kEffects[effect], kQualities[1], fps, cpu, idle);
  }
  for (DWORD effect = 0; effect < 5; ++effect) {
    Run(wallpaper, 2, 1280, 1024, effect, 1, seconds, &fps, &cpu);
    printf("%-15s 1280x1024 %-6s 50 ms: %6.1f frames/s, CPU %6.2f %% of one core\n", kEffects[effect],
           kQualities[2], fps, cpu);
  }
  printf("target at the defaults: 15 frames/s or more under 25 %% of one core; off under 1 %%\n");
  DeleteObject(wallpaper);
  return 0;
}
