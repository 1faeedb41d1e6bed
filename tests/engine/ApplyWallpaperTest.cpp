/*
 * Drives the wallpaper change from source picture to finished bitmap and checks what reaches the
 * disk, the shell and the tray. The fixture points the shared objSettings at a scratch folder, and
 * recorders stand in for the desktop shell, the tray and the message boxes, so a test can read the
 * calls back as short texts. A plain change builds a bitmap of the screen's size, keeps the old
 * one as ".pre", hands the new one to the system and counts the change once that worked. With a
 * clock chosen, an HTML page goes out through Active Desktop instead, and the system call is the
 * fallback.
 */
#include "engine/ApplyWallpaper.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/DesktopPage.h"
#include "engine/RenderRequest.h"
#include "engine/WallpaperKeys.h"
#include "support/Translation.h"
#include "support/UserData.h"
#include "tests/engine/GenerationTestSupport.h"
#include "tests/support/ShellRequestRecorder.h"

namespace {

const COLORREF kRed = RGB(255, 0, 0);
const COLORREF kBlue = RGB(0, 0, 255);

std::string Str(const CString& text) { return std::string((const char*)text); }

// Reads one text value from the current user's desktop key in the real registry. A key that cannot
// be opened, an absent value and a value too long for the buffer all come back as an empty string.
std::string ReadDesktopValue(const char* name) {
  HKEY key = NULL;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, kDesktopKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return "";
  char value[MAX_PATH * 2] = {0};
  // One byte is held back from a zeroed buffer, so the text still ends in a zero when the registry
  // value was stored without one.
  DWORD size = sizeof(value) - 1;
  DWORD type = 0;
  const LONG read = RegQueryValueExA(key, name, NULL, &type, (BYTE*)value, &size);
  RegCloseKey(key);
  return read == ERROR_SUCCESS ? std::string(value) : std::string();
}

// Gives each test the same start: plain options, no change counted yet and a wallpaper path in the
// scratch folder. The tests work on the global objSettings, so a setting that matters to a test
// has to be set here or in the test itself.
class ApplyWallpaperTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UsePlainGenerationOptions();
    objSettings.m_showTrayIconAsWP = 1;
    objSettings.m_appWPChanges = 0;
    // Starts as the opposite of what a successful change leaves behind, so a 0 later on proves
    // that the change cleared it.
    objSettings.m_wallpaperNotSet = 1;
    // The screen size depends on the machine, so pixel positions in the tests are worked out from
    // it and not written as fixed numbers.
    const CRect desktop = GetDesktopScreenRect();
    m_width = desktop.Width();
    m_height = desktop.Height();
    // The wallpaper gets a folder of its own. The source pictures lie one level up and so do not
    // show in the file lists of this folder.
    CreateDirectoryA(m_scratch.Path("desk").c_str(), NULL);
    m_wallpaper = m_scratch.Path("desk\\wall.bmp");
    objSettings.m_wallpaperFilePath = m_wallpaper.c_str();
  }
  // Writes a picture split down the middle and returns its path. At the default width of 64,
  // columns 0 to 31 take the left colour and 32 to 63 the right one; equal colours give a plain
  // picture.
  std::string Picture(const std::string& name, COLORREF left, COLORREF right, int width = 64,
                      int height = 48) {
    const std::string path = m_scratch.Path(name);
    // EXPECT and not ASSERT, because ASSERT returns without a value and cannot stand in a function
    // that returns a string.
    EXPECT_TRUE(WritePicture(path, width, height,
                             [=](int x, int) { return x < width / 2 ? left : right; }));
    return path;
  }
  // Lists plain files only, so folders placed in the way by a test do not count. A folder that
  // cannot be searched gives an empty list.
  std::vector<std::string> FilesIn(const std::string& folder) {
    std::vector<std::string> names;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
      if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(found.cFileName);
    } while (FindNextFileA(search, &found));
    FindClose(search);
    // The search returns names in the order of the file system; sorting lets the tests compare
    // whole lists.
    std::sort(names.begin(), names.end());
    return names;
  }

  // Declared first and so destroyed last, after the scratch folder and the recorders below it.
  CGenerationSettingsScope m_settings;
  CScratchFolder m_scratch;
  CShellRequestRecorder m_requests;
  CRecordingDesktopShell m_shell;
  CRecordingTray m_tray;
  // The same path as in objSettings, kept as a std::string to build the ".pre" and ".new" names
  // from.
  std::string m_wallpaper;
  int m_width = 0, m_height = 0;
};

}  // namespace

