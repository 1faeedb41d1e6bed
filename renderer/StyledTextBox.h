// DrawStyledTextBox: one text drawn into a rectangle of the canvas by a
// named style block of a skin text: a semi-transparent background, a
// nine-part skin picture, a frame, an icon, the text with its alignment,
// shadow or outline, and a marker when the text does not fit.
#include "classlib/Core.h"

#ifndef RENDERER_STYLEDTEXTBOX_H
#define RENDERER_STYLEDTEXTBOX_H

// dc holds the canvas. rect: in, the box; out, left, right and bottom as
// given (after "TEXT-WIDTH:("), top where the text ended (plus the bottom
// border unless "LIMIT-BOTTOM-TOTEXT:("). alignment: text-drawing bits (0
// left, 1 centre, 2 right, 16 word break); verticalOptions: 0 top, 0x400
// centre, 0x800 bottom. background and textColour (either may be null):
// when both are given and differ they are drawn with instead of the
// style's; both receive the style's colours. borders receives the skin
// borders; iconPath names the icon picture. Returns 1.
int DrawStyledTextBox(HDC dc, const char* skin, const char* styleName, RECT* rect, CString text,
                      int alignment, int verticalOptions, int* background, int* textColour,
                      RECT* borders, const char* iconPath);

#endif  // RENDERER_STYLEDTEXTBOX_H
