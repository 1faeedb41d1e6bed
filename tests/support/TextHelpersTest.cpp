/*
 * Checks the shared text, number and random helpers by comparing their results with fixed
 * expectations, mostly from tables of small cases that one loop walks through. The random
 * generator is the exception: its state is not visible, so its draws are compared with an
 * arithmetic model that can jump ahead many steps. That generator is shared by the whole process,
 * so the step-counting test works only while no other code draws from it. CString results pass
 * through one converter, so failures print as readable text.
 */
#include "support/TextHelpers.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

// Copies up to the first NUL, so a CString with embedded NULs comes out shortened; such values
// need a comparison with an explicit length.
std::string Text(const CString& s) { return std::string((const char*)s); }

TEST(Random, RangesAreInclusiveAndEveryValueCanResult) {
  std::set<int> seen;
  for (int i = 0; i < 2000; ++i) {
    EXPECT_EQ(5, RandomInRange(5, 5));
    const int r = RandomInRange(-2, 2);
    ASSERT_GE(r, -2);
    ASSERT_LE(r, 2);
    seen.insert(r);
  }
  // The range -2 to 2 holds five values. With 2000 draws, missing one by chance is practically
  // impossible, so a smaller set means that an end of the range is never produced.
  EXPECT_EQ(5u, seen.size());
  const CString letters = MakeRandomLetters(40);
  ASSERT_EQ(40, letters.GetLength());
  for (int i = 0; i < 40; ++i) EXPECT_TRUE(letters[i] >= 'A' && letters[i] <= 'Z');
}

// The state after n steps of the generator is A * state + C (mod 2^32).
struct Jump {
  // Zero steps is the identity: 1 * state + 0.
  DWORD a = 1, c = 0;
  explicit Jump(int steps) {
    for (int i = 0; i < steps; ++i) {
      // One more step turns a * s + c into 214013 * (a * s + c) + 2531011, so both factors are
      // multiplied and only c gains the increment. Unsigned DWORD overflow supplies the mod 2^32.
      a *= 214013u;
      c = c * 214013u + 2531011u;
    }
  }
  DWORD From(DWORD state) const { return a * state + c; }
};

// A draw shows only bits 16 to 30 of the state; bit 31 and the low 16 bits stay hidden.
int Output(DWORD state) { return (int)((state >> 16) & 0x7FFF); }

// True when some state that gives the draw `first` leads, `steps` steps
// later, to the draws `second` and `third`.
bool DrawsFollowEachOther(int first, int steps, int second, int third) {
  // Building the jump once keeps the search cheap: each candidate costs one multiplication and
  // addition, whether `steps` is 1 or 20001.
  const Jump jump(steps), one(1);
  for (DWORD top = 0; top < 2; ++top) {
    for (DWORD low = 0; low < 65536; ++low) {
      const DWORD state = (top << 31) | ((DWORD)first << 16) | low;
      const DWORD later = jump.From(state);
      if (Output(later) == second && Output(one.From(later)) == third) return true;
    }
  }
  return false;
}

TEST(Random, FollowsTheRunTimeGeneratorAndEveryDrawAdvancesItOnce) {
  RandomInRange(0, 1);  // seeds
  const int a = NextRandom();
  const int b = NextRandom();
  const int c = NextRandom();
  EXPECT_TRUE(DrawsFollowEachOther(a, 1, b, c));

  // Draws made by several threads at once are serialised: 4 x 5000 of them
  // move the state exactly 20000 steps on.
  const int before = NextRandom();
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([] {
      for (int i = 0; i < 5000; ++i) NextRandom();
    });
  // All threads must have ended before the next draw, or their remaining steps would fall after it
  // and the count would be wrong.
  for (std::thread& thread : threads) thread.join();
  const int after1 = NextRandom();
  const int after2 = NextRandom();
  // The 20000 threaded draws lie between `before` and `after1`, which is itself one more step,
  // hence 20001. If two threads ever advanced from the same state, the total would fall short.
  EXPECT_TRUE(DrawsFollowEachOther(before, 20001, after1, after2));
}

struct SizeCase {
  DWORD size;
  // Scale of `size`: 0 for bytes, 1 for units of 1024 bytes, 2 for units of 1024 * 1024.
  int unit;
  const char* text;
};

