// A stand-in for the duplicate finder: FindDupes appends the list it is
// given to the file named by DK_DEDUPOR_LOG and recycles nothing, but
// deletes every listed file whose name holds "dupe", as if the user had
// marked it. With DK_DEDUPOR_DIALOG set it first shows a modal dialog
// over the window it was given, as the finder does, and notes in the log
// whether a window titled "Dekorama" (the finder's hint) lies in front of
// it once it has shown: "hint: in front" or "hint: not in front".
#include <windows.h>

#include <string>

namespace {
int g_language = 0;

void AppendToLog(const char* text) {
  char log[MAX_PATH] = "";
  if (GetEnvironmentVariableA("DK_DEDUPOR_LOG", log, sizeof(log)) == 0) return;
  HANDLE file = CreateFileA(log, FILE_APPEND_DATA, 0, NULL, OPEN_ALWAYS, 0, NULL);
  if (file == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  WriteFile(file, text, (DWORD)strlen(text), &written, NULL);
  CloseHandle(file);
}

BOOL HintInFront(HWND dialog) {
  for (HWND above = GetWindow(dialog, GW_HWNDPREV); above != NULL;
       above = GetWindow(above, GW_HWNDPREV)) {
    char title[64] = "";
    GetWindowTextA(above, title, sizeof(title));
    if (IsWindowVisible(above) && strcmp(title, "Dekorama") == 0) return TRUE;
  }
  return FALSE;
}

INT_PTR CALLBACK FinderProc(HWND dialog, UINT message, WPARAM, LPARAM) {
  if (message == WM_INITDIALOG) {
    // In front of its owner, as the finder opens.
    SetWindowPos(dialog, HWND_TOP, 100, 100, 0, 0, SWP_NOSIZE);
    SetForegroundWindow(dialog);
    SetTimer(dialog, 1, 700, NULL);
    return TRUE;
  }
  if (message == WM_TIMER) {
    KillTimer(dialog, 1);
    AppendToLog(HintInFront(dialog) ? "hint: in front\r\n" : "hint: not in front\r\n");
    EndDialog(dialog, 0);
    return TRUE;
  }
  return FALSE;
}

// A captioned dialog of 200 x 100 units without controls, shown by the
// dialog manager once its loop waits.
void RunFinderDialog(HWND parent) {
  struct {
    DLGTEMPLATE header;
    WORD menu, windowClass, title[7];
  } dialog = {};
  dialog.header.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
  dialog.header.cx = 200;
  dialog.header.cy = 100;
  const wchar_t title[] = L"Finder";
  memcpy(dialog.title, title, sizeof(title));
  DialogBoxIndirectParamA(GetModuleHandleA(NULL), &dialog.header, parent, FinderProc, 0);
}

}  // namespace

extern "C" __declspec(dllexport) int* WINAPI GetApplicationLang() { return &g_language; }

extern "C" __declspec(dllexport) int WINAPI FindDupes(const char* list, HWND parent) {
  char shown[8] = "";
  if (GetEnvironmentVariableA("DK_DEDUPOR_DIALOG", shown, sizeof(shown)) > 0) {
    RunFinderDialog(parent);
  }
  AppendToLog(list);
  int deleted = 0;
  std::string rest = list;
  for (size_t end; (end = rest.find("\r\n")) != std::string::npos; rest.erase(0, end + 2)) {
    const std::string path = rest.substr(0, end);
    const size_t slash = path.rfind('\\');
    if (path.find("dupe", slash == std::string::npos ? 0 : slash) == std::string::npos) continue;
    if (DeleteFileA(path.c_str())) ++deleted;
  }
  return deleted;
}
