// What the theme store asks of the application shell: the busy and idle
// tray icon and the tray tip while themes are loaded, saved or prepared,
// the themes window's total of active weights, and setting a wallpaper.
// The shell fills these in once its tray window exists and clears them
// when it goes; every hook left null does nothing.
#ifndef ENGINE_THEMESHELLHOOKS_H
#define ENGINE_THEMESHELLHOOKS_H

#include "classlib/Core.h"

// The tray icon the theme store shows while it works.
enum { kThemeBusyTrayIcon = -317 };

struct CThemeShellHooks {
  // The tray window shows the busy icon iconId (a negative id: the
  // program's busy icon).
  void (*showBusyTrayIcon)(int iconId);
  // The tray window shows its normal icon again.
  void (*showIdleTrayIcon)();
  // The tray tip becomes text.
  void (*setTrayTip)(const char* text);
  // The open themes window's total of active weights changes by delta;
  // the shell ignores it while no themes window is open.
  void (*addToActiveWeightTotal)(int delta);
  // Shows the picture at path with the display mode as the wallpaper
  // (themeTitle names its theme); non-zero on success.
  int (*setWallpaper)(const char* path, int mode, const char* themeTitle);
};

// The process-wide hooks, all null until the shell sets them.
CThemeShellHooks& GetThemeShellHooks();

// Calls of the hooks that do nothing when a hook is null.
void ShowThemeBusyTray(const char* tip);
void ShowThemeIdleTray();

#endif  // ENGINE_THEMESHELLHOOKS_H
