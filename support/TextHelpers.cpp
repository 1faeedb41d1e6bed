/*
 * Collects small helpers for random numbers, number and size formatting, simple parsing, string
 * lists, wildcard matching and shortening texts for display. The random functions share one
 * generator state behind a lock, and the range, letter and floating-point draws are all built on
 * RandomRaw. The mask matching chains several helpers: the list is split, and each part goes to
 * the wildcard matcher. Most functions that take a plain text pointer read null as an empty text.
 */
#include "support/TextHelpers.h"

#include <math.h>
#include <stdio.h>
#include <time.h>

#include "support/Translation.h"
#include "support/XmlEscape.h"

#ifdef _WIN32
#include "support/SystemInfo.h"
#endif

#ifndef _WIN32
#include <functional>
#include <thread>
#endif

const char kPackedDataMarker[] = "??F0LLOW1NG*IS*PACK3D*DATA!";

namespace {

const char* OrEmpty(const char* s) { return s ? s : ""; }

// The generator's state, its seeded flag and the lock that serialises the
// draws.
struct RandomState {
  DWORD state = 0;
  bool seeded = false;
  CCriticalSection lock;
};

// The one generator of the program is created on first use, so it is ready even for a caller that
// runs during static initialisation.
RandomState& Random() {
  static RandomState random;
  return random;
}

DWORD CurrentThreadNumber() {
#ifdef _WIN32
  return GetCurrentThreadId();
#else
  return (DWORD)std::hash<std::thread::id>()(std::this_thread::get_id());
#endif
}

// One step; the caller holds the lock.
int StepLocked(RandomState& random) {
  // The unsigned arithmetic wraps on purpose. The result is bits 16 to 30 of the new state, so it
  // lies in 0 to 32767; from state 0 the first draw is 2531011 >> 16 = 38.
  random.state = random.state * 214013u + 2531011u;
  return (int)((random.state >> 16) & 0x7FFF);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads the run of digits at text[*pos] as a number (0 when there is none)
// and moves *pos behind it. Long runs stay finite as long as a double can
// hold them.
double ReadDigits(const char* text, int* pos) {
  double value = 0;
  while (IsDigit(text[*pos])) value = value * 10 + (text[(*pos)++] - '0');
  return value;
}

// The limits are tested before the cast because converting an out-of-range double to int is
// undefined. Infinities from very long digit runs end at the limits, and a calculation such as
// infinity minus infinity gives the 0 for not a number.
int ClampToInt(double value) {
  if (value != value) return 0;  // not a number
  if (value >= 2147483647.0) return INT_MAX;
  if (value <= -2147483648.0) return INT_MIN;
  return (int)value;  // truncates toward zero
}

int HexField(const char* text) {
  // Copying two characters into a terminated field stops strtol from reading on into the next
  // colour component.
  char field[3] = {text[0], text[1], 0};
  return (int)strtol(field, NULL, 16);
}

// The UTF-16 code unit of one byte of the ANSI code page. The native build
// has no code page and reads the byte as Latin-1.
unsigned WideCodeOfByte(unsigned char byte) {
#ifdef _WIN32
  wchar_t wide = 0;
  char narrow = (char)byte;
  if (MultiByteToWideChar(CP_ACP, 0, &narrow, 1, &wide, 1) == 1) return (unsigned)wide;
#endif
  return byte;
}

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? (char)(c - 'A' + 'a') : c; }

// Wildcard match without recursion: on a mismatch after a "*", the star
// takes one more character and the match resumes from there.
bool MatchWildcard(const char* text, const char* pattern, bool noCase) {
  const char* starPattern = NULL;
  const char* starText = NULL;
  while (*text) {
    const char p = *pattern;
    const bool same = noCase ? LowerAscii(p) == LowerAscii(*text) : p == *text;
    // The star is tested before equality, so a "*" in the text cannot use up the pattern's star as
    // a literal. For "aab" against "*ab" the first try fails at the second a, the star then takes
    // one a, and "ab" matches.
    if (p == '*') {
      starPattern = ++pattern;
      starText = text;
    } else if (p == '?' || (p && same)) {
      ++pattern;
      ++text;
    } else if (starPattern) {
      pattern = starPattern;
      text = ++starText;
    } else {
      return false;
    }
  }
  while (*pattern == '*') ++pattern;
  // With the text used up, only stars may remain in the pattern, since they match nothing as well.
  return *pattern == 0;
}

// The shell's shortening of a path into n characters (terminator included);
// false where the shell cannot do it.
bool CompactPath(const char* text, int n, CString& out) {
#ifdef _WIN32
  PathCompactPathExFn compact = GetShlwapiFunctions().pathCompactPathEx;
  if (!compact || n <= 0) return false;
  char* buffer = out.GetBuffer(n + 1);
  if (!buffer) return false;
  // Zeroing the buffer keeps it a terminated text for ReleaseBuffer even if the shell call fails
  // without writing to it.
  memset(buffer, 0, (size_t)n + 1);
  const BOOL done = compact(buffer, text, (UINT)n, 0);
  out.ReleaseBuffer();
  return done != FALSE;
#else
  (void)text;
  (void)n;
  (void)out;
  return false;
#endif
}

}  // namespace

