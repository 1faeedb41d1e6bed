// dk_options_gallery: the options dialog with a fixed option tree that
// uses every adder (tests/controls/OptionsGalleryBuilder.h). Prints each
// finish callback (closing, code, changed groups) and, at exit, every
// bound variable. Run it inside a Wine desktop.
//   dk_options_gallery [first=TITLE] [expansion=N] [one] [ok=SECONDS]
// one: a tree of a single section; ok: presses OK by itself after SECONDS.
#include <stdio.h>
#include <string.h>

#include <string>

#include "classlib/Win.h"
#include "controls/OptionsDialog.h"
#include "support/FontDescription.h"
#include "tests/controls/OptionsGalleryBuilder.h"

namespace {

int __stdcall PrintingFinish(int closing, int code, COptionsDialog* dialog) {
  GalleryFinishCallback(closing, code, dialog);
  const GalleryFinish& finish = GalleryCurrent()->finishes.back();
  printf("finish closing=%d code=%d changed=", finish.closing, finish.code);
  for (int group : finish.changed) printf("%d ", group);
  printf("\n");
  fflush(stdout);
  return 0;
}

void PrintValues(const GalleryValues& v) {
  printf("check=%d\nname=%s\nminutes=%d\nlevel=%d\nmode=%d\nmessy=%d\nidle=%d\nother=%d\n", v.check,
         (const char*)v.name, v.minutes, v.level, v.mode, v.messy, v.idle, v.other);
  printf("hotkey=%s\ncolor=%06lX\nfont=%s\ndate=%s\npath=%s\n",
         (const char*)v.hotkey.GetStoredText(), (unsigned long)v.color,
         v.font != NULL ? (const char*)GetFontDisplayText(v.font) : "",
         (const char*)v.date.Format("%Y-%m-%d"), (const char*)v.path);
}

class AutoOk : public CWnd {
 public:
  void OnTimer(UINT_PTR) override {
    KillTimer(1);
    HWND dialog = ::FindWindowA(NULL, "Preferences");
    if (dialog == NULL) dialog = ::FindWindowA(NULL, "Preferences *");
    if (dialog != NULL) ::PostMessageA(dialog, WM_COMMAND, IDOK, 0);
  }
};

}  // namespace

int main(int argc, char** argv) {
  GalleryState state;
  GalleryCurrent() = &state;
  state.values.font = ::CreateFontA(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
  COptionsDialogDesc desc;
  desc.builder = GalleryBuilder;
  desc.finishCallback = PrintingFinish;
  int okAfter = 0;
  for (int i = 1; i < argc; ++i) {
    if (strncmp(argv[i], "first=", 6) == 0) desc.firstSection = argv[i] + 6;
    if (strncmp(argv[i], "expansion=", 10) == 0) desc.sectionExpansion = atoi(argv[i] + 10);
    if (strcmp(argv[i], "one") == 0) state.oneSection = 1;
    if (strncmp(argv[i], "ok=", 3) == 0) okAfter = atoi(argv[i] + 3);
  }
  AutoOk timer;
  if (okAfter > 0 && timer.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP, 0, 0, 0, 0, NULL, NULL)) {
    timer.SetTimer(1, (UINT)okAfter * 1000, NULL);
  }
  COptionsDialog dialog(&desc);
  const INT_PTR result = dialog.DoModal();
  printf("result=%d\n", (int)result);
  PrintValues(state.values);
  if (state.values.font != NULL) ::DeleteObject(state.values.font);
  return 0;
}
