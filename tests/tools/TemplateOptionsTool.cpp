// Opens the options of a template (by its name in the "Template" folder
// beside the tool) or of a clock page (by its path) in a Wine desktop, the
// way the tray window opens them, with a host window of its own for the
// message windows and a recording tray link. Prints what reaches the tray
// window and the notices, and, once the dialog shows, where its option
// rows and its buttons are, so that a script can drive it with xdotool,
// and then each value that changes.
//   dk_template_options.exe NAME|CLOCKFILE [--twice]
// With --twice it also tries a second opening while the first is open.
#include <stdio.h>
#include <string.h>

#include "classlib/Win.h"
#include "controls/InfoRequests.h"
#include "controls/OptionsDialog.h"
#include "engine/AppSettings.h"
#include "engine/TemplateHost.h"
#include "engine/TemplateOptions.h"
#include "engine/TrayWindowLink.h"
#include "support/ShellRequests.h"
#include "support/UserData.h"

namespace {

class HostWindow : public CWnd {
 public:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_DK_SHOWINFO) return HandleShowInfoMessage(this, wParam, lParam);
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

BOOL Post(UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_COMMAND) printf("command %u\n", (unsigned)wParam);
  fflush(stdout);
  return TRUE;
}

void Request(int value) {
  printf("request %d\n", value);
  fflush(stdout);
}

INT_PTR Notice(const CShellNotice& notice) {
  printf("notice %s\n", (const char*)notice.text);
  fflush(stdout);
  return 0;
}

int Ask(const CShellQuestion& question) {
  printf("question %s\n", (const char*)question.text);
  fflush(stdout);
  return IDNO;
}

bool g_twice = false;

void PrintPoint(const char* what, const char* name, HWND window, int x, int y) {
  POINT point = {x, y};
  ::ClientToScreen(window, &point);
  printf("%s %s x=%ld y=%ld\n", what, name, point.x, point.y);
}

// The value texts of the rows as last printed.
CStringArray g_values;

// While the dialog shows: "changed NAME=VALUE" for each row whose value
// text changed, so that a script knows when an edit took.
void CALLBACK Watch(HWND, UINT, UINT_PTR, DWORD) {
  COptionsDialog* dialog = GetOpenTemplateOptions();
  if (dialog == NULL || !dialog->IsWindowVisible()) return;
  CTreeListCtrl& list = dialog->m_OptionsList;
  const int rows = list.CListCtrl::GetItemCount();
  if (rows > g_values.GetSize()) g_values.SetSize(rows);
  for (int row = 0; row < rows; ++row) {
    const HTLITEM item = list.GetItemFromRow(row);
    const CString value = list.GetItemText(item, 1);
    if (value == g_values[row]) continue;
    g_values[row] = value;
    printf("changed %s=%s\n", (const char*)list.GetItemText(item, 0), (const char*)value);
  }
  fflush(stdout);
}

// Once the dialog shows: the value cell of each option row and the
// centres of OK and Cancel.
void CALLBACK Report(HWND, UINT, UINT_PTR timer, DWORD) {
  COptionsDialog* dialog = GetOpenTemplateOptions();
  if (dialog == NULL || !dialog->IsWindowVisible()) return;
  CTreeListCtrl& list = dialog->m_OptionsList;
  // Until the rows and the columns have their places.
  if (list.CListCtrl::GetItemCount() == 0) return;
  ::KillTimer(NULL, timer);
  for (int row = 0; row < list.CListCtrl::GetItemCount(); ++row) {
    const HTLITEM item = list.GetItemFromRow(row);
    int column = 1;
    RECT cell;
    if (!list.GetCellRect(row, column, &cell)) {
      printf("no cell %d\n", row);
      continue;
    }
    // The value cell: the column's left part, else the list's right quarter.
    RECT client;
    list.GetClientRect(&client);
    const int x = cell.right - cell.left > 40 ? cell.left + 20 : client.right * 3 / 4;
    PrintPoint("row", list.GetItemText(item, 0), list.m_hWnd, x, (cell.top + cell.bottom) / 2);
    printf("value %s=%s\n", (const char*)list.GetItemText(item, 0),
           (const char*)list.GetItemText(item, 1));
    g_values.SetAtGrow(row, list.GetItemText(item, 1));
  }
  for (int id : {IDOK, IDCANCEL}) {
    HWND button = ::GetDlgItem(dialog->m_hWnd, id);
    RECT place;
    ::GetClientRect(button, &place);
    PrintPoint("button", id == IDOK ? "ok" : "cancel", button, place.right / 2, place.bottom / 2);
  }
  if (g_twice) {
    printf("second %d\n", OpenTemplateOptionsByName(NULL, "x", CString()));
  }
  printf("shown\n");
  fflush(stdout);
  ::SetTimer(NULL, 0, 200, Watch);
}

// A script that lost its way leaves no dialog behind: after a minute the
// options are cancelled.
void CALLBACK GiveUp(HWND, UINT, UINT_PTR timer, DWORD) {
  ::KillTimer(NULL, timer);
  COptionsDialog* dialog = GetOpenTemplateOptions();
  printf("timed out\n");
  fflush(stdout);
  if (dialog != NULL) dialog->PostMessage(WM_COMMAND, IDCANCEL);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: dk_template_options NAME|CLOCKFILE [--twice]\n");
    return 2;
  }
  g_twice = argc > 2 && strcmp(argv[2], "--twice") == 0;
  HostWindow host;
  if (!host.CreateEx(0, AfxRegisterWndClass(0), "template options host", WS_POPUP, 0, 0, 10, 10,
                     NULL, NULL))
    return 1;
  SetInfoHostWindow(host.m_hWnd);
  static const CShellRequestHandlers requests = {&Notice, &Ask};
  SetShellRequestHandlers(&requests);
  CTrayWindowHandlers tray = {};
  tray.post = &Post;
  tray.setChangeRequest = &Request;
  SetTrayWindowHandlers(&tray);
  LoadTemplateList(CString());

  const CString target = argv[1];
  const CString config = GetTemplateConfigPath(
      target.Find('\\') >= 0 ? target : GetTemplatePath(target) + ".wpt");
  printf("config %s\n", (const char*)config);
  fflush(stdout);
  ::SetTimer(NULL, 0, 200, Report);
  ::SetTimer(NULL, 0, 60000, GiveUp);
  int result = 0;
  if (target.Find('\\') >= 0) {
    result = OpenTemplateOptions(NULL, CString(), "Clock", target, -1);
  } else {
    result = OpenTemplateOptionsByName(NULL, target, CString());
  }
  printf("result %d\n", result);
  SetTrayWindowHandlers(NULL);
  SetInfoHostWindow(NULL);
  return 0;
}
