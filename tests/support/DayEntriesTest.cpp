/*
 * Checks the text format that keeps calendar entries, one record per line: a day key at the line
 * start, then the entry, then an optional hidden block. The format functions build keys, the find
 * functions and CDayEntryIndex look records up, and SetDayRecord edits a text in memory.
 * ReadDayEntriesFile and StoreDayRecord carry the same work to files. An editor's path runs
 * through several of them: find the entry, cut its hidden block, change the text, then store text
 * and block under the same key.
 */
#include "support/DayEntries.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "tests/support/ScratchFolder.h"

TEST(DayEntries, KeyForms) {
  // The day is padded to two digits here but the month is not, and the annual keys pad neither.
  // The blank or star at the end belongs to the key and separates it from the entry.
  EXPECT_STREQ("05/3/2004 ", FormatDayNoteKey(5, 3, 2004));
  EXPECT_STREQ("25/12/1999 ", FormatDayNoteKey(25, 12, 1999));
  EXPECT_STREQ("5/3 ", FormatAnnualEventKey(5, 3));
  EXPECT_STREQ("5/3*", FormatHolidayKey(5, 3));
  EXPECT_STREQ("0_2/5*", FormatWeekdayHolidayKey(0, 2, 5));
  EXPECT_EQ(1, GetWeekOfMonth(6));
  EXPECT_EQ(2, GetWeekOfMonth(7));
  EXPECT_EQ(5, GetWeekOfMonth(31));
}

TEST(DayEntries, LookupMatchesOnlyAtALineStart) {
  const char* file = "11/3 Party 1/3 cake\r\n1/3 Birthday\n1/3 Second\r\n";
  // "1/3 " also occurs inside "11/3 " and in the middle of the first line; neither counts, so the
  // first hit is on the second line.
  EXPECT_STREQ("Birthday", FindDayEntry(file, "1/3 "));
  // Several records of one day are joined with a line feed, in file order.
  EXPECT_STREQ("Birthday\nSecond", GetDayEntries(file, "1/3 "));
  EXPECT_STREQ("Party 1/3 cake", FindDayEntry(file, "11/3 "));
  EXPECT_STREQ("", FindDayEntry(file, "2/3 "));
  EXPECT_STREQ("", FindDayEntry(file, ""));
  EXPECT_STREQ("", FindDayEntry(nullptr, "1/3 "));
  // The last line needs no line end; a key alone gives an empty entry.
  EXPECT_STREQ("Labour", FindDayEntry("x\n1/5*Labour", "1/5*"));
  EXPECT_STREQ("", FindDayEntry("1/5*\r\n", "1/5*"));
  EXPECT_TRUE(IsRecordOfDay("1/3 x", "1/3 "));
  // Blanks in front of a key do not hide the record: what is found is what
  // a store replaces.
  const char* indented = "\t 05/3/2004 old\r\n";
  EXPECT_STREQ("old", FindDayEntry(indented, "05/3/2004 "));
  EXPECT_STREQ("old", GetDayEntries(indented, "05/3/2004 "));
  CString stored = indented;
  SetDayRecord(stored, "05/3/2004 ", "new", "");
  EXPECT_STREQ("05/3/2004 new\r\n", stored);
  EXPECT_FALSE(IsRecordOfDay("11/3 x", "1/3 "));
}

