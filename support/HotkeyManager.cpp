/*
 * Registers hotkeys with Windows and reads the key combination held down at the moment.
 * Registration translates a CHotkey into the system's modifier bits plus one virtual key; without
 * a window of the caller's, it goes to a lazily created hidden window whose procedure reposts
 * WM_HOTKEY to its thread's queue. Reading a combination prefers the key state of an already
 * loaded Keytrap and falls back to GetKeyboardState, then derives one key and generic modifiers
 * from the same byte array. The hidden window, event list and window slot are function-local
 * statics shared by the whole process.
 */
#include "support/HotkeyManager.h"

namespace {

const char kHotkeyWindowClass[] = "DK_HotkeyWindow";
const char kKeytrapModule[] = "Keytrap.dll";
const char kKeytrapKeyState[] = "GetKBBufferState";

// Alternatives of a hotkey go under its identifier with these bits added.
const int kAlternativeBits[] = {0x4000, 0x8000, 0xC000};

// Keytrap's key state: one byte per code 0-511, 0x80 = down.
const int kKeyStateSize = 512;
const DWORD kKeytrapWaitMs = 1000;
const DWORD kKeytrapPollMs = 50;

typedef BOOL(WINAPI* KeyStateFunction)(BYTE* state);

// Keys that the system would take from the user if they were hotkeys on
// their own.
bool IsReservedBareKey(const CHotkey& hotkey) {
  if (hotkey.m_modifiers) return false;
  switch (hotkey.m_keys[0]) {
    case VK_DELETE:
    case VK_BACK:
    case VK_SPACE:
    case VK_LBUTTON:
    case VK_RBUTTON:
      return true;
  }
  return false;
}

// RegisterHotKey does not distinguish sides, so a left or right flag widens to both: HKMOD_RCTRL
// (0x0800) becomes plain MOD_CONTROL.
UINT SystemModifiers(DWORD modifiers) {
  UINT result = 0;
  if (modifiers & HKMOD_ANY_ALT) result |= MOD_ALT;
  if (modifiers & HKMOD_ANY_CTRL) result |= MOD_CONTROL;
  if (modifiers & HKMOD_ANY_SHIFT) result |= MOD_SHIFT;
  if (modifiers & HKMOD_ANY_WIN) result |= MOD_WIN;
  return result;
}

LRESULT CALLBACK HotkeyWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_HOTKEY) {
    // The reposted message has no window, so DispatchMessage will not deliver it; the thread's
    // message loop must handle it itself.
    PostThreadMessageA(GetCurrentThreadId(), WM_HOTKEY, wParam, lParam);
    return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

// Owns the hidden hotkey window; destroys it at exit.
class CHotkeyWindowHolder {
 public:
  CHotkeyWindowHolder() : m_window(NULL) {}
  ~CHotkeyWindowHolder() {
    if (m_window && IsWindow(m_window)) DestroyWindow(m_window);
  }
  HWND Get() {
    // A window dies with the thread that created it, so a stale handle leads to a new window on
    // the calling thread.
    if (m_window && IsWindow(m_window)) return m_window;
    m_window = Create();
    return m_window;
  }

 private:
  static HWND Create() {
    HINSTANCE instance = GetModuleHandleA(NULL);
    WNDCLASSA windowClass;
    ZeroMemory(&windowClass, sizeof(windowClass));
    windowClass.lpfnWndProc = HotkeyWindowProc;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = kHotkeyWindowClass;
    RegisterClassA(&windowClass);  // fails harmlessly when registered already
    return CreateWindowExA(0, kHotkeyWindowClass, "", WS_POPUP, 0, 0, 0, 0, NULL, NULL,
                           instance, NULL);
  }

  HWND m_window;
};

// Keytrap's key state when the library is in the process and delivers it
// within the wait; false otherwise.
bool ReadKeytrapState(BYTE* state) {
  // GetModuleHandle neither loads the library nor adds a reference, so nothing is freed here.
  HMODULE keytrap = GetModuleHandleA(kKeytrapModule);
  if (!keytrap) return false;
  KeyStateFunction getState =
      (KeyStateFunction)(void*)GetProcAddress(keytrap, kKeytrapKeyState);
  if (!getState) return false;
  const DWORD start = GetTickCount();
  for (;;) {
    if (getState(state)) return true;
    // Gives up when another sleep would pass the limit: at 950 ms it still sleeps, at 951 ms it
    // stops. The unsigned subtraction survives a tick count wrap.
    if (GetTickCount() - start + kKeytrapPollMs > kKeytrapWaitMs) return false;
    Sleep(kKeytrapPollMs);
  }
}

bool IsModifierKey(int code) {
  switch (code) {
    case VK_SHIFT:
    case VK_CONTROL:
    case VK_MENU:
    case VK_LWIN:
    case VK_RWIN:
    case VK_LSHIFT:
    case VK_RSHIFT:
    case VK_LCONTROL:
    case VK_RCONTROL:
    case VK_LMENU:
    case VK_RMENU:
      return true;
  }
  return false;
}

// Only the high bit counts; in GetKeyboardState the low bit is the toggle state, so Caps Lock
// being on is not a held key.
bool IsDown(const BYTE* state, int code) { return (state[code] & 0x80) != 0; }

DWORD HeldModifiers(const BYTE* state) {
  DWORD modifiers = 0;
  if (IsDown(state, VK_MENU) || IsDown(state, VK_LMENU) || IsDown(state, VK_RMENU))
    modifiers |= HKMOD_ALT;
  if (IsDown(state, VK_CONTROL) || IsDown(state, VK_LCONTROL) || IsDown(state, VK_RCONTROL))
    modifiers |= HKMOD_CTRL;
  if (IsDown(state, VK_SHIFT) || IsDown(state, VK_LSHIFT) || IsDown(state, VK_RSHIFT))
    modifiers |= HKMOD_SHIFT;
  if (IsDown(state, VK_LWIN) || IsDown(state, VK_RWIN)) modifiers |= HKMOD_WIN;
  return modifiers;
}

// The system takes one key with modifiers, no more.
bool HasSeveralKeys(const CHotkey& hotkey) {
  for (int i = 1; i < HOTKEY_KEY_SLOTS; ++i) {
    if (hotkey.m_keys[i]) return true;
  }
  return false;
}

}  // namespace

