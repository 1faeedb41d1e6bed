// The six action hotkeys of the program and the tray actions they run:
// 0 change the wallpaper, 1 open the themes window, 2 next picture,
// 3 previous picture, 4 new desktop note, 5 hide or show the desktop
// icons. Hotkey i is registered for the tray window under the id 100 + i,
// its alternative combinations under the same id plus 0x4000, 0x8000 and
// 0xC000.
#ifndef SHELL_ACTIONHOTKEYS_H
#define SHELL_ACTIONHOTKEYS_H

#include "classlib/Core.h"

enum {
  kActionHotkeyFirstId = 100,  // hotkey id of action 0
  kActionHotkeyLastId = 106    // the last id that WM_HOTKEY accepts
};

// The display text of hotkey action with prefix in front and suffix
// behind, or empty when that hotkey is not set.
void GetActionHotkeyText(CString& out, int action, const char* prefix, const char* suffix);

// Registers every set action hotkey for window (null: the tray window).
// When any cannot be registered the user is told which, once per call.
// Returns the number that failed.
int RegisterActionHotkeys(HWND window = NULL);

// Unregisters the action hotkeys of window (null: the tray window): the ids
// 0 .. 9 and 100 .. 106, and the alternatives of 100 .. 105, so that
// registering again after a change of the hotkeys leaves no old
// combination behind.
void UnregisterActionHotkeys(HWND window = NULL);

// The command that action posts to the tray window, 0 for none.
UINT GetTrayActionCommand(int action);

// Posts the command of action to window; any other action shows
// "No tray action!". One call at a time: a call made while one runs (from
// a nested message loop) returns 0 at once. 1 when a command was posted.
int RunTrayActionFor(HWND window, int action);

// WM_HOTKEY of window: the alternative bits 0x4000 and 0x8000 are cleared,
// ids 100 .. 106 run their action, any other id shows "Error hotkey code!".
// Returns 0.
LRESULT HandleActionHotkey(HWND window, WPARAM id);

#endif  // SHELL_ACTIONHOTKEYS_H
