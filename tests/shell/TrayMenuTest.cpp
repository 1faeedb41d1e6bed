// The tray menu as it is built from the settings, walked item by item
// without showing it, and the tray commands its items carry.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "classlib/Win.h"
// After the class layer, which brings windows.h.
#include <commctrl.h>

#include "controls/InfoRequests.h"
#include "engine/AppSettings.h"
#include "engine/ThemeList.h"
#include "engine/ThemesFile.h"
#include "engine/TrayWindowLink.h"
#include "engine/WallpaperEntry.h"
#include "notes/DesktopNote.h"
#include "notes/NoteCommands.h"
#include "resources/dekorama/DekoramaIds.h"
#include "shell/TrayCommands.h"
#include "shell/TrayMenu.h"
#include "shell/TrayWindow.h"
#include "support/ShellLaunch.h"
#include "support/TextHelpers.h"
#include "support/Translation.h"
#include "tests/shell/NoticeRecorder.h"
#include "tests/support/ScratchFolder.h"

namespace {

// Keeps what PostedChange looks at, the message and its wParam; RecordPost drops the lParam.
struct Posted {
  UINT message;
  WPARAM wParam;
};
std::vector<Posted> g_posted;
std::vector<int> g_requests;
std::vector<std::string> g_launched;
// What UpdateRunning answers. The menu asks while it is being built, so a test sets this before
// Build and builds again after changing it.
BOOL g_updateRunning = FALSE;

// Takes the place of the post handler: the message is noted and goes no further, so a command's
// wallpaper change is seen as a request and is not carried out. TRUE tells the sender that the
// post succeeded.
BOOL RecordPost(UINT message, WPARAM wParam, LPARAM) {
  g_posted.push_back({message, wParam});
  return TRUE;
}
void RecordRequest(int request) { g_requests.push_back(request); }
BOOL UpdateRunning() { return g_updateRunning; }
INT_PTR RecordLaunch(const CShellLaunchRequest& request) {
  // Copied into a std::string, so the record does not depend on how long the request's own text
  // lives.
  g_launched.push_back((const char*)request.file);
  // ShellExecute reports success by a value above 32, so 33 is the smallest answer that reads as a
  // launch that worked.
  return 33;
}

// One menu item as GetMenuItemInfo tells it.
struct MenuItem {
  UINT id;
  std::string text;
  UINT type;
  UINT state;
  HMENU submenu;
};

// Reads one item by position, not by id. The text buffer holds 255 characters and the terminator;
// a longer text would come back cut.
MenuItem ItemAt(HMENU menu, int position) {
  char text[256] = "";
  MENUITEMINFOA info = {};
  info.cbSize = sizeof(info);
  info.fMask = MIIM_ID | MIIM_FTYPE | MIIM_STATE | MIIM_SUBMENU | MIIM_STRING;
  info.dwTypeData = text;
  // The call reads cch as the buffer size and writes the text length back into it. It has to be
  // set before each call, which the fresh struct per item ensures.
  info.cch = sizeof(text);
  EXPECT_TRUE(GetMenuItemInfoA(menu, (UINT)position, TRUE, &info));
  return {info.wID, text, info.fType, info.fState, info.hSubMenu};
}

// A snapshot: the texts and states are copies, but the submenu handles still belong to the menu
// and die with it.
std::vector<MenuItem> Items(HMENU menu) {
  std::vector<MenuItem> items;
  for (int i = 0; i < GetMenuItemCount(menu); ++i) items.push_back(ItemAt(menu, i));
  return items;
}

// The texts of a menu's items, separators as "-".
std::vector<std::string> Texts(HMENU menu) {
  std::vector<std::string> texts;
  for (const MenuItem& item : Items(menu)) {
    texts.push_back((item.type & MFT_SEPARATOR) ? "-" : item.text);
  }
  return texts;
}

// Searches this one level for the first item that opens a submenu and has exactly this text,
// doubled ampersands included. NULL when there is none, which tests use to show that a submenu is
// absent.
HMENU Submenu(HMENU menu, const std::string& text) {
  for (const MenuItem& item : Items(menu)) {
    if (item.submenu != NULL && item.text == text) return item.submenu;
  }
  return NULL;
}

// The result points into the vector passed in, so it is good only as long as that vector lives.
// Callers that keep the pointer keep the vector in a local first; those that pass a temporary use
// the result within the same expression.
const MenuItem* FindId(const std::vector<MenuItem>& items, UINT id) {
  for (const MenuItem& item : items) {
    // Submenu items and separators are passed over because their id field is no command id, and a
    // chance match there would be taken for a command.
    if (item.submenu == NULL && !(item.type & MFT_SEPARATOR) && item.id == id) return &item;
  }
  return NULL;
}

BOOL Has(HMENU menu, UINT id) { return FindId(Items(menu), id) != NULL; }

// Returns the new entry's index in the list, which is the number AddImage needs to tie an image to
// this theme. Rebuild has to follow once the entries are in.
int AddTheme(const char* title, int active) {
  CWallpaperEntry* theme = new CWallpaperEntry();
  theme->m_sName = title;
  theme->m_nKind = kEntryTheme;
  theme->m_nFlag = active;
  theme->m_nWeightOrTheme = 1;
  theme->m_nDisplayMode = 3;
  return objSettings.m_pThemes->AddEntry(theme);
}

// The theme argument is the index AddTheme returned. It goes into the field that a theme entry
// fills with 1, so the meaning of that field depends on the entry's kind.
int AddImage(const std::string& path, int theme) {
  CWallpaperEntry* image = new CWallpaperEntry();
  image->m_sName = path.c_str();
  image->m_nKind = kEntryImage;
  image->m_nFlag = 0;
  image->m_nWeightOrTheme = theme;
  image->m_nDisplayMode = -1;
  return objSettings.m_pThemes->AddEntry(image);
}

// Brings the rotation and the theme table in line with the entries. Tests call it after adding
// entries and before building the menu or sending a command.
void Rebuild() { objSettings.m_pThemes->RebuildRotation(CString(), FALSE); }

class TrayMenuTest : public ::testing::Test {
 protected:
  // The settings and the recorders are globals that outlive a test, so what the menu is built from
  // is put into a known state here. A test then sets just what it is about.
  void SetUp() override {
    g_posted.clear();
    g_requests.clear();
    g_launched.clear();
    g_updateRunning = FALSE;
    m_handlers = CTrayWindowHandlers();
    m_handlers.post = RecordPost;
    m_handlers.setChangeRequest = RecordRequest;
    m_handlers.updateCheckRunning = UpdateRunning;
    // Hands over the address of a fixture member. TearDown passes NULL before the fixture goes, so
    // that the address is not left behind.
    SetTrayWindowHandlers(&m_handlers);
    InstallInfoRequestHandlers();
    SetShellLaunchHandler(RecordLaunch);
    m_host.Open();
    objSettings.WriteText(objSettings.m_makerSiteUrl, "http://www.quillbeam.example/");
    // A file name of the tests' own: the theme toggle saves to it, and TearDown resolves the same
    // name to delete the file.
    objSettings.WriteText(objSettings.m_SaveTo, "tray_menu_test_themes.xml");
    objSettings.m_pThemes->Clear();
    Rebuild();
    // Hotkeys show up in item texts, so the slots are cleared and only slot 0 gets a key. Exact
    // text comparisons such as "Wallpapers list" rely on this.
    for (CHotkey& hotkey : objSettings.m_hotkeys) hotkey.Clear();
    objSettings.m_hotkeys[0] = CHotkey('W', HKMOD_ALT);
    objSettings.m_cycleType = 0;
    objSettings.m_changeJobCounter = 0;
    objSettings.m_openDialogCounter = 0;
    objSettings.m_changePeriodically = 1;
    // Comes back in the "Change every" item, whose expected text is made from the same 90 minutes.
    objSettings.m_changePeriodMin = 90;
    objSettings.m_templateNames.RemoveAll();
    objSettings.m_templateTitles.RemoveAll();
    // Titles, flags and actions of a slot are parallel arrays, entry n of each describing item n,
    // so they are emptied together.
    for (int i = 0; i < kTemplateSlotCount; ++i) {
      objSettings.m_templateItemTitles[i].RemoveAll();
      objSettings.m_templateItemFlags[i].RemoveAll();
      objSettings.m_templateItemActions[i].RemoveAll();
    }
    objSettings.m_activeTemplates.RemoveAll();
    objSettings.m_clockTitles.RemoveAll();
    objSettings.m_clockFiles.RemoveAll();
    objSettings.WriteText(objSettings.m_HTML_ACTIVECLOCKS, "");
  }
  void TearDown() override {
    if (m_menu != NULL) DestroyMenu(m_menu);
    ::DeleteFileA(ResolveThemesFilePath(NULL, GetConfigFilePrefix(), objSettings.m_SaveTo));
    // The rotation is rebuilt after the clearing, as in SetUp, so that it does not go on
    // describing entries that are gone.
    objSettings.m_pThemes->Clear();
    Rebuild();
    m_host.Close();
    SetShellLaunchHandler(NULL);
    SetTrayWindowHandlers(NULL);
  }
  // The fixture owns the menu and keeps one at a time. DestroyMenu takes the submenus along, so
  // handles from an earlier Build, its submenus included, must not be used after the next one.
  HMENU Build() {
    if (m_menu != NULL) DestroyMenu(m_menu);
    m_menu = BuildTrayPopupMenu();
    EXPECT_NE(m_menu, (HMENU)NULL);
    return m_menu;
  }
  // A theme with one image, so that the collection is not empty.
  void OneImage() {
    // AddTheme runs first, as an argument, and its index ties the image to the theme. The file is
    // really written because the exchange command looks at whether the picture exists.
    AddImage(m_scratch.Path("a.bmp"), AddTheme("Theme", 1));
    CScratchFolder::WriteFile(m_scratch.Path("a.bmp"), "BM");
    Rebuild();
  }
  // Sends the command without a tray window; whatever would need one goes through the handlers
  // installed in SetUp.
  BOOL Command(UINT id, LPARAM lParam = 0) { return HandleTrayCommand(NULL, id, lParam); }
  BOOL PostedChange() {
    for (const Posted& p : g_posted) {
      // For WM_COMMAND the id is the low word of wParam, so the high word is masked off before
      // comparing.
      if (p.message == WM_COMMAND && LOWORD(p.wParam) == ID_CHANGE_WALLPAPER) return TRUE;
    }
    return FALSE;
  }