TEST(DayEntries, IndexFindsWhatTheWalkFinds) {
  // The lines hold keys that are prefixes of others, repeated days, empty entries, leading blanks
  // and stray CRs. These are the places where an index could part from the line by line walk.
  const char* awkward =
      "11/3 Party 1/3 cake\r\n"
      " \t1/3 Indented first\r\n"
      "1/3 Second\n"
      "1/3 \n"
      "\t\r5/3*holiday*starred\r\n"
      "5/3*\n"
      "1/3* x 1/3 y\n"
      "05/3/2004 a\r\n"
      "05/3/2004 dup\r\n"
      "5/3\r\n"
      "1/3a no\n"
      "5/3 *both\n"
      "2/3\r \n"
      "a\rb 1/3 c\n"
      "\r\n"
      "9/9 last";
  // Many of these keys are not in a form the format functions return, such as one without a
  // closing blank or star, or one that begins with a blank. The index must answer them like the
  // walk.
  const char* keys[] = {"1/3 ", "11/3 ", "5/3*", "1/3*", "05/3/2004 ", "5/3 ", "5/3 *",
                        "5/3", "1/3a", "9/9 ", "9/9 last", " 1/3 ", "\t1/3 ", "2/3\r ",
                        "a\rb ", "1/3 Second", "*", " ", "**", "1/3**", "", "3/3 "};
  const CDayEntryIndex index(awkward);
  for (const char* key : keys) EXPECT_STREQ(FindDayEntry(awkward, key), index.Find(key)) << key;
  EXPECT_STREQ("Indented first", index.Find("1/3 "));
  // The day has two records, and the first one wins.
  EXPECT_STREQ("a", index.Find("05/3/2004 "));
  EXPECT_STREQ("both", index.Find("5/3 *"));
  EXPECT_STREQ("", CDayEntryIndex(nullptr).Find("1/3 "));

  // Random texts and keys over the bytes that matter to the match.
  std::mt19937 random(7);
  const char alphabet[] = "1/3 *\t\r\n_a";
  // Gives 0 to most - 1 characters, so word(6) also yields empty keys. The modulus 10 covers the
  // ten characters of the alphabet and leaves out its closing NUL.
  auto word = [&](int most) {
    std::string text;
    for (int n = (int)(random() % most); n > 0; --n) text += alphabet[random() % 10];
    return text;
  };
  for (int round = 0; round < 300; ++round) {
    const std::string content = word(120);
    const CDayEntryIndex randomIndex(content.c_str());
    for (int k = 0; k < 20; ++k) {
      const std::string key = word(6);
      EXPECT_STREQ(FindDayEntry(content.c_str(), key.c_str()), randomIndex.Find(key.c_str()))
          << content << "|" << key;
    }
  }
}

TEST(DayEntries, HiddenBlock) {
  CString text = "Dentist[?CDATA{FG:(1),BG:(2)ICON:(c:\\a.gif)}?DATAC:)]";
  // Reading the block leaves the text alone; cutting it returns the same content and takes the
  // block with its markers out of the text.
  EXPECT_STREQ("FG:(1),BG:(2)ICON:(c:\\a.gif)", GetHiddenBlock(text));
  EXPECT_STREQ("FG:(1),BG:(2)ICON:(c:\\a.gif)", CutHiddenBlock(text));
  EXPECT_STREQ("Dentist", text);

  CString twice = "a[?CDATA{x}?DATAC:)]b[?CDATA{x}?DATAC:)]";
  // One call removes both blocks, so no marker is left in the visible text.
  EXPECT_STREQ("x", CutHiddenBlock(twice));
  EXPECT_STREQ("ab", twice);

  CString unclosed = "a[?CDATA{x";
  // Without the closing marker nothing is cut, and the text stays as it was.
  EXPECT_STREQ("", CutHiddenBlock(unclosed));
  EXPECT_STREQ("a[?CDATA{x", unclosed);
  EXPECT_STREQ("[?CDATA{x}?DATAC:)]", MakeHiddenBlock("x"));
  EXPECT_STREQ("", MakeHiddenBlock(""));
}

TEST(DayEntries, SplitDropsBlankLinesAndLeadingBlanks) {
  CStringArray records;
  // A "<br>" is a line break within an entry, so it does not split the record. Joining ends each
  // record with CR LF, whatever line ends were read.
  SplitDayRecords("\r\n  01/1/2004 New year\r\n\n05/3/2004 Dentist<br>Shopping", records);
  ASSERT_EQ(2, records.GetSize());
  EXPECT_STREQ("01/1/2004 New year", records[0]);
  EXPECT_STREQ("05/3/2004 Dentist<br>Shopping", records[1]);
  EXPECT_STREQ("01/1/2004 New year\r\n05/3/2004 Dentist<br>Shopping\r\n",
               JoinDayRecords(records));
}