TEST_F(ApplyWallpaperTest, ChangeWritesTheBitmapKeepsThePreviousAndSetsIt) {
  ASSERT_EQ(1, PrepareAndSetWallpaper(Picture("a.bmp", kRed, kRed).c_str(), kDisplayStretch, "T"));
  CPixelImage first = ReadPicture(m_wallpaper);
  ASSERT_EQ(m_width, first.Width());
  ASSERT_EQ(m_height, first.Height());
  EXPECT_EQ(kRed, PixelAt(first, 0, 0));
  // No ".pre" after the first change, since there was no earlier file to keep.
  EXPECT_EQ(std::vector<std::string>({"wall.bmp"}), FilesIn(m_scratch.Path("desk")));
  EXPECT_EQ(std::vector<std::string>({"system " + m_wallpaper}), m_shell.Calls());
  EXPECT_TRUE(m_tray.Has("busy 0"));
  EXPECT_TRUE(m_tray.Has("post 1031 0"));
  EXPECT_TRUE(m_tray.Has("icon settings"));
  // The order matters only for the last event: the tray must end up idle and showing the picture.
  EXPECT_EQ("idle picture", m_tray.Events().back());
  EXPECT_EQ(1u, objSettings.m_appWPChanges);
  EXPECT_EQ(0, objSettings.m_wallpaperNotSet);

  // The second change keeps the first file as ".pre": exactly two files.
  ASSERT_EQ(1, PrepareAndSetWallpaper(Picture("b.bmp", kBlue, kBlue).c_str(), kDisplayFit, "T"));
  EXPECT_EQ(std::vector<std::string>({"wall.bmp", "wall.bmp.pre"}), FilesIn(m_scratch.Path("desk")));
  // Checked in the middle, because a fitted picture need not reach the corners of the screen.
  EXPECT_EQ(kBlue, PixelAt(ReadPicture(m_wallpaper), m_width / 2, m_height / 2));
  EXPECT_EQ(kRed, PixelAt(ReadPicture(m_wallpaper + ".pre"), 0, 0));
  ASSERT_EQ(1, PrepareAndSetWallpaper(Picture("c.bmp", kRed, kBlue).c_str(), kDisplayFit, "T"));
  EXPECT_EQ(std::vector<std::string>({"wall.bmp", "wall.bmp.pre"}), FilesIn(m_scratch.Path("desk")));
  // The kept file is now the second picture. Each change replaces the ".pre" of the change before,
  // so the red first picture is gone.
  EXPECT_EQ(kBlue, PixelAt(ReadPicture(m_wallpaper + ".pre"), m_width / 2, m_height / 2));
}

TEST_F(ApplyWallpaperTest, BareFileNameGoesToTheUserDataFolderAsBmp) {
  // With no full path set, the bare system file name decides where the bitmap goes. ".bmp" is
  // added even though the name already ends in ".jpg".
  objSettings.m_wallpaperFilePath.Empty();
  objSettings.m_wallpaperSystemFile = "dk_generation_wall.jpg";
  const std::string expected = Str(GetUserDataFolder()) + "dk_generation_wall.jpg.bmp";
  // These files lie in the real user data folder, outside the scratch folder, so the test removes
  // them itself. A leftover ".pre" from an earlier run would otherwise satisfy the check below.
  DeleteFileA(expected.c_str());
  DeleteFileA((expected + ".pre").c_str());
  ASSERT_EQ(1, PrepareAndSetWallpaper(Picture("a.bmp", kRed, kRed).c_str(), kDisplayFit, "T"));
  ASSERT_EQ(1, PrepareAndSetWallpaper(Picture("b.bmp", kBlue, kBlue).c_str(), kDisplayFit, "T"));
  // The change stores the full path it worked out back in the settings.
  EXPECT_EQ(expected, Str(objSettings.m_wallpaperFilePath));
  EXPECT_TRUE(CScratchFolder::Exists(expected));
  EXPECT_TRUE(CScratchFolder::Exists(expected + ".pre"));
  DeleteFileA(expected.c_str());
  DeleteFileA((expected + ".pre").c_str());
}

