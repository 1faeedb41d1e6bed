// Icon and cursor files on their way to the system's picture loader, which
// reads any file that begins with two zero bytes as one, trusts its
// directory, and draws an entry with alpha as mask and colour.
#include "classlib/Core.h"

#ifndef SUPPORT_ICONPICTURE_H
#define SUPPORT_ICONPICTURE_H

#ifdef _WIN32

// TRUE when the local file begins as an icon file and is settled here:
// *bitmap is then null for a file whose directory does not fit it (never
// handed to any loader) or whose PNG entry claims more pixels than a
// picture is decoded to, or the picture, with its alpha, of an entry that
// has alpha (the one the system's loader would take): a 32-bit bitmap
// entry decoded here, a PNG entry through Pixport. The bitmap is a 32-bit
// DIB section, colours premultiplied by alpha, as Pixport makes them.
// FALSE for any other file, and for an icon the system's loader draws
// right (no alpha, or a PNG entry without Pixport).
BOOL LoadIconPicture(const char* path, HBITMAP* bitmap);

#endif  // _WIN32

#endif  // SUPPORT_ICONPICTURE_H
