// The themes window's edits in this process: sorting, removing, deleting
// with the file, disabling, renaming, moving and the folder association.
// Each edit ends with OK; the saved themes file is loaded into a fresh
// store, as the next start would.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <atomic>
#include <thread>

#include "resources/dekorama/ThemesWindowIds.h"
#include "support/ZipWriter.h"
#include "tests/themes/ThemesWindowFixture.h"
#include "themes/ThemesChoosers.h"
#include "themes/ThemesSort.h"

namespace {

// What the stand-in choosers answer: the folder chooser's folder (empty:
// cancel) and what it was started at.
std::string g_folderAnswer;
std::string g_folderStart;
int g_urlDialogs = 0;
std::string g_urlAnswer;
// The file dialog's buffer to leave (empty: cancel): one path, or a folder
// and names separated by zero bytes.
std::string g_fileAnswer;
std::string g_fileInitialDir;

BOOL StandInFolder(const char*, char* path, HWND) {
  g_folderStart = path;
  if (g_folderAnswer.empty()) return FALSE;
  lstrcpynA(path, g_folderAnswer.c_str(), MAX_PATH);
  return TRUE;
}

BOOL StandInUrl(CUrlEntryDialog& dialog) {
  ++g_urlDialogs;
  if (dialog.m_address != NULL) *dialog.m_address = g_urlAnswer.c_str();
  return TRUE;
}

BOOL StandInFile(CFileDialog& dialog) {
  g_fileInitialDir = dialog.m_ofn.lpstrInitialDir != NULL ? dialog.m_ofn.lpstrInitialDir : "";
  if (g_fileAnswer.empty() || g_fileAnswer.size() + 2 > dialog.m_ofn.nMaxFile) return FALSE;
  memset(dialog.m_ofn.lpstrFile, 0, dialog.m_ofn.nMaxFile);
  memcpy(dialog.m_ofn.lpstrFile, g_fileAnswer.data(), g_fileAnswer.size());
  return TRUE;
}

void MakeFile(const std::string& path, const std::string& content = "x") {
  std::ofstream(path.c_str(), std::ios::binary) << content;
}

BOOL Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

void RemoveTree(const std::string& folder) {
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((folder + "*").c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      const std::string name = found.cFileName;
      if (name == "." || name == "..") continue;
      if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        RemoveTree(folder + name + "\\");
      } else {
        SetFileAttributesA((folder + name).c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileA((folder + name).c_str());
      }
    } while (FindNextFileA(search, &found));
    FindClose(search);
  }
  RemoveDirectoryA(folder.c_str());
}

class ThemesEditTest : public ThemesWindowTest {
 protected:
  void SetUp() override {
    ThemesWindowTest::SetUp();
    char temp[MAX_PATH] = "";
    GetTempPathA(MAX_PATH, temp);
    m_dir = std::string(temp) + "dk_themes_edit\\";
    RemoveTree(m_dir);
    CreateDirectoryA(m_dir.c_str(), NULL);
    g_folderAnswer.clear();
    g_folderStart.clear();
    g_urlDialogs = 0;
    g_urlAnswer.clear();
    g_fileAnswer.clear();
    SetThemesChooserRunners({StandInFile, StandInFolder, StandInUrl});
    objSettings.m_delThemeWarn = 1;
    objSettings.m_delImageWarn = 1;
    objSettings.m_themeSyncRemoveBroken = 0;
    ResetLastSort();
    SetCursorPos(0, 0);  // no hover text on the status line
  }
  void TearDown() override {
    SetThemesChooserRunners({NULL, NULL, NULL});
    ThemesWindowTest::TearDown();
    RemoveTree(m_dir);
  }

