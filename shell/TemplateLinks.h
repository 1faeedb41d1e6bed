// The Preferences' links on templates and on the active clock: copy a
// template, remove one, open a template's options, open the options of the
// clock chosen in "Active clock". Each has the options dialog's action form
// (param, dialog): param is the template's index in the template list
// (not read for the clock).
#ifndef SHELL_TEMPLATELINKS_H
#define SHELL_TEMPLATELINKS_H

class COptionsDialog;

int __stdcall DuplicateTemplateLink(int index, COptionsDialog* dialog);
int __stdcall RemoveTemplateLink(int index, COptionsDialog* dialog);
int __stdcall OpenTemplateSettingsLink(int index, COptionsDialog* dialog);
int __stdcall OpenActiveClockOptions(int param, COptionsDialog* dialog);

#endif  // SHELL_TEMPLATELINKS_H
