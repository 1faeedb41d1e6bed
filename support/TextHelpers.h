// Small text routines shared by the whole program: the process-wide random
// numbers, formatting, wildcard and mask matching, splitting and padding,
// display shortening, file sizes and durations, colour texts, a tiny
// integer expression evaluator and URL escaping.
#include "classlib/Core.h"

#ifndef SUPPORT_TEXTHELPERS_H
#define SUPPORT_TEXTHELPERS_H

// Random numbers. One process-wide generator, the linear congruential one
// of the C run time (0..32767 per draw). Draws from several threads are
// serialised: every draw advances the state exactly once.

// One step of the generator, without seeding.
int NextRandom();
// The next output 0..32767; seeds the generator from the clock and the
// thread on the first draw.
int RandomRaw();
// a + r * (b - a) / 32767 for the next output r: a..b, both ends included.
double RandomDouble(double a, double b);
// Sets the generator's state (and marks it seeded), so that a test can
// replay the same draws. Never called by the program itself.
void SeedRandomForTests(DWORD seed);
// a + floor((b - a + 1) * r / 32768) for the next output r; seeds the
// generator from the clock and the thread on the first draw.
int RandomInRange(int a, int b);
// n capital letters A..Z.
CString MakeRandomLetters(int n);

// Formatting and conversion.

// printf-style formatting into a new string.
CString FormatString(const char* format, ...);
// size in bytes (unit 0), kilobytes (1) or megabytes (2), taken in 32 bits:
// "%ib" below 1024, "%.2fKb" below 1 MB, else "%.2fMb".
CString FormatFileSize(DWORD size, int unit);
// "1h. 30m.": hours and the translated "h." followed by a blank when there
// are hours, then the minutes and the translated "m." when there are any.
CString FormatMinutesText(DWORD minutes);
#ifdef _WIN32
// The system's message for the code on one line, with " (0x..)" after it.
CString GetSystemErrorText(DWORD code);
#endif
// "#RRGGBB" (exactly 7 characters) gives that colour; any other text its
// leading decimal number; an empty text 0.
COLORREF ParseColorValue(const char* text);
// Numbers joined by + - * /, applied strictly from left to right; any other
// character skips the number after it ("1 + 2" gives 1). A division by zero
// gives 0; results beyond the int range are clamped to it.
int EvaluateIntExpression(const char* text);
// Escapes for a URL query: bytes below 0x28, "\" and "/" as "%XX", bytes
// from 0x7F up as "%uXXXX" of their UTF-16 code unit in the ANSI code page.
CString UrlEncode(const char* text);

// Strings.

// text padded with ch up to length characters (a zero ch gives that many
// zero characters after the text; GetLength counts them).
CString PadString(const char* text, int length, char ch);
// suffix appended when text is longer than it and does not already end
// with it (compared without regard to case).
CString AppendSuffixIfMissing(const char* text, const char* suffix);
// Appends to out the trimmed, entity-decoded, non-empty parts of text
// between separators.
void SplitString(const char* text, CStringArray& out, char separator);
// Index of the first element equal to text (or, with containing, holding
// it), compared with case; -1 when none.
int FindStringInArray(const char* text, const CStringArray& array, BOOL containing);
// Of a null-terminated list of strings, the one occurring first at or
// after start: its position in text, and its 1-based number in *number. On a
// tie the earlier string in the list wins. -1 when none occurs.
int FindAnyOfStrings(const char* text, int start, const char* const* list, int* number);
// Every character of text that is in set becomes ch; returns the count.
int ReplaceCharacters(CString& text, const char* set, char ch);
// Replaces the characters that cannot or should not stand in a file name
// with "_".
void MakeSafeFileName(CString& text);
// The pattern matches the whole text; "*" any run, "?" any one character;
// compared with case.
BOOL MatchesWildcard(const char* text, const char* pattern);
// The same without regard to (ASCII) case, the way file names match.
BOOL MatchesWildcardNoCase(const char* text, const char* pattern);
// Masks separated by ";" (or tabs); a single mask without "*" matches as a
// prefix; an empty list matches everything.
BOOL MatchesMaskList(const char* text, const char* masks);

// Display shortening. Text after the packed-data marker is never shown.
// Longer texts are cut to n characters: mode 0 and 1 keep the start and add
// "..."; mode 2 keeps both ends around "..."; mode 3 shortens a path the way
// the shell does (as mode 1 where that is not available). Every mode but 0
// then turns tabs and line breaks into blanks and trims the result.
CString ShortenForDisplay(const char* text, int n, int mode);

// The marker after which a text carries packed data that is not shown.
extern const char kPackedDataMarker[];

#endif  // SUPPORT_TEXTHELPERS_H
