/*
 * Carries out menu commands by turning a command id into a change of the settings, a call on the
 * tray window or a web page. HandleTrayCommand tries the numbered ranges first, where the distance
 * from the range's first id is a position in a settings list, and then the single commands. The
 * menu builder numbers its items by the same arithmetic, so both sides must change together.
 * Commands that alter what is drawn on the wallpaper change the settings first and then request a
 * redraw.
 */
#include "shell/TrayCommands.h"

#include "classlib/Win.h"
#include "controls/InfoRequests.h"
#include "engine/AppSettings.h"
#include "engine/ClockPages.h"
#include "engine/ConfigKeys.h"
#include "engine/DesktopPage.h"
#include "engine/DesktopWindows.h"
#include "engine/TemplateHost.h"
#include "engine/ThemeList.h"
#include "engine/TrayWindowLink.h"
#include "engine/WallpaperEntry.h"
#include "engine/ZoneActions.h"
#include "resources/dekorama/DekoramaIds.h"
#include "shell/FileDialogs.h"
#include "shell/MakerPages.h"
#include "shell/TrayMenu.h"
#include "shell/TrayWindow.h"
#include "shell/UpdateChecker.h"
#include "support/FileOps.h"
#include "support/MailPrint.h"
#include "support/ReentryGuard.h"
#include "support/Translation.h"

const char kTellFriendPage[] = "tellafriend.shtml?who=dekorama";
const char kExchangePage[] = "guestbook/thumbview.php?action=upload_form&who=dekorama";

