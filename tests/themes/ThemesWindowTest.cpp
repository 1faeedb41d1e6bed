// The themes window in this process, in a Wine desktop: the list filled
// from a store, its menus, keys, dropped files, the first-start themes and
// OK's save. A stand-in tray link records what the window posts to it.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "tests/themes/ThemesWindowFixture.h"

// The preferences belong to the shell; the window only opens them.
int CAppSettings::ShowPreferences(const char*, CWnd*) { return 0; }

namespace {

TEST_F(ThemesWindowTest, ListShowsThemesImagesChecksAndWeights) {
  FixtureAB();
  Open();
  CTreeListCtrl& list = m_window->m_list;
  const HTLITEM a = RowOf(m_a), b = RowOf(m_b);
  // The total counts the excluded PNG too.
  EXPECT_EQ(CString("A (Images total: 3)"), list.GetItemText(a, 0));
  EXPECT_EQ(CString("B"), list.GetItemText(b, 0));
  EXPECT_EQ(3, list.GetChildCount(a));
  EXPECT_EQ(0, list.GetChildCount(b));
  EXPECT_EQ(1u, list.GetCellFlags(a, 0, 0xFF));
  EXPECT_EQ(3u, list.GetCellFlags(b, 0, 0xFF));
  EXPECT_EQ(1, list.GetCheck(a, 0));
  EXPECT_EQ(1, list.GetCheck(b, 0));
  EXPECT_EQ(5, list.GetItemImage(a, 0));
  // The third image is a PNG, but it is excluded, so it has picture 78 and not the 21 of its
  // extension.
  const int pictures[] = {19, 18, 78};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(pictures[i], list.GetItemImage(RowOf(m_images[i]), 0)) << i;
    EXPECT_EQ(2u, list.GetCellFlags(RowOf(m_images[i]), 0, 0xFF));
    // Entry and row point at each other: the entry holds the row handle in m_dwListItem, which
    // RowOf reads, and the row's item data holds the store index.
    EXPECT_EQ((DWORD_PTR)m_images[i], list.GetItemData(RowOf(m_images[i])));
  }
  ASSERT_EQ(2, m_window->aThemeRows.GetSize());
  // The array holds store indexes, not row positions: A is entry 0 and B, after the three images,
  // is entry 4.
  EXPECT_EQ((DWORD)m_a, m_window->aThemeRows[0]);
  EXPECT_EQ((DWORD)m_b, m_window->aThemeRows[1]);
  EXPECT_EQ(110, m_window->iTotalWeight);
  EXPECT_EQ(WeightTipText(110), m_window->GetWeightTip());
  // Unchecking B through the theme store's hook leaves 60: the plain tip.
  objSettings.m_pThemes->GetEntry(m_b)->SetActive(0);
  // SetActive(0) takes B's weight of 50 off the running 110 through the hook that SetUp installed.
  // Without the hook the total would keep its old value.
  EXPECT_EQ(60, m_window->iTotalWeight);
  EXPECT_EQ(WeightTipText(60), m_window->GetWeightTip());
}

TEST_F(ThemesWindowTest, LastWallpaperPastTheEndMarksNothing) {
  FixtureAB();
  // The store has entries 0 to 4, so 50 names none of them. The window must open with -1 and no
  // marked row rather than read past the end.
  objSettings.m_lastWallpaperNumber = 50;
  Open();
  EXPECT_EQ(-1, m_window->iWallpaperEntry);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(0, m_window->m_list.GetItemFlags(RowOf(m_images[i]), 0));
  // objSettings is shared by all the tests in the process, so the number is put back for the next
  // one.
  objSettings.m_lastWallpaperNumber = 0;
}

