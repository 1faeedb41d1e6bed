// The desktop as Explorer draws it: the system's wallpaper picture in the
// display mode the registry names, on the desktop colour.
#ifndef STANDINS_DESKTOPSHELL_DESKTOPWALLPAPER_H
#define STANDINS_DESKTOPSHELL_DESKTOPWALLPAPER_H

#include <windows.h>

enum WallpaperMode { kWallpaperCentre, kWallpaperTile, kWallpaperStretch, kWallpaperFit, kWallpaperFill };

// The mode of HKCU\Control Panel\Desktop: "WallpaperStyle" 2 (and 22, one
// screen spanned) stretches, 6 fits, 10 fills; 0 centres, or tiles when
// "TileWallpaper" is 1. Values are read as text or as numbers.
WallpaperMode ReadWallpaperMode();

// Where the picture lies on the screen: centred at its own size, over the
// whole screen, as large as fits whole or as small as covers the screen
// (both centred, keeping its shape). For tiling, the first tile.
RECT PlaceWallpaper(WallpaperMode mode, SIZE picture, SIZE screen);

// A bitmap of the screen's size holding the desktop: the desktop colour
// and over it the system's wallpaper (a bitmap file; anything else leaves
// the colour alone). NULL only when no bitmap can be made.
HBITMAP ComposeDesktop(int width, int height);

#endif  // STANDINS_DESKTOPSHELL_DESKTOPWALLPAPER_H
