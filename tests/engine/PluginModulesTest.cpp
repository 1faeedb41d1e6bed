/*
 * Runs the plug-in loading and desktop-animation calls against a real probe DLL and checks the
 * counters that DLL keeps about its own exports. Windows maps a DLL once per process and counts
 * its references, so the copy held by a test and the one loaded by the code under test share the
 * same counters. The animation tests work on the global objSettings, so their fixture lends it the
 * probe's handle and takes it back afterwards.
 */
#include "engine/PluginModules.h"

#include <gtest/gtest.h>

#include "tests/engine/SettingsTestSupport.h"

namespace {

const char kProbe[] = "dk_probe.dkm";

// Read through a raw pointer into the DLL, so field order and types have to match the struct of
// the same name in the probe's own source.
struct ProbeCalls {
  int changeStateResult;
  int changeStateCalls;
  int lastState;
  int stopCalls;
  int optionsCalls;
  HWND optionsParent;
  int startCalls;
};

typedef ProbeCalls*(WINAPI* ProbeStateFn)();
typedef IImageSource**(WINAPI* SlotFn)();

ProbeCalls* Calls(HMODULE module) {
  ProbeStateFn state = (ProbeStateFn)(void*)GetProcAddress(module, "ProbeState");
  return state ? state() : NULL;
}

// Keeps the trailing backslash, so a file name can be appended directly: "C:\T\a.exe" gives
// "C:\T\".
std::string ProgramFolder() {
  char path[MAX_PATH] = "";
  GetModuleFileNameA(NULL, path, MAX_PATH);
  std::string folder(path);
  return folder.substr(0, folder.rfind('\\') + 1);
}

// A module of the program folder, held for one test.
class ProbeModule {
 public:
  ProbeModule() : m_module(LoadProgramModule(kProbe)) {
    // The counters live in the DLL and would carry over if it were still loaded, so they restart
    // here; the leading 1 makes ChangeState succeed by default.
    if (m_module) *Calls(m_module) = ProbeCalls{1, 0, 0, 0, 0, NULL, 0};
  }
  ~ProbeModule() {
    if (m_module) FreeLibrary(m_module);
  }
  HMODULE Get() const { return m_module; }
  // Needs a loaded module, which is why the tests assert Get() before using the counts.
  ProbeCalls& Counts() const { return *Calls(m_module); }

