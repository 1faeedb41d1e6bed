/*
 * Answers questions about the system by asking Windows, and keeps what does not change: the
 * version, the 9x test and the two library bindings live in function statics filled on first use.
 * The 9x test decides whether the desktop functions call the NT desktop API at all. GetCpuUsage
 * goes by the ntdll binding instead: with it, two GetProcessorIdleTime samples around a pause are
 * compared; without it, ReadDynDataCounter reads the registry statistic.
 */
#include "support/SystemInfo.h"

#include <vector>

#include "support/ProcessorLoad.h"
#include "support/WindowsVersionName.h"

namespace {

// The answer of the first successful version query.
struct COsVersion {
  BOOL known;
  CString name;
  DWORD platformId;
  int major;
};

COsVersion& KeptOsVersion() {
  static COsVersion version = {FALSE, CString(), 0, 0};
  return version;
}

BOOL QueryVersion(OSVERSIONINFOA& info) {
  ZeroMemory(&info, sizeof(info));
  // GetVersionExA tells from this field which record it was given and fails without it, so it is
  // set after the clearing.
  info.dwOSVersionInfoSize = sizeof(OSVERSIONINFOA);  // the plain 148-byte record
  return GetVersionExA(&info);
}

class CShlwapiBinding {
 public:
  CShlwapiBinding() {
    m_functions.module = LoadLibraryA("shlwapi.dll");
    m_functions.pathFindOnPath = NULL;
    m_functions.pathCompactPathEx = NULL;
    if (!m_functions.module) return;
    m_functions.pathFindOnPath =
        (PathFindOnPathFn)(void*)GetProcAddress(m_functions.module, "PathFindOnPathA");
    m_functions.pathCompactPathEx =
        (PathCompactPathExFn)(void*)GetProcAddress(m_functions.module, "PathCompactPathExA");
  }
  // For the static instance this runs at exit; the entry pointers handed out must not be called
  // afterwards.
  ~CShlwapiBinding() {
    if (m_functions.module) FreeLibrary(m_functions.module);
  }
  const CShlwapiFunctions& Functions() const { return m_functions; }

 private:
  CShlwapiFunctions m_functions;
};

class CNtBinding {
 public:
  CNtBinding() {
    m_functions.module = LoadLibraryA("ntdll.dll");
    m_functions.zwQuerySystemInformation = NULL;
    m_functions.present = 0;
    if (!m_functions.module) return;
    m_functions.zwQuerySystemInformation = (ZwQuerySystemInformationFn)(void*)GetProcAddress(
        m_functions.module, "ZwQuerySystemInformation");
    // All four entries must exist, though only the query is kept as a pointer.
    m_functions.present = m_functions.zwQuerySystemInformation &&
                          Exports("RtlCreateQueryDebugBuffer") &&
                          Exports("RtlDestroyQueryDebugBuffer") &&
                          Exports("RtlQueryProcessDebugInformation");
  }
  ~CNtBinding() {
    if (m_functions.module) FreeLibrary(m_functions.module);
  }
  const CNtFunctions& Functions() const { return m_functions; }

 private:
  bool Exports(const char* name) const {
    return GetProcAddress(m_functions.module, name) != NULL;
  }
  CNtFunctions m_functions;
};

// An open registry key, closed when the holder goes.
class CRegistryKeyHolder {
 public:
  CRegistryKeyHolder() : m_key(NULL) {}
  ~CRegistryKeyHolder() { Close(); }
  BOOL Open(HKEY parent, const char* path) {
    // Releases a key held from an earlier Open, which the call below would overwrite.
    Close();
    return RegOpenKeyExA(parent, path, 0, KEY_READ, &m_key) == ERROR_SUCCESS;
  }
  void Close() {
    if (m_key) RegCloseKey(m_key);
    m_key = NULL;
  }
  BOOL ReadDword(const char* name, DWORD& value) const {
    DWORD data = 0;
    DWORD size = sizeof(data);
    // Data that is not exactly 4 bytes long is refused, and value then keeps what it held.
    if (!m_key || RegQueryValueExA(m_key, name, NULL, NULL, (LPBYTE)&data, &size) != ERROR_SUCCESS ||
        size != sizeof(data)) {
      return FALSE;
    }
    value = data;
    return TRUE;
  }

