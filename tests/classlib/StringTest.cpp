/*
 * Pins down how the string class treats ordinary and awkward input: null pointers, positions out
 * of range, arguments that point into the string itself, and direct writes to its buffer. Most
 * results are read through the conversion to a C string, so the checks also cover termination. Two
 * rules recur: out-of-range positions and counts are clamped or ignored, and default-constructed
 * strings share one buffer that must never be written to. Many tests carry one string through
 * several steps, so their order matters.
 */
#include "classlib/Core.h"

#include <gtest/gtest.h>

#include <string>

TEST(CString, LayoutIsOnePointerAndEmptyIsShared) {
  // A string that is just a pointer to its characters can be passed to a printf-style function as
  // text, which the Format test relies on. Another field or a virtual method would break that.
  EXPECT_EQ(sizeof(CString), sizeof(char*));
  CString a, b;
  EXPECT_EQ((const char*)a, (const char*)b);  // the shared empty buffer
  EXPECT_STREQ(a, "");
  // The cast makes the argument a text pointer and not an integer constant; null text gives an
  // empty string.
  CString fromNull((const char*)NULL);
  EXPECT_TRUE(fromNull.IsEmpty());
  CString c("x");
  c.Empty();
  EXPECT_EQ((const char*)c, (const char*)a);
}

TEST(CString, ConstructionAndAssignment) {
  EXPECT_STREQ(CString("abc"), "abc");
  EXPECT_STREQ(CString('z', 4), "zzzz");
  EXPECT_STREQ(CString('z', 0), "");
  EXPECT_STREQ(CString("abcdef", 3), "abc");
  EXPECT_STREQ(CString("ab\0cd", 5), "ab");  // stops at a terminator
  CString s("start");
  CString copy(s);
  s = "changed";
  EXPECT_STREQ(copy, "start");
  s = 'q';
  EXPECT_STREQ(s, "q");
  s = (const char*)NULL;
  EXPECT_TRUE(s.IsEmpty());
  // The cast does what std::move would. The source ends up empty but remains a usable string.
  CString moved(static_cast<CString&&>(copy));
  EXPECT_STREQ(moved, "start");
  EXPECT_TRUE(copy.IsEmpty());
}

TEST(CString, AssignFromOwnCharacters) {
  CString s("hello world");
  // The source lies inside the buffer being replaced, so the text must be copied out before that
  // buffer is freed or overwritten.
  s = (const char*)s + 6;
  EXPECT_STREQ(s, "world");
  // Appending may move the buffer, which would leave the source pointer dangling. The length also
  // has to be fixed beforehand, or the copy would chase its own growing end.
  s += (const char*)s;
  EXPECT_STREQ(s, "worldworld");
  s = s;
  EXPECT_STREQ(s, "worldworld");
}

TEST(CString, ConcatenationGrowsWithoutLimit) {
  CString s;
  std::string expected;
  // Three characters a round make 15000 in the end, so the buffer has to grow many times without
  // losing text.
  for (int i = 0; i < 5000; ++i) {
    s += (char)('a' + i % 26);
    s += "xy";
    expected += (char)('a' + i % 26);
    expected += "xy";
  }
  EXPECT_EQ(s.GetLength(), (int)expected.size());
  EXPECT_EQ(std::string(s), expected);
  EXPECT_STREQ(CString("a") + CString("b") + "c" + 'd', "abcd");
  EXPECT_STREQ("x" + CString("y"), "xy");
  EXPECT_STREQ('x' + CString("y"), "xy");
}

TEST(CString, Comparisons) {
  CString b("b");
  EXPECT_TRUE(b == "b");
  EXPECT_TRUE("b" == b);
  EXPECT_TRUE(b != "a");
  EXPECT_TRUE(b > "a" && "a" < b && b >= "b" && "c" >= b && b <= "b");
  EXPECT_TRUE(CString("abc") < CString("abd"));
  EXPECT_EQ(CString("ABC").CompareNoCase("abc"), 0);
  EXPECT_LT(CString("abc").CompareNoCase("ABD"), 0);
  EXPECT_GT(CString("b").Compare("a"), 0);
  EXPECT_EQ(CString().Compare(NULL), 0);
  // Characters above 127 compare as unsigned.
  EXPECT_GT(CString("\xE0").Compare("a"), 0);
}

