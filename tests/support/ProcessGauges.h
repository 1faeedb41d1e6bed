// What this process holds, for the tests and tools that watch it grow:
// private memory, GDI and USER objects and the lowest free TLS slot.
// Under Wine GetGuiResources counts nothing and PrivateUsage stays 0, so
// each reading falls back to what Wine does keep.
#ifndef TESTS_SUPPORT_PROCESSGAUGES_H
#define TESTS_SUPPORT_PROCESSGAUGES_H

#include <windows.h>
#include <psapi.h>

namespace process_gauges {

// Committed private memory of this process, or of another one opened with
// PROCESS_QUERY_INFORMATION; Wine counts the touched private pages (the
// Unix process's anonymous resident and swapped pages) as PagefileUsage.
inline SIZE_T PrivateBytes(HANDLE process = GetCurrentProcess()) {
  PROCESS_MEMORY_COUNTERS_EX counters;
  ZeroMemory(&counters, sizeof(counters));
  counters.cb = sizeof(counters);
  GetProcessMemoryInfo(process, (PROCESS_MEMORY_COUNTERS*)&counters, sizeof(counters));
  return counters.PrivateUsage != 0 ? counters.PrivateUsage : counters.PagefileUsage;
}

// Under Wine a GDI handle's low word names its table entry, so the live
// entries are counted one by one.
inline DWORD GdiObjects() {
  const DWORD count = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
  if (count != 0) return count;
  DWORD live = 0;
  for (ULONG_PTR index = 1; index < 0x10000; ++index)
    if (GetObjectType((HGDIOBJ)index) != 0) ++live;
  return live;
}

inline BOOL CALLBACK CountOwnWindow(HWND window, LPARAM count) {
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  if (process == GetCurrentProcessId()) ++*(DWORD*)count;
  return TRUE;
}

// Under Wine the windows of this process stand for its USER objects.
inline DWORD UserObjects() {
  const DWORD count = GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS);
  if (count != 0) return count;
  DWORD windows = 0;
  EnumWindows(CountOwnWindow, (LPARAM)&windows);
  for (HWND child = FindWindowExA(HWND_MESSAGE, NULL, NULL, NULL); child != NULL;
       child = FindWindowExA(HWND_MESSAGE, child, NULL, NULL)) {
    CountOwnWindow(child, (LPARAM)&windows);
  }
  return windows;
}

// The lowest free TLS slot: it climbs when a module keeps a slot.
inline DWORD NextTlsSlot() {
  const DWORD slot = TlsAlloc();
  if (slot != TLS_OUT_OF_INDEXES) TlsFree(slot);
  return slot;
}

// Every gauge at once, for two readings that are compared. Under Wine the
// first GDI count reads the whole GDI handle table, whose pages (about
// 1.5 MB on x86_64) count as private memory from then on: the counts are
// read first and the memory last, so that the first reading holds them
// too.
struct CProcessGauge {
  DWORD gdiObjects;
  DWORD userObjects;
  DWORD nextTlsSlot;
  SIZE_T privateBytes;
};

inline CProcessGauge ReadProcessGauge() {
  CProcessGauge gauge;
  gauge.gdiObjects = GdiObjects();
  gauge.userObjects = UserObjects();
  gauge.nextTlsSlot = NextTlsSlot();
  gauge.privateBytes = PrivateBytes();
  return gauge;
}

}  // namespace process_gauges

#endif  // TESTS_SUPPORT_PROCESSGAUGES_H
