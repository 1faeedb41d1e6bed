// The names under which running copies of the program find one another:
// the single-instance mutex "QUILLBEAM_" + base name + suffix + scope part,
// and the registered window message "WM_QUILLBEAM_" + base name. Built here
// from facts about the session; support/Instance.h asks the system for them.
#include "classlib/Core.h"

#ifndef SUPPORT_INSTANCENAME_H
#define SUPPORT_INSTANCENAME_H

// How far the single-instance test reaches: one copy per ...
enum InstanceScope {
  kInstanceScopeGlobal = 0,    // ... machine, whoever runs it (no scope part)
  kInstanceScopeDesktop = 1,   // ... desktop
  kInstanceScopeLogon = 2,     // ... logon session
  kInstanceScopeUser = 3,      // ... user (the program's choice)
  kInstanceScopeComputer = 4,  // ... computer name
};

// What the scope parts are made of. Empty texts and cleared flags mean the
// system could not tell.
struct CInstanceScopeFacts {
  BOOL hasDesktopName;   // FALSE where desktops have no name (Windows 9x)
  CString desktopName;   // the calling thread's desktop
  BOOL hasLogonId;       // FALSE when the process token cannot be read
  DWORD logonIdHigh;     // the token's authentication identifier
  DWORD logonIdLow;
  CString userDomain;    // the expansion of "%USERDOMAIN%" (kept as typed when undefined)
  CString userName;
  CString computerName;

  CInstanceScopeFacts();
};

// The scope part of the mutex name:
//   desktop:  "-" + desktop name, or "_Win9x" without one;
//   logon:    "_%08x%08x" of the identifier's high and low halves, or nothing;
//   user:     "_" + domain + "_" + user name, nothing without a user name;
//   computer: "_" + domain + "_" + computer name, nothing without one;
//   global and any other number: nothing.
CString FormatInstanceScopePart(int scope, const CInstanceScopeFacts& facts);

// "QUILLBEAM_" + base + suffix + scope part.
CString FormatInstanceMutexName(const char* base, const char* suffix, int scope,
                                const CInstanceScopeFacts& facts);

// "WM_QUILLBEAM_" + base.
CString FormatInstanceMessageName(const char* base);

#endif  // SUPPORT_INSTANCENAME_H
