/*
 * Searches, counts and replaces text in a template and converts entities for the macro code.
 * ReplaceEverywhere walks the matches twice through FindFrom: once to learn the final size, which
 * it tests against the limit, and once to build the result. The work is charged to the caller's
 * CExpansion, and once that is stopped, further replacements do nothing.
 */
#include "engine/MacroExpansion.h"

#include <string.h>

#include <string>

#include "support/XmlEscape.h"

namespace macro_detail {

int FindFrom(const char* text, int length, const char* what, int whatLength, int from) {
  if (whatLength <= 0 || from < 0) return -1;
  const char first = what[0];
  for (int at = from; at + whatLength <= length;) {
    // Only starts where what still fits are scanned: length 10, whatLength 3 and at 0 give 8
    // bytes, places 0 to 7.
    const void* hit = memchr(text + at, first, (size_t)(length - whatLength + 1 - at));
    if (hit == NULL) return -1;
    at = (int)(static_cast<const char*>(hit) - text);
    if (memcmp(text + at, what, (size_t)whatLength) == 0) return at;
    ++at;
  }
  return -1;
}

int FindFrom(const CString& text, const CString& what, int from) {
  return FindFrom(text, text.GetLength(), what, what.GetLength(), from);
}

int Occurrences(const CString& text, const CString& what, int from) {
  int count = 0;
  for (int at = FindFrom(text, what, from); at >= 0;
       at = FindFrom(text, what, at + what.GetLength())) {
    ++count;
  }
  return count;
}

void ReplaceEverywhere(CString& text, const CString& what, const CString& with, CExpansion& x,
                       int from) {
  if (what.IsEmpty() || x.stopped) return;
  const int count = Occurrences(text, what, from);
  if (count == 0) return;
  // Worked out in double so the product cannot overflow an int: 100 bytes with 3 matches of 8
  // bytes, each replaced by 5, give 91.
  const double grown =
      (double)text.GetLength() + (double)count * ((double)with.GetLength() - what.GetLength());
  if (grown > kMacroMaxTextBytes) {
    x.stopped = true;
    return;
  }
  std::string out;
  out.reserve((size_t)grown);
  const char* source = text;
  int position = 0;
  for (int at = FindFrom(text, what, from); at >= 0;
       at = FindFrom(text, what, at + what.GetLength())) {
    out.append(source + position, (size_t)(at - position));
    out.append((const char*)with, (size_t)with.GetLength());
    position = at + what.GetLength();
  }
  out.append(source + position, (size_t)(text.GetLength() - position));
  text = out.c_str();
  x.replacements += count;
  // This charge can stop the expansion after the text was replaced, so stopped does not mean the
  // text is unchanged.
  x.Charge(grown);
}

CString Decoded(const CString& raw) {
  CString text = raw;
  UnescapeXmlText(text, 0);
  return text;
}

CString EscapedForScript(const CString& value) {
  CString text = value;
  EscapeXmlText(text, XMLF_HTML);
  return text;
}

}  // namespace macro_detail
