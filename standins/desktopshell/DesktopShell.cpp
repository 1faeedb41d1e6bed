// The desktop shell's windows that Wine lacks, for the run and the tests:
// a "Progman" window titled "Program Manager" over the work area at the
// bottom of the z-order, its "SHELLDLL_DefView" child and, inside that, a
// "SysListView32" with four labelled icons at fixed places. They draw the
// system's wallpaper as Explorer does (the picture of SPI_GETDESKWALLPAPER
// in the display mode of "WallpaperStyle" and "TileWallpaper" under
// HKCU\Control Panel\Desktop, on the desktop colour) and draw it again
// when the wallpaper changes. With --web-content the view also gets an
// "Internet Explorer_Server" child, as when the desktop shows web content.
// The handles and the screen rectangles of the icons and their labels go
// to the file named by --out=PATH (written whole once the windows exist);
// the program ends when its Progman window gets WM_CLOSE, so that a test
// can restart it.
//   dk_desktopshell.exe [--out=C:\path\shell.txt] [--web-content]
#include <windows.h>
#include <commctrl.h>

#include <stdio.h>
#include <string.h>

#include <string>

#include "DesktopWallpaper.h"

namespace {

const char kProgmanClass[] = "Progman";
const char kViewClass[] = "SHELLDLL_DefView";
const char kWebClass[] = "Internet Explorer_Server";
const int kIconCount = 4;
const char* const kIconLabels[kIconCount] = {"My Computer", "Documents", "Recycle Bin",
                                             "Notes.txt"};
// Fixed places of the icons, in list-view client coordinates: a column at
// the left edge, as a fresh desktop arranges them.
const POINT kIconPlaces[kIconCount] = {{16, 16}, {16, 106}, {16, 196}, {16, 286}};

// The desktop as drawn, of the screen's size; made again when the
// wallpaper changes.
HBITMAP g_desktop = NULL;
WNDPROC g_listProc = NULL;

void ComposeAgain() {
  HBITMAP fresh =
      ComposeDesktop(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
  if (fresh == NULL) return;
  if (g_desktop) DeleteObject(g_desktop);
  g_desktop = fresh;
}

// Paints the part of the desktop that lies under the window's client area.
void PaintDesktopPart(HWND window, HDC target) {
  RECT client;
  GetClientRect(window, &client);
  if (g_desktop == NULL) {
    FillRect(target, &client, GetSysColorBrush(COLOR_DESKTOP));
    return;
  }
  POINT origin = {0, 0};
  ClientToScreen(window, &origin);
  HDC source = CreateCompatibleDC(target);
  HGDIOBJ old = SelectObject(source, g_desktop);
  BitBlt(target, 0, 0, client.right, client.bottom, source, origin.x, origin.y, SRCCOPY);
  SelectObject(source, old);
  DeleteDC(source);
}

// Wine paints its own desktop window again after every new wallpaper, some
// time after SPI_SETDESKWALLPAPER, and that paint covers every window on
// the desktop (this one too) until each is drawn again. When it comes
// depends on how busy Wine's desktop is, so every visible top-level
// window is drawn again a few times after the change has been broadcast,
// as the programs would after an expose: at each of the delays, counted
// from the change.
const UINT_PTR kRedrawTimer = 1;
const UINT kRedrawDelaysMs[] = {250, 1000, 2500};
const int kRedrawCount = sizeof(kRedrawDelaysMs) / sizeof(kRedrawDelaysMs[0]);
int g_redrawsDone = kRedrawCount;

BOOL CALLBACK RedrawTopLevel(HWND window, LPARAM) {
  if (IsWindowVisible(window))
    RedrawWindow(window, NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
  return TRUE;
}

void RedrawTopLevelWindows() { EnumWindows(RedrawTopLevel, 0); }

// The desktop lies under every window: a click on it does not bring it
// up, and a window that Wine puts at the bottom later (its taskbar, which
// holds the notification area) is soon put back over it.
const UINT_PTR kBottomTimer = 2;
const UINT kBottomCheckMs = 2000;

void KeepAtBottom(HWND progman) {
  for (HWND below = GetWindow(progman, GW_HWNDNEXT); below; below = GetWindow(below, GW_HWNDNEXT)) {
    if (!IsWindowVisible(below)) continue;
    SetWindowPos(progman, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    RedrawWindow(below, NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    return;
  }
}

LRESULT CALLBACK ProgmanProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CLOSE:
      DestroyWindow(window);
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    case WM_ERASEBKGND:
      PaintDesktopPart(window, (HDC)wParam);
      return 1;
    case WM_SETTINGCHANGE:
      // A new wallpaper, or its display mode set with it.
      if (wParam == SPI_SETDESKWALLPAPER) {
        ComposeAgain();
        RedrawWindow(window, NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
        g_redrawsDone = 0;
        SetTimer(window, kRedrawTimer, kRedrawDelaysMs[0], NULL);
      }
      return 0;
    case WM_WINDOWPOSCHANGING: {
      WINDOWPOS* place = (WINDOWPOS*)lParam;
      if (!(place->flags & SWP_NOZORDER)) place->hwndInsertAfter = HWND_BOTTOM;
      return 0;
    }
    case WM_TIMER:
      if (wParam == kBottomTimer) KeepAtBottom(window);
      if (wParam == kRedrawTimer) {
        KillTimer(window, kRedrawTimer);
        RedrawTopLevelWindows();
        if (++g_redrawsDone < kRedrawCount)
          SetTimer(window, kRedrawTimer,
                   kRedrawDelaysMs[g_redrawsDone] - kRedrawDelaysMs[g_redrawsDone - 1], NULL);
      }
      return 0;
    default:
      return DefWindowProcA(window, message, wParam, lParam);
  }
}

LRESULT CALLBACK ViewProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_SIZE) {
    // The list view and the web content fill the view.
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
      MoveWindow(child, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
  }
  if (message == WM_ERASEBKGND) {
    // Seen where the icons are hidden.
    PaintDesktopPart(window, (HDC)wParam);
    return 1;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

// The icon list has no background of its own: the desktop shows through
// it, as on Explorer's desktop.
LRESULT CALLBACK ListProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_ERASEBKGND) {
    PaintDesktopPart(window, (HDC)wParam);
    return 1;
  }
  return CallWindowProcA(g_listProc, window, message, wParam, lParam);
}

bool RegisterClasses(HINSTANCE instance) {
  WNDCLASSA cls;
  ZeroMemory(&cls, sizeof(cls));
  cls.hInstance = instance;
  cls.hCursor = LoadCursor(NULL, IDC_ARROW);
  cls.lpfnWndProc = ProgmanProc;
  cls.lpszClassName = kProgmanClass;
  if (!RegisterClassA(&cls)) return false;
  cls.lpfnWndProc = ViewProc;
  cls.lpszClassName = kViewClass;
  if (!RegisterClassA(&cls)) return false;
  cls.lpfnWndProc = DefWindowProcA;
  cls.lpszClassName = kWebClass;
  cls.hbrBackground = (HBRUSH)GetStockObject(WHITE_BRUSH);
  return RegisterClassA(&cls) != 0;
}

HWND MakeListView(HWND view, HINSTANCE instance) {
  RECT area;
  GetClientRect(view, &area);
  HWND list = CreateWindowExA(0, WC_LISTVIEWA, "FolderView",
                              WS_CHILD | WS_VISIBLE | LVS_ICON | LVS_SHAREIMAGELISTS, 0, 0,
                              area.right, area.bottom, view, (HMENU)1, instance, NULL);
  if (!list) return NULL;
  SendMessageA(list, LVM_SETBKCOLOR, 0, CLR_NONE);
  SendMessageA(list, LVM_SETTEXTBKCOLOR, 0, CLR_NONE);
  SendMessageA(list, LVM_SETTEXTCOLOR, 0, RGB(255, 255, 255));
  g_listProc = (WNDPROC)SetWindowLongPtrA(list, GWLP_WNDPROC, (LONG_PTR)ListProc);
  HIMAGELIST icons = ImageList_Create(32, 32, ILC_COLOR24 | ILC_MASK, kIconCount, 0);
  ImageList_AddIcon(icons, LoadIcon(NULL, IDI_APPLICATION));
  SendMessageA(list, LVM_SETIMAGELIST, LVSIL_NORMAL, (LPARAM)icons);
  for (int i = 0; i < kIconCount; ++i) {
    LVITEMA item;
    ZeroMemory(&item, sizeof(item));
    item.mask = LVIF_TEXT | LVIF_IMAGE;
    item.iItem = i;
    item.pszText = (char*)kIconLabels[i];
    item.iImage = 0;
    SendMessageA(list, LVM_INSERTITEMA, 0, (LPARAM)&item);
    SendMessageA(list, LVM_SETITEMPOSITION, i, MAKELPARAM(kIconPlaces[i].x, kIconPlaces[i].y));
  }
  return list;
}

std::string HandleLine(const char* name, HWND window) {
  char line[80];
  snprintf(line, sizeof(line), "%s %llu\r\n", name, (unsigned long long)(UINT_PTR)window);
  return line;
}

// Writes the report through a temporary file, so that a reader never sees
// half of it.
bool WriteReport(const std::string& path, const std::string& text) {
  const std::string temporary = path + ".tmp";
  FILE* file = fopen(temporary.c_str(), "wb");
  if (!file) return false;
  const bool written = fwrite(text.data(), 1, text.size(), file) == text.size();
  if (fclose(file) != 0 || !written) return false;
  return MoveFileExA(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
}

std::string Report(HWND progman, HWND view, HWND list, HWND web) {
  std::string text = HandleLine("progman", progman) + HandleLine("defview", view) +
                     HandleLine("listview", list) + HandleLine("web", web);
  const int count = (int)SendMessageA(list, LVM_GETITEMCOUNT, 0, 0);
  // Whole icons and their labels: the list view's rectangles cannot be
  // asked for from another process.
  static const struct {
    const char* name;
    int part;
  } kParts[] = {{"icon", LVIR_BOUNDS}, {"label", LVIR_LABEL}};
  for (const auto& part : kParts) {
    for (int i = 0; i < count; ++i) {
      RECT box;
      box.left = part.part;
      if (!SendMessageA(list, LVM_GETITEMRECT, i, (LPARAM)&box)) continue;
      MapWindowPoints(list, NULL, (POINT*)&box, 2);
      char line[96];
      snprintf(line, sizeof(line), "%s %d %ld %ld %ld %ld\r\n", part.name, i, box.left, box.top,
               box.right, box.bottom);
      text += line;
    }
  }
  return text;
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int) {
  std::string out;
  bool webContent = false;
  const char* option = strstr(commandLine, "--out=");
  if (option) {
    out = option + 6;
    const size_t end = out.find(" --");
    if (end != std::string::npos) out.resize(end);
    while (!out.empty() && (out.back() == ' ' || out.back() == '"')) out.pop_back();
    if (!out.empty() && out[0] == '"') out.erase(0, 1);
  }
  webContent = strstr(commandLine, "--web-content") != NULL;

  INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_LISTVIEW_CLASSES};
  InitCommonControlsEx(&controls);
  if (!RegisterClasses(instance)) return 2;
  ComposeAgain();
  // The work area, not the whole screen: under Wine a window over the
  // whole screen hides the taskbar with the notification area, whatever
  // the order of the windows. Owned by a hidden window, so that Wine's
  // taskbar shows no button for it.
  RECT area = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  RECT work;
  if (SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0) && work.right > work.left &&
      work.bottom > work.top)
    area = work;
  const int width = area.right - area.left;
  const int height = area.bottom - area.top;
  HWND owner = CreateWindowExA(WS_EX_TOOLWINDOW, "STATIC", "", WS_POPUP, 0, 0, 0, 0, NULL, NULL,
                               instance, NULL);
  HWND progman = CreateWindowExA(WS_EX_TOOLWINDOW, kProgmanClass, "Program Manager",
                                 WS_POPUP | WS_CLIPCHILDREN, area.left, area.top, width, height,
                                 owner, NULL, instance, NULL);
  if (!progman) return 3;
  HWND view = CreateWindowExA(0, kViewClass, "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0,
                              width, height, progman, NULL, instance, NULL);
  HWND list = view ? MakeListView(view, instance) : NULL;
  if (!list) return 4;
  HWND web = NULL;
  if (webContent) {
    // Under the list view, as the web content lies under the icons.
    web = CreateWindowExA(0, kWebClass, "", WS_CHILD | WS_VISIBLE, 0, 0, width, height, view,
                          NULL, instance, NULL);
    SetWindowPos(web, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
  ShowWindow(progman, SW_SHOWNOACTIVATE);
  SetWindowPos(progman, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  SetTimer(progman, kBottomTimer, kBottomCheckMs, NULL);
  UpdateWindow(progman);
  if (!out.empty() && !WriteReport(out, Report(progman, view, list, web))) return 5;

  MSG message;
  while (GetMessageA(&message, NULL, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  return 0;
}