  CThemesDialog& W() { return *m_window; }
  CThemeList& Store() { return *objSettings.m_pThemes; }
  void Command(UINT id) {
    SendMessageA(W().m_hWnd, WM_COMMAND, id, 0);
    PumpFor(20);
  }
  CString Status() {
    char text[512] = "";
    GetDlgItemTextA(W().m_hWnd, IDC_STATUS, text, sizeof(text));
    return text;
  }
  void ClearStatus() { SetDlgItemTextA(W().m_hWnd, IDC_STATUS, ""); }
  void Select(int entry) {
    W().m_list.ClearSelection();
    W().m_list.SetCurrentItem(RowOf(entry), 1, 1);
    W().RefreshCurrentEntry();
  }
  void SelectMany(const std::vector<int>& entries) {
    Select(entries[0]);
    for (int entry : entries) W().m_list.ToggleItemSelection(RowOf(entry), 1);
  }
  // The names of a theme's images in store order.
  std::string ThemeOrder(int theme) {
    std::string out;
    for (int slot = W().FindFirstThemeImage(theme); slot >= 0; W().FindNextThemeImage(theme, &slot)) {
      CString name = Store().GetEntry(slot)->m_sName;
      const int slash = name.ReverseFind('\\');
      out += std::string(name.Mid(slash + 1)) + " ";
    }
    return out;
  }
  // The rows of a theme as the list shows them.
  std::string RowOrder(int theme) {
    std::string out;
    const HTLITEM themeRow = RowOf(theme);
    for (HTLITEM row = W().m_list.GetFirstChildItem(themeRow); row != TLI_NONE;
         row = W().m_list.GetNextSiblingItem(row)) {
      CString name = W().m_list.GetItemText(row, 0);
      out += std::string(name.Mid(name.ReverseFind('\\') + 1)) + " ";
    }
    return out;
  }
  void Sort(UINT command) {
    ClearStatus();
    Command(command);
    ASSERT_TRUE(PumpUntil([&] { return Status().Find("Sort completed") >= 0; }, 20000));
    PumpFor(20);
  }
  // OK, then the themes file read into fresh (the next start).
  void OkAndReload(CThemeList& fresh) {
    HWND window = W().m_hWnd;
    SendMessageA(window, WM_COMMAND, IDOK, 0);
    PumpFor(50);
    ASSERT_FALSE(IsWindow(window));
    m_window = NULL;
    fresh.LoadThemes(SavedPath());
  }
  CString SavedPath() {
    return ResolveThemesFilePath(NULL, GetConfigFilePrefix(), objSettings.m_SaveTo);
  }
  std::string SavedText() {
    CString text;
    ReadFileToString(SavedPath(), text);
    return (const char*)text;
  }
  // The names of a theme's images in a store, by title.
  static std::string Images(CThemeList& store, const char* title) {
    int theme = -1;
    std::string out;
    for (int i = 0; i < store.GetEntryCount(); ++i) {
      CWallpaperEntry* e = store.GetEntry(i);
      if (e == NULL) continue;
      if (e->IsTheme()) theme = e->m_sName == title ? i : theme;
      if (e->IsImage() && e->m_nWeightOrTheme == theme && theme >= 0) {
        out += std::string(e->m_sName) + " ";
      }
    }
    return out;
  }

  static CWallpaperEntry* ThemeNamed(CThemeList& store, const char* title) {
    for (int i = 0; i < store.GetEntryCount(); ++i) {
      CWallpaperEntry* e = store.GetEntry(i);
      if (e != NULL && e->IsTheme() && e->m_sName == title) return e;
    }
    static CWallpaperEntry none;
    return &none;
  }

  std::string m_dir;
};

TEST_F(ThemesEditTest, SortByNameTwiceThenTypeAnotherThemeBetweenAndOne) {
  const int t = AddTheme("T", 1, 0);
  AddImage("C:\\p\\b.jpg", t, 0);
  AddImage("C:\\p\\c.bmp", t, 0);
  const int other = AddTheme("O", 1, 0);
  const int single = AddImage("C:\\p\\only.gif", other, 0);
  AddImage("C:\\q\\a.jpg", t, 0);
  AddImage("C:\\p\\a.gif", t, 0);
  Open();
  Select(t);
  Sort(32935);
  EXPECT_EQ("a.gif b.jpg c.bmp a.jpg ", ThemeOrder(t));  // C:\P\ before C:\Q\.
  EXPECT_EQ("a.gif b.jpg c.bmp a.jpg ", RowOrder(t));
  EXPECT_EQ(single, W().FindFirstThemeImage(other));  // other slots stay
  Sort(32935);
  EXPECT_EQ("a.jpg c.bmp b.jpg a.gif ", ThemeOrder(t));
  // Another theme in between: ascending again; a theme of one image keeps it.
  Select(single);
  Sort(32937);
  EXPECT_EQ("only.gif ", ThemeOrder(other));
  Select(t);
  Sort(32935);
  EXPECT_EQ("a.gif b.jpg c.bmp a.jpg ", ThemeOrder(t));
  // By type after by name on the same theme: type order reversed.
  Sort(32936);
  EXPECT_EQ("a.jpg b.jpg a.gif c.bmp ", ThemeOrder(t));
  EXPECT_EQ("a.jpg b.jpg a.gif c.bmp ", RowOrder(t));
  // Unreadable dimensions sort as 0 by 0, by path.
  Select(other);
  Sort(32941);
  CThemeList fresh;
  OkAndReload(fresh);
  EXPECT_EQ("C:\\q\\a.jpg C:\\p\\b.jpg C:\\p\\a.gif C:\\p\\c.bmp ", Images(fresh, "T"));
}

