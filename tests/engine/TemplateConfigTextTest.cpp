/*
 * Adds parameters to a configuration text builder and compares the whole text it returns, then
 * feeds such text and hand-written headers to the functions that read them back. The builder and
 * the readers share one tag form, a marker that runs to the next closing bracket, so a value that
 * contains that bracket has to survive the round trip. The remaining tests cover the name checks
 * for modules and profile files, the defaults of the render hints and the list of tray items. The
 * tests build their inputs in place and need no fixture.
 */
#include "engine/TemplateConfigText.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/TemplateHeader.h"
#include "support/TextBetween.h"
#include "support/TextHelpers.h"

namespace {

// Copies the text into a std::string so that the EXPECT macros compare contents and print them
// when a check fails.
std::string S(const CString& text) { return std::string((const char*)text); }

TEST(TemplateConfigText, GroupsInOrderSortedWithinAGroup) {
  CTemplateConfigText config("C:\\Dekorama\\Template\\Calendar.wpt");
  // The calls follow neither group nor name order. The result has numbers, texts, dates, colours
  // and fonts in that sequence, with count before width and alpha before zeta. The colour is
  // written red first, so 255, 0, 16 gives #FF0010, and the font's angle brackets become square
  // ones.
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
    // The search stops at the first ">", so "a>b" comes back whole only if the builder stored that
    // character in another form and the search decodes it.
    EXPECT_EQ(value, S(GetTextBetween("$=<PARVAL:p=", ">", text))) << value;
    CTemplateRenderInfo info;
    ReadTemplateRenderInfo(text, info);
    // A value that spells out a RENDER tag must stay plain data when the same text is read as a
    // header.
    EXPECT_FALSE(info.hasRenderer) << value;
  }
}

// The list holds paths separated by tabs and the value is a zero-based index into it: 1 picks C:\b
// from two entries. An index of 2 or -1, an empty list or a NULL list still writes the value, but
// no PATH line.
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
  // A module name must be a bare file name: either slash, a colon or two dots in a row refuse it,
  // even inside a name such as a..b.
  const char* refused[] = {"", "..\\r.dll", "C:\\r.dll", "a/r.dll", "r.dll:stream", "..", "a..b"};
  for (const char* name : refused) EXPECT_FALSE(IsSafeModuleName(name)) << name;
  // Unlike a module, a profile file may lie in a subfolder, but its name may not begin with a
  // slash or climb with "..".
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
  // The same object is used again, so the reader has to clear what the first header left:
  // hasRenderer goes back to false here.
  ReadTemplateRenderInfo("$=<HINTS:RENDER-LAYER=(bg-1),ONLINE-STATE=(ONLINE)>", info);
  EXPECT_FALSE(info.hasRenderer);
  EXPECT_EQ("bg-1", S(info.layer));
  EXPECT_EQ("ONLINE", S(info.online));
}

// Each tray item's title and action are its first declaration's, as a
// search of the whole text for that item's own marker finds them: names
// that begin alike or hold "=", repeated items and declarations, entities,
// and a value without its close.
TEST(TemplateHeader, TrayItemsAsEachItemsOwnSearch) {
  const char* texts[] = {
      "$=<SHOWINTRAY:a, *ab,a=b, a,c,*,d&gt;e,f>"
      "$=<PARDSC:ab=Second &amp; more>$=<PARDSC:a=First>$=<PARDSC:a=Again>"
      "$=<PARDSC:a=b=Holds equals>$=<PARACTION:a=b=Act[x]/>$=<PARDSC:=Empty>"
      "$=<PARDSC:$=<PARDSC:c=Inner>$=<PARACTION:ab=Go[1]> still/>$=<PARDSC:d>e=Angle>"
      "$=<PARACTION:f=no close",
      "$=<SHOWINTRAY:x,y>$=<PARDSC:y=Why>",
      "$=<SHOWINTRAY:>$=<PARDSC:=x>",
      "no items",
  };
  for (const char* text : texts) {
    CDWordArray flags;
    CStringArray titles, actions;
    ReadTemplateTrayItems(text, " (#2)", flags, titles, actions);
    CStringArray items;
    // The expected values come from a separate search for each item, which is slower but simple
    // enough to judge the reader by.
    SplitString(GetTextBetween("$=<SHOWINTRAY:", ">", text), items, ',');
    ASSERT_EQ(items.GetSize(), titles.GetSize()) << text;
    ASSERT_EQ(items.GetSize(), actions.GetSize());
    ASSERT_EQ(items.GetSize(), flags.GetSize());
    for (int i = 0; i < items.GetSize(); ++i) {
      CString item = items[i];
      const DWORD flag = item.Left(1) == "*" ? 1 : 0;
      // A bare "*" leaves an empty name here, so its title is looked up under "$=<PARDSC:=".
      if (flag) item = item.Mid(1);
      CString title = GetTextBetween("$=<PARDSC:" + item + "=", ">", text);
      if (title.IsEmpty()) title = item;
      EXPECT_EQ(flag, flags[i]) << text << " / " << S(item);
      EXPECT_EQ(S(title + " (#2)"), S(titles[i])) << text << " / " << S(item);
      // An action ends at "/>" and not at ">", which lets "Go[1]> still" keep its bracket.
      EXPECT_EQ(S(GetTextBetween("$=<PARACTION:" + item + "=", "/>", text)), S(actions[i]))
          << text << " / " << S(item);
    }
  }
  CDWordArray flags;
  CStringArray titles, actions;
  ReadTemplateTrayItems(texts[0], "", flags, titles, actions);
  ASSERT_EQ(8, titles.GetSize());
  EXPECT_EQ("First", S(titles[0]));
  EXPECT_EQ("Second & more", S(titles[1]));
  EXPECT_EQ("Holds equals", S(titles[2]));
  EXPECT_EQ("Act[x]", S(actions[2]));
  EXPECT_EQ("Go[1]> still", S(actions[1]));
  EXPECT_EQ("Inner", S(titles[4]));
  EXPECT_EQ("Empty", S(titles[5]));
  EXPECT_EQ("Angle", S(titles[6]));
  // Item f has an action that is opened but not closed, and that counts as no action.
  EXPECT_EQ("", S(actions[7]));
}

}  // namespace
