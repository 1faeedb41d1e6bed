#include "renderer/TextLines.h"

#include <string.h>

namespace {

BOOL IsBlank(char c) { return c == ' ' || c == '\t'; }
BOOL IsLineBreak(char c) { return c == '\r' || c == '\n'; }

// The end of the paragraph that starts at start: the next line break or
// the text's end.
int ParagraphEnd(const char* text, int start, int length) {
  int end = start;
  while (end < length && !IsLineBreak(text[end])) ++end;
  return end;
}

// text[start..end) without its trailing blanks.
int TrimmedEnd(const char* text, int start, int end) {
  while (end > start && IsBlank(text[end - 1])) --end;
  return end;
}

// TRUE when a line may end at position i of a paragraph (start < i < stop):
// before a blank that follows a letter, or after a hyphen between two
// letters.
BOOL IsBreak(const char* text, int start, int i) {
  if (IsBlank(text[i]) && !IsBlank(text[i - 1])) return TRUE;
  return text[i - 1] == '-' && i - 1 > start && !IsBlank(text[i - 2]) && !IsBlank(text[i]);
}

// The longest start of text[start..stop) of at least one letter that fits
// width, for a word longer than a line.
int FittingLetters(const char* text, int start, int stop, int width, ITextMeasure& measure) {
  int low = start + 1, high = stop;  // text[start..low) is taken
  while (low < high) {
    const int middle = low + (high - low + 1) / 2;
    if (measure.Width(text + start, middle - start) <= width) low = middle;
    else high = middle - 1;
  }
  return low;
}

}  // namespace

int FirstLineEnd(const char* text, int start, int stop, int width, ITextMeasure& measure,
                 int* next) {
  int end = -1;
  for (int i = start + 1; i <= stop; ++i) {
    if (i < stop && !IsBreak(text, start, i)) continue;
    const int trimmed = TrimmedEnd(text, start, i);
    if (measure.Width(text + start, trimmed - start) > width) break;
    end = i;
  }
  if (end < 0) end = FittingLetters(text, start, stop, width, measure);
  *next = end;
  while (*next < stop && IsBlank(text[*next])) ++*next;
  return TrimmedEnd(text, start, end);
}

CTextLayout LayOutTextLines(const char* text, int width, BOOL wordBreak, ITextMeasure& measure) {
  CTextLayout layout;
  layout.shortened = FALSE;
  if (text == NULL) text = "";
  const int length = (int)strlen(text);
  int start = 0;
  for (;;) {
    const int stop = ParagraphEnd(text, start, length);
    if (stop == start) {
      CTextLine line = {start, 0};
      layout.lines.push_back(line);
    } else if (!wordBreak) {
      int end = TrimmedEnd(text, start, stop);
      if (measure.Width(text + start, end - start) > width) {
        int next;
        end = FirstLineEnd(text, start, stop, width, measure, &next);
        layout.shortened = TRUE;
      }
      CTextLine line = {start, end - start};
      layout.lines.push_back(line);
    } else {
      int from = start;
      while (from < stop) {
        int next;
        const int end = FirstLineEnd(text, from, stop, width, measure, &next);
        CTextLine line = {from, end - from};
        layout.lines.push_back(line);
        from = next;
      }
    }
    if (stop >= length) break;
    start = stop + ((text[stop] == '\r' && stop + 1 < length && text[stop + 1] == '\n') ? 2 : 1);
    if (start >= length) break;
  }
  return layout;
}