TEST_F(ThemesEditTest, EditsDuringALongSortAreRefusedWithoutHanging) {
  const int t = AddTheme("Big", 1, 0);
  for (int i = 0; i < 3000; ++i) {
    char path[64];
    sprintf(path, "C:\\big\\%04d.jpg", (i * 7919) % 3000);
    AddImage(path, t, 0);
  }
  Open();
  Select(t);
  {
    // The window's lock held: the sort is entered but waits for it.
    CSingleLock held(&W().csEntries, TRUE);
    SendMessageA(W().m_hWnd, WM_COMMAND, 32935, 0);
    ASSERT_TRUE(PumpUntil([&] { return W().iSortBusy > 0; }, 5000));
    const DWORD start = GetTickCount();
    EXPECT_EQ(0, W().DropFiles(MakeDrop({"C:\\d\\new.bmp"})));
    g_urlAnswer = "http://h/x.jpg";
    SendMessageA(W().m_hWnd, WM_COMMAND, 32895, 0);
    EXPECT_EQ(0, g_urlDialogs);
    SendMessageA(W().m_hWnd, WM_COMMAND, 32936, 0);  // a second sort: nothing
    // A wait for the sort would last as long as this lock is held, for
    // ever; a refusal takes a moment, on a slow machine some seconds.
    EXPECT_LT(GetTickCount() - start, 15000u);
  }
  ClearStatus();
  ASSERT_TRUE(PumpUntil([&] { return Status().Find("Sort completed") >= 0; }, 60000));
  PumpFor(100);
  EXPECT_EQ(0, W().iSortBusy);
  EXPECT_EQ(3001, Store().GetEntryCount());
  const std::string order = ThemeOrder(t);
  EXPECT_EQ(0u, order.find("0000.jpg 0001.jpg 0002.jpg "));
  EXPECT_EQ(CString("C:\\big\\2999.jpg"), W().m_list.GetItemText(W().m_list.GetLastChildItem(RowOf(t)), 0));
}

// A pack or a sort holds the window's lock on its worker: adding
// pictures and importing a list refuse at once, as the other edits do,
// instead of waiting for the worker.
TEST_F(ThemesEditTest, AddingPicturesAndListsRefuseWhileAPackOrASortRuns) {
  const std::string picture = m_dir + "x.jpg", list = m_dir + "list.txt";
  MakeFile(picture);
  MakeFile(list, picture + "\n");
  const int t = AddTheme("T", 1, 0);
  AddImage("C:\\t\\a.jpg", t, 0);
  Open();
  Select(t);
  for (LONG* busy : {&W().iPackBusy, &W().iSortBusy}) {
    // The stand-in worker holds the lock until the edits are done, or for a
    // minute in any case, so that edits that wait for it end; it then tells.
    std::atomic<bool> held(false), release(false), gaveUp(false);
    std::thread worker([&] {
      CSingleLock hold(&W().csEntries, TRUE);
      InterlockedExchange(busy, 1);
      held = true;
      const DWORD start = GetTickCount();
      while (!release && GetTickCount() - start < 60000) Sleep(10);
      gaveUp = !release;
      InterlockedExchange(busy, 0);
    });
    while (!held) Sleep(5);
    const int entries = Store().GetEntryCount();
    const int notices = g_tray->m_requests;
    g_fileAnswer = picture;
    SendMessageA(W().m_hWnd, WM_COMMAND, 32826, 0);
    g_fileAnswer = list;
    SendMessageA(W().m_hWnd, WM_COMMAND, 32963, 0);
    release = true;
    worker.join();
    PumpFor(50);
    EXPECT_FALSE(gaveUp.load()) << (busy == &W().iPackBusy ? "pack" : "sort");
    EXPECT_EQ(entries, Store().GetEntryCount());
    EXPECT_EQ(notices + 2, g_tray->m_requests);
  }
}

