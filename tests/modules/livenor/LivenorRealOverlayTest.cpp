// The real module under Wine, whose DirectDraw offers no overlay: switching
// on fails with one error box and leaves the animation off.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "classlib/Core.h"
#include "tests/modules/livenor/ErrorBoxCloser.h"

namespace {

typedef int(WINAPI* NoArgFn)();
typedef int(WINAPI* ChangeStateFn)(int);

// Keeps the trailing backslash so that a file name can be appended directly. Without any
// backslash, npos + 1 wraps to 0 and the result is empty.
std::string ExeFolder() {
  char path[MAX_PATH] = "";
  GetModuleFileNameA(NULL, path, MAX_PATH);
  std::string folder(path);
  return folder.substr(0, folder.rfind('\\') + 1);
}

TEST(LivenorRealOverlay, SwitchingOnFailsWithOneErrorBoxEachTime) {
  HMODULE module = LoadLibraryA((ExeFolder() + "DKLivenor.dkm").c_str());
  ASSERT_NE(nullptr, module);
  NoArgFn start = (NoArgFn)(void*)GetProcAddress(module, "StartLivenor");
  NoArgFn stop = (NoArgFn)(void*)GetProcAddress(module, "StopLivenor");
  ChangeStateFn change = (ChangeStateFn)(void*)GetProcAddress(module, "ChangeState");
  ASSERT_TRUE(start && stop && change);
  ASSERT_EQ(1, start());
  // The second round shows that a failed start leaves the module able to try again and report
  // again. Each round has its own closer, so its texts start empty.
  for (int attempt = 0; attempt < 2; ++attempt) {
    CErrorBoxCloser closer;
    EXPECT_EQ(0, change(1)) << "attempt " << attempt;
    Sleep(200);
    closer.Finish();
    ASSERT_EQ(1u, closer.texts.size()) << "attempt " << attempt;
    EXPECT_EQ("Your hardware doesn't support the overlay surfaces we are trying to create.", closer.texts[0]);
  }
  // Switching off counts as success even with nothing on. The module is stopped before
  // FreeLibrary, after which the three function pointers are invalid.
  EXPECT_EQ(1, change(0));  // still off
  EXPECT_EQ(1, stop());
  FreeLibrary(module);
}

}  // namespace
