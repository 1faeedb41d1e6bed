// dk_vadorod: calls one export of the calendar pickers library the way the
// program's zone actions do, for tests driven from outside.
//
//   dk_vadorod.exe EXPORT [file] [--select Y-M-D] [--find Y-M-D]... [--cells BMP] [--layout]
//                  [--lock]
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
// file open without sharing during the call. --cells captures the calendar
// as it paints itself (after the selection), writes the picture to BMP and
// prints "cell Y-M-D: x y width height text N hash H" for every day of the
// shown months: the cell's rectangle in the picture, its count of text
// pixels and a hash of its pixels, so that two captures can be compared day
// by day. --layout resizes the dialog the way its border would, to 600 x
// 500 and to 10 x 10, then maximises and restores it, and prints after each
// step (start, 600x500, 10x10, maximised, restored) "layout STEP window: x
// y width height zoomed 0|1", "layout STEP client: width height", "layout
// STEP control ID: left top right bottom" (in the client area) for the
// buttons, the calendar and the edit box, and "layout STEP month: width
// height min-width min-height months N" (the calendar's client size, the
// size of one month and the months shown in full).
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

#include <map>

#include "engine/PluginModules.h"
#include "support/BitmapFile.h"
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
  std::string cells;
  bool layout = false;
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

// The rectangles of the day cells of the shown months (leading and trailing
// days of neighbouring months left out), by date number: each is the box of
// the points that hit its day.
std::map<int, RECT> ScanDayCells(HWND calendar, WNDPROC classProc) {
  std::map<int, RECT> cells;
  RECT client;
  GetClientRect(calendar, &client);
  for (int y = 0; y < client.bottom; ++y) {
    for (int x = 0; x < client.right; ++x) {
      MCHITTESTINFO hit = {};
      hit.cbSize = sizeof(hit);
      hit.pt.x = x;
      hit.pt.y = y;
      if (CallWindowProcA(classProc, calendar, MCM_HITTEST, 0, (LPARAM)&hit) !=
          (LRESULT)MCHT_CALENDARDATE)
        continue;
      const int date = hit.st.wYear * 10000 + hit.st.wMonth * 100 + hit.st.wDay;
      std::map<int, RECT>::iterator cell = cells.find(date);
      if (cell == cells.end()) {
        RECT box = {x, y, x + 1, y + 1};
        cells[date] = box;
        continue;
      }
      RECT& box = cell->second;
      if (x < box.left) box.left = x;
      if (x + 1 > box.right) box.right = x + 1;
      if (y + 1 > box.bottom) box.bottom = y + 1;
    }
  }
  return cells;
}

// A hit test per pixel must be cheap: the scan runs on the calendar's own
// thread (from this one each message is a round trip between threads) and
// calls the month calendar class itself, past the library's subclass, which
// makes a message cost far more. The calendar is subclassed for the one
// message that asks for the scan.
WNDPROC g_calendarProc = NULL;
const UINT kScanCells = WM_APP + 77;

LRESULT CALLBACK CellScanProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  WNDCLASSA monthCalendar = {};
  if (message == kScanCells && GetClassInfoA(NULL, MONTHCAL_CLASSA, &monthCalendar)) {
    *reinterpret_cast<std::map<int, RECT>*>(lParam) =
        ScanDayCells(hwnd, monthCalendar.lpfnWndProc);
    return 1;
  }
  return CallWindowProcA(g_calendarProc, hwnd, message, wParam, lParam);
}

std::map<int, RECT> FindDayCells(HWND calendar) {
  std::map<int, RECT> cells;
  g_calendarProc = (WNDPROC)SetWindowLongPtrA(calendar, GWLP_WNDPROC, (LONG_PTR)CellScanProc);
  if (!g_calendarProc) return cells;
  SendMessageA(calendar, kScanCells, 0, (LPARAM)&cells);
  SetWindowLongPtrA(calendar, GWLP_WNDPROC, (LONG_PTR)g_calendarProc);
  return cells;
}

// Captures the calendar's client area as the control paints it, into a
// top-down 32-bit bitmap; null on failure.
HBITMAP CaptureCalendar(HWND calendar, const RECT& client, const DWORD*& pixels) {
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = client.right;
  info.bmiHeader.biHeight = -client.bottom;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = NULL;
  HBITMAP bitmap = CreateDIBSection(NULL, &info, DIB_RGB_COLORS, &bits, NULL, 0);
  if (!bitmap) return NULL;
  HDC dc = CreateCompatibleDC(NULL);
  HGDIOBJ old = SelectObject(dc, bitmap);
  const BOOL printed = PrintWindow(calendar, dc, PW_CLIENTONLY);
  GdiFlush();
  SelectObject(dc, old);
  DeleteDC(dc);
  if (!printed) {
    DeleteObject(bitmap);
    return NULL;
  }
  pixels = static_cast<const DWORD*>(bits);
  return bitmap;
}

int DateNumber(const CDay& day) { return day.year * 10000 + day.month * 100 + day.day; }

// The screen point in the middle of a day's cell.
bool FindDayPoint(HWND calendar, const std::map<int, RECT>& cells, const CDay& day, POINT& point) {
  std::map<int, RECT>::const_iterator cell = cells.find(DateNumber(day));
  if (cell == cells.end()) return false;
  point.x = (cell->second.left + cell->second.right) / 2;
  point.y = (cell->second.top + cell->second.bottom) / 2;
  ClientToScreen(calendar, &point);
  return true;
}

