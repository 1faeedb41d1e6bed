// The glyph raster of the symbol mosaic: one character drawn by GDI into a
// cell-sized bitmap and read into a work image.
#include "classlib/Core.h"

#ifndef RENDERER_SYMBOLGLYPHS_H
#define RENDERER_SYMBOLGLYPHS_H

class CDib32;

#ifdef _WIN32
// Black character ch centred on white in a cell x cell image, in the font
// of the description ("<" ">" form; empty: the system font). FALSE when
// the bitmap or the image cannot be made.
BOOL MakeSymbolGlyph(unsigned char ch, int cell, const char* fontDescription, CDib32* glyph);
#endif

#endif  // RENDERER_SYMBOLGLYPHS_H
