/*
 * Finds out whether another copy of the program runs by creating a named mutex and checking
 * whether the name already existed. FormatInstanceMutexName puts the name together from the facts
 * ReadScopeFacts gathers for the requested scope, so two copies meet only when they arrive at the
 * same facts. No state is stored here: the handle CreateInstanceMutex leaves open is what later
 * copies detect.
 */
#include "support/Instance.h"

#include "support/SystemInfo.h"
#include "support/UserData.h"

namespace {

const int kMaxDomainLength = 64;
const int kMaxUserNameLength = 64;
const int kMaxComputerNameLength = 16;

const char* BaseName(const char* name) {
  return (name && *name) ? name : GetProgramName();
}

// The calling thread's desktop name, or FALSE where desktops have no name:
// there the size query does not fail for want of a buffer.
BOOL ReadDesktopName(CString& name) {
  HDESK desktop = GetThreadDesktop(GetCurrentThreadId());
  DWORD needed = 0;
  SetLastError(0);
  if (GetUserObjectInformationA(desktop, UOI_NAME, NULL, 0, &needed) ||
      GetLastError() != ERROR_INSUFFICIENT_BUFFER) {
    return FALSE;
  }
  char* buffer = name.GetBuffer((int)needed + 1);
  if (!buffer) return FALSE;
  buffer[0] = 0;
  const BOOL read = GetUserObjectInformationA(desktop, UOI_NAME, buffer, needed + 1, &needed);
  name.ReleaseBuffer();
  // A failed read still returns TRUE, with an empty name, so the scope part becomes a bare "-" and
  // not "_Win9x".
  if (!read) name.Empty();
  return TRUE;
}

BOOL ReadLogonId(DWORD& high, DWORD& low) {
  HANDLE token = NULL;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return FALSE;
  TOKEN_STATISTICS statistics;
  DWORD size = 0;
  const BOOL read =
      GetTokenInformation(token, TokenStatistics, &statistics, sizeof(statistics), &size);
  CloseHandle(token);
  if (!read) return FALSE;
  high = (DWORD)statistics.AuthenticationId.HighPart;
  low = statistics.AuthenticationId.LowPart;
  return TRUE;
}

// "%USERDOMAIN%" expanded, at most 64 characters; as typed when undefined.
CString ReadUserDomain() {
  char buffer[1024] = "";
  const DWORD length = ExpandEnvironmentStringsA("%USERDOMAIN%", buffer, sizeof(buffer));
  // For a buffer that is too small the call returns the length it needs, so a result above 1024
  // means the text is unusable. An undefined variable passes this test and comes back as typed.
  if (length == 0 || length > sizeof(buffer)) return CString("%USERDOMAIN%");
  return CString(buffer).Left(kMaxDomainLength);
}

CString ReadUserName() {
  char buffer[kMaxUserNameLength + 1] = "";
  DWORD size = sizeof(buffer);
  // A name longer than 64 characters does not fit and gives an empty result; the user scope then
  // adds nothing to the mutex name.
  return GetUserNameA(buffer, &size) ? CString(buffer) : CString();
}

CString ReadComputerName() {
  char buffer[kMaxComputerNameLength + 1] = "";
  DWORD size = sizeof(buffer);
  return GetComputerNameA(buffer, &size) ? CString(buffer) : CString();
}

// Asks the system only for what the scope needs.
CInstanceScopeFacts ReadScopeFacts(int scope) {
  CInstanceScopeFacts facts;
  switch (scope) {
    case kInstanceScopeDesktop:
      facts.hasDesktopName = ReadDesktopName(facts.desktopName);
      break;
    case kInstanceScopeLogon:
      facts.hasLogonId = ReadLogonId(facts.logonIdHigh, facts.logonIdLow);
      break;
    case kInstanceScopeUser:
      facts.userName = ReadUserName();
      if (!facts.userName.IsEmpty()) facts.userDomain = ReadUserDomain();
      break;
    case kInstanceScopeComputer:
      facts.computerName = ReadComputerName();
      if (!facts.computerName.IsEmpty()) facts.userDomain = ReadUserDomain();
      break;
    default:
      break;
  }
  return facts;
}

}  // namespace

CString AddInstanceScopeSuffix(const char* name, int scope) {
  return CString(name ? name : "") + FormatInstanceScopePart(scope, ReadScopeFacts(scope));
}

CString GetInstanceMutexName(const char* name, int scope, const char* suffix) {
  CString desktop;
  if (!suffix || !*suffix) {
    IsDefaultDesktop(&desktop);
    // suffix now points into desktop, which is why desktop is declared outside this block: it must
    // live until the name has been formatted.
    suffix = desktop;
  }
  return FormatInstanceMutexName(BaseName(name), suffix, scope, ReadScopeFacts(scope));
}

BOOL CreateInstanceMutex(const char* name, int scope, BOOL keepHandle, const char* suffix) {
  const CString mutexName = GetInstanceMutexName(name, scope, suffix);
  SetLastError(0);
  HANDLE mutex = CreateMutexA(NULL, TRUE, mutexName);
  // CreateMutexA returns a valid handle for an existing name too. Only the error code tells the
  // cases apart, so it is read before another system call can change it.
  const BOOL existed = GetLastError() == ERROR_ALREADY_EXISTS;
  if (!mutex) return FALSE;
  // Only the creator owns it; releasing leaves a copy that still holds the
  // handle able to find the name.
  if (!existed) ReleaseMutex(mutex);
  // Windows drops the name with its last handle, so after this a later copy finds it only if
  // someone else still holds one.
  if (!keepHandle) CloseHandle(mutex);
  return existed;
}

BOOL IsAlreadyRunning(int scope) {
  // The handle kept by a first call makes a second call in the same process return TRUE even when
  // no other copy runs, so ask once and remember the answer.
  return CreateInstanceMutex(GetProgramName(), scope, TRUE, "");
}

UINT RegisterInstanceMessage(const char* name) {
  return RegisterWindowMessageA(FormatInstanceMessageName(BaseName(name)));
}
