// The text element's work on its text before drawing, free of drawing:
// replace, extract and skip pairs, the three transforms, the random
// paragraph of a UTF-16 file and the plain drawing's options.
#include "classlib/Core.h"

#include <string>

#ifndef RENDERER_TEXTTRANSFORMS_H
#define RENDERER_TEXTTRANSFORMS_H

// The replace, extract and skip pairs of the block, in that order, each
// kind in script order.
void ApplyTextPairs(const char* block, CString& text);
// "<text-transform-tags-to-text/>", "<text-transform-skiptags/>" and
// "<text-transform-trimwhitespaces/>" when the block holds them.
void ApplyTextTransforms(const char* block, CString& text);
// The single transforms.
void TagsToText(CString& text);
void SkipTags(CString& text);

// Units before the first zero unit.
int CountTextUnits(const char16_t* units);
// The paragraph after the first blank line ("\r\n\r\n") at or after unit
// point, up to the next blank line. FALSE (paragraph empty) when either
// blank line is missing.
BOOL CutParagraph(const char16_t* units, int point, std::u16string* paragraph);
// The random point of a text of count units: draw (RandomInRange(-20,
// count)), raised to 2 when below.
int ParagraphPoint(int draw);
// A paragraph's first line (up to its first CR LF, the whole paragraph
// without one) and the rest after the CR LF.
void SplitFirstLine(const std::u16string& paragraph, std::u16string* first, std::u16string* rest);

// The plain drawing's settings of a text block.
struct CPlainTextSettings {
  COLORREF background;
  COLORREF textColour;
  int alignment;         // 0 left, 1 centred, 2 right
  int verticalOptions;   // 0 top, 0x400 centre, 0x800 bottom
  int shadowOptions;     // outline / shadow, doubled, mixed colour
  int border;            // "BORDER:(" number
  BOOL noBackground;     // "NOBG" in the border value
  RECT margins;          // left, top, right, bottom
  CString font;
  CString redlineFont;
  COLORREF redlineColour;
};
void ReadPlainTextSettings(const char* block, CPlainTextSettings* settings);

// The subtitle's rectangle: the element's moved 7 right and 15 up, its
// right edge 14 further left.
RECT SubtitleRect(const RECT& element);
// The subtitle's text: its "TEXT:(" value when it has that key, else all
// of it.
CString SubtitleText(const CString& subtitle);

#endif  // RENDERER_TEXTTRANSFORMS_H
