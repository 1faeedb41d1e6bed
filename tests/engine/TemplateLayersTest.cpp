#include "engine/TemplateLayers.h"

#include <string>

#include "engine/PluginModules.h"
#include "engine/RenderRequest.h"
#include "engine/TrayWindowLink.h"
#include "engine/ZoneTables.h"
#include "support/HostServices.h"
#include "support/OnlineState.h"
#include "support/Translation.h"
#include "tests/engine/TemplateTestSupport.h"

// Makes a 32-bit bitmap of the desktop's size filled with one colour. The caller owns it and frees
// it with DeleteObject.
HBITMAP MakeDesktopBitmap(COLORREF color) {
  const CRect desktop = GetDesktopScreenRect();
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = desktop.Width();
  info.bmiHeader.biHeight = desktop.Height();
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = NULL;
  HBITMAP bitmap = CreateDIBSection(NULL, &info, DIB_RGB_COLORS, &bits, NULL, 0);
  HDC dc = CreateCompatibleDC(NULL);
  HGDIOBJ previous = SelectObject(dc, bitmap);
  HBRUSH brush = CreateSolidBrush(color);
  RECT all = {0, 0, desktop.Width(), desktop.Height()};
  FillRect(dc, &all, brush);
  DeleteObject(brush);
  // The bitmap has to leave this device context before it is returned, since GDI lets a bitmap be
  // selected into only one context at a time.
  SelectObject(dc, previous);
  DeleteDC(dc);
  return bitmap;
}

// Reads one pixel through a temporary device context. The bitmap must not be selected elsewhere at
// that moment, and a point outside it gives CLR_INVALID.
COLORREF PixelAt(HBITMAP bitmap, int x, int y) {
  HDC dc = CreateCompatibleDC(NULL);
  HGDIOBJ previous = SelectObject(dc, bitmap);
  const COLORREF color = GetPixel(dc, x, y);
  SelectObject(dc, previous);
  DeleteDC(dc);
  return color;
}

namespace {

// Host services that register zones in the settings' tables.
class CZoneHost : public IHostServices {
 public:
  CString GetPicturePath(int) override { return CString(); }
  // Passes the zone on to the shared tables, where a test can read it with CopyZoneTables. The
  // other services only return fixed answers.
  int AddZone(const RECT* rectangle, const char* action) override {
    AddZoneToTables(rectangle, action);
    return 1;
  }
  int ShowBalloon(const char*, const char*) override { return 1; }
  int DrawPicture(int, HBITMAP*, int, int, int) override { return 1; }
};

CZoneHost g_host;
BOOL g_offline = FALSE;
// The offline check is installed as a plain function, so the answer a test wants is handed over
// through g_offline.
BOOL Offline() { return g_offline; }

IHostServices* HostServices() { return &g_host; }

class TemplateLayers : public TemplateTest {
 protected:
  void SetUp() override {
    TemplateTest::SetUp();
    m_previousCheck = SetOfflineCheck(&Offline);
    g_offline = FALSE;
    m_bitmap = MakeDesktopBitmap(RGB(0, 0, 0));
  }
  // Undoes SetUp in reverse, with the base class last. The m_hLivenor handle is cleared because
  // the tests free that module themselves and the shared settings would keep a stale handle.
  void TearDown() override {
    SetOfflineCheck(m_previousCheck);
    SetTrayWindowHandlers(NULL);
    DeleteObject(m_bitmap);
    objSettings.m_hLivenor = NULL;
    TemplateTest::TearDown();
  }
  // A renderer template of the stand-in module with id and extra header.
  void Renderer(const std::string& id, const std::string& extra,
                const std::string& module = kStandinRenderer) {
    // The "LO! " mark is needed for drawing: the template nolo further down lacks it and is left
    // out.
    WriteTemplate(id, "$=<RENDER:" + module + ">LO! " + extra + "\nID:(" + id + ")\n");
  }
  std::vector<std::string> Ids() {
    std::vector<std::string> ids;
    std::vector<std::string> lines = TakeLog();
    for (size_t i = 0; i < lines.size(); ++i) {
      const std::string& line = lines[i];
      // "render " takes seven characters, so the id starts at index 7 and runs to the next space.
      // In "render a lang=3" that space is at 8 and the id is "a".
      size_t space = line.find(' ', 7);
      ids.push_back(line.substr(7, space - 7));
    }
    return ids;
  }

