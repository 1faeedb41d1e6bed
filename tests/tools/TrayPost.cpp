// Reaches a running Dekorama from outside, as other programs do: finds its
// tray window through the registry value "MainWindow" and posts to it.
//
//   dk_tray_post.exe [wait=SECONDS] window
//       prints "window: HANDLE", "title: TEXT", "visible: 0|1", "class: NAME",
//       "rect: LEFT TOP RIGHT BOTTOM", "topmost: 0|1", "owner: HANDLE"
//   dk_tray_post.exe [wait=SECONDS] command ID [ID...]  posts WM_COMMAND ID,
//       several at once in the order given
//   dk_tray_post.exe [wait=SECONDS] message MSG [WPARAM [LPARAM]]
//       posts MSG: a number, or the name of a registered message
//   dk_tray_post.exe [wait=SECONDS] send MSG [WPARAM [LPARAM]]
//       sends MSG and prints "result: N"
//   dk_tray_post.exe [wait=SECONDS] copydata WPARAM TEXT
//       sends WM_COPYDATA with TEXT and its terminating zero
//   dk_tray_post.exe [wait=SECONDS] copydata-raw WPARAM COUNT CHAR
//       sends WM_COPYDATA of COUNT bytes of CHAR, without a terminator
//   dk_tray_post.exe event NAME                         signals a named event
//   dk_tray_post.exe windows    lists the top-level windows of the desktop,
//       one a line: "HANDLE|CLASS|VISIBLE|TITLE"
//   dk_tray_post.exe taskbar    the visible buttons of the taskbar and the
//       windows they stand for (none for the start button), one a line:
//       "button: LEFT TOP RIGHT BOTTOM|CLASS|TITLE"
//   dk_tray_post.exe foreground    the active window, in the same form
//   dk_tray_post.exe at X Y    the window a click at that screen point goes
//       to, as another program finds it (WindowFromPoint), in the same form
//   dk_tray_post.exe gone SECONDS      waits until the tray window is gone
//   dk_tray_post.exe wallpaper PATH    sets the desktop wallpaper (empty: none)
//       and prints "wallpaper: PATH" as the system reads it back
//   dk_tray_post.exe menu    the screen rectangle of the open pop-up menu:
//       "menu: LEFT TOP RIGHT BOTTOM" (exit code 1 when none is open)
//   dk_tray_post.exe show-window TITLE SECONDS   shows a top-level window
//       titled TITLE for that long, as another program does, or until it is
//       closed
//   dk_tray_post.exe hold-hotkey MODIFIERS KEY SECONDS   holds a hotkey (the
//       MOD_ bits and the virtual key, as numbers) for that long, as another
//       program does; prints "held: 1" or "held: 0"
//   dk_tray_post.exe keystate KEY    whether the virtual key is down now, as
//       the desktop's programs see it: prints "down: 1" or "down: 0"
//   dk_tray_post.exe [wait=SECONDS] hint    the tray window's process's
//       tooltip windows: prints "visible: 0|1" (1 when one is shown), "rect:
//       LEFT TOP RIGHT BOTTOM" and "text: TEXT", the shown one's place and
//       its tip as it answers WM_GETTEXT (the text comes last)
//
// With --title TEXT every verb but event, windows and gone works on the
// top-level windows titled TEXT instead of the tray window: "window" then
// also prints "count: N", and posts go to the first of them. With
// --control ID they work on that window's control of the id instead
// ("window" also prints "enabled: 0|1", and its title is the text the
// control answers to WM_GETTEXT).
//
// With wait=SECONDS the tool waits that long for the window to exist; with
// desktop=NAME it looks from that desktop (as a program started there).
// Exit code 0 on success, 1 when the window or the event is not there,
// 2 on a usage error.
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "tests/tools/TrayWindowFinder.h"

