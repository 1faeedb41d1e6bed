// Taking a day's entry out of a day-entries text and putting it back.
#include "engine/ZoneNoteEntries.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace {

std::string S(const CString& text) { return std::string((const char*)text); }

TEST(ZoneNoteEntries, TwoLinesOfAKeyBecomeOneRecordAtTheEnd) {
  CString content = "A other\r\nK first\r\nB keep\r\nK second\r\nC last\r\n";
  CNoteEntryLook look;
  const CString note = MakeNoteText(TakeNoteEntry(content, "K "), &look);
  EXPECT_EQ(S(note), "first\nsecond");
  EXPECT_EQ(look.found, 0);
  PutNoteEntry(content, "K ", note, "FG:(255),BG:(65280)");
  EXPECT_EQ(S(content), "A other\r\nB keep\r\nC last\r\n"
                        "K first<br>second[?CDATA{FG:(255),BG:(65280)}?DATAC:)]\r\n");
}

// Every record ends with CR LF, the last one too; the other records keep
// their bytes (blanks at either end included); lines of blanks go, and so
// does the key's record when its note is empty.
TEST(ZoneNoteEntries, RecordsAreWrittenBackWithCrLfAndNoBareKey) {
  struct Case {
    const char* content;
    const char* note;
    const char* written;
  } cases[] = {
      {"  05/3/2004 x \r\n25/12/2026 \r\nA\tb", "", "  05/3/2004 x \r\nA\tb\r\n"},
      {"a\n\r\n   \r\n\tb\n", "one\r\ntwo ", "a\r\n\tb\r\n25/12/2026 one<br>two\r\n"},
      {"x\r\r\n", " a\rb\n", "x\r\r\n25/12/2026 a<br>b\r\n"},
      {"25/12/2026 old\r\n", " \r\n\t", ""},
      {"", "new", "25/12/2026 new\r\n"},
  };
  for (const Case& c : cases) {
    CString content = c.content;
    TakeNoteEntry(content, "25/12/2026 ");
    PutNoteEntry(content, "25/12/2026 ", c.note, "");
    EXPECT_EQ(S(content), c.written) << c.content;
  }
}

TEST(ZoneNoteEntries, KeysMatchOnlyAtLineStartsAndStopAtABareKeyLine) {
  struct Case {
    const char* content;
    const char* key;
    const char* taken;
    const char* left;
  } cases[] = {
      {"1/3/2004 x\n11/3/2004 y\n", "1/3/2004 ", "x\n", "\n11/3/2004 y\n\n"},
      {"K a\nK \nK b\n", "K ", "a\n\n", "\nK b\n\n"},
      {"other\n", "K ", "", "\nother\n\n"},
      {"", "K ", "", "\n\n"},
      {"x\r\r\nK b", "K ", "b\n", "\nx\r\n"},
      {"K a\r\nK \r\nK b", "K ", "a\n\n", "\nK b\n"},
  };
  for (const Case& c : cases) {
    CString content = c.content;
    EXPECT_EQ(S(TakeNoteEntry(content, c.key)), c.taken) << c.content;
    EXPECT_EQ(S(content), c.left) << c.content;
  }
}

TEST(ZoneNoteEntries, ALargeFileIsWalkedOnce) {
  // 200,000 lines, every other one the key's: each taken line used to be
  // searched for from the start and cut out of the whole text.
  std::string file, left = "\n", taken;
  for (int i = 0; i < 100000; ++i) {
    const std::string n = std::to_string(i);
    file += "K " + n + "\r\nB " + n + "\r\n";
    left += "B " + n + "\n";
    taken += n + "\n";
  }
  left += "\n";
  CString content = file.c_str();
  const auto started = std::chrono::steady_clock::now();
  const CString entry = TakeNoteEntry(content, "K ");
  const auto took = std::chrono::steady_clock::now() - started;
  EXPECT_TRUE(S(entry) == taken);
  EXPECT_TRUE(S(content) == left);
  EXPECT_LT(std::chrono::duration_cast<std::chrono::seconds>(took).count(), 5);
}

TEST(ZoneNoteEntries, TheHiddenBlockGivesTheLookAndLeavesTheText) {
  CNoteEntryLook look;
  const CString note =
      MakeNoteText("  one<br>two[?CDATA{FG:(1),BG:(#0000FF)ICON:(C:\\i.gif)}?DATAC:)]\n", &look);
  EXPECT_EQ(S(note), "one\ntwo");
  EXPECT_EQ(look.found, 1);
  EXPECT_EQ(look.text, 1u);
  EXPECT_EQ(look.background, 0xFF0000u);
  EXPECT_EQ(S(look.icon), "C:\\i.gif");
}

TEST(ZoneNoteEntries, LookDataOnlyForColoursThatDifferFromEachOtherAndTheDefaults) {
  EXPECT_EQ(S(MakeNoteLookData(1, 2, 1, 2, "")), "");
  EXPECT_EQ(S(MakeNoteLookData(5, 5, 1, 2, "")), "");
  EXPECT_EQ(S(MakeNoteLookData(1, 3, 1, 2, "")), "FG:(1),BG:(3)");
  EXPECT_EQ(S(MakeNoteLookData(1, 2, 1, 2, "C:\\i.gif")), "ICON:(C:\\i.gif)");
  // An empty note drops the block; without a key the note is the file.
  CString content = "\nx\n";
  PutNoteEntry(content, "K ", "", "FG:(1),BG:(3)");
  EXPECT_EQ(S(content), "x\r\n");
  PutNoteEntry(content, "", " whole\r\ntext ", "FG:(1),BG:(3)");
  EXPECT_EQ(S(content), "whole\r\ntext");
}

}  // namespace