// The window's own edits leave each theme row with its images total, and
// a renamed image's new name reaches the preview and the status line.
TEST_F(ThemesEditTest, EditsKeepTheImageTotalsAndARenameReachesThePreview) {
  const std::string pics = m_dir + "pics\\", one = m_dir + "one.jpg";
  CreateDirectoryA(pics.c_str(), NULL);
  MakeFile(pics + "p1.jpg");
  MakeFile(pics + "p2.jpg");
  MakeFile(one);
  const int t = AddTheme("T", 1, 0);
  const int first = AddImage(one.c_str(), t, 0);
  Store().RebuildRotation("", FALSE);
  Open();
  auto rowText = [&] { return std::string(W().m_list.GetItemText(RowOf(t), 0)); };
  EXPECT_EQ("T (Images total: 1)", rowText());
  Select(t);
  g_folderAnswer = pics;
  Command(32833);
  EXPECT_EQ("T (Images total: 3)", rowText());

  Select(first);
  {
    CSingleLock hold(&W().m_previewLock, TRUE);
    W().m_shownPath = one.c_str();
    W().sPreviewFile = one.c_str();
  }
  const std::string renamed = m_dir + "renamed.jpg";
  CString text = renamed.c_str();
  ClearStatus();
  ASSERT_EQ(0, W().OnListEditEnd(first, 0, text, 0));
  EXPECT_EQ(CString(renamed.c_str()), W().m_shownPath);
  EXPECT_EQ(CString(renamed.c_str()), W().sPreviewFile);
  EXPECT_NE(-1, Status().Find(renamed.c_str()));

  Select(first);
  Command(32829);
  EXPECT_EQ("T (Images total: 2)", rowText());
}

// "Rename theme" edits the bare title; however the edit ends (Enter with a
// new title, Enter on an emptied field, Esc) the row shows the title with
// its images total again.
TEST_F(ThemesEditTest, RenamingAThemeKeepsItsImagesTotal) {
  const int t = AddTheme("T", 1, 0);
  const int first = AddImage("C:\\pics\\one.jpg", t, 0);
  AddImage("C:\\pics\\two.jpg", t, 0);
  Store().RebuildRotation("", FALSE);
  Open();
  auto rowText = [&] { return std::string(W().m_list.GetItemText(RowOf(t), 0)); };
  ASSERT_EQ("T (Images total: 2)", rowText());
  const struct {
    const char* typed;  // null: the field left as it is
    UINT key;
    const char* title;
  } cases[] = {
      {"Renamed theme", VK_RETURN, "Renamed theme"},
      {"", VK_RETURN, "Renamed theme"},
      {"Not taken", VK_ESCAPE, "Renamed theme"},
  };
  for (const auto& c : cases) {
    Select(first);  // an image row: the command renames its theme
    Command(265);
    HWND editor = GetDlgItem(W().m_list.m_hWnd, TLC_EDIT);
    ASSERT_TRUE(editor != NULL) << c.typed;
    char shown[128] = "";
    GetWindowTextA(editor, shown, sizeof(shown));
    EXPECT_STREQ((const char*)Store().GetEntry(t)->m_sName, shown) << "the bare title";
    SetWindowTextA(editor, c.typed);
    PostMessageA(editor, WM_KEYDOWN, c.key, 0);
    ASSERT_TRUE(PumpUntil([&] { return !IsWindow(editor); }, 5000)) << c.typed;
    const std::string row = std::string(c.title) + " (Images total: 2)";
    PumpUntil([&] { return rowText() == row; }, 1000);
    EXPECT_EQ(std::string(c.title), std::string(Store().GetEntry(t)->m_sName)) << c.typed;
    EXPECT_EQ(row, rowText()) << c.typed;
  }
}

// F2 edits the row's name: on a theme row the theme's bare title (as
// "Rename theme" does), on an image row the image's path.
TEST_F(ThemesEditTest, F2RenamesTheRowItIsPressedOn) {
  const int t = AddTheme("T", 1, 0);
  const int image = AddImage("C:\\pics\\one.jpg", t, 0);
  Store().RebuildRotation("", FALSE);
  Open();
  const struct {
    int row;
    const char* shown;
  } cases[] = {{t, "T"}, {image, "C:\\pics\\one.jpg"}};
  for (const auto& c : cases) {
    Select(c.row);
    SetFocus(W().m_list.m_hWnd);
    PostMessageA(W().m_list.m_hWnd, WM_KEYDOWN, VK_F2, 0);
    PumpFor(50);
    HWND editor = GetDlgItem(W().m_list.m_hWnd, TLC_EDIT);
    ASSERT_TRUE(editor != NULL) << c.shown;
    char shown[128] = "";
    GetWindowTextA(editor, shown, sizeof(shown));
    EXPECT_STREQ(c.shown, shown);
    PostMessageA(editor, WM_KEYDOWN, VK_ESCAPE, 0);
    ASSERT_TRUE(PumpUntil([&] { return !IsWindow(editor); }, 5000)) << c.shown;
    EXPECT_EQ(1, W().m_list.GetCheck(RowOf(t), 0)) << "the theme stays in the rotation";
  }
  auto rowText = [&] { return std::string(W().m_list.GetItemText(RowOf(t), 0)); };
  PumpUntil([&] { return rowText() == "T (Images total: 1)"; }, 1000);
  EXPECT_EQ("T (Images total: 1)", rowText());
}

