// The tray icon in Wine's notification area: the icon appears, a right
// click opens its menu, a double-click runs the default command, a balloon
// shows, hiding and the taskbar's restart behave. Runs inside Wine's
// desktop with a taskbar.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/SystemTray.h"
#include "resources/tests/controls/ControlsTestIds.h"

namespace {

const UINT kTrayMessage = WM_APP + 10;
const COLORREF kMagenta = RGB(0xFA, 0x00, 0xFA);  // test_tray.ico
const COLORREF kCyan = RGB(0x00, 0xE0, 0xE0);     // test_tray_other.ico

void PumpFor(DWORD ms) {
  DWORD start = ::GetTickCount();
  do {
    MSG msg;
    while (::PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) {
      ::TranslateMessage(&msg);
      ::DispatchMessageA(&msg);
    }
    ::Sleep(10);
  } while (::GetTickCount() - start < ms);
}

// Pumps until done() holds, at most ms; returns done().
template <class F>
bool PumpUntil(DWORD ms, F done) {
  DWORD start = ::GetTickCount();
  while (!done()) {
    if (::GetTickCount() - start > ms) return false;
    PumpFor(20);
  }
  return true;
}

// The screen rectangle of the pixels of one colour inside area (empty
// when fewer than 20 are found): a look at the screen, as a person sees it.
CRect FindColour(const RECT& area, COLORREF colour) {
  int width = area.right - area.left;
  int height = area.bottom - area.top;
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = NULL;
  HDC screen = ::GetDC(NULL);
  HDC memory = ::CreateCompatibleDC(screen);
  HBITMAP shot = ::CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, NULL, 0);
  HGDIOBJ old = ::SelectObject(memory, shot);
  ::BitBlt(memory, 0, 0, width, height, screen, area.left, area.top, SRCCOPY);
  ::GdiFlush();
  CRect found;
  int count = 0;
  DWORD wanted = (GetRValue(colour) << 16) | (GetGValue(colour) << 8) | GetBValue(colour);
  const DWORD* pixels = static_cast<const DWORD*>(bits);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      if ((pixels[y * width + x] & 0xFFFFFF) != wanted) continue;
      CRect pixel(area.left + x, area.top + y, area.left + x + 1, area.top + y + 1);
      if (count++ == 0) found = pixel;
      else found.UnionRect(&found, &pixel);
    }
  }
  ::SelectObject(memory, old);
  ::DeleteObject(shot);
  ::DeleteDC(memory);
  ::ReleaseDC(NULL, screen);
  return count >= 20 ? found : CRect();
}

CRect TaskbarRect() {
  CRect rect;
  HWND taskbar = ::FindWindowA("Shell_TrayWnd", NULL);
  if (taskbar != NULL) ::GetWindowRect(taskbar, &rect);
  return rect;
}

// Waits for the icon of that colour to be shown (or gone) in the taskbar.
CRect WaitForIcon(COLORREF colour, bool shown) {
  CRect where;
  PumpUntil(8000, [&] {
    where = FindColour(TaskbarRect(), colour);
    return shown != !!where.IsRectEmpty();
  });
  return where;
}

struct BalloonSearch {
  DWORD ourProcess;
  HWND found;
};

BOOL CALLBACK FindBalloon(HWND hwnd, LPARAM param) {
  BalloonSearch* search = (BalloonSearch*)param;
  char name[64];
  DWORD process = 0;
  ::GetWindowThreadProcessId(hwnd, &process);
  if (process != search->ourProcess && ::IsWindowVisible(hwnd) &&
      ::GetClassNameA(hwnd, name, sizeof(name)) && lstrcmpiA(name, TOOLTIPS_CLASSA) == 0 &&
      (::GetWindowLongA(hwnd, GWL_STYLE) & TTS_BALLOON)) {
    search->found = hwnd;
    return FALSE;
  }
  return TRUE;
}

struct TipSearch {
  DWORD shell;
  bool shown;
};

