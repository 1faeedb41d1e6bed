// Seam: the Preferences window is not in this build. Opening it tells the
// user so and reports that nothing was shown.
#include "engine/AppSettings.h"
#include "shell/SeamNotice.h"

int CAppSettings::ShowPreferences(const char*, CWnd*) {
  ShowNotInBuildNotice("Preferences");
  return 0;
}
