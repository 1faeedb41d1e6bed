// The file and folder choosers through a stand-in for the system dialogs,
// and the download pages through a recording launcher; one real launch
// reaches the browser script that Wine runs for web addresses.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "classlib/CommonDialogs.h"
#include "classlib/Win.h"
#include "controls/OptionsDialog.h"
#include "engine/AppSettings.h"
#include "engine/PathChoosers.h"
#include "shell/FileDialogs.h"
#include "support/ShellLaunch.h"
#include "support/Translation.h"
#include "tests/support/ShellRequestRecorder.h"
#include "tests/support/TimerSteps.h"

namespace {

// What one stand-in dialog saw and does.
struct DialogCall {
  std::string initialName;
  std::string initialDir;
  DWORD flags = 0;
  LONG openDialogs = 0;
};

std::vector<DialogCall> g_calls;
// Per call: the buffer to leave behind (empty: cancel) and the error.
std::vector<std::pair<std::string, DWORD>> g_answers;
// Runs once, inside the next stand-in dialog or launch.
std::function<void()> g_during;

void RunDuring() {
  std::function<void()> during = std::move(g_during);
  g_during = nullptr;
  if (during) during();
}

BOOL StandInDialog(CFileDialog& dialog, DWORD* error) {
  DialogCall call;
  call.initialName = dialog.m_ofn.lpstrFile;
  call.initialDir = dialog.m_ofn.lpstrInitialDir != NULL ? dialog.m_ofn.lpstrInitialDir : "";
  call.flags = dialog.m_ofn.Flags;
  call.openDialogs = objSettings.m_openDialogCounter;
  g_calls.push_back(call);
  RunDuring();
  const size_t n = g_calls.size() - 1;
  if (n >= g_answers.size() || g_answers[n].first.empty()) {
    *error = n < g_answers.size() ? g_answers[n].second : 0;
    return FALSE;
  }
  // The answer may hold zero bytes (several files); it ends with two.
  const std::string& answer = g_answers[n].first;
  memset(dialog.m_ofn.lpstrFile, 0, dialog.m_ofn.nMaxFile);
  memcpy(dialog.m_ofn.lpstrFile, answer.data(), answer.size());
  return TRUE;
}

std::string g_folderAnswer;
std::string g_folderInitial;
std::string g_folderTitle;

BOOL StandInFolderChooser(const char* title, char* path, HWND) {
  g_folderTitle = title;
  g_folderInitial = path;
  RunDuring();
  if (g_folderAnswer.empty()) return FALSE;
  lstrcpynA(path, g_folderAnswer.c_str(), MAX_PATH);
  return TRUE;
}

std::vector<std::string> g_launched;

INT_PTR RecordLaunch(const CShellLaunchRequest& request) {
  g_launched.push_back(std::string(request.verb) + " " + (const char*)request.file);
  RunDuring();
  return 42;
}

class FileDialogsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_calls.clear();
    g_answers.clear();
    g_during = nullptr;
    g_folderAnswer.clear();
    g_launched.clear();
    SetFileDialogRunner(StandInDialog);
    SetFolderChooserRunner(StandInFolderChooser);
    SetShellLaunchHandler(RecordLaunch);
    objSettings.WriteText(objSettings.m_openDir, "C:\\Pictures\\");
    objSettings.WriteText(objSettings.m_makerSiteUrl, "http://www.quillbeam.example/");
  }
  void TearDown() override {
    SetFileDialogRunner(NULL);
    SetFolderChooserRunner(NULL);
    SetShellLaunchHandler(NULL);
    *GetApplicationLang() = 0;
  }
};