// This draw never seeds: before the first RandomRaw or SeedRandomForTests it runs from state 0 and
// gives the same sequence in every run.
int NextRandom() {
  RandomState& random = Random();
  CSingleLock hold(&random.lock, TRUE);
  return StepLocked(random);
}

int RandomRaw() {
  RandomState& random = Random();
  CSingleLock hold(&random.lock, TRUE);
  // The test and the seeding happen under the same lock as the draw, so two threads cannot both
  // seed. Seeding replaces whatever state earlier NextRandom calls left.
  if (!random.seeded) {
    random.state = (DWORD)time(NULL) - 7u * CurrentThreadNumber();
    random.seeded = true;
  }
  return StepLocked(random);
}

double RandomDouble(double a, double b) {
  const int r = RandomRaw();
  // The largest draw is 32767, so both a and b can be reached.
  return a + r * (b - a) / 32767.0;
}

void SeedRandomForTests(DWORD seed) {
  RandomState& random = Random();
  CSingleLock hold(&random.lock, TRUE);
  random.state = seed;
  random.seeded = true;
}

int RandomInRange(int a, int b) {
  const int r = RandomRaw();
  const double span = (double)b - (double)a + 1.0;
  // Dividing by 32768 keeps the fraction below 1, so b is reached but not passed: for 'A' to 'Z'
  // the span is 26, and the draw 32767 gives floor(25.99) = 25, which is 'Z'. The span is computed
  // in double because b - a + 1 could overflow an int.
  return (int)((double)a + floor(span * r / 32768.0));
}

CString MakeRandomLetters(int n) {
  CString letters;
  for (int i = 0; i < n; ++i) letters += (char)RandomInRange('A', 'Z');
  return letters;
}

CString FormatString(const char* format, ...) {
  CString text;
  va_list args;
  va_start(args, format);
  text.FormatV(OrEmpty(format), args);
  va_end(args);
  return text;
}

CString FormatFileSize(DWORD size, int unit) {
  if (unit == 1) size *= 1024u;
  if (unit == 2) size *= 1048576u;
  // For example 1536 becomes "1.50Kb", while 1023 stays "1023b".
  if (size < 1024u) return FormatString("%ub", (unsigned)size);
  if (size < 1048576u) return FormatString("%.2fKb", size / 1024.0);
  return FormatString("%.2fMb", size / 1048576.0);
}

CString FormatMinutesText(DWORD minutes) {
  CString text;
  // 125 minutes give "2h. 5m." before translation. A zero part is left out, so 120 ends with the
  // space after the hours and 0 gives an empty text.
  const DWORD hours = minutes / 60;
  const DWORD rest = minutes % 60;
  if (hours) text += FormatString("%lu%s ", (unsigned long)hours, (const char*)TranslateText("h."));
  if (rest) text += FormatString("%lu%s", (unsigned long)rest, (const char*)TranslateText("m."));
  return text;
}