TEST(CString, ElementAccessOutOfRangeIsHarmless) {
  CString s("abc");
  EXPECT_EQ(s[1], 'b');
  EXPECT_EQ(s.GetAt(3), 0);
  EXPECT_EQ(s.GetAt(-1), 0);
  s.SetAt(0, 'X');
  s.SetAt(7, 'Y');
  s.SetAt(-2, 'Y');
  EXPECT_STREQ(s, "Xbc");
  CString empty;
  empty.SetAt(0, 'a');  // must not touch the shared buffer
  // Had the write above landed in the shared buffer, this unrelated string would now read "a".
  EXPECT_STREQ(CString(), "");
}

TEST(CString, Find) {
  CString s("a.b.c");
  EXPECT_EQ(s.Find('.'), 1);
  EXPECT_EQ(s.Find('.', 2), 3);
  EXPECT_EQ(s.Find('.', 4), -1);
  EXPECT_EQ(s.Find('.', 99), -1);
  // A negative start counts as 0, while a start past the end simply finds nothing.
  EXPECT_EQ(s.Find('.', -5), 1);
  EXPECT_EQ(s.Find("b.c"), 2);
  EXPECT_EQ(s.Find("b", 3), -1);
  // Empty text is found at the start position itself, while null text is never found. Nor does the
  // search count the terminator as a character.
  EXPECT_EQ(s.Find("", 2), 2);
  EXPECT_EQ(s.Find((const char*)NULL), -1);
  EXPECT_EQ(s.Find('\0'), -1);
  EXPECT_EQ(s.ReverseFind('.'), 3);
  EXPECT_EQ(s.ReverseFind('z'), -1);
  // Looks for whichever character of the set comes first in the string: 'b' at 2 precedes 'c' at
  // 4, whatever their order in the set.
  EXPECT_EQ(s.FindOneOf("cb"), 2);
  EXPECT_EQ(s.FindOneOf("xyz"), -1);
}

TEST(CString, ExtractionClamps) {
  CString s("abcdef");
  // A negative start becomes 0 and the count stays as given, so -3 with 2 gives "ab" and not a
  // shorter piece. With 5 and INT_MAX, adding start and count would overflow; the count has to be
  // compared with the one character that remains.
  struct Case {
    int first, count;
    const char* expected;
  } cases[] = {{0, 3, "abc"}, {2, 2, "cd"}, {4, 99, "ef"}, {-3, 2, "ab"}, {6, 1, ""},
               {99, 1, ""},   {2, -1, ""},  {0, INT_MAX, "abcdef"}, {5, INT_MAX, "f"}};
  for (const Case& c : cases) EXPECT_STREQ(s.Mid(c.first, c.count), c.expected) << c.first << "," << c.count;
  EXPECT_STREQ(s.Mid(4), "ef");
  EXPECT_STREQ(s.Mid(-1), "abcdef");
  EXPECT_STREQ(s.Left(2), "ab");
  EXPECT_STREQ(s.Left(-1), "");
  EXPECT_STREQ(s.Left(50), "abcdef");
  EXPECT_STREQ(s.Right(2), "ef");
  EXPECT_STREQ(s.Right(50), "abcdef");
  EXPECT_STREQ(s.Right(-4), "");
  EXPECT_STREQ(CString("123abc").SpanIncluding("0123456789"), "123");
  EXPECT_STREQ(CString("key=value").SpanExcluding("=;"), "key");
}

TEST(CString, CaseAndReverse) {
  // The last character is outside ASCII and stays as it is in both directions; only ASCII letters
  // change case. Each call works on a temporary copy, so `s` keeps its mixed case for the second
  // check.
  CString s("Hello, World 1\xC0");
  EXPECT_STREQ(CString(s).MakeLower(), "hello, world 1\xC0");
  EXPECT_STREQ(CString(s).MakeUpper(), "HELLO, WORLD 1\xC0");
  EXPECT_STREQ(CString("abc").MakeReverse(), "cba");
  EXPECT_STREQ(CString("ab").MakeReverse(), "ba");
  EXPECT_STREQ(CString().MakeReverse(), "");
}

