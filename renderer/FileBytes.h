// Reading a whole file into a raw buffer, ended for 8-bit and UTF-16 text.
#include "classlib/Core.h"

#ifndef RENDERER_FILEBYTES_H
#define RENDERER_FILEBYTES_H

// *buffer becomes null, then, for a readable non-empty file, a new zeroed
// buffer (free with free()) holding the file followed by at least two zero
// bytes, so that it ends both as an 8-bit text and, on a whole zero UTF-16
// unit, as a UTF-16 text (also for an odd length). TRUE when every byte was
// read; the buffer stays allocated either way. Files above 256 MB are
// refused (FALSE, no buffer).
BOOL ReadFileBytes(const char* path, BYTE** buffer);

#endif  // RENDERER_FILEBYTES_H
