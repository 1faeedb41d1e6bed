// The desktop notes live above the engine: the program installs their
// loader and releaser here before the settings are read. Until then (and
// in programs without notes) nothing is loaded and nothing is released.
#include "engine/AppSettings.h"
#include "engine/SettingsParts.h"

namespace {

void (*g_loadNotes)(CString folder) = NULL;
void (*g_releaseNotes)(CAppSettings& settings) = NULL;

}  // namespace

void SetDesktopNotesHooks(void (*load)(CString folder),
                          void (*release)(CAppSettings& settings)) {
  g_loadNotes = load;
  g_releaseNotes = release;
}

void LoadDesktopNotes(CString folder) {
  if (g_loadNotes) g_loadNotes(folder);
}

void ReleaseDesktopNotes(CAppSettings& settings) {
  if (g_releaseNotes) g_releaseNotes(settings);
}