TEST_F(FileDialogsTest, RefusedInitialNameIsTriedOnceMoreWithoutIt) {
  // Refused, then chosen.
  g_answers = {{"", FNERR_INVALIDFILENAME}, {"C:\\backup\\list.txt", 0}};
  CString target = "bad|name?.txt";
  EXPECT_EQ(1, BrowseForFile(kAnyFilesFilter, &target, NULL, 0, 1, NULL, 0, NULL));
  ASSERT_EQ(2u, g_calls.size());
  EXPECT_EQ("bad|name?.txt", g_calls[0].initialName);
  EXPECT_EQ("", g_calls[1].initialName);
  EXPECT_EQ("C:\\backup\\list.txt", std::string(target));

  // Refused, then cancelled: no third dialog, nothing stored.
  g_calls.clear();
  g_answers = {{"", FNERR_INVALIDFILENAME}, {"", FNERR_INVALIDFILENAME}};
  target = "bad|name?.txt";
  EXPECT_EQ(0, BrowseForFile(kAnyFilesFilter, &target, NULL, 0, 1, NULL, 1, NULL));
  EXPECT_EQ(2u, g_calls.size());
  EXPECT_EQ("bad|name?.txt", std::string(target));

  // A plain cancel, or a refusal of a name already forced empty: one dialog.
  for (int forcedEmpty = 0; forcedEmpty < 2; ++forcedEmpty) {
    g_calls.clear();
    g_answers = {{"", forcedEmpty ? (DWORD)FNERR_INVALIDFILENAME : 0}};
    EXPECT_EQ(0, BrowseForFile(kAnyFilesFilter, &target, NULL, forcedEmpty, 1, NULL, 1, NULL));
    EXPECT_EQ(1u, g_calls.size());
  }
}

TEST_F(FileDialogsTest, SeveralChosenFilesAreAllListed) {
  g_answers = {{std::string("C:\\pics\0a.jpg\0b b.png\0\0", 24), 0}};
  CString unused = "ignored";
  CStringArray list;
  list.Add("C:\\earlier.jpg");
  EXPECT_EQ(1, BrowseForFile("Pictures|*.jpg;*.png||", &unused, NULL, 0, 1, NULL, 1, &list));
  ASSERT_EQ(3, list.GetSize());
  EXPECT_EQ("C:\\earlier.jpg", std::string(list[0]));
  EXPECT_EQ("C:\\pics\\a.jpg", std::string(list[1]));
  EXPECT_EQ("C:\\pics\\b b.png", std::string(list[2]));
  EXPECT_EQ("ignored", std::string(unused));
  ASSERT_EQ(1u, g_calls.size());
  EXPECT_TRUE(g_calls[0].flags & OFN_ALLOWMULTISELECT);
  EXPECT_TRUE(g_calls[0].flags & OFN_NODEREFERENCELINKS);
  EXPECT_EQ("C:\\Pictures\\", g_calls[0].initialDir);

  // One file chosen in the same mode is its whole path.
  g_calls.clear();
  g_answers = {{"C:\\one.jpg", 0}};
  list.RemoveAll();
  EXPECT_EQ(1, BrowseForFile("Pictures|*.jpg||", &unused, NULL, 0, 1, NULL, 1, &list));
  ASSERT_EQ(1, list.GetSize());
  EXPECT_EQ("C:\\one.jpg", std::string(list[0]));
}

TEST_F(FileDialogsTest, SecondRequestWhileAChooserIsOpenGivesZero) {
  int nested = -1, nestedFolder = -1;
  CString other = "x.txt";
  g_during = [&] {
    nested = BrowseForFile(kAnyFilesFilter, &other, NULL, 0, 1, NULL, 1, NULL);
    nestedFolder = BrowseForClocksFolder(2, (COptionsDialog*)1);
  };
  g_answers = {{"C:\\a.txt", 0}};
  const LONG before = objSettings.m_openDialogCounter;
  CString target;
  EXPECT_EQ(1, BrowseForFile(kAnyFilesFilter, &target, NULL, 0, 1, NULL, 1, NULL));
  EXPECT_EQ(0, nested);
  EXPECT_EQ(0, nestedFolder);
  EXPECT_EQ(1u, g_calls.size());  // the nested request opened nothing
  EXPECT_EQ(before + 1, g_calls[0].openDialogs);
  EXPECT_EQ(before, objSettings.m_openDialogCounter);
  // Closed again: the next request opens.
  g_answers.push_back({"C:\\b.txt", 0});
  EXPECT_EQ(1, BrowseForFile(kAnyFilesFilter, &target, NULL, 0, 1, NULL, 1, NULL));
  EXPECT_EQ("C:\\b.txt", std::string(target));
  // Without a target or without the dialog of an option row: nothing.
  EXPECT_EQ(0, BrowseForFile(kAnyFilesFilter, NULL, NULL, 0, 1, NULL, 1, NULL));
  HTLITEM row = 5;
  EXPECT_EQ(0, BrowseForFile(kAnyFilesFilter, &row, NULL, 0, 0, NULL, 1, NULL));
  EXPECT_EQ(0, BrowseForClocksFolder(5, NULL));
  EXPECT_EQ(2u, g_calls.size());
}

