// Finding and cutting text between an opening and a closing marker. Every
// parser of marker syntax in the program uses these (template macros, zone
// and template items, language and text-list files, the update reply).
// Positions are byte offsets; searches are case-sensitive.
#ifndef SUPPORT_TEXTBETWEEN_H
#define SUPPORT_TEXTBETWEEN_H

#include "classlib/Core.h"

#include <string.h>

#include "support/XmlEscape.h"

// The text after the first openMarker at or after *position (0 when position
// is null) up to the first closeMarker after it, decoded by UnescapeXmlText
// with the flags (XMLF_TRIM trims it). *position moves to the byte after
// closeMarker. A start outside the text or a missing openMarker: empty text,
// position -1. A missing closeMarker: empty text, position = text length.
// A null closeMarker takes the rest of the text, right-trimmed (XMLF_TWO_CHARS:
// its first two characters), and leaves the position at the end of the text.
CString GetTextBetween(const char* openMarker, const char* closeMarker,
                       const char* text, int flags = 0, int* position = NULL);

// The same over a CString, whose stored length is taken instead of being
// measured: a loop over the markers of a text walks it once, whatever its
// length (the plain-text form measures the whole text on every call).
CString GetTextBetween(const char* openMarker, const char* closeMarker, const CString& text,
                       int flags = 0, int* position = NULL);

// GetTextBetween with a position that must be given; for loops over
// repeated markers.
CString ScanTextBetween(const char* openMarker, const char* closeMarker,
                        const char* text, int flags, int& position);
CString ScanTextBetween(const char* openMarker, const char* closeMarker, const CString& text,
                        int flags, int& position);

// Scanning a machine word at a time. ZeroByteMarks has the high bit of a
// byte set for the lowest-addressed zero byte of word and possibly for
// later bytes (none when word holds no zero byte); FirstMarkedByte gives
// the index of a byte at or before the first marked one.
inline size_t ZeroByteMarks(size_t word) {
  const size_t kOnes = (size_t)-1 / 0xFF;  // 0x01 in every byte
  return (word - kOnes) & ~word & (kOnes * 0x80);
}
inline size_t FirstMarkedByte(size_t marks) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
  (void)marks;
  return 0;  // borrows run towards lower addresses here: go byte by byte
#else
  return (size_t)__builtin_ctzll((unsigned long long)marks) / 8;
#endif
}

// Copies [text, text + length) to out a machine word at a time; each byte
// that marks(word) marks (see ZeroByteMarks) goes through writeByte(out,
// at), which writes it as it likes and returns the new end of out. out has
// room for the largest result. Returns the end of out.
template <typename Marks, typename WriteByte>
char* CopyWordsWritingMarked(char* out, const char* text, size_t length, Marks marks,
                             WriteByte writeByte) {
  const char* end = text + length;
  // The bytes before the first marked one go as they are, that one is
  // written by writeByte, and the walk goes on after it.
  while ((size_t)(end - text) >= sizeof(size_t)) {
    size_t word;
    memcpy(&word, text, sizeof(word));
    memcpy(out, &word, sizeof(word));
    const size_t marked = marks(word);
    if (marked == 0) {
      out += sizeof(word);
      text += sizeof(word);
      continue;
    }
    const size_t plain = FirstMarkedByte(marked);
    out = writeByte(out + plain, text + plain);
    text += plain + 1;
  }
  for (; text < end; ++text) out = writeByte(out, text);
  return out;
}

// The first byte ch in [from, end); null when there is none. Reads a
// machine word at a time (some C runtimes' memchr reads a byte at a time).
const char* FindByteIn(const char* from, const char* end, char ch);

// The first markerLength bytes of marker in [from, end); null when they are
// not there. Cost grows with the distance walked only.
const char* FindMarkerIn(const char* from, const char* end, const char* marker,
                         size_t markerLength);

// The offset of the first marker at or after start, or -1 (also for a
// start outside the text); an empty marker is found at start.
int FindMarkerFrom(const CString& text, const char* marker, int start);

// Removes the first openMarker at or after *position (0 when null) through
// the end of the first closeMarker searched from that openMarker; without a
// closeMarker (or a null one) the text is cut off at openMarker. No
// openMarker: the text is left alone. Returns 1; a position at or beyond the
// end of the text gives 0 and sets the position to -1.
BOOL CutTextBetween(const char* openMarker, const char* closeMarker,
                    CString& text, int* position = NULL);

// The position of the last occurrence of substring that starts before limit;
// when even the first one starts at or after limit, that first one; -1 when
// there is none (or the substring is empty).
int FindLastBefore(const char* text, const char* substring, int limit);

// The raw text behind the first openMarker (which ends with "(") up to the
// ")" that closes it: pairs of "(" and ")" inside are part of the text, so
// a path "C:\Program Files (x86)\a.txt" reads whole. When no ")" closes
// it, the text up to the first ")"; empty when openMarker or every ")" is
// missing.
CString GetParenthesisedText(const char* openMarker, const char* text);
// TRUE when every ")" of text closes an earlier "(" and none is left open:
// such a text reads back whole through GetParenthesisedText.
BOOL HasBalancedParentheses(const char* text);

#endif  // SUPPORT_TEXTBETWEEN_H
