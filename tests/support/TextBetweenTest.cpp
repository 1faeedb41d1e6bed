#include "support/TextBetween.h"

#include <gtest/gtest.h>

#include "support/XmlEscape.h"

namespace {

std::string Text(const CString& s) { return std::string((const char*)s); }

TEST(GetTextBetween, WalksRepeatedMarkers) {
  const char* text = "a<b>c<d>";
  int position = 0;
  EXPECT_EQ("b", Text(GetTextBetween("<", ">", text, 0, &position)));
  EXPECT_EQ(4, position);
  EXPECT_EQ("d", Text(ScanTextBetween("<", ">", text, 0, position)));
  EXPECT_EQ(8, position);
  EXPECT_EQ("", Text(ScanTextBetween("<", ">", text, 0, position)));
  EXPECT_EQ(-1, position);
}

TEST(GetTextBetween, MissingMarkersAndBadPositions) {
  struct Case {
    const char* open;
    const char* close;
    const char* text;
    int start;
    const char* result;
    int end;
  } cases[] = {
      {"x=(", ")", "x=(12", 0, "", 5},    // no closing marker: end of text
      {"y=(", ")", "x=(12)", 0, "", -1},  // no opening marker
      {"(", ")", "(a)", 3, "", -1},       // start at the end
      {"(", ")", "(a)", -2, "", -1},      // start before the text
      {"(", ")", "", 0, "", -1},          // empty text
      {"(", ")", "(a)(b)", 1, "b", 6},    // search starts at the position
      {"<<b", ">", "<<<b>", 0, "", 5},     // an opening marker after a false start
      {"ab", "abc", "abababcx", 0, "ab", 7},
      {"", ")", "x)", 0, "x", 2},         // an empty opening marker matches at once
  };
  // The text as characters and as a CString (whose length is not measured
  // again) gives the same results.
  for (const Case& c : cases) {
    int position = c.start;
    EXPECT_EQ(c.result, Text(GetTextBetween(c.open, c.close, c.text, 0, &position))) << c.text;
    EXPECT_EQ(c.end, position) << c.text;
    const CString text(c.text);
    position = c.start;
    EXPECT_EQ(c.result, Text(GetTextBetween(c.open, c.close, text, 0, &position))) << c.text;
    EXPECT_EQ(c.end, position) << c.text;
  }
}

TEST(GetTextBetween, AWalkOverACStringFindsEveryMarker) {
  CString text;
  for (int i = 0; i < 1000; ++i) text += "<i>" + CString(char('a' + i % 26)) + "</i>\n";
  int position = 0, found = 0;
  while (position >= 0 && position < text.GetLength()) {
    const CString value = ScanTextBetween("<i>", "</i>", text, 0, position);
    if (position < 0) break;
    EXPECT_EQ(CString(char('a' + found % 26)), value);
    ++found;
  }
  EXPECT_EQ(1000, found);
}

TEST(GetTextBetween, NullCloseMarkerTakesTheRestAndEndsThePosition) {
  int position = 0;
  EXPECT_EQ("rest of it", Text(GetTextBetween("key:", NULL, "a key:rest of it \r\n", 0,
                                              &position)));
  EXPECT_EQ(19, position);
  position = 0;
  EXPECT_EQ("ab", Text(GetTextBetween("#", NULL, "x#abcdef", XMLF_TWO_CHARS, &position)));
  EXPECT_EQ(8, position);
  // The position at the end stops a scanning loop.
  EXPECT_EQ("", Text(ScanTextBetween("#", NULL, "x#abcdef", 0, position)));
  EXPECT_EQ(-1, position);
}

TEST(GetTextBetween, DecodesWithTheFlags) {
  const char* text = "<v>a &lt;b&gt; &amp;amp;\n</v>";
  EXPECT_EQ("a <b> &amp;\n", Text(GetTextBetween("<v>", "</v>", text, 0, NULL)));
  EXPECT_EQ("a &lt;b&gt; &amp;amp;\n", Text(GetTextBetween("<v>", "</v>", text, XMLF_RAW)));
  EXPECT_EQ("a <b> &amp;\r\n", Text(GetTextBetween("<v>", "</v>", text, XMLF_CRLF)));
  EXPECT_EQ("a <b> &amp;", Text(GetTextBetween("<v>", "</v>", text, XMLF_TRIM)));
}

TEST(FindByteIn, FindsTheFirstByteAtEveryAlignmentAndLength) {
  // At every start offset and length over a few machine words, among bytes
  // above 0x7F, with the byte looked for all round the range but not in
  // it, then once or twice in it.
  const char kTargets[] = {'\n', '\0', '\x80', '\xFF'};
  char text[64];
  for (char target : kTargets) {
    for (int start = 0; start < 8; ++start) {
      for (int length = 0; length <= 40; ++length) {
        for (int at = -1; at < length; ++at) {
          memset(text, target, sizeof(text));
          for (int i = start; i < start + length; ++i) text[i] = (char)(0x81 + i);
          if (at >= 0) text[start + at] = target;
          if (at >= 0 && at + 5 < length) text[start + at + 5] = target;
          const char* found = FindByteIn(text + start, text + start + length, target);
          EXPECT_EQ(at < 0 ? NULL : text + start + at, found)
              << "byte " << (int)(unsigned char)target << " start " << start << " length " << length;
        }
      }
    }
  }
}

TEST(CutTextBetween, RemovesMarkedTextOrCutsAtAnUnclosedMarker) {
  CString text = "a[b]c[d";
  EXPECT_TRUE(CutTextBetween("[", "]", text, NULL));
  EXPECT_EQ("ac[d", Text(text));
  EXPECT_TRUE(CutTextBetween("[", "]", text, NULL));
  EXPECT_EQ("ac", Text(text));
  EXPECT_TRUE(CutTextBetween("[", "]", text, NULL));  // nothing left to cut
  EXPECT_EQ("ac", Text(text));

  CString cut = "keep<!-- drop";
  EXPECT_TRUE(CutTextBetween("<!--", NULL, cut, NULL));
  EXPECT_EQ("keep", Text(cut));
}

TEST(CutTextBetween, HonoursThePosition) {
  CString text = "[a][b]";
  int position = 1;
  EXPECT_TRUE(CutTextBetween("[", "]", text, &position));
  EXPECT_EQ("[a]", Text(text));
  EXPECT_EQ(1, position);
  position = 3;
  EXPECT_FALSE(CutTextBetween("[", "]", text, &position));
  EXPECT_EQ(-1, position);
  EXPECT_EQ("[a]", Text(text));
}

TEST(GetParenthesisedText, PairsInsideBelongToTheText) {
  const char* path = "EDIT-FILE:(C:\\Program Files (x86)\\n.txt)EDIT-KEY:(k )";
  EXPECT_EQ("C:\\Program Files (x86)\\n.txt", Text(GetParenthesisedText("EDIT-FILE:(", path)));
  EXPECT_EQ("k ", Text(GetParenthesisedText("EDIT-KEY:(", path)));
  // Left open: up to the first ")" as a plain read gives it.
  EXPECT_EQ("a (b", Text(GetParenthesisedText("F:(", "F:(a (b)")));
  EXPECT_EQ("", Text(GetParenthesisedText("F:(", "F:(abc")));
  EXPECT_EQ("", Text(GetParenthesisedText("G:(", "F:(abc)")));
  EXPECT_TRUE(HasBalancedParentheses("a (b) (c (d))"));
  EXPECT_FALSE(HasBalancedParentheses("a )b("));
  EXPECT_FALSE(HasBalancedParentheses("a (b"));
}

TEST(FindLastBefore, FindsTheLastOccurrenceBeforeTheLimit) {
  EXPECT_EQ(4, FindLastBefore("abcabcabc", "bc", 5));
  EXPECT_EQ(1, FindLastBefore("abcabcabc", "bc", 1));
  EXPECT_EQ(7, FindLastBefore("abcabcabc", "bc", 100));
  EXPECT_EQ(-1, FindLastBefore("abcabcabc", "x", 5));
  EXPECT_EQ(-1, FindLastBefore("abc", "", 2));
}

TEST(XmlEscape, EscapesInTheDocumentedOrder) {
  struct Case {
    const char* text;
    int flags;
    const char* escaped;
  } cases[] = {
      {"a&b\"c<d>e", 0, "a&amp;b&quot;c&lt;d&gt;e"},
      {"<&>", XMLF_KEEP_ANGLES, "<&amp;>"},
      {"&<", XMLF_RAW, "&<"},
      {"x\r\ny", XMLF_CRLF, "x\ny"},
      {"x\r\ny", 0, "x\r\ny"},
      {"a\\b'c\r\nd<", XMLF_HTML, "a&#92;b&#39;c<br>d&lt;"},
  };
  for (const Case& c : cases) {
    CString text = c.text;
    EscapeXmlText(text, c.flags);
    EXPECT_EQ(c.escaped, Text(text)) << c.text;
  }
}

TEST(XmlEscape, AppendingEscapesAsInPlaceAtEveryAlignmentAndLength) {
  // The escaped bytes among their one-bit neighbours ('"' | 4 is '&',
  // '<' | 2 is '>') and bytes above 0x7F, in every window of a text longer
  // than the pieces the appending form works in.
  const char kBytes[] = "\"&<>$\"\x22\x26\x3C\x3E\x3A\x3F\xA2\xA6\xBC\xBE\xFF:x&&&&<<<<";
  std::string source;
  for (int i = 0; i < 1400; ++i) source += kBytes[(i * 7 + i / 13) % (sizeof(kBytes) - 1)];
  for (size_t start = 0; start < 9; ++start) {
    for (size_t length : {0, 1, 3, 4, 5, 7, 8, 9, 15, 16, 17, 511, 512, 513, 1300}) {
      CString inPlace(source.substr(start, length).c_str());
      EscapeXmlText(inPlace, 0);
      std::string appended = "head";
      AppendEscapedXmlText(appended, source.data() + start, length);
      EXPECT_EQ("head" + Text(inPlace), appended) << "start " << start << " length " << length;
    }
  }
}

TEST(XmlEscape, UnescapesTheFourEntitiesOnly) {
  CString text = "&lt;&gt;&quot;&amp;lt;&#92;&#39;<br>";
  UnescapeXmlText(text, 0);
  EXPECT_EQ("<>\"&lt;&#92;&#39;<br>", Text(text));
  CString raw = "&lt;\n";
  UnescapeXmlText(raw, XMLF_RAW | XMLF_CRLF);
  EXPECT_EQ("&lt;\r\n", Text(raw));
}

}  // namespace