TEST_F(FileDialogsTest, DownloadPagesOpenOnlyUnderAWebAddress) {
  EXPECT_EQ(1, OpenWallpapersPage(0, NULL));
  EXPECT_EQ(1, OpenSkinsPage(0, NULL));
  EXPECT_EQ(1, OpenTemplatesPage(0, NULL));
  EXPECT_EQ(1, OpenClocksPage(0, NULL));
  *GetApplicationLang() = 1;
  EXPECT_EQ(1, OpenClocksPage(0, NULL));
  const std::vector<std::string> expected = {
      "open http://www.quillbeam.example/download/wallpapers/",
      "open http://www.quillbeam.example/download/skins/",
      "open http://www.quillbeam.example/download/templates/",
      "open http://www.quillbeam.example/download/clocks/",
      "open http://www.quillbeam.example/ru/download/clocks/"};
  EXPECT_EQ(expected, g_launched);

  // A site setting that is no web address starts nothing.
  for (const char* base : {"file:///c:/x", "C:\\x.exe", "", "http://a b/"}) {
    g_launched.clear();
    objSettings.WriteText(objSettings.m_makerSiteUrl, base);
    EXPECT_EQ(0, OpenWallpapersPage(0, NULL)) << base;
    EXPECT_TRUE(g_launched.empty()) << base;
  }

  // While a page is being opened the same page is refused, another opens.
  objSettings.WriteText(objSettings.m_makerSiteUrl, "https://site.example");
  g_launched.clear();
  int same = -1, other = -1;
  g_during = [&] {
    same = OpenSkinsPage(0, NULL);
    other = OpenTemplatesPage(0, NULL);
  };
  EXPECT_EQ(1, OpenSkinsPage(0, NULL));
  EXPECT_EQ(0, same);
  EXPECT_EQ(1, other);
  EXPECT_EQ((std::vector<std::string>{"open https://site.example/download/skins/",
                                      "open https://site.example/download/templates/"}),
            g_launched);
}

// A page that nothing opens (no browser) is named to the user, not dropped.
TEST_F(FileDialogsTest, PageThatNothingOpensIsNamedInANotice) {
  CShellRequestRecorder notices;
  SetShellLaunchHandler([](const CShellLaunchRequest&) { return (INT_PTR)SE_ERR_NOASSOC; });
  EXPECT_EQ(0, OpenTemplatesPage(0, NULL));
  EXPECT_EQ(0, OpenClocksPage(0, NULL));
  const std::vector<CShellNotice> shown = notices.Notices();
  ASSERT_EQ(2u, shown.size());
  EXPECT_STREQ("Web page", shown[0].title);
  EXPECT_STREQ("Can not open the web page:\nhttp://www.quillbeam.example/download/templates/",
               shown[0].text);
  EXPECT_STREQ("Can not open the web page:\nhttp://www.quillbeam.example/download/clocks/",
               shown[1].text);
}

// ---- the option rows, in a real options dialog ----

CString g_clocksPath = "C:\\old";
CString g_filePath = "C:\\old.txt";
HTLITEM g_clocksRow = TLI_NONE, g_fileRow = TLI_NONE;

int __stdcall PathsBuilder(COptionsDialog* dialog) {
  HTLITEM section = dialog->AddSection(TLI_ROOT, "Paths", 0);
  g_clocksRow = dialog->AddStringOption(section, "Clocks", &g_clocksPath, "", 7);
  g_fileRow = dialog->AddStringOption(section, "File", &g_filePath, "", 8);
  return 1;
}

CStringOption* StringOption(COptionsDialog* dialog, CString* variable) {
  for (int i = 0; i < dialog->m_Options.GetSize(); ++i) {
    CStringOption* option = dynamic_cast<CStringOption*>(dialog->GetOption(i));
    if (option != NULL && option->variable == variable) return option;
  }
  return NULL;
}

