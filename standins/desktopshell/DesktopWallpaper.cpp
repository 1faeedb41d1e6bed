/*
 * Builds a picture of the desktop in memory: a bitmap filled with the desktop colour, then the
 * wallpaper file laid over it. ComposeDesktop drives the work: it finds the file, loads it and
 * hands it to DrawPicture with the mode read from the registry, and PlaceWallpaper works out the
 * rectangle by arithmetic alone. Nothing is kept between calls, so each composition reads the
 * settings afresh.
 */
#include "DesktopWallpaper.h"

#include <stdlib.h>

namespace {

const char kDesktopKey[] = "Control Panel\\Desktop";

// A value of the desktop key as a number, whether it is kept as text (as
// Windows writes it) or as a DWORD; missing or unreadable: 0.
long ReadDesktopNumber(HKEY key, const char* name) {
  char text[32] = {0};
  // One byte is held back, since registry text may come without its terminating zero and one is
  // added below.
  DWORD type = 0, size = sizeof(text) - 1;
  if (RegQueryValueExA(key, name, NULL, &type, (BYTE*)text, &size) != ERROR_SUCCESS) return 0;
  if (type == REG_DWORD && size == sizeof(DWORD)) return (long)*(DWORD*)text;
  if (type != REG_SZ && type != REG_EXPAND_SZ) return 0;
  text[size < sizeof(text) ? size : sizeof(text) - 1] = 0;
  return strtol(text, NULL, 10);
}

SIZE BitmapSize(HBITMAP bitmap) {
  BITMAP info;
  SIZE size = {0, 0};
  if (GetObjectA(bitmap, sizeof(info), &info) == sizeof(info)) {
    size.cx = info.bmWidth;
    size.cy = info.bmHeight < 0 ? -info.bmHeight : info.bmHeight;
  }
  return size;
}

void DrawPicture(HDC target, HBITMAP picture, WallpaperMode mode, SIZE screen) {
  const SIZE size = BitmapSize(picture);
  // A size of zero would also keep the tiling loops below from ever advancing.
  if (size.cx <= 0 || size.cy <= 0) return;
  HDC source = CreateCompatibleDC(target);
  HGDIOBJ old = SelectObject(source, picture);
  const RECT place = PlaceWallpaper(mode, size, screen);
  if (mode == kWallpaperTile) {
    for (int y = 0; y < screen.cy; y += size.cy)
      for (int x = 0; x < screen.cx; x += size.cx)
        BitBlt(target, x, y, size.cx, size.cy, source, 0, 0, SRCCOPY);
  } else if (place.right - place.left == size.cx && place.bottom - place.top == size.cy) {
    // At its own size the picture is copied pixel for pixel. One larger than the screen gets a
    // negative left or top, and the target clips the overhang.
    BitBlt(target, place.left, place.top, size.cx, size.cy, source, 0, 0, SRCCOPY);
  } else {
    SetStretchBltMode(target, HALFTONE);
    // GDI asks for the brush origin to be set again after choosing HALFTONE, or brushes may be
    // misaligned.
    SetBrushOrgEx(target, 0, 0, NULL);
    StretchBlt(target, place.left, place.top, place.right - place.left, place.bottom - place.top,
               source, 0, 0, size.cx, size.cy, SRCCOPY);
  }
  SelectObject(source, old);
  DeleteDC(source);
}

// The wallpaper's file as the system stores it ("Wallpaper" of the desktop
// key, where SPI_SETDESKWALLPAPER keeps it), else as SPI_GETDESKWALLPAPER
// tells it. Wine answers SPI_GETDESKWALLPAPER from a copy that each
// process reads once, so a change made by another program shows only in
// the registry.
bool ReadWallpaperPath(char* path, DWORD size) {
  HKEY key = NULL;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, kDesktopKey, 0, KEY_READ, &key) == ERROR_SUCCESS) {
    DWORD type = 0, length = size - 1;
    const LONG read = RegQueryValueExA(key, "Wallpaper", NULL, &type, (BYTE*)path, &length);
    RegCloseKey(key);
    if (read == ERROR_SUCCESS && (type == REG_SZ || type == REG_EXPAND_SZ)) {
      path[length < size ? length : size - 1] = 0;
      // An empty value counts as no wallpaper, without asking the system call below.
      return path[0] != 0;
    }
  }
  path[0] = 0;
  return SystemParametersInfoA(SPI_GETDESKWALLPAPER, size, path, 0) && path[0];
}

}  // namespace

