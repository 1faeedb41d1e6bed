// The Preferences' links on templates and on the active clock: the
// wallpaper engine's template options do the work.
#include "shell/TemplateLinks.h"

#include "engine/TemplateOptions.h"
#include "shell/Preferences.h"

int __stdcall DuplicateTemplateLink(int index, COptionsDialog* dialog) {
  return DuplicateTemplateAction(index, dialog);
}

int __stdcall RemoveTemplateLink(int index, COptionsDialog* dialog) {
  return RemoveTemplatePreference(index, dialog);
}

int __stdcall OpenTemplateSettingsLink(int index, COptionsDialog* dialog) {
  return OpenTemplateSettingsPreference(index, dialog);
}

int __stdcall OpenActiveClockOptions(int, COptionsDialog* dialog) {
  return OpenChosenClockOptions(dialog, &nActiveClockChoice);
}
