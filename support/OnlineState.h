// Whether the system reports the machine offline (InetIsOffline of url.dll
// from the system folder). Tests replace the check.
#ifndef SUPPORT_ONLINESTATE_H
#define SUPPORT_ONLINESTATE_H

#include "classlib/Core.h"

#ifdef _WIN32

typedef BOOL (*OfflineCheck)();

// TRUE when the system says the machine is offline; a system that cannot
// tell (no url.dll or no InetIsOffline) counts as offline.
BOOL IsMachineOffline();

// Replaces the check (null: the system's); returns the one replaced.
OfflineCheck SetOfflineCheck(OfflineCheck check);

#endif  // _WIN32

#endif  // SUPPORT_ONLINESTATE_H