TEST_F(ThemesEditTest, RemovingImagesAndThemes) {
  FixtureAB();
  std::vector<int> more;
  for (int i = 0; i < 4; ++i) {
    char path[32];
    sprintf(path, "C:\\b\\%d.jpg", i);
    more.push_back(AddImage(path, m_b, 0));
  }
  Open();
  // Five rows: reported with their count.
  SelectMany({m_images[0], more[0], more[1], more[2], more[3]});
  ClearStatus();
  Command(32829);
  EXPECT_NE(-1, Status().Find("Image(s) removed: 5"));
  EXPECT_EQ(NULL, Store().GetEntry(more[2]));
  // One row: removed, not reported.
  Select(m_images[1]);
  ClearStatus();
  Command(32829);
  EXPECT_EQ(NULL, Store().GetEntry(m_images[1]));
  EXPECT_EQ(CString(""), Status());
  // "Delete theme" on B of two (the answer is remembered as Yes): its
  // images first, then the theme; the total weight loses B's 50.
  const LONG before = W().iTotalWeight;
  Select(m_b);
  Command(32958);
  EXPECT_EQ(NULL, Store().GetEntry(m_b));
  EXPECT_TRUE(W().m_list.ItemExists(RowOf(m_a)));
  EXPECT_EQ(before - 50, W().iTotalWeight);
  EXPECT_EQ(1, W().aThemeRows.GetSize());
  // Never the last theme.
  Select(m_a);
  Command(32958);
  ASSERT_NE((CWallpaperEntry*)NULL, Store().GetEntry(m_a));
  // A theme renamed in place: the trimmed text is its title; a toggled
  // check box (no text) sets its active flag.
  CString title = " Kept ";
  EXPECT_EQ(0, W().OnListEditEnd(m_a, 0, title, 1));
  EXPECT_EQ(CString("Kept"), title);
  CString none;
  EXPECT_EQ(0, W().OnListEditEnd(m_a, 0, none, 0));
  EXPECT_EQ(0, Store().GetEntry(m_a)->m_nFlag);
  EXPECT_EQ(0, W().OnListEditEnd(m_a, 0, none, 1));
  CThemeList fresh;
  OkAndReload(fresh);
  EXPECT_EQ("C:\\pics\\three.png ", Images(fresh, "Kept"));
  EXPECT_EQ(1, ThemeNamed(fresh, "Kept")->m_nFlag);
  EXPECT_EQ(2, fresh.GetEntryCount());
}

TEST_F(ThemesEditTest, DeleteWithFileGoesToTheTrashArchiveMembersAreRefused) {
  // Wine's recycle bin is the desktop's trash when its folders exist.
  const char* home = getenv("HOME");
  std::string trash;
  if (home != NULL && home[0] == '/') {
    trash = std::string("Z:") + home + "\\.local\\share\\Trash\\";
    for (char& c : trash) c = c == '/' ? '\\' : c;
    for (const char* part : {"\\.local", "\\.local\\share", "\\.local\\share\\Trash",
                             "\\.local\\share\\Trash\\files", "\\.local\\share\\Trash\\info"}) {
      CreateDirectoryA((std::string("Z:") + home + part).c_str(), NULL);
    }
  }
  const std::string victim = m_dir + "dk_victim_7351.jpg";
  MakeFile(victim);
  const int t = AddTheme("T", 1, 0);
  AddTheme("U", 1, 0);
  const int image = AddImage(victim.c_str(), t, 0);
  const int member = AddImage("C:\\x\\pack.zip\\in.jpg", t, 0);
  Open();
  Select(image);
  Command(32930);
  EXPECT_EQ(NULL, Store().GetEntry(image));
  EXPECT_FALSE(Exists(victim));
  if (!trash.empty()) {
    const std::string trashed = trash + "files\\dk_victim_7351.jpg";
    EXPECT_TRUE(Exists(trashed));
    DeleteFileA(trashed.c_str());
    DeleteFileA((trash + "info\\dk_victim_7351.jpg.trashinfo").c_str());
  }
  Select(member);
  ClearStatus();
  Command(32930);
  EXPECT_EQ(NULL, Store().GetEntry(member));
  EXPECT_NE(-1, Status().Find("File is in the archive and can`t be deleted!"));
}

