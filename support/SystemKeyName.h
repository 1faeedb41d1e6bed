// The name the system gives a key, for the hotkey texts. The native build
// has no keyboard layout to ask and knows no names.
#ifndef SUPPORT_SYSTEMKEYNAME_H
#define SUPPORT_SYSTEMKEYNAME_H

#include "classlib/Core.h"

// Writes the system's name of the virtual key code into buffer (size
// characters) and returns its length; 0 when the system has no name, the
// buffer then holding whatever the system left there.
int GetSystemKeyName(DWORD code, char* buffer, int size);

#endif  // SUPPORT_SYSTEMKEYNAME_H
