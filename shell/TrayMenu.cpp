/*
 * Builds the tray's popup menu anew from the current settings on every call, so check marks,
 * grayed items and submenus show the state at that moment. Section builders fill popups of their
 * own and pass them to AttachSubmenu, after which those handles are not used again. Items for
 * templates, clocks and themes get ids that carry their position in a list, and the command
 * handler turns such an id back into the position. An id layout changed here must therefore be
 * changed there too.
 */
#include "shell/TrayMenu.h"

#include "classlib/Menu.h"
#include "engine/AppSettings.h"
#include "engine/DesktopPage.h"
#include "engine/DesktopWindows.h"
#include "engine/ThemeList.h"
#include "engine/TrayWindowLink.h"
#include "engine/WallpaperEntry.h"
#include "notes/NoteCommands.h"
#include "resources/dekorama/DekoramaIds.h"
#include "shell/ActionHotkeys.h"
#include "support/FileOps.h"
#include "support/ImageCache.h"
#include "support/ImageListName.h"
#include "support/Menus.h"
#include "support/TextHelpers.h"
#include "support/Translation.h"

#include <string>
#include <unordered_map>
#include <unordered_set>

namespace {

// Themes per column once the "Themes" submenu holds more than 30.
const int kThemesPerColumn = 20;
const int kThemesInOneColumn = 30;
const int kClockNameLength = 15;

CString Tr(const char* text) { return TranslateText(text); }

// Gives NULL when the cache has no such picture, and the item then goes in without one. The menu
// code does not delete the handles it gets from the cache.
HBITMAP ListPicture(int n) {
  CBitmap* picture = GetImageCache().FindImage(GetImageListBitmapName(n));
  return picture ? (HBITMAP)*picture : NULL;
}

HBITMAP ResourcePicture(UINT id) {
  CBitmap* picture = GetImageCache().GetResourceImage(id, 0, 0, NULL);
  return picture ? (HBITMAP)*picture : NULL;
}

void Item(HMENU menu, UINT id, const CString& text, HBITMAP picture, BOOL checked = FALSE,
          BOOL grayed = FALSE) {
  AddMenuItem(menu, id, text, picture, checked, NULL, grayed, FALSE, FALSE);
}

// Adds sub to menu as a submenu when it has items, else destroys it.
void AttachSubmenu(HMENU menu, HMENU sub, const CString& text, HBITMAP picture) {
  AddSubmenu(menu, sub, text, picture, 0, -1);
  // The handle is tested after AddSubmenu has run. Callers must treat sub as gone from here on.
  if (sub != NULL) ::DestroyMenu(sub);
}

void Separator(HMENU menu) { ::AppendMenuA(menu, MF_SEPARATOR, 0, NULL); }

// The translated text with the menu's column of hotkey i.
CString WithHotkey(const char* text, int action) {
  CString hotkey;
  GetActionHotkeyText(hotkey, action, "\t", NULL);
  return Tr(text) + hotkey;
}

BOOL HasImages() {
  return objSettings.m_pThemes != NULL && objSettings.m_pThemes->GetImageCount() > 0;
}

// A desktop without a list view counts as hidden icons, so the menu then offers to show them.
BOOL DesktopIconsVisible() {
  const HWND icons = FindDesktopListView();
  return icons != NULL && ::IsWindowVisible(icons);
}

// The index of the first element of every text in texts, by its text.
std::unordered_map<std::string, int> FirstIndexes(const CStringArray& texts) {
  std::unordered_map<std::string, int> first;
  // emplace does not overwrite, so a repeated text keeps its lowest index: for a, b, a the result
  // maps a to 0 and b to 1.
  for (int i = 0; i < texts.GetSize(); ++i) first.emplace((const char*)texts[i], i);
  return first;
}

// Items 6 to 8: template tray items, "Active templates" and "Add template".
// Names and titles are matched through hash sets, so long lists cost no
// more than their length.
void AddTemplateBlock(HMENU menu) {
  CStringArray active;
  objSettings.ReadTextList(objSettings.m_activeTemplates, active);
  const int count = (int)objSettings.m_templateNames.GetSize();
  const std::unordered_map<std::string, int> templates = FirstIndexes(objSettings.m_templateNames);
  const std::unordered_map<std::string, int> activeNames = FirstIndexes(active);
  // Created before it is known whether any template is active. If none is, this popup and the one
  // for "Disable" are destroyed at the end instead of being attached.
  HMENU activeMenu = ::CreatePopupMenu();
  std::unordered_set<std::string> added;
  for (int a = 0; a < active.GetSize(); ++a) {
    const auto named = templates.find((const char*)active[a]);
    const int t = named == templates.end() ? -1 : named->second;
    // An active name without a template, or one beyond the slots that hold tray items, adds
    // nothing.
    if (t < 0 || t >= kTemplateSlotCount) continue;
    const CStringArray& titles = objSettings.m_templateItemTitles[t];
    const CDWordArray& flags = objSettings.m_templateItemFlags[t];
    // The second bound keeps the ids of one template apart from the next. If kTemplateTrayItems
    // were 10, item 10 of template 1 would get the same id as item 0 of template 2.
    for (int j = 0; j < titles.GetSize() && j < kTemplateTrayItems; ++j) {
      // The set spans all active templates, so a title that several of them share appears once and
      // belongs to the first in the active list.
      if (!added.insert((const char*)titles[j]).second) continue;
      // A flag other than zero puts the item straight into the main menu. A missing flag counts as
      // zero and sends it to "Active templates".
      const BOOL inMain = j < flags.GetSize() && flags[j] != 0;
      Item(inMain ? menu : activeMenu,
           (UINT)(ID_TRAY_TEMPLATE_ITEM_FIRST + kTemplateTrayItems * t + j), Tr(titles[j]), NULL);
    }
  }
  HMENU disableMenu = ::CreatePopupMenu();
  HMENU addMenu = ::CreatePopupMenu();
  int activeCount = 0;
  for (int i = 0; i < count; ++i) {
    CString title = i < objSettings.m_templateTitles.GetSize() ? objSettings.m_templateTitles[i]
                                                               : objSettings.m_templateNames[i];
    const BOOL on = activeNames.count((const char*)objSettings.m_templateNames[i]) > 0;
    if (on) ++activeCount;
    // Both popups use the same id for template i, because the command is a toggle: it switches an
    // active template off and an inactive one on.
    Item(on ? disableMenu : addMenu, (UINT)(ID_TRAY_TEMPLATE_FIRST + i), Tr(title), NULL, on);
  }
  // The active list may name templates that are gone: "Disable all" then
  // carries the check mark and empties it.
  const BOOL anyActive = active.GetSize() > 0;
  if (anyActive) {
    if (activeCount > 0) Separator(disableMenu);
    // The id just past the last template is what RunTemplateCommand takes as the order to empty
    // the active list.
    Item(disableMenu, (UINT)(ID_TRAY_TEMPLATE_FIRST + count), Tr("Disable all"), ListPicture(78),
         activeCount == 0);
    if (::GetMenuItemCount(activeMenu) > 0) Separator(activeMenu);
    AttachSubmenu(activeMenu, disableMenu, Tr("Disable"), ResourcePicture(IDB_MENU_OPTIONS));
  }
  if (::GetMenuItemCount(addMenu) > 0) Separator(addMenu);
  Item(addMenu, ID_DOWNLOAD_TEMPLATES, Tr("Download templates"), ListPicture(22));
  if (anyActive) {
    AttachSubmenu(menu, activeMenu, Tr("Active templates"), ListPicture(74));
  } else {
    ::DestroyMenu(activeMenu);
    ::DestroyMenu(disableMenu);
  }
  AttachSubmenu(menu, addMenu, Tr("Add template"), ListPicture(54));
}

void AddWallpapersMenu(HMENU menu, BOOL busy) {
  HMENU sub = ::CreatePopupMenu();
  CString every;
  every.Format("%s %s", (const char*)Tr("Change every"),
               (const char*)FormatMinutesText(objSettings.m_changePeriodMin));
  AddMenuItem(sub, ID_CHANGE_PERIODICALLY, every, ListPicture(17),
              objSettings.m_changePeriodically != 0, ListPicture(16), FALSE, FALSE, FALSE);
  // With any other cycle type these two items stand at the top level of the menu instead, so they
  // appear only once.
  if (objSettings.m_cycleType == 0) {
    Item(sub, ID_NEXT_WALLPAPER, WithHotkey("Next image", 2), ListPicture(13), FALSE, busy);
    Item(sub, ID_PREV_WALLPAPER, WithHotkey("Prev image", 3), ListPicture(12), FALSE, busy);
  }
  Item(sub, ID_RANDOM_WALLPAPER, Tr("Random image"), ListPicture(11), FALSE, busy);
  // Offered on NT systems only. The text names what the click will do, not the present state.
  if (objSettings.m_isNT) {
    const char* text = DesktopIconsVisible() ? "Hide desktop icons" : "Show desktop icons";
    Item(sub, ID_HIDE_SHOW_ICONS, WithHotkey(text, 5), ListPicture(23));
  }
  AttachSubmenu(menu, sub, Tr("Wallpapers"), ListPicture(10));
}

void AddThemesMenu(HMENU menu) {
  CThemeList* store = objSettings.m_pThemes;
  if (store == NULL) return;
  HMENU sub = ::CreatePopupMenu();
  {
    // Held while the items are made, since the names and active flags are read from the store's
    // own entries.
    CSingleLock hold(&store->m_lock, TRUE);
    const int themes = (int)store->m_aThemes.GetSize();
    // A single theme leaves no choice, so the popup stays empty and is not shown.
    if (themes > 1) {
      // Stops at the last id of the range, as a higher one would be taken for another command.
      for (int k = 0; k < themes && ID_TRAY_THEME_FIRST + k <= ID_TRAY_THEME_LAST; ++k) {
        const CWallpaperEntry* theme = store->GetEntry((int)store->m_aThemes[k]);
        // A skipped entry still uses up its number, which keeps k equal to the position that
        // RunThemeCommand looks up.
        if (theme == NULL) continue;
        // With 45 themes new columns begin at k 20 and 40; with 30 or fewer there is one column.
        const BOOL newColumn = themes > kThemesInOneColumn && k > 0 && k % kThemesPerColumn == 0;
        AddMenuItem(sub, (UINT)(ID_TRAY_THEME_FIRST + k), MakeMenuLabel(theme->m_sName), NULL,
                    theme->m_nFlag != 0, NULL, FALSE, FALSE, newColumn);
      }
    }
  }
  AttachSubmenu(menu, sub, Tr("Themes"), ListPicture(9));
}

// When a clock is selected, the popup starts with its options and the clocks move into a "Change
// clock" submenu. With the random clock or none, the clocks are listed directly in it.
void AddClocksMenu(HMENU menu) {
  CStringArray titles, files;
  objSettings.ReadTextList(objSettings.m_clockTitles, titles);
  objSettings.ReadTextList(objSettings.m_clockFiles, files);
  const int count = (int)titles.GetSize();
  // Leaves before a popup exists, so there is nothing to destroy.
  if (count == 0) return;
  const CString activeClock = objSettings.ReadText(objSettings.m_HTML_ACTIVECLOCKS);
  // -2 marks the random clock, which has no index, and keeps it apart from the case where no clock
  // is selected.
  const int selected = activeClock == Tr("Random clock") ? -2 : GetSelectedClockIndex();
  HMENU sub = ::CreatePopupMenu();
  if (selected >= 0) {
    Item(sub, ID_TRAY_CLOCK_OPTIONS,
         Tr("Options") + ": " + MakeMenuLabel(ShortenForDisplay(activeClock, kClockNameLength, 1)),
         ResourcePicture(IDB_MENU_OPTIONS));
  }
  if (selected >= 0 || selected == -2) {
    // The three numbers after the clocks are count for the download page, count + 1 for the random
    // clock and count + 2 for none, as RunClockCommand reads them.
    Item(sub, (UINT)(ID_TRAY_CLOCK_FIRST + count + 2), Tr("Disable clock"), ListPicture(78));
  }
  if (::GetMenuItemCount(sub) > 0) Separator(sub);
  // The list may be the popup itself, so it is attached further down only when it is a separate
  // menu.
  HMENU list = selected >= 0 ? ::CreatePopupMenu() : sub;
  for (int i = 0; i < count; ++i) {
    // Long lists are split into groups of five: 12 clocks get separators before numbers 5 and 10,
    // while 8 clocks get none.
    if (i > 0 && i % 5 == 0 && count > 8) Separator(list);
    // A clock with no file entry or with a file that is gone stays listed but grayed, so the
    // numbering of the others holds.
    const BOOL missing = i >= files.GetSize() || !CheckPathExists(files[i]);
    Item(list, (UINT)(ID_TRAY_CLOCK_FIRST + i), MakeMenuLabel(titles[i]), NULL, i == selected,
         missing);
  }
  Separator(list);
  Item(list, (UINT)(ID_TRAY_CLOCK_FIRST + count + 1), Tr("Random clock"), NULL, selected == -2);
  // Importing Flash clocks is not offered by this program.
  Item(list, ID_TRAY_IMPORT_FLASH_CLOCK, Tr("Import Flash clock"), NULL, FALSE, TRUE);
  Item(list, (UINT)(ID_TRAY_CLOCK_FIRST + count), Tr("Download clocks..."), ListPicture(22));
  if (list != sub) AttachSubmenu(sub, list, Tr("Change clock"), ResourcePicture(IDB_MENU_CLOCKS));
  AttachSubmenu(menu, sub, Tr("Clocks"), ResourcePicture(IDB_MENU_CLOCKS));
}

void AddHelpMenu(HMENU menu) {
  HMENU sub = ::CreatePopupMenu();
  Item(sub, ID_TRAY_HELP, Tr("Help topics"), ResourcePicture(IDB_MENU_HELP));
  Item(sub, ID_TRAY_ABOUT, Tr("About program"), ResourcePicture(IDB_MENU_ABOUT));
  Item(sub, ID_TRAY_TELL_FRIEND, Tr("Tell a friend"), ListPicture(36));
  // Grayed while a check started from the tray is still running.
  Item(sub, ID_TRAY_CHECK_UPDATE, Tr("Check for update"), ListPicture(22), FALSE,
       IsTrayUpdateCheckRunning());
  Separator(sub);
  Item(sub, ID_EXCHANGE_WALLPAPER, Tr("Exchange wallpaper"), ListPicture(72));
  Item(sub, ID_TRAY_DOWNLOAD_WALLPAPERS, Tr("Download wallpapers"), ListPicture(73));
  Item(sub, ID_TRAY_DOWNLOAD_SKINS, Tr("Download skins"), ListPicture(73));
  Item(sub, ID_TRAY_MAIL, Tr("Email suggestion"), ListPicture(44));
  AttachSubmenu(menu, sub, Tr("Help"), ResourcePicture(IDB_MENU_HELP));
}

}  // namespace

