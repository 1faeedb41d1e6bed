// The application's main window, for the shell calls that need an owner.
#include "classlib/Core.h"

#ifndef SUPPORT_APPMAINWINDOW_H
#define SUPPORT_APPMAINWINDOW_H

// Made known by the application once its main window exists (null again
// when it is destroyed).
void SetAppMainWindow(HWND window);

// The main window; null before there is one.
HWND GetAppMainWindow();

#endif  // SUPPORT_APPMAINWINDOW_H
