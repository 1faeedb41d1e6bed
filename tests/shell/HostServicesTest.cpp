// The tray window's host services as a separately built library calls
// them, and the tray window's queue drained on the way out.
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <string>
#include <thread>

#include "controls/InfoRequests.h"
#include "engine/AppSettings.h"
#include "engine/ThemeList.h"
#include "engine/ZoneTables.h"
#include "shell/TrayWindow.h"
#include "support/BitmapFile.h"
#include "support/BitmapUtils.h"
#include "support/UserData.h"
#include "tests/engine/GenerationTestSupport.h"
#include "tests/support/ScratchFolder.h"

namespace {

// GetProcAddress returns an untyped pointer and the casts in SetUp are unchecked, so the calling
// convention and parameters here must match the library's exports exactly.
typedef int(__stdcall* GetPathProc)(IHostServices*, int, char*, int);
typedef int(__stdcall* AddZoneProc)(IHostServices*, const RECT*, const char*);
typedef int(__stdcall* DrawProc)(IHostServices*, int, HBITMAP*, int, int, int);

class HostServicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_library = LoadLibraryA((std::string(GetProgramFolder()) + "StandinRenderer.dll").c_str());
    // A fatal failure in SetUp keeps the test body from running, so no test calls through a null
    // function pointer.
    ASSERT_NE(m_library, (HMODULE)NULL);
    m_getPath = (GetPathProc)GetProcAddress(m_library, "CallGetPicturePath");
    m_addZone = (AddZoneProc)GetProcAddress(m_library, "CallAddZone");
    m_draw = (DrawProc)GetProcAddress(m_library, "CallDrawPicture");
    ASSERT_TRUE(m_getPath && m_addZone && m_draw);
    // The theme store and the zone tables are shared by the whole process. Emptying them before
    // and after each test lets the tests count on exact entry numbers and zone counts.
    objSettings.m_pThemes->Clear();
    ClearZoneTables();
  }
  void TearDown() override {
    objSettings.m_pThemes->Clear();
    ClearZoneTables();
    FreeLibrary(m_library);
  }

  // A themes file of one theme in display mode 2 with a red and a green
  // picture; entry 0 is the theme, 1 and 2 the pictures.
  void LoadTwoPictures() {
    m_red = m_scratch.Path("red.bmp");
    m_green = m_scratch.Path("green.bmp");
    // Each picture has a single colour, so whatever the resampling, a pixel well inside the drawn
    // result tells which picture was used.
    ASSERT_TRUE(WritePicture(m_red, 64, 48, [](int, int) { return RGB(200, 30, 30); }));
    ASSERT_TRUE(WritePicture(m_green, 64, 48, [](int, int) { return RGB(20, 160, 40); }));
    const std::string themes = m_scratch.Path("themes.xml");
    std::ofstream out(themes, std::ios::binary);
    out << "<?xml version='1.0' encoding='Windows-1251'?>\n\n<d-korama>\n"
        << "<theme0><title>Colours</title><use value=\"1\"/><f-sync value=\"0\"/>"
        << "<f-sync-folder></f-sync-folder><resampling-style value=\"2\"/>"
        << "<weight value=\"100\"/><files>\n"
        << m_red << "\n" << m_green << "\n</files></theme0>\n</d-korama>\n";
    // Closing flushes the text to the disk; LoadThemes opens the file by its name and could
    // otherwise read it half written.
    out.close();
    objSettings.m_pThemes->LoadThemes(themes.c_str());
    ASSERT_EQ(2, objSettings.m_pThemes->GetImageCount());
  }

  std::string PathFrom(int direction) {
    char path[MAX_PATH] = "";
    // The return value is not looked at. The buffer starts empty, so a call that finds no picture
    // and writes nothing yields "".
    m_getPath(m_host, direction, path, sizeof(path));
    return path;
  }

  CScratchFolder m_scratch;
  CGenerationSettingsScope m_settings;
  CTrayWindow m_tray;
  // Declared after m_tray, because members are initialised in the order of their declaration and
  // this one takes the tray window's address.
  IHostServices* m_host = &m_tray;
  HMODULE m_library = NULL;
  GetPathProc m_getPath = NULL;
  AddZoneProc m_addZone = NULL;
  DrawProc m_draw = NULL;
  std::string m_red, m_green;
};

