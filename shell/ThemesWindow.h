// What the tray window asks of the themes window (the program's main
// window, in which the user edits themes and images). The themes window
// provides these; until it is in the build, shell/ThemesWindowSeam.cpp
// stands in.
#ifndef SHELL_THEMESWINDOW_H
#define SHELL_THEMESWINDOW_H

#include "classlib/Core.h"
#include "classlib/Win.h"

class CThemesDialog;

// Creates the themes window with the desktop as parent; null when it
// could not be opened (the user has been told).
CThemesDialog* CreateThemesWindow();
// Its window, or null.
HWND GetThemesWindowHandle(CThemesDialog* window);
// TRUE while the window exists and is visible.
BOOL IsThemesWindowVisible(CThemesDialog* window);
// Shows it and brings it to the front.
void ShowThemesWindow(CThemesDialog* window);
// Applies its pending changes (quietly with 1); 0 when it refuses, since
// one of its jobs still runs.
int ApplyThemesWindowChanges(CThemesDialog* window, int quiet);
// Destroys the window; the object goes with it.
void DestroyThemesWindow(CThemesDialog* window);

#endif  // SHELL_THEMESWINDOW_H
