// The application's main window, for the shell calls that need an owner.
#include "classlib/Core.h"

#ifndef SUPPORT_APPMAINWINDOW_H
#define SUPPORT_APPMAINWINDOW_H

class CWnd;

// The main window of the class library's application object (the main
// thread's main window), from whichever thread asks; null before there is
// one or without an application object.
CWnd* GetAppMainWindow();

#endif  // SUPPORT_APPMAINWINDOW_H
