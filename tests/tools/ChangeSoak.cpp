// Drives a running Dekorama through wallpaper changes by tray command, one
// after another, and reads from outside what its process holds.
//
//   dk_change_soak.exe [desktop=NAME] [command=ID] [timeout=SECONDS] COUNT WARMUP EVERY
//
// Each change posts WM_COMMAND ID (32933, "Next image", by default) to the
// tray window and waits until the change is over: the bitmap that the
// registry value "Wallpaper" names has been written anew, and every thread
// the process started since the post has ended (the change job runs on a
// thread of its own, and a request posted while one runs is not taken).
// Prints
//   process: PID
//   sample: CHANGES MS PRIVATE_KB COMMITTED_KB GDI USER THREADS HANDLES
//       before the first change, after the first, after WARMUP changes,
//       after every EVERY-th and after the last; MS is the mean time of a
//       change since the previous sample
//   alive: 0|1      at the end: the process runs and its tray window answers
//   failed: TEXT    a change that did not end within the time-out (120 s):
//                   whether its bitmap came and how many of the threads
//                   started since its post still run; or the process ended
//                   (exit code 1)
// The figures:
//   PRIVATE_KB   PrivateUsage, or under Wine (which leaves it 0)
//                PagefileUsage: the Unix process's anonymous pages, resident
//                or swapped, Wine's own and its X and font libraries' too
//   COMMITTED_KB the committed private regions of the Windows address space
//   GDI          GetGuiResources, or under Wine (which answers 0) the live
//                entries of the process's GDI handle table
//   USER         GetGuiResources, or under Wine the process's windows
//   THREADS, HANDLES  the process's threads and kernel handles
#include <windows.h>
#include <psapi.h>
#include <tlhelp32.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <set>
#include <string>
#include <vector>

#include "tests/support/ProcessGauges.h"
#include "tests/tools/TrayWindowFinder.h"

namespace {

struct CWallpaperMark {
  std::string path;
  FILETIME written;
  bool operator!=(const CWallpaperMark& other) const {
    return path != other.path || CompareFileTime(&written, &other.written) != 0;
  }
};

CWallpaperMark ReadWallpaperMark() {
  CWallpaperMark mark = {std::string(), {0, 0}};
  char path[MAX_PATH] = "";
  DWORD size = sizeof(path);
  if (RegGetValueA(HKEY_CURRENT_USER, "Control Panel\\Desktop", "Wallpaper", RRF_RT_REG_SZ, NULL,
                   path, &size) != ERROR_SUCCESS) {
    return mark;
  }
  mark.path = path;
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (GetFileAttributesExA(path, GetFileExInfoStandard, &data)) mark.written = data.ftLastWriteTime;
  return mark;
}

std::set<DWORD> ThreadsOf(DWORD process) {
  std::set<DWORD> threads;
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return threads;
  THREADENTRY32 entry;
  entry.dwSize = sizeof(entry);
  for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry)) {
    if (entry.th32OwnerProcessID == process) threads.insert(entry.th32ThreadID);
  }
  CloseHandle(snapshot);
  return threads;
}

// Wine keeps each process's GDI handle table where its PEB's
// GdiSharedHandleTable points: 0x10000 entries of 24 bytes, whose byte 14
// (the object's type) is 0 while the entry is free.
DWORD WineGdiObjects(HANDLE process) {
  struct BasicInformation {
    LONG exitStatus;
    void* peb;
    ULONG_PTR affinity, priority, id, parent;
  };
  typedef LONG(WINAPI * QueryFn)(HANDLE, int, void*, ULONG, ULONG*);
  QueryFn query = (QueryFn)(void*)GetProcAddress(GetModuleHandleA("ntdll.dll"),
                                                 "NtQueryInformationProcess");
  BasicInformation basic;
  if (query == NULL || query(process, 0, &basic, sizeof(basic), NULL) != 0) return 0;
  const size_t tableField = sizeof(void*) == 8 ? 0xF8 : 0x94;
  void* table = NULL;
  if (!ReadProcessMemory(process, (char*)basic.peb + tableField, &table, sizeof(table), NULL) ||
      table == NULL) {
    return 0;
  }
  const size_t kEntries = 0x10000, kEntrySize = 24, kTypeByte = 14;
  std::vector<unsigned char> entries(kEntries * kEntrySize);
  if (!ReadProcessMemory(process, table, entries.data(), entries.size(), NULL)) return 0;
  DWORD live = 0;
  for (size_t i = 1; i < kEntries; ++i) live += entries[i * kEntrySize + kTypeByte] != 0;
  return live;
}