TEST(DayEntries, SetDayRecordReplacesInPlaceOrAppends) {
  struct Case {
    const char* content;
    const char* key;
    const char* text;
    const char* block;
    const char* expected;
  } cases[] = {
      // Replaced where the day's first record stood, its other records gone.
      {"1/3 A\r\n2/3 B\r\n1/3 C\r\n", "1/3 ", "X\r\nY", "", "1/3 X<br>Y\r\n2/3 B\r\n"},
      // Appended, with the block at the end; the last line gets its CR LF.
      {"2/3 B", "05/3/2004 ", "Dentist\nShopping", "FG:(1),BG:(2)",
       "2/3 B\r\n05/3/2004 Dentist<br>Shopping[?CDATA{FG:(1),BG:(2)}?DATAC:)]\r\n"},
      // An empty text and block remove the day.
      {"1/3 A\n11/3 x 1/3 y\n", "1/3 ", "  ", "", "11/3 x 1/3 y\r\n"},
      // A block alone is still a record.
      {"", "1/3 ", "", "ICON:(a)", "1/3 [?CDATA{ICON:(a)}?DATAC:)]\r\n"},
      // Many records of the day, indented, first and last, blank lines between.
      {"1/3 a\n\n 1/3 b\n2/3 k\n\t1/3 c\n3/3 m\n1/3 d", "1/3 ", "N", "",
       "1/3 N\r\n2/3 k\r\n3/3 m\r\n"},
      {"2/3 k\n1/3 a\n1/3 b\n", "1/3 ", "", "", "2/3 k\r\n"},
      {"2/3 k\n1/3 a\n3/3 m\n1/3 b\n", "1/3 ", "N", "", "2/3 k\r\n1/3 N\r\n3/3 m\r\n"},
  };
  for (const Case& c : cases) {
    // The edit works on a copy that it rewrites as a whole: line breaks in the new text become
    // "<br>" to keep the record on one line, and bare line feeds between records become CR LF.
    CString content = c.content;
    SetDayRecord(content, c.key, c.text, c.block);
    EXPECT_STREQ(c.expected, content) << c.content;
  }
}

TEST(DayEntries, ReadingTellsMissingUnreadableAndBinaryFiles) {
  CScratchFolder folder;
  // The old content shows that a failed read empties the text.
  CString text = "left";
  EXPECT_EQ(kDayFileMissing, ReadDayEntriesFile(folder.Path("none.txt").c_str(), text));
  EXPECT_STREQ("", text);

  const std::string empty = folder.Path("empty.txt");
  CScratchFolder::WriteFile(empty, "");
  // A file of zero bytes is reported like one that does not exist.
  EXPECT_EQ(kDayFileMissing, ReadDayEntriesFile(empty.c_str(), text));

  const std::string utf16 = folder.Path("utf16.txt");
  // The length is passed because the text holds NULs. The literal is split so that "1" does not
  // join the hex escape before it, nor "3" the "\0" before it.
  CScratchFolder::WriteFile(utf16, std::string("\xFF\xFE" "1\0/\0" "3\0 \0", 10));
  EXPECT_EQ(kDayFileBinary, ReadDayEntriesFile(utf16.c_str(), text));
  EXPECT_STREQ("", text);

  const std::string big = folder.Path("big.txt");
  std::string line = "1/3 " + std::string(10 * 1024 * 1024, 'x') + "\r\n";
  CScratchFolder::WriteFile(big, line);
  ASSERT_EQ(kDayFileRead, ReadDayEntriesFile(big.c_str(), text));
  // The line is 10485760 characters plus four for the key and two for the line end, so a cut at
  // some buffer size would show here or in the entry length below.
  EXPECT_EQ((int)line.size(), text.GetLength());
  EXPECT_EQ(10 * 1024 * 1024, FindDayEntry(text, "1/3 ").GetLength());

  // A folder of that name exists but cannot be read as a file.
  EXPECT_EQ(kDayFileUnreadable, ReadDayEntriesFile(folder.Root().c_str(), text));
}

