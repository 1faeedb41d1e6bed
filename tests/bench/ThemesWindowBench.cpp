// Themes window benchmark, one run in a Wine desktop: a themes file of
// 10,000 and of 50,000 images (ten themes) is loaded by the theme store
// (the reference), then the themes window is opened on it and timed until
// its list is loaded. Figures in milliseconds; nothing is asserted.
#include <stdio.h>

#include <fstream>
#include <string>

#include "engine/AppSettings.h"
#include "engine/ThemeList.h"
#include "engine/ThemeShellHooks.h"
#include "engine/TrayWindowLink.h"
#include "themes/ThemesDialog.h"
#include "themes/ThemesWindow.h"

// The preferences belong to the shell; the window only opens them.
int CAppSettings::ShowPreferences(const char*, CWnd*) { return 0; }

namespace {

double Now() {
  LARGE_INTEGER counter, frequency;
  QueryPerformanceCounter(&counter);
  QueryPerformanceFrequency(&frequency);
  return counter.QuadPart * 1000.0 / frequency.QuadPart;
}

BOOL IgnorePost(UINT, WPARAM, LPARAM) { return TRUE; }

void WriteThemes(const std::string& path, int images) {
  std::ofstream out(path.c_str(), std::ios::binary);
  out << "<?xml version='1.0' encoding='Windows-1251'?>\n\n<d-korama>\n";
  for (int t = 0; t < 10; ++t) {
    out << "<theme" << t << "><title>Theme " << t << "</title><use value=\"1\"/>"
        << "<f-sync value=\"0\"/><f-sync-folder></f-sync-folder><resampling-style value=\"3\"/>"
        << "<weight value=\"10\"/><files>\n";
    for (int i = 0; i < images / 10; ++i) {
      out << "C:\\bench\\theme" << t << "\\picture" << i << ".jpg\n";
    }
    out << "</files></theme" << t << ">\n";
  }
  out << "</d-korama>\n";
}

void Pump() {
  MSG msg;
  while (::PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) {
    if (AfxPreTranslateMessage(&msg)) continue;
    ::TranslateMessage(&msg);
    ::DispatchMessageA(&msg);
  }
}

}  // namespace

int main() {
  static CTrayWindowHandlers handlers = {};
  handlers.post = IgnorePost;
  SetTrayWindowHandlers(&handlers);
  GetThemeShellHooks().addToActiveWeightTotal = AddToThemesWindowWeight;
  objSettings.m_reportInfAlerts = 1;
  char folder[MAX_PATH] = "";
  GetTempPathA(MAX_PATH, folder);
  const std::string path = std::string(folder) + "themes-window-bench.xml";
  printf("images  store load ms  window open to list loaded ms  ratio  rows\n");
  for (int images : {10000, 50000}) {
    WriteThemes(path, images);
    objSettings.m_pThemes->Clear();
    const double loadStart = Now();
    objSettings.m_pThemes->LoadThemes(path.c_str());
    const double load = Now() - loadStart;
    const double openStart = Now();
    CThemesDialog* window = CreateThemesWindow();
    if (window == NULL) {
      printf("the window did not open\n");
      return 1;
    }
    while (!window->bListLoaded) {
      Pump();
      ::MsgWaitForMultipleObjects(0, NULL, FALSE, 1, QS_ALLINPUT);
    }
    const double open = Now() - openStart;
    printf("%6d  %13.0f  %30.0f  %5.2f  %d\n", images, load, open, load > 0 ? open / load : 0.0,
           window->m_list.GetItemCount());
    fflush(stdout);
    DestroyThemesWindow(window);
    Pump();
  }
  DeleteFileA(path.c_str());
  SetTrayWindowHandlers(NULL);
  return 0;
}
