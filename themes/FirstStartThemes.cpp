// The first-start themes: on an empty store the window makes themes of the
// picture folders shipped with the program and of the Windows wallpaper
// folder, and keeps the user's current wallpaper in the first of them.
#include "themes/ThemesDialog.h"

#include "engine/AppSettings.h"
#include "engine/ThemeList.h"
#include "support/FileOps.h"
#include "support/Paths.h"
#include "support/Translation.h"
#include "support/UserData.h"

namespace {

// The folder of a first-start theme; empty when it does not exist.
CString ExistingFolder(const char* folder) {
  return CheckPathExists(folder) ? CString(folder) : CString();
}

CString WindowsWallpaperFolder() {
  char buffer[MAX_PATH] = "%WINDIR%\\Web\\Wallpaper\\";
  if (!::ExpandEnvironmentStringsA("%WINDIR%\\Web\\Wallpaper\\", buffer, sizeof(buffer))) {
    return CString();
  }
  if (strchr(buffer, '%') != NULL) return CString();
  return ExistingFolder(buffer);
}

// The desktop wallpaper when it may be taken over: a file that exists and
// is no web page.
CString TakeableWallpaper() {
  char path[MAX_PATH] = "";
  if (!::SystemParametersInfoA(SPI_GETDESKWALLPAPER, sizeof(path), path, 0)) return CString();
  path[MAX_PATH - 1] = 0;
  if (path[0] == 0 || IsWebPagePath(path) || HasWebPageMarker(path)) return CString();
  if (!CheckPathExists(path)) return CString();
  return CString(path);
}

}  // namespace

int CThemesDialog::CreateFirstStartThemes() {
  CThemeList* store = objSettings.m_pThemes;
  if (store == NULL || store->GetEntryCount() != 0) return 0;
  int added = -1;
  const CString program = GetProgramFolder();
  const struct {
    const char* title;
    CString folder;
    int takeWallpaper;
  } themes[] = {
      {"Main theme", ExistingFolder(program + "Wallpapers\\Main_theme\\"), 1},
      {"Flowers", ExistingFolder(program + "Wallpapers\\Flowers\\"), 0},
      {"Landscapes", ExistingFolder(program + "Wallpapers\\Landscapes\\"), 0},
      {"Standard images", WindowsWallpaperFolder(), 0},
  };
  for (const auto& t : themes) {
    if (t.folder.IsEmpty()) continue;
    const int index = CreateThemeEntry(TranslateText(t.title), 1);
    CWallpaperEntry* theme = store->GetEntry(index);
    if (theme == NULL) continue;
    if (t.takeWallpaper) {
      const CString wallpaper = TakeableWallpaper();
      if (!wallpaper.IsEmpty()) {
        objSettings.WriteText(objSettings.m_lasUsrWall, wallpaper);
        objSettings.m_lasUsrWallStr = 1;
        AddImageEntry(wallpaper, index, 0, NULL, &added);
        bEntryPreselected = 1;
      }
    }
    CString folder = t.folder;
    AddFolderImages(theme, index, 0, folder, 0);
    const HTLITEM row = (HTLITEM)theme->m_dwListItem;
    if (m_list.ItemExists(row)) m_list.ExpandItem(row, 0, 1);
  }
  if (bEntryPreselected) {
    SendMessage(WM_COMMAND, ID_UPDATE_CUR_WALL_POS, (LPARAM)added);
    iWallpaperEntry = added;
  }
  CString notice = TranslateText("Welcome to Dekorama - wind of change for your desktop");
  notice += "!\n\n";
  notice += TranslateText("To make your wallpapers more colorful and unpredictable");
  notice += ",\n";
  notice += TranslateText("Activate following templates");
  notice += ": ";
  notice += TranslateText("Special effects");
  notice += ", ";
  notice += TranslateText("Image mixer");
  notice += ",\n";
  notice += TranslateText("Image morthing");
  notice += ", ";
  notice += TranslateText("Wallpaper generator");
  notice += "\n\n";
  notice += TranslateText("First step");
  notice += ": ";
  notice += TranslateText("You can right-click on 'Main theme'\nto add some images");
  ShowNotice(notice);
  return 1;
}