TEST_F(ThemesWindowTest, ListMenusByEntryAndSelection) {
  FixtureAB();
  // This entry comes after theme B in the store, yet belongs to A: its theme field decides, not
  // its position.
  const int archived = AddImage("C:\\pics\\set.zip\\inner.jpg", m_a, 0);
  Open();
  CThemesDialog& w = *m_window;
  // An archive member: rename and delete-with-file grayed; two themes give
  // the move submenu from 16024.
  w.m_list.SelectCell(RowOf(archived), 0, 0);
  // The menu is built from the current selection, so SelectCell has to come first. The caller owns
  // the menu and destroys it.
  HMENU row = w.MakeListMenu(0);
  ASSERT_NE(row, (HMENU)NULL);
  EXPECT_TRUE(Grayed(row, 32942));
  EXPECT_TRUE(Grayed(row, 32930));
  HMENU move = FindSubmenu(row, "Move to");
  ASSERT_NE(move, (HMENU)NULL);
  // Both themes are listed, the image's own theme A included, with ids counting up from 16024.
  EXPECT_EQ(2, GetMenuItemCount(move));
  EXPECT_EQ(16024u, GetMenuItemID(move, 0));
  EXPECT_EQ(16025u, GetMenuItemID(move, 1));
  // The default item is asked for by position, and GMDI_USEDISABLED lets a grayed item count as
  // well.
  EXPECT_EQ(0u, GetMenuDefaultItem(row, TRUE, GMDI_USEDISABLED));
  DestroyMenu(row);
  // Two selected rows: "Move selection to", rename and clear grayed.
  w.m_list.SelectCell(RowOf(m_images[0]), 0, 0);
  // SelectCell chose the first row alone; the toggle adds the second one to it.
  w.m_list.ToggleItemSelection(RowOf(m_images[1]), 1);
  ASSERT_TRUE(w.m_list.HasMultipleSelection());
  row = w.MakeListMenu(0);
  EXPECT_NE(FindSubmenu(row, "Move selection to"), (HMENU)NULL);
  EXPECT_TRUE(Grayed(row, 32942));
  EXPECT_TRUE(Grayed(row, 32828));
  DestroyMenu(row);
  w.m_list.ClearSelection();
  // The theme menu: "Delete theme" allowed with two themes.
  w.m_list.SelectCell(RowOf(m_a), 0, 0);
  // The argument -4 asks for the theme menu, here for the theme of the selected row.
  HMENU theme = w.MakeListMenu(-4);
  EXPECT_EQ(CString("Theme: A"), ItemText(theme, 0));
  EXPECT_FALSE(Grayed(theme, 32958));
  DestroyMenu(theme);
  // The menu bar: six popups, "Check for update" enabled without a check.
  HMENU bar = GetMenu(w.m_hWnd);
  ASSERT_EQ(6, GetMenuItemCount(bar));
  EXPECT_EQ(CString("File"), ItemText(bar, 0));
  EXPECT_EQ(CString("Help"), ItemText(bar, 5));
  EXPECT_FALSE(Grayed(GetSubMenu(bar, 5), 32940));
  // "Import Flash clock" does nothing in the tray window: grayed there and here.
  EXPECT_TRUE(Grayed(GetSubMenu(bar, 3), 32967));
  EXPECT_EQ(CString("Add image(s)\tIns"), ItemText(GetSubMenu(bar, 1), 0));
  // A saved or deleted desktop note has the menu bar built anew: a popup
  // taken away comes back.
  ASSERT_TRUE(RemoveMenu(bar, 5, MF_BYPOSITION));
  ASSERT_EQ(5, GetMenuItemCount(GetMenu(w.m_hWnd)));
  // The command is posted, so the bar is rebuilt only once PumpFor runs the message loop. The bar
  // is then read from the window again, as the old handle may no longer be the one in use.
  PostMessageA(w.m_hWnd, WM_COMMAND, ID_REBUILD_THEMES_MENU, 0);
  PumpFor(50);
  EXPECT_EQ(6, GetMenuItemCount(GetMenu(w.m_hWnd)));
}

TEST_F(ThemesWindowTest, OneThemeGraysDeleteAndHasNoMove) {
  const int only = AddTheme("Only", 1, 0);
  const int image = AddImage("C:\\pics\\one.bmp", only, 0);
  Open();
  m_window->m_list.SelectCell(RowOf(image), 0, 0);
  HMENU row = m_window->MakeListMenu(0);
  // The shorter prefix "Move" covers both "Move to" and "Move selection to", so neither form may
  // appear with a single theme.
  EXPECT_EQ(NULL, FindSubmenu(row, "Move"));
  DestroyMenu(row);
  m_window->m_list.SelectCell(RowOf(only), 0, 0);
  row = m_window->MakeListMenu(0);
  // The last theme cannot be deleted, whether the menu is the row's (0) or the theme menu (-4).
  EXPECT_TRUE(Grayed(row, 32958));
  DestroyMenu(row);
  HMENU theme = m_window->MakeListMenu(-4);
  EXPECT_TRUE(Grayed(theme, 32958));
  DestroyMenu(theme);
}