TEST_F(ThemesEditTest, DisableRenameMoveAndFolderAssociationReachTheFile) {
  const std::string one = m_dir + "one.jpg", two = m_dir + "two.jpg", taken = m_dir + "taken.jpg";
  MakeFile(one);
  MakeFile(two);
  MakeFile(taken);
  const int a = AddTheme("A", 1, 0);
  const int b = AddTheme("B", 1, 0);
  const int first = AddImage(one.c_str(), a, 0);
  const int second = AddImage(two.c_str(), a, 0);
  const int web = AddImage("http://h/old.jpg", a, 0);
  const int member = AddImage("C:\\x\\p.zip\\in.jpg", a, 0);
  const int third = AddImage("C:\\b\\three.jpg", b, 0);
  const int c = AddTheme("C", 1, 0);
  Store().GetEntry(a)->SetFolderAttribute("", "C:\\old\\<LAST-CHECK:5>");
  Open();
  CThemesDialog& w = W();

  // Disable.
  Select(second);
  Command(32952);
  EXPECT_EQ(1, Store().GetEntry(second)->m_nFlag);
  EXPECT_EQ(78, w.m_list.GetItemImage(RowOf(second), 0));

  // Rename: the file moves; an existing name, a case-only change and an
  // archive member are refused; a web address changes only its text.
  const struct {
    int entry;
    std::string text;
    LRESULT answer;
  } renames[] = {
      {first, "  " + m_dir + "renamed.jpg ", 0},
      {second, taken, -1},
      {second, m_dir + "TWO.JPG", -1},
      {member, "C:\\x\\p.zip\\other.jpg", -1},
      {second, "two.jpg", -1},  // a drive path may not lose its drive
      {web, "http://h/new.jpg", 0},
  };
  for (const auto& r : renames) {
    CString text = r.text.c_str();
    EXPECT_EQ(r.answer, w.OnListEditEnd(r.entry, 0, text, 0)) << r.text;
  }
  EXPECT_EQ(CString((m_dir + "renamed.jpg").c_str()), Store().GetEntry(first)->m_sName);
  EXPECT_TRUE(Exists(m_dir + "renamed.jpg"));
  EXPECT_FALSE(Exists(one));
  EXPECT_TRUE(Exists(two));
  EXPECT_EQ(CString(two.c_str()), Store().GetEntry(second)->m_sName);
  EXPECT_EQ(CString("http://h/new.jpg"), Store().GetEntry(web)->m_sName);
  // A rename that the file system refuses leaves path and file alone.
  CString missing = (m_dir + "none\\deeper\\x.jpg").c_str();
  CWallpaperEntry* ghost = Store().GetEntry(AddImage("C:\\gone\\ghost.jpg", a, 0));
  EXPECT_EQ(-1, w.OnListEditEnd(Store().GetEntryCount() - 1, 0, missing, 0));
  EXPECT_EQ(CString("C:\\gone\\ghost.jpg"), ghost->m_sName);

  // Move: to the end of B; to its own theme: to the end of A.
  Select(first);
  Command(kMoveToFirstCommand + 1);
  EXPECT_EQ(NULL, Store().GetEntry(first));
  Select(third);
  Command(kMoveToFirstCommand + 1);
  Select(web);
  Command(kMoveToFirstCommand);  // its own theme A

  // The folder association: chosen, then cancelled (tags go too).
  Select(a);
  g_folderAnswer = "C:\\chosen";
  Command(32943);
  EXPECT_EQ("C:\\old\\", g_folderStart);
  EXPECT_EQ(CString("C:\\chosen\\"), Store().GetEntry(a)->m_sAttributes);
  g_folderAnswer.clear();
  Command(32943);
  EXPECT_EQ(CString(""), Store().GetEntry(a)->m_sAttributes);
  // "FolderSync at startup" on C (without a folder, so the load keeps it).
  Select(c);
  Command(32929);

  CThemeList fresh;
  OkAndReload(fresh);
  // A disabled image keeps its place in its theme.
  EXPECT_EQ(two + " C:\\x\\p.zip\\in.jpg C:\\gone\\ghost.jpg http://h/new.jpg ",
            Images(fresh, "A"));
  EXPECT_EQ(m_dir + "renamed.jpg C:\\b\\three.jpg ", Images(fresh, "B"));
  const std::string saved = SavedText();
  EXPECT_NE(std::string::npos, saved.find("[B]"));
  EXPECT_EQ(1, ThemeNamed(fresh, "C")->m_nSyncAtStart);
  EXPECT_NE(std::string::npos, saved.find("<f-sync value=\"1\"/>"));
  EXPECT_EQ(0, ThemeNamed(fresh, "A")->m_nSyncAtStart);
  EXPECT_EQ(CString(""), ThemeNamed(fresh, "A")->m_sAttributes);
}