struct CWindowCount {
  DWORD process;
  DWORD count;
};

BOOL CALLBACK CountWindow(HWND window, LPARAM param) {
  CWindowCount* windows = (CWindowCount*)param;
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  if (owner == windows->process) ++windows->count;
  return TRUE;
}

// The process's windows: top-level, message-only, and their children.
DWORD WindowsOf(DWORD process) {
  CWindowCount windows = {process, 0};
  std::vector<HWND> tops;
  for (HWND top = GetTopWindow(NULL); top != NULL; top = GetWindow(top, GW_HWNDNEXT)) {
    tops.push_back(top);
  }
  for (HWND only = FindWindowExA(HWND_MESSAGE, NULL, NULL, NULL); only != NULL;
       only = FindWindowExA(HWND_MESSAGE, only, NULL, NULL)) {
    tops.push_back(only);
  }
  for (size_t i = 0; i < tops.size(); ++i) {
    DWORD owner = 0;
    GetWindowThreadProcessId(tops[i], &owner);
    if (owner != process) continue;
    ++windows.count;
    EnumChildWindows(tops[i], CountWindow, (LPARAM)&windows);
  }
  return windows.count;
}

// Under Wine GetProcessHandleCount answers nothing for another process:
// its handles are counted in the system's handle list instead, whose
// entries begin with their process's id.
DWORD HandlesOf(HANDLE process, DWORD id) {
  DWORD count = 0;
  if (GetProcessHandleCount(process, &count) && count != 0) return count;
  struct HandleEntry {
    ULONG process;
    UCHAR type, flags;
    USHORT value;
    void* object;
    ULONG access;
  };
  typedef LONG(WINAPI * QueryFn)(int, void*, ULONG, ULONG*);
  QueryFn query = (QueryFn)(void*)GetProcAddress(GetModuleHandleA("ntdll.dll"),
                                                 "NtQuerySystemInformation");
  if (query == NULL) return 0;
  const int kSystemHandleInformation = 16;
  std::vector<unsigned char> list(1 << 20);
  ULONG needed = 0;
  LONG status;
  while ((status = query(kSystemHandleInformation, list.data(), (ULONG)list.size(), &needed)) ==
             (LONG)0xC0000004L &&
         list.size() < (64u << 20)) {
    list.resize(list.size() * 2);
  }
  if (status != 0) return 0;
  const ULONG entries = *(const ULONG*)list.data();
  const HandleEntry* entry = (const HandleEntry*)(list.data() + sizeof(void*));
  for (ULONG i = 0; i < entries; ++i) count += (entry[i].process & 0xFFFF) == (id & 0xFFFF);
  return count;
}

SIZE_T CommittedPrivateBytes(HANDLE process) {
  SIZE_T total = 0;
  MEMORY_BASIC_INFORMATION region;
  for (char* at = NULL; VirtualQueryEx(process, at, &region, sizeof(region)) == sizeof(region);
       at = (char*)region.BaseAddress + region.RegionSize) {
    if (region.State == MEM_COMMIT && region.Type == MEM_PRIVATE) total += region.RegionSize;
    if ((char*)region.BaseAddress + region.RegionSize <= at) break;
  }
  return total;
}

void PrintSample(HANDLE process, DWORD id, int changes, double meanMs) {
  DWORD gdi = GetGuiResources(process, GR_GDIOBJECTS);
  if (gdi == 0) gdi = WineGdiObjects(process);
  DWORD user = GetGuiResources(process, GR_USEROBJECTS);
  if (user == 0) user = WindowsOf(id);
  const DWORD handles = HandlesOf(process, id);
  printf("sample: %d %.0f %lu %lu %lu %lu %lu %lu\n", changes, meanMs,
         (unsigned long)(process_gauges::PrivateBytes(process) / 1024),
         (unsigned long)(CommittedPrivateBytes(process) / 1024), (unsigned long)gdi,
         (unsigned long)user, (unsigned long)ThreadsOf(id).size(), (unsigned long)handles);
  fflush(stdout);
}

bool Alive(HANDLE process) { return WaitForSingleObject(process, 0) == WAIT_TIMEOUT; }

