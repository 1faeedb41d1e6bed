// A text drawn in a rectangle with optional shadow, outline, fill and
// alignment: the labels of thumbnails, previews and wallpapers.
#include "classlib/Core.h"

#ifndef SUPPORT_TEXTBOX_H
#define SUPPORT_TEXTBOX_H

#ifdef _WIN32

// Flags of DrawTextBox.
enum TextBoxFlags {
  kTextBoxShadow = 0x0001,          // drawn first at (+1, +1) in the shadow colour
  kTextBoxOutline = 0x0002,         // drawn first at the four diagonal neighbours
  kTextBoxThirdShadow = 0x0004,     // shadow colour a third of the way to the text colour
  kTextBoxFill = 0x0008,            // fill the rectangle with the background colour
  kTextBoxVCentre = 0x0010,         // DT_VCENTER
  kTextBoxCentre = 0x0020,          // DT_CENTER
  kTextBoxShadowColour = 0x0040,    // shadow colour from the last argument
  kTextBoxDouble = 0x0080,          // shadow or outline once more at distance 2
  kTextBoxMeasure = 0x0100,         // only replace the rectangle by the measured one
  kTextBoxRight = 0x0200,           // DT_RIGHT
  kTextBoxMiddle = 0x0400,          // move the top down by half the free height
  kTextBoxBottom = 0x0800,          // move the top down by the free height
  kTextBoxFitHeight = 0x1000,       // bottom = top + measured height
  kTextBoxWide = 0x2000,            // text is UTF-16
};

// Draws text (ANSI, or UTF-16 with kTextBoxWide; null counts as empty) in
// rect with the TextBoxFlags and extra DrawText format bits. Returns 1
// when the drawn text is taller than the rectangle, else 0 (always 0 for
// kTextBoxMeasure and for an empty text). unused is not read.
int DrawTextBox(HDC dc, const void* text, RECT* rect, void* unused, COLORREF textColour,
                COLORREF backColour, UINT flags, UINT extraFormat, COLORREF shadowColour);

// The width text covers when it is drawn left-aligned in the font of dc
// with the DrawText format (wrapped at boxWidth when the format has
// DT_WORDBREAK and boxWidth is positive), found on the pixels of a drawing
// of it: with some faces the drawing runs wider than the extents the
// system measures. At least the measured width; 0 for an empty text.
int MeasureDrawnTextWidth(HDC dc, const char* text, UINT format, int boxWidth);

#endif  // _WIN32

#endif  // SUPPORT_TEXTBOX_H
