// The Preferences window in-process: every option record of the real dialog
// against the table of titles, kinds, keys, defaults and groups; OK stores
// each changed option in the configuration file, Cancel leaves it as it
// was; the side effects of OK and Apply; the first-start language choice.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "classlib/Win.h"
#include "controls/InfoRequests.h"
#include "controls/OptionsDialog.h"
#include "engine/AppSettings.h"
#include "engine/ConfigFile.h"
#include "engine/ConfigKeys.h"
#include "engine/TemplateHost.h"
#include "engine/TrayWindowLink.h"
#include "resources/controls/DialogIds.h"
#include "resources/controls/OptionsDialogIds.h"
#include "resources/dekorama/DekoramaIds.h"
#include "shell/ApplyPreferences.h"
#include "shell/FileDialogs.h"
#include "shell/Preferences.h"
#include "shell/TemplateLinks.h"
#include "support/ShellLaunch.h"
#include "support/Translation.h"
#include "support/UserData.h"
#include "support/XmlStore.h"
#include "tests/controls/GuiHelpers.h"
#include "tests/shell/NoticeRecorder.h"
#include "tests/standins/desktopshell/StandinShell.h"
#include "tests/support/TimerSteps.h"

namespace {

// ---- what reaches the outside ----

std::vector<std::string> g_launches;

// Takes the place of a real program start and keeps verb, file and parameters as one line, parted
// by single spaces. The answer 42 counts as success, since ShellExecute reports failures with
// values up to 32; the last test answers ERROR_FILE_NOT_FOUND instead to play a failed start.
INT_PTR RecordLaunch(const CShellLaunchRequest& request) {
  g_launches.push_back(std::string(request.verb) + " " + (const char*)request.file + " " +
                       (const char*)request.parameters);
  return 42;
}

// Both lists keep the order of arrival and are emptied in SetUp, so a test can compare a whole
// list and thereby also prove that nothing else was asked for.
std::vector<int> g_changeRequests;
std::vector<WPARAM> g_trayCommands;

// Only commands are kept. Any other message is answered with TRUE as well, so the caller takes it
// as posted.
BOOL RecordTrayPost(UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_COMMAND) g_trayCommands.push_back(wParam);
  return TRUE;
}
void RecordChangeRequest(int request) { g_changeRequests.push_back(request); }

// An open themes window, as the tray link reports it: null while none is.
HWND g_themesWindow = NULL;
// Counts the refreshes of the change period it is told to make.
class CountingWindow : public CWnd {
 public:
  // Counts and then passes the message on, so the window otherwise behaves like a plain one.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_COMMAND && LOWORD(wParam) == ID_REFRESH_CYCLE_STATUS) ++m_count;
    return CWnd::WindowProc(message, wParam, lParam);
  }
  int m_count = 0;
};
// Reads the variable at each call, so a test can set or clear the themes window after the handlers
// are installed.
HWND ThemesWindow() { return g_themesWindow; }

CTrayWindowHandlers MakeTrayHandlers() {
  // The empty braces set every handler to null first; those not assigned below stay null.
  CTrayWindowHandlers handlers = {};
  handlers.post = RecordTrayPost;
  handlers.setChangeRequest = RecordChangeRequest;
  handlers.themesWindow = ThemesWindow;
  return handlers;
}
// The handlers are installed by address, so the object lives at namespace scope and outlasts each
// test that uses it.
const CTrayWindowHandlers g_tray = MakeTrayHandlers();

