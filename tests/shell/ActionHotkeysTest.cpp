// The action hotkeys: registration and its failure notice, the
// unregistration of alternatives, and what WM_HOTKEY ids run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "classlib/Win.h"
#include "controls/InfoRequests.h"
#include "engine/AppSettings.h"
#include "engine/TrayWindowLink.h"
#include "resources/dekorama/DekoramaIds.h"
#include "shell/ActionHotkeys.h"
#include "tests/shell/NoticeRecorder.h"

namespace {

// Makes a parentless 10 x 10 popup without WS_VISIBLE, so it can own hotkeys and a message queue
// without appearing. The caller's CWnd must stay alive while the handle is in use.
HWND MakeWindow(CWnd& window, const char* title) {
  window.CreateEx(0, AfxRegisterWndClass(0), title, WS_POPUP, 0, 0, 10, 10, NULL, NULL);
  return window.m_hWnd;
}

// The WM_COMMAND ids posted to window, taken off its queue.
std::vector<UINT> TakePostedCommands(HWND window) {
  std::vector<UINT> commands;
  MSG msg;
  // The filter leaves messages other than commands in the queue, and PM_REMOVE makes each call
  // report only what was posted since the last one.
  while (PeekMessageA(&msg, window, WM_COMMAND, WM_COMMAND, PM_REMOVE)) {
    commands.push_back(LOWORD(msg.wParam));
  }
  return commands;
}

// True when another window can take the combination now (nobody holds it).
BOOL CombinationIsFree(UINT modifiers, UINT key) {
  CWnd other;
  const HWND window = MakeWindow(other, "other");
  // Windows grants a combination to one holder at a time, so a failure means that somebody has it,
  // be it the tray window or another running program.
  const BOOL free = ::RegisterHotKey(window, 1, modifiers, key);
  // Released at once, so that the probe itself does not keep the combination from a later
  // registration.
  if (free) ::UnregisterHotKey(window, 1);
  other.DestroyWindow();
  return free;
}

class ActionHotkeysTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_host.Open());
    ASSERT_NE(MakeWindow(m_tray, "tray"), (HWND)NULL);
    // objSettings is shared by all tests, so every test starts and ends with empty hotkeys and
    // sets only the ones it needs.
    for (CHotkey& hotkey : objSettings.m_hotkeys) hotkey.Clear();
  }
  void TearDown() override {
    // Hotkeys are registered to the window's handle, so they are released while that window still
    // exists.
    UnregisterActionHotkeys(m_tray.m_hWnd);
    for (CHotkey& hotkey : objSettings.m_hotkeys) hotkey.Clear();
    m_tray.DestroyWindow();
    m_host.Close();
  }
  NoticeRecorder m_host;
  CWnd m_tray;
};

TEST_F(ActionHotkeysTest, HotkeyIdsRunTheirActionsAlternativesIncluded) {
  const UINT commands[] = {ID_CHANGE_WALLPAPER, ID_TRAY_OPEN,        ID_NEXT_WALLPAPER,
                           ID_PREV_WALLPAPER,   ID_NEW_DESKTOP_NOTE, ID_HIDE_SHOW_ICONS};
  // The two top bits tell a hotkey's alternatives apart and do not change the action: 0x8000 + 102
  // runs action 2, ID_NEXT_WALLPAPER, just as 102 does.
  const WPARAM bits[] = {0, 0x4000, 0x8000, 0xC000};
  for (int action = 0; action < 6; ++action) {
    for (WPARAM bit : bits) {
      EXPECT_EQ(HandleActionHotkey(m_tray.m_hWnd, 100 + action + bit), 0);
      // Comparing with a one-element list also fails when a command is posted twice, and taking
      // the commands empties the queue for the next id.
      EXPECT_EQ(TakePostedCommands(m_tray.m_hWnd), std::vector<UINT>{commands[action]})
          << "action " << action << " bits " << bit;
    }
  }
  EXPECT_TRUE(m_host.notices.empty());
}

TEST_F(ActionHotkeysTest, IdWithoutActionAndUnknownIdsAreReported) {
  // 106 follows the last id with a command, 105, and gets a notice of its own, with or without an
  // alternative bit.
  HandleActionHotkey(m_tray.m_hWnd, 106);
  HandleActionHotkey(m_tray.m_hWnd, 106 | 0x8000);
  ASSERT_EQ(m_host.notices.size(), 2u);
  EXPECT_EQ(m_host.notices[0], "No tray action!");
  EXPECT_EQ(m_host.notices[1], "No tray action!");
  m_host.notices.clear();
  // 99 and 107 lie just outside the known ids. 0x1000 is not an alternative bit, so 0x1000 + 100
  // is not taken for action 0.
  for (WPARAM id : {(WPARAM)0, (WPARAM)5, (WPARAM)99, (WPARAM)107, (WPARAM)0x1000 + 100}) {
    HandleActionHotkey(m_tray.m_hWnd, id);
  }
  EXPECT_EQ(m_host.notices, std::vector<std::string>(5, "Error hotkey code!"));
  EXPECT_TRUE(TakePostedCommands(m_tray.m_hWnd).empty());
}