TEST_F(ApplyWallpaperTest, FailuresLeaveThePreviousWallpaperInPlace) {
  // One good change as the baseline: the counter stands at 1 and one message is posted. Every
  // failure below must leave both like that.
  ASSERT_EQ(1, PrepareAndSetWallpaper(Picture("a.bmp", kRed, kRed).c_str(), kDisplayFit, "T"));

  // A broken picture: nothing written, set or counted.
  const std::string broken = m_scratch.Path("broken.jpg");
  CScratchFolder::WriteFile(broken, "no picture");
  EXPECT_EQ(0, PrepareAndSetWallpaper(broken.c_str(), kDisplayFit, "T"));
  ASSERT_EQ(1u, m_requests.Notices().size());
  EXPECT_STREQ("Broken image link", m_requests.Notices()[0].title);

  // The system refusing the file: the change does not count.
  m_shell.systemAnswer = FALSE;
  EXPECT_EQ(0, PrepareAndSetWallpaper(Picture("b.bmp", kBlue, kBlue).c_str(), kDisplayFit, "T"));
  m_shell.systemAnswer = TRUE;
  EXPECT_EQ(1u, objSettings.m_appWPChanges);
  int posts = 0;
  // The comparison adds 1 for each matching event, so the sum is the number of posts over the
  // whole test.
  for (const std::string& event : m_tray.Events()) posts += event == "post 1031 0";
  EXPECT_EQ(1, posts);
  // A refused change ends in plain "idle", where a successful one ends in "idle picture".
  EXPECT_EQ("idle", m_tray.Events().back());

  // The new bitmap cannot be written: the old file is neither moved nor
  // replaced.
  const std::string shown = CScratchFolder::ReadFile(m_wallpaper);
  // Removes any kept file from the steps before, so that a ".pre" found at the end could only come
  // from the failing change. The new bitmap is first written under the ".new" name, and a folder
  // of that name blocks it.
  DeleteFileA((m_wallpaper + ".pre").c_str());
  ASSERT_TRUE(CreateDirectoryA((m_wallpaper + ".new").c_str(), NULL));
  EXPECT_EQ(0, PrepareAndSetWallpaper(Picture("c.bmp", kRed, kBlue).c_str(), kDisplayFit, "T"));
  RemoveDirectoryA((m_wallpaper + ".new").c_str());
  EXPECT_EQ(shown, CScratchFolder::ReadFile(m_wallpaper));
  EXPECT_FALSE(CScratchFolder::Exists(m_wallpaper + ".pre"));
  // The broken picture gave the first notice and the failed write the second; the refusal by the
  // system gave none.
  EXPECT_EQ(2u, m_requests.Notices().size());
  EXPECT_NE(-1, CString(m_requests.Notices()[1].text).Find("Error creating wallpaper"));
}

TEST_F(ApplyWallpaperTest, PreviousFileThatCannotBeKeptDoesNotStopTheChange) {
  ASSERT_EQ(1, PrepareAndSetWallpaper(Picture("a.bmp", kRed, kRed).c_str(), kDisplayFit, "T"));
  // Something that is no file holds the ".pre" name: the old wallpaper
  // cannot be kept, the new one replaces it all the same.
  ASSERT_TRUE(CreateDirectoryA((m_wallpaper + ".pre").c_str(), NULL));
  EXPECT_EQ(1, PrepareAndSetWallpaper(Picture("b.bmp", kBlue, kBlue).c_str(), kDisplayFit, "T"));
  RemoveDirectoryA((m_wallpaper + ".pre").c_str());
  EXPECT_EQ(kBlue, PixelAt(ReadPicture(m_wallpaper), m_width / 2, m_height / 2));
  // The ".new" file must not stay behind: it has become the wallpaper, even though the step that
  // keeps the old one failed.
  EXPECT_FALSE(CScratchFolder::Exists(m_wallpaper + ".new"));
  EXPECT_TRUE(m_requests.Notices().empty());
  EXPECT_EQ(2u, objSettings.m_appWPChanges);
}

