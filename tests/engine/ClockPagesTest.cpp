/*
 * Checks how clock pages are collected from a folder and which files count as belonging to a page.
 * The fixture writes small pages into a scratch folder, and Add runs AddClocksFromFolder on it
 * with the same two lists each time, so repeated calls within a test build on each other. Titles
 * and files are parallel lists: the same index means the same clock.
 */
#include "engine/ClockPages.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "tests/support/ScratchFolder.h"

namespace {

std::string Str(const CString& text) { return std::string((const char*)text); }

class ClockPagesTest : public ::testing::Test {
 protected:
  std::string Folder() const { return m_scratch.Root() + CScratchFolder::kSeparator; }
  void Page(const std::string& name, const std::string& text) const {
    CScratchFolder::WriteFile(m_scratch.Path(name), text);
  }
  // Returns only the number of pages added by this call, not the length of the lists.
  int Add() { return AddClocksFromFolder(Folder().c_str(), m_titles, m_files); }

  CScratchFolder m_scratch;
  CStringArray m_titles;
  CStringArray m_files;
};

TEST_F(ClockPagesTest, TitlesComeFromTheTitleElementOrTheFileName) {
  Page("a.html", "<html><body>no title here</body></html>");
  Page("b.html", "<html><head><TITLE>Big clock</TITLE></head></html>");
  Page("c.html", "<head><title>small &amp; round</title></head>");
  Page("current_wp.html", "<TITLE>the program's own page</TITLE>");
  Page("Dekorama-Wallpaper.html", "<TITLE>the desktop page</TITLE>");
  Page("notes.txt", "<TITLE>not a page</TITLE>");
  // Six files, three clocks: the program's two own pages are left out by name and the text file by
  // its extension.
  EXPECT_EQ(3, Add());
  ASSERT_EQ(3, m_titles.GetSize());
  ASSERT_EQ(3, m_files.GetSize());
  // Without a title element the file name minus its extension is used.
  EXPECT_EQ("a", Str(m_titles[0]));
  EXPECT_EQ("Big clock", Str(m_titles[1]));
  // The lower-case tag is found too, and the entity in it is decoded.
  EXPECT_EQ("small & round", Str(m_titles[2]));
  EXPECT_EQ(m_scratch.Path("b.html"), Str(m_files[1]));
}

TEST_F(ClockPagesTest, SubfoldersCountAndAtMostAHundredPagesAreTaken) {
  std::filesystem::create_directories(m_scratch.Path("deep"));
  for (int i = 0; i < 150; ++i) {
    char name[32];
    snprintf(name, sizeof(name), "p%03d.html", i);
    Page(name, "<TITLE>clock</TITLE>");
  }
  Page(std::string("deep") + CScratchFolder::kSeparator + "inner.html", "<TITLE>inner</TITLE>");
  // Path order puts the subfolder's page first.
  EXPECT_EQ(100, Add());
  EXPECT_EQ("inner", Str(m_titles[0]));
  EXPECT_EQ(m_scratch.Path("p000.html"), Str(m_files[1]));
  EXPECT_EQ(m_scratch.Path("p098.html"), Str(m_files[99]));
}

TEST_F(ClockPagesTest, AddingAFolderAgainListsNoPageTwice) {
  Page("a.html", "<TITLE>A</TITLE>");
  EXPECT_EQ(1, Add());
  Page("b.html", "<TITLE>B</TITLE>");
  // "a.html" is already listed, so only the new page is counted and added.
  EXPECT_EQ(1, Add());
  ASSERT_EQ(2, m_files.GetSize());
  EXPECT_EQ("B", Str(m_titles[1]));
}

TEST_F(ClockPagesTest, MissingOrEmptyFolderAddsNothing) {
  EXPECT_EQ(0, AddClocksFromFolder("", m_titles, m_files));
  EXPECT_EQ(0, AddClocksFromFolder(m_scratch.Path("nowhere").c_str(), m_titles, m_files));
  EXPECT_EQ(0, Add());
  EXPECT_EQ(0, m_files.GetSize());
}

TEST_F(ClockPagesTest, CompanionFilesAreNamedAfterThePage) {
  for (const char* name : {"blue.html", "blue.swf", "blue_old.html", "BLUE.JPG", "bluebird.jpg",
                           "blue", "blu.swf", ".html", "red.swf"}) {
    Page(name, "x");
  }
  // A folder that fits the name pattern must not be listed as a companion.
  std::filesystem::create_directories(m_scratch.Path("blue_folder"));
  CStringArray companions;
  // The stem is matched without regard to case and must be followed by something other than a
  // letter. That leaves out "bluebird.jpg", the bare "blue" and the page itself.
  EXPECT_EQ(3, ListClockCompanionFiles(m_scratch.Path("blue.html").c_str(), companions));
  std::set<std::string> found;
  // Collected into a set, because the order of the companions is not part of the check.
  for (int i = 0; i < companions.GetSize(); ++i) found.insert(Str(companions[i]));
  EXPECT_EQ(std::set<std::string>({m_scratch.Path("blue.swf"), m_scratch.Path("blue_old.html"),
                                   m_scratch.Path("BLUE.JPG")}),
            found);
  // A page without a name of its own has no companions.
  EXPECT_EQ(0, ListClockCompanionFiles(m_scratch.Path(".html").c_str(), companions));
  // The list held three entries from the call before, so the function empties it first.
  EXPECT_EQ(0, companions.GetSize());
}

}  // namespace
