// The text element's pairs, transforms, paragraph pick and settings.
#include "renderer/TextTransforms.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "renderer/TextStyle.h"
#include "support/TextBetween.h"
#include "support/TextHelpers.h"

TEST(TextTransforms, PairsAndTransforms) {
  struct Case {
    const char* block;
    const char* text;
    const char* expected;
  } cases[] = {
      {"<text-replace-what>a</text-replace-what><text-replace-with>b</text-replace-with>",
       "banana", "bbnbnb"},
      // Two what blocks around one with: the first gets it, the second nothing.
      {"<text-replace-what>x</text-replace-what><text-replace-with>Y</text-replace-with>"
       "<text-replace-what>z</text-replace-what>",
       "xzx", "YY"},
      {"<text-replace-what></text-replace-what><text-replace-with>Q</text-replace-with>"
       "<text-replace-what>&lt;</text-replace-what><text-replace-with>(</text-replace-with>",
       "a<b", "a(b"},
      {"<text-extract-from>[</text-extract-from><text-extract-to>]</text-extract-to>",
       "a[b&amp;c]d]", "b&amp;c"},
      // A to marker that does not occur, or an empty one, empties the text.
      {"<text-extract-from>[</text-extract-from><text-extract-to>}</text-extract-to>", "a[b]",
       ""},
      {"<text-extract-from>[</text-extract-from><text-extract-to></text-extract-to>", "a[b]", ""},
      {"<text-skip-from>(</text-skip-from><text-skip-to>)</text-skip-to>", "a(x)b(x)c(y)",
       "abc(y)"},
      {"<text-skip-from>(</text-skip-from><text-skip-to>)</text-skip-to>", "a(x", "a(x"},
      {"<text-transform-tags-to-text/>", "a<br>b<br/>c<br />d&#39;&39;&lt;i&gt;&amp;lt;",
       "a\nb\nc\nd''<i>&lt;"},
      // Tags-to-text then skip-tags: an escaped tag becomes a tag and goes.
      {"<text-transform-skiptags/><text-transform-tags-to-text/>", "x&lt;b&gt;y", "xy"},
      {"<text-transform-skiptags/>", "<b>a</b><b>c<>d<i", "ac<>d<i"},
      {"<text-transform-skiptags/>", "<a&amp;b>x<a&amp;b>", "x"},
      // A tag that runs over one removed before ends where the text
      // without that one lets it end.
      {"<text-transform-skiptags/>", "<b>x<i<b>y>z", "xz"},
      {"<text-transform-skiptags/>", "<a>1<z<a>>2<a>3", "123"},
      {"<text-transform-skiptags/>", "<<b>i>", "i>"},
      {"<text-transform-skiptags/>", "a<b>c<s>if (x<y) z</s>d<y) z</s>e", "acif (xde"},
      {"<text-transform-trimwhitespaces/>", " \r\n a b \t", "a b"},
      {"", " a ", " a "},
  };
  for (const Case& c : cases) {
    CString text = c.text;
    ApplyTextPairs(c.block, text);
    ApplyTextTransforms(c.block, text);
    EXPECT_STREQ(c.expected, text) << c.block << " / " << c.text;
  }
}

namespace {

// The tag-by-tag removal, step by step: from p, the next tag (raw) goes
// everywhere it stands and p moves back by its length.
CString SkipTagsStepwise(CString text) {
  int position = 0;
  while (position >= 0 && position < text.GetLength()) {
    const CString tag = ScanTextBetween("<", ">", text, XMLF_RAW, position);
    if (tag.IsEmpty()) continue;
    const CString whole = "<" + tag + ">";
    if (text.Replace(whole, "") > 0) position -= whole.GetLength();
    if (position < 0) position = 0;
  }
  return text;
}

void ExpectSkipTagsAsStepwise(const std::string& input) {
  CString text = input.c_str();
  SkipTags(text);
  ASSERT_STREQ(SkipTagsStepwise(input.c_str()), text) << input;
}

}  // namespace

// The one walk gives the text of the step-by-step removal, also where a tag
// runs over one removed before or a stray "<" joins the rest to a tag.
TEST(TextTransforms, SkipTagsAsStepwise) {
  std::string stray = "<p>1 < 2 <p>ok</p> ", runOver = "<b>x<i<b>y>";
  for (int i = 0; i < 300; ++i) {
    stray += "<t" + std::to_string(i) + ">w ";
    runOver += "<t" + std::to_string(i % 40) + ">w </t" + std::to_string(i % 7) + ">";
  }
  ExpectSkipTagsAsStepwise(stray);
  ExpectSkipTagsAsStepwise(runOver);
  // Every text of up to seven bytes over "<", ">", "a", "b".
  const char alphabet[] = "<>ab";
  for (int length = 0; length <= 7; ++length) {
    int count = 1;
    for (int i = 0; i < length; ++i) count *= 4;
    for (int n = 0; n < count; ++n) {
      std::string text;
      for (int i = 0, rest = n; i < length; ++i, rest /= 4) text += alphabet[rest % 4];
      ExpectSkipTagsAsStepwise(text);
    }
  }
  // Longer texts of a few short tags, stray brackets and joins.
  std::mt19937 draw(58);
  const char* const parts[] = {"<", ">", "a", "b", "<a>", "<b>", "</a>", "<a<b>", "<<a>"};
  for (int n = 0; n < 20000; ++n) {
    std::string text;
    const int count = 1 + (int)(draw() % 24);
    for (int i = 0; i < count; ++i) text += parts[draw() % (sizeof(parts) / sizeof(parts[0]))];
    ExpectSkipTagsAsStepwise(text);
  }
}