namespace {

// One visible button of the taskbar and the window it stands for (Wine's
// taskbar gives each button that window's handle as its id and draws the
// window's title on it): "button: LEFT TOP RIGHT BOTTOM|CLASS|TITLE".
BOOL CALLBACK PrintTaskbarButton(HWND child, LPARAM) {
  char name[64] = "";
  GetClassNameA(child, name, sizeof(name));
  if (lstrcmpiA(name, "Button") != 0 || !IsWindowVisible(child)) return TRUE;
  RECT rect;
  GetWindowRect(child, &rect);
  const HWND target = (HWND)(INT_PTR)GetDlgCtrlID(child);
  char targetClass[256] = "", title[256] = "";
  if (target != NULL && IsWindow(target)) {
    GetClassNameA(target, targetClass, sizeof(targetClass));
    DWORD_PTR copied = 0;
    SendMessageTimeoutA(target, WM_GETTEXT, sizeof(title), (LPARAM)title, SMTO_ABORTIFHUNG, 5000,
                        &copied);
  }
  printf("button: %ld %ld %ld %ld|%s|%s\n", (long)rect.left, (long)rect.top, (long)rect.right,
         (long)rect.bottom, targetClass, title);
  return TRUE;
}

UINT MessageNumber(const char* text) {
  char* end = NULL;
  const unsigned long number = strtoul(text, &end, 0);
  if (end != text && *end == 0) return (UINT)number;
  return RegisterWindowMessageA(text);
}

LPARAM Number(int argc, char** argv, int index) {
  return index < argc ? (LPARAM)strtol(argv[index], NULL, 0) : 0;
}

int SendCopyData(HWND window, WPARAM wParam, const std::string& bytes) {
  COPYDATASTRUCT data = {};
  data.dwData = 0;
  data.cbData = (DWORD)bytes.size();
  data.lpData = (void*)bytes.data();
  const LRESULT result = SendMessageA(window, WM_COPYDATA, wParam, (LPARAM)&data);
  printf("result: %ld\n", (long)result);
  return 0;
}

// A plain visible window with the title, kept with its messages handled.
int ShowWindowFor(const char* title, int seconds) {
  HWND window = CreateWindowExA(0, "STATIC", title, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40,
                                300, 120, NULL, NULL, GetModuleHandleA(NULL), NULL);
  if (window == NULL) return 1;
  const DWORD end = GetTickCount() + (DWORD)seconds * 1000;
  while (GetTickCount() < end && IsWindow(window)) {
    MSG msg;
    while (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    Sleep(50);
  }
  if (IsWindow(window)) DestroyWindow(window);
  return 0;
}

BOOL CALLBACK PrintWindow(HWND window, LPARAM) {
  char title[256] = "", name[256] = "";
  GetWindowTextA(window, title, sizeof(title));
  GetClassNameA(window, name, sizeof(name));
  printf("%lu|%s|%d|%s\n", (unsigned long)(UINT_PTR)window, name, IsWindowVisible(window) ? 1 : 0,
         title);
  return TRUE;
}

BOOL CALLBACK FindOpenMenu(HWND window, LPARAM found) {
  char name[16] = "";
  GetClassNameA(window, name, sizeof(name));
  if (strcmp(name, "#32768") != 0 || !IsWindowVisible(window)) return TRUE;
  *(HWND*)found = window;
  return FALSE;
}

struct HintSearch {
  DWORD process;
  HWND shown;  // a visible tooltip window of the process
};

BOOL CALLBACK FindShownTooltip(HWND window, LPARAM param) {
  HintSearch* search = (HintSearch*)param;
  char name[32] = "";
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  GetClassNameA(window, name, sizeof(name));
  if (process != search->process || _stricmp(name, "tooltips_class32") != 0 ||
      !IsWindowVisible(window)) {
    return TRUE;
  }
  search->shown = window;
  return FALSE;
}

struct TitleSearch {
  std::string title;
  HWND first;
  int count;
};

BOOL CALLBACK MatchTitle(HWND window, LPARAM param) {
  TitleSearch* search = (TitleSearch*)param;
  char title[512] = "";
  GetWindowTextA(window, title, sizeof(title));
  if (search->title == title) {
    if (search->first == NULL) search->first = window;
    ++search->count;
  }
  return TRUE;
}

// The first top-level window titled title (waiting up to seconds), and how
// many there are.
HWND WaitForTitledWindow(const std::string& title, int seconds, int* count) {
  for (int i = 0;; ++i) {
    TitleSearch search = {title, NULL, 0};
    EnumDesktopWindows(GetThreadDesktop(GetCurrentThreadId()), MatchTitle, (LPARAM)&search);
    *count = search.count;
    if (search.first != NULL || i >= seconds * 10) return search.first;
    Sleep(100);
  }
}

int Usage() {
  fprintf(stderr, "usage: dk_tray_post [--title TEXT] [--control ID] [wait=SECONDS] [desktop=NAME] window|command|message|send|copydata|"
                  "copydata-raw|event|gone|windows|foreground|wallpaper|menu|show-window|hold-hotkey|hint ...\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  int first = 1, wait = 0, control = -1;
  std::string title;
  for (; first < argc; ++first) {
    if (strcmp(argv[first], "--title") == 0 && first + 1 < argc) {
      title = argv[++first];
    } else if (strcmp(argv[first], "--control") == 0 && first + 1 < argc) {
      control = atoi(argv[++first]);
    } else if (strncmp(argv[first], "wait=", 5) == 0) {
      wait = atoi(argv[first] + 5);
    } else if (strncmp(argv[first], "desktop=", 8) == 0) {
      HDESK desktop = OpenDesktopA(argv[first] + 8, 0, FALSE, GENERIC_ALL);
      if (desktop != NULL) SetThreadDesktop(desktop);
    } else {
      break;
    }
  }
  if (argc <= first) return Usage();
  const std::string verb = argv[first];
  const int rest = argc - first - 1;
  char** args = argv + first + 1;

  if (verb == "event") {
    if (rest < 1) return Usage();
    HANDLE event = OpenEventA(EVENT_MODIFY_STATE, FALSE, args[0]);
    if (event == NULL) {
      printf("no event %s\n", args[0]);
      return 1;
    }
    SetEvent(event);
    CloseHandle(event);
    return 0;
  }
  if (verb == "show-window") {
    if (rest < 2) return Usage();
    return ShowWindowFor(args[0], atoi(args[1]));
  }
  if (verb == "windows") {
    EnumDesktopWindows(GetThreadDesktop(GetCurrentThreadId()), PrintWindow, 0);
    return 0;
  }
  if (verb == "taskbar") {
    HWND bar = FindWindowA("Shell_TrayWnd", NULL);
    if (bar == NULL) return 1;
    EnumChildWindows(bar, PrintTaskbarButton, 0);
    return 0;
  }
  if (verb == "at") {
    if (rest < 2) return Usage();
    const POINT point = {atoi(args[0]), atoi(args[1])};
    HWND under = WindowFromPoint(point);
    if (under == NULL) return 1;
    PrintWindow(under, 0);
    return 0;
  }
  if (verb == "foreground") {
    HWND active = GetForegroundWindow();
    if (active == NULL) return 1;
    PrintWindow(active, 0);
    return 0;
  }
  if (verb == "wallpaper") {
    const char* path = rest > 0 ? args[0] : "";
    SystemParametersInfoA(SPI_SETDESKWALLPAPER, 0, (void*)path, SPIF_UPDATEINIFILE);
    char readBack[MAX_PATH] = "";
    SystemParametersInfoA(SPI_GETDESKWALLPAPER, MAX_PATH, readBack, 0);
    printf("wallpaper: %s\n", readBack);
    return 0;
  }
  if (verb == "menu") {
    HWND menu = NULL;
    EnumDesktopWindows(GetThreadDesktop(GetCurrentThreadId()), FindOpenMenu, (LPARAM)&menu);
    RECT place = {0, 0, 0, 0};
    if (menu == NULL || !GetWindowRect(menu, &place)) return 1;
    printf("menu: %ld %ld %ld %ld\n", (long)place.left, (long)place.top, (long)place.right,
           (long)place.bottom);
    return 0;
  }
  if (verb == "hold-hotkey") {
    if (rest < 3) return Usage();
    const BOOL held = RegisterHotKey(NULL, 1, (UINT)strtoul(args[0], NULL, 0),
                                     (UINT)strtoul(args[1], NULL, 0));
    printf("held: %d\n", held ? 1 : 0);
    fflush(stdout);
    if (held) Sleep((DWORD)atoi(args[2]) * 1000);
    return held ? 0 : 1;
  }
  if (verb == "keystate") {
    if (rest < 1) return Usage();
    const int down = GetAsyncKeyState((int)strtoul(args[0], NULL, 0)) < 0;
    printf("down: %d\n", down);
    return 0;
  }
  if (verb == "gone") {
    const int seconds = rest > 0 ? atoi(args[0]) : 10;
    for (int i = 0; i < seconds * 10; ++i) {
      if (FindTrayWindow() == NULL) return 0;
      Sleep(100);
    }
    return 1;
  }

  int count = 1;
  HWND window = title.empty() ? WaitForTrayWindow(wait) : WaitForTitledWindow(title, wait, &count);
  if (!title.empty()) printf("count: %d\n", count);
  if (window == NULL) {
    printf(title.empty() ? "no tray window\n" : "no such window\n");
    return 1;
  }
  if (control >= 0) {
    window = GetDlgItem(window, control);
    if (window == NULL) {
      printf("no such control\n");
      return 1;
    }
  }
  if (verb == "window") {
    if (control >= 0) printf("enabled: %d\n", IsWindowEnabled(window) ? 1 : 0);
    char text[256] = "", name[256] = "";
    // A control of another program keeps its text to itself: it is asked.
    if (control >= 0) {
      DWORD_PTR length = 0;
      SendMessageTimeoutA(window, WM_GETTEXT, sizeof(text), (LPARAM)text, SMTO_ABORTIFHUNG, 5000,
                          &length);
    } else {
      GetWindowTextA(window, text, sizeof(text));
    }
    GetClassNameA(window, name, sizeof(name));
    RECT place = {0, 0, 0, 0};
    GetWindowRect(window, &place);
    printf("window: %lu\ntitle: %s\nvisible: %d\nclass: %s\nrect: %ld %ld %ld %ld\n",
           (unsigned long)(UINT_PTR)window, text, IsWindowVisible(window) ? 1 : 0, name,
           (long)place.left, (long)place.top, (long)place.right, (long)place.bottom);
    const HWND owner = GetWindow(window, GW_OWNER);
    printf("topmost: %d\nowner: %lu\n", (GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_TOPMOST) ? 1 : 0,
           (unsigned long)(UINT_PTR)owner);
    return 0;
  }
  if (verb == "command") {
    if (rest < 1) return Usage();
    for (int i = 0; i < rest; ++i) {
      if (!PostMessageA(window, WM_COMMAND, (WPARAM)strtoul(args[i], NULL, 0), 0)) return 1;
    }
    return 0;
  }
  if (verb == "message" || verb == "send") {
    if (rest < 1) return Usage();
    const UINT message = MessageNumber(args[0]);
    const WPARAM wParam = (WPARAM)Number(rest, args, 1);
    const LPARAM lParam = Number(rest, args, 2);
    if (verb == "message") return PostMessageA(window, message, wParam, lParam) ? 0 : 1;
    printf("result: %ld\n", (long)SendMessageA(window, message, wParam, lParam));
    return 0;
  }
  if (verb == "hint") {
    HintSearch search = {0, NULL};
    GetWindowThreadProcessId(window, &search.process);
    EnumDesktopWindows(GetThreadDesktop(GetCurrentThreadId()), FindShownTooltip,
                       (LPARAM)&search);
    char text[1024] = "";
    DWORD_PTR copied = 0;
    if (search.shown != NULL) {
      SendMessageTimeoutA(search.shown, WM_GETTEXT, sizeof(text), (LPARAM)text,
                          SMTO_ABORTIFHUNG, 5000, &copied);
    }
    RECT rect = {0, 0, 0, 0};
    if (search.shown != NULL) GetWindowRect(search.shown, &rect);
    printf("visible: %d\nrect: %ld %ld %ld %ld\ntext: %s\n", search.shown != NULL ? 1 : 0,
           (long)rect.left, (long)rect.top, (long)rect.right, (long)rect.bottom, text);
    return 0;
  }
  if (verb == "copydata") {
    if (rest < 2) return Usage();
    return SendCopyData(window, (WPARAM)strtoul(args[0], NULL, 0),
                        std::string(args[1], strlen(args[1]) + 1));
  }
  if (verb == "copydata-raw") {
    if (rest < 3) return Usage();
    return SendCopyData(window, (WPARAM)strtoul(args[0], NULL, 0),
                        std::string((size_t)atoi(args[1]), args[2][0]));
  }
  return Usage();
}
