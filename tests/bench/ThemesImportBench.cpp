// Folder import benchmark, one run in a Wine desktop: a folder of 10,000
// pictures (empty files) is imported into a theme of an open themes
// window, first all its images, then only the new ones (none), and the
// collection is saved, as OK does; beside the folder scan alone
// (ScanFolder) of the same folder in the same run. Figures in
// milliseconds; nothing is asserted.
#include <stdio.h>
#include <stdlib.h>

#include <string>

#include "engine/ThemeList.h"
#include "engine/ThemeSync.h"
#include "support/FileScanner.h"
#include "tests/bench/ThemesBenchWindow.h"

// The preferences belong to the shell; the window only opens them.
int CAppSettings::ShowPreferences(const char*, CWnd*) { return 0; }

using namespace themes_bench;

namespace {

void MakeFolder(const std::string& folder, int count) {
  CreateDirectoryA(folder.c_str(), NULL);
  for (int i = 0; i < count; ++i) {
    char name[64];
    snprintf(name, sizeof(name), "img_%08x_%05d.jpg", (unsigned)(i * 2654435761u), i);
    HANDLE file = CreateFileA((folder + name).c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
  }
}

void RemoveFolder(const std::string& folder) {
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((folder + "*.jpg").c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      DeleteFileA((folder + found.cFileName).c_str());
    } while (FindNextFileA(search, &found));
    FindClose(search);
  }
  RemoveDirectoryA(folder.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  const int count = argc > 1 ? atoi(argv[1]) : 10000;
  BeginThemesBench();
  objSettings.m_themeSyncRemoveBroken = 0;
  char temp[MAX_PATH] = "";
  GetTempPathA(MAX_PATH, temp);
  const std::string folder = std::string(temp) + "themes-import-bench\\";
  const std::string saved = std::string(temp) + "themes-import-bench.xml";
  RemoveFolder(folder);
  MakeFolder(folder, count);

  const double scanStart = Now();
  CFileInfoArray files;
  files.ScanFolder(folder.c_str(), kThemeFolderMasks, 1);
  const double scan = Now() - scanStart;

  objSettings.m_pThemes->Clear();
  CWallpaperEntry* theme = new CWallpaperEntry();
  theme->m_sName = "Bench";
  theme->m_nKind = kEntryTheme;
  theme->m_nFlag = 1;
  theme->m_nDisplayMode = 3;
  const int themeIndex = objSettings.m_pThemes->AddEntry(theme);
  CThemesDialog* window = OpenLoadedThemesWindow();
  if (window == NULL) return 1;
  window->m_list.SetCurrentItem((HTLITEM)theme->m_dwListItem, 1, 0);

  const double allStart = Now();
  window->ImportFolder(0, folder.c_str(), 0);
  const double all = Now() - allStart;
  Pump();
  const int rows = window->m_list.GetItemCount();
  const double newStart = Now();
  window->ImportFolder(1, folder.c_str(), 0);
  const double onlyNew = Now() - newStart;
  Pump();
  const double saveStart = Now();
  objSettings.m_pThemes->SaveThemes(saved.c_str());
  const double save = Now() - saveStart;

  printf("pictures %d (theme %d), rows %d\n", files.GetSize(), themeIndex, rows);
  printf("ScanFolder alone        : %8.1f ms\n", scan);
  printf("import, all images      : %8.1f ms  (%.1f x the scan; target 10)\n", all,
         scan > 0 ? all / scan : 0.0);
  printf("import, only new (none) : %8.1f ms  (%.1f x the scan; target 3)\n", onlyNew,
         scan > 0 ? onlyNew / scan : 0.0);
  printf("save of the collection  : %8.1f ms  (compare theme_store_bench's save of 10,000)\n",
         save);
  fflush(stdout);
  DestroyThemesWindow(window);
  Pump();
  DeleteFileA(saved.c_str());
  RemoveFolder(folder);
  SetTrayWindowHandlers(NULL);
  return 0;
}