TEST(Formatting, FileSizes) {
  // The suffix is chosen before rounding, so 1048575 bytes stays in Kb and prints as 1024.00. In
  // the wrapping case 5000 - 4096 leaves 904.
  const SizeCase cases[] = {
      {0, 0, "0b"},           {1023, 0, "1023b"},          {1024, 0, "1.00Kb"},
      {1536, 1, "1.50Mb"},    {1048575, 0, "1024.00Kb"},   {1048576, 0, "1.00Mb"},
      {3, 2, "3.00Mb"},       {5000, 2, "904.00Mb"},  // 5000 MB wraps in 32 bits
  };
  for (const SizeCase& c : cases)
    EXPECT_EQ(c.text, Text(FormatFileSize(c.size, c.unit))) << c.size << " unit " << c.unit;
}

TEST(Formatting, MinutesAndStrings) {
  EXPECT_EQ("1h. 30m.", Text(FormatMinutesText(90)));
  // The hour part ends in a blank even when no minutes follow.
  EXPECT_EQ("1h. ", Text(FormatMinutesText(60)));
  EXPECT_EQ("5m.", Text(FormatMinutesText(5)));
  EXPECT_EQ("", Text(FormatMinutesText(0)));
  EXPECT_EQ("a7-x", Text(FormatString("a%i-%s", 7, "x")));
}

#ifdef _WIN32
TEST(Formatting, SystemErrorTextsAreOneLine) {
  const CString text = GetSystemErrorText(ERROR_FILE_NOT_FOUND);
  EXPECT_NE(-1, text.Find(" (0x2)"));
  EXPECT_EQ(-1, text.FindOneOf("\r\n\t"));
  // Only the tail is compared, because the wording before the code is not fixed; 13 is the length
  // of " (0xDEADBEEF)".
  EXPECT_EQ(" (0xDEADBEEF)", Text(GetSystemErrorText(0xDEADBEEF)).substr(Text(GetSystemErrorText(0xDEADBEEF)).size() - 13));
}
#endif

TEST(Conversion, ColourValues) {
  // Red ends up in the low byte, as in a Windows COLORREF: FF, 80, 00 becomes 0x0080FF.
  EXPECT_EQ(0x0080FFu, ParseColorValue("#FF8000"));
  EXPECT_EQ(0x0080FFu, ParseColorValue("#ff8000"));
  EXPECT_EQ(255u, ParseColorValue("255"));
  EXPECT_EQ(0u, ParseColorValue("#FF80"));
  EXPECT_EQ(0u, ParseColorValue(""));
  EXPECT_EQ(0u, ParseColorValue(NULL));
  EXPECT_EQ(12u, ParseColorValue("12abc"));
}

struct ExpressionCase {
  const char* text;
  int value;
};

TEST(Conversion, IntegerExpressionsRunLeftToRight) {
  // There is no operator precedence: 2+3*4 is (2+3)*4 = 20. A blank ends the reading, a missing
  // operand counts as 0, division by zero gives 0, and fractions are cut toward zero, so -7/2 is
  // -3.
  const ExpressionCase cases[] = {
      {"-5", -5},      {"2+3*4", 20},   {"7/2", 3},      {"1 + 2", 1},   {"", 0},
      {"42", 42},      {"10-2-3", 5},   {"-7/2", -3},    {"5*", 0},      {"abc", 0},
      {"3,5+1", 4},    {"8/0", 0},      {"1+8/0*3", 0},  {"0/0", 0},
      // Beyond the int range: clamped, never an undefined conversion.
      {"99999999999", INT_MAX},         {"0-99999999999", INT_MIN},
      {"99999999999999999999999999999999999999*99999999999999999999999999999999999999", INT_MAX},
  };
  for (const ExpressionCase& c : cases) EXPECT_EQ(c.value, EvaluateIntExpression(c.text)) << c.text;
  EXPECT_EQ(0, EvaluateIntExpression(NULL));
  std::string huge(400, '9');  // more digits than a double can hold
  EXPECT_EQ(INT_MAX, EvaluateIntExpression(huge.c_str()));
  // In floating point, infinity times 0 is not a number, which clamping alone would not catch; the
  // expected result is 0.
  EXPECT_EQ(0, EvaluateIntExpression((huge + "*0").c_str()));
}