TEST_F(ApplyWallpaperTest, NegativeModesDrawThePicturePlainly) {
  // Half the screen in both directions, so that stretching and tiling give opposite colours near
  // the middle. On a screen 1920 wide the picture is 960 wide, with red in columns 0 to 479.
  const int w = m_width / 2, h = m_height / 2;
  const std::string path = Picture("halves.bmp", kRed, kBlue, w, h);
  // -2 stretches over the screen.
  ASSERT_EQ(1, PrepareAndSetWallpaper(path.c_str(), -2, "T"));
  CPixelImage stretched = ReadPicture(m_wallpaper);
  // Sampled near the bottom corners, which shows that the picture covers the full height as well
  // as the width.
  EXPECT_EQ(kBlue, PixelAt(stretched, m_width - 3, m_height - 3));
  EXPECT_EQ(kRed, PixelAt(stretched, 2, m_height - 3));
  // -1 keeps the picture's own size; the fill then tiles it.
  ASSERT_EQ(1, PrepareAndSetWallpaper(path.c_str(), -1, "T"));
  CPixelImage own = ReadPicture(m_wallpaper);
  // At 1920, column 958 is the blue right end of the first tile and column 962 is column 2 of the
  // next tile, which is red. A stretched picture changes colour at 960 and would give red and then
  // blue here.
  EXPECT_EQ(kBlue, PixelAt(own, w - 2, 1));
  EXPECT_EQ(kRed, PixelAt(own, w + 2, 1));
}

TEST_F(ApplyWallpaperTest, ClockPageThroughActiveDesktop) {
  // A wallpaper folder whose name needs escaping inside the attribute.
  CreateDirectoryA(m_scratch.Path("O'Brien & co").c_str(), NULL);
  m_wallpaper = m_scratch.Path("O'Brien & co\\wall.bmp");
  objSettings.m_wallpaperFilePath = m_wallpaper.c_str();
  CreateDirectoryA(m_scratch.Path("clock").c_str(), NULL);
  const std::string clockFile = m_scratch.Path("clock\\clock.html");
  CScratchFolder::WriteFile(clockFile, "  <html><body bgcolor=red><p>clock</p></body></html>");
  objSettings.m_clockTitles.Add("Big clock");
  objSettings.m_clockFiles.Add(clockFile.c_str());
  objSettings.m_HTML_ACTIVECLOCKS = "Big clock";
  EXPECT_EQ(0, GetSelectedClockIndex());

  ASSERT_EQ(1, PrepareAndSetWallpaper(Picture("a.bmp", kRed, kRed).c_str(), kDisplayFit, "T"));
  // The page is written beside the chosen clock's own file, and its path is stored in m_clocksDir.
  const std::string page = m_scratch.Path("clock\\Dekorama-Wallpaper.html");
  EXPECT_EQ(page, Str(objSettings.m_clocksDir));
  // The items are switched on and applied before the wallpaper is set and applied again. There is
  // no "system" entry, as the page takes the place of the bitmap call.
  const std::vector<std::string> expected = {"open",    "items 1 1",         "apply 7", "style 1",
                                             "wallpaper " + page, "apply 7", "release"};
  EXPECT_EQ(expected, m_shell.Calls());
  const std::string html = CScratchFolder::ReadFile(page);
  // The attribute is quoted with apostrophes, so an unescaped one in the folder name would end the
  // path after the O.
  const std::string background =
      "background='" + m_scratch.Path("O&#39;Brien &amp; co\\wall.bmp") + "'>";
  EXPECT_NE(std::string::npos, html.find("<BODY SCROLL='no'")) << html;
  EXPECT_NE(std::string::npos, html.find(background)) << html;
  // The clock's content is carried over, while its body tag is replaced, so the old bgcolor is
  // gone.
  EXPECT_NE(std::string::npos, html.find("<p>clock</p></BODY>")) << html;
  EXPECT_EQ(std::string::npos, html.find("bgcolor=red"));
  EXPECT_TRUE(m_tray.Has("post 1031 0"));
}

