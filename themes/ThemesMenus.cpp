// Menus of the themes window: the menu bar, the tool-bar popups and the
// row menu. Menus are built apart from being shown, so they can be looked
// at without a menu loop.
#include "themes/ThemesDialog.h"

#include "engine/AppSettings.h"
#include "engine/ThemeList.h"
#include "engine/TrayWindowLink.h"
#include "resources/dekorama/ThemesWindowIds.h"
#include "support/ImageCache.h"
#include "support/ImageListName.h"
#include "support/Menus.h"
#include "support/Paths.h"
#include "support/TextHelpers.h"
#include "support/Translation.h"
#include "themes/MenuPictures.h"

// The handle still belongs to the cached bitmap, so callers must not delete it. NULL gives an item
// without a picture.
HBITMAP ListPicture(int n) {
  CBitmap* bitmap = GetImageCache().GetCachedImage(GetImageListBitmapName(n), 0, 0);
  return bitmap != NULL ? (HBITMAP)bitmap->m_hObject : NULL;
}

HBITMAP ResourcePicture(UINT id) {
  CBitmap* bitmap = GetImageCache().GetResourceImage(id, 16, 16, NULL);
  return bitmap != NULL ? (HBITMAP)bitmap->m_hObject : NULL;
}

namespace {

// One item: text translated, then the shortcut suffix appended.
void Item(HMENU menu, UINT id, const char* text, const char* suffix = NULL, HBITMAP picture = NULL,
          BOOL grayed = FALSE, BOOL checked = FALSE) {
  CString label = TranslateText(text);
  // The suffix is joined on after translation, so the lookup sees the bare text. Its leading tab
  // puts the shortcut into the menu's right-hand column.
  if (suffix != NULL) label += suffix;
  AddMenuItem(menu, id, label, picture, checked, picture, grayed, FALSE, FALSE);
}

void Separator(HMENU menu) { ::AppendMenuA(menu, MF_SEPARATOR, 0, NULL); }

// Hands a filled popup over to menu. Afterwards it is either attached or destroyed, so callers
// must add its items before this call and not use the handle after it.
void Submenu(HMENU menu, HMENU& submenu, const char* text, HBITMAP picture) {
  AddSubmenu(menu, submenu, TranslateText(text) + "\t...", picture, 0, -1);
  if (submenu != NULL) ::DestroyMenu(submenu);  // it had no item
}

// Shared by the menu bar and the tool-bar popup, so both send the same command ids.
void AddImagesItems(HMENU menu) {
  Item(menu, 32826, "Add image(s)", "\tIns");
  Item(menu, 32895, "Add URL");
}

void AddFolderItems(HMENU menu) {
  Item(menu, 32833, "Add folder (all images)", "\tShift-Ins");
  Item(menu, 249, "Add folder (new images)");
  Item(menu, 32969, "Add themes from folder");
}

// Removing, deleting and disabling the current image; deleting the file
// is grayed for an archive member.
void ImageItems(HMENU menu, BOOL archived) {
  Item(menu, 32829, "Remove image", "\tDel", ResourcePicture(IDB_TW_DELETE));
  Item(menu, 32930, "Delete image and file", "\tShift-Del", ResourcePicture(IDB_TW_DELETE_FILE),
       archived);
  Item(menu, 32952, "Disable/Enable image", "\tIns", ListPicture(77));
}

// These ids are also used by the menu bar's Theme menu under longer texts; a changed id has to be
// changed there as well.
void SortItems(HMENU menu) {
  Item(menu, 32935, "Sort by name");
  Item(menu, 32936, "Sort by type");
  Item(menu, 32941, "Sort by dimensions");
  Item(menu, 32937, "Shuffle images");
}

// theme is dereferenced without a test, so callers check it first. folderLength limits the folder
// shown: 30 for the tool-bar popup, 20 for the submenu of the row menu.
void SyncItems(HMENU menu, const CWallpaperEntry* theme, int folderLength) {
  Item(menu, 32943, "Set synchronization folder");
  const CString folder = theme->GetFolderAttribute("");
  // The line naming the folder appears just for a theme that has one. It is grayed and has id 0,
  // so it informs and cannot be chosen.
  if (!folder.IsEmpty()) {
    CString now;
    now.Format("%s: %s", (const char*)TranslateText("Now"),
               (const char*)ShortenForDisplay(folder, folderLength, 3));
    AddMenuItem(menu, 0, now, NULL, FALSE, NULL, TRUE, FALSE, FALSE);
  }
  Item(menu, 32931, "Sync with folder NOW");
  Item(menu, 32929, "FolderSync at startup", NULL, NULL, FALSE, theme->m_nSyncAtStart != 0);
  Separator(menu);
  Item(menu, 32928, "Remove broken images");
  Item(menu, 32970, "Remove duplicated images");
}

}  // namespace

