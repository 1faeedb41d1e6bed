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

void LoadTranslateFree(int cycles) {
  for (int i = 0; i < cycles; ++i) {
    HMODULE module = LoadLibraryA("translating_module.dll");
    ASSERT_TRUE(module != NULL) << "translating_module.dll not found next to the test";
    TranslateOnceFn translate = (TranslateOnceFn)(void*)GetProcAddress(module, "TranslateOnce");
    ASSERT_TRUE(translate != NULL);
    EXPECT_GT(translate(), 0);
    FreeLibrary(module);
  }
}

// A module that the program loads and frees for each call, and that
// translates, gives back at its unload what its translations took: the
// cache's lock too, which the program itself keeps to its end.
TEST(TranslationModule, LoadsThatTranslateKeepNothing) {
  LoadTranslateFree(10);
  const SIZE_T before = HeapBytesInUse();
  const int kCycles = 100;
  LoadTranslateFree(kCycles);
  const SIZE_T after = HeapBytesInUse();
  // A byte per load at most (the heaps' own bookkeeping may move a little).
  EXPECT_LE(after, before + kCycles) << "kept " << (after - before) / kCycles << " bytes per load";
}

}  // namespace
