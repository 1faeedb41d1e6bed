// The desktop hint over a stand-in desktop list view inside a Wine desktop:
// shown below the cursor only over the desktop, once per spot, hidden by its
// watcher, kept on the screen; and the mouse-move report that starts the
// hover detector.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <atomic>
#include <string>

#include "shell/DesktopHint.h"
#include "shell/HintTip.h"
#include "shell/TrayWindow.h"
#include "tests/controls/GuiHelpers.h"
#include "tests/support/XdoKeys.h"

namespace {

std::atomic<bool> g_hoverAlive(false);
BOOL HoverAlive() { return g_hoverAlive.load(); }

// Stands in for the tray window: passes the mouse-move report on and
// counts the hover reports.
LRESULT CALLBACK TrayProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
CHintTip* g_hint = NULL;
int g_hovers = 0;

LRESULT CALLBACK TrayProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DK_DESKTOP_MOUSEMOVE) return HandleDesktopMouseMove(window, *g_hint);
  if (message == WM_DK_DESKTOP_HOVER) {
    ++g_hovers;
    return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

HWND MakeWindow(const char* className, const char* title, int x, int y, int w, int h,
                DWORD style) {
  return CreateWindowExA(0, className, title, style, x, y, w, h, NULL, NULL,
                         GetModuleHandleA(NULL), NULL);
}

std::string ToolText(HWND tooltip, HWND owner) {
  char text[512] = "";
  TOOLINFOA tool = {};
  tool.cbSize = TTTOOLINFOA_V1_SIZE;
  tool.hwnd = owner;
  tool.uId = (UINT_PTR)owner;
  tool.lpszText = text;
  SendMessageA(tooltip, TTM_GETTEXTA, sizeof(text), (LPARAM)&tool);
  return text;
}

// A screenshot of the X display into test-screenshots beside the test
// program, by ImageMagick's import (a Unix program on the Z: drive).
void TakeScreenshot(const char* name) {
  char folder[MAX_PATH] = "";
  GetModuleFileNameA(NULL, folder, MAX_PATH);
  std::string path(folder);
  path = path.substr(0, path.find_last_of('\\') + 1) + "test-screenshots";
  CreateDirectoryA(path.c_str(), NULL);
  path += std::string("\\") + name;
  if (path.compare(0, 2, "Z:") != 0) return;
  std::string unixPath = path.substr(2);
  for (char& c : unixPath) c = c == '\\' ? '/' : c;
  DeleteFileA(path.c_str());
  std::string command = "Z:\\usr\\bin\\import -window root " + unixPath;
  STARTUPINFOA startup = {};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process = {};
  if (!CreateProcessA(NULL, &command[0], NULL, NULL, FALSE, 0, NULL, NULL, &startup, &process)) {
    return;
  }
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  PumpUntil([&] { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }, 5000);
  PumpFor(300);
}

BOOL Visible(const CHintTip& hint) { return IsWindowVisible(hint.GetWindow()); }

// Moves the X pointer (Wine's own SetCursorPos is overtaken by pointer
// events still on their way) and waits until Wine reports it there.
void MoveCursor(int x, int y) {
  ASSERT_TRUE(RunXdotool("mousemove --window %1 " + std::to_string(x) + " " +
                         std::to_string(y)));
  EXPECT_TRUE(PumpUntil(
      [&] {
        POINT cursor;
        GetCursorPos(&cursor);
        return cursor.x == x && cursor.y == y;
      },
      3000))
      << x << "," << y;
  PumpFor(30);
}

class DesktopHintTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&controls);
    WNDCLASSA tray = {};
    tray.lpfnWndProc = TrayProc;
    tray.hInstance = GetModuleHandleA(NULL);
    tray.lpszClassName = "DkHintTestTray";
    RegisterClassA(&tray);
    WNDCLASSA plain = {};
    plain.lpfnWndProc = DefWindowProcA;
    plain.hInstance = GetModuleHandleA(NULL);
    plain.hbrBackground = (HBRUSH)GetStockObject(WHITE_BRUSH);
    plain.lpszClassName = "DkHintTestPlain";
    RegisterClassA(&plain);
  }
  void SetUp() override {
    // The desktop's icon view on the left, an application's window on the
    // right.
    m_desktop = MakeWindow(WC_LISTVIEWA, "desktop", 0, 0, 600, 768, WS_POPUP | WS_VISIBLE);
    m_other = MakeWindow("DkHintTestPlain", "other", 650, 100, 350, 300,
                         WS_POPUP | WS_VISIBLE | WS_BORDER);
    m_tray = MakeWindow("DkHintTestTray", "tray", 0, 0, 10, 10, WS_POPUP);
    ASSERT_TRUE(m_desktop && m_other && m_tray);
    m_hint = new CHintTip;
    g_hint = m_hint;
    ASSERT_EQ(m_hint->Create(m_tray, "...", GetModuleHandleA(NULL), TTS_NOPREFIX, NULL), 1);
    m_hint->Enable(1);
    SetForegroundWindow(m_desktop);
    PumpFor(100);
  }
  void TearDown() override {
    const DWORD start = GetTickCount();
    delete m_hint;
    g_hint = NULL;
    // The destructor waits for a running watcher 3 s at most; the rest is
    // room for the tooltip's end on a slow machine.
    EXPECT_LT(GetTickCount() - start, 20000u);
    DestroyWindow(m_tray);
    DestroyWindow(m_other);
    DestroyWindow(m_desktop);
  }
  // Shows text at (x, y) from a hidden hint.
  int ShowAt(int x, int y, const char* text) {
    ShowHintAtCursor(*m_hint, NULL);
    MoveCursor(x, y);
    const int result = ShowHintAtCursor(*m_hint, text);
    PumpFor(50);
    return result;
  }
  HWND m_desktop = NULL, m_other = NULL, m_tray = NULL;
  CHintTip* m_hint = NULL;
};

