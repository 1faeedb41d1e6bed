/*
 * Runs the template list, path, text, duplicate and remove functions on real files written into
 * the template folder. LoadTemplateList turns that folder into parallel arrays in objSettings, and
 * DuplicateTemplate and RemoveTemplate take an index into them, so the tests load the list before
 * they use an index. Failures that the user would see are collected by CCaughtRequests, which a
 * test clears just before the call it wants to observe.
 */
#include "engine/TemplateHost.h"

#include "tests/engine/TemplateTestSupport.h"

namespace {

class TemplateHost : public TemplateTest {};

TEST_F(TemplateHost, ListGivesTitlesNumberSuffixesAndTrayItems) {
  // This file is written first but comes second in the list, after Calendar. It has no TITLE, so
  // its name serves as the title, and the ending _#3 adds " (#3)".
  WriteTemplate("Clock_#3", "no title here");
  WriteTemplate("Calendar",
                "$=<TITLE:Month &amp; year>$=<SHOWINTRAY:Size, *Color,>"
                "$=<PARDSC:Color=Text colour>$=<PARACTION:Size=Edit[a:b]/>");
  LoadTemplateList(CString());
  ASSERT_EQ(2, objSettings.m_templateNames.GetSize());
  EXPECT_EQ(std::string("Calendar"), (const char*)objSettings.m_templateNames[0]);
  EXPECT_EQ(std::string("Month & year"), (const char*)objSettings.m_templateTitles[0]);
  EXPECT_EQ(std::string("Clock_#3 (#3)"), (const char*)objSettings.m_templateTitles[1]);
  // The comma at the end of the SHOWINTRAY list adds no third item.
  ASSERT_EQ(2, objSettings.m_templateItemFlags[0].GetSize());
  EXPECT_EQ(0u, objSettings.m_templateItemFlags[0][0]);
  EXPECT_EQ(1u, objSettings.m_templateItemFlags[0][1]);
  // Size has no PARDSC, so its own name is the title, while Color takes the declared one.
  EXPECT_EQ(std::string("Size"), (const char*)objSettings.m_templateItemTitles[0][0]);
  EXPECT_EQ(std::string("Text colour"), (const char*)objSettings.m_templateItemTitles[0][1]);
  EXPECT_EQ(std::string("Edit[a:b]"), (const char*)objSettings.m_templateItemActions[0][0]);
  EXPECT_EQ(0, objSettings.m_templateItemFlags[1].GetSize());
}

TEST_F(TemplateHost, ToggleAutoExcludesNeighboursAndPutsTheNewOneFirst) {
  WriteTemplate("New", "$=<AUTO-EXCLUDE:B, C>");
  Activate({"A", "B", "C", "D"});
  // Cleared first so that the 1 below can come only from the toggle.
  objSettings.m_templatesChanged = 0;
  EXPECT_EQ(1, ToggleTemplate("New"));
  EXPECT_EQ(1, objSettings.m_templatesChanged);
  // B and C are named by AUTO-EXCLUDE, so A, B, C, D becomes New, A, D.
  ASSERT_EQ(3, objSettings.m_activeTemplates.GetSize());
  EXPECT_EQ(std::string("New"), (const char*)objSettings.m_activeTemplates[0]);
  EXPECT_EQ(std::string("A"), (const char*)objSettings.m_activeTemplates[1]);
  EXPECT_EQ(std::string("D"), (const char*)objSettings.m_activeTemplates[2]);
  EXPECT_EQ(1, IsTemplateActive("New"));
  // Names are compared with regard to case.
  EXPECT_EQ(0, IsTemplateActive("new"));
  EXPECT_EQ(0, ToggleTemplate("New"));
  EXPECT_EQ(0, IsTemplateActive("New"));
}

TEST_F(TemplateHost, PathsOfFullNamesTemplatesAndProfileCopies) {
  EXPECT_EQ(std::string("C:\\x\\y.wpt"), (const char*)GetTemplatePath("C:\\x\\y.wpt"));
  EXPECT_EQ(TemplateFolderPath() + "y.wpt", (const char*)GetTemplatePath("y.wpt"));
  // The folder of the template is dropped and the dot of its extension becomes an underscore, so
  // Calendar.wpt gives Calendar_wpt.cfg.
  EXPECT_EQ(std::string((const char*)GetUserDataFolder()) + "Calendar_wpt.cfg",
            (const char*)GetTemplateConfigPath("C:\\t\\Calendar.wpt"));

  WriteTemplate("shipped", "first");
  const std::string copy = std::string((const char*)GetUserDataFolder()) + "shipped.wpt";
  // An existing copy is not overwritten, so one left from an earlier run would hide the text
  // "first".
  DeleteFileA(copy.c_str());
  EXPECT_EQ(copy, (const char*)GetTemplatePath("Profile:shipped.wpt"));
  EXPECT_EQ("first", CScratchFolder::ReadFile(copy));
  WriteTemplate("shipped", "second");  // copied once: the user's file stays
  GetTemplatePath("Profile:shipped.wpt");
  EXPECT_EQ("first", CScratchFolder::ReadFile(copy));
  DeleteFileA(copy.c_str());

  // A profile name that climbs out of the folder or starts at a root yields an empty path instead
  // of a copy.
  EXPECT_EQ(std::string(), (const char*)GetTemplatePath("Profile:..\\shipped.wpt"));
  EXPECT_EQ(std::string(), (const char*)GetTemplatePath("Profile:\\shipped.wpt"));
}

TEST_F(TemplateHost, TextIsTheConfigurationThenTheFile) {
  WriteTemplate("t", "  body");
  CString text;
  EXPECT_EQ(1, ReadTemplateText(GetTemplatePath("t.wpt"), &text));
  // Leading blanks are dropped from the start of the joined text only: alone the file reads
  // "body", but behind a configuration it keeps its two spaces.
  EXPECT_EQ(std::string("body"), (const char*)text);
  WriteConfig("t", "$=<PARVAL:a=1>\r\n");
  EXPECT_EQ(1, ReadTemplateText(GetTemplatePath("t.wpt"), &text));
  EXPECT_EQ(std::string("$=<PARVAL:a=1>\r\n  body"), (const char*)text);
  EXPECT_EQ(0, ReadTemplateText(GetTemplatePath("none.wpt"), &text));
}

TEST_F(TemplateHost, DuplicateTakesTheNextFreeNumberAndReportsWhenAllAreTaken) {
  WriteTemplate("Calendar", "cal");
  WriteTemplate("Calendar_#2", "two");
  WriteTemplate("Solo", "NO-DUPS");
  LoadTemplateList(CString());
  ASSERT_EQ(std::string("Calendar"), (const char*)objSettings.m_templateNames[0]);
  EXPECT_EQ(1, DuplicateTemplate(0));
  // Number 2 is taken, so the copy gets 3. The list is also refreshed, which makes four names with
  // Solo.
  EXPECT_EQ("cal", CScratchFolder::ReadFile(TemplateFolderPath() + "Calendar_#3.wpt"));
  EXPECT_EQ(4, objSettings.m_templateNames.GetSize());

  // Numbers 2 to 11 are now all in use, which leaves the duplicate no number to take.
  for (int n = 4; n <= 11; ++n) WriteTemplate("Calendar_#" + std::to_string(n), "x");
  LoadTemplateList(CString());
  CCaughtRequests::Texts().clear();
  EXPECT_EQ(0, DuplicateTemplate(0));
  ASSERT_EQ(1u, CCaughtRequests::Texts().size());
  EXPECT_NE(std::string::npos, CCaughtRequests::Texts()[0].find("could not be duplicated"));

  // The added files shift the positions in the list, so Solo is searched for by name.
  int solo = -1;
  for (int i = 0; i < objSettings.m_templateNames.GetSize(); ++i) {
    if (objSettings.m_templateNames[i] == "Solo") solo = i;
  }
  // The text NO-DUPS in a template forbids copies, and an index past the end is refused in the
  // same way.
  EXPECT_EQ(0, DuplicateTemplate(solo));
  EXPECT_EQ(0, DuplicateTemplate(500));
}

TEST_F(TemplateHost, RemoveDeletesTheFileAndReportsAFileHeldOpen) {
  WriteTemplate("Gone", "x");
  WriteTemplate("Held", "y");
  LoadTemplateList(CString());
  ASSERT_EQ(2, objSettings.m_templateNames.GetSize());
  const std::string held = TemplateFolderPath() + "Held.wpt";
  // The handle shares reading but not deletion, so Windows refuses to delete the file while it is
  // open.
  HANDLE open = CreateFileA(held.c_str(), GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0,
                            NULL);
  ASSERT_NE(INVALID_HANDLE_VALUE, open);
  CCaughtRequests::Texts().clear();
  EXPECT_EQ(0, RemoveTemplate(1));
  // Closed before the checks, because a failing ASSERT leaves the test at once and would keep the
  // file locked.
  CloseHandle(open);
  ASSERT_EQ(1u, CCaughtRequests::Texts().size());
  EXPECT_NE(std::string::npos, CCaughtRequests::Texts()[0].find("could not be removed"));
  EXPECT_TRUE(CheckPathExists(held.c_str()));

  // The failed removal left the list as it was, so index 0 is still Gone.
  EXPECT_EQ(1, RemoveTemplate(0));
  EXPECT_FALSE(CheckPathExists((TemplateFolderPath() + "Gone.wpt").c_str()));
  EXPECT_EQ(1, objSettings.m_templateNames.GetSize());
}

}  // namespace
