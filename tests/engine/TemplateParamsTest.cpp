/*
 * Checks the store of template parameters and how it is saved. Values set by name are written by
 * SaveTemplateConfig as PARVAL tags into the configuration file of the edited template, and the
 * tray window is asked for a new wallpaper. The store and the edited path are shared by the whole
 * process, so each test clears both when it ends.
 */
#include "engine/TemplateParams.h"

#include "engine/TrayWindowLink.h"
#include "support/TextBetween.h"
#include "tests/engine/TemplateTestSupport.h"

namespace {

class TemplateParams : public TemplateTest {
 protected:
  void TearDown() override {
    objTemplateParams.Clear();
    SetEditedTemplatePath(NULL);
    TemplateTest::TearDown();
  }
};

TEST_F(TemplateParams, EntriesKeepTheirAddressesAsTheStoreGrows) {
  int& first = objTemplateParams.SetInt("first", 7, NULL);
  CString& text = objTemplateParams.SetText("text", "t");
  COLORREF& color = objTemplateParams.SetColor("color", RGB(1, 2, 3));
  // Adds enough entries of each kind to make the store grow; references handed out earlier must
  // still point to their entries.
  for (int i = 0; i < 50; ++i) {
    const std::string name = "p" + std::to_string(i);
    objTemplateParams.SetInt(name.c_str(), i, NULL);
    objTemplateParams.SetText(name.c_str(), "x");
    objTemplateParams.SetColor(name.c_str(), 0);
  }
  EXPECT_EQ(&first, objTemplateParams.GetIntRef("first"));
  EXPECT_EQ(7, first);
  EXPECT_EQ(&text, &objTemplateParams.SetText("text", "again"));
  EXPECT_EQ(&color, &objTemplateParams.SetColor("color", 5));
  // A value written under one unknown name must not show up under another, which still reads 0.
  int* unknown = objTemplateParams.GetIntRef("unknown");
  *unknown = 9;
  EXPECT_EQ(0, *objTemplateParams.GetIntRef("other"));
}

TEST_F(TemplateParams, SaveWritesTheEditedTemplatesFileAndAsksForARedraw) {
  WriteTemplate("Calendar", "x");
  const std::string path = TemplateFolderPath() + "Calendar.wpt";
  // The save creates this file, not WriteConfig, so it is listed here for TearDown to delete.
  m_configs.push_back((const char*)GetTemplateConfigPath(path.c_str()));
  // The choices are separated by tabs and counted from 0, so 1 selects "C:\two", saved as
  // "list-PATH".
  objTemplateParams.SetInt("list", 1, "C:\\one\tC:\\two");
  objTemplateParams.SetText("caption", "a>b");
  objTemplateParams.SetColor("tint", RGB(255, 0, 16));
  objTemplateParams.SetDate("when", "07.12.2005 10:00:00");
  objTemplateParams.SetFont("face", "[Arial][12]");
  SetEditedTemplatePath(path.c_str());

  // Static because the functions of the local struct cannot reach ordinary locals.
  static std::vector<UINT> posted;
  static int request = 0;
  posted.clear();
  struct Tray {
    static BOOL Post(UINT message, WPARAM wParam, LPARAM) {
      // Any message other than WM_COMMAND is recorded as 0 and so fails the comparison below.
      posted.push_back(message == WM_COMMAND ? (UINT)wParam : 0);
      return TRUE;
    }
    static void Request(int value) { request = value; }
  };
  CTrayWindowHandlers handlers = {};
  handlers.post = &Tray::Post;
  handlers.setChangeRequest = &Tray::Request;
  SetTrayWindowHandlers(&handlers);
  EXPECT_EQ(0, SaveTemplateConfig(0, 2, NULL));
  EXPECT_TRUE(posted.empty());
  objSettings.m_templatesChanged = 0;
  EXPECT_EQ(0, SaveTemplateConfig(1, 1, NULL));
  SetTrayWindowHandlers(NULL);
  EXPECT_EQ(1, objSettings.m_templatesChanged);
  EXPECT_EQ(-2, request);
  EXPECT_EQ(std::vector<UINT>{ID_CHANGE_WALLPAPER}, posted);

  CString text;
  ASSERT_EQ(1, ReadTemplateText(CString(path.c_str()), &text));
  // 29 is the length of the fixed text around the path: 27 characters before it and 2 after.
  EXPECT_EQ(std::string("$=<Configuration file for '") + path + "'>",
            std::string((const char*)text).substr(0, path.size() + 29));
  EXPECT_EQ(std::string("a>b"), (const char*)GetTextBetween("$=<PARVAL:caption=", ">", text));
  EXPECT_EQ(std::string("1"), (const char*)GetTextBetween("$=<PARVAL:list=", ">", text));
  EXPECT_EQ(std::string("C:\\two"), (const char*)GetTextBetween("$=<PARVAL:list-PATH=", ">", text));
  // Red comes first in the file, and 16 is written as hexadecimal 10.
  EXPECT_EQ(std::string("#FF0010"), (const char*)GetTextBetween("$=<PARVAL:tint=", ">", text));
  EXPECT_EQ(std::string("07.12.2005 10:00:00"),
            (const char*)GetTextBetween("$=<PARVAL:when=", ">", text));
  EXPECT_NE(-1, text.Find("$=<PARVAL:face=["));
}

}  // namespace
