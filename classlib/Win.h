// The window part of the class layer in one include: application and
// threads, windows, dialogs, controls, menus, GDI, common dialogs and the
// registry key. Windows only. How windows handle messages: classlib/Wnd.h.
#ifndef CLASSLIB_WIN_H
#define CLASSLIB_WIN_H

#include "classlib/Core.h"
#include "classlib/Object.h"
#include "classlib/WinApp.h"
#include "classlib/Wnd.h"
#include "classlib/Gdi.h"
#include "classlib/Menu.h"
#include "classlib/Dialog.h"
#include "classlib/Controls.h"
#include "classlib/CommonDialogs.h"
#include "classlib/Registry.h"

#endif  // CLASSLIB_WIN_H
