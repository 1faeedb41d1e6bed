// The "font-type" font description: how settings, notes and templates store
// a font together with its colours, as a rootless document of the XML-like
// store, e.g. "<name>notes-font</name><alpha value="50"/>
// <fontname>Arial</fontname><size value="-15"/><weight value="400"/>".
#include "classlib/Core.h"

#ifndef SUPPORT_FONTDESCRIPTION_H
#define SUPPORT_FONTDESCRIPTION_H

// What a description holds. A new record holds the defaults of a reader.
struct CFontDescription {
  CFontDescription();

  CString name;                 // the font slot, e.g. "notes-font"
  int alpha;                    // text opacity in percent (100)
  int autotrans;                // automatic transparency flag (0)
  COLORREF txtColor;            // text colour (black)
  COLORREF bgColor;             // background colour (white)
  CString faceName;             // "Arial"
  int size;                     // font height; negative: pixels (-27)
  int weight;                   // 400 normal, 700 bold
  int charset;                  // GetDefaultFontCharset()
  BOOL italic, underline, strikeOut;
};

// 204 (Cyrillic) when the user's default language is Russian, else 1.
int GetDefaultFontCharset();

// Reads a description over the values already in font, which serve as the
// defaults of what the description leaves out (an empty name reads as
// "font-type").
void ParseFontDescription(const char* description, CFontDescription& font);

// Writes the description in its stored order: name (when not empty), the
// opacity and colours (unless fontOnly), face, size, weight, character set
// and the effects "i", "u", "s" (when any).
CString FormatFontDescription(const CFontDescription& font, BOOL fontOnly);

// "Arial, 12pt, Bold, Italic": face and size in points, then the
// translated names of the effects; pointSize is the size already converted
// to points.
CString FormatFontDisplayText(const CFontDescription& font, int pointSize);

#ifdef _WIN32

// A new font made from a description (the caller deletes it). The values
// behind the pointers that are given are the defaults of name, colours,
// opacity and transparency, and receive what the description says.
HFONT CreateFontFromDescription(const char* description, CString* name, COLORREF* bgColor,
                                COLORREF* txtColor, int* alpha, int* autotrans);

// The description of a font and its colours; an empty text for no font.
CString MakeFontDescription(HFONT font, const char* name, COLORREF bgColor, COLORREF txtColor,
                            int alpha, int autotrans, BOOL fontOnly);

// "Arial, 12pt, Bold" for a font; the translated "Normal" for none.
CString GetFontDisplayText(HFONT font);

// The same for a description; the translated "Normal" for an empty one.
CString GetFontDescriptionText(const char* description);

#endif

#endif  // SUPPORT_FONTDESCRIPTION_H
