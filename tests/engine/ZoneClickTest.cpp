// A real double-click on the empty desktop of the stand-in shell, inside a
// zone registered here, reaches this program through DKPinlet and runs the
// zone's "Edit[" action (the stand-in library in "Template" logs the call).
#include <gtest/gtest.h>

#include <string>

#include "engine/DesktopWindows.h"
#include "engine/PluginModules.h"
#include "engine/ZoneActions.h"
#include "engine/ZoneTables.h"
#include "modules/pinlet/DesktopClickHook.h"
#include "support/UserData.h"
#include "tests/controls/GuiHelpers.h"
#include "tests/standins/desktopshell/StandinShell.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/XdoKeys.h"

namespace {

std::string TemplateFolder() { return std::string(GetProgramFolder()) + "Template\\"; }

int g_reports = 0;

// What the tray window does with the report: the zones from the last to
// the first, the cursor strictly inside, the first hit's action run.
LRESULT CALLBACK TrayProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_DK_DESKTOP_DBLCLK) return DefWindowProcA(window, message, wParam, lParam);
  ++g_reports;
  POINT cursor;
  GetCursorPos(&cursor);
  CArray<CRect, const CRect&> rects;
  CStringArray actions;
  CopyZoneTables(rects, actions);
  for (int i = (int)rects.GetSize() - 1; i >= 0; --i) {
    RECT rect = rects[i];
    WallpaperToScreenRect(&rect, 1);
    if (cursor.x > rect.left && cursor.x < rect.right && cursor.y > rect.top &&
        cursor.y < rect.bottom) {
      RunZoneAction(actions[i], 0);
      break;
    }
  }
  return 0;
}

TEST(ZoneClick, DoubleClickInsideAZoneRunsItsEditActionThroughThePinlet) {
  const std::string log = TemplateFolder() + "zone-stub.log";
  const std::string file = TemplateFolder() + "zone-click.txt";
  DeleteFileA(log.c_str());
  DeleteFileA(file.c_str());
  CStandinShell shell;
  ASSERT_TRUE(shell.Start());
  HMODULE pinlet = LoadProgramModule(DK_PINLET_MODULE_NAME);
  ASSERT_NE(pinlet, (HMODULE)NULL);
  SetHookFn setHook = (SetHookFn)(void*)GetProcAddress(pinlet, "SetHook");
  ASSERT_NE(setHook, (SetHookFn)NULL);
  WNDCLASSA cls;
  ZeroMemory(&cls, sizeof(cls));
  cls.lpfnWndProc = TrayProc;
  cls.lpszClassName = "DkZoneClickTray";
  RegisterClassA(&cls);
  HWND tray = CreateWindowExA(WS_EX_TOOLWINDOW, cls.lpszClassName, "tray", WS_POPUP, 0, 0, 1, 1,
                              NULL, NULL, NULL, NULL);
  ASSERT_TRUE(setHook(FindDesktopListView(), tray));
  ClearZoneTables();
  const RECT zone = {500, 350, 700, 450};
  AddZoneToTables(&zone, "<TOOLTIP>Click</TOOLTIP>Edit[dk_zone_stub.dll:EditFile;zone-click.txt]");

  // Outside the zone: reported (however late the hook's message comes),
  // but no action.
  ASSERT_TRUE(RunXdotool("mousemove 300 600 click --repeat 2 --delay 80 1"));
  EXPECT_TRUE(PumpUntil([] { return g_reports > 0; }, 15000));
  PumpFor(500);
  EXPECT_EQ(g_reports, 1);
  EXPECT_FALSE(CScratchFolder::Exists(log));

  ASSERT_TRUE(RunXdotool("mousemove 600 400 click --repeat 2 --delay 80 1"));
  EXPECT_TRUE(PumpUntil([&] { return g_reports > 1 && CScratchFolder::Exists(log); }, 15000));
  PumpFor(500);
  EXPECT_EQ(g_reports, 2);
  EXPECT_EQ(CScratchFolder::ReadFile(log), "EditFile|" + file + "|host=0|owner=0\n");

  EXPECT_TRUE(setHook(NULL, NULL));
  FreeLibrary(pinlet);
  DestroyWindow(tray);
  ClearZoneTables();
  DeleteFileA(log.c_str());
  DeleteFileA(file.c_str());
}

}  // namespace
