/*
 * Checks how the active templates become one HTML page and how other programs learn of it. The
 * fixture moves the page path into a scratch folder and clears the clock and the registry value,
 * since these are shared state that would carry over between tests. A test writes template files,
 * activates some by name, calls JoinTemplatePage, BuildTemplatePage or GenerateWallpaper, and then
 * reads back the page file, the registry value or a listener's log. The last test covers the text
 * kept for the desktop page and what makes it be read again.
 */
#include "engine/TemplatePage.h"

#include "engine/GenerateWallpaper.h"
#include "engine/RenderRequest.h"
#include "support/Instance.h"
#include "tests/engine/GenerationTestSupport.h"
#include "tests/engine/TemplateTestSupport.h"
#include "tests/support/ShellRequestRecorder.h"
#include "tests/support/TestHttpServer.h"

namespace {

class TemplatePage : public TemplateTest {
 protected:
  void SetUp() override {
    TemplateTest::SetUp();
    m_savedClock = objSettings.m_HTML_ACTIVECLOCKS;
    objSettings.m_HTML_ACTIVECLOCKS.Empty();
    m_savedPage = objSettings.m_templatePagePath;
    objSettings.m_templatePagePath = m_scratch.Path("wp_template.html").c_str();
    // The value sits in the current user's registry and outlives the test, so it is removed before
    // and after; a path left by an earlier test would spoil the check that a preview records none.
    DeleteRegistryValue();
  }
  void TearDown() override {
    objSettings.m_HTML_ACTIVECLOCKS = m_savedClock;
    objSettings.m_templatePagePath = m_savedPage;
    // Put back to 0 rather than to a saved value, because the desktop page cases leave it at 1.
    objSettings.m_clockSuppressed = 0;
    DeleteRegistryValue();
    TemplateTest::TearDown();
  }
  // A missing key or value is no error here: the results are not checked, as the aim is only that
  // no value remains.
  static void DeleteRegistryValue() {
    HKEY key = NULL;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kProgramRegistryKey, 0, KEY_SET_VALUE, &key) == 0) {
      RegDeleteValueA(key, "WPTemplatePath");
      RegCloseKey(key);
    }
  }
  static std::string RegistryValue() {
    char value[MAX_PATH] = "";
    DWORD size = sizeof(value);
    HKEY key = NULL;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kProgramRegistryKey, 0, KEY_QUERY_VALUE, &key) != 0) {
      return "";
    }
    // A failed query may leave the buffer undefined, so it is emptied again; a missing value
    // therefore reads as "".
    if (RegQueryValueExA(key, "WPTemplatePath", NULL, NULL, (BYTE*)value, &size) != 0) value[0] = 0;
    RegCloseKey(key);
    return value;
  }
  std::string PagePath() const { return (const char*)objSettings.m_templatePagePath; }

  CString m_savedClock, m_savedPage;
};

TEST_F(TemplatePage, SectionsFollowTheActiveOrderAndRendererTemplatesStayOut) {
  WriteTemplate("one", "<b>1</b>");
  WriteTemplate("two", "<i>2</i>");
  // The tag names no module and stands inside an HTML comment, yet it is enough to keep this
  // template out of the page.
  WriteTemplate("commented", "<!-- $=<RENDER: --> x");
  WriteTemplate("drawn", "$=<RENDER:Paintrix.dll>LO!");
  // "two" comes before "one", against both the order of writing and the alphabet, so the sections
  // must follow this list. "missing" has no file and leaves no trace in the page.
  Activate({"two", "missing", "commented", "drawn", "one"});
  EXPECT_EQ(std::string(kTemplatePageHead) + "\r\n<!--two -->\r\n<i>2</i>\r\n\r\n" +
                "\r\n<!--one -->\r\n<b>1</b>\r\n\r\n" + kTemplatePageTail,
            (const char*)JoinTemplatePage());
  // With no section left the result is an empty string, not the page head and tail around nothing.
  Activate({"commented", "drawn"});
  EXPECT_TRUE(JoinTemplatePage().IsEmpty());
}

TEST_F(TemplatePage, WithoutPageTemplatesNothingIsDone) {
  WriteTemplate("drawn", "$=<RENDER:Paintrix.dll>LO!");
  Activate({"drawn"});
  CRenderRequest request;
  request.nDisplayMode = 2;
  HBITMAP before = request.hResult = MakeDesktopBitmap(RGB(1, 2, 3));
  // 1 means there was no page to make; the next test gets 0 for a page that was written but could
  // not be rendered.
  EXPECT_EQ(1, BuildTemplatePage(request));
  EXPECT_EQ(before, request.hResult);
  EXPECT_FALSE(CheckPathExists(PagePath().c_str()));
}