BOOL CALLBACK FindShellTip(HWND hwnd, LPARAM param) {
  TipSearch* search = (TipSearch*)param;
  char name[64];
  DWORD process = 0;
  ::GetWindowThreadProcessId(hwnd, &process);
  if (process == search->shell && ::IsWindowVisible(hwnd) &&
      ::GetClassNameA(hwnd, name, sizeof(name)) && lstrcmpiA(name, TOOLTIPS_CLASSA) == 0 &&
      !(::GetWindowLongA(hwnd, GWL_STYLE) & TTS_BALLOON)) {
    search->shown = true;
    return FALSE;
  }
  return TRUE;
}

// Whether the taskbar shows an icon's tip.
bool ShellTipShown() {
  TipSearch search = {0, false};
  HWND taskbar = ::FindWindowA("Shell_TrayWnd", NULL);
  if (taskbar == NULL || !::GetWindowThreadProcessId(taskbar, &search.shell)) return false;
  ::EnumWindows(FindShellTip, (LPARAM)&search);
  return search.shown;
}

// Receives the tray icon's commands and looks at its menu while it is open.
class Target : public CWnd {
 public:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_INITMENUPOPUP) {
      HMENU menu = (HMENU)wParam;
      m_menuItems = ::GetMenuItemCount(menu);
      m_menuDefault = ::GetMenuDefaultItem(menu, TRUE, 0);
      SetTimer(1, m_lookAfterMs);
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }
  void OnTimer(UINT_PTR id) override {
    if (id != 1) return;
    KillTimer(1);
    // Inside the menu's own loop: the menu window is on screen.
    HWND menu = ::FindWindowA("#32768", NULL);
    m_menuVisible = menu != NULL && ::IsWindowVisible(menu);
    m_tipShown = ShellTipShown();
    if (m_tray != NULL) m_nestedResult = m_tray->HandleTrayMessage(IDI_TEST_TRAY, WM_LBUTTONDBLCLK);
    // Choose the first item with the keyboard.
    PostMessage(WM_KEYDOWN, VK_DOWN, 0);
    PostMessage(WM_KEYDOWN, VK_RETURN, 0);
  }
  BOOL OnCommand(WPARAM wParam, LPARAM) override {
    m_commands.push_back(LOWORD(wParam));
    return TRUE;
  }
  std::vector<UINT> m_commands;
  int m_menuItems = -1;
  UINT m_menuDefault = (UINT)-1;
  bool m_menuVisible = false;
  bool m_tipShown = false;
  UINT m_lookAfterMs = 300;  // after the menu opened
  int m_nestedResult = -1;
  CSystemTray* m_tray = NULL;
};

struct TrayFixture : ::testing::Test {
  Target target;
  CSystemTray tray;
  HICON icon = NULL;

  void SetUp() override {
    ASSERT_TRUE(target.CreateEx(0, NULL, "target", WS_POPUP, 0, 0, 10, 10, NULL, NULL));
    target.m_tray = &tray;
    icon = (HICON)::LoadImageA(::GetModuleHandleA(NULL), MAKEINTRESOURCEA(IDI_TEST_TRAY), IMAGE_ICON, 16,
                               16, 0);
    ASSERT_NE(icon, nullptr);
  }
  void TearDown() override {
    tray.RemoveIcon();
    ::DestroyIcon(icon);
  }
};

void MoveTo(POINT point) {
  int width = ::GetSystemMetrics(SM_CXSCREEN);
  int height = ::GetSystemMetrics(SM_CYSCREEN);
  INPUT move = {};
  move.type = INPUT_MOUSE;
  move.mi.dx = point.x * 65536 / width + 1;
  move.mi.dy = point.y * 65536 / height + 1;
  move.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  ::SendInput(1, &move, sizeof(INPUT));
  PumpFor(100);
}

void ClickAt(POINT point, DWORD down, DWORD up) {
  MoveTo(point);
  INPUT click[2] = {};
  click[0].type = click[1].type = INPUT_MOUSE;
  click[0].mi.dwFlags = down;
  click[1].mi.dwFlags = up;
  ::SendInput(2, click, sizeof(INPUT));
}