TEST_F(ApplyWallpaperTest, ActiveDesktopThatCannotBeUsedFailsCleanly) {
  objSettings.m_HTML_ACTIVECLOCKS = TranslateText("Random clock");
  // The random choice is set while both clock lists are empty, which gives -1 and not an index.
  EXPECT_EQ(-1, GetSelectedClockIndex());  // no clocks to choose from
  const std::string picture = Picture("a.bmp", kRed, kRed);

  // Created, but every method "not implemented" (as under Wine): the page
  // is skipped and the bitmap set by the system call, with one notice.
  m_shell.activeDesktopAnswer = E_NOTIMPL;
  EXPECT_EQ(1, PrepareAndSetWallpaper(picture.c_str(), kDisplayFit, "T"));
  EXPECT_EQ(std::vector<std::string>({"open", "items 1 1", "release", "system " + m_wallpaper}),
            m_shell.Calls());
  EXPECT_TRUE(CScratchFolder::Exists(m_wallpaper));
  EXPECT_TRUE(m_tray.Has("post 1031 0"));
  EXPECT_EQ(0, objSettings.m_wallpaperNotSet);
  EXPECT_EQ(1u, objSettings.m_appWPChanges);
  ASSERT_EQ(1u, m_requests.Notices().size());
  EXPECT_NE(std::string::npos,
            std::string((const char*)m_requests.Notices()[0].text).find("Active Desktop"));

  // Not created at all: the same, without a second notice.
  m_shell.activeDesktopAvailable = FALSE;
  EXPECT_EQ(1, SetActiveDesktopPage(m_wallpaper.c_str()));
  EXPECT_EQ(1u, m_requests.Notices().size());

  // Without a clock, Active Desktop that is on is switched off and the
  // system call shows the bitmap.
  objSettings.m_HTML_ACTIVECLOCKS.Empty();
  m_shell.activeDesktopAvailable = TRUE;
  m_shell.activeDesktopAnswer = S_OK;
  m_shell.desktopHtmlOn = TRUE;
  // The recorder keeps adding to one list, so only the calls made after this point are compared.
  const size_t before = m_shell.Calls().size();
  EXPECT_EQ(1, SetActiveDesktopPage(m_wallpaper.c_str()));
  const std::vector<std::string> calls = m_shell.Calls();
  const std::vector<std::string> tail(calls.begin() + before, calls.end());
  EXPECT_EQ(std::vector<std::string>(
                {"open", "items 0 0", "apply 7", "release", "system " + m_wallpaper}),
            tail);

  // A missing file is never handed to the system.
  m_shell.desktopHtmlOn = FALSE;
  EXPECT_EQ(0, SetActiveDesktopPage(m_scratch.Path("gone.bmp").c_str()));
  // calls is a copy taken before, so equal sizes mean that nothing new was recorded.
  EXPECT_EQ(calls.size(), m_shell.Calls().size());
}

TEST_F(ApplyWallpaperTest, SystemActiveDesktopOfWineIsNotUsable) {
  // The system's own object: Wine creates it and answers E_NOTIMPL.
  IDesktopShell* recording = SetDesktopShell(NULL);
  objSettings.m_HTML_ACTIVECLOCKS = "Some clock";
  // SetActiveDesktopPage needs a bitmap that already exists, so the test writes one itself.
  ASSERT_TRUE(WritePicture(m_wallpaper, 8, 8, [](int, int) { return kRed; }));
  // The page is skipped; the system call still shows the bitmap.
  EXPECT_EQ(1, SetActiveDesktopPage(m_wallpaper.c_str()));
  EXPECT_EQ(0, EnableActiveDesktop(1));
  SetDesktopShell(recording);
}