TEST_F(HostServicesTest, PicturePathsFromEmptyAndFullStores) {
  EXPECT_EQ("", PathFrom(1));
  EXPECT_EQ("", PathFrom(0));
  LoadTwoPictures();
  const std::string first = PathFrom(1);
  const std::string second = PathFrom(1);
  EXPECT_TRUE(first == m_red || first == m_green) << first;
  EXPECT_TRUE(second == m_red || second == m_green) << second;
  // Either picture may come first, so only the change is checked: with two pictures, two steps in
  // a row must give different paths. The random pick below may repeat one.
  EXPECT_NE(first, second);  // the rotation moved on
  const std::string random = PathFrom(0);
  EXPECT_TRUE(random == m_red || random == m_green) << random;
}

TEST_F(HostServicesTest, ZonesWithNullsAreLeftOutAndTheSameRectangleTwiceMakesTwo) {
  const RECT rect = {10, 20, 110, 120};
  // The call answers 1 even when the rectangle or the action is null, so only the zone count shows
  // that nothing was added.
  EXPECT_EQ(1, m_addZone(m_host, NULL, "action"));
  EXPECT_EQ(1, m_addZone(m_host, &rect, NULL));
  EXPECT_EQ(0, GetZoneCount());
  EXPECT_EQ(1, m_addZone(m_host, &rect, "first"));
  EXPECT_EQ(1, m_addZone(m_host, &rect, "second"));
  CArray<CRect, const CRect&> rects;
  CStringArray actions;
  CopyZoneTables(rects, actions);
  ASSERT_EQ(2, (int)rects.GetSize());
  // Zones are appended and not merged by rectangle: index 1 holds the second call's entry, with
  // its own action.
  EXPECT_EQ(CRect(rect), rects[1]);
  EXPECT_STREQ("second", actions[1]);
}

TEST_F(HostServicesTest, DrawPictureOfAnImageAndOfWhatIsNoImage) {
  LoadTwoPictures();
  HBITMAP bitmap = NULL;
  EXPECT_EQ(1, m_draw(m_host, 1, &bitmap, 40, 30, 0));
  ASSERT_NE(bitmap, (HBITMAP)NULL);
  const SIZE size = GetBitmapHandleSize(bitmap);
  EXPECT_EQ(40, size.cx);
  EXPECT_EQ(30, size.cy);
  const COLORREF centre = PixelAt(ReadPicture(bitmap), 20, 15);
  // Scaling may shift the colour a little, so a red of 200 passes from 192 to 208.
  EXPECT_NEAR(200, GetRValue(centre), 8);
  EXPECT_NEAR(30, GetGValue(centre), 8);
  DeleteObject(bitmap);

  objSettings.m_pThemes->RemoveEntry(2);
  // An invented handle value that is only compared. It must never reach DeleteObject or a drawing
  // call.
  HBITMAP mark = (HBITMAP)(UINT_PTR)0x1234;
  const int untouched[] = {0, 2, -1, 3, 1000};  // theme, deleted slot, none, past the end
  for (int index : untouched) {
    HBITMAP result = mark;
    EXPECT_EQ(1, m_draw(m_host, index, &result, 40, 30, 1)) << index;
    EXPECT_EQ(mark, result) << index;
  }
}