  CTrayWindowHandlers m_handlers;
  NoticeRecorder m_host;
  // Belongs to Build and TearDown; a test may read it but must not destroy it.
  HMENU m_menu = NULL;
  CScratchFolder m_scratch;
};

TEST_F(TrayMenuTest, EmptyCollectionStartsWithTheListAndHasNoWallpapersMenu) {
  HMENU menu = Build();
  const MenuItem first = ItemAt(menu, 0);
  EXPECT_EQ(first.id, (UINT)ID_TRAY_OPEN);
  EXPECT_EQ(first.text, "Wallpapers list");
  // Asked by position (TRUE), so 0 means the first item is the default one; with no default the
  // call would give -1.
  EXPECT_EQ(GetMenuDefaultItem(menu, TRUE, 0), 0u);
  EXPECT_EQ(Submenu(menu, "Wallpapers"), (HMENU)NULL);
  EXPECT_FALSE(Has(menu, ID_TRAY_CHANGE_NOW));
  EXPECT_FALSE(Has(menu, ID_NEXT_WALLPAPER));
  // No templates, themes or clocks: only the fixed part.
  EXPECT_EQ(Texts(menu), (std::vector<std::string>{"Wallpapers list", "Desktop notes",
                                                   "Add template", "-", "Help", "-",
                                                   "Preferences", "-", "Exit"}));
  EXPECT_EQ(Texts(Submenu(menu, "Add template")),
            (std::vector<std::string>{"Download templates"}));
  const std::vector<MenuItem> help = Items(Submenu(menu, "Help"));
  EXPECT_EQ(Texts(Submenu(menu, "Help")),
            (std::vector<std::string>{"Help topics", "About program", "Tell a friend",
                                      "Check for update", "-", "Exchange wallpaper",
                                      "Download wallpapers", "Download skins",
                                      "Email suggestion"}));
}

// With cycle type 0 the main menu holds "Change now", and next and previous sit under
// "Wallpapers". With the other types tried, next and previous move up to the main menu and "Change
// now" is gone. A running change job grays the commands without moving them.
TEST_F(TrayMenuTest, CycleTypeSwapsChangeNowWithNextAndPrevious) {
  OneImage();
  objSettings.m_hotkeys[2] = CHotkey('N', HKMOD_ALT);
  // A menu text carries its hotkey after a tab, so the expected suffix is built from the same
  // slot: 0 for "Change now", 2 for "Next image".
  const std::string altW = "\t" + std::string(GetHotkeyText(objSettings.m_hotkeys[0]));
  const std::string altN = "\t" + std::string(GetHotkeyText(objSettings.m_hotkeys[2]));
  struct Case {
    DWORD cycleType;
    LONG busy;
  } cases[] = {{0, 0}, {1, 0}, {0, 1}, {2, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "cycle " << c.cycleType << " busy " << c.busy);
    objSettings.m_cycleType = c.cycleType;
    objSettings.m_changeJobCounter = c.busy;
    HMENU menu = Build();
    const std::vector<MenuItem> main = Items(menu);
    HMENU wallpapers = Submenu(menu, "Wallpapers");
    ASSERT_NE(wallpapers, (HMENU)NULL);
    const std::vector<MenuItem> sub = Items(wallpapers);
    const BOOL random = c.cycleType == 0;
    // Both pointers lead into the local vectors main and sub, which is why these are held for the
    // whole loop body.
    const MenuItem* changeNow = FindId(main, ID_TRAY_CHANGE_NOW);
    const MenuItem* next = FindId(random ? sub : main, ID_NEXT_WALLPAPER);
    ASSERT_EQ(changeNow != NULL, random);
    ASSERT_NE(next, (const MenuItem*)NULL);
    EXPECT_EQ(FindId(random ? main : sub, ID_NEXT_WALLPAPER), (const MenuItem*)NULL);
    EXPECT_NE(FindId(random ? sub : main, ID_PREV_WALLPAPER), (const MenuItem*)NULL);
    EXPECT_EQ(next->text, "Next image" + altN);
    // GetMenuItemInfo reports a grayed item as MFS_GRAYED, which is 3, while MF_GRAYED is 1.
    // Masking with MF_GRAYED leaves 1 or 0, which is what the comparison expects.
    const UINT grayed = c.busy ? MF_GRAYED : 0;
    EXPECT_EQ(next->state & MF_GRAYED, grayed);
    EXPECT_EQ(FindId(sub, ID_RANDOM_WALLPAPER)->state & MF_GRAYED, grayed);
    if (changeNow != NULL) {
      EXPECT_EQ(changeNow->text, "Change now" + altW);
      EXPECT_EQ(changeNow->state & MF_GRAYED, grayed);
      EXPECT_EQ(main[0].id, (UINT)ID_TRAY_CHANGE_NOW);
    }
    const MenuItem* every = FindId(sub, ID_CHANGE_PERIODICALLY);
    ASSERT_NE(every, (const MenuItem*)NULL);
    EXPECT_EQ(every->text, "Change every " + std::string(FormatMinutesText(90)));
    EXPECT_TRUE(every->state & MFS_CHECKED);
  }
}

TEST_F(TrayMenuTest, ManyThemesStartANewColumnEveryTwentyItems) {
  // The counts sit on the limits: 1 theme gives no "Themes" menu, 30 fit in a single column, 31 is
  // the first count that is split, and 45 needs two breaks.
  for (int count : {1, 30, 31, 45}) {
    SCOPED_TRACE(count);
    objSettings.m_pThemes->Clear();
    // Odd positions are active, so checked and unchecked items alternate and a shifted check mark
    // would show.
    for (int i = 0; i < count; ++i) AddTheme(("T" + std::to_string(i)).c_str(), i % 2);
    Rebuild();
    HMENU themes = Submenu(Build(), "Themes");
    if (count == 1) {
      EXPECT_EQ(themes, (HMENU)NULL);
      continue;
    }
    ASSERT_NE(themes, (HMENU)NULL);
    const std::vector<MenuItem> items = Items(themes);
    ASSERT_EQ((int)items.size(), count);
    for (int k = 0; k < count; ++k) {
      // Position k of the theme table names the entry.
      const CWallpaperEntry* theme =
          objSettings.m_pThemes->GetEntry((int)objSettings.m_pThemes->m_aThemes[k]);
      // The command id is the position in the theme table, not the entry's index in the list; the
      // toggle command counts the same way.
      EXPECT_EQ(items[k].id, (UINT)(ID_TRAY_THEME_FIRST + k));
      EXPECT_EQ(items[k].text, std::string(theme->m_sName));
      EXPECT_EQ((items[k].state & MFS_CHECKED) != 0, theme->m_nFlag != 0);
      // For 45 themes the breaks are at positions 20 and 40; for 31 there is one, at 20. With 30
      // there is none, although position 20 exists.
      const bool column = count > 30 && k > 0 && k % 20 == 0;
      EXPECT_EQ((items[k].type & MFT_MENUBARBREAK) != 0, column) << k;
    }
  }
}

TEST_F(TrayMenuTest, TemplateItemsShownOnceAndTheDisableMenu) {
  const char* names[] = {"a.wpt", "b.wpt", "c.wpt"};
  for (const char* name : names) {
    objSettings.m_templateNames.Add(name);
    objSettings.m_templateTitles.Add(CString("Title ") + name);
  }
  // Flag 1 sends an item to the main menu and flag 0 to "Active templates". "Shared" is in both
  // slots with different flags, so where it lands shows which template was handled first.
  objSettings.m_templateItemTitles[0].Add("Edit A");
  objSettings.m_templateItemFlags[0].Add(1);
  objSettings.m_templateItemTitles[0].Add("Shared");
  objSettings.m_templateItemFlags[0].Add(0);
  objSettings.m_templateItemTitles[1].Add("Shared");
  objSettings.m_templateItemFlags[1].Add(1);
  objSettings.m_templateItemTitles[1].Add("Only B");
  objSettings.m_templateItemFlags[1].Add(0);
  objSettings.m_activeTemplates.Add("b.wpt");
  objSettings.m_activeTemplates.Add("a.wpt");

  HMENU menu = Build();
  // b first (the active list's order): its "Shared" goes to the main menu,
  // a's "Shared" is not added again.
  const std::vector<MenuItem> main = Items(menu);
  // An item's id is the first id plus ten per template slot plus the item's place in the slot: b
  // is slot 1, so "Shared" is +10 and "Only B" is +11.
  const MenuItem* shared = FindId(main, ID_TRAY_TEMPLATE_ITEM_FIRST + 10 + 0);
  ASSERT_NE(shared, (const MenuItem*)NULL);
  EXPECT_EQ(shared->text, "Shared");
  EXPECT_NE(FindId(main, ID_TRAY_TEMPLATE_ITEM_FIRST + 0), (const MenuItem*)NULL);
  EXPECT_EQ(Texts(menu)[2], "-");
  HMENU active = Submenu(menu, "Active templates");
  ASSERT_NE(active, (HMENU)NULL);
  EXPECT_EQ(Texts(active), (std::vector<std::string>{"Only B", "-", "Disable"}));
  EXPECT_EQ(Items(active)[0].id, (UINT)(ID_TRAY_TEMPLATE_ITEM_FIRST + 11));
  HMENU disable = Submenu(active, "Disable");
  const std::vector<MenuItem> off = Items(disable);
  // Two active templates, a separator and "Disable all". The templates come in the order of the
  // names list, a before b, and not in the order in which they are active.
  ASSERT_EQ(off.size(), 4u);
  EXPECT_EQ(off[0].id, (UINT)ID_TRAY_TEMPLATE_FIRST);
  EXPECT_EQ(off[1].id, (UINT)(ID_TRAY_TEMPLATE_FIRST + 1));
  EXPECT_TRUE(off[0].state & MFS_CHECKED);
  // "Disable all" takes the id one past the last template: three names use +0 to +2, so it is +3.
  // Adding a template therefore shifts it.
  EXPECT_EQ(off[3].id, (UINT)(ID_TRAY_TEMPLATE_FIRST + 3));
  EXPECT_EQ(off[3].text, "Disable all");
  EXPECT_FALSE(off[3].state & MFS_CHECKED);
  HMENU add = Submenu(menu, "Add template");
  EXPECT_EQ(Texts(add), (std::vector<std::string>{"Title c.wpt", "-", "Download templates"}));
  // The id counts the place in the names list, so c keeps +2 although it is the first item shown
  // here.
  EXPECT_EQ(Items(add)[0].id, (UINT)(ID_TRAY_TEMPLATE_FIRST + 2));

  // Only names that are gone: "Disable all" alone, checked.
  objSettings.m_activeTemplates.RemoveAll();
  objSettings.m_activeTemplates.Add("gone.wpt");
  menu = Build();
  disable = Submenu(Submenu(menu, "Active templates"), "Disable");
  ASSERT_NE(disable, (HMENU)NULL);
  ASSERT_EQ(Items(disable).size(), 1u);
  EXPECT_TRUE(Items(disable)[0].state & MFS_CHECKED);

  // "Disable all" empties the active list and draws the wallpaper again.
  EXPECT_TRUE(Command(ID_TRAY_TEMPLATE_FIRST + 3));
  EXPECT_EQ(objSettings.m_activeTemplates.GetSize(), 0);
  EXPECT_EQ(g_requests, std::vector<int>{kChangeCurrentAgain});
  EXPECT_TRUE(PostedChange());
}

// A name listed twice is the first template of that name, a name active
// twice adds its items once, and names and titles match with case.
TEST_F(TrayMenuTest, TemplateNamesAndTitlesRepeatedOrInAnotherCase) {
  const char* names[] = {"a.wpt", "A.wpt", "a.wpt"};
  const char* titles[] = {"Same", "same", "Never"};
  // Slots 0 and 2 share the name "a.wpt", while slot 1 differs from them in case only.
  for (int i = 0; i < 3; ++i) {
    objSettings.m_templateNames.Add(names[i]);
    objSettings.m_templateTitles.Add(CString("Title ") + titles[i]);
    objSettings.m_templateItemTitles[i].Add(titles[i]);
    objSettings.m_templateItemFlags[i].Add(0);
  }
  // The active names a, a, A resolve to slots 0, 0 and 1. The menu gets "Same" and "same" once
  // each, and "Never" from slot 2 does not appear.
  objSettings.m_activeTemplates.Add("a.wpt");
  objSettings.m_activeTemplates.Add("a.wpt");
  objSettings.m_activeTemplates.Add("A.wpt");

  HMENU active = Submenu(Build(), "Active templates");
  ASSERT_NE(active, (HMENU)NULL);
  // (Shown texts go through the translation, which may fold their case:
  // the ids tell the items apart.)
  ASSERT_EQ(Items(active).size(), 4u);
  EXPECT_EQ(Items(active)[0].id, (UINT)ID_TRAY_TEMPLATE_ITEM_FIRST);
  EXPECT_EQ(Items(active)[1].id, (UINT)(ID_TRAY_TEMPLATE_ITEM_FIRST + kTemplateTrayItems));
  const std::vector<MenuItem> off = Items(Submenu(active, "Disable"));
  // Three templates, a separator and "Disable all". Slot 2 is listed and checked too, since its
  // name is active, even though its items are not used.
  ASSERT_EQ(off.size(), 5u);
  for (UINT i = 0; i < 3; ++i) {
    EXPECT_EQ(off[i].id, ID_TRAY_TEMPLATE_FIRST + i);
    EXPECT_TRUE(off[i].state & MFS_CHECKED);
  }
  // Every template active: "Download templates" alone, no separator above it.
  EXPECT_EQ(Texts(Submenu(m_menu, "Add template")),
            (std::vector<std::string>{"Download templates"}));
}

TEST_F(TrayMenuTest, ClocksMenuWithAMissingFileAndRandomClock) {
  for (int i = 0; i < 9; ++i) {
    const std::string file = m_scratch.Path("clock" + std::to_string(i) + ".htm");
    // Clock 3 is left without a file, and it is also the one made active below, so a missing file
    // is met in the active clock.
    if (i != 3) CScratchFolder::WriteFile(file, "<html></html>");
    objSettings.m_clockTitles.Add(("Clock " + std::to_string(i)).c_str());
    objSettings.m_clockFiles.Add(file.c_str());
  }
  objSettings.WriteText(objSettings.m_HTML_ACTIVECLOCKS, "Clock 3");
  HMENU clocks = Submenu(Build(), "Clocks");
  ASSERT_NE(clocks, (HMENU)NULL);
  EXPECT_EQ(Texts(clocks),
            (std::vector<std::string>{"Options: Clock 3", "Disable clock", "-", "Change clock"}));
  // The ids after the clocks depend on their number n: n is the download, n + 1 the random clock
  // and n + 2 disabling. With 9 clocks these are +9, +10 and +11.
  EXPECT_EQ(Items(clocks)[1].id, (UINT)(ID_TRAY_CLOCK_FIRST + 9 + 2));
  const std::vector<MenuItem> list = Items(Submenu(clocks, "Change clock"));
  EXPECT_EQ(Texts(Submenu(clocks, "Change clock")),
            (std::vector<std::string>{"Clock 0", "Clock 1", "Clock 2", "Clock 3", "Clock 4", "-",
                                      "Clock 5", "Clock 6", "Clock 7", "Clock 8", "-",
                                      "Random clock", "Import Flash clock",
                                      "Download clocks..."}));
  // Position 3 is the active clock whose file is missing: checked for the first reason, grayed for
  // the second. Clock 2 has its file and is not active, so neither bit is set.
  EXPECT_EQ(list[3].state & (MF_GRAYED | MFS_CHECKED), (UINT)(MF_GRAYED | MFS_CHECKED));
  EXPECT_EQ(list[2].state & (MF_GRAYED | MFS_CHECKED), 0u);
  // The two separators count as positions: clocks 5 to 8 are at 6 to 9, and the random clock is at
  // 11.
  EXPECT_EQ(list[11].id, (UINT)(ID_TRAY_CLOCK_FIRST + 10));
  EXPECT_TRUE(list[12].state & MF_GRAYED);
  EXPECT_EQ(list[13].id, (UINT)(ID_TRAY_CLOCK_FIRST + 9));

  // The random choice is stored as the translated text of the item, so it is written through
  // TranslateText here and not as a plain literal.
  objSettings.WriteText(objSettings.m_HTML_ACTIVECLOCKS, TranslateText("Random clock"));
  clocks = Submenu(Build(), "Clocks");
  const std::vector<std::string> texts = Texts(clocks);
  ASSERT_GE(texts.size(), 3u);
  EXPECT_EQ(texts[0], "Disable clock");
  // With the random clock active, the clocks are listed directly in this menu, without a "Change
  // clock" submenu in between.
  EXPECT_EQ(texts[2], "Clock 0");
  const std::vector<MenuItem> direct = Items(clocks);
  EXPECT_TRUE(FindId(direct, ID_TRAY_CLOCK_FIRST + 10)->state & MFS_CHECKED);

  // A clock chosen by its item: active clock named, wallpaper drawn again.
  EXPECT_TRUE(Command(ID_TRAY_CLOCK_FIRST + 5));
  EXPECT_EQ(std::string(objSettings.m_HTML_ACTIVECLOCKS), "Clock 5");
  EXPECT_TRUE(Command(ID_TRAY_CLOCK_FIRST + 11));
  EXPECT_TRUE(objSettings.m_HTML_ACTIVECLOCKS.IsEmpty());
  EXPECT_EQ(g_requests, (std::vector<int>{kChangeCurrentAgain, kChangeCurrentAgain}));
  EXPECT_TRUE(PostedChange());
}

// Names that the user gave show as typed: a menu would take their "&" as
// the mark of an access key, eat it and underline the letter after it.
TEST_F(TrayMenuTest, NamesOfNotesThemesAndClocksKeepTheirAmpersands) {
  // The notes array holds plain pointers and this test owns the note, so it has to take it out
  // again and delete it itself.
  CDesktopNote* note = new CDesktopNote();
  note->m_title = "a<b&c";
  objSettings.m_notes.Add(note);
  AddTheme("Sun & sea", 1);
  AddTheme("R&&D", 0);
  Rebuild();
  objSettings.m_clockTitles.Add("Tick & tock");
  objSettings.m_clockFiles.Add(m_scratch.Path("none.htm").c_str());
  HMENU menu = Build();
  // The menu has its own copy of the texts, so the note may go before they are read. It leaves the
  // array before the delete, so the array does not keep a dead pointer.
  objSettings.m_notes.RemoveAll();
  delete note;
  const std::vector<MenuItem> notes = Items(Submenu(menu, "Desktop notes"));
  const MenuItem* item = FindId(notes, ID_TRAY_NOTE_FIRST);
  ASSERT_NE(item, (const MenuItem*)NULL);
  EXPECT_EQ(item->text, "a<b&&c");
  // Each "&" is doubled on its own, also where two stand together: "R&&D" becomes "R&&&&D", which
  // the menu then draws as typed.
  EXPECT_EQ(Texts(Submenu(menu, "Themes")), (std::vector<std::string>{"Sun && sea", "R&&&&D"}));
  EXPECT_EQ(Texts(Submenu(menu, "Clocks")).at(0), "Tick && tock");
}

TEST_F(TrayMenuTest, ExitAndUpdateCheckGrayedWhileBusy) {
  // Graying is settled when the menu is built, so each state needs its own Build: first an open
  // dialog and a running check, then neither.
  objSettings.m_openDialogCounter = 1;
  g_updateRunning = TRUE;
  HMENU menu = Build();
  EXPECT_TRUE(FindId(Items(menu), ID_TRAY_EXIT)->state & MF_GRAYED);
  EXPECT_TRUE(FindId(Items(Submenu(menu, "Help")), ID_TRAY_CHECK_UPDATE)->state & MF_GRAYED);
  objSettings.m_openDialogCounter = 0;
  g_updateRunning = FALSE;
  menu = Build();
  EXPECT_FALSE(FindId(Items(menu), ID_TRAY_EXIT)->state & MF_GRAYED);
  EXPECT_FALSE(FindId(Items(Submenu(menu, "Help")), ID_TRAY_CHECK_UPDATE)->state & MF_GRAYED);
}

TEST_F(TrayMenuTest, ThemeToggleIsSavedToTheThemesFile) {
  const int a = AddTheme("A", 1);
  const int b = AddTheme("B", 1);
  AddImage("C:\\pics\\1.bmp", a);
  AddImage("C:\\pics\\2.bmp", b);
  Rebuild();
  // Themes A and B are positions 0 and 1 of the theme table, so +1 switches B off. Its image
  // leaves the rotation and the image count drops from 2 to 1.
  EXPECT_TRUE(Command(ID_TRAY_THEME_FIRST + 1));
  EXPECT_EQ(objSettings.m_pThemes->GetEntry(b)->m_nFlag, 0);
  EXPECT_EQ(objSettings.m_pThemes->GetImageCount(), 1);
  // Read into a separate list, so the checks see what was written to the file and not the state in
  // memory.
  CThemeList fresh;
  fresh.LoadThemes(ResolveThemesFilePath(NULL, GetConfigFilePrefix(), objSettings.m_SaveTo));
  // Two themes and two images: the image of the theme switched off is still saved, though it no
  // longer counts in the rotation.
  ASSERT_EQ(fresh.GetEntryCount(), 4);
  EXPECT_EQ(fresh.GetEntry(0)->m_nFlag, 1);
  EXPECT_EQ(fresh.GetEntry(b)->m_nFlag, 0);
  // A position past the theme table does nothing.
  EXPECT_TRUE(Command(ID_TRAY_THEME_FIRST + 2));
  EXPECT_EQ(objSettings.m_pThemes->GetEntry(a)->m_nFlag, 1);
}

TEST_F(TrayMenuTest, ExchangeNeedsACurrentPictureThatExists) {
  OneImage();
  objSettings.m_lastWallpaperNumber = 0;
  EXPECT_TRUE(Command(ID_EXCHANGE_WALLPAPER));
  EXPECT_EQ(g_launched, std::vector<std::string>{
                            "http://www.quillbeam.example/"
                            "guestbook/thumbview.php?action=upload_form&who=dekorama"});
  EXPECT_TRUE(m_host.notices.empty());
  g_launched.clear();
  // Position 5 comes first, while the picture still exists, so only the position can be at fault.
  // Then the position is good and the file is deleted. Swapping the two would mix the causes.
  for (DWORD position : {(DWORD)5, (DWORD)0}) {
    objSettings.m_lastWallpaperNumber = position;
    if (position == 0) ::DeleteFileA(m_scratch.Path("a.bmp").c_str());
    EXPECT_TRUE(Command(ID_EXCHANGE_WALLPAPER));
  }
  EXPECT_TRUE(g_launched.empty());
  // One notice for each of the two refusals.
  EXPECT_EQ(m_host.notices, std::vector<std::string>(2, "Current wallpaper can`t be exchanged!"));
}

TEST_F(TrayMenuTest, PagesAndMailGoToTheShell) {
  for (UINT id : {(UINT)ID_TRAY_TELL_FRIEND, (UINT)ID_TRAY_MAIL, (UINT)ID_TRAY_DOWNLOAD_WALLPAPERS,
                  (UINT)ID_TRAY_DOWNLOAD_SKINS, (UINT)ID_DOWNLOAD_TEMPLATES,
                  (UINT)ID_TRAY_DOWNLOAD_CLOCKS}) {
    EXPECT_TRUE(Command(id)) << id;
  }
  // The launches are recorded in the order of the ids above, which is what the indexes below rely
  // on: 0 tell a friend, 1 the mail, 2 to 5 the download pages.
  ASSERT_EQ(g_launched.size(), 6u);
  // Tell a friend needs the tray window; the handlers stand for it here.
  EXPECT_EQ(g_launched[0], "http://www.quillbeam.example/tellafriend.shtml?who=dekorama");
  EXPECT_EQ(g_launched[1].find("mailto:support@"), 0u) << g_launched[1];
  EXPECT_NE(g_launched[1].find("Suggestion"), std::string::npos) << g_launched[1];
  for (size_t i = 2; i < g_launched.size(); ++i) {
    EXPECT_EQ(g_launched[i].find("http://www.quillbeam.example/"), 0u) << g_launched[i];
  }
  SetTrayWindowHandlers(NULL);
  g_launched.clear();
  // Without handlers the command still counts as handled but launches nothing, while opening the
  // list is reported as not handled.
  EXPECT_TRUE(Command(ID_TRAY_TELL_FRIEND));
  EXPECT_TRUE(g_launched.empty());
  EXPECT_FALSE(Command(ID_TRAY_OPEN));
}

TEST_F(TrayMenuTest, NotesSwitchRedrawsTheCurrentWallpaper) {
  objSettings.m_disableNotes = 0;
  EXPECT_TRUE(Command(ID_DISABLE_NOTES));
  EXPECT_EQ(objSettings.m_disableNotes, 1u);
  EXPECT_TRUE(Command(ID_DISABLE_NOTES));
  EXPECT_EQ(objSettings.m_disableNotes, 0u);
  EXPECT_EQ(g_requests, (std::vector<int>{kChangeCurrentAgain, kChangeCurrentAgain}));
}

// A desktop shell whose thread hangs: Progman, its view and a hidden list
// view, made on a thread that then stops handling messages until it is
// released (at its end, or after hangMs in any case).
class CHungShell {
 public:
  // Returns once the windows exist, or after 10 seconds at the latest, so a test checks list
  // before using it. The thread is started in the body, when the events and the flag it uses are
  // already set up.
  explicit CHungShell(DWORD hangMs)
      : m_ready(CreateEventA(NULL, TRUE, FALSE, NULL)),
        m_release(CreateEventA(NULL, TRUE, FALSE, NULL)) {
    m_thread = std::thread([this, hangMs] { Run(hangMs); });
    WaitForSingleObject(m_ready, 10000);
  }
  // Releasing first keeps the join from lasting the rest of the hang. The handles are closed after
  // the join because the thread may still be waiting on m_release.
  ~CHungShell() {
    SetEvent(m_release);
    m_thread.join();
    CloseHandle(m_ready);
    CloseHandle(m_release);
  }
  // Whether the shell still hangs, not released yet.
  bool StillHung() const { return !m_hangOver; }
  // Written by the shell's thread before it signals m_ready and read by the test after that wait,
  // so it needs no lock.
  HWND list = NULL;

