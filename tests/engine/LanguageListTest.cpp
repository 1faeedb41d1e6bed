/*
 * Checks that a folder's language list follows from how many .lng files it holds.
 * BuildLanguageListFrom gets the folder with a closing separator, fills the names array, corrects
 * the chosen language number and leaves the tab-separated names in g_languageChoiceText. That
 * global outlives a call, so its starting text can be seen only before a build.
 */
#include "engine/LanguageList.h"

#include <gtest/gtest.h>

#include <string>

#include "support/Translation.h"
#include "tests/support/ScratchFolder.h"

namespace {

std::string Str(const CString& text) { return std::string((const char*)text); }

// Every test runs in a process of its own, so this one sees the text as
// the program starts with it.
TEST(LanguageList, ChoiceTextBeforeTheFirstBuild) {
  EXPECT_EQ("English\tRussian", Str(g_languageChoiceText));
}

TEST(LanguageList, OneLanguageOrNoneOffersEnglishOnly) {
  for (int files : {0, 1}) {
    CScratchFolder folder;
    if (files) CScratchFolder::WriteFile(folder.Path("Dekorama_l1.lng"), "LangName1=Russian\n");
    CScratchFolder::WriteFile(folder.Path("readme.txt"), "not a language");
    CStringArray names;
    // The old entry must be gone afterwards, and language 3 must fall back to 0, the one valid
    // number in a list of one.
    names.Add("left over");
    int language = 3;
    EXPECT_EQ(1, BuildLanguageListFrom((folder.Root() + CScratchFolder::kSeparator).c_str(), names,
                                       &language));
    ASSERT_EQ(1, names.GetSize());
    EXPECT_EQ("English", Str(names[0]));
    EXPECT_EQ(0, language);
    EXPECT_EQ("English", Str(g_languageChoiceText));
  }
}

TEST(LanguageList, EachFileCountsOneLanguageNumber) {
  CScratchFolder folder;
  // The names of the files are not read: only how many there are.
  for (const char* name : {"a.lng", "b.lng", "zz_l7.lng"}) CScratchFolder::WriteFile(folder.Path(name), "");
  CScratchFolder::WriteFile(folder.Path("sub.lng.bak"), "");
  CStringArray names;
  // With three names 2 is the last valid number, so the build must keep it.
  int language = 2;
  EXPECT_EQ(3, BuildLanguageListFrom((folder.Root() + CScratchFolder::kSeparator).c_str(), names,
                                     &language));
  ASSERT_EQ(3, names.GetSize());
  std::string expected;
  for (int n = 0; n < 3; ++n) {
    EXPECT_EQ(Str(GetLanguageName(n)), Str(names[n]));
    // The tab goes before each name but the first, so none may end the text.
    expected += (n ? "\t" : "") + Str(GetLanguageName(n));
  }
  EXPECT_EQ(2, language);
  EXPECT_EQ(expected, Str(g_languageChoiceText));
  EXPECT_NE('\t', Str(g_languageChoiceText).back());
}

}  // namespace
