// The theme store of the settings object: built by the settings object's
// constructor, it reads and writes the options it uses in place, through
// the members of objSettings.
#include "engine/AppSettings.h"
#include "engine/SettingsParts.h"
#include "engine/ThemeList.h"

namespace {

CString ThemesFileName() { return objSettings.ReadText(objSettings.m_SaveTo); }

void SetLastUserWallpaper(const char* path, int mode) {
  objSettings.WriteText(objSettings.m_lasUsrWall, path);
  objSettings.m_lasUsrWallStr = (DWORD)mode;
}

}  // namespace

CThemeList* CreateThemeStore() {
  CThemeList* store = new CThemeList;
  CThemeOptions options;
  options.lastWallpaperNumber = &objSettings.m_lastWallpaperNumber;
  options.treatUnweightedRight = &objSettings.m_treatUnwthemesRight;
  options.themeSyncCount = &objSettings.m_themeSyncCount;
  options.themeSyncRemoveBroken = &objSettings.m_themeSyncRemoveBroken;
  options.loadDirsRecursively = &objSettings.m_loadDirsRecursively;
  options.appStarts = &objSettings.m_appStarts;
  options.themesFileName = ThemesFileName;
  options.configFilePrefix = GetConfigFilePrefix;
  options.setLastUserWallpaper = SetLastUserWallpaper;
  store->SetOptions(options);
  return store;
}

void DestroyThemeStore(CThemeList* store) { delete store; }