TEST_F(ThemesWindowTest, UpdateCheckGraysItsMenuItem) {
  // The handler is set before Open because the menu bar is built with the window. SetUp registered
  // m_handlers by its address, so a change made here is still seen.
  m_handlers.updateCheckRunning = [] { return (BOOL)TRUE; };
  AddTheme("A", 1, 0);
  Open();
  EXPECT_TRUE(Grayed(GetSubMenu(GetMenu(m_window->m_hWnd), 5), 32940));
}

TEST_F(ThemesWindowTest, OfferMenuColumnsAndEnd) {
  for (int i = 0; i < 45; ++i) AddTheme(("T" + std::to_string(i)).c_str(), 1, 1);
  Open();
  HMENU menu = m_window->MakeOfferMenu();
  // One heading, 45 themes and the closing refusal make 47 items.
  ASSERT_EQ(47, GetMenuItemCount(menu));
  std::vector<int> breaks;
  // The heading takes position 0, so theme n stands at position n + 1, and i - 1 turns the
  // position back into the number StartsOfferColumn works with. The breaks at themes 18 and 38 are
  // at positions 19 and 39.
  for (int i = 1; i <= 45; ++i) {
    MENUITEMINFOA info = {sizeof(info), MIIM_FTYPE};
    GetMenuItemInfoA(menu, i, TRUE, &info);
    if (info.fType & MFT_MENUBARBREAK) breaks.push_back(i - 1);
  }
  EXPECT_EQ((std::vector<int>{18, 38}), breaks);
  EXPECT_EQ(1u, GetMenuItemID(menu, 1));
  EXPECT_EQ(0xFFFFu, GetMenuItemID(menu, 46));
  EXPECT_EQ(CString("Do not add image"), ItemText(menu, 46));
  DestroyMenu(menu);
}

TEST_F(ThemesWindowTest, PendingWallpaperGoesToTheOneActiveTheme) {
  const int only = AddTheme("Only", 1, 0);
  AddTheme("Off", 0, 0);
  objSettings.WriteText(objSettings.m_adoptedWallpaper, "C:\\kept\\adopted.jpg");
  Open();
  // The offer may come after the list is loaded, so the test waits for the pending path to be
  // emptied, the sign that it was taken.
  ASSERT_TRUE(PumpUntil([] { return objSettings.ReadText(objSettings.m_adoptedWallpaper).IsEmpty(); },
                        5000));
  PumpFor(50);
  CThemeList& store = *objSettings.m_pThemes;
  ASSERT_EQ(3, store.GetEntryCount());
  EXPECT_EQ(CString("C:\\kept\\adopted.jpg"), store.GetEntry(2)->m_sName);
  // With one active theme there is nothing to ask: the image goes to "Only" without a menu, and
  // the inactive theme is passed over.
  EXPECT_EQ(only, store.GetEntry(2)->m_nWeightOrTheme);
  // The adopted image, entry 2 after the two themes, also becomes the window's current wallpaper
  // entry.
  EXPECT_EQ(2, m_window->iWallpaperEntry);
}