  OfflineCheck m_previousCheck;
  HBITMAP m_bitmap;
};

// EXPECT_EQ needs parentheses around Names{...}, because the preprocessor would otherwise split
// the list at its commas.
typedef std::vector<std::string> Names;

TEST_F(TemplateLayers, LayersDrawInTheirFixedOrderAndTheActiveOrderWithin) {
  Renderer("fg1", "$=<HINTS:RENDER-LAYER=(fg)>");
  Renderer("none", "");
  Renderer("bg2", "$=<HINTS:RENDER-LAYER=(BG-2)>");
  Renderer("bg", "$=<HINTS:RENDER-LAYER=(bg)>");
  // The active order is almost the reverse of the drawing order. The hint BG-2 matches in capitals
  // too, and the template without a hint joins the fg layer after fg1, as it does in the active
  // list.
  Activate({"fg1", "none", "bg2", "bg"});
  EXPECT_EQ(1, ComposeTemplateLayers(&m_bitmap, 0));
  EXPECT_EQ((Names{"bg", "bg2", "fg1", "none"}), Ids());
}

TEST_F(TemplateLayers, FiltersAndRefusedModulesLeaveTemplatesOutAndTheOthersStillDraw) {
  Renderer("plain", "");
  Renderer("secret", "CONTAIN-CONFIDENTIAL-INFO");
  Renderer("morph", "CONTAIN-MORTHING");
  Renderer("online", "$=<HINTS:ONLINE-STATE=(ONLINE)>");
  // The next three name a module through a parent folder, through a drive and by a file that does
  // not exist. None of them appears in a drawn list below.
  Renderer("parent", "", "..\\" + std::string(kStandinRenderer));
  Renderer("drive", "", "C:\\" + std::string(kStandinRenderer));
  Renderer("missing", "", "nothere.dll");
  WriteTemplate("nolo", "$=<RENDER:" + std::string(kStandinRenderer) + ">\nID:(nolo)\n");
  // A configuration cannot name a module for a template without one.
  WriteTemplate("page", "<b>ID:(page)</b>");
  WriteConfig("page", "$=<RENDER:" + std::string(kStandinRenderer) + "> LO!\n");
  Activate({"plain", "secret", "morph", "online", "parent", "drive", "missing", "nolo", "page"});

  // Each row changes one setting against the first: privacy or suppress drops secret, noMorph
  // drops morph, morphOnly keeps nothing else, and offline drops the template that asks for
  // ONLINE.
  struct Case {
    int privacy, suppress, noMorph, morphOnly;
    BOOL offline;
    Names drawn;
  } cases[] = {
      {0, 0, 0, 0, FALSE, {"plain", "secret", "morph", "online"}},
      {1, 0, 0, 0, FALSE, {"plain", "morph", "online"}},
      {0, 1, 0, 0, FALSE, {"plain", "morph", "online"}},
      {0, 0, 1, 0, FALSE, {"plain", "secret", "online"}},
      {0, 0, 0, 1, FALSE, {"morph"}},
      {0, 0, 0, 0, TRUE, {"plain", "secret", "morph"}},
  };
  for (const Case& c : cases) {
    // Every setting is assigned on each pass, so no row inherits a value from the row before.
    objSettings.m_privacyState = c.privacy;
    objSettings.m_suppressConfidential = c.suppress;
    objSettings.m_noMorphing = c.noMorph;
    objSettings.m_morphingOnly = c.morphOnly;
    g_offline = c.offline;
    ComposeTemplateLayers(&m_bitmap, 0);
    EXPECT_EQ(c.drawn, Ids()) << c.privacy << c.suppress << c.noMorph << c.morphOnly << c.offline;
  }
}

TEST_F(TemplateLayers, ModulesGetTheirSlotsTheHostAndDrawIntoTheBitmap) {
  *GetApplicationLang() = 3;
  WriteTemplate("a", "$=<RENDER:" + std::string(kStandinRenderer) +
                         ">LO! ID:(a) PAINT:(10,20,200,100,50) ZONE:(Edit[x:y])");
  Activate({"a"});
  // A zone from the previous wallpaper, which composing has to remove.
  AddZoneToTables(CRect(1, 1, 5, 5), "left over");
  ComposeTemplateLayers(&m_bitmap, 0);
  EXPECT_EQ((Names{"render a lang=3 images=1 host=0"}), TakeLog());
  // PAINT gives a corner at 10,20 and then red, green and blue, so the point 11,21 lies inside the
  // painted square.
  EXPECT_EQ(RGB(200, 100, 50), PixelAt(m_bitmap, 11, 21));
  EXPECT_EQ(0, GetZoneCount());  // the old zones went with the new wallpaper

  // Static storage keeps the structure alive until TearDown clears the handlers.
  static CTrayWindowHandlers handlers = {};
  handlers.hostServices = &HostServices;
  SetTrayWindowHandlers(&handlers);
  ComposeTemplateLayers(&m_bitmap, 0);
  EXPECT_EQ((Names{"render a lang=3 images=1 host=1"}), TakeLog());
  CArray<CRect, const CRect&> rects;
  CStringArray actions;
  CopyZoneTables(rects, actions);
  ASSERT_EQ(1, rects.GetSize());
  // The module registers its zone at the painted corner, four pixels each way: 10 + 4 = 14 and 20
  // + 4 = 24. In the first run it had no host to register it with.
  EXPECT_EQ(CRect(10, 20, 14, 24), rects[0]);
  EXPECT_EQ(std::string("Edit[x:y]"), (const char*)actions[0]);
  *GetApplicationLang() = 0;
}

// A template whose expansion the macro budget ends is drawn not at all
// (never with tags half replaced); the host reports it, the user is told
// once a run, and the templates after it still draw.
TEST_F(TemplateLayers, TemplateCutShortByTheBudgetIsReportedAndNotDrawn) {
  std::string uses;
  for (int i = 0; i < 2400; ++i) {
    const std::string name = "p" + std::to_string(i);
    // Definitions go in front and uses behind, so all 2400 definitions precede the first use.
    uses = "$=<PARDEF:" + name + "=" + std::to_string(i) + ">\n" + uses;
    uses += "<b>$=<PAR:" + name + "></b>\n";
  }
  Renderer("big", uses);
  Renderer("small", "$=<PARDEF:q=1>$=<PAR:q>");
  Activate({"big", "small"});
  const std::string report = m_scratch.Path("template-report.txt");
  SetEnvironmentVariableA("DK_TEMPLATE_REPORT", report.c_str());
  objSettings.m_showPopupsOnErr = 1;
  // Composed twice to tell the two kinds of message apart: the report file gets a line for each
  // attempt, the user a single message.
  ComposeTemplateLayers(&m_bitmap, 0);
  ComposeTemplateLayers(&m_bitmap, 0);
  // Removed again so that later tests do not write to this report.
  SetEnvironmentVariableA("DK_TEMPLATE_REPORT", NULL);
  EXPECT_EQ((Names{"small", "small"}), Ids());
  const std::string line =
      "template big: the macro expansion reached its limits before its end: not drawn\n";
  EXPECT_EQ(line + line, CScratchFolder::ReadFile(report));
  ASSERT_EQ(1u, CCaughtRequests::Texts().size());
  EXPECT_EQ(0u, CCaughtRequests::Texts()[0].find("Template could not be drawn: big\n"))
      << CCaughtRequests::Texts()[0];
}

TEST_F(TemplateLayers, ExitRenderDrawsNothingAndLowPriorityIsRestored) {
  Renderer("a", "");
  Activate({"a"});
  // In privacy state 2 no template is drawn, not even one without a confidential mark.
  objSettings.m_privacyState = 2;
  ComposeTemplateLayers(&m_bitmap, 0);
  EXPECT_TRUE(Ids().empty());
  objSettings.m_privacyState = 0;
  objSettings.m_changeInLowP = 1;
  // The thread starts below normal, so code that simply reset it to normal afterwards would fail
  // the check.
  SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_BELOW_NORMAL);
  ComposeTemplateLayers(&m_bitmap, 0);
  EXPECT_EQ(THREAD_PRIORITY_BELOW_NORMAL, GetThreadPriority(GetCurrentThread()));
  SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_NORMAL);
  EXPECT_EQ((Names{"a"}), Ids());
}

