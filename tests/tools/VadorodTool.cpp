// dk_vadorod: calls one export of the calendar pickers library the way the
// program's zone actions do, for tests driven from outside.
//
//   dk_vadorod.exe EXPORT [file] [--select Y-M-D] [--find Y-M-D]... [--lock]
//   dk_vadorod.exe --serve FILE
//
// The library is loaded by its full path from the "Template" folder beside
// this program, as the program loads it. GetDate is
// called with two 1024-byte buffers and prints "[date] [text] result";
// Show4Months and the editors print "[] [] result". A helper thread watches
// the dialog: once it shows it prints "dialog: x y width height", "months:
// N" (months shown in full) and "ready"; with --select it selects the day in
// the calendar and, the way a click would, tells the dialog; with --find it
// prints "day Y-M-D: x y", the screen point of that day's cell; the editor
// also gives "edit box: x y", the middle of its edit box. It prints
// "edit: [text]" (CR and LF written as \r and \n) whenever the editor shows
// another day, "tooltip: [text]" for each tooltip shown and "message: [text]"
// for a message box of the library, which it then closes. --lock holds the
// file open without sharing during the call.
//
// With --serve the tool stays running and takes one call at a time from
// FILE: a line "OUTPUT<TAB>EXPORT<TAB>arg..." (written whole, by a rename),
// whose output goes to the file OUTPUT; "quit" ends it. One Wine start then
// serves every call of a test.
#include <windows.h>
#include <commctrl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "engine/PluginModules.h"
#include "support/UserData.h"