int FindTemplateIndex(const char* name) {
  return FindStringInArray(name, objSettings.m_templateNames, FALSE);
}

// The caller owns the returned menu. Whether a change job runs and whether there are images is
// read once here, so all sections agree on it.
HMENU BuildTrayPopupMenu() {
  HMENU menu = ::CreatePopupMenu();
  if (menu == NULL) return NULL;
  const BOOL busy = objSettings.m_changeJobCounter > 0;
  const BOOL images = HasImages();
  // The first item added becomes the default by its position: "Change now", "Next image" or,
  // without images, "Wallpapers list".
  if (images && objSettings.m_cycleType == 0) {
    Item(menu, ID_TRAY_CHANGE_NOW, WithHotkey("Change now", 0), ListPicture(49), FALSE, busy);
  }
  if (images && objSettings.m_cycleType != 0) {
    Item(menu, ID_NEXT_WALLPAPER, WithHotkey("Next image", 2), ListPicture(13), FALSE, busy);
    Item(menu, ID_PREV_WALLPAPER, WithHotkey("Prev image", 3), ListPicture(12), FALSE, busy);
  }
  Item(menu, ID_TRAY_OPEN, WithHotkey("Wallpapers list", 1), ResourcePicture(IDB_MENU_LIST));
  // The desktop notes: a new note and each note to edit.
  AppendDesktopNotesMenu(menu);
  if (objSettings.m_templateNames.GetSize() > 0) Separator(menu);
  AddTemplateBlock(menu);
  Separator(menu);
  // Left out without images, while themes, clocks and help do not depend on them.
  if (images) AddWallpapersMenu(menu, busy);
  AddThemesMenu(menu);
  AddClocksMenu(menu);
  AddHelpMenu(menu);
  Separator(menu);
  Item(menu, ID_TRAY_PREFERENCES, Tr("Preferences"), ResourcePicture(IDB_MENU_OPTIONS));
  Separator(menu);
  // Exit is grayed while the count of open dialogs is above zero.
  Item(menu, ID_TRAY_EXIT, Tr("Exit"), ListPicture(40), FALSE, objSettings.m_openDialogCounter > 0);
  ::SetMenuDefaultItem(menu, 0, TRUE);
  return menu;
}

// Wraps the popup in a CMenu made with new, which passes to the caller. The argument is not used,
// and NULL means that no popup could be created.
CMenu* BuildTrayMenu(void*) {
  HMENU popup = BuildTrayPopupMenu();
  if (popup == NULL) return NULL;
  CMenu* menu = new CMenu;
  menu->Attach(popup);
  return menu;
}
