// The desktop icon options: label colours and hidden icons.
#ifndef SHELL_DESKTOPICONS_H
#define SHELL_DESKTOPICONS_H

// Applies "dkrm-makeDesktopIconsTrans", the label colours and
// "dkrm-hideIcons" to the desktop's icons.
void ApplyDesktopIconSettings();

#endif  // SHELL_DESKTOPICONS_H
