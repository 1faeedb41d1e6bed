// Dedupor, the duplicate image finder: the three exports the program binds
// by name after loading the module.
#include "classlib/Core.h"
#include "modules/dedupor/DuplicateSearch.h"
#include "support/Translation.h"

class IImageSource;

namespace {

HINSTANCE g_module = NULL;
IImageSource* g_imageSource = NULL;
LONG g_searching = 0;

}  // namespace

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) g_module = instance;
  return TRUE;
}

extern "C" {

// Exported as "GetApplicationLang": the address of the module's language
// number, which the program fills in before each call.
int* WINAPI DeduporApplicationLang(void) { return GetApplicationLang(); }

// Exported as "_bmpX": the address of the image-source slot.
IImageSource** WINAPI DeduporImageSourceSlot(void) { return &g_imageSource; }

// The search over the "\n"-separated paths of list, modal over parent; the
// number of paths the user marked. Without an image source nothing can be
// loaded and the search ends at once; a call made while one runs (from a
// message of its dialog) returns 0.
int WINAPI FindDupes(const char* list, HWND parent) {
  if (g_imageSource == NULL) return 0;
  if (::InterlockedCompareExchange(&g_searching, 1, 0) != 0) return 0;
  int marked = 0;
  {
    CDuplicateSearch search(g_imageSource, g_module);
    marked = search.Run(list, parent);
  }
  ::InterlockedExchange(&g_searching, 0);
  return marked;
}

}  // extern "C"
