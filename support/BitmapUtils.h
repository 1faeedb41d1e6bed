// Small helpers over GDI handles: safe deletion, sizes of bitmaps and
// icons, transparency masks and bitmap-to-icon conversion.
#include "classlib/Core.h"
#include "classlib/Gdi.h"

#ifndef SUPPORT_BITMAPUTILS_H
#define SUPPORT_BITMAPUTILS_H

#ifdef _WIN32

// DeleteObject of the handle in the variable when there is one; the
// variable becomes null.
template <class H>
void SafeDeleteObject(H* handle) {
  if (handle == NULL) return;
  if (*handle != NULL) ::DeleteObject((HGDIOBJ)*handle);
  *handle = NULL;
}

// The header of a 32-bit top-down bitmap of width x height (row 0 is the
// top line), as DIB sections and GetDIBits take it.
BITMAPINFO TopDownInfo32(int width, int height);

// DestroyIcon of the icon in the variable when there is one; then null.
void SafeDestroyIcon(HICON* icon);

// Deletes the object's GDI handle and then the object itself (may be null).
void DestroyGdiObject(CGdiObject* object);

// Width and height of the bitmap, 0 x 0 for a null object or handle.
SIZE GetBitmapSize(const CBitmap* bitmap);
SIZE GetBitmapHandleSize(HBITMAP bitmap);

// Size of the icon's colour bitmap (for a monochrome icon, the upper half
// of its mask); 0 x 0 for a null icon.
SIZE GetIconSize(HICON icon);

// A new monochrome bitmap with 1 where bitmap has the transparent colour
// and 0 elsewhere. The pixels of that colour in bitmap itself become
// black, ready for an icon's colour bitmap. Null when no mask could be
// made.
HBITMAP CreateMaskBitmap(HBITMAP bitmap, int width, int height, COLORREF transparent);

// A new icon from a copy of the bitmap at size (null: its own size), with
// white as its transparent colour. Null for a null bitmap or a failed copy.
HICON BitmapToIcon(const CBitmap* bitmap, const SIZE* size, int quality);

#endif  // _WIN32

#endif  // SUPPORT_BITMAPUTILS_H
