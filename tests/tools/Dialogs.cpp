// dk_dialogs: opens one dialog of the interface controls and prints what
// it gave, for checks from outside (run it inside a Wine desktop).
//
//   dk_dialogs preview FOLDER   each previewed path and the information
//                               line, then the chosen path or "cancelled"
//   dk_dialogs url [TEXT]       the result and the address
//   dk_dialogs choice ITEMS INDEX
//                               ITEMS separated by "|"; the index chosen
//   dk_dialogs hotkey [STORED]  the reported stored form, or "no report"
#include <stdio.h>
#include <string.h>

#include "classlib/Win.h"
#include "controls/ChoiceDialog.h"
#include "controls/HotkeyEdit.h"
#include "controls/PreviewFileDialog.h"
#include "controls/UrlEntryDialog.h"

namespace {

class PrintingPreview : public CImagePreview {
 public:
  void SetFile(const char* path) override {
    CImagePreview::SetFile(path);
    printf("preview: %s\ninfo: %s\n", path, (const char*)GetInfoText());
    fflush(stdout);
  }
};

int RunPreview(const char* folder) {
  PrintingPreview preview;
  CPreviewFileDialog dialog(&preview, TRUE, NULL, NULL, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST,
                            "Pictures (*.bmp;*.jpg;*.gif;*.png)|*.bmp;*.jpg;*.gif;*.png|"
                            "All files (*.*)|*.*||");
  dialog.m_ofn.lpstrInitialDir = folder;
  if (dialog.DoModal() == IDOK) {
    printf("chosen: %s\n", (const char*)dialog.GetPathName());
  } else {
    printf("cancelled\n");
  }
  return 0;
}

int RunUrl(const char* text) {
  CString address(text != NULL ? text : "");
  CUrlEntryDialog dialog;
  dialog.m_address = &address;
  const INT_PTR result = dialog.DoModal();
  printf("%s: %s\n", result == IDOK ? "ok" : "cancel", (const char*)address);
  return 0;
}

int RunChoice(const char* items, const char* index) {
  CStringArray entries;
  CString all(items != NULL ? items : "");
  int start = 0;
  while (start <= all.GetLength() && !all.IsEmpty()) {
    int bar = all.Find('|', start);
    if (bar < 0) bar = all.GetLength();
    entries.Add(all.Mid(start, bar - start));
    start = bar + 1;
  }
  CChoiceDialog dialog("Choose", "Choose", &entries, index != NULL ? atoi(index) : 0, 0);
  printf("%d\n", (int)dialog.DoModal());
  return 0;
}

// The window that takes the hotkey editor's report; closing it ends.
class HotkeyHost : public CWnd {
 public:
  BOOL OnNotify(WPARAM, LPARAM lParam, LRESULT* result) override {
    CTreeListNotify* report = (CTreeListNotify*)lParam;
    if (report->hdr.code != TLN_EDITCOMMIT) return FALSE;
    CHotkey* value = (CHotkey*)report->value;
    printf("%s\n", value != NULL ? (const char*)value->GetStoredText() : "");
    delete value;
    reported = TRUE;
    *result = 0;
    PostMessage(WM_CLOSE);
    return TRUE;
  }
  void PostNcDestroy() override { ::PostQuitMessage(0); }
  BOOL reported = FALSE;
};

int RunHotkey(const char* stored) {
  CHotkeyEdit::GetSimpleModeFlag() = 1;
  HotkeyHost host;
  if (!host.CreateEx(0, AfxRegisterWndClass(0), "Hotkey", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100,
                     100, 320, 120, NULL, NULL))
    return 1;
  CButton done;
  done.Create("Done", WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(10, 40, 100, 70), &host, 1);
  CHotkey* value = new CHotkey();
  if (stored != NULL) value->ParseStoredText(stored);
  CHotkeyEdit* edit = new CHotkeyEdit(4, 0, value);
  if (!edit->Create("", WS_CHILD | WS_VISIBLE | SS_NOTIFY, CRect(10, 10, 290, 30), &host,
                    TLC_HOTKEY))
    return 1;
  edit->SetFocus();
  MSG msg;
  while (::GetMessageA(&msg, NULL, 0, 0) > 0) {
    if (AfxPreTranslateMessage(&msg)) continue;
    ::TranslateMessage(&msg);
    ::DispatchMessageA(&msg);
  }
  if (!host.reported) printf("no report\n");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: dk_dialogs preview FOLDER | url [TEXT] | choice ITEMS INDEX | "
                    "hotkey [STORED]\n");
    return 2;
  }
  const char* what = argv[1];
  const char* first = argc > 2 ? argv[2] : NULL;
  const char* second = argc > 3 ? argv[3] : NULL;
  if (strcmp(what, "preview") == 0) return RunPreview(first);
  if (strcmp(what, "url") == 0) return RunUrl(first);
  if (strcmp(what, "choice") == 0) return RunChoice(first, second);
  if (strcmp(what, "hotkey") == 0) return RunHotkey(first);
  fprintf(stderr, "unknown dialog: %s\n", what);
  return 2;
}
