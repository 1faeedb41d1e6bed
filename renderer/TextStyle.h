// The keys of a named style block of a skin text, as the styled text box
// reads them, and the drawing options they give.
#include "classlib/Core.h"

#ifndef RENDERER_TEXTSTYLE_H
#define RENDERER_TEXTSTYLE_H

// Options of the text box (the support library's text-box flags).
enum StyleTextOptions {
  kStyleShadow = 0x0001,
  kStyleOutline = 0x0002,
  kStyleMixedColour = 0x0004,
  kStyleDoubled = 0x0080,
  kStyleMeasure = 0x0100,
  kStyleVCentre = 0x0400,
  kStyleBottom = 0x0800,
  kStyleFit = 0x1000,
  kStyleWide = 0x2000,
};

// Alignment bits of the system's text drawing.
enum StyleAlignment {
  kAlignCentre = 0x0001,
  kAlignRight = 0x0002,
  kAlignWordBreak = 0x0010,
  kAlignNoPrefix = 0x0800,
};

struct CTextStyle {
  CString skinFolder;  // from "IMAGES:(" of the skin text, cut to its folder
  CString styleText;   // the style block (and the skin's add-on), or the whole skin
  int textWidth;
  COLORREF background;
  COLORREF textColour;
  int borderLeft;
  int borderTop;
  int borderRight;
  int borderBottom;
  int opacity;  // 0..100, 0 when absent
  int warnClip;
  CString hints;
  CString font;
  CString substitute;
  CString concatenate;
  int iconSize;
  int iconXOffset;
  int iconYOffset;
  CString shadow;
  int border;
  CString horizontalAlign;
  CString verticalAlign;
  CString backgroundImage;
  int backgroundXExpand;
  int backgroundYExpand;
  int textRectHeight;
  int backgroundRectOffsets;
  int textXOffset;
  int textYOffset;
  int textClipXOffset;
  int textClipYOffset;
  int limitBottomToText;

  BOOL HasHint(const char* word) const;
};

// Reads the style styleName (null or empty: the whole skin) of skin.
void ReadTextStyle(const char* skin, const char* styleName, CTextStyle* style);

// The text to draw: empty with "NO-TEXT", else replaced by a non-empty
// substitute and followed by a non-empty concatenation.
CString ApplyStyleText(const CTextStyle& style, const CString& text);

// The caller's vertical options with the style's shadow, outline, mixed
// colour and vertical alignment.
int StyleDrawingOptions(const CTextStyle& style, int verticalOptions);
// The caller's alignment with the style's horizontal alignment.
int StyleHorizontalAlignment(const CTextStyle& style, int alignment);
// Shadow options of a "SHADOW:(" value: outline for a non-zero number, shadow
// with "S"; "B" doubles and "M" mixes the colour (only with a number).
int ShadowOptions(const char* shadow);

// The skin picture's name without extension: "BG-IMAGE:(" (relative to the
// skin folder without ":\"), else the skin folder + the lower-cased style
// name + "-bg" when a style name is given; empty with "NO-BG" or when there
// is none.
CString StyleSkinPictureBase(const CTextStyle& style, const char* styleName);

#endif  // RENDERER_TEXTSTYLE_H
