/*
 * Turns the wallpaper's path, tiling and style into registry texts, with one helper writing the
 * name and value tables that the two Write functions build. The Set functions supply the real
 * roots and the program's options. Writing a path also resets the current user's style to "0", so
 * another style has to be written after the path, not before. Only registry values change here;
 * nothing tells the desktop to reload them.
 */
#include "engine/WallpaperKeys.h"

#include "engine/AppSettings.h"

const char kDesktopKey[] = "Control Panel\\Desktop";
const char kBrowserDesktopKey[] = "Software\\Microsoft\\Internet Explorer\\Desktop\\General";
const char kDefaultDesktopKey[] = ".DEFAULT\\Control Panel\\Desktop";

namespace {

// Both pointers are borrowed, so their texts must outlive the SetTextValues call.
struct CNamedValue {
  const char* name;
  const char* value;
};

// Sets text values of an existing key; a key that cannot be opened is
// skipped.
void SetTextValues(HKEY root, const char* subKey, const CNamedValue* values, int count) {
  HKEY key = NULL;
  if (RegOpenKeyExA(root, subKey, 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS) return;
  for (int i = 0; i < count; ++i) {
    const char* text = values[i].value ? values[i].value : "";
    // The size counts the closing zero that REG_SZ data needs: "1" goes in as 2 bytes.
    RegSetValueExA(key, values[i].name, 0, REG_SZ, (const BYTE*)text, (DWORD)strlen(text) + 1);
  }
  RegCloseKey(key);
}

}  // namespace

void WriteWallpaperKeys(HKEY currentUser, HKEY users, const char* path, int defaultUserOnly,
                        int tile, int setDefaultUser) {
  const char* tileText = tile ? "1" : "0";
  // With defaultUserOnly set and setDefaultUser 0, neither branch runs and nothing is written.
  if (!defaultUserOnly) {
    const CNamedValue values[] = {{"TileWallpaper", tileText},
                                  {"Wallpaper", path},
                                  {"WallpaperStyle", "0"},
                                  {"WallpaperOriginX", "0"},
                                  {"WallpaperOriginY", "0"}};
    SetTextValues(currentUser, kDesktopKey, values, 5);
    SetTextValues(currentUser, kBrowserDesktopKey, values, 5);
  }
  if (setDefaultUser) {
    const CNamedValue values[] = {{"TileWallpaper", tileText}, {"Wallpaper", path}};
    SetTextValues(users, kDefaultDesktopKey, values, 2);
  }
}

void WriteWallpaperStyleKeys(HKEY currentUser, HKEY users, int tile, int style,
                             int setDefaultUser) {
  CString tileText, styleText;
  tileText.Format("%d", tile);
  styleText.Format("%d", style);
  const CNamedValue desktop[] = {{"WallpaperStyle", styleText},
                                 {"TileWallpaper", tileText},
                                 {"WallpaperOriginX", "0"},
                                 {"WallpaperOriginY", "0"}};
  SetTextValues(currentUser, kDesktopKey, desktop, 4);
  // The count of 2 takes the first two rows, so style and tiling must stay ahead of the origins.
  SetTextValues(currentUser, kBrowserDesktopKey, desktop, 2);
  if (setDefaultUser) SetTextValues(users, kDefaultDesktopKey, desktop, 4);
}

void SetWallpaperKeys(const char* path, int defaultUserOnly) {
  WriteWallpaperKeys(HKEY_CURRENT_USER, HKEY_USERS, path, defaultUserOnly,
                     objSettings.m_tileOrCenter == 1, objSettings.m_setDefUserWp != 0);
}

void SetWallpaperStyleKeys(int tile, int style) {
  WriteWallpaperStyleKeys(HKEY_CURRENT_USER, HKEY_USERS, tile, style,
                          objSettings.m_setDefUserWp != 0);
}
