// The desktop's registry values of the wallpaper file, its tiling and its
// style: under "Control Panel\Desktop" and the browser's desktop key of the
// current user and, when the option asks for it, of the default user. The
// keys are only opened, never created: a key that cannot be opened is
// skipped.
#include "classlib/Core.h"

#ifndef ENGINE_WALLPAPERKEYS_H
#define ENGINE_WALLPAPERKEYS_H

#ifdef _WIN32

// The keys, below the current user's and below the users' roots.
extern const char kDesktopKey[];         // "Control Panel\Desktop"
extern const char kBrowserDesktopKey[];  // "Software\Microsoft\Internet Explorer\Desktop\General"
extern const char kDefaultDesktopKey[];  // ".DEFAULT\Control Panel\Desktop"

// The values of a wallpaper file: with defaultUserOnly 0, in both keys of
// the current user "TileWallpaper" (tile: "1" or "0"), "Wallpaper",
// "WallpaperStyle", "WallpaperOriginX" and "WallpaperOriginY" ("0" each);
// then, with setDefaultUser, "TileWallpaper" and "Wallpaper" of the default
// user. currentUser and users are the two roots (the program passes
// HKEY_CURRENT_USER and HKEY_USERS).
void WriteWallpaperKeys(HKEY currentUser, HKEY users, const char* path, int defaultUserOnly,
                        int tile, int setDefaultUser);

// The values of tiling and style, as decimal texts: "WallpaperStyle",
// "TileWallpaper" and both origins under "Control Panel\Desktop" (and of
// the default user, with setDefaultUser); "WallpaperStyle" and
// "TileWallpaper" under the browser's desktop key.
void WriteWallpaperStyleKeys(HKEY currentUser, HKEY users, int tile, int style,
                             int setDefaultUser);

// The same with the program's options: tile from "dkrm-tileOrCenter" (1
// tiles), the default user when "uint-setDefUserWp" is set.
void SetWallpaperKeys(const char* path, int defaultUserOnly);
void SetWallpaperStyleKeys(int tile, int style);

#endif  // _WIN32

#endif  // ENGINE_WALLPAPERKEYS_H