// The message window's host: the notices the options raise show here.
class StandInHost : public CWnd {
 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    // Hands the request to the real handler, so a notice becomes a real window that a test can
    // look up by its title.
    if (message == WM_DK_SHOWINFO) return HandleShowInfoMessage(this, wParam, lParam);
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

// Read in binary, so line ends come back unchanged and two results can be compared byte for byte.
// A file that cannot be opened gives an empty string.
std::string ReadFileBytes(const CString& path) {
  std::ifstream in((const char*)path, std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

// ---- the table ----

const long long kSysBackground = -1001;
// These negative values mark defaults known only at run time, which Expected turns into real ones.
// Being negative in a long long, they cannot collide with a colour, a hotkey or any other default
// in the table.
const long long kSysWindowText = -1002;
const long long kCpuThreshold = -1003;
const long long kCurrentLanguage = -1004;
// Marks a record without a number to compare; the check of the default is skipped for it.
const long long kNone = -1005;

// One expected option. Title and type together identify it, because a Yes/No option and the number
// or action attached to it share one title. An action record has no key and names its callback
// instead.
struct Record {
  const char* title;  // the row's title (an attached number: its Yes/No row's)
  int type;
  const char* key;  // configuration key; "start", "clock" for computed ones; null for actions
  long long initial;
  int group;
  OptionActionCallback action = NULL;
};

// Records are looked up and not compared by position, so their order is free. Their count is not:
// the first test requires as many records as the dialog has options, so a new option in the dialog
// needs a record here.
const Record kRecords[] = {
    {"Start with Windows", kOptionBool, "start", 1, 10},
    {"User interface language", kOptionList, "uint-language", kCurrentLanguage, 1},
    {"What to do after start", kOptionList, "dkrm-changeOnStart", 0, 0},
    {"Tray icon appearance", kOptionList, "dkrm-showTrayIconAsWP", 1, 7},
    {"Action to perform on 'Close' button", kOptionList, "uint-onExitFromMainWnd", 0, 0},
    {"Blink tray icon while processing wallpaper", kOptionBool, "dkrm-changeTrayIconOnWP", 1, 0},
    {"Wallpaper background color", kOptionColor, "dkrm-wallpaperBgColor", kSysBackground, 0},
    {"How to fill borders around images", kOptionList, "dkrm-dotagivatBG", 2, 0},
    {"Use only part of image for mirroring", kOptionBool, "dkrm-randBGDotBrd", 1, 0},
    {"Additional mixing in image borders", kOptionList, "dkrm-randBGDot", 1, 0},
    {"Exclude taskbar from rendering area", kOptionBool, "dkrm-scrExcTas", 0, 0},
    {"Change wallpaper", kOptionHotkey, "uint-hotkey0", 0x40057, 0},
    {"New desktop note", kOptionHotkey, "uint-hotkey4", 0, 0},
    {"Show list of images", kOptionHotkey, "uint-hotkey1", 0, 0},
    {"Next wallpaper", kOptionHotkey, "uint-hotkey2", 0, 0},
    {"Prev wallpaper", kOptionHotkey, "uint-hotkey3", 0, 0},
    {"Hide/Show desktop icons", kOptionHotkey, "uint-hotkey5", 0, 0},
    {"Hide desktop icons", kOptionBool, "dkrm-hideIcons", 0, 15},
    {"Process desktop icons", kOptionList, "dkrm-makeDesktopIconsTrans", 0, 15},
    {"Icons text color", kOptionColor, "dkrm-wallpaperTxColor", kSysWindowText, 15},
    {"Icons background color", kOptionColor, "dkrm-wallpaperBgiColor", kSysBackground, 15},
    {"Change desktop icons font", kOptionBool, "dkrm-changeDicoFont", 0, 15},
    {"Icons text font", kOptionFont, "dkrm-defIconsFont", kNone, 15},
    {"Change images every ... seconds", kOptionNumber, "dkrm-scrTimeOut", 10, 16},
    {"Apply templates to screen saver images", kOptionList, "dkrm-scrEffect", 1, 0},
    {"Install screensaver", kOptionAction, NULL, kNone, 0, OnInstallScreensaver},
    {"When screensaver is running or computer is locked", kOptionList,
     "uint-changeWPInScrSaverMode", 0, 0},
    {"Don`t change if Memory usage threshold exceeded (percents)", kOptionBool,
     "uint-skipChangeInMemDefic", 0, 0},
    {"Don`t change if Memory usage threshold exceeded (percents)", kOptionNumber,
     "uint-skipChangeInMemDeficP", 80, 0},
    {"Don`t change if CPU usage threshold exceeded (percents)", kOptionBool,
     "uint-skipChangeInCPUDefic", 0, 0},
    {"Don`t change if CPU usage threshold exceeded (percents)", kOptionNumber,
     "uint-skipChangeInCPUDeficP", kCpuThreshold, 0},
    {"Don`t change if matched windows are present", kOptionString, "uint-skipChangeInWndPresent",
     kNone, 0},
    {"Disable clocks before shutdown or exit", kOptionBool, "uint-disableClockBeforeSD", 0, 0},
    {"Hide notes and other data before quiting or shutdown", kOptionBool,
     "uint-disableNotesBeforeSD", 0, 0},
    {"Hide notes and other data while workstation is locked (Windows NT and higher only)",
     kOptionBool, "dkrm-hideConfidDataInLock", 0, 0},
    {"Set my wallpaper while workstation is locked (Windows NT and higher only)", kOptionString,
     "dkrm-hideConBmpDataInLock2", kNone, 0},
    {"Set my wallpaper while workstation is locked (Windows NT and higher only)", kOptionAction,
     NULL, kNone, 0, BrowseForLockWallpaper},
    {"Load directories with subfolders", kOptionBool, "uint-loadDirsRecursively", 1, 0},
    {"Set last wallpaper for default user (Win NT/2k/XP)", kOptionBool, "uint-setDefUserWp", 0, 0},
    {"Remove broken links when synchronizing themes", kOptionBool, "uint-themeSyncRemoveBroken", 1,
     0},
    {"Track wallpaper changes and apply notes automatically, Apply active templates also",
     kOptionBool, "uint-watchWallpaper", 1, 0},
    {"Save added images in JPG format. Quality level", kOptionBool, "uint-watchWallpaperSaveJpg",
     1, 0},
    {"Save added images in JPG format. Quality level", kOptionNumber, "uint-watchWallpaperSaveJpQ",
     90, 0},
    {"Regenerate wallpaper on resolution change", kOptionBool, "uint-changeOnResChange", 0, 0},
    {"Generate wallpapers in low priority", kOptionBool, "uint-changeInLowP", 0, 0},
    {"How to fill desktop with patterns (When applicable)", kOptionList, "dkrm-tileOrCenter", 1,
     0},
    {"Show tooltip over interactive desktop elements", kOptionBool, "dkrm-desktopTooltips", 1, 0},
    {"Distance to stick windows together (pix)", kOptionNumber, "uint-stickWindowsThreshold", 10,
     0},
    {"Check for updates every ... day(s)", kOptionBool, "uint-checkForUpdates", 1, 0},
    {"Check for updates every ... day(s)", kOptionNumber, "uint-checkForUpdDays", 20, 0},
    {"Allow desktop animations", kOptionBool, "dkrm-showLivenor", 0, 0},
    {"Wallpaper file", kOptionString, "dkrm-wallpaperSystemFile", kNone, 0},
    {"Wallpaper file", kOptionAction, NULL, kNone, 0, BrowseForAnyFile},
    {"Wallpaper exchange service", kOptionList, "uint-onWallpaperExchange", 0, 0},
    {"Wallpapers installed from other applications", kOptionList, "dkrm-autoAddExtWP", 0, 0},
    {"Skip information warnings", kOptionBool, "dkrm-reportInfAlerts", 0, 0},
    {"Skip warning about deleting theme", kOptionBool, "dkrm-delThemeWarn", 0, 0},
    {"Skip warning about deleting note", kOptionBool, "dkrm-delNoteWarn", 0, 0},
    {"Skip warning about deleting clock", kOptionBool, "dkrm-delClockWarn", 0, 0},
    {"Skip warning about deleting image file", kOptionBool, "dkrm-delImageWarn", 0, 0},
    {"Skip warning about CPU hit on icon transparency", kOptionBool, "dkrm-reportraHit", 0, 0},
    {"Skip warning about broken image link", kOptionBool, "dkrm-reportBrokenLinks", 0, 0},
    {"Skip warning about Active Desktop enable/disable", kOptionBool,
     "dkrm-reportActiveDeskChange", 0, 0},
    {"Skip warning about refreshing image list", kOptionBool, "dkrm-reportLongImProc", 0, 0},
    {"Skip warning about applying changes", kOptionBool, "dkrm-applyingChanges", 0, 0},
    {"Skip warning about adding wallpaper", kOptionBool, "dkrm-reportAddWPNow", 0, 0},
    {"Skip hints for 'Find duplicated images' module", kOptionBool, "uint-skipHelpToDup", 0, 0},
    {"Show tray popup in difficult situation", kOptionBool, "uint-showPopupsOnErr", 1, 0},
    {"Warning window: Place button on taskbar instead of tray icon", kOptionBool,
     "uint-showPopupsOnTBar", 1, 0},
    {"How to get next wallpaper", kOptionList, "dkrm-cycleType", 0, 0},
    {"Quality of image resizing", kOptionList, "dkrm-stretchingQuality", 1, 0},
    {"Max valid percent for auto-fit proportional", kOptionNumber, "dkrm-autoStretchLim", 100, 0},
    {"Change wallpaper periodically, Generate wallpaper every ... min:", kOptionBool,
     "dkrm-changePeriodically", 1, 0},
    {"Change wallpaper periodically, Generate wallpaper every ... min:", kOptionNumber,
     "dkrm-changePeriodMin", 30, 0},
    {"Render HTML wallpapers and URL links, Max processing time (sec):", kOptionBool,
     "dkrm-supportHTML", 1, 0},
    {"Render HTML wallpapers and URL links, Max processing time (sec):", kOptionNumber,
     "dkrm-HTMLTimeout", 10, 0},
    {"Image list: Trim image paths, preserve name", kOptionBool, "dkrm-trimImagePaths", 1, 0},
    {"Image list, Double click: Rename image file (instead of setting as wallpaper) ", kOptionBool,
     "dkrm-previewDblToRename", 0, 0},
    {"Non-weighted themes: assign weight according to the number of active images", kOptionBool,
     "uint-treatUnwthemesRight", 1, 0},
    {"Show selected image in the preview window", kOptionBool, "dkrm-previewImage", 1, 0},
    {"Automatically select current wallpaper", kOptionBool, "dkrm-selectCurWPAtOpen", 0, 0},
    {"Delay loading preview (ms)", kOptionBool, "dkrm-previewDelay", 0, 0},
    {"Delay loading preview (ms)", kOptionNumber, "dkrm-previewDelayMs", 500, 0},
    {"Preview generation method", kOptionList, "dkrm-previewQuality", 0, 0},
    // The fixture's templates and clocks.
    {"Calendar title", kOptionBool, "template0", 1, 12},
    {"Change settings of 'Calendar title'", kOptionAction, NULL, kNone, 0,
     OpenTemplateSettingsLink},
    {"Make a copy of 'Calendar title'", kOptionAction, NULL, kNone, 0, DuplicateTemplateLink},
    {"Remove 'Calendar title'", kOptionAction, NULL, kNone, 0, RemoveTemplateLink},
    {"Copy title", kOptionBool, "template1", 0, 12},
    {"Change settings of 'Copy title'", kOptionAction, NULL, kNone, 0, OpenTemplateSettingsLink},
    {"Remove 'Copy title'", kOptionAction, NULL, kNone, 0, RemoveTemplateLink},
    {"Active clock", kOptionList, "clock", 0, 13},
    {"Change clock`s settings", kOptionAction, NULL, kNone, 0, OpenActiveClockOptions},
    {"Additional clocks folder", kOptionString, "dkrm-HTML_CLOCKSAddPath", kNone, 0},
    {"Additional clocks folder", kOptionAction, NULL, kNone, 0, BrowseForClocksFolder},
};

// Sections in order with their pictures.
const struct {
  // Unlike the option records, the sections are compared as an ordered list, so moving one in the
  // dialog means moving it here.
  const char* title;
  int image;
} kSections[] = {{"Common", 61},          {"Hotkeys", 55},
                 {"Desktop icons", 23},   {"Slide show screensaver", 24},
                 {"Privacy/Exceptions", 60}, {"System options", 71},
                 {"Confirmations", 66},   {"Wallpapers list", 68},
                 {"Preview options", 62}, {"Wallpaper templates", 74},
                 {"Desktop clocks", 75}};

// The address the option of key is bound to.
const void* BoundAddress(const char* key) {
  // The names handled first are either no configuration keys or are bound to arrays and objects.
  // The rest go through the key table, whose member pointers are applied to the global settings.
  const std::string name = key;
  if (name == "start") return &objSettings.m_startWithWindows;
  if (name == "clock") return &nActiveClockChoice;
  if (name == "uint-language") return GetApplicationLang();
  if (name == "dkrm-defIconsFont") return &objSettings.m_iconsFont;
  // The number after the prefix is the array index: "template" has 8 characters, so "template1"
  // gives entry 1. "uint-hotkey" has 11, so "uint-hotkey3" gives hotkey 3 on the next line.
  if (name.rfind("template", 0) == 0) return &arrTemplateActive[atoi(key + 8)];
  if (name.rfind("uint-hotkey", 0) == 0) return &objSettings.m_hotkeys[atoi(key + 11)];
  const CConfigKey* found = FindConfigKey(key);
  if (found == NULL) return NULL;
  // A key is bound either to a number or to a text member; whichever pointer is set decides which
  // address is returned.
  if (found->number != NULL) return &(objSettings.*found->number);
  if (found->text != NULL) return &(objSettings.*found->text);
  return NULL;
}

// The type field decides the cast, so it must agree with the object's real class; static_cast
// checks nothing at run time. Actions have no variable and give null.
const void* VariableOf(COptionItem* option) {
  switch (option->type) {
    case kOptionBool: return static_cast<CBoolOption*>(option)->variable;
    case kOptionString: return static_cast<CStringOption*>(option)->variable;
    case kOptionNumber: return static_cast<CNumberOption*>(option)->variable;
    case kOptionList: return static_cast<CListOption*>(option)->variable;
    case kOptionHotkey: return static_cast<CHotkeyOption*>(option)->variable;
    case kOptionColor: return static_cast<CColorOption*>(option)->variable;
    case kOptionFont: return static_cast<CFontOption*>(option)->variable;
    default: return NULL;
  }
}

long long InitialOf(COptionItem* option) {
  switch (option->type) {
    case kOptionBool: return static_cast<CBoolOption*>(option)->initial;
    case kOptionNumber: return static_cast<CNumberOption*>(option)->initial;
    case kOptionList: return static_cast<CListOption*>(option)->initial;
    // Hotkeys are compared in their packed numeric form, such as 0x40057, so that one integer type
    // serves all kinds.
    case kOptionHotkey: return static_cast<CHotkeyOption*>(option)->initial.GetNumericForm();
    case kOptionColor: return static_cast<CColorOption*>(option)->initial;
    // Texts, fonts and actions have no default that fits a number, so they give kNone.
    default: return kNone;
  }
}

// Resolved when compared rather than when the table is built, since system colours, the Windows
// family and the current language are known only then. Ordinary numbers pass through unchanged.
long long Expected(long long initial) {
  if (initial == kSysBackground) return GetSysColor(COLOR_BACKGROUND);
  if (initial == kSysWindowText) return GetSysColor(COLOR_WINDOWTEXT);
  if (initial == kCpuThreshold) return objSettings.m_isNT ? 60 : 100;
  if (initial == kCurrentLanguage) return *GetApplicationLang();
  return initial;
}

// An option does not carry its title in the tests' reach; it is read back from the first column of
// the list row the option points to, so what is checked is the title actually shown.
CString RowTitle(COptionsDialog* dialog, COptionItem* option) {
  return dialog->m_OptionsList.GetItemText(option->item, 0);
}

// Returns the first option whose title and type both match, or null. The title must match to the
// last character, including a trailing space. Empty slots in the option array are skipped.
COptionItem* FindOption(COptionsDialog* dialog, const char* title, int type) {
  for (int i = 0; i < dialog->m_Options.GetSize(); ++i) {
    COptionItem* option = dialog->GetOption(i);
    if (option != NULL && option->type == type && RowTitle(dialog, option) == title) return option;
  }
  return NULL;
}

// Sets an option's current value and marks its group, as an edit does.
template <typename T>
void Edit(COptionsDialog* dialog, const char* title, int type, T value) {
  COptionItem* option = FindOption(dialog, title, type);
  // A fatal failure leaves this function before the null option is used; it does not end the
  // calling step.
  ASSERT_TRUE(option != NULL) << title;
  switch (type) {
    case kOptionBool: static_cast<CBoolOption*>(option)->current = (int)value; break;
    case kOptionNumber: static_cast<CNumberOption*>(option)->current = (int)value; break;
    case kOptionList: static_cast<CListOption*>(option)->current = (int)value; break;
    // Options of other types keep their value and are only marked. Colours, hotkeys and texts must
    // therefore be set directly, as the tests below do.
    default: break;
  }
  dialog->MarkOptionChanged(option);
}

// Sent and not posted, so Apply has been carried out when this returns and its effects can be
// checked on the next line.
void Apply(COptionsDialog* dialog) { dialog->SendMessage(WM_COMMAND, IDC_OPTIONS_APPLY, 0); }

class PreferencesTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The handlers and the host window are made once for the suite; SetUp only names the window as
    // host again for each test.
    InstallInfoRequestHandlers();
    g_infoHost = new StandInHost;
    ASSERT_TRUE(g_infoHost->CreateEx(0, AfxRegisterWndClass(0), "host", WS_POPUP, CRect(0, 0, 10, 10),
                                 NULL, 0));
  }
  static void TearDownTestSuite() {
    // Detached before the window is deleted, so that no later request is sent to a destroyed
    // window.
    SetInfoHostWindow(NULL);
    delete g_infoHost;
  }

  void SetUp() override {
    // Set for every test, because a test may have put a host of its own in place, as the
    // NoticeRecorder does.
    SetInfoHostWindow(g_infoHost->m_hWnd);
    SetShellLaunchHandler(RecordLaunch);
    SetTrayWindowHandlers(&g_tray);
    g_launches.clear();
    g_changeRequests.clear();
    g_trayCommands.clear();
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    // Settings are saved to a file in the temporary folder. It is deleted first, so no test starts
    // with what another one stored.
    objSettings.m_configPath = CString(temp) + "preferences_test.conf";
    DeleteFileA(objSettings.m_configPath);
    objSettings.ApplyDefaults();
    // With this flag off the Preferences open directly; FirstStartTest turns it on to get the
    // language choice.
    objSettings.m_firstStartLasting = 0;
    *GetApplicationLang() = 0;
    RemoveLanguageFiles();
    // Two templates, the second a copy; two clocks.
    objSettings.m_templateNames.RemoveAll();
    objSettings.m_templateTitles.RemoveAll();
    // Names and titles are parallel arrays: entry n of one belongs to entry n of the other, so
    // both must be filled in the same order.
    objSettings.m_templateNames.Add("Calendar");
    objSettings.m_templateTitles.Add("Calendar title");
    objSettings.m_templateNames.Add("Calendar_#2");
    objSettings.m_templateTitles.Add("Copy title");
    objSettings.m_activeTemplates.RemoveAll();
    // The active list holds names, not titles. With only "Calendar" in it, the table expects
    // template0 to start at 1 and template1 at 0.
    objSettings.m_activeTemplates.Add("Calendar");
    objSettings.m_clockTitles.RemoveAll();
    objSettings.m_clockFiles.RemoveAll();
    // Clock titles and files are parallel as well. The titles are what the clock list shows and
    // what is stored for the active clock.
    objSettings.m_clockTitles.Add("Blue clock");
    objSettings.m_clockFiles.Add("C:\\clocks\\blue.html");
    objSettings.m_clockTitles.Add("Red clock");
    objSettings.m_clockFiles.Add("C:\\clocks\\red.html");
  }
  // The language files of the program folder, also those the translation
  // writes.
  static void RemoveLanguageFiles() {
    WIN32_FIND_DATAA found;
    const CString folder = GetProgramFolder();
    HANDLE find = ::FindFirstFileA(folder + "*.lng", &found);
    // With no language file there is no search handle to close.
    if (find == INVALID_HANDLE_VALUE) return;
    // The first match is already in found when the search begins, hence the test at the end of the
    // loop.
    do {
      ::DeleteFileA(folder + found.cFileName);
    } while (::FindNextFileA(find, &found));
    ::FindClose(find);
  }
  void TearDown() override {
    SetShellLaunchHandler(NULL);
    SetTrayWindowHandlers(NULL);
    // Undone for every test, though only one sets it, so a test that stops early leaves no foreign
    // language behind.
    SetUserLanguageSource(NULL);
  }

  // Opens the dialog and runs the steps inside it; the last one closes it.
  void RunDialog(std::vector<std::function<void()>> steps, const char* section = NULL) {
    // The steps must be scheduled first: the dialog call below does not return before the dialog
    // is closed, and they run from timers while it is open. A last step that does not close it
    // would leave the test hanging.
    RunTimerSteps(steps, 300, 60);
    RunPreferencesDialog(section, NULL);
    // Catches a dialog that closed before all steps ran, whose checks would otherwise be missing
    // without notice.
    EXPECT_TRUE(TimerStepsDone());
  }

  static StandInHost* g_infoHost;
};

StandInHost* PreferencesTest::g_infoHost = NULL;

TEST_F(PreferencesTest, EveryOptionIsBoundToItsKeyWithItsDefaultAndGroup) {
  // Set to something other than the default, so the later check on "Wallpaper file" shows that the
  // option's initial value does not simply follow the current setting.
  objSettings.m_wallpaperSystemFile = "C:\\wall.bmp";
  RunDialog({[&] {
    COptionsDialog* dialog = pPreferencesDialog;
    ASSERT_TRUE(dialog != NULL);
    CString caption;
    dialog->GetWindowText(caption);
    EXPECT_EQ("Preferences - " + std::string(GetProgramName()), std::string(caption));
    // Counts the records found. Compared with the dialog's own option count at the end, it reveals
    // options the table does not know.
    int matched = 0;
    for (const Record& record : kRecords) {
      SCOPED_TRACE(record.title);
      COptionItem* option = FindOption(dialog, record.title, record.type);
      ASSERT_TRUE(option != NULL);
      ++matched;
      EXPECT_EQ(record.group, option->group);
      if (record.action != NULL) {
        EXPECT_EQ(record.action, static_cast<CActionOption*>(option)->callback);
        // An action has neither variable nor default, so the two checks below do not apply.
        continue;
      }
      // Comparing addresses and not values proves that the row edits the very variable saved under
      // this key; two options with equal values could otherwise be swapped unnoticed.
      EXPECT_EQ(BoundAddress(record.key), VariableOf(option));
      if (record.initial != kNone) EXPECT_EQ(Expected(record.initial), InitialOf(option));
    }
    // Nothing beyond the table: the copy has no copy link.
    EXPECT_EQ(nullptr, FindOption(dialog, "Make a copy of 'Copy title'", kOptionAction));
    EXPECT_EQ(matched, dialog->m_OptionCount);
    EXPECT_EQ("RAr6EredUzadu.bmp",
              std::string(static_cast<CStringOption*>(
                              FindOption(dialog, "Wallpaper file", kOptionString))
                              ->initial));
    // The clock list starts at "No clocks at desktop" and lists the clocks.
    CListOption* clock = static_cast<CListOption*>(FindOption(dialog, "Active clock", kOptionList));
    // Choices are one string parted by tabs. Two fixed entries precede the clocks, so clock n of
    // the settings is choice n + 2: "Red clock", entry 1, is choice 3.
    EXPECT_EQ("No clocks at desktop\tRandom clock\tBlue clock\tRed clock",
              std::string(clock->choices));
    // Sections in order with their pictures, under the root entry.
    std::vector<std::pair<std::string, int>> sections;
    // Row 0 is the root entry, so the sections start at row 1.
    for (int row = 1; row < dialog->m_LList.GetItemCount(); ++row) {
      HTLITEM entry = dialog->m_LList.GetItemFromRow(row);
      sections.push_back({std::string(dialog->m_LList.GetItemText(entry, 0)),
                          dialog->m_LList.GetItemImage(entry, 0)});
    }
    std::vector<std::pair<std::string, int>> expected;
    for (const auto& section : kSections) expected.push_back({section.title, section.image});
    EXPECT_EQ(expected, sections);
    EXPECT_EQ(4, dialog->m_MenuActions.GetSize());
    // Posted, so this step returns before the dialog handles the command and its objects go away.
    dialog->PostMessage(WM_COMMAND, IDCANCEL);
  }});
}

TEST_F(PreferencesTest, OkStoresEveryChangedOptionAndCancelStoresNothing) {
  // Cancel first: the file stays byte for byte as saved.
  ASSERT_TRUE(objSettings.SaveSettings());
  // Taken after a save, so Cancel is compared with a complete file and not with a missing one.
  const std::string before = ReadFileBytes(objSettings.m_configPath);
  RunDialog({[&] {
    COptionsDialog* dialog = pPreferencesDialog;
    Edit(dialog, "Distance to stick windows together (pix)", kOptionNumber, 25);
    Edit(dialog, "Change images every ... seconds", kOptionNumber, 15);
    Edit(dialog, "Calendar title", kOptionBool, 0);
    dialog->PostMessage(WM_COMMAND, IDCANCEL);
  }});
  EXPECT_EQ(before, ReadFileBytes(objSettings.m_configPath));
  // Cancel must leave the settings in memory alone too: 25 was entered, the default 10 remains. No
  // launch either, although the screensaver's image time was edited.
  EXPECT_EQ(10u, objSettings.m_stickWindowsThreshold);
  EXPECT_TRUE(g_launches.empty());

  // Every bound option off its default, then OK.
  std::vector<std::pair<std::string, long long>> numbers;
  std::vector<std::pair<std::string, std::string>> texts;
  RunDialog({[&] {
    COptionsDialog* dialog = pPreferencesDialog;
    for (const Record& record : kRecords) {
      // Actions have no key and store nothing.
      if (record.key == NULL) continue;
      COptionItem* option = FindOption(dialog, record.title, record.type);
      ASSERT_TRUE(option != NULL) << record.title;
      long long value = 0;
      switch (option->type) {
        case kOptionBool: {
          CBoolOption* flag = static_cast<CBoolOption*>(option);
          value = flag->current = !flag->initial;
          break;
        }
        case kOptionNumber: {
          CNumberOption* number = static_cast<CNumberOption*>(option);
          // One more than the default, or the minimum when the default is already the maximum, so
          // the value always stays in range. The image time goes from 10 to 11.
          value = number->current =
              number->initial < number->maximum ? number->initial + 1 : number->minimum;
          break;
        }
        case kOptionList: {
          CListOption* list = static_cast<CListOption*>(option);
          CStringArray choices;
          SplitChoices(list->choices, choices);
          // With a single choice there is no other value to pick. The continue leaves the switch
          // and goes on to the next record, so the option is neither marked nor checked.
          if (choices.GetSize() < 2) continue;  // one language only
          // The next choice, wrapping to 0 after the last. The clock goes from 0 to 1, the
          // screensaver effect from 1 to 2; both show up in the checks at the end.
          value = list->current = (list->initial + 1) % (int)choices.GetSize();
          break;
        }
        case kOptionHotkey: {
          CHotkeyOption* hotkey = static_cast<CHotkeyOption*>(option);
          // All hotkeys get the same combination; here only the storing matters.
          hotkey->current = CHotkey(VK_F6, HKMOD_CTRL | HKMOD_SHIFT);
          value = hotkey->current.GetNumericForm();
          break;
        }
        case kOptionColor: {
          CColorOption* colour = static_cast<CColorOption*>(option);
          // Flipping fixed bits always gives a colour different from the default, and the zero top
          // byte of the mask keeps it within red, green and blue.
          value = colour->current = colour->initial ^ 0x00A0B0C0;
          break;
        }
        case kOptionString: {
          CStringOption* text = static_cast<CStringOption*>(option);
          // The key makes each text different, so mixed-up keys are noticed. The characters "<&>"
          // have a meaning in XML and must survive being stored and read back.
          text->current = CString("C:\\set\\") + record.key + "<&>";
          texts.push_back({record.key, std::string(text->current)});
          dialog->MarkOptionChanged(option);
          // Texts are marked and collected here, and the continue keeps them out of the list of
          // numbers.
          continue;
        }
        default:
          continue;
      }
      dialog->MarkOptionChanged(option);
      // Real configuration keys contain a hyphen. "start", "clock" and "template0" do not; they
      // are stored in another form and checked separately below.
      if (std::string(record.key).find('-') != std::string::npos) {
        numbers.push_back({record.key, value});
      }
    }
    dialog->PostMessage(WM_COMMAND, IDOK);
  }});
  // The file is read anew, so the checks see what was written and not what the settings hold in
  // memory.
  CXmlStore file(objSettings.m_configPath, kConfigRootName, TRUE);
  ASSERT_TRUE(file.IsLoaded());
  for (const auto& number : numbers) {
    SCOPED_TRACE(number.first);
    // Hotkeys are read by a function of their own and compared in numeric form, unlike the plain
    // numbers below.
    if (number.first.rfind("uint-hotkey", 0) == 0) {
      CHotkey stored;
      EXPECT_TRUE(file.GetHotkey(number.first.c_str(), stored, CHotkey()));
      EXPECT_EQ((DWORD)number.second, stored.GetNumericForm());
      continue;
    }
    unsigned stored = 0;
    EXPECT_TRUE(file.GetUint(number.first.c_str(), stored, 12345));
    EXPECT_EQ((unsigned)number.second, stored);
  }
  for (const auto& text : texts) {
    CString stored;
    EXPECT_TRUE(file.GetValue(text.first.c_str(), stored));
    EXPECT_EQ(text.second, std::string(stored)) << text.first;
  }
  // The computed ones: the clock, the templates (the first off, the copy on).
  CString clock;
  file.GetValue("dkrm-HTML_ACTIVECLOCKS", clock);
  // Choice 1 of the clock list, stored by its title and not by its index.
  EXPECT_EQ("Random clock", std::string(clock));
  CString first;
  file.GetValue("dkrm-HTML_WPT0", first);
  // Toggling turned the first template off and its copy on. Only active templates are listed,
  // numbered from 0, so the copy takes WPT0 and there is no WPT1.
  EXPECT_EQ("Calendar_#2", std::string(first));
  EXPECT_FALSE(file.GetValue("dkrm-HTML_WPT1", first));
  EXPECT_EQ(0, objSettings.m_startWithWindows);
  // The screensaver's image time changed.
  ASSERT_EQ(1u, g_launches.size());
  // Both values are one above their defaults: 10 became 11 and choice 1 became 2. Although almost
  // every option changed, the screensaver is launched once.
  EXPECT_NE(std::string::npos, g_launches[0].find("/i /t=11 /e=2 /d"));
}

// However the Preferences were opened, their OK and their Apply tell an
// open themes window to show the change period and its switch again.
TEST_F(PreferencesTest, OkAndApplyRefreshAnOpenThemesWindow) {
  CountingWindow themes;
  ASSERT_TRUE(themes.CreateEx(0, AfxRegisterWndClass(0), "themes", WS_POPUP, CRect(0, 0, 10, 10),
                              NULL, 0));
  // From here the tray link reports this window as the open themes window.
  g_themesWindow = themes.m_hWnd;
  RunDialog({[&] {
    Apply(pPreferencesDialog);
    // Lets messages still in the queue reach the window before the count is read.
    PumpFor(20);
    EXPECT_EQ(1, themes.m_count) << "Apply";
    pPreferencesDialog->PostMessage(WM_COMMAND, IDOK);
  }});
  PumpFor(20);
  // The count runs on: one refresh from Apply and one from OK make 2. Cancel below must leave it
  // there.
  EXPECT_EQ(2, themes.m_count) << "OK";
  RunDialog({[&] { pPreferencesDialog->PostMessage(WM_COMMAND, IDCANCEL); }});
  PumpFor(20);
  EXPECT_EQ(2, themes.m_count) << "Cancel";
  // Cleared before the window is destroyed, so the link does not report a dead handle to a later
  // test.
  g_themesWindow = NULL;
  themes.DestroyWindow();
}

// Asked for while another window waits on its question (the themes
// window's, before it closes), the Preferences do not open over it: the
// question comes to the front, to be answered first.
TEST_F(PreferencesTest, AWaitingQuestionComesToTheFrontInsteadOfBeingCovered) {
  CWnd themes;
  ASSERT_TRUE(themes.CreateEx(0, AfxRegisterWndClass(0), "themes", WS_POPUP | WS_VISIBLE,
                              CRect(0, 0, 200, 200), NULL, 0));
  CWnd question;
  // Owned by the themes window, as a message box is owned by the window that asks.
  ASSERT_TRUE(question.CreateEx(0, AfxRegisterWndClass(0), "question", WS_POPUP | WS_VISIBLE,
                                CRect(40, 40, 160, 120), &themes, 0));
  // A tip of the same window above it, which lets clicks through, is no
  // question.
  CWnd tip;
  ASSERT_TRUE(tip.CreateEx(WS_EX_LAYERED | WS_EX_TRANSPARENT, AfxRegisterWndClass(0), "tip",
                           WS_POPUP | WS_VISIBLE, CRect(0, 0, 20, 20), &themes, 0));
  // A disabled owner with a visible window of its own is the state a modal question leaves while
  // it waits.
  themes.EnableWindow(FALSE);
  bool opened = false;
  // Only a guard: if the Preferences do open, it notes that and cancels them, so that the test
  // fails instead of hanging.
  RunTimerSteps({[&] {
    if (pPreferencesDialog == NULL) return;
    opened = true;
    pPreferencesDialog->PostMessage(WM_COMMAND, IDCANCEL);
  }}, 300, 60);
  EXPECT_EQ(0, objSettings.ShowPreferences(NULL, NULL));
  // ShowPreferences is expected to return at once without a message loop of its own, so the
  // guard's timer has to be served here before opened is read.
  PumpUntil([] { return TimerStepsDone(); }, 3000);
  EXPECT_FALSE(opened);
  EXPECT_EQ(question.m_hWnd, ::GetForegroundWindow());
  // The owned windows go first, since destroying an owner also destroys the windows it owns.
  question.DestroyWindow();
  tip.DestroyWindow();
  themes.DestroyWindow();
}

TEST_F(PreferencesTest, ApplyRunsEachChangedGroupOnce) {
  RunDialog({[&] {
               COptionsDialog* dialog = pPreferencesDialog;
               // The screensaver: " /d" after a change of its time, once.
               Edit(dialog, "Change images every ... seconds", kOptionNumber, 15);
               Apply(dialog);
               // Nothing was changed since the first Apply, so the second must not launch again:
               // the marks are cleared once acted on.
               Apply(dialog);
               ASSERT_EQ(1u, g_launches.size());
               EXPECT_EQ(std::string("open ") + GetProgramFolder() + "DKSaver.exe /i /t=15 /e=1 /d",
                         g_launches[0]);
               // Called directly, as the action row would. No change of the time precedes it, so
               // the same command line comes without the final "/d".
               OnInstallScreensaver(0, dialog);
               ASSERT_EQ(2u, g_launches.size());
               EXPECT_EQ(std::string("open ") + GetProgramFolder() + "DKSaver.exe /i /t=15 /e=1",
                         g_launches[1]);
             },
             [&] {
               // No tray icon and no hotkey for the main window: warned, Ctrl+Alt+W.
               COptionsDialog* dialog = pPreferencesDialog;
               Edit(dialog, "Tray icon appearance", kOptionList, 2);
               Apply(dialog);
               // The low word 0x57 is the key W, the high word 6 the modifiers Ctrl and Alt. Entry
               // 1 is the hotkey titled "Show list of images".
               EXPECT_EQ(0x60057u, objSettings.m_hotkeys[1].GetNumericForm());
               HWND warning = ::FindWindowA(NULL, "Dekorama: Warning");
               EXPECT_TRUE(warning != NULL);
               // Removed so that the search after the second Apply can find only a new warning.
               if (warning != NULL) ::DestroyWindow(warning);
               // Its cell shows it, so with the hotkey set: no warning, no change.
               CHotkeyOption* cell = static_cast<CHotkeyOption*>(
                   FindOption(dialog, "Show list of images", kOptionHotkey));
               EXPECT_EQ(0x60057u, cell->current.GetNumericForm());
               // Only the value is set, without a mark; the edit of the tray icon on the next line
               // marks its group. The last check of this step shows that Apply stores this hotkey
               // all the same.
               cell->current = CHotkey(VK_F7, HKMOD_ALT);
               Edit(dialog, "Tray icon appearance", kOptionList, 2);
               Apply(dialog);
               EXPECT_EQ(nullptr, ::FindWindowA(NULL, "Dekorama: Warning"));
               EXPECT_EQ(CHotkey(VK_F7, HKMOD_ALT).GetNumericForm(),
                         objSettings.m_hotkeys[1].GetNumericForm());
             },
             [&] {
               // A template ticked: active, and the wallpaper drawn again.
               COptionsDialog* dialog = pPreferencesDialog;
               Edit(dialog, "Copy title", kOptionBool, 1);
               Apply(dialog);
               EXPECT_TRUE(IsTemplateActive("Calendar_#2"));
               // Exactly one entry in each list also shows that the Applies of the earlier steps
               // asked for no new wallpaper and sent no command.
               EXPECT_EQ(std::vector<int>{-2}, g_changeRequests);
               EXPECT_EQ(std::vector<WPARAM>{32834}, g_trayCommands);
               // Unticked and ticked again before Apply: nothing.
               Edit(dialog, "Copy title", kOptionBool, 0);
               // Back at the value already applied. The option is marked as changed, yet Apply has
               // to compare the states and do nothing, so the count stays 1 and both templates
               // stay active.
               Edit(dialog, "Copy title", kOptionBool, 1);
               Apply(dialog);
               EXPECT_EQ(1u, g_changeRequests.size());
               EXPECT_EQ(2, (int)objSettings.m_activeTemplates.GetSize());
             },
             [&] {
               // The clock: none, random, a clock, beyond the list.
               const struct {
                 // Index into the tab-parted list of four: 0 is none, 1 random, 3 the second
                 // clock. 9 lies past the end and is stored as an empty text, like none.
                 int choice;
                 const char* stored;
               } kClocks[] = {{1, "Random clock"}, {3, "Red clock"}, {0, ""}, {9, ""}};
               for (const auto& clock : kClocks) {
                 // Written before each round, so an empty result proves that Apply stored it and
                 // is not left from the round before.
                 objSettings.WriteText(objSettings.m_HTML_ACTIVECLOCKS, "before");
                 Edit(pPreferencesDialog, "Active clock", kOptionList, clock.choice);
                 Apply(pPreferencesDialog);
                 EXPECT_EQ(clock.stored, std::string(objSettings.m_HTML_ACTIVECLOCKS))
                     << clock.choice;
               }
             },
             [&] {
               // A new language or template list: rebuilt at the same section.
               COptionsDialog* dialog = pPreferencesDialog;
               // With the root in row 0, row 4 is "Slide show screensaver", the fourth section.
               dialog->SelectSection(dialog->m_LList.GetItemFromRow(4), 1);
               // The title is remembered and not the item handle, because the rebuilt list has new
               // items.
               const CString section =
                   dialog->m_LList.GetItemText(dialog->m_LList.GetSelectedItem(), 0);
               // The first item is marked before each Apply: a rebuilt list
               // has new items, without the mark (a freed item's address
               // may be handed to its successor, so addresses say nothing).
               const CString kMark("marked before Apply");
               dialog->GetOption(0)->description = kMark;
               // Marked without changing a value: the mark alone has to cause the rebuild.
               dialog->MarkGroupChanged(kGroupLanguage);
               Apply(dialog);
               EXPECT_NE(std::string(kMark), std::string(dialog->GetOption(0)->description));
               EXPECT_EQ(std::string(section),
                         std::string(dialog->m_LList.GetItemText(
                             dialog->m_LList.GetSelectedItem(), 0)));
               dialog->GetOption(0)->description = kMark;
               dialog->MarkGroupChanged(kGroupTemplateList);
               Apply(dialog);
               EXPECT_NE(std::string(kMark), std::string(dialog->GetOption(0)->description));
               // Nothing changed: saved, not rebuilt.
               dialog->GetOption(0)->description = kMark;
               // Deleted so that its presence after Apply proves a save took place even though
               // nothing was changed.
               DeleteFileA(objSettings.m_configPath);
               Apply(dialog);
               EXPECT_EQ(std::string(kMark), std::string(dialog->GetOption(0)->description));
               EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(objSettings.m_configPath));
               dialog->PostMessage(WM_COMMAND, IDOK);
             }},
            "Slide show screensaver");
  // Cancel changes nothing and says so.
  EXPECT_EQ(0, ApplyPreferences(1, IDCANCEL, NULL));
}

