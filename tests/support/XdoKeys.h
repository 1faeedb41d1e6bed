// Real key presses for tests that run inside a Wine virtual desktop: the
// test program starts xdotool (a Unix program, reached through the Z: drive
// that maps the Unix root), which first gives the X focus to the desktop
// window of this test and then types the keys. Without the X focus Wine
// delivers no keyboard input, and so no WM_HOTKEY.
//
// Facts: the X server itself takes Ctrl+Alt+F1..F12 (console switching), so
// tests do not use those combinations. The focus on the desktop is enough
// for hotkeys; ordinary key messages reach a window of the test only after
// a click into it ("mousemove X Y click 1" before the keys).
#ifndef TESTS_SUPPORT_XDOKEYS_H
#define TESTS_SUPPORT_XDOKEYS_H

#include <string>

#include "classlib/Core.h"

// The title of the virtual desktop window that scripts/wine-desktop-run
// opens for this program: "dk_" + the program's base name.
inline std::string OwnDesktopTitle() {
  char path[MAX_PATH] = {0};
  GetModuleFileNameA(NULL, path, MAX_PATH);
  std::string name(path);
  const size_t slash = name.find_last_of("\\/");
  if (slash != std::string::npos) name = name.substr(slash + 1);
  const size_t dot = name.rfind('.');
  if (dot != std::string::npos) name = name.substr(0, dot);
  return "dk_" + name + " - Wine desktop";
}

// Starts xdotool with the X focus on this test's desktop, then the given
// xdotool command (e.g. "keydown shift+a"). Returns false when it cannot be
// started. xdotool runs on its own: the caller waits for the effect.
inline bool RunXdotool(const std::string& action) {
  const char kXdotool[] = "Z:\\usr\\bin\\xdotool";
  if (GetFileAttributesA(kXdotool) == INVALID_FILE_ATTRIBUTES) return false;
  std::string command = std::string(kXdotool) + " search --name \"" + OwnDesktopTitle() +
                        "\" windowfocus --sync " + action;
  STARTUPINFOA startup;
  ZeroMemory(&startup, sizeof(startup));
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process;
  ZeroMemory(&process, sizeof(process));
  if (!CreateProcessA(NULL, &command[0], NULL, NULL, FALSE, 0, NULL, NULL, &startup,
                      &process))
    return false;
  // A Unix process gives no handle that can be waited on.
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return true;
}

// Types keys (xdotool's key syntax, e.g. "ctrl+shift+F9"; several separated
// by blanks): each is pressed and released.
inline bool PressKeysWithXdotool(const std::string& keys) {
  return RunXdotool("key --delay 30 " + keys);
}

#endif  // TESTS_SUPPORT_XDOKEYS_H
