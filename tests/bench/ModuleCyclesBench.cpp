// Memory of the renderer's load-render-free cycle: Paintrix loaded from
// "Template" beside the program, a template of a calendar and a text
// rendered onto an 800 x 600 wallpaper and the module freed, 1,000 times
// after 100 of warm-up, beside an empty module loaded, called and freed the
// same way in the same run, before and after it. Prints the private
// memory, the GDI objects and the TLS slots each kept per 1,000 cycles, and
// the time of a cycle; it never fails on a figure.
//   module_cycles_bench [cycles]
#include "classlib/Core.h"

#include <stdio.h>
#include <stdlib.h>

#include "engine/SettingsParts.h"
#include "engine/PluginModules.h"
#include "support/DesktopInfo.h"
#include "support/HostServices.h"
#include "support/Translation.h"
#include "support/UserData.h"
#include "tests/support/ProcessGauges.h"

namespace {

using namespace process_gauges;

typedef int(WINAPI* RenderScriptFn)(HBITMAP*, const char*, IHostServices*);
typedef int*(WINAPI* LanguageSlotFn)();

const int kWarmUp = 100;

const char kScript[] =
    "<calendar-in-rect>X:(20)Y:(20)W:(500)H:(360)WEEKS_TO_SHOW:(6)FIRST-DAY:(1)CELL-SPACING:(2)"
    "<calendar-skin><CELL>BG-COLOR:(#FFFFFF)TEXT-COLOR:(#000000)OPACITY:(60)</CELL>"
    "<CELL-TODAY>BG-COLOR:(#FFFF00)</CELL-TODAY></calendar-skin></calendar-in-rect>"
    "<text-in-rect>X:(540)Y:(20)W:(240)H:(200)<text-to-draw>A few words of text over the "
    "wallpaper.</text-to-draw><TEXT-STYLE>BG-COLOR:(#FFFFFF)TEXT-COLOR:(#000000)"
    "FONT:([size]-18[/size])SHADOW:(1S)HINTS:(WORD-WRAP)</TEXT-STYLE></text-in-rect>";

double NowMs() {
  LARGE_INTEGER counter, frequency;
  QueryPerformanceCounter(&counter);
  QueryPerformanceFrequency(&frequency);
  return counter.QuadPart * 1000.0 / frequency.QuadPart;
}

// One cycle the program's way: load by full path, fill the slots, render,
// free. FALSE when the module does not load.
BOOL Cycle(const CString& path, HBITMAP* wallpaper) {
  HMODULE module = LoadModuleFromPath(path);
  if (module == NULL) return FALSE;
  LanguageSlotFn language = (LanguageSlotFn)(void*)GetProcAddress(module, "GetApplicationLang");
  if (language != NULL && language() != NULL) *language() = *GetApplicationLang();
  BindModuleImageSource(module, GetModuleImageSource());
  RenderScriptFn render = (RenderScriptFn)(void*)GetProcAddress(module, "RenderScript");
  if (render != NULL) render(wallpaper, kScript, NULL);
  FreeLibrary(module);
  return TRUE;
}

// What the process itself sets up on the first cycles is not counted:
// both modules are cycled first.
BOOL WarmUp(const CString& path, HBITMAP* wallpaper) {
  for (int i = 0; i < kWarmUp; ++i)
    if (!Cycle(path, wallpaper)) return FALSE;
  return TRUE;
}

void Measure(const char* title, const CString& path, int cycles, HBITMAP* wallpaper) {
  if (!WarmUp(path, wallpaper)) {
    printf("%-34s cannot load %s\n", title, (const char*)path);
    return;
  }
  const CProcessGauge before = ReadProcessGauge();
  const double start = NowMs();
  for (int i = 0; i < cycles; ++i) Cycle(path, wallpaper);
  const double took = NowMs() - start;
  const CProcessGauge after = ReadProcessGauge();
  const double per1000 = 1000.0 / cycles;
  printf("%-34s %10.1f KB %8.1f %8.1f %10.2f ms\n", title,
         ((double)after.privateBytes - (double)before.privateBytes) / 1024.0 * per1000,
         ((double)after.gdiObjects - (double)before.gdiObjects) * per1000,
         ((double)after.nextTlsSlot - (double)before.nextTlsSlot) * per1000, took / cycles);
}

}  // namespace

int main(int argc, char** argv) {
  const int cycles = argc > 1 && atoi(argv[1]) > 0 ? atoi(argv[1]) : 1000;
  HBITMAP wallpaper = CreateCompatibleBitmap(GetDisplayDC(), 800, 600);
  const CString folder = CString(GetProgramFolder()) + "Template\\";
  printf("== %d load-render-free cycles after %d of warm-up; kept per 1,000 cycles\n", cycles,
         kWarmUp);
  printf("%-34s %13s %8s %8s %13s\n", "", "memory", "GDI", "TLS", "per cycle");
  WarmUp(folder + "Paintrix.dll", &wallpaper);
  Measure("empty module (reference)", folder + "dk_empty_module.dll", cycles, &wallpaper);
  Measure("Paintrix, calendar and text", folder + "Paintrix.dll", cycles, &wallpaper);
  Measure("empty module again", folder + "dk_empty_module.dll", cycles, &wallpaper);
  DeleteObject(wallpaper);
  return 0;
}