TEST_F(PreferencesTest, DesktopIconOptionsActOnTheDesktopsIcons) {
  // Provides the desktop's icon list for this test, so the options act on its window; it must be
  // running before the dialog applies anything.
  CStandinShell shell;
  ASSERT_TRUE(shell.Start());
  RunDialog({[&] {
    COptionsDialog* dialog = pPreferencesDialog;
    Edit(dialog, "Hide desktop icons", kOptionBool, 1);
    Edit(dialog, "Process desktop icons", kOptionList, 2);
    CColorOption* text =
        static_cast<CColorOption*>(FindOption(dialog, "Icons text color", kOptionColor));
    // Edit does not set colours, so the value is written and marked by hand.
    text->current = RGB(10, 200, 30);
    dialog->MarkOptionChanged(text);
    Apply(dialog);
    // The labels take the colour; the icons are to be hidden through the
    // tray window's toggle; without web content on the desktop no warning.
    EXPECT_EQ(RGB(10, 200, 30), (COLORREF)::SendMessageA(shell.listView, LVM_GETTEXTCOLOR, 0, 0));
    // Apply does not hide the icons itself but sends one command to the tray window, which is all
    // that is recorded here.
    EXPECT_EQ(std::vector<WPARAM>{32965}, g_trayCommands);
    EXPECT_EQ(nullptr, ::FindWindowA(NULL, "Dekorama"));
    dialog->PostMessage(WM_COMMAND, IDCANCEL);
  }});
}

