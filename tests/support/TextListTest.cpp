#include "support/TextList.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "tests/support/ScratchFolder.h"

namespace {

std::vector<std::string> Entries(const char* text) {
  CStringArray out;
  SplitTextListEntries(text, out);
  std::vector<std::string> entries;
  for (int i = 0; i < out.GetSize(); ++i) entries.push_back((const char*)out[i]);
  return entries;
}

std::vector<std::string> Strings(const CStringArray& array) {
  std::vector<std::string> out;
  for (int i = 0; i < array.GetSize(); ++i) out.push_back((const char*)array[i]);
  return out;
}

typedef std::vector<std::string> List;

// Writes a text with LF line ends, or the same with CR LF.
std::string WithLineEnds(const std::string& lf, bool crlf) {
  if (!crlf) return lf;
  std::string out;
  for (char c : lf) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

TEST(TextListSplit, LinesCommentsAndEntities) {
  EXPECT_EQ(List({"a", "b"}), Entries("a\n\n; note\n b "));
  EXPECT_EQ(List({"a", "b"}), Entries("a\r\n\r\n; note\r\n b \r\n"));
  EXPECT_EQ(List({";x"}), Entries("  ;x"));  // not a comment: blanks come first
  EXPECT_EQ(List({"<a> & \"b\""}), Entries("&lt;a&gt; &amp; &quot;b&quot;"));
  EXPECT_EQ(List(), Entries(""));
  // A declaration without "new line" keeps one entry per line.
  EXPECT_EQ(List({"x", "y"}), Entries(";#Delimiters:(comma)\nx\ny"));
}

TEST(TextListSplit, ParagraphsAreTheSameWithEitherLineEnd) {
  for (bool crlf : {false, true}) {
    const std::string nl = crlf ? "\r\n" : "\n";
    SCOPED_TRACE(crlf ? "CR LF" : "LF");
    EXPECT_EQ(List({"x" + nl + "y", "z"}),
              Entries(WithLineEnds(";#Delimiters:(New Line)\n\nx\ny\n\nz", crlf).c_str()));
    // Without the empty line after it, the declaration's paragraph holds x and y.
    EXPECT_EQ(List({"z"}), Entries(WithLineEnds(";#Delimiters:(New Line)\nx\ny\n\nz\n", crlf).c_str()));
    // Several empty lines, a trailing one, a commented paragraph.
    EXPECT_EQ(List({"a", "b" + nl + "c"}),
              Entries(WithLineEnds(";#Delimiters:(new line)\n\na\n\n\n\nb\nc\n\n;skip\nme\n\n", crlf).c_str()));
  }
  // A file with both line ends, as a set of files read together may give.
  EXPECT_EQ(List({"a\r\nb", "c\nd", "e"}),
            Entries(";#Delimiters:(new line)\r\n\r\na\r\nb\r\n\nc\nd\n\r\ne\r\n"));
  // Blanks on a line make it part of the paragraph, as in either form.
  EXPECT_EQ(List({"a\n \nb"}), Entries(";#Delimiters:(new line)\n\na\n \nb"));
}

class TextListFiles : public ::testing::Test {
 protected:
  void TearDown() override { GetTextListCache().RemoveAll(); }
  std::string Write(const std::string& name, const std::string& text) {
    const std::string path = folder.Path(name);
    CScratchFolder::WriteFile(path, text);
    return path;
  }
  CScratchFolder folder;
};

TEST_F(TextListFiles, PrefixAndWildcardQueries) {
  const std::string path = Write("list.txt", "AB1\nxab\nab2\nabc*d\nq");
  CTextListCache& cache = GetTextListCache();
  CStringArray out;
  out.Add("stale");
  ASSERT_TRUE(cache.GetEntries(path.c_str(), "ab", out, TRUE));
  EXPECT_EQ(List({"1", "2", "c*d"}), Strings(out));
  ASSERT_TRUE(cache.GetEntries(path.c_str(), "ab", out, FALSE));
  EXPECT_EQ(List({"AB1", "ab2", "abc*d"}), Strings(out));
  // A prefix with "*" is a pattern, matched with case; the cut is the
  // pattern's length. Without "*" a "?" is an ordinary character.
  ASSERT_TRUE(cache.GetEntries(path.c_str(), "a*", out, TRUE));
  EXPECT_EQ(List({"2", "c*d"}), Strings(out));
  ASSERT_TRUE(cache.GetEntries(path.c_str(), "a?", out, TRUE));
  EXPECT_EQ(List(), Strings(out));
  ASSERT_TRUE(cache.GetEntries(path.c_str(), "*b", out, TRUE));
  EXPECT_EQ(List({"b", "2", "c*d"}), Strings(out));
  ASSERT_TRUE(cache.GetEntries(path.c_str(), "", out, TRUE));
  EXPECT_EQ(5, out.GetSize());
  ASSERT_TRUE(cache.GetEntries(path.c_str(), NULL, out, TRUE));
  EXPECT_EQ(5, out.GetSize());

  EXPECT_EQ("AB1", std::string(cache.GetRandomEntry(path.c_str(), "AB1", FALSE)));
  EXPECT_EQ("", std::string(cache.GetRandomEntry(path.c_str(), NULL, FALSE)));
  EXPECT_EQ("", std::string(cache.GetRandomEntry(path.c_str(), "none", FALSE)));
  std::set<std::string> seen;
  for (int i = 0; i < 200; ++i) seen.insert((const char*)cache.GetRandomEntry(path.c_str(), "ab", TRUE));
  EXPECT_EQ(std::set<std::string>({"1", "2", "c*d"}), seen);
}

TEST_F(TextListFiles, FilesAreReadOnceUntilTheCacheIsEmptied) {
  const std::string path = Write("once.txt", "first\n");
  CTextListCache& cache = GetTextListCache();
  const CStringArray* list = cache.Load(path.c_str());
  ASSERT_TRUE(list != NULL);
  EXPECT_EQ(List({"first"}), Strings(*list));
  Write("once.txt", "second\n");
  EXPECT_EQ(List({"first"}), Strings(*cache.Load(path.c_str())));
  cache.RemoveAll();
  EXPECT_EQ(List({"second"}), Strings(*cache.Load(path.c_str())));

  // A file with nothing but comments is kept, and gives null.
  const std::string comments = Write("comments.txt", "; only\n");
  EXPECT_TRUE(cache.Load(comments.c_str()) == NULL);
  Write("comments.txt", "now\n");
  EXPECT_TRUE(cache.Load(comments.c_str()) == NULL);
}

TEST_F(TextListFiles, AMissingFileIsTriedAgain) {
  const std::string path = folder.Path("late.txt");
  CTextListCache& cache = GetTextListCache();
  CStringArray out;
  EXPECT_FALSE(cache.GetEntries(path.c_str(), "", out, FALSE));
  EXPECT_EQ("", std::string(cache.GetRandomEntry(path.c_str(), "", FALSE)));
  Write("late.txt", "here");
  EXPECT_EQ("here", std::string(cache.GetRandomEntry(path.c_str(), "", FALSE)));
  EXPECT_TRUE(cache.Load(std::string(300, 'x').c_str()) == NULL);
  EXPECT_TRUE(cache.Load(NULL) == NULL);
}

TEST_F(TextListFiles, AMaskReadsEveryMatchingFileAsOneText) {
  std::filesystem::create_directory(folder.Path("sub"));
  Write("b.lst", "b1\nb2");  // no line end at the end: the next file starts a line
  Write("a.lst", ";#Delimiters:(new line)\n\na1\na2\n");
  Write(std::string("sub") + CScratchFolder::kSeparator + "c.lst", "c1\n\nc2\n");
  Write("d.txt", "not listed");
  const std::string mask = folder.Path("*.lst");
  const CStringArray* list = GetTextListCache().Load(mask.c_str());
  ASSERT_TRUE(list != NULL);
  // In path order: a.lst, b.lst, sub/c.lst; one declaration for all, and
  // LF files split into paragraphs although the files are joined by CR LF.
  EXPECT_EQ(List({"a1\na2", "b1\nb2\r\nc1", "c2"}), Strings(*list));

  // A mask that matches nothing is kept as an empty list.
  const std::string none = folder.Path("*.none");
  EXPECT_TRUE(GetTextListCache().Load(none.c_str()) == NULL);
}

}  // namespace