TEST_F(FileDialogsTest, ChosenPathsBecomeTheOptionRowsValues) {
  COptionsDialogDesc desc;
  desc.builder = PathsBuilder;
  COptionsDialog dialog(&desc);
  objSettings.WriteText(objSettings.m_HTML_CLOCKSAddPath, "C:\\Clocks From Setting");
  std::vector<std::function<void()>> steps = {
      [&] {
        // A folder gets its trailing backslash and becomes the value.
        g_folderAnswer = "D:\\My Clocks";
        EXPECT_EQ(1, BrowseForClocksFolder((int)g_clocksRow, &dialog));
        EXPECT_EQ("C:\\Clocks From Setting", g_folderInitial);
        EXPECT_EQ(std::string(TranslateText("Choose directory")), g_folderTitle);
        EXPECT_EQ("D:\\My Clocks\\", std::string(dialog.m_OptionsList.GetItemText(g_clocksRow, 1)));
        EXPECT_EQ("D:\\My Clocks\\", std::string(StringOption(&dialog, &g_clocksPath)->current));
        EXPECT_TRUE(dialog.IsGroupChanged(7));
        // One that has it keeps one; the directory chooser starts at the cell.
        g_folderAnswer = "E:\\";
        EXPECT_EQ(1, ChooseDirectoryAction((int)g_clocksRow, &dialog));
        EXPECT_EQ("D:\\My Clocks\\", g_folderInitial);
        EXPECT_EQ("E:\\", std::string(StringOption(&dialog, &g_clocksPath)->current));
        // Cancelled: unchanged.
        g_folderAnswer.clear();
        EXPECT_EQ(0, ChooseDirectoryAction((int)g_clocksRow, &dialog));
        EXPECT_EQ("E:\\", std::string(dialog.m_OptionsList.GetItemText(g_clocksRow, 1)));
      },
      [&] {
        // The file chooser starts at the cell's text and commits the choice.
        EXPECT_FALSE(dialog.IsGroupChanged(8));
        g_answers = {{"C:\\new file.txt", 0}};
        const PathChooserAction chooseFile = GetPathChoosers()->chooseFile;
        EXPECT_EQ(1, chooseFile((int)g_fileRow, &dialog));
        ASSERT_EQ(1u, g_calls.size());
        EXPECT_EQ("C:\\old.txt", g_calls[0].initialName);
        EXPECT_EQ("C:\\new file.txt", std::string(StringOption(&dialog, &g_filePath)->current));
        EXPECT_TRUE(dialog.IsGroupChanged(8));
        dialog.PostMessage(WM_COMMAND, IDCANCEL);
      }};
  InstallPathChoosers();
  ASSERT_NE(nullptr, GetPathChoosers());
  RunTimerSteps(steps, 300, 50);
  dialog.DoModal();
  EXPECT_TRUE(TimerStepsDone());
  SetPathChoosers(NULL);
  // Cancel keeps the variables.
  EXPECT_EQ("C:\\old", std::string(g_clocksPath));
}

// ---- one real launch through Wine's browser ----

TEST_F(FileDialogsTest, RealLaunchReachesTheBrowser) {
  SetShellLaunchHandler(NULL);
  // Wine hands web addresses to the first program of this list.
  HKEY key = NULL;
  ASSERT_EQ(ERROR_SUCCESS, ::RegCreateKeyA(HKEY_CURRENT_USER, "Software\\Wine\\WineBrowser", &key));
  const std::string script = DK_BROWSER_SCRIPT;
  ::RegSetValueExA(key, "Browsers", 0, REG_SZ, (const BYTE*)script.c_str(), (DWORD)script.size() + 1);
  std::string log = "Z:" + script.substr(0, script.size() - 3) + ".log";
  for (char& c : log) {
    if (c == '/') c = '\\';
  }
  ::DeleteFileA(log.c_str());
  objSettings.WriteText(objSettings.m_makerSiteUrl, "http://127.0.0.1:9/");
  EXPECT_EQ(1, OpenWallpapersPage(0, NULL));
  std::string seen;
  for (int i = 0; i < 200 && seen.empty(); ++i) {
    ::Sleep(100);
    HANDLE file = ::CreateFileA(log.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL,
                                OPEN_EXISTING, 0, NULL);
    if (file == INVALID_HANDLE_VALUE) continue;
    char text[512] = {0};
    DWORD got = 0;
    ::ReadFile(file, text, sizeof(text) - 1, &got, NULL);
    ::CloseHandle(file);
    seen.assign(text, got);
    if (seen.find('\n') == std::string::npos) seen.clear();  // still being written
  }
  ::RegDeleteValueA(key, "Browsers");
  ::RegCloseKey(key);
  EXPECT_EQ("http://127.0.0.1:9/download/wallpapers/\n", seen);
}

}  // namespace
