// Whether a COM class is registered on this machine.
#include "classlib/Core.h"

#ifndef SUPPORT_COMCLASS_H
#define SUPPORT_COMCLASS_H

// TRUE when HKEY_CLASSES_ROOT "CLSID\{clsid}" can be opened for reading;
// clsid is the class identifier's text without braces.
BOOL IsComClassRegistered(const char* clsid);

#endif  // SUPPORT_COMCLASS_H
