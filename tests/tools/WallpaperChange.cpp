// One wallpaper change from the command line, the way the program makes
// it: the settings and the themes file of a user-data folder are read, the
// next image is chosen, generated and set as the desktop's wallpaper.
//
//   dk_wallpaper_change.exe /ul="C:\data\" [next|previous|random] [linger=MS]
//                           [desktop=NAME]
//
// Prints "desktop: ...", "settings: ..." (the configuration file),
// "screen: WxH" (the desktop window's size), "picture: ...", "mode: ...",
// "wallpaper: ...", "took: N ms" (choice, generation and setting) and
// "result: set" or "result: failed"; notices and
// questions go to the output as "notice: TITLE|TEXT" and "question:
// TITLE|TEXT" (answered No). With linger the program waits that long
// after the change, so that the desktop can be looked at. With desktop it
// changes nothing unless it runs on the desktop of that name ("result:
// other desktop").
// Exit code 0 when the wallpaper was set, 1 when it could not be, 2 when
// there was no image to choose, 3 on another desktop.
#include <stdio.h>

#include <string>

#include "engine/AppSettings.h"
#include "engine/ApplyWallpaper.h"
#include "engine/RenderRequest.h"
#include "engine/ThemeList.h"
#include "engine/ThemeShellHooks.h"
#include "support/ShellRequests.h"
#include "support/SystemInfo.h"

namespace {

std::string OneLine(const char* text) {
  std::string line;
  for (const char* c = text ? text : ""; *c; ++c) {
    if (*c == '\n') line += "\\n";
    else line += *c;
  }
  return line;
}

INT_PTR PrintNotice(const CShellNotice& notice) {
  printf("notice: %s|%s\n", OneLine(notice.title).c_str(), OneLine(notice.text).c_str());
  fflush(stdout);
  return 0;
}

int PrintQuestion(const CShellQuestion& question) {
  printf("question: %s|%s\n", OneLine(question.title).c_str(), OneLine(question.text).c_str());
  fflush(stdout);
  return IDNO;
}

int SetWallpaper(const char* path, int mode, const char* theme) {
  printf("picture: %s\nmode: %d\n", path, mode);
  fflush(stdout);
  return PrepareAndSetWallpaper(path, mode, theme);
}

}  // namespace

int main(int argc, char** argv) {
  int direction = 1;
  int lingerMs = 0;
  std::string wantedDesktop;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "next") direction = 1;
    if (arg == "previous") direction = -1;
    if (arg == "random") direction = 0;
    if (arg.compare(0, 7, "linger=") == 0) lingerMs = atoi(arg.c_str() + 7);
    if (arg.compare(0, 8, "desktop=") == 0) wantedDesktop = arg.substr(8);
  }
  static const CShellRequestHandlers handlers = {&PrintNotice, &PrintQuestion};
  SetShellRequestHandlers(&handlers);
  GetThemeShellHooks().setWallpaper = &SetWallpaper;

  CString desktop;
  IsDefaultDesktop(&desktop);
  printf("desktop: %s\n", (const char*)desktop);
  if (!wantedDesktop.empty() && wantedDesktop != (const char*)desktop) {
    printf("result: other desktop\n");
    return 3;
  }
  objSettings.LoadSettings();
  const CRect screen = GetDesktopScreenRect();
  printf("settings: %s\nscreen: %dx%d\n", (const char*)objSettings.m_configPath, screen.Width(),
         screen.Height());
  // The settings object's theme store, bound to its options.
  CThemeList& themes = *objSettings.m_pThemes;
  themes.LoadThemes(NULL);

  const DWORD start = GetTickCount();
  const int position = themes.ChooseNextImage(direction);
  const int entry = themes.GetEntryAtPosition(position);
  if (position < 0 || entry < 0) {
    printf("result: no image (%d)\n", position);
    objSettings.Shutdown();
    return 2;
  }
  // The change job keeps the position of the wallpaper it sets.
  objSettings.m_lastWallpaperNumber = (DWORD)position;
  const int set = themes.SetWallpaperByIndex(entry);
  printf("wallpaper: %s\ntook: %lu ms\nresult: %s\n", (const char*)GetWallpaperBitmapPath(),
         (unsigned long)(GetTickCount() - start), set ? "set" : "failed");
  fflush(stdout);
  if (lingerMs > 0) Sleep((DWORD)lingerMs);
  objSettings.Shutdown();
  return set ? 0 : 1;
}