// A zip archive at path holding the given member names (each a copy of a
// small file).
void MakeArchive(const std::string& path, const std::vector<std::string>& members,
                 const std::string& source) {
  CZipWriter zip;
  ASSERT_TRUE(zip.Open(path.c_str()));
  for (const std::string& m : members) ASSERT_EQ(1, zip.AddFile(source.c_str(), m.c_str()));
  ASSERT_TRUE(zip.Close());
}

TEST_F(ThemesEditTest, AddingFilesFoldersUrlsAndArchives) {
  const int t = AddTheme("T", 1, 0);
  const int first = AddImage("C:\\t\\first.jpg", t, 0);
  AddTheme("U", 1, 0);
  const std::string pics = m_dir + "pics\\";
  CreateDirectoryA(pics.c_str(), NULL);
  for (const char* name : {"p1.jpg", "p2.png", "p3.htm"}) MakeFile(pics + name);
  Open();

  // Three files with an image of T selected: all three go to T.
  objSettings.WriteText(objSettings.m_openDir, "C:\\start\\");
  Select(first);
  g_fileAnswer = pics.substr(0, pics.size() - 1) + std::string("\0p1.jpg\0p2.png\0p3.htm", 22);
  ClearStatus();
  Command(32826);
  EXPECT_EQ("C:\\start\\", g_fileInitialDir);
  EXPECT_EQ("first.jpg p1.jpg p2.png p3.htm ", ThemeOrder(t));
  EXPECT_NE(-1, Status().Find("Image(s) added: 3"));
  EXPECT_EQ(CString((pics + "p3.htm").c_str()), objSettings.ReadText(objSettings.m_openDir));
  EXPECT_EQ(22, W().m_list.GetItemImage(RowOf(Store().GetEntryCount() - 1), 0));
  // Cancelled: nothing, and the folder stays.
  g_fileAnswer.clear();
  Command(32826);
  EXPECT_EQ(CString((pics + "p3.htm").c_str()), objSettings.ReadText(objSettings.m_openDir));

  // "Sync with folder NOW" twice: the folder's new images once.
  MakeFile(pics + "p4.bmp");
  Store().GetEntry(t)->SetFolderAttribute("", pics.c_str());
  Select(t);
  Command(32931);
  EXPECT_EQ("first.jpg p1.jpg p2.png p3.htm p4.bmp ", ThemeOrder(t));
  ClearStatus();
  Command(32931);
  EXPECT_EQ("first.jpg p1.jpg p2.png p3.htm p4.bmp ", ThemeOrder(t));
  EXPECT_NE(-1, Status().Find("No new images added!"));

  // "Add URL": left at "http://" nothing; a typed address as typed.
  g_urlAnswer = "http://";
  Command(32895);
  g_urlAnswer = "http://H/x.JPG";
  Command(32895);
  EXPECT_EQ(2, g_urlDialogs);
  EXPECT_EQ("first.jpg p1.jpg p2.png p3.htm p4.bmp http://H/x.JPG ", ThemeOrder(t));

  // An archive's pictures as archive member paths.
  const std::string zip = m_dir + "x.zip";
  MakeArchive(zip, {"a.jpg", "notes.txt", "sub/b.gif"}, pics + "p1.jpg");
  g_fileAnswer = zip;
  Command(32962);
  EXPECT_NE(-1, Store().GetEntry(Store().GetEntryCount() - 2)->m_sName.Find("x.zip\\a.jpg"));
  EXPECT_NE(-1, Store().GetEntry(Store().GetEntryCount() - 1)->m_sName.Find("x.zip\\sub\\b.gif"));

  // "Add themes from folder" on a\b, with a's files on both sides of b's
  // in the scan's order: one theme a and one theme b.
  const std::string tree = m_dir + "tree\\";
  CreateDirectoryA(tree.c_str(), NULL);
  CreateDirectoryA((tree + "a").c_str(), NULL);
  CreateDirectoryA((tree + "a\\b").c_str(), NULL);
  MakeFile(tree + "a\\1.jpg");
  MakeFile(tree + "a\\b\\y.jpg");
  MakeFile(tree + "a\\z.jpg");
  objSettings.m_loadDirsRecursively = 1;
  g_folderAnswer = tree;
  Command(32969);
  EXPECT_EQ(4, W().aThemeRows.GetSize());
  EXPECT_EQ(tree, std::string(objSettings.m_lastChosenFolder));

  CThemeList fresh;
  OkAndReload(fresh);
  EXPECT_EQ(tree + "a\\1.jpg " + tree + "a\\z.jpg ", Images(fresh, "a"));
  EXPECT_EQ(tree + "a\\b\\y.jpg ", Images(fresh, "b"));
  EXPECT_NE(std::string::npos, Images(fresh, "T").find("http://H/x.JPG " + zip + "\\a.jpg "));
}