int Brightness(DWORD pixel) { return (pixel & 0xFF) + ((pixel >> 8) & 0xFF) + ((pixel >> 16) & 0xFF); }

// Prints each day's cell of the capture: its box, the number of its text
// pixels (those whose brightness differs from the month's background by an
// eighth at least, counted two pixels inside the box so that the grid lines
// along its edges are left out; bold text has more of them) and a hash of
// all its pixels.
void PrintCells(HWND calendar, const std::map<int, RECT>& cells, const std::string& file) {
  RECT client;
  GetClientRect(calendar, &client);
  const DWORD* pixels = NULL;
  HBITMAP bitmap = CaptureCalendar(calendar, client, pixels);
  if (!bitmap) {
    Print("no capture");
    return;
  }
  const COLORREF background = (COLORREF)SendMessageA(calendar, MCM_GETCOLOR, MCSC_MONTHBK, 0);
  const int paper = GetRValue(background) + GetGValue(background) + GetBValue(background);
  for (const auto& cell : cells) {
    const RECT& box = cell.second;
    int text = 0;
    unsigned hash = 2166136261u;
    for (int y = box.top; y < box.bottom; ++y) {
      for (int x = box.left; x < box.right; ++x) {
        const DWORD pixel = pixels[y * client.right + x] & 0xFFFFFF;
        hash = (hash ^ pixel) * 16777619u;
        const bool inside = x >= box.left + 2 && x < box.right - 2 && y >= box.top + 2 &&
                            y < box.bottom - 2;
        if (inside && abs(Brightness(pixel) - paper) > 3 * 32) ++text;
      }
    }
    char line[160];
    snprintf(line, sizeof(line), "cell %d-%d-%d: %ld %ld %ld %ld text %d hash %08x",
             cell.first / 10000, cell.first / 100 % 100, cell.first % 100, (long)box.left,
             (long)box.top, (long)(box.right - box.left), (long)(box.bottom - box.top), text, hash);
    Print(line);
  }
  if (!SaveBitmapFile(bitmap, file.c_str(), NULL)) Print("capture not written");
  DeleteObject(bitmap);
}

void PrintLayout(HWND dialog, const char* step) {
  RECT window, client;
  GetWindowRect(dialog, &window);
  GetClientRect(dialog, &client);
  char line[160];
  snprintf(line, sizeof(line), "layout %s window: %ld %ld %ld %ld zoomed %d", step,
           (long)window.left, (long)window.top, (long)(window.right - window.left),
           (long)(window.bottom - window.top), IsZoomed(dialog) ? 1 : 0);
  Print(line);
  snprintf(line, sizeof(line), "layout %s client: %ld %ld", step, (long)client.right,
           (long)client.bottom);
  Print(line);
  const int controls[] = {IDOK, IDCANCEL, 1000, 2000};
  for (int id : controls) {
    HWND control = GetDlgItem(dialog, id);
    if (!control) continue;
    RECT box;
    GetWindowRect(control, &box);
    MapWindowPoints(NULL, dialog, (POINT*)&box, 2);
    snprintf(line, sizeof(line), "layout %s control %d: %ld %ld %ld %ld", step, id, (long)box.left,
             (long)box.top, (long)box.right, (long)box.bottom);
    Print(line);
  }
  HWND calendar = GetDlgItem(dialog, 1000);
  RECT shown, month = {};
  GetClientRect(calendar, &shown);
  SendMessageA(calendar, MCM_GETMINREQRECT, 0, (LPARAM)&month);
  SYSTEMTIME range[2] = {};
  snprintf(line, sizeof(line), "layout %s month: %ld %ld %ld %ld months %d", step,
           (long)shown.right, (long)shown.bottom, (long)(month.right - month.left),
           (long)(month.bottom - month.top),
           (int)SendMessageA(calendar, MCM_GETMONTHRANGE, GMR_VISIBLE, (LPARAM)range));
  Print(line);
}

// Sizes the dialog as dragging its border would (the system holds the size
// to the dialog's minimum and maximum), then maximises and restores it from
// its system menu.
void RunLayout(HWND dialog) {
  PrintLayout(dialog, "start");
  const SIZE sizes[] = {{600, 500}, {10, 10}};
  for (const SIZE& size : sizes) {
    SetWindowPos(dialog, NULL, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    char step[32];
    snprintf(step, sizeof(step), "%ldx%ld", (long)size.cx, (long)size.cy);
    PrintLayout(dialog, step);
  }
  SendMessageA(dialog, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
  PrintLayout(dialog, "maximised");
  SendMessageA(dialog, WM_SYSCOMMAND, SC_RESTORE, 0);
  PrintLayout(dialog, "restored");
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
      std::map<int, RECT> cells;
      if (!options.find.empty() || !options.cells.empty()) cells = FindDayCells(calendar);
      for (const CDay& day : options.find) {
        POINT point;
        if (!FindDayPoint(calendar, cells, day, point)) continue;
        snprintf(line, sizeof(line), "day %d-%d-%d: %ld %ld", day.year, day.month, day.day,
                 (long)point.x, (long)point.y);
        Print(line);
      }
      if (!options.cells.empty()) PrintCells(calendar, cells, options.cells);
      if (options.layout) RunLayout(dialog);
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
    } else if (arg == "--cells" && i + 1 < argv.size()) {
      options.cells = argv[++i];
    } else if (arg == "--layout") {
      options.layout = true;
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
    fprintf(stderr, "usage: dk_vadorod EXPORT [file] [--select Y-M-D] [--find Y-M-D] [--cells BMP]"
                    " [--layout] [--lock]\n"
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
