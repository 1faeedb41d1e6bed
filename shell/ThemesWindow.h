// What the tray window asks of the themes window (the program's main
// window, in which the user edits themes and images): see
// themes/ThemesWindow.h.
#ifndef SHELL_THEMESWINDOW_H
#define SHELL_THEMESWINDOW_H

#include "themes/ThemesWindow.h"

#endif  // SHELL_THEMESWINDOW_H