// Builds the menu bar once and attaches it if the window exists. A second call returns at once
// while pMainMenu is set, so changed texts or states need RebuildMenu.
void CThemesDialog::BuildMainMenu() {
  if (pMainMenu != NULL) return;
  pMainMenu = new CMenu();
  pMainMenu->CreateMenu();
  HMENU bar = pMainMenu->GetSafeHmenu();
  HMENU file = ::CreatePopupMenu();
  Item(file, 32959, "Backup image list");
  Item(file, 32960, "Restore image list");
  Item(file, 32972, "Backup all settings");
  Item(file, 32973, "Restore all settings");
  Separator(file);
  Item(file, 32774, "Settings");
  Separator(file);
  Item(file, 32772, "Exit", NULL, ListPicture(40));
  HMENU images = ::CreatePopupMenu();
  AddImagesItems(images);
  Item(images, 32962, "Add archive");
  AddFolderItems(images);
  HMENU theme = ::CreatePopupMenu();
  Item(theme, 32830, "Create new theme", NULL, ListPicture(5));
  // The grayed state is taken from iPackBusy at build time and does not follow it afterwards; the
  // update check item in the Help menu works the same way.
  Item(theme, 32966, "Archive current", NULL, ResourcePicture(IDB_TW_ARCHIVE), iPackBusy != 0);
  Separator(theme);
  Item(theme, 32943, "Set synchronization folder");
  Item(theme, 32931, "Sync with folder NOW");
  Item(theme, 32928, "Remove broken images");
  Item(theme, 32970, "Remove duplicated images");
  Separator(theme);
  Item(theme, 32935, "Sort theme by name");
  Item(theme, 32936, "Sort theme by type");
  Item(theme, 32941, "Sort theme by dimensions");
  Item(theme, 32937, "Shuffle theme images");
  HMENU utilities = ::CreatePopupMenu();
  Item(utilities, 32974, "Install as screensaver");
  Separator(utilities);
  Item(utilities, 32971, "Remove all duplications");
  Item(utilities, 32963, "Import image list");
  // Grayed as in the tray menu, which handles the command: the program
  // imports no Flash clocks.
  Item(utilities, 32967, "Import Flash clock", NULL, NULL, TRUE);
  HMENU web = ::CreatePopupMenu();
  Item(web, 32949, "Exchange wallpaper", NULL, ListPicture(72));
  Item(web, 32932, "Download wallpapers", NULL, ListPicture(73));
  Item(web, 32968, "Download templates", NULL, ListPicture(73));
  Item(web, 32956, "Download more clocks", NULL, ListPicture(73));
  Item(web, 32955, "Download more skins", NULL, ListPicture(73));
  HMENU help = ::CreatePopupMenu();
  Item(help, 32916, "Help topics", NULL, ResourcePicture(IDB_TW_HELP));
  Item(help, 32915, "About program", NULL, ResourcePicture(IDB_TW_ABOUT));
  Item(help, 32961, "Tell a friend", NULL, ListPicture(36));
  Item(help, 32940, "Check for update", NULL, ListPicture(22), IsTrayUpdateCheckRunning());
  Separator(help);
  Item(help, 32925, "Email suggestion", NULL, ListPicture(44));
  // The order of this table is the order in the bar. Each popup is complete before it is attached,
  // and from then on it belongs to the bar and is destroyed with it.
  const struct {
    HMENU menu;
    const char* title;
  } popups[] = {{file, "File"},       {images, "Images"},   {theme, "Theme"},
                {utilities, "Utilities"}, {web, "On the Web"}, {help, "Help"}};
  for (const auto& p : popups) {
    ::AppendMenuA(bar, MF_POPUP | MF_STRING, (UINT_PTR)p.menu, TranslateText(p.title));
  }
  if (m_hWnd != NULL) ::SetMenu(m_hWnd, bar);
}

void CThemesDialog::RebuildMenu() {
  // The window must let go of the bar before it is deleted, or it would keep a handle to a
  // destroyed menu.
  if (m_hWnd != NULL) ::SetMenu(m_hWnd, NULL);
  delete pMainMenu;
  // BuildMainMenu does nothing while this pointer is set, so it has to be cleared before the call.
  pMainMenu = NULL;
  BuildMainMenu();
  if (m_hWnd != NULL) ::DrawMenuBar(m_hWnd);
}