TEST_F(DesktopHintTest, ShownBelowTheCursorOverTheDesktopOnly) {
  EXPECT_EQ(ShowAt(200, 200, "  Zone\n\n\ntext  "), 1);
  HWND tooltip = m_hint->GetWindow();
  ASSERT_TRUE(Visible(*m_hint));
  EXPECT_EQ(ToolText(tooltip, m_tray), "Zone\r\ntext");
  // Below the pointer by the cursor's height, clear of the pointer's spot.
  RECT rect;
  GetWindowRect(tooltip, &rect);
  EXPECT_NEAR(rect.left, 201, 3);
  EXPECT_NEAR(rect.top, 199 + GetSystemMetrics(SM_CYCURSOR), 3);
  const POINT pointer = {200, 200};
  EXPECT_FALSE(PtInRect(&rect, pointer));
  const LONG exStyle = GetWindowLongA(tooltip, GWL_EXSTYLE);
  EXPECT_TRUE(exStyle & WS_EX_TOPMOST);
  // No taskbar button: a tool window with an owner.
  EXPECT_TRUE(exStyle & WS_EX_TOOLWINDOW);
  EXPECT_EQ(GetWindow(tooltip, GW_OWNER), m_tray);
  // A click on the hint reaches the desktop beneath it.
  const POINT onTip = {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
  EXPECT_EQ(WindowFromPoint(onTip), m_desktop);
  TakeScreenshot("desktop-hint.png");

  // While it shows, another text changes nothing.
  MoveCursor(300, 300);
  EXPECT_EQ(ShowHintAtCursor(*m_hint, "Other"), 1);
  EXPECT_EQ(ToolText(tooltip, m_tray), "Zone\r\ntext");

  // Over an application's window: nothing.
  EXPECT_EQ(ShowAt(700, 200, "Zone"), 0);
  EXPECT_FALSE(Visible(*m_hint));
  EXPECT_EQ(ShowHintAtCursor(*m_hint, NULL), 0);
}

TEST_F(DesktopHintTest, OneShowingPerSpot) {
  ASSERT_EQ(ShowAt(400, 400, "Zone"), 1);
  ASSERT_TRUE(Visible(*m_hint));
  EXPECT_EQ(ShowAt(405, 395, "Zone"), 1);
  EXPECT_FALSE(Visible(*m_hint));
  EXPECT_EQ(ShowAt(406, 400, "Zone"), 1);
  EXPECT_TRUE(Visible(*m_hint));
}

TEST_F(DesktopHintTest, WatcherHidesTheHintWhenTheDesktopIsLeft) {
  // Another window comes to the front.
  ASSERT_EQ(ShowAt(100, 300, "Zone"), 1);
  ASSERT_TRUE(Visible(*m_hint));
  PumpFor(700);  // the watcher has seen the foreground window once
  if (!Visible(*m_hint)) {
    // It compared with the window an earlier test's watcher remembered,
    // which is gone: shown again, the watcher starts afresh.
    ASSERT_EQ(ShowAt(120, 320, "Zone"), 1);
    PumpFor(700);
  }
  ASSERT_TRUE(Visible(*m_hint));
  SetForegroundWindow(m_other);
  EXPECT_TRUE(PumpUntil([&] { return !Visible(*m_hint); }, 10000));

  // The cursor moves onto an application's window.
  SetForegroundWindow(m_desktop);
  PumpFor(50);
  ASSERT_EQ(ShowAt(100, 500, "Zone"), 1);
  ASSERT_TRUE(Visible(*m_hint));
  MoveCursor(800, 200);
  EXPECT_TRUE(PumpUntil([&] { return !Visible(*m_hint); }, 10000));
}

TEST_F(DesktopHintTest, AHintWiderThanTheScreenIsCut) {
  RECT desktop;
  GetWindowRect(GetDesktopWindow(), &desktop);
  ASSERT_EQ(ShowAt(0, 300, std::string(300, 'W').c_str()), 1);
  RECT rect;
  GetWindowRect(m_hint->GetWindow(), &rect);
  EXPECT_EQ(rect.right, desktop.right - 50 + 1);
  EXPECT_LE(rect.left, 5);
}

TEST_F(DesktopHintTest, MouseMoveStartsTheHoverDetectorAndHidesTheHint) {
  g_hovers = 0;
  g_hoverAlive = true;
  SetHoverDetectorAlive(HoverAlive);
  // The move report remembers where the mouse is.
  MoveCursor(250, 250);
  PostMessageA(m_tray, WM_DK_DESKTOP_MOUSEMOVE, 0, 0);
  PumpFor(50);
  ASSERT_EQ(ShowHintAtCursor(*m_hint, "Zone"), 1);
  ASSERT_TRUE(Visible(*m_hint));
  // A move within the spot keeps the hint.
  MoveCursor(252, 252);
  PostMessageA(m_tray, WM_DK_DESKTOP_MOUSEMOVE, 0, 0);
  PumpFor(50);
  EXPECT_TRUE(Visible(*m_hint));
  EXPECT_TRUE(IsHoverThreadRunning());
  // The cursor rests: one hover report, and the detector then rests too.
  EXPECT_TRUE(PumpUntil([] { return g_hovers > 0; }, 15000));
  PumpFor(1200);
  EXPECT_EQ(g_hovers, 1);
  EXPECT_TRUE(PumpUntil([] { return !IsHoverThreadRunning(); }, 10000));
  // The end of a movement that was not reported still counts: the cursor
  // rests where it went on to.
  MoveCursor(300, 260);
  PostMessageA(m_tray, WM_DK_DESKTOP_MOUSEMOVE, 0, 0);
  PumpFor(50);
  MoveCursor(340, 290);
  EXPECT_TRUE(PumpUntil([] { return g_hovers > 1; }, 15000));
  EXPECT_EQ(g_hovers, 2);
  MoveCursor(400, 300);
  PostMessageA(m_tray, WM_DK_DESKTOP_MOUSEMOVE, 0, 0);
  PumpFor(50);
  ASSERT_EQ(ShowHintAtCursor(*m_hint, "Zone"), 1);
  ASSERT_TRUE(Visible(*m_hint));
  // Moved away: the hint goes (as soon as the tray window has the move,
  // which on a loaded machine may take a while).
  MoveCursor(270, 252);
  PostMessageA(m_tray, WM_DK_DESKTOP_MOUSEMOVE, 0, 0);
  EXPECT_TRUE(PumpUntil([&] { return !Visible(*m_hint); }, 10000));
  g_hoverAlive = false;
  EXPECT_TRUE(PumpUntil([] { return !IsHoverThreadRunning(); }, 10000));
  SetHoverDetectorAlive(NULL);
}

}  // namespace