TEST_F(TrayFixture, IconAppearsAndRightClickOpensItsMenu) {
  ASSERT_EQ(tray.Create(NULL, kTrayMessage, "Dekorama test", icon, IDI_TEST_TRAY, &target, FALSE), 1);
  EXPECT_TRUE(tray.IsWindow());
  EXPECT_FALSE(tray.IsWindowVisible());
  EXPECT_EQ(tray.m_tnd.hWnd, tray.m_hWnd);

  CRect where = WaitForIcon(kMagenta, true);
  ASSERT_FALSE(where.IsRectEmpty()) << "the icon is not in the taskbar";
  EXPECT_TRUE(TaskbarRect().PtInRect(where.CenterPoint()));

  ClickAt(where.CenterPoint(), MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP);
  ASSERT_TRUE(PumpUntil(8000, [&] { return !target.m_commands.empty(); }));
  EXPECT_EQ(target.m_menuItems, 2);     // the first submenu of menu resource 200
  EXPECT_EQ(target.m_menuDefault, 0u);  // position 0 is the default at construction
  EXPECT_TRUE(target.m_menuVisible);
  EXPECT_EQ(target.m_nestedResult, 0);  // no second handling while the menu is open
  EXPECT_EQ(target.m_commands, (std::vector<UINT>{ID_TEST_OPEN}));
}

// The icon's tip can be up when the menu opens (it comes back while a slow
// menu is built): the menu must not open under it.
TEST_F(TrayFixture, MenuOpensWithTheIconsTipHidden) {
  ASSERT_EQ(tray.Create(NULL, kTrayMessage, "Dekorama\nA tip of two lines", icon, IDI_TEST_TRAY,
                        &target, FALSE),
            1);
  CRect where = WaitForIcon(kMagenta, true);
  ASSERT_FALSE(where.IsRectEmpty()) << "the icon is not in the taskbar";
  const POINT centre = where.CenterPoint();
  MoveTo({centre.x - 1, centre.y});
  MoveTo(centre);
  ASSERT_TRUE(PumpUntil(5000, [] { return ShellTipShown(); })) << "the taskbar showed no tip";

  EXPECT_EQ(tray.HandleTrayMessage(IDI_TEST_TRAY, WM_RBUTTONUP), 1);
  EXPECT_TRUE(target.m_menuVisible);
  EXPECT_FALSE(target.m_tipShown);
  ASSERT_TRUE(PumpUntil(2000, [&] { return !target.m_commands.empty(); }));
  EXPECT_EQ(target.m_commands, (std::vector<UINT>{ID_TEST_OPEN}));
}

// The pointer came onto the icon just before the click: the shell's tip,
// asked for then, must not come up over the open menu.
TEST_F(TrayFixture, TipAskedForBeforeTheClickStaysAwayWhileTheMenuIsOpen) {
  ASSERT_EQ(tray.Create(NULL, kTrayMessage, "Dekorama", icon, IDI_TEST_TRAY, &target, FALSE), 1);
  CRect where = WaitForIcon(kMagenta, true);
  ASSERT_FALSE(where.IsRectEmpty()) << "the icon is not in the taskbar";
  const POINT centre = where.CenterPoint();
  MoveTo({centre.x - 1, centre.y});
  MoveTo(centre);
  ASSERT_FALSE(ShellTipShown());
  target.m_lookAfterMs = 2000;  // well after the shell's delay

  EXPECT_EQ(tray.HandleTrayMessage(IDI_TEST_TRAY, WM_RBUTTONUP), 1);
  EXPECT_TRUE(target.m_menuVisible);
  EXPECT_FALSE(target.m_tipShown);
  ASSERT_TRUE(PumpUntil(2000, [&] { return !target.m_commands.empty(); }));
  EXPECT_EQ(tray.m_tnd.szTip, std::string("Dekorama"));  // the tip is back
}

TEST_F(TrayFixture, DoubleClickSendsTheDefaultCommandWithoutAMenu) {
  ASSERT_EQ(tray.Create(NULL, kTrayMessage, "tip", icon, IDI_TEST_TRAY, &target, FALSE), 1);
  EXPECT_EQ(tray.SendMessage(kTrayMessage, IDI_TEST_TRAY, WM_LBUTTONDBLCLK), 1);
  EXPECT_EQ(tray.SetMenuDefaultItem(1, TRUE), 1);
  EXPECT_EQ(tray.SendMessage(kTrayMessage, IDI_TEST_TRAY, WM_LBUTTONDBLCLK), 1);
  EXPECT_EQ(tray.SetMenuDefaultItem(ID_TEST_OPEN, FALSE), 1);
  EXPECT_EQ(tray.SendMessage(kTrayMessage, IDI_TEST_TRAY, WM_LBUTTONDBLCLK), 1);
  EXPECT_EQ(target.m_commands, (std::vector<UINT>{ID_TEST_OPEN, ID_TEST_EXIT, ID_TEST_OPEN}));
  EXPECT_EQ(target.m_menuItems, -1);  // no menu was shown

  // Another icon's message, and a single click, do nothing.
  EXPECT_EQ(tray.SendMessage(kTrayMessage, IDI_TEST_TRAY + 1, WM_LBUTTONDBLCLK), 0);
  EXPECT_EQ(tray.SendMessage(kTrayMessage, IDI_TEST_TRAY, WM_LBUTTONUP), 1);
  EXPECT_EQ(target.m_commands.size(), 3u);
}

