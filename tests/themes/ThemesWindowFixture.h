// The fixture of the themes window tests: a stand-in tray link that records
// what the window posts, a stand-in tray window that shows the notices,
// entries appended to the store, and the window opened over them.
#ifndef TESTS_THEMES_THEMESWINDOWFIXTURE_H
#define TESTS_THEMES_THEMESWINDOWFIXTURE_H

#include <gtest/gtest.h>

#include <shlobj.h>

#include <fstream>
#include <string>
#include <vector>

#include "controls/InfoRequests.h"
#include "controls/InfoWindow.h"
#include "engine/AppSettings.h"
#include "engine/ThemeList.h"
#include "engine/ThemeShellHooks.h"
#include "engine/ThemesFile.h"
#include "engine/TrayWindowLink.h"
#include "support/FileOps.h"
#include "support/UserData.h"
#include "tests/controls/GuiHelpers.h"
#include "themes/ThemesDialog.h"
#include "themes/ThemesText.h"
#include "themes/ThemesWindow.h"

namespace {

struct Posted {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};
std::vector<Posted> g_posted;

BOOL RecordPost(UINT message, WPARAM wParam, LPARAM lParam) {
  g_posted.push_back({message, wParam, lParam});
  return TRUE;
}
void ForgetWindow(void*) {}
int g_changeRequest = 99;
void SetRequest(int request) { g_changeRequest = request; }

BOOL WasPosted(UINT command, LPARAM lParam = 0) {
  for (const Posted& p : g_posted) {
    if (p.message == WM_COMMAND && LOWORD(p.wParam) == command && p.lParam == lParam) return TRUE;
  }
  return FALSE;
}

// The tray window's part in the message system: it shows the notices the
// window asks for, and counts them.
class StandInTray : public CWnd {
 public:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_DK_SHOWINFO) {
      ++m_requests;
      return HandleShowInfoMessage(this, wParam, lParam);
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }
  int m_requests = 0;
};
StandInTray* g_tray = NULL;

std::string ProgramFolder() { return GetProgramFolder(); }

// A theme or image appended to the store; its index.
int AddTheme(const char* title, int active, int weight) {
  CWallpaperEntry* theme = new CWallpaperEntry();
  theme->m_sName = title;
  theme->m_nKind = kEntryTheme;
  theme->m_nFlag = active;
  theme->m_nWeightOrTheme = weight;
  theme->m_nDisplayMode = 3;
  return objSettings.m_pThemes->AddEntry(theme);
}

int AddImage(const char* path, int theme, int excluded = 0) {
  CWallpaperEntry* image = new CWallpaperEntry();
  image->m_sName = path;
  image->m_nKind = kEntryImage;
  image->m_nFlag = excluded;
  image->m_nWeightOrTheme = theme;
  image->m_nDisplayMode = -1;
  return objSettings.m_pThemes->AddEntry(image);
}

HTLITEM RowOf(int entry) {
  return (HTLITEM)objSettings.m_pThemes->GetEntry(entry)->m_dwListItem;
}

// Menu item text and state by position.
CString ItemText(HMENU menu, int position) {
  char text[256] = "";
  GetMenuStringA(menu, position, text, sizeof(text), MF_BYPOSITION);
  return text;
}

int FindItem(HMENU menu, UINT id) {
  for (int i = 0; i < GetMenuItemCount(menu); ++i) {
    if (GetMenuItemID(menu, i) == id) return i;
  }
  return -1;
}

HMENU FindSubmenu(HMENU menu, const char* prefix) {
  for (int i = 0; i < GetMenuItemCount(menu); ++i) {
    if (ItemText(menu, i).Find(prefix) == 0) return GetSubMenu(menu, i);
  }
  return NULL;
}

BOOL Grayed(HMENU menu, UINT id) { return (GetMenuState(menu, id, MF_BYCOMMAND) & MF_GRAYED) != 0; }

// A drop of the given paths at a client point of the window.
HDROP MakeDrop(const std::vector<std::string>& paths) {
  size_t size = sizeof(DROPFILES) + 1;
  for (const std::string& p : paths) size += p.size() + 1;
  HGLOBAL memory = GlobalAlloc(GHND, size);
  DROPFILES* files = (DROPFILES*)GlobalLock(memory);
  files->pFiles = sizeof(DROPFILES);
  files->fWide = FALSE;
  char* out = (char*)(files + 1);
  for (const std::string& p : paths) {
    memcpy(out, p.c_str(), p.size() + 1);
    out += p.size() + 1;
  }
  *out = 0;
  GlobalUnlock(memory);
  return (HDROP)memory;
}

// A suite with the stand-in tray window as the host of the notices.
class StandInTrayTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    InstallInfoRequestHandlers();
    g_tray = new StandInTray;
    ASSERT_TRUE(g_tray->CreateEx(0, AfxRegisterWndClass(0), "stand-in tray", WS_POPUP, 0, 0, 10,
                                 10, NULL, NULL));
    SetInfoHostWindow(g_tray->m_hWnd);
  }
  static void TearDownTestSuite() {
    SetInfoHostWindow(NULL);
    delete g_tray;
    g_tray = NULL;
  }
};

class ThemesWindowTest : public StandInTrayTest {
 protected:
  void SetUp() override {
    g_posted.clear();
    m_handlers = CTrayWindowHandlers();
    m_handlers.post = RecordPost;
    m_handlers.forgetThemesWindow = ForgetWindow;
    m_handlers.setChangeRequest = SetRequest;
    SetTrayWindowHandlers(&m_handlers);
    GetThemeShellHooks().addToActiveWeightTotal = AddToThemesWindowWeight;
    objSettings.m_reportInfAlerts = 1;
    objSettings.m_reportAddWPNow = 1;
    // The fixtures' pictures do not exist: a preview of one (the pointer
    // resting on its row is enough) would otherwise bring a notice to the
    // front, which takes the focus from an edit in the list.
    objSettings.m_reportBrokenLinks = 1;
    objSettings.m_pThemes->Clear();
    objSettings.WriteText(objSettings.m_adoptedWallpaper, "");
  }
  void TearDown() override {
    if (m_window != NULL) {
      DestroyThemesWindow(m_window);
      PumpFor(50);
    }
    SetTrayWindowHandlers(NULL);
    GetThemeShellHooks().addToActiveWeightTotal = NULL;
    objSettings.m_pThemes->Clear();
  }

  // Opens the window and waits for its list.
  void Open() {
    m_window = CreateThemesWindow();
    ASSERT_NE(m_window, (CThemesDialog*)NULL);
    ASSERT_TRUE(PumpUntil([&] { return m_window->bListLoaded != 0; }, 20000));
    PumpFor(50);
  }

  // Fixture A: theme A (active, weight 60) with a JPEG, a GIF and an
  // excluded PNG; theme B (active, weight 50) empty.
  void FixtureAB() {
    m_a = AddTheme("A", 1, 60);
    m_images[0] = AddImage("C:\\pics\\one.JPG", m_a, 0);
    m_images[1] = AddImage("C:\\pics\\two.gif", m_a, 0);
    m_images[2] = AddImage("C:\\pics\\three.png", m_a, 1);
    m_b = AddTheme("B", 1, 50);
    objSettings.m_pThemes->RebuildRotation("", FALSE);
  }

  CTrayWindowHandlers m_handlers;
  CThemesDialog* m_window = NULL;
  int m_a = -1, m_b = -1;
  int m_images[3] = {-1, -1, -1};
};

}  // namespace

#endif  // TESTS_THEMES_THEMESWINDOWFIXTURE_H