TEST_F(TemplateLayers, DesktopAnimationKeyFillsTheBackgroundLayers) {
  WriteTemplate("back", "$=<RENDER:" + std::string(kStandinRenderer) +
                            ">LO! $=<HINTS:RENDER-LAYER=(bg)> ID:(back) PAINT:(0,0,255,0,0)");
  WriteTemplate("front", "$=<RENDER:" + std::string(kStandinRenderer) +
                             ">LO! ID:(front) PAINT:(8,0,0,255,0)");
  Activate({"back", "front"});
  objSettings.m_hLivenor = LoadModuleFromPath((TemplateFolderPath() + kStandinRenderer).c_str());
  ASSERT_NE(nullptr, objSettings.m_hLivenor);
  objSettings.m_showLivenor = 1;
  objSettings.m_enableLivenor = 1;
  ComposeTemplateLayers(&m_bitmap, 0);
  // The point 1,1 was painted red by back, and the fill replaced it. A COLORREF keeps red in its
  // low byte, so 0x100008 means red 8, green 0, blue 16. The green of front, drawn later,
  // survives.
  EXPECT_EQ((COLORREF)0x100008, PixelAt(m_bitmap, 1, 1));
  EXPECT_EQ(RGB(0, 255, 0), PixelAt(m_bitmap, 9, 1));
  EXPECT_EQ(1u, objSettings.m_enableLivenor);
  FreeLibrary(objSettings.m_hLivenor);

  // A module without ChangeBackground switches the option off.
  objSettings.m_hLivenor = LoadProgramModule("dk_probe.dkm");
  ASSERT_NE(nullptr, objSettings.m_hLivenor);
  ComposeTemplateLayers(&m_bitmap, 0);
  EXPECT_EQ(0u, objSettings.m_enableLivenor);
  FreeLibrary(objSettings.m_hLivenor);
  objSettings.m_showLivenor = 0;
  // Empties the log so that the next test does not find these lines.
  TakeLog();
}

TEST_F(TemplateLayers, NewDayRefreshFollowsTheActiveTemplates) {
  WriteTemplate("day", "REFRESH-ON-NEW-DAY");
  Activate({"day"});
  // This template names no module and draws nothing, yet its mark still sets the flag. The flag is
  // worked out afresh on each call, so it falls back to 0 once no template is active.
  RenderTemplateLayer("fg", &m_bitmap, NULL);
  EXPECT_EQ(1, objSettings.m_newDayRefresh);
  Activate({});
  RenderTemplateLayer("fg", &m_bitmap, NULL);
  EXPECT_EQ(0, objSettings.m_newDayRefresh);
}

}  // namespace
