/*
 * Finds, extracts and cuts pieces of text delimited by markers, and handles nested parentheses.
 * The GetTextBetween and ScanTextBetween forms all end in one routine that works on a known
 * length: it locates the opening marker, then the closing one, through the bounded searches, and
 * has the bytes between them unescaped. An optional position carries the scan from one call to the
 * next, so a loop can walk through a text until the position becomes -1.
 */
#include "support/TextBetween.h"

#include <stdint.h>
#include <string.h>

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

const char* FindByteIn(const char* from, const char* end, char ch) {
  // The division gives 0x01 in every byte, so the product repeats ch through the word: 'A' (0x41)
  // becomes 0x4141 and so on. The cast keeps a negative char from being sign-extended.
  const size_t pattern = (size_t)-1 / 0xFF * (unsigned char)ch;
  while (from < end && ((uintptr_t)from % sizeof(size_t)) != 0) {
    if (*from == ch) return from;
    ++from;
  }
  // A word holds ch when word ^ pattern has a zero byte.
  while ((size_t)(end - from) >= sizeof(size_t)) {
    size_t word;
    memcpy(&word, from, sizeof(word));
    // The word holds ch somewhere; the byte loop below finds where, and it also covers a tail
    // shorter than a word.
    if (ZeroByteMarks(word ^ pattern) != 0) break;
    from += sizeof(size_t);
  }
  for (; from < end; ++from) {
    if (*from == ch) return from;
  }
  return NULL;
}

// Looks for the marker's first byte rather than using strstr, whose cost
// in some C runtimes grows with the whole text rather than with the
// distance walked.
const char* FindMarkerIn(const char* from, const char* end, const char* marker,
                         size_t markerLength) {
  if (markerLength == 0) return from;
  while ((size_t)(end - from) >= markerLength) {
    // The search stops where a whole marker no longer fits, so memcmp stays inside the range: with
    // 10 bytes and a 3-byte marker only offsets 0 to 7 are tried.
    const char* hit = FindByteIn(from, end - markerLength + 1, marker[0]);
    if (!hit) return NULL;
    if (memcmp(hit, marker, markerLength) == 0) return hit;
    from = hit + 1;
  }
  return NULL;
}

namespace {

// GetTextBetween over a text whose length is known.
CString TextBetween(const char* openMarker, const char* closeMarker, const char* text, int length,
                    int flags, int* position) {
  openMarker = OrEmpty(openMarker);
  const int start = position ? *position : 0;
  // A position equal to the length counts as outside, so a loop that has consumed the whole text
  // gets -1 on its next call.
  if (start < 0 || start >= length) {
    if (position) *position = -1;
    return CString();
  }
  const char* end = text + length;
  const size_t openLength = strlen(openMarker);
  const char* open = FindMarkerIn(text + start, end, openMarker, openLength);
  if (!open) {
    if (position) *position = -1;
    return CString();
  }
  const char* after = open + openLength;
  if (!closeMarker) {
    // The rest of the text; nothing is left to scan after it.
    CString rest(after, (int)(end - after));
    // Both cuts are made on the raw text, before UnescapeXmlText sees it.
    if (flags & XMLF_TWO_CHARS) rest = rest.Left(2);
    else rest.TrimRight();
    if (position) *position = length;
    return Decoded(rest, rest.GetLength(), flags);
  }
  const size_t closeLength = strlen(closeMarker);
  const char* close = FindMarkerIn(after, end, closeMarker, closeLength);
  if (!close) {
    // The next call then reports -1, so an unclosed marker ends a scan loop instead of being found
    // again.
    if (position) *position = length;
    return CString();
  }
  // Scanning "[x][y]" for "[" and "]" gives x with position 3, then y with position 6, and a third
  // call sets -1.
  if (position) *position = (int)(close - text) + (int)closeLength;
  return Decoded(after, (int)(close - after), flags);
}

}  // namespace

CString GetTextBetween(const char* openMarker, const char* closeMarker,
                       const char* text, int flags, int* position) {
  text = OrEmpty(text);
  return TextBetween(openMarker, closeMarker, text, (int)strlen(text), flags, position);
}

CString GetTextBetween(const char* openMarker, const char* closeMarker, const CString& text,
                       int flags, int* position) {
  return TextBetween(openMarker, closeMarker, text, text.GetLength(), flags, position);
}

CString ScanTextBetween(const char* openMarker, const char* closeMarker,
                        const char* text, int flags, int& position) {
  return GetTextBetween(openMarker, closeMarker, text, flags, &position);
}

CString ScanTextBetween(const char* openMarker, const char* closeMarker, const CString& text,
                        int flags, int& position) {
  return GetTextBetween(openMarker, closeMarker, text, flags, &position);
}

int FindMarkerFrom(const CString& text, const char* marker, int start) {
  const int length = text.GetLength();
  // Here start may equal the length, which lets an empty marker be found at the very end.
  if (start < 0 || start > length) return -1;
  const char* begin = text;
  marker = OrEmpty(marker);
  const char* found = FindMarkerIn(begin + start, begin + length, marker, strlen(marker));
  return found ? (int)(found - begin) : -1;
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
  // For "a[b]c" with "[" and "]", open is 1, close 3 and end 4, which leaves "ac". The position is
  // not moved, so a repeated call starts at the same offset of the shortened text.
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
    // Searching from one byte further lets occurrences overlap: "aa" in "aaaa" with limit 2 is
    // found at 0, 1 and 2, and 1 is returned.
    const char* next = strstr(found + 1, substring);
    if (!next || (int)(next - text) >= limit) return last;
    found = next;
    last = (int)(next - text);
  }
}

CString GetParenthesisedText(const char* openMarker, const char* text) {
  if (!text || !openMarker || !*openMarker) return CString();
  const char* open = strstr(text, openMarker);
  if (!open) return CString();
  const char* start = open + strlen(openMarker);
  int depth = 0;
  // depth counts the inner pairs still open, so only a ")" met at depth 0 ends the text:
  // "m(a(b)c)" with the marker "m(" gives "a(b)c".
  for (const char* at = start; *at; ++at) {
    if (*at == '(') {
      ++depth;
    } else if (*at == ')' && depth-- == 0) {
      return CString(start, (int)(at - start));
    }
  }
  // Reached when the marker's own parenthesis is never closed: "m(a(b)" gives "a(b".
  const char* first = strchr(start, ')');
  return first ? CString(start, (int)(first - start)) : CString();
}

BOOL HasBalancedParentheses(const char* text) {
  if (!text) return TRUE;
  int depth = 0;
  for (; *text; ++text) {
    if (*text == '(') ++depth;
    // Failing as soon as the depth drops below zero rejects ")(", whose counts alone would match.
    if (*text == ')' && --depth < 0) return FALSE;
  }
  return depth == 0;
}
