/*
 * Reads the keys held down into a CHotkey and checks which source the answer came from: the
 * thread's keyboard state, or Keytrap.dll when that module is loaded in the process. PressedKeys
 * sets the keyboard state and clears it after each test, and KeytrapLoaded adds the module with a
 * key state and a readiness delay the test controls. The two sources are given different keys, so
 * a result shows which one was read. The last tests cover the event lookup and a window slot
 * shared by the process.
 */
#include "support/HotkeyManager.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The second argument is how many calls report "not ready" before the keys are given; -1 means it
// never becomes ready.
typedef void(WINAPI* SetFakeKeyStateFunction)(const BYTE* state, int notReadyCalls);
typedef int(WINAPI* GetFakeCallCountFunction)();

// Sets the calling thread's keyboard state to the given keys held down.
void HoldKeys(const std::vector<int>& codes) {
  // SetKeyboardState takes exactly 256 bytes, one for each virtual key, with the high bit 0x80
  // meaning down. Codes passed here must therefore be below 256.
  BYTE state[256] = {0};
  for (int code : codes) state[code] = 0x80;
  ASSERT_TRUE(SetKeyboardState(state));
}

class PressedKeys : public ::testing::Test {
 protected:
  void TearDown() override { HoldKeys({}); }
};

TEST_F(PressedKeys, ReadsModifiersAndTheLowestOtherKey) {
  struct Case {
    std::vector<int> held;
    DWORD modifiers;
    DWORD key;
  };
  // Left and right modifier keys come back as the generic flag and never as the key. Of the other
  // keys the lowest code wins: with Z (90) and B (66) held, the result is B. Mouse buttons count
  // as keys.
  const Case cases[] = {
      {{VK_SHIFT, 'A'}, HKMOD_SHIFT, 'A'},
      {{VK_RCONTROL, VK_RMENU, VK_F9}, HKMOD_CTRL | HKMOD_ALT, VK_F9},
      {{VK_LSHIFT, VK_LWIN, 'Z', 'B'}, HKMOD_SHIFT | HKMOD_WIN, 'B'},
      {{VK_CONTROL, VK_LCONTROL}, HKMOD_CTRL, 0},
      {{VK_LBUTTON}, 0, VK_LBUTTON},
      {{VK_RWIN, VK_MENU, VK_DELETE}, HKMOD_WIN | HKMOD_ALT, VK_DELETE},
      {{}, 0, 0},
  };
  for (const Case& c : cases) {
    HoldKeys(c.held);
    CHotkey out;
    out.ParseStoredText("%8-70(or)%2-65");  // replaced, alternatives too
    CHotkey& result = GetPressedKeyCombination(out, 0);
    EXPECT_EQ(&out, &result);
    EXPECT_EQ(c.modifiers, out.m_modifiers);
    EXPECT_EQ(c.key, out.m_keys[0]);
    EXPECT_EQ(0u, out.m_keys[1]);
    EXPECT_EQ(0u, out.m_options);
    EXPECT_EQ(NULL, out.m_next);
  }
}

// Loads the stand-in Keytrap for one test; the program only ever finds it
// when something else has loaded it.
class KeytrapLoaded : public PressedKeys {
 protected:
  void SetUp() override {
    module = LoadLibraryA("Keytrap.dll");
    ASSERT_TRUE(module != NULL) << "Keytrap.dll stand-in not found next to the test";
    setState = (SetFakeKeyStateFunction)(void*)GetProcAddress(module, "SetFakeKeyState");
    callCount = (GetFakeCallCountFunction)(void*)GetProcAddress(module, "GetFakeCallCount");
    ASSERT_TRUE(setState && callCount);
  }
  // TearDown also runs when SetUp failed, so the module may be null. Unloading it matters because
  // later tests expect a process without Keytrap.
  void TearDown() override {
    if (module) FreeLibrary(module);
    PressedKeys::TearDown();
  }
  void SetKeytrapKeys(const std::vector<int>& codes, int notReadyCalls) {
    // Twice the size of the keyboard state, because codes above 255 such as HKCODE_WHEEL_UP index
    // it directly.
    BYTE state[512] = {0};
    for (int code : codes) state[code] = 0x80;
    setState(state, notReadyCalls);
  }

