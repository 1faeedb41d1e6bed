#include "engine/TemplateConfigText.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/TemplateHeader.h"
#include "support/TextBetween.h"

namespace {

std::string S(const CString& text) { return std::string((const char*)text); }

TEST(TemplateConfigText, GroupsInOrderSortedWithinAGroup) {
  CTemplateConfigText config("C:\\Dekorama\\Template\\Calendar.wpt");
  config.AddColor("tint", RGB(255, 0, 16));
  config.AddText("zeta", "z");
  config.AddInt("width", 5, NULL);
  config.AddText("alpha", "a");
  config.AddInt("count", 2, NULL);
  config.AddDate("when", "07.12.2005 10:00:00");
  config.AddFont("face", "<Arial><12>");
  EXPECT_EQ(
      "$=<Configuration file for 'C:\\Dekorama\\Template\\Calendar.wpt'>\r\n"
      "$=<PARVAL:count=2>\r\n"
      "$=<PARVAL:width=5>\r\n"
      "$=<PARVAL:alpha=a>\r\n"
      "$=<PARVAL:zeta=z>\r\n"
      "$=<PARVAL:when=07.12.2005 10:00:00>\r\n"
      "$=<PARVAL:tint=#FF0010>\r\n"
      "$=<PARVAL:face=[Arial][12]>\r\n",
      S(config.GetText()));
}

TEST(TemplateConfigText, ValuesReadBackWholeAndPlantNoHeaderItems) {
  const char* values[] = {"a>b", "say \"hi\" & go", "$=<RENDER:evil.dll>", "x<y"};
  for (const char* value : values) {
    CTemplateConfigText config("t.wpt");
    config.AddText("p", value);
    const CString text = config.GetText();
    EXPECT_EQ(value, S(GetTextBetween("$=<PARVAL:p=", ">", text))) << value;
    CTemplateRenderInfo info;
    ReadTemplateRenderInfo(text, info);
    EXPECT_FALSE(info.hasRenderer) << value;
  }
}

TEST(TemplateConfigText, PathLinesOnlyForAValidChoice) {
  struct Case {
    int value;
    const char* list;
    const char* expected;
  } cases[] = {
      {1, "C:\\a\tC:\\b", "$=<PARVAL:d=1>\r\n$=<PARVAL:d-PATH=C:\\b>\r\n"},
      {0, "C:\\a\tC:\\b", "$=<PARVAL:d=0>\r\n$=<PARVAL:d-PATH=C:\\a>\r\n"},
      {2, "C:\\a\tC:\\b", "$=<PARVAL:d=2>\r\n"},
      {-1, "C:\\a", "$=<PARVAL:d=-1>\r\n"},
      {0, "", "$=<PARVAL:d=0>\r\n"},
      {0, NULL, "$=<PARVAL:d=0>\r\n"},
  };
  for (const Case& c : cases) {
    CTemplateConfigText config("t");
    config.AddInt("d", c.value, c.list);
    EXPECT_EQ(std::string("$=<Configuration file for 't'>\r\n") + c.expected, S(config.GetText()))
        << c.value;
  }
}

TEST(TemplateHeader, ModuleAndProfileNameChecks) {
  EXPECT_TRUE(IsSafeModuleName("Paintrix.dll"));
  const char* refused[] = {"", "..\\r.dll", "C:\\r.dll", "a/r.dll", "r.dll:stream", "..", "a..b"};
  for (const char* name : refused) EXPECT_FALSE(IsSafeModuleName(name)) << name;
  EXPECT_TRUE(IsSafeProfileName("notes\\cal.txt"));
  EXPECT_FALSE(IsSafeProfileName("..\\x"));
  EXPECT_FALSE(IsSafeProfileName("a\\..\\..\\x"));
  EXPECT_FALSE(IsSafeProfileName("\\x"));
  EXPECT_FALSE(IsSafeProfileName("/x"));
}

TEST(TemplateHeader, RenderInfoDefaults) {
  CTemplateRenderInfo info;
  ReadTemplateRenderInfo("$=<RENDER:Paintrix.dll>", info);
  EXPECT_TRUE(info.hasRenderer);
  EXPECT_EQ("Paintrix.dll", S(info.module));
  EXPECT_EQ("fg", S(info.layer));
  EXPECT_EQ("DONTCARE", S(info.online));
  ReadTemplateRenderInfo("$=<HINTS:RENDER-LAYER=(bg-1),ONLINE-STATE=(ONLINE)>", info);
  EXPECT_FALSE(info.hasRenderer);
  EXPECT_EQ("bg-1", S(info.layer));
  EXPECT_EQ("ONLINE", S(info.online));
}

}  // namespace