TEST_F(ThemesEditTest, ImageListsTextArchivesAndBadInput) {
  AddTheme("T", 1, 0);
  const std::string fx = m_dir + "fx\\";
  CreateDirectoryA(fx.c_str(), NULL);
  MakeFile(fx + "a.jpg");
  MakeFile(fx + "b.tiff");
  const std::string zip = m_dir + "x.zip";
  MakeArchive(zip, {"in.jpg"}, fx + "a.jpg");
  const std::string list = m_dir + "list.txt";
  MakeFile(list, "<" + fx + "a.JPG>\r\n" + fx + "b.tiff http://h/y.gif\n" + fx +
                     "none.zip\\q.jpg " + zip + "\\in.jpg " + zip + "\\missing.jpg\n");
  Open();
  g_fileAnswer = list;
  ClearStatus();
  Command(32963);
  ASSERT_EQ(2, W().aThemeRows.GetSize());
  const int made = (int)W().aThemeRows[1];
  EXPECT_EQ(CString("Theme #2"), Store().GetEntry(made)->m_sName);
  EXPECT_EQ("a.JPG b.tiff in.jpg ", ThemeOrder(made));
  EXPECT_NE(-1, Status().Find("Images found: 3"));

  // A binary list and an empty one: nothing added, nothing reported.
  const std::string binary = m_dir + "bin.dat";
  MakeFile(binary, std::string("\0C:\\fx\\a.jpg", 12));
  const std::string empty = m_dir + "empty.txt";
  MakeFile(empty, "");
  const int entries = Store().GetEntryCount();
  for (const std::string& file : {binary, empty}) {
    g_fileAnswer = file;
    ClearStatus();
    Command(32963);
    EXPECT_EQ(entries, Store().GetEntryCount()) << file;
    EXPECT_EQ(CString(""), Status()) << file;
  }

  // A corrupt ".wsz" is reported, then read as text.
  const std::string wsz = m_dir + "skin.wsz";
  MakeFile(wsz, "PK\3\4 broken " + fx + "b.tiff");
  g_fileAnswer = wsz;
  const int notices = g_tray->m_requests;
  objSettings.m_reportInfAlerts = 0;
  Command(32963);
  objSettings.m_reportInfAlerts = 1;
  EXPECT_GT(g_tray->m_requests, notices);
  ASSERT_EQ(3, W().aThemeRows.GetSize());
  EXPECT_EQ("b.tiff ", ThemeOrder((int)W().aThemeRows[2]));

  CThemeList fresh;
  OkAndReload(fresh);
  EXPECT_EQ(fx + "a.JPG " + fx + "b.tiff " + zip + "\\in.jpg ", Images(fresh, "Theme #2"));
}

TEST_F(ThemesEditTest, DuplicatesGoToTheFinderAndItsDeletionsLeaveTheTheme) {
  ASSERT_NE((HMODULE)NULL, objSettings.m_hDedupor);
  const std::string log = m_dir + "dedupor.log";
  SetEnvironmentVariableA("DK_DEDUPOR_LOG", log.c_str());
  objSettings.m_skipHelpToDup = 1;
  const std::string kept = m_dir + "a.jpg", dupe = m_dir + "a_dupe.jpg";
  MakeFile(kept);
  MakeFile(dupe);
  const int t = AddTheme("T", 1, 0);
  AddImage(kept.c_str(), t, 0);
  AddImage(dupe.c_str(), t, 0);
  AddImage((m_dir + "missing.jpg").c_str(), t, 0);
  AddImage("http://h/u.jpg", t, 0);
  const int other = AddTheme("O", 1, 0);
  AddImage((m_dir + "o.jpg").c_str(), other, 0);
  Open();
  Select(t);
  Command(32970);
  SetEnvironmentVariableA("DK_DEDUPOR_LOG", NULL);
  CString listed;
  ReadFileToString(log.c_str(), listed);
  // The pictures that can be shown, one a line; the other theme not.
  EXPECT_EQ(kept + "\r\n" + dupe + "\r\nhttp://h/u.jpg\r\n", std::string(listed));
  EXPECT_FALSE(Exists(dupe));
  // The finder's deletion is gone from the theme, with the broken image.
  EXPECT_EQ("a.jpg http://h/u.jpg ", ThemeOrder(t));
  EXPECT_EQ("o.jpg ", ThemeOrder(other));
}

}  // namespace