TEST(DayEntries, StoreDayRecordWritesWholeFilesAndLeavesBinaryOnesAlone) {
  CScratchFolder folder;
  const std::string notes = folder.Path("notes.txt");
  CScratchFolder::WriteFile(notes, "\r\n  01/1/2004 New year\r\n05/3/2004 Dentist");
  // Storing one day tidies the other records as well: the blank line and the indentation at the
  // top are gone afterwards.
  EXPECT_TRUE(StoreDayRecord(notes.c_str(), "05/3/2004 ", "Dentist\r\nShopping", "FG:(1)"));
  EXPECT_EQ("01/1/2004 New year\r\n05/3/2004 Dentist<br>Shopping[?CDATA{FG:(1)}?DATAC:)]\r\n",
            CScratchFolder::ReadFile(notes));

  const std::string created = folder.Path("new.txt");
  // The file does not exist yet and is created by the store.
  EXPECT_TRUE(StoreDayRecord(created.c_str(), "5/3*", "Holiday", ""));
  EXPECT_EQ("5/3*Holiday\r\n", CScratchFolder::ReadFile(created));

  const std::string binary = folder.Path("binary.txt");
  // Nine bytes with a NUL in the middle. The store must refuse such a file and leave its bytes as
  // they are.
  const std::string bytes("1/3 a\0b\r\n", 9);
  CScratchFolder::WriteFile(binary, bytes);
  EXPECT_FALSE(StoreDayRecord(binary.c_str(), "1/3 ", "x", ""));
  EXPECT_EQ(bytes, CScratchFolder::ReadFile(binary));
}

TEST(DayEntries, RecordsWithHiddenBlocksRoundTripByteExact) {
  const CString file =
      "05/3/2004 Dentist<br>Shopping[?CDATA{FG:(#FF0000)BG:(255)}?DATAC:)]\r\n"
      "5/3 Ann[?CDATA{ICON:(c:\\cake.gif)}?DATAC:)]\r\n"
      "1/5*Labour day\r\n";
  const char* keys[] = {"05/3/2004 ", "5/3 ", "1/5*"};
  for (const char* key : keys) {
    // What an editor reads of the day, written back unchanged.
    CString text = FindDayEntry(file, key);
    // The block is cut before "<br>" is replaced, so the replacement touches the visible text
    // alone and the block goes back unchanged.
    const CString block = CutHiddenBlock(text);
    text.Replace("<br>", "\r\n");
    CString content = file;
    SetDayRecord(content, key, text, block);
    EXPECT_STREQ(file, content) << key;
  }
  CStringArray records;
  SplitDayRecords(file, records);
  EXPECT_STREQ(file, JoinDayRecords(records));
}

TEST(DayEntries, DamagedTextsGiveEmptyOrPlainEntries) {
  // A lone CR is no line break; a missing final line end still ends the
  // last record; NUL bytes end a text read as a C string.
  EXPECT_STREQ("a\rb", FindDayEntry("1/3 a\rb", "1/3 "));
  // A CR in front of a key is skipped like a blank.
  EXPECT_STREQ("a", FindDayEntry("\r1/3 a", "1/3 "));
  EXPECT_STREQ("", FindDayEntry("", "1/3 "));
  EXPECT_STREQ("", FindDayEntry("\r\r\n\n", "1/3 "));
  // The text ends at the NUL for a C string reader, so the record behind it is not found.
  const std::string withNul("x\n\0" "1/3 a\n", 9);
  EXPECT_STREQ("", FindDayEntry(withNul.c_str(), "1/3 "));
  CString content = "1/3 a\r2/3 b";
  // After a lone CR "2/3 " is not at a line start, so it is no record to replace. The new one is
  // appended, once the open last line has received its CR LF.
  SetDayRecord(content, "2/3 ", "c", "");
  EXPECT_STREQ("1/3 a\r2/3 b\r\n2/3 c\r\n", content);
}