TEST(Conversion, UrlEncoding) {
  EXPECT_EQ("a%20b%26c=d%2Fe", Text(UrlEncode("a b&c=d/e")));
  EXPECT_EQ("%5C%27()~", Text(UrlEncode("\\'()~")));
  EXPECT_EQ("%u00E9", Text(UrlEncode("\xE9")));  // Latin e acute in 1252 and Latin-1
  EXPECT_EQ("", Text(UrlEncode(NULL)));
  EXPECT_EQ("", Text(UrlEncode("")));
}

TEST(Strings, PaddingSuffixesAndReplacing) {
  EXPECT_EQ("ab---", Text(PadString("ab", 5, '-')));
  EXPECT_EQ("abcdef", Text(PadString("abcdef", 3, '-')));
  const CString zeros = PadString("ab", 5, '\0');
  EXPECT_EQ(5, zeros.GetLength());
  // Both sides carry the length 5, since a plain conversion would stop at the first padding NUL.
  EXPECT_EQ(std::string("ab\0\0\0", 5), std::string((const char*)zeros, 5));
  EXPECT_EQ("", Text(PadString(NULL, -1, '\0')));
  EXPECT_EQ("notes.TXT", Text(AppendSuffixIfMissing("notes", ".TXT")));
  EXPECT_EQ("a.txt", Text(AppendSuffixIfMissing("a.txt", ".TXT")));
  // A text shorter than the suffix comes back unchanged, while the suffix comparison above ignores
  // case.
  EXPECT_EQ("ab", Text(AppendSuffixIfMissing("ab", ".txt")));
  EXPECT_EQ(".txt", Text(AppendSuffixIfMissing(".txt", ".txt")));

  CString name = "a:b\\c/d?(1)<2>*~`%+!\t\r\n.jpg";
  MakeSafeFileName(name);
  // Each replaced character becomes its own underscore, so runs are not merged and the length
  // stays the same.
  EXPECT_EQ("a_b_c_d__1__2__________.jpg", Text(name));
  CString text = "banana";
  EXPECT_EQ(3, ReplaceCharacters(text, "a", 'o'));
  EXPECT_EQ("bonono", Text(text));
}

TEST(Strings, SplittingAndFinding) {
  CStringArray parts;
  // Pieces are trimmed and empty ones dropped, so four separators' worth of text yields just two
  // entries.
  SplitString(" a, ,b ,", parts, ',');
  ASSERT_EQ(2, parts.GetSize());
  EXPECT_EQ("a", Text(parts[0]));
  EXPECT_EQ("b", Text(parts[1]));
  SplitString("x &amp; y|&lt;z&gt;", parts, '|');  // appends, decoding entities
  ASSERT_EQ(4, parts.GetSize());
  EXPECT_EQ("x & y", Text(parts[2]));
  EXPECT_EQ("<z>", Text(parts[3]));

  EXPECT_EQ(1, FindStringInArray("b", parts, FALSE));
  EXPECT_EQ(-1, FindStringInArray("B", parts, FALSE));
  // With TRUE, a match inside an entry is enough: "&" is found in "x & y".
  EXPECT_EQ(2, FindStringInArray("&", parts, TRUE));
  EXPECT_EQ(-1, FindStringInArray("q", parts, TRUE));

  const char* extensions[] = {".jpg", ".gif", NULL};
  int number = 0;
  // The list ends at NULL. The result is the earliest position in the text, counted from its start
  // even when the search begins later, and `number` is the 1-based place of the string found.
  EXPECT_EQ(1, FindAnyOfStrings("x.gif y.jpg", 0, extensions, &number));
  EXPECT_EQ(2, number);
  EXPECT_EQ(7, FindAnyOfStrings("x.gif y.jpg", 2, extensions, &number));
  EXPECT_EQ(1, number);
  EXPECT_EQ(-1, FindAnyOfStrings("x.png", 0, extensions, &number));
  const char* pages[] = {".html", ".htm", NULL};
  EXPECT_EQ(1, FindAnyOfStrings("a.html", 0, pages, &number));
  EXPECT_EQ(1, number);  // on a tie the earlier string wins
}

