/*
 * Checks three pieces of the notes code that need no window or picture file: reading a skin
 * definition from text, building the cache ids of skin pictures, and keeping a history list. Each
 * test hands literal text or values to the function and reads the result from a record or array of
 * its own, so the tests share nothing and can run in any order.
 */
#include "notes/NoteSkin.h"

#include <gtest/gtest.h>

#include <string>

#include "notes/NoteHistory.h"

namespace {

std::string Str(const CString& text) { return std::string((const char*)text); }

// The same definition comes twice, with bare line feeds and with CR LF. The first text also stops
// without a line end, so its last key has to be read up to the end of the string.
TEST(SkinDefinitionTest, ValuesAreReadFromTheirLines) {
  const char* const texts[] = {
      "TITLE=Yellow paper\nAUTHOR= Ann \nTCOLOR=255\nBCOLOR=65280x\nICON_LALIGN=-3\n"
      "ICON_TALIGN=7\nICON_XDELTA=1.5\nICON_YDELTA=-0.25\nICON0_TITLE=Pin\nICON1_TITLE=Clip",
      "TITLE=Yellow paper\r\nAUTHOR= Ann \r\nTCOLOR=255\r\nBCOLOR=65280x\r\nICON_LALIGN=-3\r\n"
      "ICON_TALIGN=7\r\nICON_XDELTA=1.5\r\nICON_YDELTA=-0.25\r\nICON0_TITLE=Pin\r\n"
      "ICON1_TITLE=Clip\r\n",
  };
  for (const char* text : texts) {
    CNoteSkin skin;
    ParseSkinDefinition(text, 2, skin);
    EXPECT_EQ("Yellow paper", Str(skin.m_title));
    // The blanks around the value are trimmed, and no carriage return may stay behind in the
    // second text.
    EXPECT_EQ("Ann", Str(skin.m_author));
    EXPECT_EQ(255u, skin.m_textColor);
    // Reading stops at the first character that is no digit: "65280x" gives 65280.
    EXPECT_EQ(65280u, skin.m_bgColor);
    EXPECT_EQ(-3, skin.m_iconLeftAlign);
    EXPECT_EQ(7, skin.m_iconTopAlign);
    EXPECT_DOUBLE_EQ(1.5, skin.m_iconXDelta);
    EXPECT_DOUBLE_EQ(-0.25, skin.m_iconYDelta);
    ASSERT_EQ(2, skin.m_iconTitles.GetSize());
    EXPECT_EQ("Pin", Str(skin.m_iconTitles[0]));
    EXPECT_EQ("Clip", Str(skin.m_iconTitles[1]));
  }
}

TEST(SkinDefinitionTest, KeysCountOnlyAtALineStart) {
  CNoteSkin skin;
  // The icon title comes first, and its key holds "TITLE=".
  ParseSkinDefinition("ICON0_TITLE=Pin\nTCOLOR=\nICON2_TITLE=gap\nTITLE=Real\n", 4, skin);
  EXPECT_EQ("Real", Str(skin.m_title));
  EXPECT_EQ(0u, skin.m_textColor);  // no digits
  ASSERT_EQ(1, skin.m_iconTitles.GetSize());  // icon 1 has no title: the list ends

  CNoteSkin untitled;
  ParseSkinDefinition("ICON0_TITLE=Pin\nAUTHOR=x", 4, untitled);
  // Without a title of its own the skin is named after the number passed in. The "TITLE=" inside
  // the icon's key must not fill the gap.
  EXPECT_EQ("Skin #4", Str(untitled.m_title));
  CNoteSkin empty;
  // A null text is allowed and leaves the defaults.
  ParseSkinDefinition(nullptr, 0, empty);
  EXPECT_EQ("Skin #0", Str(empty.m_title));
  EXPECT_EQ(0, empty.m_iconTitles.GetSize());
}

// Icon titles in any order: the first line of each number counts, even
// when it is empty, and only a number written plainly at a line start.
TEST(SkinDefinitionTest, IconTitlesOutOfOrderAndAwkward) {
  CNoteSkin skin;
  ParseSkinDefinition(
      "ICON2_TITLE= Two \r\n"
      "x ICON1_TITLE=Inside\n"
      "ICON01_TITLE=Zero-led\n"
      "ICON0_TITLE=Zero\n"
      "ICON0_TITLE=Again\n"
      "ICON1_TITLEX=No\n"
      "ICON 1_TITLE=No\n"
      "ICON1_TITLE=One\n"
      "ICON3_TITLE=\n"
      "ICON3_TITLE=Late\n"
      "ICON4_TITLE=Unreached",
      1, skin);
  // Number 3 ends the list: its first line is empty and counts, so "Late" comes too late and icon
  // 4 is never reached.
  ASSERT_EQ(3, skin.m_iconTitles.GetSize());
  EXPECT_EQ("Zero", Str(skin.m_iconTitles[0]));
  EXPECT_EQ("One", Str(skin.m_iconTitles[1]));
  EXPECT_EQ("Two", Str(skin.m_iconTitles[2]));

  CNoteSkin last;
  ParseSkinDefinition("ICON1_TITLE=B\nICON0_TITLE=A", 1, last);  // no line end
  ASSERT_EQ(2, last.m_iconTitles.GetSize());
  EXPECT_EQ("B", Str(last.m_iconTitles[1]));
}

TEST(SkinDefinitionTest, ImageIdsAndCopies) {
  CString id;
  // This form fills the string it is given and returns the same pointer; the form below returns
  // the id by value.
  EXPECT_EQ(&id, MakeSkinImageId(&id, 1, "ICO_TN", 12));
  EXPECT_EQ("ICO_TN_s1_12", Str(id));
  // The skin number is printed unsigned, so the highest DWORD does not turn into -1.
  EXPECT_EQ("TEXT_s4294967295_0", Str(MakeSkinImageId(0xFFFFFFFFu, "TEXT", 0)));

  CNoteSkin source;
  source.m_iconTitles.Add("a");
  source.m_iconCount = 3;
  CNoteSkin copy;
  copy.m_iconTitles.Add("old");
  copy.m_iconTitles.Add("older");
  // Assignment replaces the two old titles with the single new one. Appending would leave three.
  copy = source;
  ASSERT_EQ(1, copy.m_iconTitles.GetSize());
  EXPECT_EQ("a", Str(copy.m_iconTitles[0]));
  EXPECT_EQ(3, copy.m_iconCount);
}

TEST(NoteHistoryTest, NewestFirstWithoutDuplicatesCutToTheLength) {
  CStringArray history;
  // Eleven values go into a list of ten, so file0, the oldest, drops off the end.
  for (int i = 0; i < 11; ++i) {
    CString value;
    value.Format("file%d", i);
    AddToNoteHistory(history, value, 10);
  }
  ASSERT_EQ(10, history.GetSize());
  EXPECT_EQ("file10", Str(history[0]));
  EXPECT_EQ("file1", Str(history[9]));
  // An existing entry keeps its place; case counts.
  AddToNoteHistory(history, "file5", 10);
  EXPECT_EQ("file10", Str(history[0]));
  EXPECT_EQ(10, history.GetSize());
  AddToNoteHistory(history, "FILE5", 10);
  EXPECT_EQ("FILE5", Str(history[0]));
  AddToNoteHistory(history, "", 10);
  EXPECT_EQ("FILE5", Str(history[0]));
  // A length above the menu's range is held to it.
  CStringArray big;
  for (int i = 0; i < 150; ++i) {
    CString value;
    value.Format("%d", i);
    AddToNoteHistory(big, value, 1000);
  }
  // 150 different values with a length of 1000 still stop at kMaxNoteHistory.
  EXPECT_EQ((int)kMaxNoteHistory, big.GetSize());
}

}  // namespace
