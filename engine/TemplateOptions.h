// The template and clock options: the generic options dialog filled with
// the parameters a template or clock page declares, bound to the working
// values of objTemplateParams and written to the per-user configuration
// file on OK and Apply. One such dialog is open at a time.
#ifndef ENGINE_TEMPLATEOPTIONS_H
#define ENGINE_TEMPLATEOPTIONS_H

#include "classlib/Core.h"

#ifdef _WIN32

class COptionsDialog;
class CWnd;

// Opens the options of the template or clock file filePath (index: its
// place in the template list, -1 for a clock page) over parent and runs
// them modally: 1 after the dialog ran, 0 when another template options
// dialog is open or a plain clock page could not be converted.
int OpenTemplateOptions(CWnd* parent, CString firstItem, const char* title, const char* filePath,
                        int index);
// The same for a name of the template list.
int OpenTemplateOptionsByName(CWnd* parent, CString name, CString firstItem);

// The open template options dialog, else null (main thread).
COptionsDialog* GetOpenTemplateOptions();

// The builder of the dialog: one option per declared parameter; 0 (after
// "No parameters found!") when there is none.
int __stdcall BuildTemplateOptions(COptionsDialog* dialog);

// The text of the action or positioning parameter number index of the last
// build, in *text; FALSE when there is no such parameter.
BOOL GetTemplateParamAction(int index, CString* text);

// Action callbacks of the options: a parameter's zone action; the copy of
// template index (also the preferences' copy link), after which the dialog
// applies with group 14 marked changed; its removal, asked first, after
// which the dialog closes.
int __stdcall RunParameterAction(int index, COptionsDialog* dialog);
int __stdcall DuplicateTemplateAction(int index, COptionsDialog* dialog);
int __stdcall ConfirmRemoveTemplateAction(int index, COptionsDialog* dialog);

// The other template links of the preferences (index: the template's):
// remove (asked first), after which the preferences apply with group 14
// marked changed; open-settings opens that template's options over them.
int __stdcall RemoveTemplatePreference(int index, COptionsDialog* dialog);
int __stdcall OpenTemplateSettingsPreference(int index, COptionsDialog* dialog);

// The preferences' link to the chosen clock's settings: applies their
// clock group (13), then, when *choice (their active-clock list: 0 no
// clock, 1 random clock, k + 2 clock k) names a clock, opens its options.
// Always 0; nothing at all when re-entered, without a tray window or
// without a dialog.
int OpenChosenClockOptions(COptionsDialog* dialog, const int* choice);

#endif  // _WIN32

#endif  // ENGINE_TEMPLATEOPTIONS_H