TEST_F(HostServicesTest, DrawPictureWaitsForTheGenerationLock) {
  LoadTwoPictures();
  std::atomic<int> held(0), drawn(0);
  std::atomic<bool> release(false);
  std::thread holder([&] {
    // The lock is taken on a thread of its own, so that the drawer has to wait for another thread.
    // The flag after it is set only once the lock is held, so drawing cannot start too early.
    CSingleLock lock(&objSettings.m_generationLock, TRUE);
    held = 1;
    while (!release) Sleep(10);
  });
  while (!held) Sleep(5);
  HBITMAP bitmap = NULL;
  std::thread drawer([&] {
    m_draw(m_host, 1, &bitmap, 16, 16, 0);
    drawn = 1;
  });
  // Time enough for a draw that does not wait to finish and set drawn, which would fail the next
  // check.
  Sleep(300);
  EXPECT_EQ(0, drawn.load());
  release = true;
  holder.join();
  drawer.join();
  EXPECT_EQ(1, drawn.load());
  // Read only after the join, which makes the drawer's write to the plain variable visible here.
  ASSERT_NE(bitmap, (HBITMAP)NULL);
  DeleteObject(bitmap);
}

// A notice record that counts its own deletion.
std::atomic<int> g_freed(0);
class CCountedParams : public CInfoWindowParams {
 public:
  // The override compiles only because the base destructor is virtual, so a delete through a
  // CInfoWindowParams pointer is counted too.
  ~CCountedParams() override { ++g_freed; }
};

TEST(TrayQueueDrain, NoticesPostedDuringShutdownAreFreedAndQuestionsAnsweredNo) {
  CWnd host;
  ASSERT_TRUE(host.CreateEx(0, AfxRegisterWndClass(0), "host", WS_POPUP, CRect(0, 0, 10, 10),
                            NULL, 0));
  SetInfoHostWindow(host.m_hWnd);
  g_freed = 0;
  const int notices = 5;
  std::atomic<int> posted(0);
  int answer = 0;
  std::thread worker([&] {
    for (int i = 0; i < notices; ++i) {
      CCountedParams* params = new CCountedParams;
      params->text = "notice";
      PostInfo(params);
    }
    posted = 1;
    // Blocks the worker until the question is answered, hence the flag before it: the main thread
    // must not wait for the answer before it has drained the queue.
    answer = AskQuestion("question", "title", NULL, NULL);
  });
  while (!posted) Sleep(5);
  Sleep(300);  // the question is on its way to the queue
  SetInfoHostWindow(NULL);
  int drained = 0;
  // The question may reach the queue late, so draining is repeated, at most 20 times with 20 ms
  // between, until all 6 requests (5 notices and the question) are counted.
  for (int round = 0; round < 20 && drained < notices + 1; ++round) {
    drained += DrainInfoRequests(host.m_hWnd);
    Sleep(20);
  }
  // The answer is a plain int written by the worker, so it may be read only after this join.
  worker.join();
  EXPECT_EQ(notices + 1, drained);
  EXPECT_EQ(notices, g_freed.load());
  EXPECT_EQ(IDNO, answer);
  host.DestroyWindow();
}

// The tray window with the links the program installs at start.
class CLinkedTray : public CTrayWindow {
 public:
  using CTrayWindow::InstallLinks;
};

// A rebuild of the rotation (the themes window's OK makes one, and a save,
// which shows its pictures the same way) shows the busy picture and then
// the idle one it replaced: the wallpaper's picture stays in the tray.
TEST(TrayIdleIcon, ThemeStoreWorkKeepsTheWallpapersPicture) {
  const DWORD changing = objSettings.m_changeTrayIconOnWP;
  objSettings.m_changeTrayIconOnWP = 1;
  CLinkedTray tray;
  tray.InstallLinks();
  HDC screen = GetDC(NULL);
  HBITMAP wallpaper = CreateCompatibleBitmap(screen, 64, 48);
  ReleaseDC(NULL, screen);
  tray.ShowIdleTrayIcon(wallpaper);
  const HICON picture = tray.m_trayIcon.m_tnd.hIcon;
  ASSERT_TRUE(picture != NULL);
  CThemeList store;
  store.RebuildRotation("", FALSE);
  // The handle itself is compared: the idle icon made from the wallpaper must be back, not merely
  // an icon that looks like it.
  EXPECT_EQ(picture, tray.m_trayIcon.m_tnd.hIcon);
  objSettings.m_changeTrayIconOnWP = changing;
  DeleteObject(wallpaper);
}

}  // namespace
