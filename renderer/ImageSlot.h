// The library's image-source slot (written by the program right after
// loading, through "_bmpX") and the picture and font helpers the elements
// share. Every picture comes from the program's image source and goes
// back to it; a slot left null loads nothing.
#include "classlib/Core.h"
#include "classlib/Gdi.h"

#ifndef RENDERER_IMAGESLOT_H
#define RENDERER_IMAGESLOT_H

class IImageSource;

// Address of the slot; null until the program writes it.
IImageSource** ImageSourceSlot();

// A new bitmap of the picture at path (the caller frees it with
// FreeSourceImage); null without an image source or when it fails.
CBitmap* LoadSourceImage(const char* path);
// Gives a bitmap obtained from the image source back to it; *image null.
void FreeSourceImage(CBitmap** image);
// The handle of the picture the image source loads, taken over by the
// caller (who deletes it); the emptied wrapper goes back at once. Taking
// the handle rather than copying the bitmap saves a picture-sized copy.
// Null when nothing loads.
HBITMAP LoadSourcePicture(const char* path);
// The bitmap the image source caches under name (never freed); or null.
CBitmap* GetCachedSourceImage(const char* name);

// The first of path, path + ".jpg", ".gif", ".bmp", ".ico" that the image
// source loads (the caller frees it with FreeSourceImage), or null.
CBitmap* LoadImageByBaseName(const char* path);

// Base names that found nothing are not asked for again until this is
// called (at the start of every render).
void ForgetMissingImages();

// "[" and "]" of the value become "<" and ">" (in place) and the result is
// read as a font description; a new font (the caller deletes it), never
// null.
HFONT FontFromBracketDescriptor(CString& value);

#endif  // RENDERER_IMAGESLOT_H
