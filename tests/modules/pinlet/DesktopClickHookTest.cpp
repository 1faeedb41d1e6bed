// DKPinlet as the program uses it: loaded by full path, SetHook with the
// stand-in shell's list view and a window of the test, and real clicks
// from xdotool inside the test's Wine desktop.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "modules/pinlet/DesktopClickHook.h"
#include "tests/standins/desktopshell/StandinShell.h"
#include "tests/support/XdoKeys.h"

namespace {

struct Posted {
  WPARAM wParam;
  LPARAM lParam;
  bool activatedBefore;  // the window was activated before it arrived
};
std::vector<Posted> g_posted;
std::vector<POINT> g_moves;
bool g_activated = false;

LRESULT CALLBACK NotifyProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DK_DESKTOP_MOUSEMOVE) {
    g_moves.push_back({(short)LOWORD(lParam), (short)HIWORD(lParam)});
    return 0;
  }
  if (message == WM_DK_DESKTOP_DBLCLK) {
    g_posted.push_back({wParam, lParam, g_activated});
    return 0;
  }
  if (message == WM_ACTIVATE && LOWORD(wParam) != WA_INACTIVE) g_activated = true;
  return DefWindowProcA(window, message, wParam, lParam);
}

void Pump(int ms) {
  const DWORD end = GetTickCount() + ms;
  while ((int)(end - GetTickCount()) > 0) {
    MSG message;
    while (PeekMessageA(&message, NULL, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
    Sleep(10);
  }
}

std::string At(POINT p) { return std::to_string(p.x) + " " + std::to_string(p.y); }

class DesktopClickHookTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    char path[MAX_PATH] = {0};
    GetModuleFileNameA(NULL, path, MAX_PATH);
    std::string module(path);
    module = module.substr(0, module.find_last_of("\\/") + 1) + DK_PINLET_MODULE_NAME;
    s_module = LoadLibraryA(module.c_str());
    if (s_module) s_setHook = (SetHookFn)(void*)GetProcAddress(s_module, "SetHook");
    WNDCLASSA cls;
    ZeroMemory(&cls, sizeof(cls));
    cls.lpfnWndProc = NotifyProc;
    cls.lpszClassName = "DkPinletNotify";
    RegisterClassA(&cls);
  }
  static void TearDownTestSuite() {
    if (s_setHook) s_setHook(NULL, NULL);
    if (s_module) FreeLibrary(s_module);
  }

  void SetUp() override {
    ASSERT_NE(s_setHook, (SetHookFn)NULL);
    // A small window of the program in the top right corner, away from the
    // icons and from the empty place clicked.
    m_notify = CreateWindowExA(WS_EX_TOOLWINDOW, "DkPinletNotify", "notify", WS_POPUP | WS_VISIBLE,
                               900, 0, 100, 40, NULL, NULL, NULL, NULL);
    ASSERT_NE(m_notify, (HWND)NULL);
    ASSERT_TRUE(m_shell.Start());
    g_posted.clear();
  }
  void TearDown() override {
    if (s_setHook) s_setHook(NULL, NULL);
    m_shell.Stop();
    if (m_notify) DestroyWindow(m_notify);
  }

  // Runs one xdotool action and collects what arrives during the next
  // 1.2 s (longer than the double-click time, so that actions never join).
  std::vector<Posted> Act(const std::string& action) {
    g_posted.clear();
    g_moves.clear();
    g_activated = false;
    EXPECT_TRUE(RunXdotool(action));
    Pump(1200);
    return g_posted;
  }
  std::vector<Posted> DoubleClickAt(POINT p) {
    return Act("mousemove " + At(p) + " click --repeat 2 --delay 80 1");
  }

  static HMODULE s_module;
  static SetHookFn s_setHook;
  HWND m_notify = NULL;
  CStandinShell m_shell;
};
HMODULE DesktopClickHookTest::s_module = NULL;
SetHookFn DesktopClickHookTest::s_setHook = NULL;

