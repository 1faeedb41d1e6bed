// The lines of a text in a box of a given width, laid out here rather than
// by the system's text drawing, so that a text cut by its box can be shown
// as whole lines ending at whole words.
#include "classlib/Core.h"

#ifndef RENDERER_TEXTLINES_H
#define RENDERER_TEXTLINES_H

#include <vector>

// The width in pixels of a run of characters.
class ITextMeasure {
 public:
  virtual int Width(const char* text, int length) = 0;

 protected:
  ~ITextMeasure() {}
};

// One line: a run of the text, without the blanks it ends with.
struct CTextLine {
  int start;
  int length;
};

struct CTextLayout {
  std::vector<CTextLine> lines;
  // Something of the text is not on any line: a line without word breaking
  // was wider than the box and was ended early.
  BOOL shortened;
};

// Lays text out in lines of at most width pixels. Every line break (CR LF,
// LF or CR) starts a line. With wordBreak a line also ends after a blank
// or a hyphen inside a word, whichever is the last that fits, and a word
// longer than a whole line is broken after its last letter that fits (a
// line holds at least one letter); the blanks at a break are on neither
// line. Without wordBreak every paragraph is one line, ended like the
// first line of the word-broken text when it is too wide.
CTextLayout LayOutTextLines(const char* text, int width, BOOL wordBreak, ITextMeasure& measure);

// The end of the first line of text[start..) in width pixels, as
// LayOutTextLines breaks it with word breaking: the line is text[start..
// end), blanks at its end excluded from end.
int FirstLineEnd(const char* text, int start, int stop, int width, ITextMeasure& measure,
                 int* next);

#endif  // RENDERER_TEXTLINES_H
