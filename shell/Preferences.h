// The Preferences window: the options dialog filled with the program's own
// sections and options, every option bound to a member of objSettings, to
// the interface language number or to the small state below (the template
// check boxes and the active clock). CAppSettings::ShowPreferences opens
// it (engine/AppSettings.h); at a first start without the tray window it
// asks for the language instead. What OK and Apply do is ApplyPreferences
// (shell/ApplyPreferences.h).
#ifndef SHELL_PREFERENCES_H
#define SHELL_PREFERENCES_H

#include <vector>

#include "classlib/Core.h"

class COptionsDialog;
class CWnd;

// Apply groups of the preference items.
enum PreferenceGroup {
  kGroupPlain = 0,          // saved, nothing more
  kGroupLanguage = 1,       // the tree is rebuilt after Apply
  kGroupTrayIcon = 7,       // the hidden-icon check
  kGroupAutostart = 10,     // the Startup shortcut
  kGroupTemplates = 12,     // the template check boxes
  kGroupClock = 13,         // the active clock
  kGroupTemplateList = 14,  // a template copied or removed: rebuilt after Apply
  kGroupDesktopIcons = 15,  // label colours, transparency, hidden icons
  kGroupScreensaver = 16    // the screensaver started again
};

// The tab-separated choices of "Active clock".
extern CString sClockChoices;
// One flag per template of the template list, bound to its check box.
extern std::vector<int> arrTemplateActive;
// "Active clock": 0 none, 1 a random clock, n >= 2 clock n - 2.
extern int nActiveClockChoice;
// Re-entry counter of ShowPreferences, and the dialog it has open.
extern LONG nPreferencesOpen;
extern COptionsDialog* volatile pPreferencesDialog;

// The builder of the dialog: adds every section and option. 0 without a
// dialog, else 1.
int __stdcall BuildPreferencesTree(COptionsDialog* dialog);

// Fills the descriptor, opens the dialog over parent and returns 1 when it
// is closed; the opener's part once the language question is settled.
int RunPreferencesDialog(const char* section, CWnd* parent);

// An option of DWORD storage handed to the dialog's int adders: both are
// 32-bit whole numbers stored alike.
int* AsIntOption(DWORD& member);

// The active-clock choice for the value of "dkrm-HTML_ACTIVECLOCKS".
int GetActiveClockChoice();

// The user's default interface language; tests replace it (null: the
// system's again) and get the one replaced.
typedef LANGID (*UserLanguageSource)();
UserLanguageSource SetUserLanguageSource(UserLanguageSource source);

#endif  // SHELL_PREFERENCES_H
