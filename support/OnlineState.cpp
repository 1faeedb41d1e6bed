/*
 * Answers through a replaceable function, or through url.dll when none is set.
 */
#include "support/OnlineState.h"

#include <atomic>

namespace {

typedef BOOL(WINAPI* InetIsOfflineFn)(DWORD);

std::atomic<OfflineCheck> g_check(nullptr);

// The system's answer, from url.dll of the system folder (never through the
// library search path).
BOOL SystemSaysOffline() {
  char folder[MAX_PATH] = "";
  const UINT length = GetSystemDirectoryA(folder, MAX_PATH);
  if (length == 0 || length >= MAX_PATH - 10) return TRUE;
  CString path(folder);
  if (path.Right(1) != "\\") path += "\\";
  path += "url.dll";
  HMODULE url = LoadLibraryA(path);
  if (url == NULL) return TRUE;
  InetIsOfflineFn isOffline = (InetIsOfflineFn)(void*)GetProcAddress(url, "InetIsOffline");
  const BOOL offline = isOffline ? isOffline(0) : TRUE;
  FreeLibrary(url);
  return offline;
}

}  // namespace

BOOL IsMachineOffline() {
  // Read once, so that the pointer tested is the one called even if another thread replaces it.
  const OfflineCheck check = g_check.load();
  return check ? check() : SystemSaysOffline();
}

OfflineCheck SetOfflineCheck(OfflineCheck check) { return g_check.exchange(check); }
