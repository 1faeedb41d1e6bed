/*
 * Checks the XML settings store: values put by name into a text body, saved between root tags and
 * read back. The file tests fill a store in an inner block, whose end runs the destructor and so
 * saves, then load the same path with a second store whose last argument TRUE makes it read-only.
 * The other tests work in memory, on a body passed to the constructor or built with the Put
 * methods. A Get method returns whether it found the value and otherwise sets the output to the
 * default.
 */
#include "support/XmlStore.h"

#include <gtest/gtest.h>

#include "tests/support/ScratchFolder.h"

namespace {

// Each saved file starts with exactly this text, blank line included; the tests compare whole
// files against it.
const char kHeader[] = "<?xml version='1.0' encoding='Windows-1251'?>\n\n";

std::string Text(const CString& s) { return std::string((const char*)s); }

class XmlStoreFile : public ::testing::Test {
 protected:
  CScratchFolder folder;
  // Members are initialised in the order of their declaration, so folder must stay above path.
  std::string path = folder.Path("settings.conf");
};

TEST_F(XmlStoreFile, SavesTheDocumentByteForByteAndReadsItBack) {
  {
    CXmlStore store(path.c_str(), "application-config", FALSE);
    // Numbers are stored as a value attribute, while PutValue with flags 0 writes an element with
    // the text inside.
    store.PutUint("a", 5);
    store.PutValue("b", "x<y", 0);
  }  // the destructor writes the file
  EXPECT_EQ(std::string(kHeader) +
                "<application-config>\n"
                "<a value=\"5\"/>\n"
                "<b>x&lt;y</b>\n"
                "</application-config>\n",
            CScratchFolder::ReadFile(path));

  CXmlStore loaded(path.c_str(), "application-config", TRUE);
  EXPECT_EQ(1, loaded.IsLoaded());
  unsigned a = 0;
  CString b;
  EXPECT_TRUE(loaded.GetUint("a", a, 0));
  EXPECT_EQ(5u, a);
  EXPECT_TRUE(loaded.GetValue("b", b, "", 0));
  EXPECT_EQ("x<y", Text(b));
}

TEST_F(XmlStoreFile, EmptyBodySavesDeclarationAndRootTags) {
  CXmlStore store(path.c_str(), "R", FALSE);
  EXPECT_TRUE(store.Save());
  EXPECT_EQ(1, store.m_saved);
  EXPECT_EQ(std::string(kHeader) + "<R>\n</R>\n", CScratchFolder::ReadFile(path));
}

TEST_F(XmlStoreFile, SpecialCharactersSurviveSaveAndLoad) {
  // Two of the texts already look escaped. They must come back exactly as put, not with the escape
  // turned into the character it stands for.
  const char* kTexts[] = {"a & b \"q\" <t> >", "already &amp; escaped", "&lt;"};
  {
    CXmlStore store(path.c_str(), "d", FALSE);
    for (int i = 0; i < 3; ++i) {
      CString name;
      name.Format("v%i", i);
      store.PutValue(name, kTexts[i], 0);
      // The same text goes in once as an element (v0) and once as a value attribute (v0x), since
      // both forms have to escape it.
      store.PutValue(name + "x", kTexts[i], XMLF_VALUE);
    }
  }
  CXmlStore loaded(path.c_str(), "d", TRUE);
  for (int i = 0; i < 3; ++i) {
    CString name, element, value;
    name.Format("v%i", i);
    EXPECT_TRUE(loaded.GetValue(name, element, "", 0));
    EXPECT_TRUE(loaded.GetValue(name + "x", value, "", XMLF_VALUE));
    EXPECT_EQ(kTexts[i], Text(element));
    EXPECT_EQ(kTexts[i], Text(value));
  }
}

TEST_F(XmlStoreFile, LineBreaksRoundTripWithFlag2) {
  {
    CXmlStore store(path.c_str(), "d", FALSE);
    // With this flag the file holds plain line feeds, and reading with the same flag restores the
    // carriage returns.
    store.PutValue("t", "one\r\ntwo\r\n", XMLF_CRLF);
  }
  EXPECT_NE(std::string::npos, CScratchFolder::ReadFile(path).find("<t>one\ntwo\n</t>"));
  CXmlStore loaded(path.c_str(), "d", TRUE);
  CString text;
  EXPECT_TRUE(loaded.GetValue("t", text, "", XMLF_CRLF));
  EXPECT_EQ("one\r\ntwo\r\n", Text(text));
}

TEST_F(XmlStoreFile, NumbersKeepTheirBitsAcrossSaveAndLoad) {
  {
    CXmlStore store(path.c_str(), "d", FALSE);
    store.PutUint("big", 0xFFFFFFF0u);
    store.PutInt("neg", -17);
    store.PutLong("long", 2147483647L);
  }
  // Unsigned numbers are written as signed ones with the same bits: 0xFFFFFFF0 is 4294967280,
  // which is 2^32 - 16, so the file says -16.
  EXPECT_NE(std::string::npos, CScratchFolder::ReadFile(path).find("<big value=\"-16\"/>"));
  CXmlStore loaded(path.c_str(), "d", TRUE);
  unsigned big = 0;
  int neg = 0;
  long value = 0;
  EXPECT_TRUE(loaded.GetUint("big", big, 0));
  EXPECT_TRUE(loaded.GetInt("neg", neg, 0));
  EXPECT_TRUE(loaded.GetLong("long", value, 0));
  EXPECT_EQ(0xFFFFFFF0u, big);
  EXPECT_EQ(-17, neg);
  EXPECT_EQ(2147483647L, value);
}

TEST_F(XmlStoreFile, NestedDocumentReadsBackThroughASecondStore) {
  {
    CXmlStore inner("");
    inner.PutValue("title", "Sea & sky", 0);
    inner.PutInt("weight", 3);
    CXmlStore outer(path.c_str(), "d-korama", FALSE);
    // The inner document is already escaped. XMLF_RAW stores it as it stands, and reading it raw
    // leaves its escapes for the inner store to undo, so each text is escaped once and unescaped
    // once.
    outer.PutValue("theme0", inner.GetXmlText(), XMLF_RAW);
  }
  CXmlStore outer(path.c_str(), "d-korama", TRUE);
  CString innerText;
  ASSERT_TRUE(outer.GetValue("theme0", innerText, "", XMLF_RAW));
  EXPECT_EQ("<title>Sea &amp; sky</title><weight value=\"3\"/>", Text(innerText));
  CXmlStore inner(innerText);
  CString title;
  int weight = 0;
  EXPECT_TRUE(inner.GetValue("title", title, "", 0));
  EXPECT_TRUE(inner.GetInt("weight", weight, 0));
  EXPECT_EQ("Sea & sky", Text(title));
  EXPECT_EQ(3, weight);
}

TEST_F(XmlStoreFile, MissingOrEmptyFileGivesAnUnloadedDocument) {
  CXmlStore missing(path.c_str(), "d", TRUE);
  EXPECT_EQ(0, missing.IsLoaded());
  CString text;
  EXPECT_FALSE(missing.GetValue("x", text, "def", 0));
  EXPECT_EQ("def", Text(text));

  CScratchFolder::WriteFile(path, "");
  CXmlStore empty(path.c_str(), "d", TRUE);
  // A file without content counts as not loaded, just like a missing one.
  EXPECT_EQ(0, empty.IsLoaded());
}

TEST_F(XmlStoreFile, FileWithoutTheRootTagsLoadsEmpty) {
  CScratchFolder::WriteFile(path, "<other><a value=\"1\"/></other>");
  CXmlStore store(path.c_str(), "d", TRUE);
  // Differs from a missing file: there was content, so the store counts as loaded, but without its
  // root tags the body stays empty and each read gives the default.
  EXPECT_EQ(1, store.IsLoaded());
  EXPECT_EQ("", Text(store.m_body));
  // The 7 shows that a failed read overwrites the output with the default.
  int a = 7;
  EXPECT_FALSE(store.GetInt("a", a, 9));
  EXPECT_EQ(9, a);
}

TEST_F(XmlStoreFile, ReadOnlyDocumentIsNeverWritten) {
  {
    CXmlStore store(path.c_str(), "d", TRUE);
    // The value is put in memory only; neither this call nor the destructor may create the file.
    store.PutInt("a", 1);
  }
  EXPECT_FALSE(CScratchFolder::Exists(path));
}

TEST_F(XmlStoreFile, SavingCreatesTheMissingLastFolder) {
  // Only the last folder, Notes, is missing here, and Save makes it. With two missing levels Save
  // fails, as the next test shows.
  const std::string nested = folder.Path("Notes") + CScratchFolder::kSeparator + "n.xml";
  CXmlStore store(nested.c_str(), "desktop-note", FALSE);
  store.PutInt("a", 1);
  EXPECT_TRUE(store.Save());
  EXPECT_TRUE(CScratchFolder::Exists(nested));
}

TEST_F(XmlStoreFile, FailedSaveKeepsTheOldFileWholeAndLeavesNoTemporary) {
  CScratchFolder::WriteFile(path, "old content");
  // The target is a folder: the replacing step fails.
  const std::string blocked = folder.Path("blocked");
  // The folder inside keeps "blocked" from being empty, and a folder with content cannot be
  // replaced by a file.
  std::filesystem::create_directories(blocked + CScratchFolder::kSeparator + "inside");
  {
    CXmlStore store(blocked.c_str(), "d", FALSE);
    store.PutInt("a", 1);
    EXPECT_FALSE(store.Save());
    EXPECT_EQ(0, store.m_saved);
  }
  // A second folder level that does not exist: the write fails.
  const std::string deep = folder.Path("no") + CScratchFolder::kSeparator + "such" +
                           CScratchFolder::kSeparator + "f.conf";
  CXmlStore lost(deep.c_str(), "d", FALSE);
  EXPECT_FALSE(lost.Save());
  EXPECT_EQ("old content", CScratchFolder::ReadFile(path));
  int entries = 0;
  // The walk does not enter subfolders, so "inside" is not counted. A temporary file left next to
  // the target would make the count 3.
  for (const auto& entry : std::filesystem::directory_iterator(folder.Root())) {
    (void)entry;
    ++entries;
  }
  EXPECT_EQ(2, entries);  // settings.conf and the folder "blocked"
}

TEST(XmlStore, RootlessDocumentPutsValuesWithoutLineEnds) {
  // The constructor with one argument takes the body itself, with neither root nor path.
  CXmlStore store("");
  store.PutUint("a", 5);
  store.PutValue("b", "x<y", 0);
  EXPECT_EQ("<a value=\"5\"/><b>x&lt;y</b>", Text(store.GetXmlText()));
  EXPECT_FALSE(store.Save());  // no path
}

TEST(XmlStore, GetXmlTextWrapsTheBodyInTheRoot) {
  CXmlStore store(NULL, "font", FALSE);
  store.PutInt("size", 12);
  // The root tags bring their own line ends, but the value has none after it here, unlike the
  // values in the saved files above.
  EXPECT_EQ("<font>\n<size value=\"12\"/></font>\n", Text(store.GetXmlText()));
}

TEST(XmlStore, EmptyValueFormCountsAsAbsent) {
  CXmlStore store("");
  store.PutValue("n", "", XMLF_VALUE);
  CString out;
  EXPECT_FALSE(store.GetValue("n", out, "def", XMLF_VALUE));
  EXPECT_EQ("def", Text(out));

  CXmlStore element("<n></n>");
  out = "x";
  // An empty element counts as found and gives an empty text, where an empty value attribute gives
  // the default.
  EXPECT_TRUE(element.GetValue("n", out, "def", 0));
  EXPECT_EQ("", Text(out));
}

TEST(XmlStore, ValueFormFallsBackToElementForm) {
  // The number is asked for in value form but stored as an element. For m the empty attribute is
  // passed over and the element after it is read and trimmed.
  CXmlStore store("<n>12</n><m value=\"\"/><m> 4 </m>");
  long n = 0;
  EXPECT_TRUE(store.GetLong("n", n, -1));
  EXPECT_EQ(12, n);
  CString m;
  EXPECT_TRUE(store.GetValue("m", m, "", XMLF_VALUE | XMLF_TRIM));
  EXPECT_EQ("4", Text(m));
}

TEST(XmlStore, FirstOccurrenceWinsAndNamesAreCaseSensitive) {
  CXmlStore store("");
  store.PutInt("k", 1);
  // Putting a name again does not change what is read: the first value stays in front. A store can
  // therefore not be updated by a second Put.
  store.PutInt("k", 2);
  int k = 0;
  EXPECT_TRUE(store.GetInt("k", k, 0));
  EXPECT_EQ(1, k);
  EXPECT_FALSE(store.GetInt("K", k, 5));
  EXPECT_EQ(5, k);
}

// The one-walk read of a numbered list gives what reading each name in
// turn gives: first occurrences, names that only look numbered skipped,
// a missing closing tag read as empty, the list ending at the first gap.
TEST(XmlStore, NumberedValuesReadAsEachNameWouldBe) {
  // The second body gives a and b: order does not matter, the later it1 loses, and the gap at it2
  // hides it3. The third gives only a, since it01, it, it0x and item0 are other names and it10
  // comes after a gap. In the sixth, the number 9999999999 does not fit in 32 bits and must not
  // turn up as some smaller index.
  const char* bodies[] = {
      "<it0>a</it0><it1>b</it1><it2>c</it2>",
      "<it1>b</it1><it0>a</it0><it1>late</it1><it3>d</it3>",
      "<it01>x</it01><it>y</it><it0x>z</it0x><item0>w</item0><it0>a</it0><it10>j</it10>",
      "<it0>a &amp; b</it0><it1>open",
      "<it2>c</it2>",
      "<it0></it0><it1 value=\"v\"/><it1>b</it1><it9999999999>n</it9999999999>",
      "",
  };
  for (const char* body : bodies) {
    CXmlStore store(body);
    CStringArray walked;
    store.GetNumberedValues("it", walked);
    CStringArray oneByOne;
    CString value;
    // Builds the expected list the slow way: it0, it1 and so on, up to the first name that is not
    // found.
    for (int n = 0;; ++n) {
      CString name;
      name.Format("it%d", n);
      if (!store.GetValue(name, value, "", 0)) break;
      oneByOne.Add(value);
    }
    // The sizes must agree before the loop below uses one index for both lists.
    ASSERT_EQ(oneByOne.GetSize(), walked.GetSize()) << body;
    for (int n = 0; n < walked.GetSize(); ++n)
      EXPECT_STREQ((const char*)oneByOne[n], (const char*)walked[n]) << body << " item " << n;
  }
  CXmlStore store("<it0>a</it0>");
  CStringArray list;
  list.Add("old");
  store.GetNumberedValues("", list);
  // The old entry is gone: the list is emptied first, even when the name is empty and nothing can
  // be read.
  EXPECT_EQ(0, list.GetSize());
}

TEST(XmlStore, ElementWithoutClosingTagReadsEmpty) {
  CXmlStore store("<n>dangling");
  CString out = "x";
  // The element counts as found, but the text after the open tag is not taken as its value.
  EXPECT_TRUE(store.GetValue("n", out, "def", 0));
  EXPECT_EQ("", Text(out));
}

TEST(XmlStore, NumbersReadTheLeadingDecimal) {
  // Leading blanks and a sign are accepted and reading stops at the first other character, so "
  // 42abc" gives 42. Text without digits is found as 0. An empty element gives the default for a
  // number, although GetValue reports it as found.
  struct Case {
    const char* body;
    BOOL found;
    int value;
  } cases[] = {
      {"<n value=\" 42abc\"/>", TRUE, 42}, {"<n value=\"-8\"/>", TRUE, -8},
      {"<n value=\"+3\"/>", TRUE, 3},      {"<n value=\"abc\"/>", TRUE, 0},
      {"<n></n>", FALSE, 99},              {"", FALSE, 99},
  };
  for (const Case& c : cases) {
    CXmlStore store(c.body);
    int value = 0;
    EXPECT_EQ(c.found, store.GetInt("n", value, 99)) << c.body;
    EXPECT_EQ(c.value, value) << c.body;
  }
}

TEST(XmlStore, PutValueFlagsShapeTheElement) {
  CXmlStore store("");
  // For HTML the backslash and the apostrophe become numeric references and the line break becomes
  // a br tag.
  store.PutValue("n", "a\\b'c\r\nd", XMLF_HTML);
  EXPECT_EQ("<n>a&#92;b&#39;c<br>d</n>", Text(store.m_body));

  CXmlStore shaped("");
  // The flags combine: the outer blanks are trimmed, the inner tags stay unescaped, and a line
  // feed follows the open tag and precedes the closing one.
  shaped.PutValue("p", "  <b>x</b>  ", XMLF_LF_AFTER_OPEN | XMLF_LF_BEFORE_CLOSE |
                                            XMLF_KEEP_ANGLES | XMLF_TRIM);
  EXPECT_EQ("<p>\n<b>x</b>\n</p>", Text(shaped.m_body));

  CXmlStore raw("");
  raw.PutValue("r", "<&>", XMLF_RAW);
  EXPECT_EQ("<r><&></r>", Text(raw.m_body));
}

TEST(DateValue, FormatsAndParsesStoredDates) {
  // The order is day, month, year. Parts of one digit are accepted, but the date is written back
  // with two digits each.
  const COleDateTime date = ParseDateTimeValue("7.3.2005 14:5:9");
  ASSERT_EQ(COleDateTime::valid, date.GetStatus());
  EXPECT_EQ(2005, date.GetYear());
  EXPECT_EQ(3, date.GetMonth());
  EXPECT_EQ(7, date.GetDay());
  EXPECT_EQ(14, date.GetHour());
  EXPECT_EQ(5, date.GetMinute());
  EXPECT_EQ(9, date.GetSecond());
  EXPECT_EQ("07.03.2005 14:05:09", Text(FormatDateTimeValue(date)));
}

TEST(DateValue, InvalidDatesStayInvalid) {
  EXPECT_NE(COleDateTime::valid, ParseDateTimeValue("invalid").GetStatus());
  // The text has the right form, but February has no 31st day: the date must be refused, not moved
  // into March.
  EXPECT_NE(COleDateTime::valid, ParseDateTimeValue("31.2.2005 10:00:00").GetStatus());
  COleDateTime bad;
  bad.SetStatus(COleDateTime::invalid);
  // An invalid date is written as a word that parses as invalid again, so the state survives
  // storing.
  EXPECT_EQ("invalid", Text(FormatDateTimeValue(bad)));
}

}  // namespace
