#include "engine/PluginModules.h"

#include "support/UserData.h"

namespace {

typedef IImageSource** (WINAPI* ImageSourceSlotFn)();
typedef int(WINAPI* StartLivenorFn)();

}  // namespace

HMODULE LoadModuleFromPath(const char* path) {
  if (!path || !*path) return NULL;
  // The module's own folder comes first when its dependencies are resolved.
  const UINT previousMode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
  HMODULE module = LoadLibraryExA(path, NULL, LOAD_WITH_ALTERED_SEARCH_PATH);
  SetErrorMode(previousMode);
  return module;
}

HMODULE LoadProgramModule(const char* fileName) {
  if (!fileName || !*fileName) return NULL;
  const CString path = CString(GetProgramFolder()) + fileName;
  if (GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES) return NULL;
  return LoadModuleFromPath(path);
}

int BindModuleImageSource(HMODULE module, IImageSource* source) {
  if (!module || !source) return 0;
  ImageSourceSlotFn slotOf = (ImageSourceSlotFn)(void*)GetProcAddress(module, "_bmpX");
  if (!slotOf) return 0;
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
