// Seam: the links on templates and clocks come with the template options,
// which are not in this build. Each tells the user so and acts on nothing.
#include "shell/SeamNotice.h"
#include "shell/TemplateLinks.h"

namespace {

int NotInBuild() {
  ShowNotInBuildNotice("Template options");
  return 0;
}

}  // namespace

int __stdcall DuplicateTemplateLink(int, COptionsDialog*) { return NotInBuild(); }
int __stdcall RemoveTemplateLink(int, COptionsDialog*) { return NotInBuild(); }
int __stdcall OpenTemplateSettingsLink(int, COptionsDialog*) { return NotInBuild(); }
int __stdcall OpenActiveClockOptions(int, COptionsDialog*) { return NotInBuild(); }
