// Starting the program with Windows through a shortcut in the user's Startup
// folder ("<program name>.lnk"), and the shell-link writer behind it.
#ifndef SUPPORT_AUTOSTART_H
#define SUPPORT_AUTOSTART_H

#include "classlib/Core.h"

// TRUE when the program's Startup shortcut exists.
BOOL IsAutostartEnabled();

// Creates (enable) or deletes the Startup shortcut to the running
// executable; TRUE on success.
BOOL SetAutostart(BOOL enable);

// Writes a shell link at shortcutPath to target with the description and,
// when not empty, the arguments. The first failing call's HRESULT is
// returned, S_OK on success. COM must be initialised by the caller.
HRESULT CreateShortcut(const char* target, const char* shortcutPath,
                       const char* description, const char* arguments);

#endif  // SUPPORT_AUTOSTART_H