// With several active themes the offer brings the window to the front
// with the keyboard focus (here the window is in front, with the focus
// nowhere), and then waits for the user's choice.
TEST_F(ThemesWindowTest, PendingWallpaperOfferTakesTheKeyboardFocus) {
  AddTheme("A", 1, 0);
  AddTheme("B", 1, 0);
  Open();
  SetForegroundWindow(m_window->m_hWnd);
  SetFocus(NULL);
  PumpFor(100);
  ASSERT_EQ((HWND)NULL, GetFocus());
  // The path is written only after Open, so that it is still pending when the call below makes the
  // offer.
  objSettings.WriteText(objSettings.m_adoptedWallpaper, "C:\\kept\\adopted.jpg");
  std::atomic<bool> offered(false);
  // The offer does not return until the menu is closed, so it runs on a second thread while this
  // one keeps pumping the window's messages. The flag is atomic because both threads use it.
  std::thread offer([&] {
    m_window->OfferPendingWallpaper();
    offered = true;
  });
  HWND menu = NULL;
  // "#32768" is the system's window class for menus.
  EXPECT_TRUE(PumpUntil(
      [&] { return (menu = FindWindowA("#32768", NULL)) != NULL && IsWindowVisible(menu); }, 5000));
  // GetFocus answers for the calling thread, which is the window's own. It is read while the menu
  // is still up, before the dismissal can move the focus.
  const HWND focus = GetFocus();
  DismissOfferMenu();
  // Messages are pumped until the offer has returned, and only then is the thread joined. Joining
  // first would stop the pumping, and the offer could wait forever on a message sent to this
  // thread.
  EXPECT_TRUE(PumpUntil([&] { return offered.load(); }, 5000));
  offer.join();
  EXPECT_TRUE(focus != NULL && (focus == m_window->m_hWnd || IsChild(m_window->m_hWnd, focus)));
  // Dismissing the menu counts as an answer: the pending path is dropped and no entry is added to
  // the two themes.
  EXPECT_TRUE(objSettings.ReadText(objSettings.m_adoptedWallpaper).IsEmpty());
  EXPECT_EQ(2, objSettings.m_pThemes->GetEntryCount());
}

TEST_F(ThemesWindowTest, PendingWallpaperStaysWithoutActiveTheme) {
  AddTheme("Off", 0, 0);
  objSettings.WriteText(objSettings.m_adoptedWallpaper, "C:\\kept\\adopted.jpg");
  Open();
  // Nothing is expected to happen, so there is no condition to wait for; the fixed time gives an
  // unwanted offer the chance to show itself.
  PumpFor(200);
  EXPECT_EQ(CString("C:\\kept\\adopted.jpg"), objSettings.ReadText(objSettings.m_adoptedWallpaper));
  EXPECT_EQ(1, objSettings.m_pThemes->GetEntryCount());
  objSettings.WriteText(objSettings.m_adoptedWallpaper, "");
}

TEST_F(ThemesWindowTest, KeysKeepItOpenAndCommandsReachTheTray) {
  FixtureAB();
  Open();
  HWND window = m_window->m_hWnd;
  SetFocus(m_window->m_list.m_hWnd);
  for (WPARAM key : {(WPARAM)VK_RETURN, (WPARAM)VK_ESCAPE}) {
    // The keys are posted, not sent, so that they pass through the message loop, where dialog keys
    // such as Enter and Escape are translated.
    PostMessageA(m_window->m_list.m_hWnd, WM_KEYDOWN, key, 0);
    PumpFor(50);
    EXPECT_TRUE(IsWindow(window)) << key;
  }
  SendMessageA(window, WM_COMMAND, 15024, 7);
  SendMessageA(window, WM_COMMAND, 32947, 0);
  SendMessageA(window, WM_COMMAND, 32915, 0);
  EXPECT_TRUE(WasPosted(15024, 7));
  EXPECT_TRUE(WasPosted(32947));
  EXPECT_TRUE(WasPosted(32915));
}