TEST(CString, Trim) {
  EXPECT_STREQ(CString(" \t\r\n x y \n").Trim(), "x y");
  EXPECT_STREQ(CString("  x ").TrimLeft(), "x ");
  EXPECT_STREQ(CString("  x ").TrimRight(), "  x");
  EXPECT_STREQ(CString("xxaxx").Trim('x'), "a");
  EXPECT_STREQ(CString("xxaxx").TrimLeft('x'), "axx");
  // The argument is a set of characters, not a prefix: both ends lose '-' and '=' in either order,
  // while the '=' inside stays. An empty set trims nothing.
  EXPECT_STREQ(CString("-=a=b-=").Trim("=-"), "a=b");
  EXPECT_STREQ(CString("-=a=b-=").TrimRight("=-"), "-=a=b");
  EXPECT_STREQ(CString("abc").Trim(""), "abc");
  EXPECT_STREQ(CString("   ").Trim(), "");
  EXPECT_STREQ(CString("aaa").Trim("a"), "");
}

TEST(CString, Replace) {
  CString s("a-b-c");
  EXPECT_EQ(s.Replace('-', '+'), 2);
  EXPECT_STREQ(s, "a+b+c");
  EXPECT_EQ(s.Replace('z', 'y'), 0);

  // Null replacement text deletes the match just as empty text does. An empty search text matches
  // nowhere and returns 0; treating it as a match would never move forward.
  struct Case {
    const char* text;
    const char* from;
    const char* to;
    int count;
    const char* expected;
  } cases[] = {
      {"one two one", "one", "three", 2, "three two three"},
      {"aaaa", "aa", "b", 2, "bb"},  // non-overlapping, left to right
      {"abc", "b", "", 1, "ac"},
      {"abc", "b", NULL, 1, "ac"},
      {"abc", "", "x", 0, "abc"},
      {"abc", "zz", "x", 0, "abc"},
      {"x", "x", "xxxx", 1, "xxxx"},
      {"", "a", "b", 0, ""},
  };
  for (const Case& c : cases) {
    CString t(c.text);
    EXPECT_EQ(t.Replace(c.from, c.to), c.count) << c.text;
    EXPECT_STREQ(t, c.expected) << c.text;
  }

  CString self("ab");
  // The replacement has to be read before the buffer changes: 'a' stays, 'b' becomes the old "ab",
  // giving "aab".
  self.Replace("b", (const char*)self);  // the replacement is this string
  EXPECT_STREQ(self, "aab");
}

TEST(CString, RemoveInsertDelete) {
  CString s("a,b,,c");
  EXPECT_EQ(s.Remove(','), 3);
  EXPECT_STREQ(s, "abc");
  // Insert and Delete return the new length, whereas Remove returns how many characters it took
  // out.
  EXPECT_EQ(s.Insert(1, 'X'), 4);
  EXPECT_STREQ(s, "aXbc");
  // A position past the end appends: 4 + 3 = 7.
  EXPECT_EQ(s.Insert(99, "end"), 7);
  EXPECT_STREQ(s, "aXbcend");
  EXPECT_EQ(s.Insert(-5, ">"), 8);
  EXPECT_STREQ(s, ">aXbcend");
  // Source and target are the same buffer, so the eight characters must be taken before it is
  // shifted or moved; the result has sixteen.
  s.Insert(0, (const char*)s);
  EXPECT_STREQ(s, ">aXbcend>aXbcend");
  s = "abcdef";
  EXPECT_EQ(s.Delete(1, 2), 4);
  EXPECT_STREQ(s, "adef");
  // Only "ef" remains from position 2, so the count of 99 is cut to 2.
  EXPECT_EQ(s.Delete(2, 99), 2);
  EXPECT_STREQ(s, "ad");
  EXPECT_EQ(s.Delete(5, 1), 2);
  EXPECT_EQ(s.Delete(0, -1), 2);
  EXPECT_EQ(s.Delete(-3), 1);  // a negative index counts from 0
  EXPECT_STREQ(s, "d");
}

TEST(CString, FormatShortAndLong) {
  CString s;
  // The width of 5 counts the point and the decimal, so 3.1 is padded with two zeros to 003.1.
  s.Format("%d-%s-%c-%05.1f", 42, "x", 'y', 3.14159);
  EXPECT_STREQ(s, "42-x-y-003.1");
  CString name("abc");
  s.Format("[%s]", (LPCSTR)name);
  EXPECT_STREQ(s, "[abc]");
  s.Format("[%s|%s]", name, CString("tmp"));  // passed on as their characters
  EXPECT_STREQ(s, "[abc|tmp]");
  s.Format("%u %ld %.3s %c", 3u, -5L, "abcdef", 'z');
  EXPECT_STREQ(s, "3 -5 abc z");
  // Output far beyond any internal buffer.
  std::string big(100000, 'q');
  // The four extra characters are '<', '|', '7' and '>'.
  s.Format("<%s|%d>", big.c_str(), 7);
  EXPECT_EQ(s.GetLength(), 100000 + 4);
  EXPECT_EQ(std::string(s), "<" + big + "|7>");
  // The argument may be the string being formatted.
  s = "self";
  // The old text is still being read while the new one is built, so it can be given up only
  // afterwards.
  s.Format("%s+%s", (LPCSTR)s, (LPCSTR)s);
  EXPECT_STREQ(s, "self+self");
  s.Format("%s", "");
  EXPECT_TRUE(s.IsEmpty());
}

