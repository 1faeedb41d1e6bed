/*
 * Decides from its arguments alone; option 2 gives 0 at 2999 ms and can hide from 3000.
 */
#include "shell/TrayIconRule.h"

namespace {
const long long kIconGraceMs = 3000;
}

int IsTrayIconToHide(unsigned showOption, long long msSinceStart, int ignoreThemesWindow,
                     int themesWindowVisible) {
  if (showOption != 2 || msSinceStart < kIconGraceMs) return 0;
  return ignoreThemesWindow || !themesWindowVisible;
}