TEST_F(ApplyWallpaperTest, ClockChoice) {
  objSettings.m_clockTitles.Add("One");
  objSettings.m_clockTitles.Add("Two");
  objSettings.m_clockFiles.Add("one.html");
  objSettings.m_clockFiles.Add("two.html");
  objSettings.m_HTML_ACTIVECLOCKS = "Two";
  EXPECT_EQ(1, GetSelectedClockIndex());
  objSettings.m_HTML_ACTIVECLOCKS = "two";
  // Titles are compared with case, so "two" does not find "Two".
  EXPECT_EQ(-1, GetSelectedClockIndex());
  objSettings.m_HTML_ACTIVECLOCKS = TranslateText("Random clock");
  bool seen[2] = {false, false};
  for (int i = 0; i < 200; ++i) {
    const int clock = GetSelectedClockIndex();
    // Stops the test before a bad index is used on the two-entry array below.
    ASSERT_TRUE(clock == 0 || clock == 1);
    seen[clock] = true;
  }
  // With an even draw, the chance that 200 tries miss one of two clocks is practically nil.
  EXPECT_TRUE(seen[0] && seen[1]);
}

TEST_F(ApplyWallpaperTest, EveryHundredthChangeOffersTheExchange) {
  m_requests.AnswerWith(IDYES);
  objSettings.m_onWallpaperExchange = 0;
  // The offer comes as the counter goes from 98 to 99; the step to 100 further down must bring
  // none.
  objSettings.m_appWPChanges = 98;
  ASSERT_EQ(1, PrepareAndSetWallpaper(Picture("a.bmp", kRed, kRed).c_str(), kDisplayFit, "T"));
  EXPECT_EQ(99u, objSettings.m_appWPChanges);
  // The question is not tied to the end of the change, so the test polls for the command that
  // follows a Yes, up to 400 times 50 ms, which is 20 seconds.
  for (int i = 0; i < 400 && !m_tray.Has("post 273 32949"); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ASSERT_EQ(1u, m_requests.Questions().size());
  EXPECT_STREQ("Wallpaper exchange", m_requests.Questions()[0].title);
  EXPECT_EQ(0, CString(m_requests.Questions()[0].text).Find("Do you want to exhange one of your images"));
  EXPECT_TRUE(m_tray.Has("post 273 32949"));  // WM_COMMAND ID_EXCHANGE_WALLPAPER

  ASSERT_EQ(1, PrepareAndSetWallpaper(Picture("b.bmp", kBlue, kBlue).c_str(), kDisplayFit, "T"));
  // Gives a second question time to turn up before its absence is checked.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(100u, objSettings.m_appWPChanges);
  EXPECT_EQ(1u, m_requests.Questions().size());
}

TEST_F(ApplyWallpaperTest, TemplatesOnAFinishedBitmap) {
  // An empty name, NULL, a web page and a missing file are all turned down before anything reaches
  // the shell.
  EXPECT_EQ(0, ApplyTemplatesToImageFile("", 1));
  EXPECT_EQ(0, ApplyTemplatesToImageFile(NULL, 1));
  EXPECT_EQ(0, ApplyTemplatesToImageFile("http://127.0.0.1/page.htm", 1));
  EXPECT_EQ(0, ApplyTemplatesToImageFile(m_scratch.Path("missing.bmp").c_str(), 1));
  EXPECT_TRUE(m_shell.Calls().empty());

  const std::string foreign = Picture("foreign.bmp", kBlue, kRed, 40, 30);
  ASSERT_EQ(1, ApplyTemplatesToImageFile(foreign.c_str(), 1));
  EXPECT_EQ(std::vector<std::string>({"system " + m_wallpaper}), m_shell.Calls());
  EXPECT_EQ(kBlue, PixelAt(ReadPicture(m_wallpaper), 0, 0));
  // Read from the registry and not from the recorder, so this covers what the change leaves in the
  // user's desktop key.
  EXPECT_EQ(m_wallpaper, ReadDesktopValue("Wallpaper"));
  EXPECT_EQ("1", ReadDesktopValue("TileWallpaper"));
  EXPECT_EQ("0", ReadDesktopValue("WallpaperStyle"));
  EXPECT_TRUE(m_tray.Has("busy 0"));
  EXPECT_EQ("idle picture", m_tray.Events().back());
}
