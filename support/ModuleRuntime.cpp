// The C++ runtime's per-thread pieces for a module that the program loads
// and frees again for each call (the renderer, the pickers, the duplicate
// finder, the hook library). Linked into such a module as an object of its
// own, it stands in for the two parts of the static C++ runtime that would
// otherwise reach for thread-local storage that is never given back:
//
// - the exception globals (the caught-exception stack and the count of
//   uncaught exceptions of each thread), which the runtime keeps in emulated
//   thread-local storage;
// - the guards of function-local statics and the once-only set-up of the
//   32-bit unwinder, which go through the POSIX thread layer, whose first
//   use takes a TLS slot of its own.
//
// Either takes one of the process's ~1,088 TLS slots per load and keeps it
// after the module is freed. Here the exception globals live in one slot
// that this module allocates on first use and frees when it is unloaded,
// with every thread's block; the guards are a spin on the guard word.
// Unloading also frees the runtime's reserve for exceptions thrown when
// memory runs out (some 70 KB that it allocates at load and never frees).
#include <windows.h>

#include <stdlib.h>

namespace __gnu_cxx {
void __freeres() noexcept;
}

namespace {

// The layout of the runtime's __cxa_eh_globals.
struct CEhGlobals {
  void* caughtExceptions;
  unsigned int uncaughtExceptions;
};

// One thread's block, in a list so that unloading frees every one.
struct CEhBlock {
  CEhGlobals globals;
  CEhBlock* next;
};

const LONG kSlotNone = -1;
const LONG kSlotClosed = -2;

volatile LONG g_slot = kSlotNone;
CEhBlock* volatile g_blocks = NULL;
// Used once the module is being unloaded, when only its unloading thread
// still runs in it.
CEhGlobals g_lastGlobals = {NULL, 0};

void Pause(int round) {
  if (round < 64)
    ::SwitchToThread();
  else
    ::Sleep(1);
}

LONG Slot() {
  LONG slot = g_slot;
  if (slot != kSlotNone) return slot;
  const DWORD index = ::TlsAlloc();
  if (index == TLS_OUT_OF_INDEXES) abort();
  slot = ::InterlockedCompareExchange(&g_slot, (LONG)index, kSlotNone);
  if (slot == kSlotNone) return (LONG)index;
  ::TlsFree(index);
  return slot;
}

CEhGlobals* ThreadGlobals() {
  const LONG slot = Slot();
  if (slot == kSlotClosed) return &g_lastGlobals;
  CEhBlock* block = (CEhBlock*)::TlsGetValue((DWORD)slot);
  if (block != NULL) return &block->globals;
  block = (CEhBlock*)calloc(1, sizeof(CEhBlock));
  if (block == NULL) abort();
  CEhBlock* head;
  do {
    head = g_blocks;
    block->next = head;
  } while (::InterlockedCompareExchangePointer((PVOID volatile*)&g_blocks, block, head) != head);
  ::TlsSetValue((DWORD)slot, block);
  return &block->globals;
}

// Frees the slot and the blocks when the module is unloaded.
struct CEhGlobalsRelease {
  ~CEhGlobalsRelease() {
    const LONG slot = ::InterlockedExchange(&g_slot, kSlotClosed);
    if (slot >= 0) ::TlsFree((DWORD)slot);
    CEhBlock* block = (CEhBlock*)::InterlockedExchangePointer((PVOID volatile*)&g_blocks, NULL);
    while (block != NULL) {
      CEhBlock* next = block->next;
      free(block);
      block = next;
    }
    __gnu_cxx::__freeres();
  }
} g_release;

// The busy word of a guard: its second 32-bit half (the first byte of the
// first half is the compiler's "done" flag).
volatile LONG* GuardBusy(void* guard) { return (volatile LONG*)((char*)guard + 4); }

BOOL GuardDone(void* guard) {
  ::MemoryBarrier();
  return *(volatile char*)guard != 0;
}

}  // namespace

extern "C" {

CEhGlobals* __cxa_get_globals() noexcept { return ThreadGlobals(); }

CEhGlobals* __cxa_get_globals_fast() noexcept { return ThreadGlobals(); }

int __cxa_guard_acquire(long long* guard) {
  if (GuardDone(guard)) return 0;
  for (int round = 0; ::InterlockedCompareExchange(GuardBusy(guard), 1, 0) != 0; ++round)
    Pause(round);
  if (GuardDone(guard)) {
    ::InterlockedExchange(GuardBusy(guard), 0);
    return 0;
  }
  return 1;
}

void __cxa_guard_release(long long* guard) {
  ::MemoryBarrier();
  *(volatile char*)guard = 1;
  ::InterlockedExchange(GuardBusy(guard), 0);
}

void __cxa_guard_abort(long long* guard) { ::InterlockedExchange(GuardBusy(guard), 0); }

// The POSIX thread layer's once-only call (its once word starts at 0),
// which the unwinder of the 32-bit build uses: 1 while running, 2 done.
int pthread_once(volatile long* once, void (*init)(void)) {
  ::MemoryBarrier();
  if (*once == 2) return 0;
  if (::InterlockedCompareExchange(once, 1, 0) == 0) {
    init();
    ::InterlockedExchange(once, 2);
    return 0;
  }
  for (int round = 0; *once != 2; ++round) Pause(round);
  return 0;
}

}  // extern "C"