// ---- the first start, without the tray window ----

class FirstStartTest : public PreferencesTest {
 protected:
  void SetUp() override {
    // Runs first because it clears the first-start flag and removes language files; both are then
    // set up again for these tests.
    PreferencesTest::SetUp();
    objSettings.m_firstStartLasting = 1;
    RemoveLanguageFiles();
    // Two files make more than one language, without which no choice is offered.
    for (int n = 0; n < 2; ++n) WriteLanguageFile(n);
  }
  void TearDown() override {
    RemoveLanguageFiles();
    objSettings.m_firstStartLasting = 0;
    PreferencesTest::TearDown();
  }
  static CString LanguageFile(int n) {
    CString path;
    // For 1 the name is "prefs_test_l1.lng" in the program folder. The extension must stay "lng",
    // as RemoveLanguageFiles finds the files by it.
    path.Format("%sprefs_test_l%i.lng", GetProgramFolder(), n);
    return path;
  }
  static void WriteLanguageFile(int n) {
    // Opening the stream creates the file, which may stay empty. The temporary is destroyed at the
    // end of the statement, so the file is closed on return.
    std::ofstream((const char*)LanguageFile(n)) << "";
  }
  // Runs the opener with keys for the language choice; what it showed.
  int Open(std::vector<UINT> keys, std::function<void()> inDialog = nullptr, int* shown = NULL,
           std::string* caption = NULL) {
    std::vector<std::function<void()>> steps;
    // Runs before any key is sent, so it records the window's title and its preselected entry. The
    // lambda copies the two pointers and writes through them to the caller's variables, which live
    // until Open returns.
    steps.push_back([=] {
      HWND active = ::GetActiveWindow();
      char text[128] = "";
      ::GetWindowTextA(active, text, sizeof(text));
      if (caption != NULL) *caption = text;
      if (shown != NULL) {
        *shown = (int)::SendDlgItemMessageA(active, IDC_CHOICE_LIST, CB_GETCURSEL, 0, 0);
      }
    });
    for (UINT key : keys) {
      // Each key is a step of its own, and the focus is looked up when the step runs, because an
      // earlier key may have closed a window or moved the focus.
      steps.push_back([=] {
        ::PostMessageA(::GetFocus(), WM_KEYDOWN, key, 1);
        ::PostMessageA(::GetFocus(), WM_KEYUP, key, 0xC0000001);
      });
    }
    // The Preferences appear only after the language window is gone, so the step waits up to 3000
    // ms for them before it runs the caller's checks.
    if (inDialog) steps.push_back([=] { PumpUntil([] { return pPreferencesDialog != NULL; }, 3000); inDialog(); });
    RunTimerSteps(steps, 300, 150);
    // Returns only after the windows it opened are closed, so the steps must be scheduled before
    // it.
    const int result = objSettings.ShowPreferences(NULL, NULL);
    EXPECT_TRUE(TimerStepsDone());
    return result;
  }
};

