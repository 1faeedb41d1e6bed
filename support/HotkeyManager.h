// Registration of hotkeys with the system, the key combination held down
// now, and the small process-wide services of the hotkey entry control.
//
// The keyboard-hook library Keytrap is not part of the program: it is used,
// as a richer source of the key state, only when something else has loaded
// it into the process already.
#ifndef SUPPORT_HOTKEYMANAGER_H
#define SUPPORT_HOTKEYMANAGER_H

#include "classlib/Core.h"

#include "support/Hotkey.h"

// Registers the hotkey's first three alternatives under the identifier with
// 0x4000, 0x8000 and 0xC000 added (their results are not reported), then the
// main combination under the identifier itself, and returns the result of
// the latter. Without a window the hotkeys go to the hidden hotkey window
// (GetHotkeyWindow). The description and the flag have no effect here.
BOOL RegisterHotkeyWithAlternatives(HWND window, int identifier, const CHotkey& hotkey,
                                    const char* description = NULL, int flag = 0);

// Registers one combination (the alternatives of the value are ignored) so
// that the window receives WM_HOTKEY. 0 for a combination the system cannot
// take (several keys, an event, nothing set), for the bare keys that would
// stop the user typing or clicking (Delete, Backspace, Space, the left and
// right mouse buttons without a modifier; the value is left as it is so the
// caller can tell the user), and when the system refuses it.
BOOL RegisterSingleHotkey(HWND window, int identifier, const CHotkey& hotkey);

// The hidden window that owns the hotkeys registered without a window,
// created by the first call on the calling thread. It hands each WM_HOTKEY
// on to its thread's message queue as a thread message (null window), as
// the system does for hotkeys registered without a window. Unregister them
// with UnregisterHotKey (GetHotkeyWindow (), identifier).
HWND GetHotkeyWindow();

// Fills out with the combination held down now (generic modifier flags and
// the lowest other key down) and returns it. The key state comes from
// Keytrap when it is loaded and noKeytrap is 0 (the option HKOPT_FROM_KEYTRAP
// is then set); Keytrap gets at most one second to deliver it, after which
// the keyboard state of the calling thread is used.
CHotkey& GetPressedKeyCombination(CHotkey& out, int noKeytrap = 0);

// One entry of the hotkey event catalogue.
struct CHotkeyEventDesc {
  DWORD m_identifier;        // 4 characters, the first in the low byte
  CString m_name;            // display name
  CHotkeyEventDesc* m_next;  // next entry, owned by the list
};

// The process-wide catalogue of hotkey events. The program itself defines
// no events, so it stays empty.
class CHotkeyEventList {
 public:
  CHotkeyEventList() : m_first(NULL) {}
  ~CHotkeyEventList();
  // The entry at that position, or null.
  CHotkeyEventDesc* GetAt(int index) const;

  CHotkeyEventDesc* m_first;

 private:
  CHotkeyEventList(const CHotkeyEventList&) = delete;
  CHotkeyEventList& operator=(const CHotkeyEventList&) = delete;
};

// The event at that position of the catalogue, or null.
CHotkeyEventDesc* GetHotkeyEvent(int index);

// The process-wide slot in which the hotkey entry control keeps its window
// while it is open (null otherwise).
HWND* GetEventsDuplicateWindowSlot();

#endif  // SUPPORT_HOTKEYMANAGER_H