 private:
  HMODULE m_module;
};

TEST(PluginModules, ModuleOfTheProgramFolderIsLoadedAndGetsTheImageSource) {
  ProbeModule probe;
  ASSERT_NE(nullptr, probe.Get());
  IImageSource** slot = ((SlotFn)(void*)GetProcAddress(probe.Get(), "_bmpX"))();
  *slot = NULL;
  // Any distinct non-null address will do, because the test only compares the pointer.
  IImageSource* source = reinterpret_cast<IImageSource*>(&probe);
  EXPECT_EQ(1, BindModuleImageSource(probe.Get(), source));
  EXPECT_EQ(source, *slot);
  EXPECT_EQ(0, BindModuleImageSource(probe.Get(), NULL));
  EXPECT_EQ(0, BindModuleImageSource(GetModuleHandleA(NULL), source));
  *slot = NULL;
  EXPECT_EQ(nullptr, LoadProgramModule("no-such-module.dkm"));
}

TEST(PluginModules, ModuleOutsideTheProgramFolderIsNeverFoundThroughTheSearchPath) {
  CScratchFolder scratch;
  const std::string copy = scratch.Path("elsewhere.dkm");
  ASSERT_TRUE(CopyFileA((ProgramFolder() + kProbe).c_str(), copy.c_str(), FALSE));
  char previous[MAX_PATH] = "";
  GetCurrentDirectoryA(MAX_PATH, previous);
  ASSERT_TRUE(SetCurrentDirectoryA(scratch.Root().c_str()));
  // The system's search would find it in the current folder...
  HMODULE searched = LoadLibraryA("elsewhere.dkm");
  EXPECT_NE(nullptr, searched);
  // Unloaded before the next lookup, since Windows also matches a bare name against modules
  // already in the process.
  if (searched) FreeLibrary(searched);
  // ...the program does not.
  EXPECT_EQ(nullptr, LoadProgramModule("elsewhere.dkm"));
  // Windows will not delete a folder that is the process's current one, and later tests would
  // otherwise run in it.
  SetCurrentDirectoryA(previous);
}

TEST(PluginModules, AnimationModuleIsStartedOrElseFreed) {
  ProbeModule probe;
  ASSERT_NE(nullptr, probe.Get());
  // A second reference to the probe's module, so the handle equals probe.Get() and needs its own
  // FreeLibrary.
  HMODULE module = LoadProgramModule(kProbe);
  EXPECT_EQ(1, StartAnimationModule(&module));
  EXPECT_EQ(probe.Get(), module);
  EXPECT_EQ(1, probe.Counts().startCalls);
  FreeLibrary(module);
  // A module without the start export is not kept.
  HMODULE other = LoadLibraryA("kernel32.dll");
  ASSERT_NE(nullptr, other);
  EXPECT_EQ(0, StartAnimationModule(&other));
  EXPECT_EQ(nullptr, other);
  HMODULE none = NULL;
  EXPECT_EQ(0, StartAnimationModule(&none));
}

class DesktopAnimationTest : public ::testing::Test {
 protected:
  void SetUp() override { objSettings.m_hLivenor = m_probe.Get(); }
  void TearDown() override {
    // The handle is borrowed without a reference of its own, so it is cleared before m_probe's
    // destructor frees the module.
    objSettings.m_hLivenor = NULL;
    objSettings.m_enableLivenor = 0;
  }
  ProbeModule m_probe;
  CCaughtRequests m_requests;
};

TEST_F(DesktopAnimationTest, FailedStartIsReportedAndTheOptionReverts) {
  ASSERT_NE(nullptr, m_probe.Get());
  m_probe.Counts().changeStateResult = 0;
  objSettings.m_enableLivenor = 1;
  // The result is 1 even though ChangeState answered 0; the failure shows in the reverted option
  // and the notice.
  EXPECT_EQ(1, ApplyDesktopAnimationState());
  EXPECT_EQ(1, m_probe.Counts().lastState);
  EXPECT_EQ(0u, objSettings.m_enableLivenor);
  ASSERT_EQ(1u, m_requests.Texts().size());
  EXPECT_EQ("Can not start Desktop animation!", m_requests.Texts()[0]);
  // The reverted option matches what the module was last told.
  EXPECT_EQ(1, ApplyDesktopAnimationState());
  EXPECT_EQ(1, m_probe.Counts().changeStateCalls);
}

// Option values 1, 1, 0 give running call counts of 1, 1, 2: the repeated value makes no call.
TEST_F(DesktopAnimationTest, ModuleIsToldOnlyWhenTheOptionChanged) {
  ASSERT_NE(nullptr, m_probe.Get());
  objSettings.m_enableLivenor = 1;
  EXPECT_EQ(1, ApplyDesktopAnimationState());
  EXPECT_EQ(1, ApplyDesktopAnimationState());
  EXPECT_EQ(1, m_probe.Counts().changeStateCalls);
  objSettings.m_enableLivenor = 0;
  EXPECT_EQ(1, ApplyDesktopAnimationState());
  EXPECT_EQ(2, m_probe.Counts().changeStateCalls);
  EXPECT_EQ(0, m_probe.Counts().lastState);
  EXPECT_TRUE(m_requests.Texts().empty());
}

TEST_F(DesktopAnimationTest, OptionsGoToTheParentOrElseTheOwner) {
  ASSERT_NE(nullptr, m_probe.Get());
  EXPECT_EQ(1, ShowDesktopAnimationOptions((HWND)0x1234, (HWND)0x5678));
  EXPECT_EQ((HWND)0x1234, m_probe.Counts().optionsParent);
  EXPECT_EQ(1, ShowDesktopAnimationOptions(NULL, (HWND)0x5678));
  EXPECT_EQ((HWND)0x5678, m_probe.Counts().optionsParent);
}

TEST_F(DesktopAnimationTest, WithoutTheModuleNothingIsCalledOrShown) {
  // The probe itself stays loaded, so a stray call would still show in its counters.
  objSettings.m_hLivenor = NULL;
  objSettings.m_enableLivenor = 1;
  EXPECT_EQ(1, ApplyDesktopAnimationState());
  EXPECT_EQ(1, ShowDesktopAnimationOptions(NULL, NULL));
  EXPECT_EQ(0, m_probe.Counts().changeStateCalls);
  EXPECT_TRUE(m_requests.Texts().empty());
}

TEST(SettingsShutdown, StopsAndFreesTheAnimationModuleOnce) {
  ProbeModule probe;
  ASSERT_NE(nullptr, probe.Get());
  std::unique_ptr<CAppSettings> settings(new CAppSettings());
  // Each field gets its own reference for Shutdown to free; the probe's third one keeps the
  // counters readable afterwards.
  settings->m_hLivenor = LoadProgramModule(kProbe);
  settings->m_hDedupor = LoadProgramModule(kProbe);
  settings->Shutdown();
  EXPECT_EQ(1, probe.Counts().stopCalls);
  EXPECT_EQ(NULL, settings->m_hLivenor);
  EXPECT_EQ(NULL, settings->m_hDedupor);
  settings->Shutdown();
  settings.reset();
  EXPECT_EQ(1, probe.Counts().stopCalls);
}

}  // namespace
