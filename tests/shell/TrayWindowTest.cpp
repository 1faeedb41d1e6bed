// The tray window's own handling: the icon it shows again where the user
// needs it, and the end of a session that another program cancels.
#include <gtest/gtest.h>

#include "engine/AppSettings.h"
#include "engine/TrayWindowLink.h"
#include "resources/dekorama/DekoramaIds.h"
#include "shell/Preferences.h"
#include "shell/TrayWindow.h"
#include "shell/WallpaperAdoption.h"
#include "tests/engine/GenerationTestSupport.h"
#include "tests/support/ScratchFolder.h"

namespace {

class TrayWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    HICON icon = LoadIcon(NULL, IDI_APPLICATION);
    m_tray.m_trayIcon.Create(NULL, WM_APP, "tip", icon, 1, NULL, TRUE);
    ASSERT_EQ(1, m_tray.m_trayIcon.m_hidden);
  }
  CTrayWindow m_tray;
};

// "No icon at all" hides the icon; the busy and idle pictures and the
// Preferences show it.
TEST_F(TrayWindowTest, BusyAndIdleIconsAndThePreferencesShowAHiddenIcon) {
  m_tray.ShowBusyTrayIcon(-1);
  EXPECT_EQ(0, m_tray.m_trayIcon.m_hidden) << "busy";
  m_tray.m_trayIcon.m_hidden = 1;
  m_tray.ShowIdleTrayIcon(NULL);
  EXPECT_EQ(0, m_tray.m_trayIcon.m_hidden) << "idle";
  m_tray.m_trayIcon.m_hidden = 1;
  // An open Preferences window is only brought to the front.
  nPreferencesOpen = 1;
  EXPECT_TRUE(m_tray.OnCommand(ID_TRAY_PREFERENCES, 0));
  nPreferencesOpen = 0;
  EXPECT_EQ(0, m_tray.m_trayIcon.m_hidden) << "Preferences";
}

TEST_F(TrayWindowTest, ACancelledEndOfSessionKeepsTheExitQuestion) {
  objSettings.m_disableNotesBeforeSD = 0;
  objSettings.m_disableClockBeforeSD = 0;
  objSettings.m_exitFlag = 0;
  EXPECT_EQ(1, m_tray.WindowProc(WM_QUERYENDSESSION, 0, 0));
  EXPECT_EQ(1, objSettings.m_exitFlag);
  m_tray.WindowProc(WM_ENDSESSION, FALSE, 0);
  EXPECT_EQ(0, objSettings.m_exitFlag);
}

// The no-morphing counter as the templates' drawing saw it.
LONG g_noMorphingSeen = -1;
void NoteNoMorphing(int) { g_noMorphingSeen = objSettings.m_noMorphing; }

TEST(WallpaperAdoptionTest, MorphingTemplatesAreLeftOutOverAnotherProgramsPicture) {
  CGenerationSettingsScope settings;
  CScratchFolder scratch;
  const std::string foreign = scratch.Path("foreign.bmp");
  ASSERT_TRUE(WritePicture(foreign, 32, 24, [](int, int) { return RGB(20, 30, 200); }));
  objSettings.WriteText(objSettings.m_lasUsrWall, foreign.c_str());
  objSettings.WriteText(objSettings.m_wallpaperFilePath, scratch.Path("own.bmp").c_str());
  objSettings.m_activeTemplates.RemoveAll();
  const DWORD watch = objSettings.m_watchWallpaper, offer = objSettings.m_autoAddExtWP;
  objSettings.m_watchWallpaper = 1;
  objSettings.m_autoAddExtWP = 2;  // never offered
  CTrayWindowHandlers handlers = CTrayWindowHandlers();
  handlers.showBusyIcon = NoteNoMorphing;
  SetTrayWindowHandlers(&handlers);
  EXPECT_EQ(1, AdoptForeignWallpaper(1));
  SetTrayWindowHandlers(NULL);
  objSettings.m_watchWallpaper = watch;
  objSettings.m_autoAddExtWP = offer;
  EXPECT_EQ(1, g_noMorphingSeen);
  EXPECT_EQ(0, objSettings.m_noMorphing);
}

}  // namespace