HWND GetHotkeyWindow() {
  static CHotkeyWindowHolder holder;
  return holder.Get();
}

BOOL RegisterSingleHotkey(HWND window, int identifier, const CHotkey& hotkey) {
  if (HasSeveralKeys(hotkey)) return FALSE;
  const DWORD numeric = hotkey.GetNumericForm();
  if (numeric == 0) return FALSE;
  if (IsReservedBareKey(hotkey)) return FALSE;
  // RegisterHotKey refuses a window of another thread, so calls without a window must come from
  // the thread that created the hidden one.
  if (!window) window = GetHotkeyWindow();
  if (!window) return FALSE;
  return RegisterHotKey(window, identifier, SystemModifiers(hotkey.m_modifiers),
                        LOWORD(numeric))
             ? TRUE
             : FALSE;
}

BOOL RegisterHotkeyWithAlternatives(HWND window, int identifier, const CHotkey& hotkey,
                                    const char* description, int flag) {
  (void)description;
  (void)flag;
  const CHotkey* alternative = hotkey.m_next;
  for (int bits : kAlternativeBits) {
    if (!alternative) break;
    // Identifier 0x0012 gives 0x4012, 0x8012 and 0xC012, so the caller's identifiers must keep
    // those two bits clear. A refused alternative still uses up its bits.
    RegisterSingleHotkey(window, identifier | bits, *alternative);
    alternative = alternative->m_next;
  }
  return RegisterSingleHotkey(window, identifier, hotkey);
}

CHotkey& GetPressedKeyCombination(CHotkey& out, int noKeytrap) {
  CHotkey held;
  BYTE state[kKeyStateSize];
  ZeroMemory(state, sizeof(state));
  if (!noKeytrap && ReadKeytrapState(state)) {
    held.m_options |= HKOPT_FROM_KEYTRAP;
  } else {
    // GetKeyboardState fills just 256 bytes; clearing again keeps remnants of a failed Keytrap
    // read out of the upper half, which the scan below also covers.
    ZeroMemory(state, sizeof(state));
    GetKeyboardState(state);
  }
  // Starts at 1 because 0 means an empty slot. The lowest code wins: with A (0x41) and F1 (0x70)
  // held, A is taken, and a held mouse button precedes both.
  for (int code = 1; code < kKeyStateSize; ++code) {
    if (IsDown(state, code) && !IsModifierKey(code)) {
      held.m_keys[0] = (DWORD)code;
      break;
    }
  }
  held.m_modifiers = HeldModifiers(state);
  // Assignment also replaces the alternatives, so those that out had before are lost.
  out = held;
  return out;
}

CHotkeyEventList::~CHotkeyEventList() {
  while (m_first) {
    CHotkeyEventDesc* next = m_first->m_next;
    delete m_first;
    m_first = next;
  }
}

// Counts down along the chain; a negative index or one past the end gives null. The entry stays
// owned by the list.
CHotkeyEventDesc* CHotkeyEventList::GetAt(int index) const {
  if (index < 0) return NULL;
  CHotkeyEventDesc* entry = m_first;
  while (entry && index-- > 0) entry = entry->m_next;
  return entry;
}

CHotkeyEventDesc* GetHotkeyEvent(int index) {
  static CHotkeyEventList catalogue;
  return catalogue.GetAt(index);
}

HWND* GetEventsDuplicateWindowSlot() {
  // Static storage keeps the returned pointer valid between calls, so callers read and write the
  // same slot.
  static HWND window = NULL;
  return &window;
}
