// The themes window's applying, preview, template/clock/animation panel,
// "Set as wallpaper" and packer, in this process in a Wine desktop. A
// stand-in tray link records what the window posts and asks of it.
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/TemplateHost.h"
#include "resources/dekorama/ThemesWindowIds.h"
#include "support/ZipReader.h"
#include "tests/themes/ThemesWindowFixture.h"
#include "themes/ThemesChoosers.h"
#include "themes/ThemesPacker.h"

// The preferences belong to the shell; the window only opens them. A
// test may give the period the user sets there.
DWORD g_periodSetInPreferences = 0;
int CAppSettings::ShowPreferences(const char*, CWnd*) {
  if (g_periodSetInPreferences != 0) m_changePeriodMin = g_periodSetInPreferences;
  return 1;
}

namespace {

std::vector<std::string> g_balloons;
std::vector<std::string> g_setWallpapers;

void RecordBalloon(const char* title, const char* text, DWORD, UINT) {
  g_balloons.push_back(std::string(title) + "|" + text);
}
int RecordSetWallpaper(const char* path, int, const char*) {
  g_setWallpapers.push_back(path);
  return 1;
}

int PostCount(UINT command) {
  int count = 0;
  for (const Posted& p : g_posted) count += p.message == WM_COMMAND && LOWORD(p.wParam) == command;
  return count;
}

std::string WindowsPath(std::string unix) {
  for (char& c : unix) c = c == '/' ? '\\' : c;
  return "Z:" + unix;
}

std::string TempFolder() {
  char folder[MAX_PATH] = "";
  GetTempPathA(sizeof(folder), folder);
  std::string path = std::string(folder) + "dk_panel_test\\";
  CreateDirectoryA(path.c_str(), NULL);
  return path;
}

void WriteFile(const std::string& path, const std::string& content) {
  std::ofstream(path, std::ios::binary) << content;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

CString DlgText(HWND window, int id) {
  char text[512] = "";
  GetDlgItemTextA(window, id, text, sizeof(text));
  return text;
}

void Command(CThemesDialog* window, int id, int code = 0) {
  SendMessageA(window->m_hWnd, WM_COMMAND, MAKEWPARAM(id, code),
               (LPARAM)GetDlgItem(window->m_hWnd, id));
}

// The preview drawn into a bitmap of its own size; the pixel at (x, y).
struct PreviewShot {
  std::vector<COLORREF> pixels;
  int width = 0, height = 0;
  COLORREF At(int x, int y) const { return pixels[(size_t)y * width + x]; }
  // A black pixel near the middle, where the cross's lines meet.
  bool CrossInMiddle() const {
    for (int y = height / 2 - 2; y <= height / 2 + 2; ++y) {
      for (int x = width / 2 - 2; x <= width / 2 + 2; ++x) {
        if (At(x, y) == RGB(0, 0, 0)) return true;
      }
    }
    return false;
  }
};

PreviewShot DrawPreviewShot(CThemesDialog* window) {
  PreviewShot shot;
  RECT box;
  GetClientRect(window->m_previewBox.m_hWnd, &box);
  shot.width = box.right;
  shot.height = box.bottom;
  HDC screen = GetDC(NULL);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, shot.width, shot.height);
  HGDIOBJ old = SelectObject(dc, bitmap);
  DRAWITEMSTRUCT item = {};
  item.CtlType = ODT_BUTTON;
  item.hDC = dc;
  item.rcItem = box;
  window->DrawPreview(&item);
  for (int y = 0; y < shot.height; ++y) {
    for (int x = 0; x < shot.width; ++x) shot.pixels.push_back(GetPixel(dc, x, y));
  }
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  ReleaseDC(NULL, screen);
  return shot;
}

// Answers the next message window titled title with button (IDOK Yes,
// IDCANCEL No), from another thread.
std::thread AnswerQuestion(const char* title, int button) {
  return std::thread([title, button] {
    for (int i = 0; i < 500; ++i) {
      HWND window = FindWindowA(NULL, title);
      if (window != NULL && IsWindowVisible(window)) {
        Sleep(50);
        PostMessageA(window, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
        return;
      }
      Sleep(20);
    }
  });
}

CString g_chosenArchive;
BOOL ChooseFixedArchive(CWnd*, CString& path) {
  path = g_chosenArchive;
  return TRUE;
}

// The window fixture's stand-in tray, with balloons and set wallpapers
// recorded and the preview drawn at once.
class ThemesPanelTest : public ThemesWindowTest {
 protected:
  void SetUp() override {
    ThemesWindowTest::SetUp();
    g_balloons.clear();
    g_setWallpapers.clear();
    g_changeRequest = 99;
    m_handlers.showBalloon = RecordBalloon;
    GetThemeShellHooks().setWallpaper = RecordSetWallpaper;
    objSettings.m_reportBrokenLinks = 0;
    objSettings.m_previewImage = 1;
    objSettings.m_previewDelay = 0;
    objSettings.m_previewQuality = 0;
    m_folder = TempFolder();
  }
  void TearDown() override {
    ThemesWindowTest::TearDown();
    GetThemeShellHooks().setWallpaper = NULL;
    objSettings.m_templateNames.RemoveAll();
    objSettings.m_templateTitles.RemoveAll();
    objSettings.m_clockTitles.RemoveAll();
    objSettings.m_clockFiles.RemoveAll();
  }

  void Select(int entry) {
    m_window->m_list.SelectCell(RowOf(entry), 0, 0);
    m_window->m_list.SetCurrentItem(RowOf(entry), 1, 1);
    PumpFor(20);
  }

  // Waits until no preview load runs (and one has ended).
  bool WaitForPreview() {
    PumpFor(50);
    return PumpUntil([&] { return m_window->m_previewLoading == 0; }, 10000);
  }

  std::string m_folder;
};

HCURSOR g_cursorWhileBusy = NULL;
void RecordCursor(int) { g_cursorWhileBusy = GetCursor(); }

CString ToolTipOf(CThemesDialog* window, int id) {
  char text[512] = "";
  TOOLINFOA info = {};
  info.cbSize = sizeof(info);
  info.hwnd = window->m_hWnd;
  info.uId = (UINT_PTR)GetDlgItem(window->m_hWnd, id);
  info.uFlags = TTF_IDISHWND;
  info.lpszText = text;
  SendMessageA(window->m_toolTips.m_hWnd, TTM_GETTEXTA, sizeof(text), (LPARAM)&info);
  return text;
}

// Applying shows the window's own cursor; both animation buttons carry
// the module's beta note in their tips.
TEST_F(ThemesPanelTest, ApplyShowsItsCursorAndTheAnimationTipsTheBetaNote) {
  AddTheme("A", 1, 0);
  Open();
  const HCURSOR own = LoadCursorA(GetModuleHandleA(NULL), MAKEINTRESOURCEA(IDC_TW_APPLY_CURSOR));
  ASSERT_TRUE(own != NULL);
  g_cursorWhileBusy = NULL;
  GetThemeShellHooks().showBusyTrayIcon = RecordCursor;
  EXPECT_EQ(1, m_window->ApplyChanges(1));
  GetThemeShellHooks().showBusyTrayIcon = NULL;
  EXPECT_EQ(own, g_cursorWhileBusy);
  const CString beta = ". Note: This module is in\nbeta stage of development";
  EXPECT_EQ("Animation properties" + beta, ToolTipOf(m_window, IDC_ANIMATION_OPTIONS));
  EXPECT_EQ("Animate desktop" + beta, ToolTipOf(m_window, IDC_ANIMATION_BUTTON));
}

TEST_F(ThemesPanelTest, PeriodThroughApplyAndOptions) {
  AddTheme("A", 1, 0);
  Open();
  const struct {
    const char* hours;
    const char* minutes;
    DWORD period;
  } cases[] = {{"0", "0", 30}, {"2", "5", 125}, {"", "", 30}, {"abc", "", 30}};
  for (const auto& c : cases) {
    SetDlgItemTextA(m_window->m_hWnd, IDC_HOURS, c.hours);
    SetDlgItemTextA(m_window->m_hWnd, IDC_MINUTES, c.minutes);
    objSettings.m_changePeriodMin = 7;
    ASSERT_EQ(1, m_window->ApplyChanges(1));
    EXPECT_EQ(c.period, objSettings.m_changePeriodMin) << c.hours << "/" << c.minutes;
    SetDlgItemTextA(m_window->m_hWnd, IDC_HOURS, c.hours);
    SetDlgItemTextA(m_window->m_hWnd, IDC_MINUTES, c.minutes);
    objSettings.m_changePeriodMin = 7;
    Command(m_window, IDC_THEMES_OPTIONS);
    EXPECT_EQ(c.period, objSettings.m_changePeriodMin) << "Options " << c.hours << "/" << c.minutes;
  }
}

// A period set in the Preferences shows in the window, and its OK keeps it;
// so does one set while the window is open (the Preferences from the tray).
TEST_F(ThemesPanelTest, APeriodSetInThePreferencesIsShownAndKept) {
  AddTheme("A", 1, 0);
  objSettings.m_changePeriodMin = 1;
  objSettings.m_changePeriodically = 1;
  Open();
  objSettings.m_changePeriodMin = 3;
  objSettings.m_changePeriodically = 0;
  ASSERT_EQ(1, m_window->ApplyChanges(1));
  EXPECT_EQ(3u, objSettings.m_changePeriodMin);
  EXPECT_EQ(0u, objSettings.m_changePeriodically);
  g_periodSetInPreferences = 2;
  Command(m_window, IDC_THEMES_OPTIONS);
  g_periodSetInPreferences = 0;
  char hours[16] = "", minutes[16] = "";
  GetDlgItemTextA(m_window->m_hWnd, IDC_HOURS, hours, sizeof(hours));
  GetDlgItemTextA(m_window->m_hWnd, IDC_MINUTES, minutes, sizeof(minutes));
  EXPECT_STREQ("00", hours);
  EXPECT_STREQ("02", minutes);
  ASSERT_EQ(1, m_window->ApplyChanges(1));
  EXPECT_EQ(2u, objSettings.m_changePeriodMin);
}

// The Preferences opened elsewhere (the tray) tell the open window to show
// the period and its switch again: what they changed shows; a period the
// user typed in the window and the Preferences left alone stays, and so
// does the window's other unsaved state.
TEST_F(ThemesPanelTest, PreferencesFromTheTrayRefreshTheShownPeriod) {
  AddTheme("A", 1, 0);
  objSettings.m_changePeriodMin = 2;
  objSettings.m_changePeriodically = 1;
  objSettings.m_previewImage = 1;
  Open();
  HWND w = m_window->m_hWnd;
  auto shown = [&] {
    char hours[16] = "", minutes[16] = "";
    GetDlgItemTextA(w, IDC_HOURS, hours, sizeof(hours));
    GetDlgItemTextA(w, IDC_MINUTES, minutes, sizeof(minutes));
    const bool on = IsDlgButtonChecked(w, IDC_PERIODICALLY) != 0;
    const bool greyed = !IsWindowEnabled(GetDlgItem(w, IDC_MINUTES));
    return std::string(hours) + ":" + minutes + (on ? " on" : " off") + (greyed ? " greyed" : "");
  };
  ASSERT_EQ("00:02 on", shown());
  CheckDlgButton(w, IDC_PREVIEW_CHECK, BST_UNCHECKED);
  objSettings.m_changePeriodMin = 5;
  objSettings.m_changePeriodically = 0;
  SendMessageA(w, WM_COMMAND, ID_REFRESH_CYCLE_STATUS, 0);
  EXPECT_EQ("00:05 off greyed", shown());
  EXPECT_FALSE(IsDlgButtonChecked(w, IDC_PREVIEW_CHECK));
  SetDlgItemTextA(w, IDC_MINUTES, "09");
  objSettings.m_changePeriodically = 1;
  SendMessageA(w, WM_COMMAND, ID_REFRESH_CYCLE_STATUS, 0);
  EXPECT_EQ("00:09 on", shown());
  ASSERT_EQ(1, m_window->ApplyChanges(1));
  EXPECT_EQ(9u, objSettings.m_changePeriodMin);
  EXPECT_EQ(1u, objSettings.m_changePeriodically);
}

TEST_F(ThemesPanelTest, ApplyRefusesWhileBusyAndWarnsOfLargeLists) {
  const int theme = AddTheme("Big", 1, 0);
  for (int i = 0; i < 3001; ++i) AddImage(("C:\\big\\" + std::to_string(i) + ".jpg").c_str(), theme);
  Open();
  CThemesDialog& w = *m_window;
  w.iSortBusy = 1;
  EXPECT_EQ(0, w.ApplyChanges(1));
  w.iSortBusy = 0;
  w.iPackBusy = 1;
  EXPECT_EQ(0, w.ApplyChanges(1));
  w.iPackBusy = 0;
  w.bListLoaded = 0;
  EXPECT_EQ(0, w.ApplyChanges(1));
  w.bListLoaded = 1;
  EXPECT_TRUE(g_balloons.empty());
  // The balloon, then its removal; a quick apply switches it off.
  ASSERT_EQ(1, w.ApplyChanges(1));
  ASSERT_EQ(2u, g_balloons.size());
  EXPECT_EQ(0u, g_balloons[0].find("Please wait|Dekorama is refreshing list of images"));
  EXPECT_EQ("|", g_balloons[1]);
  ASSERT_EQ(1, w.ApplyChanges(1));
  EXPECT_EQ(2u, g_balloons.size());
  EXPECT_EQ(3001, objSettings.m_pThemes->GetImageCount());
}

TEST_F(ThemesPanelTest, FirstRunOkRequestsOneChange) {
  AddTheme("A", 1, 0);
  objSettings.m_firstStartLasting = 1;
  for (int i = 0; i < 2; ++i) {
    Open();
    Command(m_window, IDC_THEMES_OK);
    PumpFor(50);
    m_window = NULL;
  }
  objSettings.m_firstStartLasting = 0;
  EXPECT_EQ(1, PostCount(ID_CHANGE_WALLPAPER));
  EXPECT_EQ(-2, g_changeRequest);
}

TEST_F(ThemesPanelTest, ThemeGroupNewThemeModesAndSlider) {
  AddTheme("A", 1, 40);
  Open();
  CThemesDialog& w = *m_window;
  Command(m_window, IDC_NEW_THEME);
  CThemeList* store = objSettings.m_pThemes;
  const int created = store->GetEntryCount() - 1;
  CWallpaperEntry* theme = store->GetEntry(created);
  ASSERT_TRUE(theme != NULL && theme->IsTheme());
  EXPECT_EQ(CString("Theme #2"), theme->m_sName);
  EXPECT_EQ(1, theme->m_nFlag);
  EXPECT_EQ(0, theme->m_nWeightOrTheme);
  EXPECT_EQ(3, theme->m_nDisplayMode);
  EXPECT_EQ(created, w.iCurrentEntry);
  // An index outside the modes stores 0.
  HWND modes = GetDlgItem(w.m_hWnd, IDC_DISPLAY_MODE);
  SendMessageA(modes, CB_SETCURSEL, 4, 0);
  Command(m_window, IDC_DISPLAY_MODE, CBN_SELCHANGE);
  EXPECT_EQ(4, theme->m_nDisplayMode);
  SendMessageA(modes, CB_SETCURSEL, (WPARAM)-1, 0);
  Command(m_window, IDC_DISPLAY_MODE, CBN_SELCHANGE);
  EXPECT_EQ(0, theme->m_nDisplayMode);
  // The weight slider only for "Random".
  HWND sequence = GetDlgItem(w.m_hWnd, IDC_SEQUENCE);
  SendMessageA(sequence, CB_SETCURSEL, 1, 0);
  Command(m_window, IDC_SEQUENCE, CBN_SELCHANGE);
  EXPECT_FALSE(IsWindowEnabled(w.m_weightSlider.m_hWnd));
  SendMessageA(sequence, CB_SETCURSEL, 0, 0);
  Command(m_window, IDC_SEQUENCE, CBN_SELCHANGE);
  EXPECT_TRUE(IsWindowEnabled(w.m_weightSlider.m_hWnd));
}

TEST_F(ThemesPanelTest, PreviewShowsImageInformationCrossAndUrl) {
  const std::string jpeg = WindowsPath(DK_PREVIEW_JPEG);
  const int theme = AddTheme("A", 1, 0);
  const int image = AddImage(jpeg.c_str(), theme);
  const int missing = AddImage("C:\\no\\such\\picture.jpg", theme);
  const int url = AddImage("http://example.invalid/page.htm", theme);
  Open();
  CThemesDialog& w = *m_window;
  Select(image);
  ASSERT_TRUE(WaitForPreview());
  ASSERT_TRUE(PumpUntil([&] { return w.m_previewPicture != NULL; }, 5000));
  EXPECT_EQ(640, w.m_sourceWidth);
  EXPECT_EQ(480, w.m_sourceHeight);
  EXPECT_EQ(CString(jpeg.c_str()), w.sPreviewFile);
  PreviewShot shot = DrawPreviewShot(m_window);
  // The picture is a flat orange: its middle is drawn, the frame is black.
  const COLORREF middle = shot.At(shot.width / 2, shot.height / 2);
  EXPECT_GT(GetRValue(middle), 200);
  EXPECT_LT(GetBValue(middle), 60);
  EXPECT_EQ(RGB(0, 0, 0), shot.At(0, 0));
  const CString info = DlgText(w.m_hWnd, IDC_PREVIEW_INFO);
  EXPECT_EQ(0, info.Find(" 640:480; JPG; Size: ")) << (const char*)info;
  EXPECT_EQ(CString("preview.jpg"), DlgText(w.m_hWnd, IDC_PREVIEW_CHECK));

  // Unchecked: grey with a cross, the information stays.
  CheckDlgButton(w.m_hWnd, IDC_PREVIEW_CHECK, BST_UNCHECKED);
  shot = DrawPreviewShot(m_window);
  EXPECT_EQ(RGB(120, 120, 120), shot.At(shot.width / 2, 4));
  EXPECT_TRUE(shot.CrossInMiddle());
  EXPECT_EQ(0, DlgText(w.m_hWnd, IDC_PREVIEW_INFO).Find(" 640:480; JPG"));
  CheckDlgButton(w.m_hWnd, IDC_PREVIEW_CHECK, BST_CHECKED);

  // A missing file: grey with a cross, no picture.
  Select(missing);
  ASSERT_TRUE(WaitForPreview());
  PumpUntil([&] { return w.m_shownPath == "C:\\no\\such\\picture.jpg"; }, 3000);
  EXPECT_TRUE(w.m_previewPicture == NULL);
  shot = DrawPreviewShot(m_window);
  EXPECT_EQ(RGB(120, 120, 120), shot.At(shot.width / 2, 4));
  EXPECT_TRUE(shot.CrossInMiddle());

  // A web page has no dimensions and no size.
  Select(url);
  ASSERT_TRUE(WaitForPreview());
  PumpUntil([&] { return w.m_shownPath == "http://example.invalid/page.htm"; }, 3000);
  DrawPreviewShot(m_window);
  EXPECT_EQ(CString("Choose an image from the list"), DlgText(w.m_hWnd, IDC_PREVIEW_INFO));
}

TEST_F(ThemesPanelTest, WallpaperQualityPreviewIsMadeByTheGeneration) {
  const std::string jpeg = WindowsPath(DK_PREVIEW_JPEG);
  const int theme = AddTheme("A", 1, 0);
  const int image = AddImage(jpeg.c_str(), theme);
  objSettings.m_previewQuality = 1;
  Open();
  Select(image);
  ASSERT_TRUE(WaitForPreview());
  // The generation sometimes gives no picture on a loaded machine (seen
  // only there); the box's click, which loads again, gets more tries.
  for (int again = 0; again < 3 && !PumpUntil([&] { return m_window->m_previewPicture != NULL; },
                                               again == 0 ? 5000 : 15000);
       ++again) {
    Command(m_window, IDC_PREVIEW_CHECK);
    ASSERT_TRUE(WaitForPreview());
  }
  ASSERT_TRUE(m_window->m_previewPicture != NULL);
  objSettings.m_previewQuality = 0;
  BITMAP info = {};
  GetObjectA(m_window->m_previewPicture, sizeof(info), &info);
  RECT box;
  GetWindowRect(m_window->m_previewBox.m_hWnd, &box);
  EXPECT_EQ(box.right - box.left, info.bmWidth);
  EXPECT_EQ(box.bottom - box.top, info.bmHeight);
}

// The open dialog answered with one file.
std::string g_chosenFile;
BOOL ChooseFixedFile(CFileDialog& dialog) {
  lstrcpynA(dialog.m_ofn.lpstrFile, g_chosenFile.c_str(), (int)dialog.m_ofn.nMaxFile);
  return TRUE;
}

// "Import image list" holds the generation lock while it adds; a wallpaper
// preview takes it too. Both at once for a few seconds: neither waits for
// the other for ever (a watchdog ends the program if they do).
TEST_F(ThemesPanelTest, ListImportsBesideWallpaperPreviewsNeverWaitForEachOther) {
  const std::string jpeg = WindowsPath(DK_PREVIEW_JPEG);
  const int theme = AddTheme("A", 1, 0);
  const int image = AddImage(jpeg.c_str(), theme);
  // Many paths that name no file: the import checks each one while it
  // holds the generation lock, before it adds the two that exist.
  std::string text = jpeg + "\n";
  for (int i = 0; i < 1500; ++i) text += "C:\\nowhere\\" + std::to_string(i) + ".jpg\n";
  text += jpeg + "\n";
  g_chosenFile = m_folder + "list.txt";
  WriteFile(g_chosenFile, text);
  SetThemesChooserRunners({ChooseFixedFile, NULL, NULL});
  objSettings.m_previewQuality = 1;
  Open();
  Select(image);
  std::atomic<bool> finished(false);
  std::thread watchdog([&] {
    for (int i = 0; i < 600 && !finished; ++i) Sleep(50);
    if (finished) return;
    fprintf(stderr, "The list import and the preview loader wait for each other\n");
    fflush(stderr);
    ExitProcess(3);
  });
  std::atomic<bool> stop(false);
  std::thread requests([&] {
    while (!stop) {
      m_window->StartPreviewLoader();
      Sleep(10);
    }
  });
  const DWORD start = GetTickCount();
  int imports = 0;
  while (GetTickCount() - start < 3000) {
    Command(m_window, 32963);
    ++imports;
    PumpFor(5);
  }
  stop = true;
  requests.join();
  EXPECT_TRUE(WaitForPreview());
  finished = true;
  watchdog.join();
  SetThemesChooserRunners({NULL, NULL, NULL});
  objSettings.m_previewQuality = 0;
  EXPECT_EQ(imports + 1, m_window->aThemeRows.GetSize());
}

std::vector<std::string> g_shellMenus;
void RecordShellMenu(HWND, const char* path, int, int) { g_shellMenus.push_back(path); }

// A right-click on the preview opens the shell's menu of the previewed
// file; with no file previewed the click goes its usual way.
TEST_F(ThemesPanelTest, RightClickOnThePreviewOpensTheShellMenuOfItsFile) {
  const std::string jpeg = WindowsPath(DK_PREVIEW_JPEG);
  const int theme = AddTheme("A", 1, 0);
  const int image = AddImage(jpeg.c_str(), theme);
  Open();
  g_shellMenus.clear();
  SetThemesChooserRunners({NULL, NULL, NULL, RecordShellMenu});
  HWND box = m_window->m_previewBox.m_hWnd;
  MSG click = {box, WM_RBUTTONUP, 0, MAKELPARAM(5, 5)};
  EXPECT_FALSE(m_window->PreTranslateMessage(&click));
  Select(image);
  ASSERT_TRUE(WaitForPreview());
  EXPECT_TRUE(m_window->PreTranslateMessage(&click));
  PostMessageA(box, WM_RBUTTONUP, 0, MAKELPARAM(5, 5));  // through the message loop
  PumpFor(50);
  SetThemesChooserRunners({NULL, NULL, NULL, NULL});
  EXPECT_EQ((std::vector<std::string>{jpeg, jpeg}), g_shellMenus);
  // The shell's own menu, shown (and dismissed here) or empty: it returns.
  std::atomic<bool> returned(false);
  std::thread dismiss([&] {
    for (int i = 0; i < 200 && !returned; ++i) {
      PostMessageA(m_window->m_hWnd, WM_CANCELMODE, 0, 0);
      Sleep(25);
    }
  });
  EXPECT_TRUE(m_window->PreTranslateMessage(&click));
  returned = true;
  dismiss.join();
}

TEST_F(ThemesPanelTest, DelayedPreviewLoadsOnlyTheLastRowReached) {
  const std::string jpeg = WindowsPath(DK_PREVIEW_JPEG);
  const int theme = AddTheme("A", 1, 0);
  std::vector<int> rows;
  for (int i = 0; i < 5; ++i) {
    const std::string copy = m_folder + "row" + std::to_string(i) + ".jpg";
    CopyFileA(jpeg.c_str(), copy.c_str(), FALSE);
    rows.push_back(AddImage(copy.c_str(), theme));
  }
  objSettings.m_previewDelay = 1;
  objSettings.m_previewDelayMs = 500;
  Open();
  CThemesDialog& w = *m_window;
  std::set<std::string> loaded;
  auto watch = [&](DWORD ms) {
    const DWORD end = GetTickCount() + ms;
    while ((LONG)(end - GetTickCount()) > 0) {
      PumpFor(10);
      if (!w.sPreviewFile.IsEmpty()) loaded.insert((const char*)w.sPreviewFile);
    }
  };
  for (int row : rows) {
    Select(row);
    watch(150);
  }
  watch(1200);
  ASSERT_TRUE(WaitForPreview());
  objSettings.m_previewDelay = 0;
  EXPECT_EQ(1u, loaded.size());
  const CString last = objSettings.m_pThemes->GetEntry(rows.back())->m_sName;
  EXPECT_EQ(last, w.m_shownPath);
  EXPECT_TRUE(w.m_previewPicture != NULL);
}

TEST_F(ThemesPanelTest, TemplatesClocksAndAnimation) {
  const char* names[] = {"calendar.wpt", "calendar_#1.wpt", "quotes.wpt"};
  for (const char* name : names) {
    objSettings.m_templateNames.Add(name);
    objSettings.m_templateTitles.Add(CString("Title of ") + name);
  }
  objSettings.WriteText(objSettings.m_HTML_ACTIVECLOCKS, "");
  AddTheme("A", 1, 0);
  Open();
  CThemesDialog& w = *m_window;
  HWND combo = w.m_templateCombo.m_hWnd;
  EXPECT_EQ(4, (int)SendMessageA(combo, CB_GETCOUNT, 0, 0));
  EXPECT_TRUE(IsWindowEnabled(combo));
  // A duplicate gives the delete button.
  SendMessageA(combo, CB_SETCURSEL, 1, 0);
  Command(m_window, IDC_TEMPLATE_COMBO, CBN_SELCHANGE);
  EXPECT_EQ(1, w.m_templateAdd.m_style);
  // Toggling marks the window's templates changed; applying asks for a
  // redraw.
  SendMessageA(combo, CB_SETCURSEL, 0, 0);
  const int before = IsTemplateActive(names[0]);
  SendMessageA(w.m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_TEMPLATE_COMBO, CBN_SELCHANGE), (LPARAM)combo);
  MSG key = {GetWindow(combo, GW_CHILD), WM_KEYDOWN, VK_SPACE, 0};
  EXPECT_TRUE(w.PreTranslateMessage(&key));
  EXPECT_NE(before, IsTemplateActive(names[0]));
  EXPECT_EQ(1, w.bTemplatesChanged);
  ASSERT_EQ(1, w.ApplyChanges(1));
  EXPECT_EQ(-2, g_changeRequest);
  EXPECT_EQ(1, PostCount(ID_CHANGE_WALLPAPER));
  // The download item posts its command and goes back to item 0.
  SendMessageA(combo, CB_SETCURSEL, 3, 0);
  Command(m_window, IDC_TEMPLATE_COMBO, CBN_SELCHANGE);
  PumpFor(50);
  EXPECT_EQ(1, PostCount(32968));
  EXPECT_EQ(0, (int)SendMessageA(combo, CB_GETCURSEL, 0, 0));
  // 1025 after the duplicate went: the combo refilled at item 0.
  objSettings.m_templateNames.RemoveAt(1);
  objSettings.m_templateTitles.RemoveAt(1);
  SendMessageA(combo, CB_SETCURSEL, 2, 0);
  SendMessageA(w.m_hWnd, WM_COMMAND, ID_REFRESH_TEMPLATES, 0);
  EXPECT_EQ(3, (int)SendMessageA(combo, CB_GETCOUNT, 0, 0));
  EXPECT_EQ(0, (int)SendMessageA(combo, CB_GETCURSEL, 0, 0));
  EXPECT_EQ(0x1001, w.m_templateAdd.m_style);
  if (IsTemplateActive(names[0]) != before) ToggleTemplate(names[0]);

  // No clocks: the clock row is hidden.
  EXPECT_FALSE(IsWindowVisible(GetDlgItem(w.m_hWnd, IDC_CLOCK_COMBO)));
  objSettings.m_clockTitles.Add("Round");
  objSettings.m_clockFiles.Add("round.htm");
  objSettings.m_clockTitles.Add("Broken");
  objSettings.m_clockFiles.Add("");
  objSettings.WriteText(objSettings.m_HTML_ACTIVECLOCKS, "Round");
  w.FillClockCombo();
  HWND clocks = GetDlgItem(w.m_hWnd, IDC_CLOCK_COMBO);
  EXPECT_TRUE(IsWindowVisible(clocks));
  EXPECT_EQ(3, (int)SendMessageA(clocks, CB_GETCOUNT, 0, 0));
  EXPECT_EQ(1, (int)SendMessageA(clocks, CB_GETCURSEL, 0, 0));
  objSettings.m_reportActiveDeskChange = 1;
  SendMessageA(clocks, CB_SETCURSEL, 0, 0);
  Command(m_window, IDC_CLOCK_COMBO, CBN_SELCHANGE);
  EXPECT_TRUE(objSettings.ReadText(objSettings.m_HTML_ACTIVECLOCKS).IsEmpty());

  // The animation button flips the option and asks for a redraw.
  objSettings.m_enableLivenor = 0;
  g_changeRequest = 99;
  Command(m_window, IDC_ANIMATION_BUTTON);
  EXPECT_EQ(1u, objSettings.m_enableLivenor);
  EXPECT_EQ(CString("Stop animation"), DlgText(w.m_hWnd, IDC_ANIMATION_BUTTON));
  EXPECT_EQ(-2, g_changeRequest);
  Command(m_window, IDC_ANIMATION_BUTTON);
  EXPECT_EQ(0u, objSettings.m_enableLivenor);
}

// The visible notices of the message window.
BOOL CALLBACK CollectNotice(HWND window, LPARAM found) {
  char title[64] = "";
  GetWindowTextA(window, title, sizeof(title));
  if (IsWindowVisible(window) && strcmp(title, "Dekorama: Warning!") == 0) {
    ((std::set<HWND>*)found)->insert(window);
  }
  return TRUE;
}
std::set<HWND> Notices() {
  std::set<HWND> found;
  EnumWindows(CollectNotice, (LPARAM)&found);
  return found;
}

// "Template options" of a template without parameters: the dialog closes
// at once, and its notice stays in front of the themes window it was
// asked from.
TEST_F(ThemesPanelTest, TheNoticeOfATemplateWithoutParametersIsInFront) {
  const std::string bare = m_folder + "bare";
  WriteFile(bare + ".wpt", "A text without parameters");
  objSettings.m_templateNames.Add(bare.c_str());
  objSettings.m_templateTitles.Add("Bare");
  AddTheme("A", 1, 0);
  Open();
  HWND themes = m_window->m_hWnd;
  const std::set<HWND> before = Notices();
  SendMessageA(m_window->m_templateCombo.m_hWnd, CB_SETCURSEL, 0, 0);
  Command(m_window, IDC_TEMPLATE_OPTIONS);
  PumpFor(300);
  HWND notice = NULL;
  for (HWND shown : Notices()) {
    if (before.count(shown) == 0) notice = shown;
  }
  ASSERT_TRUE(notice != NULL);
  EXPECT_TRUE(IsWindowVisible(notice));
  EXPECT_TRUE(IsInFrontOf(notice, themes));
  EXPECT_TRUE(IsWindowEnabled(themes));
  PostMessageA(notice, WM_CLOSE, 0, 0);
  EXPECT_TRUE(PumpUntil([&] { return !IsWindow(notice); }, 10000));
  DeleteFileA((bare + ".wpt").c_str());
}

TEST_F(ThemesPanelTest, ImageMenuAndSetAsWallpaper) {
  const int a = AddTheme("A", 1, 0);
  const int first = AddImage("C:\\pics\\one.jpg", a);
  const int second = AddImage("C:\\pics\\two.jpg", a);
  objSettings.m_pThemes->RebuildRotation("", FALSE);
  Open();
  CThemesDialog& w = *m_window;
  // One theme: no move submenu.
  Select(second);
  HMENU menu = w.MakeImageMenu();
  ASSERT_EQ(2, GetMenuItemCount(menu));
  EXPECT_EQ(1u, GetMenuItemID(menu, 0));
  EXPECT_EQ(1159u, GetMenuItemID(menu, 1));
  EXPECT_EQ(0u, GetMenuDefaultItem(menu, TRUE, 0));
  DestroyMenu(menu);
  // Ctrl-W: the image is set, marked, and the rotation goes on from it.
  objSettings.m_lastWallpaperNumber = 0;
  SendMessageA(w.m_hWnd, WM_COMMAND, 32975, 0);
  ASSERT_TRUE(PumpUntil([] { return !g_setWallpapers.empty(); }, 5000));
  EXPECT_EQ("C:\\pics\\two.jpg", g_setWallpapers[0]);
  EXPECT_EQ(second, w.iWallpaperEntry);
  EXPECT_EQ(second, objSettings.m_pThemes->GetEntryAtPosition((int)objSettings.m_lastWallpaperNumber));
  EXPECT_EQ(first, objSettings.m_pThemes->GetEntryAtPosition(
                       objSettings.m_pThemes->ChooseNextImage(1)));
  // Once the job has ended the "S" button is enabled again and the next
  // job runs.
  ASSERT_TRUE(PumpUntil([&] { return w.m_moreActions.m_style == 4097; }, 5000));
  PumpFor(50);
  EXPECT_EQ(0, SetWallpaperNow(m_window, first));
  EXPECT_EQ("C:\\pics\\one.jpg", g_setWallpapers.back());
}

TEST_F(ThemesPanelTest, PackerNamesOverwriteAndFailures) {
  const int a = AddTheme("Holiday", 1, 0);
  std::vector<std::string> folders = {m_folder + "p\\", m_folder + "q\\"};
  for (const std::string& f : folders) CreateDirectoryA(f.c_str(), NULL);
  WriteFile(folders[0] + "a.jpg", "first");
  WriteFile(folders[1] + "A.jpg", "second");
  WriteFile(folders[1] + "b.jpg", "third");
  AddImage((folders[0] + "a.jpg").c_str(), a);
  AddImage((folders[1] + "A.jpg").c_str(), a);
  AddImage("http://example.invalid/x.jpg", a);
  AddImage((m_folder + "gone.jpg").c_str(), a);
  const int b = AddImage((folders[1] + "b.jpg").c_str(), a);
  const int urlTheme = AddTheme("Web", 1, 0);
  const int url = AddImage("http://example.invalid/y.jpg", urlTheme);
  Open();
  CThemesDialog& w = *m_window;
  const std::string archive = m_folder + "pack.zip";
  DeleteFileA(archive.c_str());
  g_chosenArchive = archive.c_str();
  SetPackTargetChooser(ChooseFixedArchive);
  auto waitPack = [&] {
    PumpFor(100);
    return PumpUntil([&] { return w.iPackBusy == 0; }, 10000);
  };

  Select(b);
  Command(m_window, 32966);
  ASSERT_TRUE(waitPack());
  EXPECT_EQ(CString(archive.c_str()), GetPackArchivePath());
  {
    CZipReader reader;
    ASSERT_TRUE(reader.Open(archive.c_str()));
    EXPECT_EQ(0, reader.FindExactName("a.jpg"));
    EXPECT_EQ(1, reader.FindExactName("A_01.jpg"));
    EXPECT_EQ(2, reader.FindExactName("b.jpg"));
    CZipSearchRecord record;
    HANDLE search = reader.FindFirst("*", record);
    int count = 0;
    if (search != INVALID_HANDLE_VALUE) {
      do ++count;
      while (reader.FindNext(search, record));
      reader.FindClose(search);
    }
    EXPECT_EQ(3, count);
  }
  // No to the overwrite question leaves the archive as it was.
  const std::string packed = ReadFile(archive);
  std::thread no = AnswerQuestion("Confirmation", IDCANCEL);
  Command(m_window, 32966);
  no.join();
  ASSERT_TRUE(waitPack());
  EXPECT_EQ(packed, ReadFile(archive));
  // An archive that cannot be written keeps the old one.
  HANDLE held = CreateFileA(archive.c_str(), GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
  std::thread yes = AnswerQuestion("Confirmation", IDOK);
  Command(m_window, 32966);
  yes.join();
  ASSERT_TRUE(waitPack());
  CloseHandle(held);
  EXPECT_EQ(packed, ReadFile(archive));
  // Only URLs: an empty archive and the report.
  const std::string empty = m_folder + "web.zip";
  DeleteFileA(empty.c_str());
  g_chosenArchive = empty.c_str();
  Select(url);
  Command(m_window, 32966);
  ASSERT_TRUE(waitPack());
  EXPECT_TRUE(CheckPathExists(empty.c_str()));
  PumpFor(100);
  EXPECT_NE(-1, DlgText(w.m_hWnd, IDC_STATUS).Find("There are no images to add"));
  SetPackTargetChooser(NULL);
}

}  // namespace