TEST(CString, GetBufferAndReleaseBuffer) {
  CString s("abc");
  char* p = s.GetBuffer(100);
  ASSERT_NE(p, nullptr);
  EXPECT_STREQ(p, "abc");
  strcpy(p + 3, "defghij");
  // Without an argument the length is measured up to the terminator, so whatever was written must
  // be terminated: 3 + 7 = 10.
  s.ReleaseBuffer();
  EXPECT_EQ(s.GetLength(), 10);
  EXPECT_STREQ(s, "abcdefghij");

  // The pointer is fetched anew because an earlier one is not to be used after ReleaseBuffer. The
  // zero at position 2 cuts the text to "ab".
  p = s.GetBuffer(0);
  p[2] = 0;
  s.ReleaseBuffer();
  EXPECT_STREQ(s, "ab");

  p = s.GetBuffer(10);
  memcpy(p, "123456", 6);
  // No terminator was written, so the length is given explicitly; it also drops the last two of
  // the six characters.
  s.ReleaseBuffer(4);
  EXPECT_STREQ(s, "1234");

  CString empty;
  p = empty.GetBuffer(0);  // an owned buffer, never the shared one
  ASSERT_NE(p, nullptr);
  EXPECT_NE((const char*)p, (const char*)CString());
  p[0] = 0;
  empty.ReleaseBuffer();
  EXPECT_TRUE(empty.IsEmpty());

  CString fixed;
  // The length is 5 at once, before anything is written. The terminator is in place too, since the
  // copy of five bytes brings none.
  p = fixed.GetBufferSetLength(5);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(fixed.GetLength(), 5);
  memcpy(p, "hello", 5);
  EXPECT_STREQ(fixed, "hello");
  fixed.ReleaseBuffer(99);  // clamped to the buffer
  EXPECT_LE(fixed.GetLength(), 5);
  EXPECT_TRUE(strncmp(fixed, "hello", 5) == 0);
  fixed.GetBufferSetLength(2);
  EXPECT_STREQ(fixed, "he");
}

TEST(CString, IsBitwiseMovable) {
  // Arrays move strings with memmove: a string must survive being moved.
  alignas(CString) unsigned char raw1[sizeof(CString)];
  alignas(CString) unsigned char raw2[sizeof(CString)];
  CString* a = new (raw1) CString("moving text");
  // The bytes now in `raw2` own the text. The original is deliberately not destroyed, as both
  // would free the same buffer. A string that held a pointer into itself would fail at the append
  // that follows.
  memcpy(raw2, raw1, sizeof(CString));
  CString* b = reinterpret_cast<CString*>(raw2);
  (void)a;
  *b += " still fine";
  EXPECT_STREQ(*b, "moving text still fine");
  b->~CString();
}

#ifdef _WIN32
// Depends on the string table linked into the test module: 101 and 102 must exist there and 999
// must not.
TEST(CString, LoadStringFromTheModule) {
  CString s("old");
  EXPECT_TRUE(s.LoadString(101));
  EXPECT_STREQ(s, "Resource text");
  // Longer than the first buffer tried.
  EXPECT_TRUE(s.LoadString(102));
  EXPECT_EQ(s.GetLength(), 700);
  EXPECT_EQ(s.Left(3), "abc");
  // The text repeats the alphabet: 699 % 26 is 23, so the last character is 'x'. Checking it shows
  // that the end was loaded as well.
  EXPECT_EQ(s[699], (char)('a' + 699 % 26));
  // A missing id also empties the string, so the 700 characters loaded before are not mistaken for
  // its text.
  EXPECT_FALSE(s.LoadString(999));
  EXPECT_TRUE(s.IsEmpty());
}
#endif
