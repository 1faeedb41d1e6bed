// When the tray icon is hidden: with "dkrm-showTrayIconAsWP" 2 (no icon),
// once the program has run for 3 seconds, and, unless the caller ignores
// it, while the themes window is not shown.
#ifndef SHELL_TRAYICONRULE_H
#define SHELL_TRAYICONRULE_H

// The rule on plain inputs: msSinceStart is the time since the settings
// object was built.
int IsTrayIconToHide(unsigned showOption, long long msSinceStart, int ignoreThemesWindow,
                     int themesWindowVisible);

#ifdef _WIN32
// The rule for the running program.
int ShouldHideTrayIcon(int ignoreThemesWindow);
#endif

#endif  // SHELL_TRAYICONRULE_H
