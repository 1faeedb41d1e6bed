// Seam (see shell/ThemesWindow.h): the themes window is not in this build.
// Opening it tells the user so; there is never a window to show, apply or
// destroy.
#include "shell/SeamNotice.h"
#include "shell/ThemesWindow.h"

CThemesDialog* CreateThemesWindow() {
  ShowNotInBuildNotice("Themes and wallpapers");
  return NULL;
}

HWND GetThemesWindowHandle(CThemesDialog*) { return NULL; }

BOOL IsThemesWindowVisible(CThemesDialog*) { return FALSE; }

void ShowThemesWindow(CThemesDialog*) {}

int ApplyThemesWindowChanges(CThemesDialog*, int) { return 1; }

void DestroyThemesWindow(CThemesDialog*) {}