TEST_F(FirstStartTest, TheLanguageIsAskedForWhenThereAreSeveral) {
  int shown = -1;
  std::string caption;
  // Down moves from entry 0 to 1 and Return accepts it, so the language becomes 1.
  EXPECT_EQ(1, Open({VK_DOWN, VK_RETURN}, nullptr, &shown, &caption));
  EXPECT_EQ("Select language", caption);
  EXPECT_EQ(0, shown);
  EXPECT_EQ(1, *GetApplicationLang());
  // After a choice the full Preferences are not left open.
  EXPECT_EQ(nullptr, pPreferencesDialog);

  // A Russian default preselects the second.
  *GetApplicationLang() = 0;
  SetUserLanguageSource([]() -> LANGID { return 0x419; });
  // Return alone takes the preselected entry, so the result 1 comes from the Russian default and
  // not from a key.
  EXPECT_EQ(1, Open({VK_RETURN}, nullptr, &shown));
  EXPECT_EQ(1, shown);
  EXPECT_EQ(1, *GetApplicationLang());

  // One language file: English, nothing shown.
  RemoveLanguageFiles();
  WriteLanguageFile(0);
  // No step is scheduled that could close a window, so this call returns only because none is
  // shown.
  EXPECT_EQ(1, objSettings.ShowPreferences(NULL, NULL));
  EXPECT_EQ(0, *GetApplicationLang());
}