TEST_F(ThemesWindowTest, DroppedFilesGoToTheRowsTheme) {
  FixtureAB();
  Open();
  CThemesDialog& w = *m_window;
  w.m_list.SelectCell(RowOf(m_b), 0, 0);
  // The cursor is outside the list: the selection's theme receives.
  SetCursorPos(0, 0);
  // Three characters of drive and 255 of name make 258, just below the limit of 259, which is
  // MAX_PATH less the closing zero.
  const std::string long258 = "C:\\" + std::string(255, 'x');
  ASSERT_EQ(258u, long258.size());
  EXPECT_EQ(1, w.DropFiles(MakeDrop({"C:\\d\\one.bmp", long258})));
  CThemeList& store = *objSettings.m_pThemes;
  // The fixture's five entries and the two dropped files make seven, added in the order of the
  // drop: one.bmp is entry 5, the long path entry 6.
  ASSERT_EQ(7, store.GetEntryCount());
  EXPECT_EQ(CString(long258.c_str()), store.GetEntry(6)->m_sName);
  EXPECT_EQ(m_b, store.GetEntry(5)->m_nWeightOrTheme);
  EXPECT_EQ(2, w.m_list.GetChildCount(RowOf(m_b)));
  // A path over 259 characters is refused whole, and the rest with it.
  const std::string long300 = "C:\\" + std::string(297, 'y');
  // Earlier notices may already be counted, so only the difference is compared: one notice for the
  // whole refused drop, not one for each file.
  const int notices = g_tray->m_requests;
  w.DropFiles(MakeDrop({long300, "C:\\d\\two.bmp"}));
  EXPECT_EQ(7, store.GetEntryCount());
  EXPECT_EQ(notices + 1, g_tray->m_requests);
  // While a sort holds the entries the drop is refused at once.
  w.iSortBusy = 1;
  {
    CSingleLock held(&w.csEntries, TRUE);
    // Zero means refused, where the accepted drop above gave 1. The enclosing block releases the
    // lock before iSortBusy is cleared.
    EXPECT_EQ(0, w.DropFiles(MakeDrop({"C:\\d\\three.bmp"})));
  }
  w.iSortBusy = 0;
  EXPECT_EQ(7, store.GetEntryCount());
}

TEST_F(ThemesWindowTest, OkSavesTheCollection) {
  FixtureAB();
  Open();
  // The handle is kept because OK closes the window, after which m_window must not be used.
  HWND window = m_window->m_hWnd;
  m_window->AddImageEntry("C:\\pics\\new.bmp", m_b, 0, NULL, NULL);
  SendMessageA(window, WM_COMMAND, IDOK, 0);
  PumpFor(50);
  EXPECT_FALSE(IsWindow(window));
  // Cleared so that TearDown does not destroy the window a second time.
  m_window = NULL;
  // A second list is read from the file itself, so the checks show what was saved and not what the
  // window held in memory.
  CThemeList fresh;
  fresh.LoadThemes(ResolveThemesFilePath(NULL, GetConfigFilePrefix(), objSettings.m_SaveTo));
  ASSERT_EQ(6, fresh.GetEntryCount());
  EXPECT_EQ(CString("A"), fresh.GetEntry(0)->m_sName);
  EXPECT_EQ(CString("B"), fresh.GetEntry(4)->m_sName);
  EXPECT_EQ(CString("C:\\pics\\new.bmp"), fresh.GetEntry(5)->m_sName);
  // In the file, too, an image names its theme by index: B is entry 4, behind A and its three
  // images.
  EXPECT_EQ(4, fresh.GetEntry(5)->m_nWeightOrTheme);
}

// Opens the window over an empty store with picture folders under Wallpapers, from which the first
// themes are made.
class FirstStartTest : public ThemesWindowTest {
 protected:
  void SetUp() override {
    // The base class empties the store, and only an empty one gets the first-start themes.
    ThemesWindowTest::SetUp();
    m_root = ProgramFolder() + "Wallpapers\\";
    CreateDirectoryA(m_root.c_str(), NULL);
  }
  void TearDown() override {
    // The window goes first, then its folders. RemoveDirectory fails on a folder that is missing
    // or not empty, so a test need not create both and other contents of Wallpapers survive.
    ThemesWindowTest::TearDown();
    for (const char* folder : {"Flowers", "Main_theme"}) {
      const std::string path = m_root + folder + "\\";
      DeleteFileA((path + "a.bmp").c_str());
      RemoveDirectoryA(path.c_str());
    }
    RemoveDirectoryA(m_root.c_str());
  }
  void MakeFolder(const char* name) {
    const std::string folder = m_root + name + "\\";
    CreateDirectoryA(folder.c_str(), NULL);
    // Two bytes are no real bitmap, but these tests need only a file with a picture's extension.
    // The temporary stream closes it at the end of the statement.
    std::ofstream((folder + "a.bmp").c_str()) << "BM";
  }
  std::string m_root;
};