// With keepCurrent zero, iCurrentEntry is first refreshed; otherwise it is used as it stands. NULL
// means nothing is selected or there is no store.
CWallpaperEntry* CThemesDialog::GetSelectedEntry(int keepCurrent) {
  if (!keepCurrent) RefreshCurrentEntry();
  if (iCurrentEntry < 0 || objSettings.m_pThemes == NULL) return NULL;
  return objSettings.m_pThemes->GetEntry(iCurrentEntry);
}

// type 0 is the row menu, and negative types are the tool-bar popups. The caller destroys the
// returned menu; NULL means there is no entry to build it for.
HMENU CThemesDialog::MakeListMenu(int type) {
  // Just the row menu refreshes the current entry here. For the tool-bar popups OnToolbarMenu has
  // done so already.
  CWallpaperEntry* entry = GetSelectedEntry(type != 0);
  CThemeList* store = objSettings.m_pThemes;
  if (entry == NULL || store == NULL) return NULL;
  // A copy goes into the lookup, so iCurrentEntry cannot change through it.
  int themeIndex = iCurrentEntry;
  CWallpaperEntry* theme = store->GetThemeOfEntry(themeIndex);
  const BOOL multi = m_list.HasMultipleSelection();
  // The image test comes first because a theme's m_sName is a title and not a path.
  const BOOL archived = entry->IsImage() && IsArchiveMemberPath(entry->m_sName);
  const BOOL fewThemes = aThemeRows.GetSize() <= 1;
  HMENU menu = ::CreatePopupMenu();
  // Tool-bar popups are headed by the theme's name. The row menu gets its heading from
  // AddRowMenuItems, where it names the entry itself.
  if (type < 0) {
    const char* name = theme != NULL ? (const char*)theme->m_sName : "";
    CString title = TranslateText("Theme") + ": " + MakeMenuLabel(ShortenForDisplay(name, 100, 0));
    AddMenuItem(menu, 0, title, NULL, FALSE, NULL, FALSE, TRUE, FALSE);
    Separator(menu);
  }
  switch (type) {
    case -1:
      AddImagesItems(menu);
      break;
    case -3:
      AddFolderItems(menu);
      break;
    case -4:
      if (theme == NULL) break;
      // Deleting is grayed for a multiple selection and when just one theme row is left, so this
      // menu cannot remove the last theme.
      Item(menu, 32958, "Delete theme", NULL, ResourcePicture(IDB_TW_DELETE), multi || fewThemes);
      Item(menu, 32828, "Clear theme", NULL, ResourcePicture(IDB_TW_CLEAR), multi);
      break;
    case -5:
      ImageItems(menu, archived);
      break;
    case -6:
      if (theme != NULL) SortItems(menu);
      break;
    case -7:
      if (theme != NULL) SyncItems(menu, theme, 30);
      break;
    case 0:
      AddRowMenuItems(menu, entry, theme, multi, archived, fewThemes);
      break;
    // A negative type without a case leaves a menu holding just the theme title and the separator.
    default:
      break;
  }
  ::SetMenuDefaultItem(menu, 0, TRUE);
  return menu;
}

void CThemesDialog::AddMoveToSubmenu(HMENU menu, BOOL multi) {
  CThemeList* store = objSettings.m_pThemes;
  // With a single theme there is nowhere to move an image, so the submenu is left out altogether.
  if (aThemeRows.GetSize() <= 1 || store == NULL) return;
  HMENU move = ::CreatePopupMenu();
  for (int k = 0; k < aThemeRows.GetSize(); ++k) {
    CWallpaperEntry* target = store->GetEntry((int)aThemeRows[k]);
    const CString label = MakeMenuLabel(target != NULL ? (const char*)target->m_sName : "");
    // The id carries the position in aThemeRows, not the store index. With rows for the themes 0,
    // 7 and 12, the third item is kMoveToFirstCommand + 2, so the id makes sense just as long as
    // the row table keeps its order.
    AddMenuItem(move, (UINT)(kMoveToFirstCommand + k), label, NULL, FALSE, NULL, FALSE, FALSE,
                FALSE);
  }
  Submenu(menu, move, multi ? "Move selection to" : "Move to", ListPicture(79));
}