TEST(TextTransforms, ParagraphPick) {
  const char16_t* file = u"Head\r\n\r\nFirst para\r\nline 2\r\n\r\nSecond\r\n\r\nTail";
  std::u16string paragraph;
  EXPECT_TRUE(CutParagraph(file, 0, &paragraph));
  EXPECT_EQ(u"First para\r\nline 2", paragraph);
  EXPECT_TRUE(CutParagraph(file, 10, &paragraph));
  EXPECT_EQ(u"Second", paragraph);
  // No blank line after the one found: no paragraph.
  EXPECT_FALSE(CutParagraph(file, 27, &paragraph));
  EXPECT_TRUE(paragraph.empty());
  EXPECT_FALSE(CutParagraph(u"", 2, &paragraph));
  EXPECT_EQ(2, ParagraphPoint(-20));
  EXPECT_EQ(2, ParagraphPoint(1));
  EXPECT_EQ(9, ParagraphPoint(9));
  EXPECT_EQ(44, CountTextUnits(file));

  // Seeded draws replay the same pick.
  SeedRandomForTests(77);
  const int first = ParagraphPoint(RandomInRange(-20, 44));
  SeedRandomForTests(77);
  EXPECT_EQ(first, ParagraphPoint(RandomInRange(-20, 44)));
  EXPECT_GE(first, 2);
  EXPECT_LE(first, 44);

  std::u16string line, rest;
  SplitFirstLine(u"One\r\nTwo\r\nThree", &line, &rest);
  EXPECT_EQ(u"One", line);
  EXPECT_EQ(u"Two\r\nThree", rest);
  // Without CR LF the whole paragraph is the first line.
  SplitFirstLine(u"Only", &line, &rest);
  EXPECT_EQ(u"Only", line);
  EXPECT_TRUE(rest.empty());
}

TEST(TextTransforms, PlainSettings) {
  CPlainTextSettings s;
  ReadPlainTextSettings("", &s);
  EXPECT_EQ(kAlignCentre, s.alignment);
  EXPECT_EQ(kStyleVCentre, s.verticalOptions);
  EXPECT_EQ(0, s.shadowOptions);
  EXPECT_EQ(7, s.margins.left);
  EXPECT_EQ(7, s.margins.bottom);
  ReadPlainTextSettings("HALIGN:(right)VALIGN:(Bottom)SHADOW:(1SBM)BORDER:(1 NOBG)MARGINS:(0)"
                        "LMARGIN:(3)BG-COLOR:(#FF0000)TEXT-COLOR:(255)",
                        &s);
  EXPECT_EQ(kAlignRight, s.alignment);
  EXPECT_EQ(kStyleBottom, s.verticalOptions);
  EXPECT_EQ(kStyleShadow | kStyleDoubled | kStyleMixedColour, s.shadowOptions);
  EXPECT_EQ(1, s.border);
  EXPECT_TRUE(s.noBackground);
  EXPECT_EQ(3, s.margins.left);
  EXPECT_EQ(0, s.margins.top);
  EXPECT_EQ(0, s.margins.right);
  EXPECT_EQ(0x0000FFu, s.background);
  EXPECT_EQ(255u, s.textColour);
  ReadPlainTextSettings("HALIGN:(LEFTISH)VALIGN:(CENTER)SHADOW:(0S)", &s);
  EXPECT_EQ(kAlignCentre, s.alignment);
  EXPECT_EQ(kStyleVCentre, s.verticalOptions);
  EXPECT_EQ(0, s.shadowOptions);
}

TEST(TextTransforms, Subtitle) {
  const RECT element = {100, 50, 300, 150};
  const RECT box = SubtitleRect(element);
  EXPECT_EQ(107, box.left);
  EXPECT_EQ(35, box.top);
  EXPECT_EQ(293, box.right);
  EXPECT_EQ(135, box.bottom);
  EXPECT_STREQ("Hi", SubtitleText("OPACITY:(50)TEXT:(Hi)"));
  EXPECT_STREQ("OPACITY:(50) plain", SubtitleText("OPACITY:(50) plain"));
  EXPECT_STREQ("SUB-TEXT:(x)", SubtitleText("SUB-TEXT:(x)"));
}
