// Themes window benchmark, one run in a Wine desktop: a themes file of
// 10,000 and of 50,000 images (ten themes) is loaded by the theme store
// (the reference), then the themes window is opened on it and timed until
// its list is loaded. Figures in milliseconds; nothing is asserted.
#include <stdio.h>

#include <fstream>
#include <string>

#include "engine/ThemeList.h"
#include "tests/bench/ThemesBenchWindow.h"

// The preferences belong to the shell; the window only opens them.
int CAppSettings::ShowPreferences(const char*, CWnd*) { return 0; }

using namespace themes_bench;

namespace {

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

}  // namespace

int main() {
  BeginThemesBench();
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
    CThemesDialog* window = OpenLoadedThemesWindow();
    if (window == NULL) return 1;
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
