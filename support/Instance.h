// The single-instance test and the window message by which running copies
// of the program talk to one another.
#include "classlib/Core.h"

#ifndef SUPPORT_INSTANCE_H
#define SUPPORT_INSTANCE_H

#include "support/InstanceName.h"

// name + the scope part of the calling thread's session (see
// FormatInstanceScopePart): its desktop, its logon session, its user or its
// computer.
CString AddInstanceScopeSuffix(const char* name, int scope);

// The mutex name "QUILLBEAM_" + base + suffix + scope part. The base is name,
// or the program name when name is null or empty; an empty suffix stands for
// the name of the calling thread's desktop (empty on Windows 9x).
CString GetInstanceMutexName(const char* name, int scope, const char* suffix);

// Creates the named mutex (owned, then released at once). TRUE when it
// existed before, i.e. another copy holds it. With keepHandle the handle
// stays open for the life of the process, which keeps the name alive;
// otherwise it is closed again. A mutex that cannot be created gives FALSE.
BOOL CreateInstanceMutex(const char* name, int scope, BOOL keepHandle, const char* suffix);

// CreateInstanceMutex for the program name with keepHandle and no suffix:
// TRUE when another copy of the program runs within the scope.
BOOL IsAlreadyRunning(int scope);

// The registered window message "WM_QUILLBEAM_" + (name, or the program name
// when name is null or empty).
UINT RegisterInstanceMessage(const char* name);

#endif  // SUPPORT_INSTANCE_H