WallpaperMode ReadWallpaperMode() {
  HKEY key = NULL;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, kDesktopKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
    return kWallpaperCentre;
  const long style = ReadDesktopNumber(key, "WallpaperStyle");
  const long tile = ReadDesktopNumber(key, "TileWallpaper");
  RegCloseKey(key);
  switch (style) {
    case 2:
    case 22:
      return kWallpaperStretch;
    case 6:
      return kWallpaperFit;
    case 10:
      return kWallpaperFill;
    default:
      // "TileWallpaper" counts only here: style 10 with tile 1 still fills.
      return tile == 1 ? kWallpaperTile : kWallpaperCentre;
  }
}

RECT PlaceWallpaper(WallpaperMode mode, SIZE picture, SIZE screen) {
  RECT place = {0, 0, screen.cx, screen.cy};
  if (mode == kWallpaperStretch || picture.cx <= 0 || picture.cy <= 0) return place;
  SIZE shown = picture;
  if (mode == kWallpaperFit || mode == kWallpaperFill) {
    // Scaled by the smaller (fit) or the larger (fill) of the two ratios,
    // compared without division.
    const LONGLONG across = (LONGLONG)screen.cx * picture.cy;
    const LONGLONG down = (LONGLONG)screen.cy * picture.cx;
    // A 1600x1200 picture on a 1920x1080 screen gives across 2304000 and down 1728000. Fit then
    // goes by height: 1440x1080 at left 240. Fill goes by width: 1920x1440 at top -180, cutting
    // 180 rows above and below.
    const bool byWidth = mode == kWallpaperFit ? across <= down : across >= down;
    if (byWidth) {
      shown.cx = screen.cx;
      shown.cy = (LONG)((LONGLONG)picture.cy * screen.cx / picture.cx);
    } else {
      shown.cy = screen.cy;
      shown.cx = (LONG)((LONGLONG)picture.cx * screen.cy / picture.cy);
    }
  }
  if (mode == kWallpaperTile) {
    place.left = place.top = 0;
  } else {
    place.left = (screen.cx - shown.cx) / 2;
    place.top = (screen.cy - shown.cy) / 2;
  }
  place.right = place.left + shown.cx;
  place.bottom = place.top + shown.cy;
  return place;
}

HBITMAP ComposeDesktop(int width, int height) {
  HDC screen = GetDC(NULL);
  HBITMAP desktop = CreateCompatibleBitmap(screen, width, height);
  HDC target = desktop ? CreateCompatibleDC(screen) : NULL;
  ReleaseDC(NULL, screen);
  if (target == NULL) {
    if (desktop) DeleteObject(desktop);
    return NULL;
  }
  HGDIOBJ old = SelectObject(target, desktop);
  RECT all = {0, 0, width, height};
  FillRect(target, &all, GetSysColorBrush(COLOR_DESKTOP));
  char path[MAX_PATH] = {0};
  if (ReadWallpaperPath(path, sizeof(path))) {
    // With both sizes 0 and no LR_DEFAULTSIZE the picture loads at its own size, which
    // PlaceWallpaper needs for its ratios.
    HBITMAP picture = (HBITMAP)LoadImageA(NULL, path, IMAGE_BITMAP, 0, 0,
                                          LR_LOADFROMFILE | LR_CREATEDIBSECTION);
    if (picture) {
      const SIZE size = {width, height};
      DrawPicture(target, picture, ReadWallpaperMode(), size);
      DeleteObject(picture);
    }
  }
  // The bitmap must leave this context before it is returned, as GDI lets a bitmap be selected
  // into only one context at a time. The caller owns it and deletes it.
  SelectObject(target, old);
  DeleteDC(target);
  return desktop;
}
