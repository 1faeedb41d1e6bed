/*
 * Connects the program to an already loaded module through exports looked up by name: one shares
 * an image source, the other starts the module.
 */
#include "engine/PluginModules.h"

namespace {

typedef IImageSource** (WINAPI* ImageSourceSlotFn)();
typedef int(WINAPI* StartLivenorFn)();

}  // namespace

int BindModuleImageSource(HMODULE module, IImageSource* source) {
  if (!module || !source) return 0;
  ImageSourceSlotFn slotOf = (ImageSourceSlotFn)(void*)GetProcAddress(module, "_bmpX");
  if (!slotOf) return 0;
  // Only the pointer is stored, so source must outlive the module's use of it.
  IImageSource** slot = slotOf();
  if (!slot) return 0;
  *slot = source;
  return 1;
}

int StartAnimationModule(HMODULE* module) {
  if (!module || !*module) return 0;
  StartLivenorFn start = (StartLivenorFn)(void*)GetProcAddress(*module, "StartLivenor");
  if (!start) {
    FreeLibrary(*module);
    *module = NULL;
    return 0;
  }
  start();
  return 1;
}