#ifdef _WIN32
CString GetSystemErrorText(DWORD code) {
  char buffer[1024] = {0};
  // No arguments are passed, so inserts in the system's message must be ignored. For a code
  // without a message the zeroed buffer stays empty and only the number is shown.
  FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, NULL, code,
                 MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), buffer, 1023, NULL);
  CString message(buffer);
  ReplaceCharacters(message, "\t\r\n", ' ');
  return FormatString("%s (0x%X)", (const char*)message, (unsigned)code);
}
#endif

COLORREF ParseColorValue(const char* text) {
  text = OrEmpty(text);
  if (!*text) return 0;
  if (text[0] == '#' && strlen(text) == 7)
    return (COLORREF)(HexField(text + 1) + 256 * HexField(text + 3) + 65536 * HexField(text + 5));
  // Red is the low byte of a COLORREF, so "#FF8000" gives 255 + 256 * 128 = 33023. Other texts are
  // read as decimal in 64 bits, which lets values above INT_MAX through and turns -1 into
  // 0xFFFFFFFF.
  return (COLORREF)(DWORD)strtoll(text, NULL, 10);
}

int EvaluateIntExpression(const char* text) {
  text = OrEmpty(text);
  int pos = 0;
  // Operators apply strictly from left to right without precedence: "2+3*4" gives 20. A leading
  // sign works because the missing first number reads as 0, so "-5" is 0 - 5.
  double value = ReadDigits(text, &pos);
  while (text[pos]) {
    const char sign = text[pos++];
    const double number = ReadDigits(text, &pos);
    switch (sign) {
      case '+': value += number; break;
      case '-': value -= number; break;
      case '*': value *= number; break;
      case '/':
        // Division by zero ends the whole evaluation with 0, whatever follows.
        if (number == 0) return 0;
        value /= number;
        break;
      default: break;  // anything else skips the number after it
    }
  }
  return ClampToInt(value);
}

CString UrlEncode(const char* text) {
  CString encoded;
  for (const unsigned char* p = (const unsigned char*)OrEmpty(text); *p; ++p) {
    // Everything below 0x28 is escaped, which includes the space, "%" and "&": "a b" becomes
    // "a%20b". Bytes from 0x7F up take the %u form with four hex digits.
    if (*p < 0x28 || *p == '\\' || *p == '/')
      encoded += FormatString("%%%02X", (unsigned)*p);
    else if (*p >= 0x7F)
      encoded += FormatString("%%u%04X", WideCodeOfByte(*p));
    else
      encoded += (char)*p;
  }
  return encoded;
}

CString PadString(const char* text, int length, char ch) {
  CString padded(OrEmpty(text));
  const int have = padded.GetLength();
  if (length <= have) return padded;
  // Filled in one step: appending a zero character one at a time would
  // never lengthen the text.
  char* buffer = padded.GetBufferSetLength(length);
  if (buffer == NULL) return padded;
  memset(buffer + have, ch, (size_t)(length - have));
  padded.ReleaseBuffer(length);
  return padded;
}

CString AppendSuffixIfMissing(const char* text, const char* suffix) {
  CString result(OrEmpty(text));
  suffix = OrEmpty(suffix);
  const int suffixLength = (int)strlen(suffix);
  if (result.GetLength() <= suffixLength) return result;
  // The comparison ignores case, so "Report.TXT" does not get a second ".txt".
  if (result.Right(suffixLength).CompareNoCase(suffix) != 0) result += suffix;
  return result;
}

void SplitString(const char* text, CStringArray& out, char separator) {
  const char* part = OrEmpty(text);
  for (;;) {
    const char* end = strchr(part, separator);
    const int length = end ? (int)(end - part) : (int)strlen(part);
    CString item(part, length);
    item.Trim();
    // Parts that are empty after trimming are dropped, so "a,,b" yields two items. Trimming comes
    // before unescaping, so blanks that only appear by decoding survive.
    if (!item.IsEmpty()) {
      UnescapeXmlText(item, 0);
      out.Add(item);
    }
    // strchr finds the terminator when the separator is 0; without this test the loop would go on
    // behind the end of the text.
    if (!end || separator == 0) break;
    part = end + 1;
  }
}