namespace {

const int kIconViewAncestors = 4;

// One flag for each guarded command. A command that arrives while the same one is still running is
// dropped, not queued, and the separate flags keep the three from blocking each other.
LONG g_themeToggleBusy = 0;
LONG g_templateItemBusy = 0;
LONG g_iconSwitchBusy = 0;

CString Tr(const char* text) { return TranslateText(text); }

void ShowIconOf(CTrayWindow* tray) {
  if (tray != NULL) tray->ShowTrayIcon();
}

// The options of template index at section (null: the first).
void OpenTemplateOptionsAt(CTrayWindow* tray, int index, const char* section) {
  // Callers pass indexes without checking them, so a null window or an index outside the template
  // names ends here with nothing shown.
  if (tray == NULL || index < 0 || index >= objSettings.m_templateNames.GetSize()) return;
  tray->ShowTrayIcon();
  tray->OpenTemplateOptionsByName(NULL, objSettings.m_templateNames[index], section);
}

// Positions below the number of templates toggle that template, and a higher one is "Disable all".
// With 3 templates, k 0 to 2 toggle and k 3 empties the active list.
void RunTemplateCommand(int k) {
  InterlockedExchange((LONG*)&objSettings.m_templatesChanged, 1);
  if (k < objSettings.m_templateNames.GetSize()) {
    ToggleTemplate(objSettings.m_templateNames[k]);
  } else {
    // Only the active list is emptied, and under the text lock. The template names stay, so the
    // templates can be switched on again.
    CSingleLock hold(&objSettings.m_textLock, TRUE);
    objSettings.m_activeTemplates.RemoveAll();
  }
  RequestWallpaperRedraw();
}

// k packs two numbers, template * kTemplateTrayItems + item. If kTemplateTrayItems is 10, k 23 is
// item 3 of template 2. An item with an action runs it; one without opens the template's options
// at the section named by its translated title.
void RunTemplateItemCommand(CTrayWindow* tray, int k, LPARAM lParam) {
  CReentryGuard guard(&g_templateItemBusy, kReentryTryEnter);
  if (!guard.IsEntered()) return;
  if (lParam == kOpenActiveTemplateOptions) {
    // The wallpaper watcher asks for the options of active template k / 10.
    CStringArray active;
    // Here the quotient counts in the active list, not in the template list, so the name found
    // there has to be looked up to get the template's index.
    objSettings.ReadTextList(objSettings.m_activeTemplates, active);
    const int a = k / kTemplateTrayItems;
    if (a < active.GetSize()) OpenTemplateOptionsAt(tray, FindTemplateIndex(active[a]), NULL);
    return;
  }
  const int t = k / kTemplateTrayItems;
  const int j = k % kTemplateTrayItems;
  // The slot is checked before the item, since t also indexes the array of title lists.
  if (t >= kTemplateSlotCount || j >= objSettings.m_templateItemTitles[t].GetSize()) return;
  const CString action = j < objSettings.m_templateItemActions[t].GetSize()
                             ? objSettings.m_templateItemActions[t][j]
                             : CString();
  if (!action.IsEmpty()) {
    RunZoneAction(action, 0);
    return;
  }
  OpenTemplateOptionsAt(tray, t, Tr(objSettings.m_templateItemTitles[t][j]));
}

// The list's length sets the meaning of the numbers behind the clocks. With 5 clocks, k 0 to 4
// select one, 5 opens the download page, 6 chooses the random clock and 7 or more switches the
// clock off.
void RunClockCommand(int k) {
  const int count = (int)objSettings.m_clockTitles.GetSize();
  if (k == count) {
    OpenClocksPage(0, NULL);
  } else if (k == count + 1) {
    // The choice is stored as translated text, the same form the menu compares with to mark this
    // item.
    objSettings.WriteText(objSettings.m_HTML_ACTIVECLOCKS, Tr("Random clock"));
  } else if (k >= 0 && k < count) {
    objSettings.WriteText(objSettings.m_HTML_ACTIVECLOCKS, objSettings.m_clockTitles[k]);
    IsFlashInstalled();
  } else {
    objSettings.WriteText(objSettings.m_HTML_ACTIVECLOCKS, "");
  }
  RequestWallpaperRedraw();
}

// The image source at a rotation position, empty for none.
CString PictureAtPosition(CThemeList* store, int position) {
  CString path, theme;
  int mode = 0;
  const int entry = store->GetEntryAtPosition(position);
  // A negative entry is not looked up and leaves the path empty.
  if (entry >= 0) store->GetImageInfo(entry, path, theme, mode);
  return path;
}

void RunThemeCommand(int k) {
  CReentryGuard guard(&g_themeToggleBusy, kReentryTryEnter);
  if (!guard.IsEntered()) return;
  CThemeList* store = objSettings.m_pThemes;
  if (store == NULL) return;
  CWallpaperEntry* theme = NULL;
  {
    // m_aThemes holds entry indexes of the store, so k is resolved in two steps, both under the
    // store's lock.
    CSingleLock hold(&store->m_lock, TRUE);
    if (k < store->m_aThemes.GetSize()) theme = store->GetEntry((int)store->m_aThemes[k]);
  }
  if (theme == NULL) return;
  theme->SetActive(theme->m_nFlag ? 0 : 1);
  // The argument is evaluated before the call, so the current picture's path is still read from
  // the old rotation. The changed flag is then saved with the store.
  store->RebuildRotation(PictureAtPosition(store, (int)objSettings.m_lastWallpaperNumber), FALSE);
  store->SaveThemes(NULL);
}

void ExchangeWallpaper() {
  CThemeList* store = objSettings.m_pThemes;
  const CString path =
      store != NULL ? PictureAtPosition(store, (int)objSettings.m_lastWallpaperNumber) : CString();
  // A missing store, an empty position and a picture file that is gone all end in the same
  // message.
  if (!path.IsEmpty() && CheckPathExists(path)) {
    OpenMakerPage(kExchangePage);
    return;
  }
  ShowInfo(Tr("Current wallpaper can`t be exchanged") + "!");
}

// Hiding touches only the icon list view, while showing also covers its parents. m_hideIcons
// records the state that was asked for.
void SwitchDesktopIcons() {
  CReentryGuard guard(&g_iconSwitchBusy, kReentryTryEnter);
  if (!guard.IsEntered()) return;
  const HWND icons = FindDesktopListView();
  if (icons == NULL) return;
  if (::IsWindowVisible(icons)) {
    ::ShowWindowAsync(icons, SW_HIDE);
    objSettings.m_hideIcons = 1;
    return;
  }
  HWND window = icons;
  // The bound is inclusive, so the view and up to four ancestors are shown, five windows at most.
  // The walk ends early at a window without a parent.
  for (int i = 0; i <= kIconViewAncestors && window != NULL; ++i) {
    ::ShowWindowAsync(window, SW_SHOW);
    window = ::GetParent(window);
  }
  objSettings.m_hideIcons = 0;
}

void OpenClockOptions(CTrayWindow* tray) {
  const int clock = GetSelectedClockIndex();
  if (tray == NULL || clock < 0 || clock >= objSettings.m_clockFiles.GetSize()) return;
  CString name = objSettings.ReadText(objSettings.m_HTML_ACTIVECLOCKS);
  tray->OpenTemplateOptions(NULL, CString(), name, objSettings.m_clockFiles[clock], -1);
}

BOOL InRange(UINT id, UINT first, UINT last) { return id >= first && id <= last; }

// Returns TRUE for any id inside a range, even when the command finds nothing to do, so such an id
// never reaches the switch in HandleTrayCommand.
BOOL HandleRangeCommand(CTrayWindow* tray, UINT id, LPARAM lParam) {
  if (InRange(id, ID_TRAY_TEMPLATE_FIRST, ID_TRAY_TEMPLATE_LAST)) {
    RunTemplateCommand((int)(id - ID_TRAY_TEMPLATE_FIRST));
  } else if (InRange(id, ID_TRAY_CLOCK_FIRST, ID_TRAY_CLOCK_LAST)) {
    RunClockCommand((int)(id - ID_TRAY_CLOCK_FIRST));
  } else if (InRange(id, ID_TRAY_THEME_FIRST, ID_TRAY_THEME_LAST)) {
    RunThemeCommand((int)(id - ID_TRAY_THEME_FIRST));
  } else if (InRange(id, ID_TRAY_TEMPLATE_ITEM_FIRST, ID_TRAY_TEMPLATE_ITEM_LAST)) {
    RunTemplateItemCommand(tray, (int)(id - ID_TRAY_TEMPLATE_ITEM_FIRST), lParam);
  } else {
    return FALSE;
  }
  return TRUE;
}

}  // namespace

