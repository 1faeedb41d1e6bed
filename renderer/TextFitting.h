// A text made to fit the area it is drawn in: a smaller copy of its font,
// else whole lines only.
#include "classlib/Core.h"

#ifndef RENDERER_TEXTFITTING_H
#define RENDERER_TEXTFITTING_H

// The smallest character height a text is shrunk to.
const int kSmallestTextHeight = 8;

// When text (UTF-16 with wide) is taller or wider than area in the font
// selected into dc, drawn with the DrawText format bits format, the largest
// smaller copy of that font in which it fits, down to kSmallestTextHeight
// pixels, is selected into dc. When it does not fit even so, area keeps
// whole lines only and the text starts at its top: centre and bottom
// alignment are cleared from options. Returns the font made (the caller
// selects *previous back and deletes it), or null when the font is kept.
HFONT FitTextToArea(HDC dc, const void* text, BOOL wide, RECT* area, UINT format, UINT* options,
                    HGDIOBJ* previous);

#endif  // RENDERER_TEXTFITTING_H
