#include <gtest/gtest.h>

#include <malloc.h>

#include <vector>

#include "classlib/Core.h"

namespace {

typedef int(WINAPI* TranslateOnceFn)();

// The bytes held in the blocks of every heap of the process.
SIZE_T HeapBytesInUse() {
  std::vector<HANDLE> heaps(GetProcessHeaps(0, NULL) + 16);
  heaps.resize(GetProcessHeaps((DWORD)heaps.size(), heaps.data()));
  SIZE_T used = 0;
  for (HANDLE heap : heaps) {
    if (!HeapLock(heap)) continue;
    PROCESS_HEAP_ENTRY entry = {};
    while (HeapWalk(heap, &entry)) {
      if (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) used += entry.cbData;
    }
    HeapUnlock(heap);
  }
  return used;
}

void LoadTranslateFree(const char* name, int cycles) {
  for (int i = 0; i < cycles; ++i) {
    HMODULE module = LoadLibraryA(name);
    ASSERT_TRUE(module != NULL) << name << " not found next to the test";
    TranslateOnceFn translate = (TranslateOnceFn)(void*)GetProcAddress(module, "TranslateOnce");
    ASSERT_TRUE(translate != NULL);
    EXPECT_GT(translate(), 0);
    FreeLibrary(module);
  }
}

const int kCycles = 100;

// What kCycles loads and frees of the module keep on the heaps.
SIZE_T KeptByLoads(const char* name) {
  LoadTranslateFree(name, 10);
  const SIZE_T before = HeapBytesInUse();
  LoadTranslateFree(name, kCycles);
  const SIZE_T after = HeapBytesInUse();
  return after > before ? after - before : 0;
}

// A module that the program loads and frees for each call, and that
// translates, gives back at its unload what its translations took: the
// cache's lock too, which the program itself keeps to its end. It keeps no
// more than the same module that translates nothing (what the runtime of
// the build keeps for any load), give or take a byte per load for the
// heaps' own bookkeeping.
TEST(TranslationModule, LoadsThatTranslateKeepNothing) {
  const SIZE_T plain = KeptByLoads("plain_module.dll");
  const SIZE_T translating = KeptByLoads("translating_module.dll");
  EXPECT_LE(translating, plain + kCycles)
      << "kept " << (translating - plain) / kCycles << " bytes per load beyond a plain module's";
}

}  // namespace