// One change: the post, then the wait for its bitmap and its threads. An
// empty answer when it ended; else what was still missing.
std::string ChangeOnce(HWND tray, HANDLE process, DWORD id, UINT command, DWORD timeoutMs) {
  const CWallpaperMark before = ReadWallpaperMark();
  const std::set<DWORD> earlier = ThreadsOf(id);
  if (!PostMessageA(tray, WM_COMMAND, command, 0)) return "the command could not be posted";
  std::set<DWORD> opened;
  std::vector<HANDLE> started;
  const DWORD start = GetTickCount();
  bool written = false;
  for (;;) {
    if (!Alive(process)) return "the process ended";
    written = written || (ReadWallpaperMark() != before);
    const std::set<DWORD> now = ThreadsOf(id);
    for (std::set<DWORD>::const_iterator t = now.begin(); t != now.end(); ++t) {
      if (earlier.count(*t) || opened.count(*t)) continue;
      opened.insert(*t);
      HANDLE thread = OpenThread(SYNCHRONIZE, FALSE, *t);
      if (thread != NULL) started.push_back(thread);
    }
    int running = 0;
    for (size_t i = 0; i < started.size(); ++i) {
      running += WaitForSingleObject(started[i], 0) == WAIT_TIMEOUT;
    }
    if (written && running == 0) break;
    if (GetTickCount() - start > timeoutMs) {
      for (size_t i = 0; i < started.size(); ++i) CloseHandle(started[i]);
      char text[160];
      sprintf(text, "%s, %d of the %d thread(s) started since the post still run",
              written ? "the bitmap was written" : "no bitmap written", running,
              (int)started.size());
      return text;
    }
    Sleep(5);
  }
  for (size_t i = 0; i < started.size(); ++i) CloseHandle(started[i]);
  return std::string();
}

int Usage() {
  fprintf(stderr,
          "usage: dk_change_soak [desktop=NAME] [command=ID] [timeout=SECONDS] COUNT WARMUP "
          "EVERY\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  UINT command = 32933;
  DWORD timeoutMs = 120000;
  std::vector<int> numbers;
  for (int i = 1; i < argc; ++i) {
    if (strncmp(argv[i], "desktop=", 8) == 0) {
      HDESK desktop = OpenDesktopA(argv[i] + 8, 0, FALSE, GENERIC_ALL);
      if (desktop != NULL) SetThreadDesktop(desktop);
    } else if (strncmp(argv[i], "command=", 8) == 0) {
      command = (UINT)strtoul(argv[i] + 8, NULL, 0);
    } else if (strncmp(argv[i], "timeout=", 8) == 0) {
      timeoutMs = (DWORD)atoi(argv[i] + 8) * 1000;
    } else {
      numbers.push_back(atoi(argv[i]));
    }
  }
  if (numbers.size() != 3 || numbers[0] < 1 || numbers[2] < 1) return Usage();
  const int count = numbers[0], warmup = numbers[1], every = numbers[2];

  HWND tray = WaitForTrayWindow(60);
  DWORD id = 0;
  if (tray != NULL) GetWindowThreadProcessId(tray, &id);
  HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ | SYNCHRONIZE, FALSE, id);
  if (process == NULL) {
    printf("failed: no tray window or no process\n");
    return 1;
  }
  printf("process: %lu\n", (unsigned long)id);
  PrintSample(process, id, 0, 0.0);
  DWORD blockStart = GetTickCount();
  int blockFirst = 1;
  for (int change = 1; change <= count; ++change) {
    const std::string missing = ChangeOnce(tray, process, id, command, timeoutMs);
    if (!missing.empty()) {
      printf("failed: change %d: %s\n", change, missing.c_str());
      printf("alive: %d\n", Alive(process) ? 1 : 0);
      return 1;
    }
    if (change == 1 || change == warmup || change % every == 0 || change == count) {
      const double mean = (double)(GetTickCount() - blockStart) / (change - blockFirst + 1);
      PrintSample(process, id, change, mean);
      blockStart = GetTickCount();
      blockFirst = change + 1;
    }
  }
  DWORD_PTR answer = 0;
  const bool answers =
      SendMessageTimeoutA(tray, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 10000, &answer) != 0;
  printf("alive: %d\n", Alive(process) && answers ? 1 : 0);
  CloseHandle(process);
  return 0;
}