void CThemesDialog::AddRowMenuItems(HMENU menu, CWallpaperEntry* entry, CWallpaperEntry* theme,
                                    BOOL multi, BOOL archived, BOOL fewThemes) {
  const HTLITEM item = (HTLITEM)entry->m_dwListItem;
  // The heading shows the same picture as the entry's row. An entry without a row gives -1 and a
  // heading without a picture.
  const int picture = m_list.ItemExists(item) ? m_list.GetItemImage(item, 0) : -1;
  AddMenuItem(menu, 0, MakeMenuLabel(ShortenForDisplay(entry->m_sName, 22, 3)),
              picture >= 0 ? ListPicture(picture) : NULL, FALSE, NULL, FALSE, TRUE, FALSE);
  Separator(menu);
  Item(menu, 32975, "Set as wallpaper", "\tCtrl-W", ResourcePicture(IDB_TW_SET_WALLPAPER));
  HMENU add = ::CreatePopupMenu();
  Item(add, 32826, "Add image(s)", "\tIns");
  AddFolderItems(add);
  Item(add, 32962, "Add archive");
  Item(add, 32895, "Add URL");
  // The popup is filled before this call because Submenu destroys one that was not attached.
  Submenu(menu, add, "Add", ResourcePicture(IDB_TW_ADD));
  HMENU sort = ::CreatePopupMenu();
  SortItems(sort);
  Submenu(menu, sort, "Sort images", ResourcePicture(IDB_TW_SORT));
  AddMoveToSubmenu(menu, multi);
  // Renaming is offered for one image at a time and is grayed for an archive member.
  if (entry->IsImage()) Item(menu, 32942, "Rename image", NULL, ListPicture(56), multi || archived);
  Item(menu, 32966, "Pack into archive", NULL, ResourcePicture(IDB_TW_ARCHIVE), iPackBusy != 0);
  if (entry->IsImage()) {
    Separator(menu);
    ImageItems(menu, archived);
  }
  if (theme != NULL) {
    Separator(menu);
    HMENU sync = ::CreatePopupMenu();
    SyncItems(sync, theme, 20);
    Submenu(menu, sync, "Theme synchronization", ResourcePicture(IDB_TW_SYNC));
    Item(menu, 265, "Rename theme", NULL, ListPicture(56));
    Item(menu, 32830, "Create new theme", NULL, ListPicture(5));
  }
  if (entry->IsTheme()) {
    // The Del shortcut stands here for a theme and in ImageItems for an image, so it names
    // whatever the selected row is.
    Item(menu, 32958, "Delete theme", "\tDel", ResourcePicture(IDB_TW_DELETE), multi || fewThemes);
  }
  Item(menu, 32828, "Clear theme", NULL, ResourcePicture(IDB_TW_CLEAR), multi);
}

// Shows the menu, waits for the choice and sends it on. Returns 1 once a menu was shown, even if
// nothing was chosen, and 0 if there was none to show.
int CThemesDialog::BuildListMenu(int type, int x, int y) {
  HMENU menu = MakeListMenu(type);
  if (menu == NULL) return 0;
  // The row menu opens at the mouse pointer, and the passed x and y are ignored for it.
  if (type == 0) {
    POINT cursor;
    ::GetCursorPos(&cursor);
    x = cursor.x;
    y = cursor.y;
  }
  const UINT choice = (UINT)::TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_LEFTBUTTON | TPM_RETURNCMD,
                                             x, y, 0, m_hWnd, NULL);
  ::DestroyMenu(menu);
  // With TPM_RETURNCMD the choice is returned instead of being sent, so it is passed on here as
  // the command the menu bar would send. 0 means the menu was closed without a choice.
  if (choice != 0) SendMessage(WM_COMMAND, choice, 0);
  return 1;
}

void CThemesDialog::OnToolbarMenu(int buttonId, int type) {
  RefreshCurrentEntry();
  // With nothing current, the first row is selected so that the menu has an entry to work on. In
  // an empty list there is still none, and BuildListMenu shows nothing.
  if (iCurrentEntry == -1) {
    HTLITEM first = m_list.GetItemFromRow(0);
    if (first != TLI_NONE) {
      m_list.SetCurrentItem(first, 1, 1);
      RefreshCurrentEntry();
    }
  }
  // The zeroed rectangle stays in place if the button is not found, which opens the menu at the
  // screen's origin. Normally it opens at the button's upper right corner.
  RECT button = {0, 0, 0, 0};
  ::GetWindowRect(::GetDlgItem(m_hWnd, buttonId), &button);
  BuildListMenu(type, button.right, button.top);
}