  HMODULE module = NULL;
  SetFakeKeyStateFunction setState = NULL;
  GetFakeCallCountFunction callCount = NULL;
};

TEST_F(KeytrapLoaded, KeyStateComesFromKeytrapAndIsMarked) {
  HoldKeys({VK_CONTROL, 'Q'});
  SetKeytrapKeys({VK_SHIFT, 'A'}, 0);
  CHotkey out;
  GetPressedKeyCombination(out, 0);
  EXPECT_EQ((DWORD)HKMOD_SHIFT, out.m_modifiers);
  EXPECT_EQ((DWORD)'A', out.m_keys[0]);
  EXPECT_EQ((DWORD)HKOPT_FROM_KEYTRAP, out.m_options);

  // Keytrap also reports the special codes above 255.
  SetKeytrapKeys({VK_LMENU, HKCODE_WHEEL_UP}, 0);
  GetPressedKeyCombination(out, 0);
  EXPECT_EQ((DWORD)HKMOD_ALT, out.m_modifiers);
  EXPECT_EQ((DWORD)HKCODE_WHEEL_UP, out.m_keys[0]);

  // A caller may ask for the keyboard state alone.
  GetPressedKeyCombination(out, 1);
  EXPECT_EQ((DWORD)HKMOD_CTRL, out.m_modifiers);
  EXPECT_EQ((DWORD)'Q', out.m_keys[0]);
  EXPECT_EQ(0u, out.m_options);
}

TEST_F(KeytrapLoaded, KeytrapIsAskedAgainUntilItIsReady) {
  SetKeytrapKeys({VK_SHIFT, 'A'}, 3);
  CHotkey out;
  GetPressedKeyCombination(out, 0);
  // Three "not ready" answers and the one that succeeds make 4 calls.
  EXPECT_EQ(4, callCount());
  EXPECT_EQ((DWORD)HKOPT_FROM_KEYTRAP, out.m_options);
  EXPECT_EQ((DWORD)'A', out.m_keys[0]);
}

TEST_F(KeytrapLoaded, AKeytrapThatNeverAnswersFallsBackWithinASecond) {
  HoldKeys({VK_CONTROL, 'Q'});
  SetKeytrapKeys({VK_SHIFT, 'A'}, -1);
  CHotkey out;
  const DWORD start = GetTickCount();
  GetPressedKeyCombination(out, 0);
  // Unsigned subtraction stays right even if the tick count wraps to 0 in between.
  const DWORD elapsed = GetTickCount() - start;
  // Asked again through the whole second (a poll each 50 ms, fewer where
  // the machine is slow), then no longer, with room for a slow machine.
  EXPECT_GE(elapsed, 900u);
  EXPECT_LT(elapsed, 5000u);
  EXPECT_GE(callCount(), 2);
  EXPECT_EQ((DWORD)HKMOD_CTRL, out.m_modifiers);
  EXPECT_EQ((DWORD)'Q', out.m_keys[0]);
  EXPECT_EQ(0u, out.m_options);
}

TEST(HotkeyEvents, TheCatalogueIsEmpty) {
  EXPECT_EQ(NULL, GetHotkeyEvent(0));
  EXPECT_EQ(NULL, GetHotkeyEvent(5));
  EXPECT_EQ(NULL, GetHotkeyEvent(-1));
}

TEST(HotkeyEvents, TheWindowSlotIsProcessWide) {
  // The call returns the address of the slot, so a write through it is seen by the next caller.
  // The test puts NULL back at the end, since its own first check needs an empty slot.
  HWND* slot = GetEventsDuplicateWindowSlot();
  ASSERT_TRUE(slot != NULL);
  EXPECT_EQ(NULL, *slot);
  EXPECT_EQ(slot, GetEventsDuplicateWindowSlot());
  *slot = GetDesktopWindow();
  EXPECT_EQ(GetDesktopWindow(), *GetEventsDuplicateWindowSlot());
  *slot = NULL;
}

}  // namespace