 private:
  HKEY m_key;
};

// One record of the processor performance query per processor: idle,
// kernel and user time (8 bytes each), then reserved fields, 48 bytes.
const int kSystemProcessorPerformanceInformation = 8;
const size_t kProcessorRecordSize = 48;
const int kMinProcessorRecords = 64;

// Wall-clock time in 100-nanosecond units.
ULONGLONG Now100ns() {
  LARGE_INTEGER frequency;
  LARGE_INTEGER counter;
  if (QueryPerformanceFrequency(&frequency) && frequency.QuadPart > 0 &&
      QueryPerformanceCounter(&counter)) {
    const ULONGLONG ticks = (ULONGLONG)counter.QuadPart;
    const ULONGLONG perSecond = (ULONGLONG)frequency.QuadPart;
    // Whole seconds and the rest are scaled apart, because ticks * 10000000 could overflow 64
    // bits. At 3000000 ticks per second, 7000000 ticks give 20000000 + 3333333 = 23333333 units.
    return ticks / perSecond * 10000000ULL + ticks % perSecond * 10000000ULL / perSecond;
  }
  return (ULONGLONG)GetTickCount() * 10000ULL;
}

}  // namespace

BOOL IsWindows9x() {
  OSVERSIONINFOA info;
  return QueryVersion(info) && info.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS;
}

BOOL GetOSVersionName(CString& name, int* major, int* isNT) {
  COsVersion& kept = KeptOsVersion();
  if (!kept.known) {
    OSVERSIONINFOA info;
    // A failed query keeps nothing, so the next call asks again.
    if (!QueryVersion(info)) return FALSE;
    kept.platformId = info.dwPlatformId;
    kept.major = (int)info.dwMajorVersion;
    DescribeWindowsVersion(info.dwPlatformId, info.dwMajorVersion, info.dwMinorVersion, kept.name);
    kept.known = TRUE;
  }
  if (kept.platformId == kPlatformWindowsNT || kept.platformId == kPlatformWindows9x) {
    name = kept.name;
  }
  if (major) *major = kept.major;
  if (isNT) *isNT = kept.platformId == kPlatformWindowsNT ? 1 : 0;
  return TRUE;
}

BOOL IsWindows9xFamily() {
  // Evaluated once. If the version query fails at that moment, isNT stays 0 and TRUE is kept for
  // the rest of the process.
  static const BOOL is9x = [] {
    CString name;
    int isNT = 0;
    GetOSVersionName(name, NULL, &isNT);
    return isNT ? FALSE : TRUE;
  }();
  return is9x;
}

BOOL IsDefaultDesktop(CString* desktopName) {
  if (desktopName) desktopName->Empty();
  if (IsWindows9xFamily()) return TRUE;
  char name[251] = "";
  DWORD needed = 0;
  // One byte less than the buffer is offered, so the zero at its end survives.
  if (!GetUserObjectInformationA(GetThreadDesktop(GetCurrentThreadId()), UOI_NAME, name,
                                 sizeof(name) - 1, &needed)) {
    return TRUE;
  }
  if (desktopName) *desktopName = name;
  return _stricmp(name, "Default") == 0;
}

BOOL IsScreenSaverRunning() {
  BOOL running = FALSE;
  if (!SystemParametersInfoA(SPI_GETSCREENSAVERRUNNING, 0, &running, 0)) return FALSE;
  return running ? TRUE : FALSE;
}

BOOL IsDesktopLocked() {
  if (IsWindows9xFamily() || GetForegroundWindow()) return FALSE;
  // The last test reads the error code, so an older one must be cleared before OpenInputDesktop.
  SetLastError(0);
  HDESK input = OpenInputDesktop(0, FALSE, DESKTOP_READOBJECTS);
  if (input) {
    CloseDesktop(input);
    return FALSE;
  }
  return GetLastError() == 0;
}

