// Line layout of texts in a box: breaks at blanks, hyphens and line
// breaks, words longer than a line, and lines without word breaking.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "renderer/TextLines.h"

namespace {

// Every character is 10 pixels wide.
class CFixedMeasure : public ITextMeasure {
 public:
  int Width(const char*, int length) override { return 10 * length; }
};

std::vector<std::string> Lines(const char* text, int width, BOOL wordBreak,
                               BOOL* shortened = NULL) {
  CFixedMeasure measure;
  const CTextLayout layout = LayOutTextLines(text, width, wordBreak, measure);
  if (shortened != NULL) *shortened = layout.shortened;
  std::vector<std::string> lines;
  for (const CTextLine& line : layout.lines)
    lines.push_back(std::string(text + line.start, line.length));
  return lines;
}

typedef std::vector<std::string> Texts;

}  // namespace

TEST(TextLines, WordBreaking) {
  struct Case {
    const char* text;
    int width;
    Texts lines;
  } cases[] = {
      {"one two three", 70, {"one two", "three"}},
      // The blanks at a break belong to neither line.
      {"one   two", 40, {"one", "two"}},
      // A hyphenated word breaks after its hyphen rather than leaving its
      // line empty.
      {"TODAY-NOTE and more", 80, {"TODAY-", "NOTE and", "more"}},
      {"a - b", 30, {"a -", "b"}},
      // A word longer than a line is broken after its last letter that fits.
      {"abcdefghij xy", 40, {"abcd", "efgh", "ij", "xy"}},
      {"x abcdefgh", 40, {"x", "abcd", "efgh"}},
      // Line breaks start lines; an empty paragraph is an empty line.
      {"one\r\ntwo\n\nthree", 100, {"one", "two", "", "three"}},
      // A box narrower than a letter still takes one letter a line.
      {"abc", 5, {"a", "b", "c"}},
  };
  for (const Case& c : cases) EXPECT_EQ(c.lines, Lines(c.text, c.width, TRUE)) << c.text;
}

TEST(TextLines, WithoutWordBreakingEveryParagraphIsOneLine) {
  BOOL shortened = TRUE;
  EXPECT_EQ(Texts({"one two three", "four"}),
            Lines("one two three\r\nfour", 200, FALSE, &shortened));
  EXPECT_FALSE(shortened);
  // Too wide: ended at a whole word, and told.
  EXPECT_EQ(Texts({"05 Boxing", "x"}), Lines("05 Boxing Day\nx", 100, FALSE, &shortened));
  EXPECT_TRUE(shortened);
}

TEST(TextLines, FirstLineEndsAtAWholeWordInANarrowerWidth) {
  CFixedMeasure measure;
  const char* text = "alpha beta gamma";
  int next = 0;
  EXPECT_EQ(10, FirstLineEnd(text, 0, 16, 140, measure, &next));  // "alpha beta"
  EXPECT_EQ(11, next);
  EXPECT_EQ(5, FirstLineEnd(text, 0, 16, 90, measure, &next));  // "alpha", not "alpha bet"
  EXPECT_EQ(6, next);
  EXPECT_EQ(3, FirstLineEnd(text, 0, 16, 30, measure, &next));  // a word wider than the line
}