 private:
  // The windows are created on this thread because Windows has a window's messages handled by the
  // thread that created it. When this thread stops, a message sent to them from another thread
  // gets no answer.
  void Run(DWORD hangMs) {
    INITCOMMONCONTROLSEX init = {sizeof(init), ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&init);
    WNDCLASSA cls = {};
    cls.lpfnWndProc = DefWindowProcA;
    cls.hInstance = GetModuleHandleA(NULL);
    cls.lpszClassName = "Progman";
    RegisterClassA(&cls);
    cls.lpszClassName = "SHELLDLL_DefView";
    RegisterClassA(&cls);
    // None of the three windows has WS_VISIBLE, so nothing appears on the screen and the icons
    // start out hidden.
    HWND progman = CreateWindowExA(0, "Progman", "Program Manager", WS_POPUP, 0, 0, 200, 200,
                                   NULL, NULL, cls.hInstance, NULL);
    HWND view = CreateWindowExA(0, "SHELLDLL_DefView", "", WS_CHILD, 0, 0, 200, 200, progman,
                                NULL, cls.hInstance, NULL);
    list = CreateWindowExA(0, WC_LISTVIEWA, "FolderView", WS_CHILD, 0, 0, 200, 200, view, NULL,
                           cls.hInstance, NULL);
    SetEvent(m_ready);
    // A plain wait does not deliver sent messages, and this makes the hang. It ends on release or
    // after hangMs, so a caller stuck in a send gets free in the end and the test fails instead of
    // blocking for good.
    WaitForSingleObject(m_release, hangMs);
    // Set before messages are handled again: a sender that had to wait for its answer returns
    // after this point and finds StillHung false.
    m_hangOver = true;
    MSG msg;
    while (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    // Takes the view and the list along as its children. The classes can be unregistered only when
    // no window of theirs is left, so this comes first.
    DestroyWindow(progman);
    UnregisterClassA("Progman", cls.hInstance);
    UnregisterClassA("SHELLDLL_DefView", cls.hInstance);
  }

  HANDLE m_ready;
  HANDLE m_release;
  // Atomic because this thread sets it while the test's thread may be reading it.
  std::atomic<bool> m_hangOver{false};
  std::thread m_thread;
};

TEST_F(TrayMenuTest, ShowingDesktopIconsDoesNotWaitForAHungShell) {
  objSettings.m_hideIcons = 1;
  // A minute is far longer than the command takes by itself, so a hang that is already over means
  // that the command waited. The destructor releases the shell early, so a passing test does not
  // take the minute.
  CHungShell shell(60000);
  ASSERT_NE(shell.list, (HWND)NULL);
  // The list has to be hidden beforehand, or the command would have nothing to show.
  ASSERT_FALSE(IsWindowVisible(shell.list));
  EXPECT_TRUE(Command(ID_HIDE_SHOW_ICONS));
  // A call that waits for the shell takes the whole hang.
  EXPECT_TRUE(shell.StillHung());
  EXPECT_EQ(objSettings.m_hideIcons, 0u);
}

}  // namespace
