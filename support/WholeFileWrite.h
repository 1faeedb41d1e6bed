// Writing a file whole or not at all: the bytes go to a temporary file in
// the target's folder, which replaces the target once it is complete.
#ifndef SUPPORT_WHOLEFILEWRITE_H
#define SUPPORT_WHOLEFILEWRITE_H

#include "classlib/Core.h"

#include <stdio.h>

// Creates a new, empty temporary file beside path (same folder) for binary
// writing and stores its name in temporaryPath; null when it cannot be made.
FILE* CreateTemporaryBeside(const char* path, CString& temporaryPath);

// Moves the finished temporary file over target, replacing an existing file.
// FALSE when that fails; the temporary file is then removed.
BOOL MoveTemporaryInPlace(const char* temporaryPath, const char* target);

#endif  // SUPPORT_WHOLEFILEWRITE_H
