// The side effects of the Preferences' apply groups and the screensaver
// start.
#include "shell/ApplyPreferences.h"

#include "controls/InfoRequests.h"
#include "controls/OptionsDialog.h"
#include "engine/ActiveDesktop.h"
#include "engine/AppSettings.h"
#include "engine/TemplateHost.h"
#include "engine/TrayWindowLink.h"
#include "resources/dekorama/DekoramaIds.h"
#include "shell/DesktopIcons.h"
#include "shell/Preferences.h"
#include "support/Autostart.h"
#include "support/ShellLaunch.h"
#include "support/TextHelpers.h"
#include "support/Translation.h"
#include "support/UserData.h"

namespace {

// The hotkey that opens the main window, set when the tray icon is hidden
// without one: Ctrl+Alt+W.
const DWORD kMainWindowHotkey = 0x60057;
const int kMainWindowHotkeyIndex = 1;
const int kTransparentIcons = 2;
const int kNoTrayIcon = 2;

void WarnAboutTransparentIcons() {
  if (objSettings.m_makeDesktopIconsTrans != kTransparentIcons) return;
  const BOOL com = SUCCEEDED(::CoInitialize(NULL));
  if (IsActiveDesktopEnabled()) {
    ShowInfoOnce(TranslateText("Warning: Transparent icons with Active Desktop enabled can "
                               "cause\nserious CPU hit on some systems. If this is happening\non "
                               "your computer, please consider to disable desktop icons "
                               "transparency"),
                 "Dekorama", reinterpret_cast<int*>(&objSettings.m_reportraHit), 13000);
  }
  if (com) ::CoUninitialize();
}

// "dkrm-HTML_ACTIVECLOCKS" for the choice; a choice beyond the clock list
// names no clock.
CString ActiveClockText(int choice) {
  if (choice == 1) return TranslateText("Random clock");
  const int clock = choice - 2;
  if (clock < 0 || clock >= objSettings.m_clockTitles.GetSize()) return CString();
  return objSettings.m_clockTitles[clock];
}

void ApplyTemplateFlags() {
  BOOL changed = FALSE;
  const int count = (int)objSettings.m_templateNames.GetSize();
  for (int i = 0; i < (int)arrTemplateActive.size() && i < count; ++i) {
    const CString name = objSettings.m_templateNames[i];
    if ((arrTemplateActive[i] != 0) == (IsTemplateActive(name) != 0)) continue;
    ToggleTemplate(name);
    changed = TRUE;
  }
  if (changed && HasTrayWindow()) RequestWallpaperRedraw();
}

// The new hotkey is also put into its cell, so that the next Apply or OK
// does not write the empty cell back over it.
void EnsureMainWindowHotkey(COptionsDialog* dialog) {
  if (objSettings.m_showTrayIconAsWP != kNoTrayIcon) return;
  if (objSettings.m_hotkeys[kMainWindowHotkeyIndex].IsSet()) return;
  ShowInfoOwned(TranslateText("You choose to hide tray icon without special hotkey defined.\nYou "
                              "can press Ctrl-Alt-W to open main window"),
                TranslateText("Dekorama: Warning"), NULL);
  objSettings.m_hotkeys[kMainWindowHotkeyIndex] = CHotkey(kMainWindowHotkey);
  dialog->RefreshOptions(kGroupPlain);
}

}  // namespace

int __stdcall ApplyPreferences(int, int code, COptionsDialog* dialog) {
  if (code != IDOK || dialog == NULL) return 0;
  if (dialog->IsGroupChanged(kGroupAutostart)) SetAutostart(objSettings.m_startWithWindows != 0);
  if (dialog->IsGroupChanged(kGroupScreensaver)) InstallScreensaver(0);
  if (dialog->IsGroupChanged(kGroupDesktopIcons)) {
    WarnAboutTransparentIcons();
    ApplyDesktopIconSettings();
  }
  if (dialog->IsGroupChanged(kGroupClock)) {
    objSettings.WriteText(objSettings.m_HTML_ACTIVECLOCKS, ActiveClockText(nActiveClockChoice));
  }
  if (dialog->IsGroupChanged(kGroupTemplates)) ApplyTemplateFlags();
  if (dialog->IsGroupChanged(kGroupTrayIcon)) EnsureMainWindowHotkey(dialog);
  const int rebuild =
      dialog->IsGroupChanged(kGroupTemplateList) || dialog->IsGroupChanged(kGroupLanguage) ? 1 : 0;
  objSettings.ApplyPathSettings();
  objSettings.SaveSettings();
  // An open themes window shows the change period and its switch too.
  PostToThemesWindow(WM_COMMAND, ID_REFRESH_CYCLE_STATUS, 0);
  return rebuild;
}

int InstallScreensaver(int interactive) {
  CShellLaunchRequest request;
  request.verb = "open";
  request.folder = GetProgramFolder();
  request.file = request.folder + "DKSaver.exe";
  request.parameters = FormatString("/i /t=%i /e=%i", (int)objSettings.m_scrTimeOut,
                                    (int)objSettings.m_scrEffect);
  if (!interactive) request.parameters += " /d";
  request.show = SW_SHOWNORMAL;
  // The screensaver is a program of its own: when the user asked for it and
  // it cannot start, the user is told instead of nothing happening.
  if (LaunchThroughShell(request) <= 32 && interactive) {
    ShowInfo(TranslateText("Screensaver is missed") + ": '" +
             ShortenForDisplay(request.file, 50, 2) + "'");
  }
  return 1;
}

int __stdcall OnInstallScreensaver(int, COptionsDialog*) {
  InstallScreensaver(1);
  return 0;
}
