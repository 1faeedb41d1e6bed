// The process-wide shutdown flag: 0 until the tray window starts shutting
// down, then 1 until the process ends. While it is set, notices that cannot
// reach the tray window are not shown at all.
#include "classlib/Core.h"

#ifndef SUPPORT_SHUTDOWN_H
#define SUPPORT_SHUTDOWN_H

// The address of the shutdown flag.
int* GetShutdownFlag();

#endif  // SUPPORT_SHUTDOWN_H