namespace {

typedef int(WINAPI* GetDateFn)(void*, char*, int, char*, int);
typedef int(WINAPI* Show4MonthsFn)(void*, int, int);
typedef int(WINAPI* EditFn)(void*, const char*, HWND);

struct CDay {
  int year, month, day;
};

struct CWatchOptions {
  bool select = false;
  CDay selectDay = {};
  std::vector<CDay> find;
  volatile LONG stop = 0;
};

void Print(const std::string& line) {
  fputs(line.c_str(), stdout);
  fputs("\n", stdout);
  fflush(stdout);
}

std::string Escaped(const char* text) {
  std::string out;
  for (const char* p = text; *p; ++p) {
    if (*p == '\r') out += "\\r";
    else if (*p == '\n') out += "\\n";
    else out += *p;
  }
  return out;
}

bool ParseDay(const char* text, CDay& day) {
  return sscanf(text, "%d-%d-%d", &day.year, &day.month, &day.day) == 3;
}

std::string WindowText(HWND hwnd) {
  char buffer[4096] = "";
  GetWindowTextA(hwnd, buffer, sizeof(buffer));
  return buffer;
}

std::string ClassOf(HWND hwnd) {
  char name[64] = "";
  GetClassNameA(hwnd, name, sizeof(name));
  return name;
}

struct CFound {
  std::vector<HWND> windows;
};

BOOL CALLBACK CollectThreadWindow(HWND hwnd, LPARAM found) {
  reinterpret_cast<CFound*>(found)->windows.push_back(hwnd);
  return TRUE;
}

// The visible top-level windows of the main thread.
std::vector<HWND> ThreadWindows(DWORD thread) {
  CFound found;
  EnumThreadWindows(thread, CollectThreadWindow, (LPARAM)&found);
  std::vector<HWND> visible;
  for (HWND hwnd : found.windows) {
    if (IsWindowVisible(hwnd)) visible.push_back(hwnd);
  }
  return visible;
}

// The screen point of a day's cell, found by hit-testing the calendar.
bool FindDayPoint(HWND calendar, const CDay& day, POINT& point) {
  RECT client;
  GetClientRect(calendar, &client);
  for (int y = 0; y < client.bottom; y += 3) {
    for (int x = 0; x < client.right; x += 3) {
      MCHITTESTINFO hit = {};
      hit.cbSize = sizeof(hit);
      hit.pt.x = x;
      hit.pt.y = y;
      const LRESULT area = SendMessageA(calendar, MCM_HITTEST, 0, (LPARAM)&hit);
      if (area != (LRESULT)MCHT_CALENDARDATE) continue;
      if (hit.st.wYear != day.year || hit.st.wMonth != day.month || hit.st.wDay != day.day)
        continue;
      // The middle of the cell: step on while the same day is hit.
      int right = x;
      for (int probe = x; probe < client.right; ++probe) {
        MCHITTESTINFO next = hit;
        next.pt.x = probe;
        SendMessageA(calendar, MCM_HITTEST, 0, (LPARAM)&next);
        if (next.st.wDay != day.day || next.st.wMonth != day.month) break;
        right = probe;
      }
      point.x = (x + right) / 2;
      point.y = y + 4;
      ClientToScreen(calendar, &point);
      return true;
    }
  }
  return false;
}

void SelectDay(HWND dialog, HWND calendar, const CDay& day) {
  SYSTEMTIME date = {};
  date.wYear = (WORD)day.year;
  date.wMonth = (WORD)day.month;
  date.wDay = (WORD)day.day;
  SendMessageA(calendar, MCM_SETCURSEL, 0, (LPARAM)&date);
  // Setting the selection sends no notification: send the one a click sends.
  NMSELCHANGE change = {};
  change.nmhdr.hwndFrom = calendar;
  change.nmhdr.idFrom = (UINT_PTR)GetDlgCtrlID(calendar);
  change.nmhdr.code = MCN_SELCHANGE;
  change.stSelStart = date;
  change.stSelEnd = date;
  SendMessageA(dialog, WM_NOTIFY, change.nmhdr.idFrom, (LPARAM)&change);
}

// Closes a message box of the library (a dialog without a calendar) after
// printing its text.
bool HandleMessageBox(HWND hwnd) {
  if (ClassOf(hwnd) != "#32770" || GetDlgItem(hwnd, 1000)) return false;
  HWND text = GetDlgItem(hwnd, 0xFFFF);
  Print("message: [" + Escaped(WindowText(text ? text : hwnd).c_str()) + "]");
  PostMessageA(hwnd, WM_COMMAND, IDOK, 0);
  return true;
}

struct CWatchArgs {
  CWatchOptions* options;
  DWORD thread;
};

DWORD WINAPI Watch(LPVOID param) {
  CWatchArgs* args = static_cast<CWatchArgs*>(param);
  CWatchOptions& options = *args->options;
  HWND dialog = NULL;
  std::string lastLabel, lastTip;
  bool ready = false;
  while (!options.stop) {
    Sleep(40);
    for (HWND hwnd : ThreadWindows(args->thread)) {
      const std::string cls = ClassOf(hwnd);
      if (cls == "tooltips_class32") {
        const std::string tip = WindowText(hwnd);
        if (!tip.empty() && tip != lastTip) Print("tooltip: [" + Escaped(tip.c_str()) + "]");
        lastTip = tip;
        continue;
      }
      if (cls != "#32770") continue;
      if (GetDlgItem(hwnd, 1000)) {
        dialog = hwnd;
      } else {
        HandleMessageBox(hwnd);
      }
    }
    bool tipShown = false;
    for (HWND hwnd : ThreadWindows(args->thread)) tipShown |= ClassOf(hwnd) == "tooltips_class32";
    if (!tipShown) lastTip.clear();
    if (!dialog || !IsWindow(dialog)) continue;
    HWND calendar = GetDlgItem(dialog, 1000);
    if (!ready) {
      ready = true;
      Sleep(200);
      if (options.select) SelectDay(dialog, calendar, options.selectDay);
      RECT rect;
      GetWindowRect(dialog, &rect);
      char line[128];
      snprintf(line, sizeof(line), "dialog: %ld %ld %ld %ld", (long)rect.left, (long)rect.top,
               (long)(rect.right - rect.left), (long)(rect.bottom - rect.top));
      Print(line);
      SYSTEMTIME range[2] = {};
      snprintf(line, sizeof(line), "months: %d",
               (int)SendMessageA(calendar, MCM_GETMONTHRANGE, GMR_VISIBLE, (LPARAM)range));
      Print(line);
      for (const CDay& day : options.find) {
        POINT point;
        if (!FindDayPoint(calendar, day, point)) continue;
        snprintf(line, sizeof(line), "day %d-%d-%d: %ld %ld", day.year, day.month, day.day,
                 (long)point.x, (long)point.y);
        Print(line);
      }
      HWND edit = GetDlgItem(dialog, 2000);
      if (edit) {
        RECT box;
        GetWindowRect(edit, &box);
        snprintf(line, sizeof(line), "edit box: %ld %ld", (long)(box.left + box.right) / 2,
                 (long)(box.top + box.bottom) / 2);
        Print(line);
      }
      Print("ready");
    }
    HWND label = GetDlgItem(dialog, 2003);
    if (label) {
      const std::string text = WindowText(label);
      const std::string edit = WindowText(GetDlgItem(dialog, 2000));
      // A dialog that went meanwhile gives no text worth printing.
      if (text != lastLabel && IsWindow(label)) {
        lastLabel = text;
        Print("edit: [" + Escaped(edit.c_str()) + "]");
      }
    }
  }
  return 0;
}

// The library in the "Template" folder beside this program.
std::string FindLibrary() { return std::string(GetProgramFolder()) + "Template\\Vadorod.dll"; }

}  // namespace

