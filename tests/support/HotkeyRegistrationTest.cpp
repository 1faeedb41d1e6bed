// Registration with the system and real WM_HOTKEY delivery; runs inside a
// Wine virtual desktop, with the keys typed by xdotool.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/HotkeyManager.h"
#include "tests/support/XdoKeys.h"

namespace {

const DWORD kDeliveryTimeoutMs = 10000;

CHotkey Parsed(const char* text) {
  CHotkey hotkey;
  hotkey.ParseStoredText(text);
  return hotkey;
}

void PumpMessages(DWORD milliseconds) {
  const DWORD start = GetTickCount();
  MSG message;
  while (GetTickCount() - start < milliseconds) {
    while (PeekMessageA(&message, NULL, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
    Sleep(10);
  }
}

struct Delivered {
  bool arrived = false;
  HWND window = NULL;
  WPARAM identifier = 0;
  LPARAM keys = 0;
};

// Pumps messages until the first WM_HOTKEY for the window (null: a thread
// message) or the timeout; messages for other windows are dispatched.
Delivered WaitForHotkey(HWND expected) {
  Delivered result;
  const DWORD start = GetTickCount();
  MSG message;
  while (GetTickCount() - start < kDeliveryTimeoutMs) {
    while (PeekMessageA(&message, NULL, 0, 0, PM_REMOVE)) {
      if (message.message == WM_HOTKEY && message.hwnd == expected) {
        result.arrived = true;
        result.window = message.hwnd;
        result.identifier = message.wParam;
        result.keys = message.lParam;
        return result;
      }
      DispatchMessageA(&message);
    }
    Sleep(10);
  }
  return result;
}

// Pumps messages until the window gets the key message, or the timeout.
bool WaitForKeyMessage(HWND window, UINT kind, WPARAM key) {
  const DWORD start = GetTickCount();
  MSG message;
  while (GetTickCount() - start < kDeliveryTimeoutMs) {
    while (PeekMessageA(&message, NULL, 0, 0, PM_REMOVE)) {
      DispatchMessageA(&message);
      if (message.hwnd == window && message.message == kind && message.wParam == key)
        return true;
    }
    Sleep(10);
  }
  return false;
}

// True when the combination is free: nobody holds it.
bool IsFree(HWND window, UINT modifiers, UINT key) {
  const int probe = 0x3FFF;
  if (!RegisterHotKey(window, probe, modifiers, key)) return false;
  UnregisterHotKey(window, probe);
  return true;
}

// A visible window of the test in the foreground, so that the desktop
// passes the typed keys on.
class HotkeyDelivery : public ::testing::Test {
 protected:
  void SetUp() override {
    window = CreateWindowExA(0, "STATIC", "hotkey test", WS_POPUP | WS_VISIBLE, 20, 20, 200,
                             100, NULL, NULL, GetModuleHandleA(NULL), NULL);
    ASSERT_TRUE(window != NULL);
    SetForegroundWindow(window);
    PumpMessages(200);
  }
  void TearDown() override {
    for (int identifier : registered) UnregisterHotKey(window, identifier);
    DestroyWindow(window);
    PumpMessages(50);
  }
  void Press(const char* keys) {
    ASSERT_TRUE(PressKeysWithXdotool(keys)) << "xdotool could not be started";
  }

  HWND window = NULL;
  std::vector<int> registered;
};

TEST_F(HotkeyDelivery, ARegisteredHotkeyArrivesAsWmHotkey) {
  ASSERT_EQ(TRUE, RegisterSingleHotkey(window, 100, CHotkey(VK_F9, HKMOD_CTRL | HKMOD_SHIFT)));
  registered.push_back(100);
  Press("ctrl+shift+F9");
  const Delivered hotkey = WaitForHotkey(window);
  ASSERT_TRUE(hotkey.arrived);
  EXPECT_EQ(window, hotkey.window);
  EXPECT_EQ(100u, hotkey.identifier);
  EXPECT_EQ(MAKELPARAM(MOD_CONTROL | MOD_SHIFT, VK_F9), hotkey.keys);
}

TEST_F(HotkeyDelivery, SideModifiersRegisterAsTheirKey) {
  ASSERT_EQ(TRUE, RegisterSingleHotkey(window, 101, CHotkey('K', HKMOD_RCTRL | HKMOD_LALT)));
  registered.push_back(101);
  Press("ctrl+alt+k");
  const Delivered hotkey = WaitForHotkey(window);
  ASSERT_TRUE(hotkey.arrived);
  EXPECT_EQ(101u, hotkey.identifier);
  EXPECT_EQ(MAKELPARAM(MOD_CONTROL | MOD_ALT, 'K'), hotkey.keys);
}

TEST_F(HotkeyDelivery, AlternativesArriveUnderMarkedIdentifiers) {
  // Ctrl+Alt+W with the alternatives Ctrl+Shift+F10, F11, F12 and F8.
  const CHotkey hotkey = Parsed("%6-87(or)%3-121(or)%3-122(or)%3-123(or)%3-119");
  ASSERT_EQ(TRUE, RegisterHotkeyWithAlternatives(window, 100, hotkey, "Change wallpaper", 0));
  registered.insert(registered.end(), {100, 0x4064, 0x8064, 0xC064});

  Press("ctrl+shift+F10");
  Delivered delivered = WaitForHotkey(window);
  ASSERT_TRUE(delivered.arrived);
  EXPECT_EQ(0x4064u, delivered.identifier);

  Press("ctrl+alt+w");
  delivered = WaitForHotkey(window);
  ASSERT_TRUE(delivered.arrived);
  EXPECT_EQ(100u, delivered.identifier);

  Press("ctrl+shift+F12");
  delivered = WaitForHotkey(window);
  ASSERT_TRUE(delivered.arrived);
  EXPECT_EQ(0xC064u, delivered.identifier);

  // The second alternative is held under 0x8064; a fourth is not registered.
  EXPECT_FALSE(IsFree(window, MOD_CONTROL | MOD_SHIFT, VK_F11));
  EXPECT_TRUE(IsFree(window, MOD_CONTROL | MOD_SHIFT, VK_F8));
  EXPECT_TRUE(UnregisterHotKey(window, 0x8064));
  EXPECT_TRUE(IsFree(window, MOD_CONTROL | MOD_SHIFT, VK_F11));
}

TEST_F(HotkeyDelivery, TheResultIsThatOfTheMainCombination) {
  HWND other = CreateWindowExA(0, "STATIC", "other", WS_POPUP, 0, 0, 10, 10, NULL, NULL,
                               GetModuleHandleA(NULL), NULL);
  ASSERT_TRUE(RegisterHotKey(other, 1, MOD_CONTROL | MOD_ALT, 'W'));
  const CHotkey hotkey = Parsed("%6-87(or)%3-121");
  EXPECT_EQ(FALSE, RegisterHotkeyWithAlternatives(window, 100, hotkey, "", 0));
  // The alternative was registered all the same.
  EXPECT_TRUE(UnregisterHotKey(window, 0x4064));
  UnregisterHotKey(other, 1);
  DestroyWindow(other);
}

TEST_F(HotkeyDelivery, WithoutAWindowTheHotkeyWindowTakesIt) {
  ASSERT_EQ(TRUE, RegisterSingleHotkey(NULL, 7, CHotkey(VK_F9, HKMOD_CTRL | HKMOD_SHIFT)));
  HWND own = GetHotkeyWindow();
  ASSERT_TRUE(own != NULL);
  EXPECT_FALSE(IsWindowVisible(own));
  EXPECT_EQ(own, GetHotkeyWindow());
  EXPECT_FALSE(IsFree(own, MOD_CONTROL | MOD_SHIFT, VK_F9));

  Press("ctrl+shift+F9");
  const Delivered hotkey = WaitForHotkey(NULL);  // handed on to the thread's queue
  ASSERT_TRUE(hotkey.arrived);
  EXPECT_EQ(7u, hotkey.identifier);
  EXPECT_EQ(MAKELPARAM(MOD_CONTROL | MOD_SHIFT, VK_F9), hotkey.keys);
  EXPECT_TRUE(UnregisterHotKey(own, 7));
}

TEST_F(HotkeyDelivery, CombinationsTheSystemCannotTakeAreRefused) {
  struct Case {
    const char* stored;
    UINT modifiers;  // the combination that must stay free
    UINT key;
  };
  const Case cases[] = {
      {"%0-65,66", 0, 'A'},                   // two keys
      {"%2-65,66", MOD_CONTROL, 'A'},         // two keys with a modifier
      {"%2-500,1145258561", MOD_CONTROL, 0},  // an event
      {"%0-0", 0, 0},                         // nothing set
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    const CHotkey hotkey = Parsed(c.stored);
    EXPECT_EQ(FALSE, RegisterSingleHotkey(window, 200, hotkey));
    EXPECT_FALSE(UnregisterHotKey(window, 200));
    if (c.key) {
      EXPECT_TRUE(IsFree(window, c.modifiers, c.key));
    }
  }
}

TEST_F(HotkeyDelivery, BareEditingKeysAndMouseButtonsFailAndKeepTheValue) {
  const char* bare[] = {"%0-46", "%0-8", "%0-32", "%0-1", "%0-2"};
  for (const char* stored : bare) {
    SCOPED_TRACE(stored);
    CHotkey hotkey = Parsed(stored);
    EXPECT_EQ(FALSE, RegisterSingleHotkey(window, 201, hotkey));
    EXPECT_EQ(stored, std::string((const char*)hotkey.GetStoredText()));
    EXPECT_FALSE(UnregisterHotKey(window, 201));
  }
  // Through the alternatives entry point the value is kept as well.
  CHotkey withAlternative = Parsed("%0-46(or)%3-121");
  EXPECT_EQ(FALSE, RegisterHotkeyWithAlternatives(window, 100, withAlternative, "", 0));
  EXPECT_EQ("%0-46(or)%3-121", std::string((const char*)withAlternative.GetStoredText()));
  EXPECT_TRUE(UnregisterHotKey(window, 0x4064));

  // With a modifier they are ordinary hotkeys.
  EXPECT_EQ(TRUE, RegisterSingleHotkey(window, 202, CHotkey(VK_DELETE, HKMOD_CTRL)));
  registered.push_back(202);
  EXPECT_FALSE(IsFree(window, MOD_CONTROL, VK_DELETE));
}

TEST_F(HotkeyDelivery, HeldKeysAreReadFromTheKeyboardState) {
  // A click into the window first, so that the desktop sends it the keys
  // and not only to the hotkey check.
  ASSERT_TRUE(RunXdotool("mousemove 100 60 click 1 sleep 0.3 keydown shift+a"));
  const bool down = WaitForKeyMessage(window, WM_KEYDOWN, 'A');
  CHotkey held;
  GetPressedKeyCombination(held, 0);
  ASSERT_TRUE(RunXdotool("keyup a keyup shift"));
  EXPECT_TRUE(WaitForKeyMessage(window, WM_KEYUP, VK_SHIFT));
  ASSERT_TRUE(down);
  EXPECT_EQ((DWORD)HKMOD_SHIFT, held.m_modifiers);
  EXPECT_EQ((DWORD)'A', held.m_keys[0]);
  EXPECT_EQ(0u, held.m_keys[1]);
  EXPECT_EQ(0u, held.m_options);  // no Keytrap in this process

  GetPressedKeyCombination(held, 0);
  EXPECT_FALSE(held.IsSet());
}

}  // namespace