TEST_F(FirstStartTest, OnlyFlowersGivesOneExpandedTheme) {
  MakeFolder("Flowers");
  Open();
  CThemeList& store = *objSettings.m_pThemes;
  // One theme entry and its one picture, a.bmp.
  ASSERT_EQ(2, store.GetEntryCount());
  EXPECT_EQ(CString("Flowers"), store.GetEntry(0)->m_sName);
  EXPECT_EQ(3, store.GetEntry(0)->m_nDisplayMode);
  EXPECT_EQ(1, store.GetEntry(0)->m_nFlag);
  EXPECT_EQ(0, m_window->m_list.IsItemCollapsed(RowOf(0)));
  EXPECT_EQ(-1, m_window->iWallpaperEntry);
}

TEST_F(FirstStartTest, BitmapWallpaperHeadsMainTheme) {
  MakeFolder("Main_theme");
  const std::string wallpaper = ProgramFolder() + "first-start-wallpaper.bmp";
  std::ofstream(wallpaper.c_str()) << "BM";
  SystemParametersInfoA(SPI_SETDESKWALLPAPER, 0, (void*)wallpaper.c_str(), 0);
  // The setting is read back because a desktop may not keep it; without a wallpaper in place the
  // test has nothing to check.
  char readBack[MAX_PATH] = "";
  SystemParametersInfoA(SPI_GETDESKWALLPAPER, MAX_PATH, readBack, 0);
  if (CString(readBack).CompareNoCase(wallpaper.c_str()) != 0) GTEST_SKIP() << "no wallpaper here";
  Open();
  CThemeList& store = *objSettings.m_pThemes;
  // The theme, the wallpaper and the folder's a.bmp, in that order. The theme's title shows the
  // folder's underscore as a blank.
  ASSERT_EQ(3, store.GetEntryCount());
  EXPECT_EQ(CString("Main theme"), store.GetEntry(0)->m_sName);
  EXPECT_EQ(0, store.GetEntry(1)->m_sName.CompareNoCase(wallpaper.c_str()));
  EXPECT_EQ(1, m_window->iWallpaperEntry);
  // The mask leaves just the bold flag, the mark of the current wallpaper's row, so other flags do
  // not matter.
  EXPECT_EQ(TLF_BOLD, m_window->m_list.GetItemFlags(RowOf(1), 0) & TLF_BOLD);
  EXPECT_EQ(0, objSettings.m_lasUsrWall.CompareNoCase(wallpaper.c_str()));
  SystemParametersInfoA(SPI_SETDESKWALLPAPER, 0, (void*)"", 0);
  DeleteFileA(wallpaper.c_str());
}

TEST_F(FirstStartTest, HtmlWallpaperIsLeftOutAndOneEmptyThemeIsKept) {
  MakeFolder("Main_theme");
  const std::string page = ProgramFolder() + "first-start-page.htm";
  std::ofstream(page.c_str()) << "<html></html>";
  SystemParametersInfoA(SPI_SETDESKWALLPAPER, 0, (void*)page.c_str(), 0);
  Open();
  CThemeList& store = *objSettings.m_pThemes;
  // Only the theme and a.bmp: the page adds no entry, unlike the bitmap wallpaper in the test
  // before.
  ASSERT_EQ(2, store.GetEntryCount());
  EXPECT_EQ(CString("Main theme"), store.GetEntry(0)->m_sName);
  EXPECT_EQ(-1, store.GetEntry(1)->m_sName.Find(".htm"));
  // The window is closed by hand here, since the same test opens a second one over another store.
  DestroyThemesWindow(m_window);
  PumpFor(50);
  m_window = NULL;
  // A store with one empty theme is left alone.
  store.Clear();
  AddTheme("Mine", 1, 0);
  Open();
  // The Main_theme folder is still on disk, so a count of 1 shows that a store with any theme in
  // it is not filled from the folders.
  EXPECT_EQ(1, store.GetEntryCount());
  SystemParametersInfoA(SPI_SETDESKWALLPAPER, 0, (void*)"", 0);
  DeleteFileA(page.c_str());
}

}  // namespace
