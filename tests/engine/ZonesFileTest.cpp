// The active-zones file through the settings object's zone tables.
#include <gtest/gtest.h>

#include <string>

#include "engine/AppSettings.h"
#include "engine/ZoneTables.h"
#include "support/FileOps.h"
#include "support/UserData.h"

namespace {

// SaveZones and LoadZones work on this same path, so the tests can read what was saved and plant
// their own input.
CString ZonesPath() { return ResolveUserDataPath(GetConfigFilePrefix() + "zonestmp.conf"); }

void AddZone(int l, int t, int r, int b, const char* action) {
  const RECT rect = {l, t, r, b};
  AddZoneToTables(&rect, action);
}

class ZonesFileTest : public ::testing::Test {
 protected:
  // The zone tables are shared by the whole program and the file stays on disk. gtest runs this
  // even after a failed ASSERT, so neither reaches the next test.
  void TearDown() override {
    ClearZoneTables();
    DeleteFileA(ZonesPath());
  }
};

TEST_F(ZonesFileTest, ZonesRoundTripWithTopAndActionSharingOneName) {
  ClearZoneTables();
  // The action holds &, quotes and angle brackets, which must be escaped in the file and come back
  // unchanged.
  AddZone(10, 20, 110, 70, "<TOOLTIP>Day & \"night\"</TOOLTIP>Edit[stub.dll:fn;a<b>.txt]");
  AddZone(-5, 0, 40, 30, "notes.txt");
  objSettings.SaveZones();

  CString text;
  ASSERT_TRUE(ReadFileToString(ZonesPath(), text));
  EXPECT_NE(text.Find("<active-zones>"), -1);
  // The name zone0-t occurs twice: with a value attribute it is the top edge, with text it is the
  // action. Loading must tell them apart.
  EXPECT_NE(text.Find("<zone0-t value=\"20\"/>"), -1);
  EXPECT_NE(text.Find("<zone0-t>&lt;TOOLTIP&gt;Day &amp; &quot;night&quot;"), -1) << (const char*)text;
  EXPECT_NE(text.Find("<zone1-l value=\"-5\"/>"), -1);

  ClearZoneTables();
  objSettings.LoadZones();
  CArray<CRect, const CRect&> rects;
  CStringArray actions;
  CopyZoneTables(rects, actions);
  // Fatal, because the lines below index both entries.
  ASSERT_EQ(rects.GetSize(), 2);
  EXPECT_TRUE(rects[0] == CRect(10, 20, 110, 70));
  EXPECT_TRUE(rects[1] == CRect(-5, 0, 40, 30));
  EXPECT_STREQ(actions[0], "<TOOLTIP>Day & \"night\"</TOOLTIP>Edit[stub.dll:fn;a<b>.txt]");
  EXPECT_STREQ(actions[1], "notes.txt");
}

TEST_F(ZonesFileTest, LoadingStopsAtTheFirstZoneWithoutActionOrArea) {
  struct Case {
    // Case one has an empty action, case two no width (left 5, right 5). Both give 2, not 3, so a
    // bad zone ends the loading instead of being skipped.
    const char* third;  // the values of zone 2, before a valid zone 3
    int loaded;
  } cases[] = {
      {"<zone2-l value=\"0\"/><zone2-t value=\"0\"/><zone2-r value=\"9\"/><zone2-b value=\"9\"/>"
       "<zone2-t></zone2-t>",
       2},
      {"<zone2-l value=\"5\"/><zone2-t value=\"0\"/><zone2-r value=\"5\"/><zone2-b value=\"9\"/>"
       "<zone2-t>c.txt</zone2-t>",
       2},
      {"<zone2-l value=\"0\"/><zone2-t value=\"0\"/><zone2-r value=\"9\"/><zone2-b value=\"9\"/>"
       "<zone2-t>c.txt</zone2-t>",
       4},
  };
  const std::string zone01 =
      "<zone0-l value=\"0\"/><zone0-t value=\"0\"/><zone0-r value=\"9\"/><zone0-b value=\"9\"/>"
      "<zone0-t>a.txt</zone0-t>"
      "<zone1-l value=\"1\"/><zone1-t value=\"1\"/><zone1-r value=\"9\"/><zone1-b value=\"9\"/>"
      "<zone1-t>b.txt</zone1-t>";
  const std::string zone3 =
      "<zone3-l value=\"0\"/><zone3-t value=\"0\"/><zone3-r value=\"9\"/><zone3-b value=\"9\"/>"
      "<zone3-t>d.txt</zone3-t>";
  for (const Case& c : cases) {
    const std::string file = "<?xml version=\"1.0\"?>\n<active-zones>\n" + zone01 + c.third +
                             zone3 + "\n</active-zones>\n";
    ASSERT_TRUE(WriteStringToFile(ZonesPath(), file.c_str()));
    // If loading added to the tables instead of replacing them, this zone would make the counts 3
    // and 5.
    AddZone(0, 0, 1, 1, "left over");
    objSettings.LoadZones();
    EXPECT_EQ(GetZoneCount(), c.loaded) << c.third;
  }
  // A missing file leaves no zone.
  DeleteFileA(ZonesPath());
  // The last case left 4 zones in the tables, so 0 shows they are emptied even when there is
  // nothing to read.
  objSettings.LoadZones();
  EXPECT_EQ(GetZoneCount(), 0);
}

}  // namespace
