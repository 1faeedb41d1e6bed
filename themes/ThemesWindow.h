// What the application shell asks of the themes window: creating it,
// showing it, applying its changes and destroying it, and the total of
// active weights it keeps while open.
#ifndef THEMES_THEMESWINDOW_H
#define THEMES_THEMESWINDOW_H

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

// Adds delta to the open window's total of active weights (nothing while
// no window is open). The theme store's weight hook.
void AddToThemesWindowWeight(int delta);

// The open window (null when none) and its end; used by the window.
CThemesDialog* GetOpenThemesWindow();
void ForgetOpenThemesWindow(CThemesDialog* window);

#endif  // THEMES_THEMESWINDOW_H