TEST_F(ActionHotkeysTest, MenuTextOfAHotkey) {
  objSettings.m_hotkeys[2] = CHotkey('N', HKMOD_ALT);
  CString text = "stale";
  GetActionHotkeyText(text, 2, "\t", NULL);
  EXPECT_EQ(std::string(text), "\t" + std::string(GetHotkeyText(objSettings.m_hotkeys[2])));
  GetActionHotkeyText(text, 2, "[", "]");
  EXPECT_EQ(std::string(text), "[" + std::string(GetHotkeyText(objSettings.m_hotkeys[2])) + "]");
  GetActionHotkeyText(text, 3, "\t", NULL);
  // The text still held the bracketed hotkey of slot 2, so an empty result shows that a slot
  // without a hotkey clears it.
  EXPECT_TRUE(text.IsEmpty());
  GetActionHotkeyText(text, 6, "\t", NULL);
  EXPECT_TRUE(text.IsEmpty());
}

TEST_F(ActionHotkeysTest, AHeldHotkeyIsNamedAndTheOthersStillRegister) {
  CWnd holder;
  const HWND holding = MakeWindow(holder, "holder");
  // The holder must take F5 before the tray registers, as another application would have.
  ASSERT_TRUE(::RegisterHotKey(holding, 7, MOD_CONTROL | MOD_SHIFT, VK_F5));
  objSettings.m_hotkeys[0] = CHotkey(VK_F6, HKMOD_CTRL | HKMOD_SHIFT);
  objSettings.m_hotkeys[2] = CHotkey(VK_F5, HKMOD_CTRL | HKMOD_SHIFT);
  // Slots 0 and 5 lie on either side of the held slot 2, so both being registered shows that a
  // failure does not end the loop.
  objSettings.m_hotkeys[5] = CHotkey(VK_F7, HKMOD_CTRL | HKMOD_SHIFT);

  // The result is the number of combinations that could not be registered.
  EXPECT_EQ(RegisterActionHotkeys(m_tray.m_hWnd), 1);
  ASSERT_EQ(m_host.notices.size(), 1u);
  const std::string named = std::string(GetHotkeyText(objSettings.m_hotkeys[2]));
  EXPECT_EQ(m_host.notices[0],
            "Some hotkeys can`t be registered!\nMaybe they are used by other application\n"
            "Failed to register: " + named);
  EXPECT_EQ(m_host.titles[0], "Dekorama: Hotkeys");
  EXPECT_FALSE(CombinationIsFree(MOD_CONTROL | MOD_SHIFT, VK_F6));
  EXPECT_FALSE(CombinationIsFree(MOD_CONTROL | MOD_SHIFT, VK_F7));

  // Two held: both named, joined by ", ".
  UnregisterActionHotkeys(m_tray.m_hWnd);
  // This succeeds only because the tray has just given up F7.
  ASSERT_TRUE(::RegisterHotKey(holding, 8, MOD_CONTROL | MOD_SHIFT, VK_F7));
  m_host.notices.clear();
  EXPECT_EQ(RegisterActionHotkeys(m_tray.m_hWnd), 2);
  ASSERT_EQ(m_host.notices.size(), 1u);
  EXPECT_NE(m_host.notices[0].find(": " + named + ", " +
                                   std::string(GetHotkeyText(objSettings.m_hotkeys[5]))),
            std::string::npos)
      << m_host.notices[0];
  holder.DestroyWindow();
}

TEST_F(ActionHotkeysTest, UnregisteringReleasesAlternativesToo) {
  CHotkey hotkey(VK_F8, HKMOD_CTRL | HKMOD_SHIFT);
  // The alternative hangs on m_next, so one action holds two combinations under different ids.
  hotkey.m_next = new CHotkey(VK_F9, HKMOD_CTRL | HKMOD_SHIFT);
  objSettings.m_hotkeys[1] = hotkey;
  EXPECT_EQ(RegisterActionHotkeys(m_tray.m_hWnd), 0);
  EXPECT_FALSE(CombinationIsFree(MOD_CONTROL | MOD_SHIFT, VK_F8));
  EXPECT_FALSE(CombinationIsFree(MOD_CONTROL | MOD_SHIFT, VK_F9));

  UnregisterActionHotkeys(m_tray.m_hWnd);
  EXPECT_TRUE(CombinationIsFree(MOD_CONTROL | MOD_SHIFT, VK_F8));
  EXPECT_TRUE(CombinationIsFree(MOD_CONTROL | MOD_SHIFT, VK_F9));

  // Registered again after the change: the new alternative, not the old.
  objSettings.m_hotkeys[1].m_next->Clear();
  objSettings.m_hotkeys[1].m_next->m_modifiers = HKMOD_CTRL | HKMOD_SHIFT;
  // Only the alternative changes, from F9 to F10, and it does so while nothing is registered.
  objSettings.m_hotkeys[1].m_next->AddKey(VK_F10);
  EXPECT_EQ(RegisterActionHotkeys(m_tray.m_hWnd), 0);
  EXPECT_FALSE(CombinationIsFree(MOD_CONTROL | MOD_SHIFT, VK_F10));
  // F9 staying free shows that registration reads the current settings and not those of the first
  // round.
  EXPECT_TRUE(CombinationIsFree(MOD_CONTROL | MOD_SHIFT, VK_F9));
  EXPECT_TRUE(m_host.notices.empty());
}

}  // namespace
