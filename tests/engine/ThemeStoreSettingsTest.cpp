// The settings object's theme store reads and writes its options in place.
#include <gtest/gtest.h>

#include "engine/AppSettings.h"
#include "engine/ThemeList.h"
#include "engine/ThemeShellHooks.h"
#include "tests/support/ScratchFolder.h"

namespace {

TEST(ThemeStoreSettings, TheStoreUsesTheOptionsOfTheSettingsObject) {
  ASSERT_TRUE(objSettings.m_pThemes != NULL);
  CThemeList& store = *objSettings.m_pThemes;
  CWallpaperEntry* theme = new CWallpaperEntry;
  theme->m_sName = "Bound";
  theme->m_nFlag = 1;
  theme->m_nWeightOrTheme = 100;
  theme->m_nDisplayMode = 2;
  const int themeIndex = store.AddEntry(theme);
  for (const char* name : {"C:\\one.jpg", "C:\\two.jpg", "C:\\three.jpg"}) {
    CWallpaperEntry* image = new CWallpaperEntry;
    image->m_sName = name;
    image->m_nKind = kEntryImage;
    image->m_nWeightOrTheme = themeIndex;
    store.AddEntry(image);
  }

  // "dkrm-lastWallpaperNumber": written by the rebuild, read by the choice.
  store.RebuildRotation("C:\\two.jpg", FALSE);
  EXPECT_EQ(1u, objSettings.m_lastWallpaperNumber);
  objSettings.m_lastWallpaperNumber = 2;
  EXPECT_EQ(0, store.ChooseNextImage(1));

  // "dkrm-SaveTo" names the themes file.
  CScratchFolder folder;
  const std::string path = folder.Path("bound.xml");
  const CString savedName = objSettings.ReadText(objSettings.m_SaveTo);
  objSettings.WriteText(objSettings.m_SaveTo, path.c_str());
  store.SaveThemes(NULL);
  objSettings.WriteText(objSettings.m_SaveTo, savedName);
  EXPECT_NE(std::string::npos, CScratchFolder::ReadFile(path).find("<title>Bound</title>"));

  // Setting a wallpaper remembers it in "dkrm-lasUsrWall" and "dkrm-lasUsrWallStr".
  GetThemeShellHooks().setWallpaper = [](const char*, int, const char*) { return 1; };
  EXPECT_EQ(1, store.SetWallpaperByIndex(themeIndex + 3));
  GetThemeShellHooks() = CThemeShellHooks();
  EXPECT_STREQ("C:\\three.jpg", objSettings.ReadText(objSettings.m_lasUsrWall));
  EXPECT_EQ(2u, objSettings.m_lasUsrWallStr);  // the theme's display mode
}

}  // namespace
