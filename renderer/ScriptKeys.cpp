/*
 * Reads values out of template script text by plain substring search. The key readers find their
 * key through FindScriptKey, cut the text at a closing mark, decode entities after the cut and
 * hand the result on as text, number or colour. The tag readers cut between two literal tags
 * instead, without the check for a key start. A pass over repeated blocks calls NextScriptBlock
 * with the same position variable each time, and that variable alone carries the progress.
 */
#include "renderer/ScriptKeys.h"

#include <limits.h>
#include <string.h>

#include "support/TextBetween.h"
#include "support/TextHelpers.h"
#include "support/XmlEscape.h"

namespace {

// Plain ASCII ranges, so the locale has no say; a byte above 127 is not a key character, and a key
// may start right after it.
bool IsKeyCharacter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
         c == '-' || c == '_';
}

// The value of key up to close (searched after the key), decoded; empty
// when either is missing.
CString ReadValueUpTo(const char* text, const char* key, const char* close) {
  const int at = FindScriptKey(text, key, 0);
  if (at < 0) return CString();
  const char* start = text + at + strlen(key);
  const char* end = strstr(start, close);
  if (end == NULL) return CString();
  CString value(start, (int)(end - start));
  UnescapeXmlText(value, 0);
  return value;
}

}  // namespace

int FindScriptKey(const char* text, const char* key, int start) {
  if (text == NULL || key == NULL || *key == 0 || start < 0) return -1;
  const size_t length = strlen(text);
  if ((size_t)start > length) return -1;
  const char* from = text + start;
  while ((from = strstr(from, key)) != NULL) {
    if (from == text || !IsKeyCharacter(from[-1])) return (int)(from - text);
    // Moves on by one character, not by the key's length, so that an occurrence overlapping the
    // rejected one is still tried.
    ++from;
  }
  return -1;
}

CString ReadKeyValue(const char* text, const char* key) { return ReadValueUpTo(text, key, ")"); }

CString ReadKeyLineValue(const char* text, const char* key) {
  return ReadValueUpTo(text, key, ")\n");
}

namespace {

BOOL IsLineEnd(char c) { return c == 0 || c == '\n' || c == '\r'; }

}  // namespace

CString ReadKeyPathValue(const char* text, const char* key, BOOL* doubtful) {
  if (doubtful != NULL) *doubtful = FALSE;
  const int at = FindScriptKey(text, key, 0);
  if (at < 0) return CString();
  const char* start = text + at + strlen(key);
  CString value = GetParenthesisedText(key, text + at);
  // Holds only while value is still raw: decoding can change its length and put close on the wrong
  // character, so it waits until the end.
  const char* close = start + value.GetLength();
  if (*close == ')' && HasBalancedParentheses(value)) {
    // A later ")" on the line before any "(" closes nothing the value opened.
    const char* last = close;
    const char* end = close + 1;
    for (; !IsLineEnd(*end) && *end != '('; ++end) {
      if (*end == ')') last = end;
    }
    if (last != close) {
      const char* after = last + 1;
      while (*after == ' ' || *after == '\t') ++after;
      // In D:\a b)\notes.txt) only the line's end follows the last ")", so the value grows from
      // D:\a b to D:\a b)\notes.txt. A "(" or other text after it keeps the short value and sets
      // the flag.
      if (*end != '(' && IsLineEnd(*after)) {
        value = CString(start, (int)(last - start));
      } else if (doubtful != NULL) {
        *doubtful = TRUE;
      }
    }
  }
  UnescapeXmlText(value, 0);
  return value;
}

int ParseScriptNumber(const char* text) {
  if (text == NULL) return 0;
  while (*text == ' ' || *text == '\t' || *text == '\r' || *text == '\n') ++text;
  bool negative = false;
  if (*text == '-' || *text == '+') negative = *text++ == '-';
  long long value = 0;
  for (; *text >= '0' && *text <= '9'; ++text) {
    value = value * 10 + (*text - '0');
    // Held at 2147483648, one past INT_MAX: further digits cannot overflow the sum, and the
    // negated value is still exactly INT_MIN.
    if (value > (long long)INT_MAX + 1) value = (long long)INT_MAX + 1;
  }
  if (negative) value = -value;
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return (int)value;
}

int ReadKeyNumber(const char* text, const char* key) {
  return ParseScriptNumber(ReadKeyValue(text, key));
}

COLORREF ReadKeyColour(const char* text, const char* key) {
  return ParseColorValue(ReadKeyValue(text, key));
}

CString ReadTagPair(const char* text, const char* openTag, const char* closeTag) {
  if (text == NULL || openTag == NULL || closeTag == NULL) return CString();
  const char* open = strstr(text, openTag);
  if (open == NULL) return CString();
  const char* start = open + strlen(openTag);
  const char* end = strstr(start, closeTag);
  if (end == NULL) return CString();
  return CString(start, (int)(end - start));
}

CString ReadTagValue(const char* text, const char* openTag, const char* closeTag) {
  CString value = ReadTagPair(text, openTag, closeTag);
  UnescapeXmlText(value, 0);
  return value;
}

// With the tags [a] and [/a], the script [a]x[/a] read from position 0 gives the block x and
// position 8; the next call finds 8 at the script's end, sets -1 and returns kBlockNone. An
// unclosed tag sets -1 too, so a call after it returns kBlockNone.
int NextScriptBlock(const char* script, const char* openTag, const char* closeTag, int* position,
                    CString* block) {
  if (block != NULL) block->Empty();
  if (script == NULL || position == NULL || *position < 0) return kBlockNone;
  if ((size_t)*position >= strlen(script)) {
    *position = -1;
    return kBlockNone;
  }
  const char* open = strstr(script + *position, openTag);
  if (open == NULL) {
    *position = -1;
    return kBlockNone;
  }
  const char* start = open + strlen(openTag);
  const char* end = strstr(start, closeTag);
  if (end == NULL) {
    *position = -1;
    return kBlockUnclosed;
  }
  if (block != NULL) *block = CString(start, (int)(end - start));
  *position = (int)(end + strlen(closeTag) - script);
  return kBlockFound;
}