int FindStringInArray(const char* text, const CStringArray& array, BOOL containing) {
  text = OrEmpty(text);
  for (int i = 0; i < array.GetSize(); ++i) {
    const CString& element = array[i];
    if (containing ? element.Find(text) >= 0 : element == text) return i;
  }
  return -1;
}

int FindAnyOfStrings(const char* text, int start, const char* const* list, int* number) {
  text = OrEmpty(text);
  if (start < 0) start = 0;
  if (!list || start > (int)strlen(text)) return -1;
  int best = -1;
  for (int i = 0; list[i]; ++i) {
    if (!*list[i]) continue;
    const char* found = strstr(text + start, list[i]);
    if (!found) continue;
    const int at = (int)(found - text);
    // The strict comparison gives a tie to the entry listed first. number counts from 1 and is not
    // written when nothing is found.
    if (best < 0 || at < best) {
      best = at;
      if (number) *number = i + 1;
    }
  }
  return best;
}

int ReplaceCharacters(CString& text, const char* set, char ch) {
  set = OrEmpty(set);
  int count = 0;
  for (int i = 0; i < text.GetLength(); ++i) {
    const char c = text[i];
    // strchr would also find a zero character, as the terminator of set, so zeros inside the text
    // are skipped explicitly.
    if (c && strchr(set, c)) {
      text.SetAt(i, ch);
      ++count;
    }
  }
  return count;
}

void MakeSafeFileName(CString& text) {
  ReplaceCharacters(text, "\t\r\n%:+!?/\\()<>*~`", '_');
}

BOOL MatchesWildcard(const char* text, const char* pattern) {
  return MatchWildcard(OrEmpty(text), OrEmpty(pattern), false) ? TRUE : FALSE;
}

BOOL MatchesWildcardNoCase(const char* text, const char* pattern) {
  return MatchWildcard(OrEmpty(text), OrEmpty(pattern), true) ? TRUE : FALSE;
}

BOOL MatchesMaskList(const char* text, const char* masks) {
  CString list(OrEmpty(masks));
  if (list.IsEmpty()) return TRUE;
  const bool hadSemicolon = list.Replace(';', '\t') > 0;
  // A single mask without a star matches as a prefix: "abc" becomes "abc*". Masks in a semicolon
  // list are taken as written.
  if (!hadSemicolon && list.Find('*') < 0) list += '*';
  CStringArray parts;
  SplitString(list, parts, '\t');
  for (int i = 0; i < parts.GetSize(); ++i) {
    if (MatchesWildcard(text, parts[i])) return TRUE;
  }
  return FALSE;
}

CString ShortenForDisplay(const char* text, int n, int mode) {
  CString shown(OrEmpty(text));
  // The text is cut at the packed-data marker before its length is tested, so the data behind it
  // neither shows nor counts.
  const int marker = shown.Find(kPackedDataMarker);
  if (marker >= 0) shown = shown.Left(marker);
  if (n < 0) n = 0;
  if (shown.GetLength() > n) {
    CString compacted;
    if (mode == 2) {
      // The result is n characters long for even n: 20 gives 7 from the start, the dots and 10
      // from the end. The last branch instead adds its dots to n characters, and mode 3 falls back
      // to it when the shell cannot compact the path.
      shown = shown.Left(n / 2 - 3) + "..." + shown.Right(n / 2);
    } else if (mode == 3 && CompactPath(shown, n, compacted)) {
      shown = compacted;
    } else {
      shown = shown.Left(n) + "...";
    }
  }
  if (mode != 0) {
    ReplaceCharacters(shown, "\t\n\r", ' ');
    shown.Trim();
  }
  return shown;
}