BOOL HandleTrayCommand(CTrayWindow* tray, UINT id, LPARAM lParam) {
  if (HandleRangeCommand(tray, id, lParam)) return TRUE;
  switch (id) {
    case ID_TRAY_CHECK_UPDATE:
      StartManualUpdateCheck();
      return TRUE;
    case ID_TRAY_MAIL:
      OpenFeedbackMail("support", GetProgramVersionLabel(), "Suggestion");
      return TRUE;
    case ID_TRAY_DOWNLOAD_WALLPAPERS:
      OpenWallpapersPage(0, NULL);
      return TRUE;
    case ID_TRAY_DOWNLOAD_SKINS:
      OpenSkinsPage(0, NULL);
      return TRUE;
    case ID_TRAY_DOWNLOAD_CLOCKS:
      OpenClocksPage(0, NULL);
      return TRUE;
    case ID_DOWNLOAD_TEMPLATES:
      OpenTemplatesPage(0, NULL);
      return TRUE;
    case ID_TRAY_TELL_FRIEND:
      if (HasTrayWindow()) OpenMakerPage(kTellFriendPage);
      return TRUE;
    case ID_TRAY_CLOCK_OPTIONS:
      OpenClockOptions(tray);
      return TRUE;
    case ID_DELETE_CLOCK:
      DeleteSelectedClock();
      return TRUE;
    case ID_SWITCH_LIVENOR:
      objSettings.m_enableLivenor = objSettings.m_enableLivenor ? 0 : 1;
      ApplyDesktopAnimationState();
      return TRUE;
    case ID_DISABLE_NOTES:
      // The notes are drawn on the wallpaper: draw the same picture again.
      objSettings.m_disableNotes = objSettings.m_disableNotes ? 0 : 1;
      RequestWallpaperRedraw();
      return TRUE;
    case ID_NOTE_OPTIONS:
      ShowIconOf(tray);
      objSettings.ShowPreferences(Tr("Desktop notes"), NULL);
      return TRUE;
    case ID_EXCHANGE_WALLPAPER:
      ExchangeWallpaper();
      return TRUE;
    case ID_HIDE_SHOW_ICONS:
      SwitchDesktopIcons();
      return TRUE;
    case ID_TRAY_IMPORT_FLASH_CLOCK:
      // Shown grayed: the program imports no Flash clocks.
      return TRUE;
    default:
      return FALSE;
  }
}
