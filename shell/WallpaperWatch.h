// The two registry watchers that notice a wallpaper set by another
// program: one on "Control Panel\Desktop", one on the Active Desktop's
// settings. A new picture is noted in the settings as the user's own
// wallpaper and reported to the tray window, which offers to adopt it.
#ifndef SHELL_WALLPAPERWATCH_H
#define SHELL_WALLPAPERWATCH_H

#include "classlib/Core.h"

// The registry key of the other vendor's animated wallpaper shown as the
// picture at path: "Software\EleFun Multimedia\" + the file's name without
// folder and extension + " Wallpaper" (under HKLM).
CString GetAnimatedWallpaperKey(const char* path);

// The watcher thread of one key: kind 0 "Control Panel\Desktop"
// (reports 0x406), kind 1 the Active Desktop key (reports 0x407); lParam 1
// for a picture that may be adopted, 0 otherwise. Ends with the tray
// window.
UINT __cdecl WallpaperWatchThread(LPVOID kind);
// Both watchers on threads of their own (tray window start-up), and their
// end (the shutdown): they wait for the registry or for this.
void StartWallpaperWatchers();
void StopWallpaperWatchers();

#endif  // SHELL_WALLPAPERWATCH_H