namespace {

// Calls one export as the arguments say and prints what it returned.
int RunCall(HMODULE module, const std::vector<std::string>& argv) {
  const std::string name = argv[0];
  std::string file;
  bool lock = false;
  CWatchOptions options;
  for (size_t i = 1; i < argv.size(); ++i) {
    const std::string& arg = argv[i];
    CDay day;
    if (arg == "--select" && i + 1 < argv.size() && ParseDay(argv[i + 1].c_str(), day)) {
      options.select = true;
      options.selectDay = day;
      ++i;
    } else if (arg == "--find" && i + 1 < argv.size() && ParseDay(argv[i + 1].c_str(), day)) {
      options.find.push_back(day);
      ++i;
    } else if (arg == "--lock") {
      lock = true;
    } else {
      file = arg;
    }
  }
  FARPROC function = GetProcAddress(module, name.c_str());
  if (!function) {
    Print("no export " + name);
    return 3;
  }
  HANDLE held = INVALID_HANDLE_VALUE;
  if (lock) held = CreateFileA(file.c_str(), GENERIC_READ, 0, NULL, OPEN_EXISTING, 0, NULL);
  CWatchArgs args = {&options, GetCurrentThreadId()};
  HANDLE watcher = CreateThread(NULL, 0, Watch, &args, 0, NULL);
  char date[1024] = "";
  char text[1024] = "";
  int result = 0;
  if (name == "GetDate") {
    result = ((GetDateFn)(void*)function)(NULL, date, sizeof(date), text, sizeof(text));
  } else if (name == "Show4Months") {
    result = ((Show4MonthsFn)(void*)function)(NULL, 0, 0);
  } else {
    result = ((EditFn)(void*)function)(NULL, file.c_str(), NULL);
  }
  InterlockedExchange(&options.stop, 1);
  if (watcher) {
    WaitForSingleObject(watcher, 5000);
    CloseHandle(watcher);
  }
  if (held != INVALID_HANDLE_VALUE) CloseHandle(held);
  char line[2200];
  snprintf(line, sizeof(line), "[%s] [%s] %d", date, text, result);
  Print(line);
  return 0;
}

std::vector<std::string> SplitTabs(const std::string& line) {
  std::vector<std::string> fields;
  size_t start = 0;
  for (;;) {
    const size_t tab = line.find('\t', start);
    fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
    if (tab == std::string::npos) return fields;
    start = tab + 1;
  }
}

// Takes calls from the request file until "quit" (ten minutes at most idle).
int Serve(HMODULE module, const char* requests) {
  for (int idle = 0; idle < 6000; ++idle) {
    FILE* in = fopen(requests, "rb");
    if (!in) {
      Sleep(100);
      continue;
    }
    char buffer[4096] = "";
    const size_t got = fread(buffer, 1, sizeof(buffer) - 1, in);
    fclose(in);
    DeleteFileA(requests);
    std::string line(buffer, got);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    if (line == "quit") return 0;
    std::vector<std::string> fields = SplitTabs(line);
    if (fields.size() < 2 || !freopen(fields[0].c_str(), "w", stdout)) continue;
    fields.erase(fields.begin());
    RunCall(module, fields);
    fflush(stdout);
    idle = 0;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: dk_vadorod EXPORT [file] [--select Y-M-D] [--find Y-M-D] [--lock]\n"
                    "       dk_vadorod --serve FILE\n");
    return 2;
  }
  const std::string library = FindLibrary();
  HMODULE module = library.empty() ? NULL : LoadModuleFromPath(library.c_str());
  if (!module) {
    Print("no library");
    return 3;
  }
  int code = 0;
  if (std::string(argv[1]) == "--serve" && argc > 2) {
    code = Serve(module, argv[2]);
  } else {
    code = RunCall(module, std::vector<std::string>(argv + 1, argv + argc));
  }
  FreeLibrary(module);
  return code;
}