TEST_F(DesktopClickHookTest, DoubleClickOnEmptyDesktopPostsOnceToTheForegroundedWindow) {
  ASSERT_TRUE(s_setHook(m_shell.listView, m_notify));
  const std::vector<Posted> posted = DoubleClickAt(CStandinShell::EmptyPlace());
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0].wParam, (WPARAM)WM_LBUTTONDBLCLK);
  EXPECT_EQ(posted[0].lParam, 0);
  // Made the foreground window first. (Under Wine the stand-in's list view
  // takes the activation back as it handles the double-click, so what is
  // checked is the activation that came before the message.)
  EXPECT_TRUE(posted[0].activatedBefore);

  // Hooked a second time: still one message per double-click.
  ASSERT_TRUE(s_setHook(m_shell.listView, m_notify));
  EXPECT_EQ(DoubleClickAt(CStandinShell::EmptyPlace()).size(), 1u);
}

TEST_F(DesktopClickHookTest, IconsSingleClicksRightDoubleClicksAndMovesPostNothing) {
  ASSERT_TRUE(s_setHook(m_shell.listView, m_notify));
  EXPECT_TRUE(DoubleClickAt(m_shell.IconCentre(1)).empty());
  const POINT empty = CStandinShell::EmptyPlace();
  EXPECT_TRUE(Act("mousemove " + At(empty) + " click 1").empty());
  EXPECT_TRUE(Act("mousemove " + At(empty) + " click --repeat 2 --delay 80 3").empty());
  EXPECT_TRUE(Act("mousemove 500 300 mousemove 650 450").empty());
  // The hook is still there: the empty place still reports.
  EXPECT_EQ(DoubleClickAt(empty).size(), 1u);
}

TEST_F(DesktopClickHookTest, MovesOverTheDesktopAreReportedAFewTimesASecond) {
  ASSERT_TRUE(s_setHook(m_shell.listView, m_notify));
  Act("mousemove 500 300 sleep 0.5 mousemove 650 450");
  ASSERT_EQ(g_moves.size(), 2u);
  EXPECT_EQ(At(g_moves[1]), "650 450");
  // Many moves at once: one report (two on a slow machine); the same
  // point again: none.
  Act("mousemove 600 400 mousemove 601 400 mousemove 602 400 mousemove 603 400 "
      "mousemove 604 400 mousemove 605 400");
  EXPECT_GE(g_moves.size(), 1u);
  EXPECT_LE(g_moves.size(), 2u);
  Act("sleep 0.5 mousemove 605 400");
  EXPECT_TRUE(g_moves.empty());
  // Over a window of the program: nothing.
  Act("mousemove 950 20 sleep 0.3 mousemove 960 25");
  EXPECT_TRUE(g_moves.empty());
}

TEST_F(DesktopClickHookTest, UnhookingAndTargetsThatAreNoWindows) {
  EXPECT_FALSE(s_setHook(NULL, m_notify));  // nothing hooked yet
  EXPECT_FALSE(s_setHook((HWND)(UINT_PTR)0x7FFF0, m_notify));
  ASSERT_TRUE(s_setHook(m_shell.listView, m_notify));
  EXPECT_TRUE(s_setHook(NULL, NULL));
  EXPECT_FALSE(s_setHook(NULL, NULL));
  EXPECT_TRUE(DoubleClickAt(CStandinShell::EmptyPlace()).empty());
}

TEST_F(DesktopClickHookTest, StillReportedAfterTheShellRestarts) {
  ASSERT_TRUE(s_setHook(m_shell.listView, m_notify));
  ASSERT_EQ(DoubleClickAt(CStandinShell::EmptyPlace()).size(), 1u);
  m_shell.Stop();
  ASSERT_TRUE(m_shell.Start());
  // The program binds the new list view; the library's cached one is stale.
  ASSERT_TRUE(s_setHook(m_shell.listView, m_notify));
  EXPECT_EQ(DoubleClickAt(CStandinShell::EmptyPlace()).size(), 1u);
}

}  // namespace