TEST_F(TemplatePage, PageIsWrittenAndAnnouncedUnlessPreviewAndFailsCleanlyWithoutHtml) {
  WriteTemplate("one", "<b>1</b>");
  Activate({"one"});
  CShellRequestRecorder requests;
  // The preview has to run first: it must leave the registry value empty, which could not be seen
  // once the real run had stored the path.
  for (int preview = 1; preview >= 0; --preview) {
    CRenderRequest request;
    request.nDisplayMode = 2;
    request.bPreview = preview;
    HBITMAP before = request.hResult = MakeDesktopBitmap(RGB(1, 2, 3));
    // No HTML engine here: the page cannot be rendered, the picture stands.
    EXPECT_EQ(0, BuildTemplatePage(request));
    EXPECT_EQ(before, request.hResult);
    EXPECT_NE(std::string::npos, CScratchFolder::ReadFile(PagePath()).find("<b>1</b>"));
    // Both runs write the page file, but only the one that is no preview records its path.
    EXPECT_EQ(preview ? std::string() : PagePath(), RegistryValue()) << preview;
  }
  // Told as no broken picture: the wallpaper itself was made.
  EXPECT_TRUE(requests.Notices().empty());
}

// A template that uses up its inclusions leaves the next one its own.
TEST_F(TemplatePage, EachTemplateHasAnExpansionBudgetOfItsOwn) {
  // The file includes itself without end, and each inclusion adds one "x", so the number of x's in
  // the page counts the inclusions allowed.
  WriteTemplate("self", "x$=<INCLUDE(self.wpt)>");
  WriteTemplate("part", "second part");
  WriteTemplate("greedy", "<p>$=<INCLUDE(self.wpt)></p>");
  WriteTemplate("second", "[$=<INCLUDE(part.wpt)>]");
  // "self" and "part" are not active; they serve only as files to include.
  Activate({"greedy", "second"});
  CRenderRequest request;
  request.nDisplayMode = 2;
  request.bPreview = 1;
  request.hResult = MakeDesktopBitmap(RGB(1, 2, 3));
  BuildTemplatePage(request);
  DeleteObject(request.hResult);
  const std::string page = CScratchFolder::ReadFile(PagePath());
  // 32 inclusions give 32 x's, and the tag that exceeds the limit leaves no text before the
  // closing tag. With a shared budget "second" would then have nothing left for its own inclusion.
  EXPECT_NE(std::string::npos, page.find("<p>" + std::string(32, 'x') + "</p>")) << page;
  EXPECT_NE(std::string::npos, page.find("[second part]")) << page;
}

// Another program hears where the page is: the instance message with
// wParam 2 reaches a listener's window after a page is built (a preview
// announces nothing).
TEST_F(TemplatePage, AnotherProgramHearsOfTheNewPage) {
  WriteTemplate("one", "<b>1</b>");
  Activate({"one"});
  const std::string log = m_scratch.Path("listener.log");
  char line[2 * MAX_PATH + 64];
  // The listener gets the number of the registered message, so that it waits for the same one this
  // process sends, and the log file to write it to.
  snprintf(line, sizeof(line), "\"%sdk_page_listener.exe\" %u \"%s\"", GetProgramFolder(),
           RegisterInstanceMessage(NULL), log.c_str());
  STARTUPINFOA startup = {};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process = {};
  ASSERT_TRUE(CreateProcessA(NULL, line, NULL, NULL, FALSE, 0, NULL, NULL, &startup, &process));
  // Waits up to 200 x 50 ms = 10 s for the listener's window, since a message sent before the
  // window exists would be lost.
  for (int i = 0; i < 200 && FindWindowA("DkPageListener", NULL) == NULL; ++i) Sleep(50);
  ASSERT_TRUE(FindWindowA("DkPageListener", NULL) != NULL);

  CRenderRequest preview;
  preview.nDisplayMode = 2;
  preview.bPreview = 1;
  preview.hResult = MakeDesktopBitmap(RGB(1, 2, 3));
  BuildTemplatePage(preview);
  // Gives a message wrongly sent by the preview time to reach the log before the log is read as
  // empty.
  Sleep(300);
  EXPECT_EQ("", CScratchFolder::ReadFile(log));
  CRenderRequest request;
  request.nDisplayMode = 2;
  request.hResult = MakeDesktopBitmap(RGB(1, 2, 3));
  BuildTemplatePage(request);
  DeleteObject(preview.hResult);
  DeleteObject(request.hResult);
  // The listener ends by itself after hearing the message. A single "2" in the log shows that only
  // the second build was announced.
  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(process.hProcess, 10000));
  EXPECT_EQ("2\n", CScratchFolder::ReadFile(log));
  // Matters only if the wait above timed out, so that no listener stays behind for a later run.
  TerminateProcess(process.hProcess, 1);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
}