TEST_F(FirstStartTest, NoChoiceOpensTheWholeDialogWithoutCancelAndOnlyOnce) {
  // Compared as a difference, since the counter belongs to the global settings and need not start
  // at 0.
  const LONG dialogs = objSettings.m_openDialogCounter;
  // Starts at TRUE, so the check after the dialog fails if the step never got to read the button.
  BOOL cancelEnabled = TRUE;
  // Escape leaves the language choice without an answer, and the full dialog follows.
  EXPECT_EQ(1, Open({VK_ESCAPE}, [&] {
    COptionsDialog* dialog = pPreferencesDialog;
    ASSERT_TRUE(dialog != NULL);
    cancelEnabled = ::IsWindowEnabled(::GetDlgItem(dialog->m_hWnd, IDCANCEL));
    EXPECT_EQ(1, nPreferencesOpen);
    EXPECT_EQ(dialogs + 1, objSettings.m_openDialogCounter);
    // A second request opens nothing.
    EXPECT_EQ(0, objSettings.ShowPreferences("Hotkeys", NULL));
    // The second request was refused while the first dialog is open: it answers 0 and the global
    // pointer still names the same dialog.
    EXPECT_EQ(dialog, pPreferencesDialog);
    dialog->PostMessage(WM_COMMAND, IDOK);
  }));
  EXPECT_FALSE(cancelEnabled);
  EXPECT_EQ(0, nPreferencesOpen);
  // Both counters must return to their former values, or later requests would be treated as if a
  // dialog were still open.
  EXPECT_EQ(dialogs, objSettings.m_openDialogCounter);
  EXPECT_EQ(nullptr, pPreferencesDialog);
}

