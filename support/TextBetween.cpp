#include "support/TextBetween.h"

#include "support/XmlEscape.h"

namespace {

const char* OrEmpty(const char* s) { return s ? s : ""; }

// Decoding and trimming shared by every result of GetTextBetween.
CString Decoded(const char* begin, int length, int flags) {
  CString result(begin, length);
  UnescapeXmlText(result, flags);
  if (flags & XMLF_TRIM) result.Trim();
  return result;
}

}  // namespace

CString GetTextBetween(const char* openMarker, const char* closeMarker,
                       const char* text, int flags, int* position) {
  text = OrEmpty(text);
  openMarker = OrEmpty(openMarker);
  const int length = (int)strlen(text);
  const int start = position ? *position : 0;
  if (start < 0 || start >= length) {
    if (position) *position = -1;
    return CString();
  }
  const char* open = strstr(text + start, openMarker);
  if (!open) {
    if (position) *position = -1;
    return CString();
  }
  const char* after = open + strlen(openMarker);
  if (!closeMarker) {
    // The rest of the text; nothing is left to scan after it.
    CString rest(after);
    if (flags & XMLF_TWO_CHARS) rest = rest.Left(2);
    else rest.TrimRight();
    if (position) *position = length;
    return Decoded(rest, rest.GetLength(), flags);
  }
  const char* close = strstr(after, closeMarker);
  if (!close) {
    if (position) *position = length;
    return CString();
  }
  if (position) *position = (int)(close - text) + (int)strlen(closeMarker);
  return Decoded(after, (int)(close - after), flags);
}

CString ScanTextBetween(const char* openMarker, const char* closeMarker,
                        const char* text, int flags, int& position) {
  return GetTextBetween(openMarker, closeMarker, text, flags, &position);
}

BOOL CutTextBetween(const char* openMarker, const char* closeMarker,
                    CString& text, int* position) {
  const int start = position ? *position : 0;
  if (start < 0 || start >= text.GetLength()) {
    if (position) *position = -1;
    return FALSE;
  }
  openMarker = OrEmpty(openMarker);
  const int open = text.Find(openMarker, start);
  if (open < 0) return TRUE;
  const int close = closeMarker ? text.Find(closeMarker, open) : -1;
  if (close < 0) {
    text = text.Left(open);
    return TRUE;
  }
  const int end = close + (int)strlen(closeMarker);
  text = text.Left(open) + text.Mid(end);
  return TRUE;
}

int FindLastBefore(const char* text, const char* substring, int limit) {
  if (!text || !substring || !*substring) return -1;
  const char* found = strstr(text, substring);
  if (!found) return -1;
  int last = (int)(found - text);
  while (true) {
    const char* next = strstr(found + 1, substring);
    if (!next || (int)(next - text) >= limit) return last;
    found = next;
    last = (int)(next - text);
  }
}