int g_builtMenus = 0;
int g_deletedMenus = 0;
int g_mouseMoves = 0;

class CountedMenu : public CMenu {
 public:
  ~CountedMenu() override { ++g_deletedMenus; }
};

CMenu* BuildMenu(void* user) {
  ++g_builtMenus;
  if (user == NULL) return NULL;
  CountedMenu* menu = new CountedMenu;
  menu->CreatePopupMenu();
  menu->AppendMenu(MF_STRING, 32823, "Open");
  menu->AppendMenu(MF_STRING, 32824, "Close");
  return menu;
}

void MouseMoved(void* user) { g_mouseMoves += user != NULL; }

TEST_F(TrayFixture, MenuBuilderIsAskedAndItsMenuDeleted) {
  ASSERT_EQ(tray.Create(NULL, kTrayMessage, "", icon, IDI_TEST_TRAY, &target, TRUE), 0);  // hidden
  int user = 1;
  tray.SetCallbacks(BuildMenu, MouseMoved, &user);
  EXPECT_EQ(tray.HandleTrayMessage(IDI_TEST_TRAY, WM_LBUTTONDBLCLK), 1);
  EXPECT_EQ(tray.HandleTrayMessage(IDI_TEST_TRAY, WM_MOUSEMOVE), 1);
  EXPECT_EQ(g_builtMenus, 1);
  EXPECT_EQ(g_deletedMenus, 1);
  EXPECT_EQ(g_mouseMoves, 1);
  EXPECT_EQ(target.m_commands, (std::vector<UINT>{32823}));

  tray.SetCallbacks(BuildMenu, NULL, NULL);  // the builder gives no menu
  EXPECT_EQ(tray.HandleTrayMessage(IDI_TEST_TRAY, WM_RBUTTONUP), 0);
  EXPECT_EQ(tray.HandleTrayMessage(IDI_TEST_TRAY, WM_LBUTTONDBLCLK), 0);
  EXPECT_EQ(target.m_commands.size(), 1u);
}

TEST_F(TrayFixture, BalloonShows) {
  ASSERT_EQ(tray.Create(NULL, kTrayMessage, "tip", icon, IDI_TEST_TRAY, &target, FALSE), 1);
  ASSERT_TRUE(CSystemTray::ShellHasBalloons());
  EXPECT_EQ(tray.m_tnd.cbSize, (DWORD)NOTIFYICONDATAA_V2_SIZE);  // the record with balloons
  WaitForIcon(kMagenta, true);
  EXPECT_EQ(tray.ShowTrayBalloon("Dekorama", "Balloon from the test", 0, 9000), 1);
  EXPECT_EQ(tray.m_tnd.dwInfoFlags, (DWORD)NIIF_INFO);
  BalloonSearch search = {::GetCurrentProcessId(), NULL};
  EXPECT_TRUE(PumpUntil(6000, [&] {
    search.found = NULL;
    ::EnumWindows(FindBalloon, (LPARAM)&search);
    return search.found != NULL;
  })) << "no balloon window appeared";

  CString longText('x', 300);
  EXPECT_EQ(tray.ShowTrayBalloon(CString('t', 80), longText, NIIF_WARNING, 1000), 1);
  EXPECT_EQ(strlen(tray.m_tnd.szInfoTitle), 63u);
  EXPECT_EQ(strlen(tray.m_tnd.szInfo), 255u);
}