TEST_F(PreferencesTest, ScreensaverAskedForButMissingIsReported) {
  NoticeRecorder notices;
  // Becomes the host of the messages in place of the suite's window, so notices are collected as
  // text and no window is shown.
  ASSERT_TRUE(notices.Open());
  // The user asked: a start that fails is told; after a change of the image
  // time nothing is said.
  SetShellLaunchHandler([](const CShellLaunchRequest&) { return (INT_PTR)ERROR_FILE_NOT_FOUND; });
  // The argument 0 is the silent case. The result is 1 although the start failed, so a caller
  // cannot tell the failure from the return value.
  EXPECT_EQ(1, InstallScreensaver(0));
  PumpFor(50);
  EXPECT_TRUE(notices.notices.empty());
  EXPECT_EQ(1, InstallScreensaver(1));
  // The notice comes through the message queue, so the queue must be served before the list is
  // read. The same wait above gives an unwanted notice time to appear.
  PumpFor(50);
  ASSERT_EQ(1u, notices.notices.size());
  EXPECT_NE(std::string::npos, notices.notices[0].find("DKSaver.exe"));
  // Started: nothing to tell.
  SetShellLaunchHandler(RecordLaunch);
  InstallScreensaver(1);
  PumpFor(50);
  // The recorder keeps earlier notices, so a count still at 1 means the successful start added
  // none.
  EXPECT_EQ(1u, notices.notices.size());
  // Gives up the host role before the recorder goes out of scope; the next SetUp names the suite's
  // window again.
  notices.Close();
}

}  // namespace
