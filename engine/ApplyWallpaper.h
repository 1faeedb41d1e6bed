// The end of every wallpaper change: the picture generated, the previous
// wallpaper file kept with ".pre", the new bitmap file written and shown
// on the desktop; and the same for a finished bitmap that only gets the
// template layers (a wallpaper set by another program).
#include "classlib/Core.h"

#ifndef ENGINE_APPLYWALLPAPER_H
#define ENGINE_APPLYWALLPAPER_H

#ifdef _WIN32

// Generates the wallpaper of the picture at path and shows it. mode is a
// display mode 0 .. 4, or -1 (own size) or -2 (stretched): the picture
// plainly with the template layers but without the template page. 1 when
// the wallpaper was generated, written and set; 0 when generation, the
// file or the setting failed (the desktop then keeps its wallpaper).
int PrepareAndSetWallpaper(const char* path, int mode, const char* theme);

// Gives the picture at path the template layers and shows it: 1 when it
// was loaded, written and set; 0 when re-entered, for an empty path, a web
// page, a missing file, or a picture that cannot be loaded or set.
int ApplyTemplatesToImageFile(const char* path, int fillKind);

// Fills the wallpaper file path of the settings object once ("dkrm-
// wallpaperSystemFile" itself when it holds a folder, else in the
// user-data folder). Returns 1.
int ResolveWallpaperFilePath();

// The wallpaper file path, resolved, ending in ".bmp" (appended to the
// setting itself when it did not).
CString GetWallpaperBitmapPath();

// Writes bitmap as the wallpaper file at path and keeps the file it
// replaces as path + ".pre" (an older ".pre" is deleted). The bitmap is
// written under a temporary name first: the previous file moves only
// after that write succeeded, so the desktop never loses its file (when
// it cannot be kept as ".pre", the new file replaces it). 1 when
// the new file is in place; a failed write is reported to the user.
int ReplaceWallpaperFile(HBITMAP bitmap, const char* path);

// Hides (1) or shows (0) the desktop icons through the tray window when
// they are not as wished.
void SetDesktopIconsHidden(int hide);

// A scoped busy tray icon around a change: shown at construction, the
// idle icon restored at destruction unless disarmed.
class CTrayBusyGuard {
 public:
  CTrayBusyGuard();
  ~CTrayBusyGuard();
  void Disarm() { m_armed = FALSE; }

 private:
  CTrayBusyGuard(const CTrayBusyGuard&) = delete;
  CTrayBusyGuard& operator=(const CTrayBusyGuard&) = delete;
  BOOL m_armed;
};

#endif  // _WIN32

#endif  // ENGINE_APPLYWALLPAPER_H
