// Seam (see shell/UpdateChecker.h): the update checker is not in this
// build; no check is ever started.
#include "shell/UpdateChecker.h"

void CUpdateChecker::SetRequestOptions(const char*, CSystemTray*) {}

CUpdateChecker& GetUpdateChecker() {
  static CUpdateChecker checker;
  return checker;
}

void StartUpdateCheck(int) {}

BOOL IsUpdateCheckRunning() { return FALSE; }