struct WildcardCase {
  const char* text;
  const char* pattern;
  bool matches;
};

TEST(Matching, WildcardsAndMaskLists) {
  // In "abcbc" against "a*bc" the first "bc" leaves text over, so the star has to be widened and
  // tried again.
  const WildcardCase wildcards[] = {
      {"holiday.jpg", "*.jpg", true}, {"holiday.JPG", "*.jpg", false}, {"a", "?", true},
      {"", "*", true},                {"", "?", false},                {"abc", "a*c", true},
      {"abcbc", "a*bc", true},        {"abcbd", "a*bc", false},        {"ab", "abc", false},
      {"aXbXc", "a*b*c", true},       {"x", "", false},                {"a*b", "a*b", true},
  };
  for (const WildcardCase& c : wildcards)
    EXPECT_EQ(c.matches, MatchesWildcard(c.text, c.pattern) != FALSE) << c.text << " ~ " << c.pattern;
  EXPECT_TRUE(MatchesWildcardNoCase("holiday.JPG", "*.jpg"));

  // A long run of stars on a text that does not match stays fast.
  std::string stars;
  for (int i = 0; i < 30; ++i) stars += "*a";
  // The final "c" can never match, so a matcher that retried every star would have to go through a
  // huge number of ways to split the 200 letters.
  EXPECT_FALSE(MatchesWildcard(std::string(200, 'a').append("b").c_str(), (stars + "c").c_str()));

  // A single mask without wildcards is a prefix, an empty one matches, and blanks after ";" are
  // ignored.
  const WildcardCase masks[] = {
      {"holiday.jpg", "*.jpg;*.gif", true}, {"holiday.gif", "*.jpg; *.gif", true},
      {"holiday.jpg", "hol", true},         {"holiday.jpg", "", true},
      {"holiday.jpg", "*.png", false},      {"holiday.jpg", "day", false},
      {"holiday.jpg", "x;hol", false},  // with ";" no mask becomes a prefix
  };
  for (const WildcardCase& c : masks)
    EXPECT_EQ(c.matches, MatchesMaskList(c.text, c.pattern) != FALSE) << c.text << " ~ " << c.pattern;
}

TEST(Display, Shortening) {
  // Mode 2 counts the dots within the limit, 2 + 3 + 5 = 10, whereas modes 0 and 1 keep 10
  // characters and add the dots after them.
  EXPECT_EQ("ab...hijkl", Text(ShortenForDisplay("abcdefghijkl", 10, 2)));
  EXPECT_EQ("abcdefghij...", Text(ShortenForDisplay("abcdefghijkl", 10, 0)));
  EXPECT_EQ("abcdefghij...", Text(ShortenForDisplay("abcdefghijkl", 10, 1)));
  EXPECT_EQ("short", Text(ShortenForDisplay("short", 10, 1)));
  for (int mode = 0; mode < 4; ++mode)
    EXPECT_EQ("Title", Text(ShortenForDisplay("Title??F0LLOW1NG*IS*PACK3D*DATA!xyz", 10, mode)));
  // Line breaks survive only mode 0.
  EXPECT_EQ("a\r\nb", Text(ShortenForDisplay("a\r\nb", 10, 0)));
  // The CR and the LF each become a blank, and blanks at the ends are removed.
  EXPECT_EQ("a  b", Text(ShortenForDisplay(" a\r\nb\t", 10, 1)));
#ifdef _WIN32
  // Paths are shortened the way the shell does, keeping the file name.
  const std::string path =
      Text(ShortenForDisplay("C:\\Program Files\\Quillbeam\\Dekorama\\Template\\calendar.wpt", 30, 3));
  // The limit of 30 includes the terminating NUL, leaving 29 characters.
  EXPECT_LE(path.size(), 29u);
  EXPECT_NE(std::string::npos, path.find("..."));
  EXPECT_EQ("calendar.wpt", path.substr(path.size() - 12));
#else
  // Without the Windows shell, mode 3 keeps the beginning, as mode 0 does.
  EXPECT_EQ("abcdefghij...", Text(ShortenForDisplay("abcdefghijkl", 10, 3)));
#endif
}

}  // namespace