// The web pages of one wallpaper change share the change's "Max processing
// time": a dozen pages that each trickle past it end with it, each shown
// as a page that could not be loaded.
TEST_F(TemplatePage, TheFetchesOfAChangeShareOneTimeBudget) {
  CGenerationSettingsScope settings;
  CTestServer server;
  std::string text;
  for (int i = 0; i < 12; ++i)
    text += "<p>$=<DECLARE_URL(" + server.Url("/trickle?" + std::to_string(i)) + ",ASIS)></p>";
  WriteTemplate("web", text);
  Activate({"web"});
  objSettings.m_HTMLTimeout = 2;
  const std::string picture = m_scratch.Path("p.bmp");
  ASSERT_TRUE(WritePicture(picture, 64, 48, [](int, int) { return RGB(1, 2, 3); }));
  CRenderRequest request;
  request.sImagePath = picture.c_str();
  request.nDisplayMode = 2;
  request.bPreview = 1;
  // Tick counts are unsigned, so the difference below stays right even if the counter wraps to 0
  // in between.
  const DWORD start = GetTickCount();
  // Runs the whole change instead of BuildTemplatePage alone, because the time budget belongs to
  // the change.
  GenerateWallpaper(&request);
  // A budget of its own for each page would make 24 s; the shared one
  // ends near 2 s, with room here for a slow machine.
  EXPECT_LT(GetTickCount() - start, 12000u);
  const std::string page = CScratchFolder::ReadFile(PagePath());
  for (int i = 0; i < 12; ++i) {
    const std::string failed = "<p>Failed to load " + server.Url("/trickle?" + std::to_string(i));
    EXPECT_NE(std::string::npos, page.find(failed)) << i;
  }
}

TEST_F(TemplatePage, DesktopPageNeedAndItsRefreshAfterAClockChange) {
  WriteTemplate("desk", "$=<RENDER:ActiveDesktop>LO! <p>desk</p>");
  WriteTemplate("none", "$=<RENDER:ActiveDesktop>LO! $=<_SYS:RENDER-TO-NONE>");
  // Lacks the "LO!" mark after the render tag, so this template does not count as one for the
  // desktop page.
  WriteTemplate("nolo", "$=<RENDER:ActiveDesktop> <p>no</p>");
  // The expected result is 0 for no desktop page, 1 when a template or an unsuppressed clock needs
  // one, and 2 when an active template holds the RENDER-TO-NONE tag. A clock alone needs the page
  // but adds no text.
  struct Case {
    std::vector<std::string> active;
    const char* clock;
    int suppressed;
    int expected;
    bool textEmpty;
  } cases[] = {
      {{}, "", 0, 0, true},
      {{"nolo"}, "", 0, 0, true},
      {{}, "clock.html", 0, 1, true},
      {{}, "clock.html", 1, 0, true},
      {{"desk"}, "", 0, 1, false},
      {{"desk", "none"}, "", 1, 2, false},
  };
  for (const Case& c : cases) {
    Activate(c.active);
    objSettings.m_HTML_ACTIVECLOCKS = c.clock;
    objSettings.m_clockSuppressed = c.suppressed;
    // Forces a new read for each case, as the first two differ only in their active templates and
    // the clock alone would not trigger one. The call must set the flag back to 0.
    objSettings.m_templatesChanged = 1;
    CString text;
    EXPECT_EQ(c.expected, GetDesktopPageTemplates(text)) << c.clock << c.active.size();
    EXPECT_EQ(c.textEmpty, text.IsEmpty());
    EXPECT_EQ(0, objSettings.m_templatesChanged);
  }
  // Without a change the cached text stands, also when the files change...
  Activate({"desk"});
  objSettings.m_HTML_ACTIVECLOCKS.Empty();
  objSettings.m_templatesChanged = 1;
  CString text;
  GetDesktopPageTemplates(text);
  WriteTemplate("desk", "$=<RENDER:ActiveDesktop>LO! <p>changed</p>");
  GetDesktopPageTemplates(text);
  EXPECT_EQ(-1, text.Find("changed"));
  // ...until the active clock changes.
  objSettings.m_HTML_ACTIVECLOCKS = "other.html";
  // The flag is still 0 here, so the different clock name alone causes the new read.
  GetDesktopPageTemplates(text);
  EXPECT_NE(-1, text.Find("changed"));
}

}  // namespace