BOOL IsScreenSaverOrLocked() {
  return IsScreenSaverRunning() || IsDesktopLocked();
}

const CShlwapiFunctions& GetShlwapiFunctions() {
  static const CShlwapiBinding binding;
  return binding.Functions();
}

const CNtFunctions& GetNtFunctions() {
  static const CNtBinding binding;
  return binding.Functions();
}

ULONGLONG GetProcessorIdleTime(int* processors) {
  if (processors) *processors = 0;
  const CNtFunctions& nt = GetNtFunctions();
  if (!nt.present) return 0;
  SYSTEM_INFO system;
  GetSystemInfo(&system);
  const size_t records =
      system.dwNumberOfProcessors > (DWORD)kMinProcessorRecords ? system.dwNumberOfProcessors
                                                                 : kMinProcessorRecords;
  std::vector<unsigned char> buffer(records * kProcessorRecordSize, 0);
  ULONG returned = 0;
  // A status other than 0 counts as failure; processors then stays 0.
  if (nt.zwQuerySystemInformation(kSystemProcessorPerformanceInformation, &buffer[0],
                                  (ULONG)buffer.size(), &returned) != 0) {
    return 0;
  }
  // The returned byte count gives the number of records: 384 bytes are 8 processors.
  const size_t filled = returned / kProcessorRecordSize;
  ULONGLONG idle = 0;
  for (size_t i = 0; i < filled && i < records; ++i) {
    ULONGLONG one = 0;
    // Idle time is the first field of a record; copying it avoids reading the byte buffer through
    // a wider pointer.
    memcpy(&one, &buffer[i * kProcessorRecordSize], sizeof(one));
    idle += one;
  }
  if (processors) *processors = (int)filled;
  return idle;
}

BOOL ReadDynDataCounter(const char* group, const char* counter, DWORD* value) {
  if (!group || !counter || !value) return FALSE;
  CString name;
  name.Format("%s\\%s", group, counter);
  DWORD ignored = 0;
  CRegistryKeyHolder start;
  if (!start.Open(HKEY_DYN_DATA, "PerfStats\\StartStat")) return FALSE;
  // Reading the value under StartStat is what starts the counter, so its content does not matter.
  start.ReadDword(name, ignored);
  start.Close();

  CRegistryKeyHolder data;
  BOOL read = FALSE;
  if (data.Open(HKEY_DYN_DATA, "PerfStats\\StatData")) {
    // Gives the started counter time to gather a value.
    Sleep(500);
    read = data.ReadDword(name, *value);
    data.Close();
  }
  CRegistryKeyHolder stop;
  // Done even when no value was read, to match the start above.
  if (stop.Open(HKEY_DYN_DATA, "PerfStats\\StopStat")) stop.ReadDword(name, ignored);
  return read;
}

double GetCpuUsage() {
  if (!GetNtFunctions().present) {
    DWORD percent = 0;
    return ReadDynDataCounter("KERNEL", "CPUUsage", &percent) ? ClampPercent(percent) : 0.0;
  }
  int processors = 0;
  const ULONGLONG idleBefore = GetProcessorIdleTime(&processors);
  // Each clock reading directly follows its idle sample, so both spans cover about the same pause.
  const ULONGLONG before = Now100ns();
  // 0 is how GetProcessorIdleTime reports failure, so no load is computed from it.
  if (idleBefore == 0) return 0.0;
  Sleep(300);
  int processorsAfter = 0;
  const ULONGLONG idleAfter = GetProcessorIdleTime(&processorsAfter);
  const ULONGLONG after = Now100ns();
  // Sums over different numbers of processors cannot be compared.
  if (idleAfter == 0 || processorsAfter != processors) return 0.0;
  // The processor count is needed because idle time is a sum: 4 processors idle for 300 ms add
  // 12000000 units, against 3000000 on the clock.
  return ComputeProcessorLoad(idleBefore, idleAfter, processors, after - before);
}
