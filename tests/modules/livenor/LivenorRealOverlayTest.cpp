// The real module under Wine, whose DirectDraw offers no overlay: switching
// on fails with one error box and leaves the animation off.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "classlib/Core.h"

namespace {

typedef int(WINAPI* NoArgFn)();
typedef int(WINAPI* ChangeStateFn)(int);

std::string ExeFolder() {
  char path[MAX_PATH] = "";
  GetModuleFileNameA(NULL, path, MAX_PATH);
  std::string folder(path);
  return folder.substr(0, folder.rfind('\\') + 1);
}

// Closes every "Error" box of this process while it runs and keeps the
// text of each one.
class CErrorBoxCloser {
 public:
  CErrorBoxCloser() : m_stop(CreateEventA(NULL, TRUE, FALSE, NULL)) {
    m_thread = CreateThread(NULL, 0, Run, this, 0, NULL);
  }
  ~CErrorBoxCloser() { Finish(); }
  void Finish() {
    if (m_thread == NULL) return;
    SetEvent(m_stop);
    WaitForSingleObject(m_thread, 10000);
    CloseHandle(m_thread);
    CloseHandle(m_stop);
    m_thread = NULL;
  }
  std::vector<std::string> texts;

 private:
  static BOOL CALLBACK Visit(HWND window, LPARAM param) {
    CErrorBoxCloser* self = (CErrorBoxCloser*)param;
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    char title[64] = "", kind[64] = "";
    GetWindowTextA(window, title, sizeof(title));
    GetClassNameA(window, kind, sizeof(kind));
    if (process != GetCurrentProcessId() || strcmp(title, "Error") != 0 || strcmp(kind, "#32770") != 0 ||
        !IsWindowVisible(window) || self->m_seen.count(window)) {
      return TRUE;
    }
    char text[512] = "";
    GetDlgItemTextA(window, 0xFFFF, text, sizeof(text));
    self->m_seen.insert(window);
    self->texts.push_back(text);
    PostMessageA(window, WM_COMMAND, IDOK, 0);
    return TRUE;
  }
  static DWORD WINAPI Run(LPVOID param) {
    CErrorBoxCloser* self = (CErrorBoxCloser*)param;
    while (WaitForSingleObject(self->m_stop, 50) == WAIT_TIMEOUT) EnumWindows(Visit, (LPARAM)self);
    return 0;
  }
  HANDLE m_stop;
  HANDLE m_thread;
  std::set<HWND> m_seen;
};

TEST(LivenorRealOverlay, SwitchingOnFailsWithOneErrorBoxEachTime) {
  HMODULE module = LoadLibraryA((ExeFolder() + "DKLivenor.dkm").c_str());
  ASSERT_NE(nullptr, module);
  NoArgFn start = (NoArgFn)(void*)GetProcAddress(module, "StartLivenor");
  NoArgFn stop = (NoArgFn)(void*)GetProcAddress(module, "StopLivenor");
  ChangeStateFn change = (ChangeStateFn)(void*)GetProcAddress(module, "ChangeState");
  ASSERT_TRUE(start && stop && change);
  ASSERT_EQ(1, start());
  for (int attempt = 0; attempt < 2; ++attempt) {
    CErrorBoxCloser closer;
    EXPECT_EQ(0, change(1)) << "attempt " << attempt;
    Sleep(200);
    closer.Finish();
    ASSERT_EQ(1u, closer.texts.size()) << "attempt " << attempt;
    EXPECT_EQ("Your hardware doesn't support the overlay surfaces we are trying to create.", closer.texts[0]);
  }
  EXPECT_EQ(1, change(0));  // still off
  EXPECT_EQ(1, stop());
  FreeLibrary(module);
}

}  // namespace
