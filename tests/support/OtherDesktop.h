// Running test code on a thread attached to a desktop of its own.
#ifndef TESTS_SUPPORT_OTHERDESKTOP_H
#define TESTS_SUPPORT_OTHERDESKTOP_H

#include <thread>

#include "classlib/Core.h"

// Creates the desktop name and runs body on a new thread attached to it;
// false when the desktop cannot be made or attached.
template <typename Body>
bool RunOnOtherDesktop(const char* name, Body body) {
  HDESK desktop = CreateDesktopA(name, NULL, NULL, 0, GENERIC_ALL, NULL);
  if (!desktop) return false;
  bool attached = false;
  std::thread worker([&] {
    attached = SetThreadDesktop(desktop) != FALSE;
    if (attached) body();
  });
  worker.join();
  CloseDesktop(desktop);
  return attached;
}

#endif  // TESTS_SUPPORT_OTHERDESKTOP_H
