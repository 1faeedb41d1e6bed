/*
 * Checks which files and list entries disappear when the chosen clock is deleted, and what the
 * user is told. Each test sets the active clock and the remembered answer through Delete, which
 * runs DeleteSelectedClock on the global objSettings. The result is read back from the scratch
 * folder, the two clock lists and the caught messages. SetUp saves the global values it replaces
 * and TearDown puts them back, so other tests in the same program are not affected.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/AppSettings.h"
#include "engine/ClockPages.h"
#include "support/Translation.h"
#include "tests/engine/SettingsTestSupport.h"
#include "tests/support/ScratchFolder.h"

extern CAppSettings objSettings;

namespace {

// Files matching the stem "blue", one that merely starts with the same letters, a page with an
// empty stem and an unrelated page. Left reports in this order.
const char* const kFixture[] = {"blue.html", "blue.swf", "blue_old.html", "bluebird.jpg",
                                ".html", "red.html"};

class ClockDeletionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : kFixture) CScratchFolder::WriteFile(m_scratch.Path(name), "<TITLE>x</TITLE>");
    m_titles.Copy(objSettings.m_clockTitles);
    m_files.Copy(objSettings.m_clockFiles);
    m_active = objSettings.m_HTML_ACTIVECLOCKS;
    m_warn = objSettings.m_delClockWarn;
    objSettings.m_clockTitles.RemoveAll();
    objSettings.m_clockFiles.RemoveAll();
    // Only three of the six files are listed as clocks; the others just lie in the folder.
    AddClock("Blue", "blue.html");
    AddClock("Nameless", ".html");
    AddClock("Red", "red.html");
  }
  void TearDown() override {
    objSettings.m_clockTitles.Copy(m_titles);
    objSettings.m_clockFiles.Copy(m_files);
    objSettings.m_HTML_ACTIVECLOCKS = m_active;
    objSettings.m_delClockWarn = m_warn;
  }
  // Title and file go in at the same index, as the two lists are parallel.
  void AddClock(const char* title, const char* file) {
    objSettings.m_clockTitles.Add(title);
    objSettings.m_clockFiles.Add(m_scratch.Path(file).c_str());
  }
  bool Exists(const char* name) const { return std::filesystem::exists(m_scratch.Path(name)); }
  // Names the fixture files still on disk, so one comparison shows both what went and what stayed.
  std::string Left() const {
    std::string left;
    for (const char* name : kFixture) {
      if (Exists(name)) left += std::string(left.empty() ? "" : " ") + name;
    }
    return left;
  }
  std::string Titles() const {
    std::string titles;
    for (int i = 0; i < objSettings.m_clockTitles.GetSize(); ++i) {
      titles += std::string(i ? " " : "") + (const char*)objSettings.m_clockTitles[i];
    }
    return titles;
  }
  // A remembered answer of 1 deletes without asking, while 0 brings up the question.
  void Delete(const char* active, DWORD rememberedAnswer) {
    objSettings.m_HTML_ACTIVECLOCKS = active;
    objSettings.m_delClockWarn = rememberedAnswer;
    DeleteSelectedClock();
  }

  CScratchFolder m_scratch;
  CCaughtRequests m_requests;
  CStringArray m_titles, m_files;
  CString m_active;
  DWORD m_warn;
};

TEST_F(ClockDeletionTest, PageAndFilesNamedAfterItGoTheRestStays) {
  Delete("Blue", 1);
  // "blue.swf" and "blue_old.html" go with the page, but in "bluebird.jpg" a letter follows the
  // stem, so it stays.
  EXPECT_EQ("bluebird.jpg .html red.html", Left());
  EXPECT_EQ("Nameless Red", Titles());
  EXPECT_EQ(2, objSettings.m_clockFiles.GetSize());
  EXPECT_TRUE(objSettings.m_HTML_ACTIVECLOCKS.IsEmpty());
  // One message in all: the report of success, with no question before it.
  ASSERT_EQ(1u, CCaughtRequests::Texts().size());
  EXPECT_EQ("'Blue' Deleted successfully!", CCaughtRequests::Texts()[0]);
}

TEST_F(ClockDeletionTest, ACompanionPageThatIsAClockLeavesTheListToo) {
  // Makes four clocks. Two go in one deletion, as the companion file is itself listed, and two
  // remain.
  AddClock("Old blue", "blue_old.html");
  Delete("Blue", 1);
  EXPECT_EQ("bluebird.jpg .html red.html", Left());
  EXPECT_EQ("Nameless Red", Titles());
  EXPECT_EQ(2, objSettings.m_clockFiles.GetSize());
}

TEST_F(ClockDeletionTest, APageWithoutANameTakesNothingElseAlong) {
  Delete("Nameless", 1);
  // The stem of ".html" is empty and would fit every file name, so only the page itself may go.
  EXPECT_EQ("blue.html blue.swf blue_old.html bluebird.jpg red.html", Left());
  EXPECT_EQ("Blue Red", Titles());
}

TEST_F(ClockDeletionTest, AnsweringNoChangesNothingAndForgetsTheAnswer) {
  Delete("Blue", 0);  // asked; the caught question answers No
  EXPECT_EQ("blue.html blue.swf blue_old.html bluebird.jpg .html red.html", Left());
  EXPECT_EQ("Blue Nameless Red", Titles());
  EXPECT_EQ("Blue", Str(objSettings.m_HTML_ACTIVECLOCKS));
  // A No is not stored, so the next deletion asks again.
  EXPECT_EQ(0u, objSettings.m_delClockWarn);
  ASSERT_EQ(1u, CCaughtRequests::Texts().size());
  EXPECT_EQ("Do you really want to delete this clock?\nIt can not be undone!",
            CCaughtRequests::Texts()[0]);
}

TEST_F(ClockDeletionTest, RandomOrUnknownClockDeletesNothing) {
  for (const char* active : {"Random clock", "Green", ""}) {
    Delete(active, 1);
    EXPECT_EQ("blue.html blue.swf blue_old.html bluebird.jpg .html red.html", Left()) << active;
    EXPECT_EQ("Blue Nameless Red", Titles()) << active;
    // The caught texts add up over the loop, so none of the three names may raise a question or a
    // report.
    EXPECT_TRUE(CCaughtRequests::Texts().empty()) << active;
  }
}

TEST_F(ClockDeletionTest, APageThatStaysIsReportedAsNotDeleted) {
  // Held open without sharing delete access, the page cannot go.
  HANDLE held = CreateFileA(m_scratch.Path("red.html").c_str(), GENERIC_READ, FILE_SHARE_READ, NULL,
                            OPEN_EXISTING, 0, NULL);
  ASSERT_NE(INVALID_HANDLE_VALUE, held);
  Delete("Red", 1);
  // Released only after the attempt, so that the scratch folder can be removed later.
  CloseHandle(held);
  EXPECT_TRUE(Exists("red.html"));
  // The clock leaves the list even though its file could not be deleted.
  EXPECT_EQ("Blue Nameless", Titles());
  ASSERT_EQ(1u, CCaughtRequests::Texts().size());
  EXPECT_EQ("Can`t delete 'Red'!", CCaughtRequests::Texts()[0]);
}

}  // namespace
