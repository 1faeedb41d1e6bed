// The update check against the maker's web site. Until the checker is in
// the build, shell/UpdateCheckerSeam.cpp stands in: it starts nothing and
// never runs.
#ifndef SHELL_UPDATECHECKER_H
#define SHELL_UPDATECHECKER_H

#include "classlib/Core.h"

class CSystemTray;

class CUpdateChecker {
 public:
  // The statistics text sent with the query and the tray icon that shows
  // the check's progress (null: none).
  void SetRequestOptions(const char* statistics, CSystemTray* progressIcon);
};

CUpdateChecker& GetUpdateChecker();
// Starts a check when the last one is at least intervalDays old.
void StartUpdateCheck(int intervalDays);
// TRUE while a check runs.
BOOL IsUpdateCheckRunning();

#endif  // SHELL_UPDATECHECKER_H