TEST_F(TrayFixture, TooltipIsCutAfterSixtyThreeCharacters) {
  ASSERT_EQ(tray.Create(NULL, kTrayMessage, "tip", icon, IDI_TEST_TRAY, &target, FALSE), 1);
  CString exact('a', 63);
  EXPECT_EQ(tray.SetTooltipText(exact), 1);
  EXPECT_STREQ(tray.m_tnd.szTip, exact);
  EXPECT_EQ(tray.SetTooltipText(CString('b', 64)), 1);
  EXPECT_STREQ(tray.m_tnd.szTip, CString('b', 60) + "...");
}

TEST_F(TrayFixture, HidingKeepsTheIconAndTheTaskbarRestartPutsOnlyAShownOneBack) {
  ASSERT_EQ(tray.Create(NULL, kTrayMessage, "tip", icon, IDI_TEST_TRAY, &target, FALSE), 1);
  ASSERT_FALSE(WaitForIcon(kMagenta, true).IsRectEmpty());

  // A restart of the taskbar re-adds a shown icon.
  tray.SendMessage(tray.m_taskbarCreated);
  EXPECT_EQ(tray.m_added, 1);
  EXPECT_EQ(tray.m_hidden, 0);
  EXPECT_FALSE(WaitForIcon(kMagenta, true).IsRectEmpty());

  tray.HideIcon();
  EXPECT_TRUE(WaitForIcon(kMagenta, false).IsRectEmpty());
  tray.SendMessage(tray.m_taskbarCreated);
  EXPECT_EQ(tray.m_hidden, 1);
  PumpFor(500);
  EXPECT_TRUE(FindColour(TaskbarRect(), kMagenta).IsRectEmpty());  // stays hidden

  // A new icon while hidden is kept for the next showing.
  EXPECT_EQ(tray.SetIconResource(IDI_TEST_TRAY_OTHER), 1);
  tray.ShowIcon();
  EXPECT_EQ(tray.m_added, 1);
  EXPECT_FALSE(WaitForIcon(kCyan, true).IsRectEmpty());

  tray.RemoveIcon();
  EXPECT_TRUE(WaitForIcon(kCyan, false).IsRectEmpty());
  EXPECT_EQ(tray.m_added, 0);
}

TEST_F(TrayFixture, IconNeverAddedTakesNoUpdates) {
  ASSERT_EQ(tray.Create(NULL, kTrayMessage, "tip", NULL, IDI_TEST_TRAY, &target, FALSE), 0);
  EXPECT_EQ(tray.SetTooltipText("later"), 0);
  EXPECT_EQ(tray.ShowTrayBalloon("t", "x", 0, 1000), 0);
  EXPECT_EQ(tray.SetIcon(icon), 0);
  tray.ShowIcon();  // the icon stored above now shows
  EXPECT_EQ(tray.m_added, 1);
  EXPECT_EQ(tray.SetTooltipText("now"), 1);
}

}  // namespace

// A balloon's text is broken at spaces into lines of at most the given
// length, its own line breaks kept, a word longer than a line left whole.
TEST(BalloonText, BrokenIntoLinesAtSpaces) {
  struct Case {
    const char* text;
    int length;
    const char* wrapped;
  } cases[] = {
      {"short text", 60, "short text"},
      {"one two three four", 9, "one two\nthree\nfour"},
      {"one two\nthree four five", 10, "one two\nthree four\nfive"},
      {"averyveryverylongword and more", 8, "averyveryverylongword\nand more"},
      {"", 5, ""},
  };
  for (const Case& c : cases) {
    char text[256];
    lstrcpynA(text, c.text, sizeof(text));
    WrapBalloonText(text, c.length);
    EXPECT_STREQ(c.wrapped, text) << c.text;
  }
  // The first-wallpaper notice: every line within the length.
  char notice[256];
  lstrcpynA(notice,
            "Besides image, some interactive elements were placed on your background too: "
            "Calendar - double-click cell to type specific text for that day, Note - double-click "
            "image to add new one. To add/remove elements use Wallpapers list",
            sizeof(notice));
  WrapBalloonText(notice, kBalloonLineLength);
  int line = 0;
  for (const char* p = notice; *p; ++p) {
    line = *p == '\n' ? 0 : line + 1;
    EXPECT_LE(line, kBalloonLineLength);
  }
}
