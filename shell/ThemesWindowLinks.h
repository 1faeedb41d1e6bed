// The shell's operations that the themes window reaches through the tray
// link: the settings backup and restore and the screensaver's
// installation.
#ifndef SHELL_THEMESWINDOWLINKS_H
#define SHELL_THEMESWINDOWLINKS_H

#include "engine/TrayWindowLink.h"

// Fills those handlers of the table.
void FillThemesWindowLinks(CTrayWindowHandlers& handlers);

#endif  // SHELL_THEMESWINDOWLINKS_H
