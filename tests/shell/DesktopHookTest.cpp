// The desktop hook's binding against a stand-in hook library that records
// its calls (pinlet-standin.dkm, copied in as "DKPinlet.dkm" where a case
// wants it) and the stand-in desktop shell: the library is taken from the
// program folder only, a missing one gives the warning balloon, and the
// scheduler binds the shell view to the tray window and unbinds at its end.
#include <gtest/gtest.h>

#include <stdio.h>

#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/AppSettings.h"
#include "shell/ChangeJob.h"
#include "shell/TrayWindow.h"
#include "support/UserData.h"
#include "tests/standins/desktopshell/StandinShell.h"
#include "tests/support/ScratchFolder.h"

namespace {

const char kModuleName[] = "DKPinlet.dkm";
const char kCallsName[] = "pinlet-calls.txt";
const char kBalloonTitle[] = "Dekorama: Warning";
const char kBalloonText[] =
    "Failed to initialize desktop notes module!\nRestart Dekorama to fix the problem";

typedef std::vector<std::pair<HWND, HWND> > CCalls;

// The calls the stand-in recorded in a folder (with its trailing
// separator), in order.
CCalls ReadCalls(const std::string& folder) {
  CCalls calls;
  FILE* file = fopen((folder + kCallsName).c_str(), "rb");
  if (file == NULL) return calls;
  unsigned long long target = 0, notify = 0;
  while (fscanf(file, "%llu %llu", &target, &notify) == 2)
    calls.push_back(std::make_pair((HWND)(UINT_PTR)target, (HWND)(UINT_PTR)notify));
  fclose(file);
  return calls;
}

// Handles sent messages and waits until the folder's record holds at
// least count calls, up to 10 s.
CCalls AwaitCalls(const std::string& folder, size_t count) {
  CCalls calls;
  for (int i = 0; i < 200; ++i) {
    calls = ReadCalls(folder);
    if (calls.size() >= count) break;
    MSG msg;
    while (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    Sleep(50);
  }
  return calls;
}

class DesktopHookTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_folder = GetProgramFolder();
    DeleteFileA((m_folder + kModuleName).c_str());
    DeleteFileA((m_folder + kCallsName).c_str());
    ASSERT_TRUE(m_shell.Start());
    ASSERT_TRUE(m_window.CreateEx(0, AfxRegisterWndClass(0), "tray", WS_POPUP,
                                  CRect(0, 0, 10, 10), NULL, 0));
    // The tray window object stands on a plain window: the binder needs
    // only its handle, its run state and its icon.
    m_tray.m_hWnd = m_window.m_hWnd;
    ASSERT_EQ(1, m_tray.m_trayIcon.Create(NULL, WM_USER, "binder test",
                                          LoadIcon(NULL, IDI_APPLICATION), 1, NULL, FALSE));
    ASSERT_TRUE(CSystemTray::ShellHasBalloons());
    m_tray.m_runState = 1;
    pMainDialogWindow = &m_tray;
    objSettings.m_loaded = 1;
    objSettings.m_changePeriodically = 0;
    objSettings.m_checkForUpdates = 0;
  }
  void TearDown() override {
    pMainDialogWindow = NULL;
    objSettings.m_reportInfAlerts = m_alerts;
    m_tray.m_runState = -1;
    m_tray.m_trayIcon.RemoveIcon();
    m_tray.m_hWnd = NULL;
    m_window.DestroyWindow();
    m_shell.Stop();
    DeleteFileA((m_folder + kModuleName).c_str());
    DeleteFileA((m_folder + kCallsName).c_str());
  }

  void ClearBalloon() {
    m_tray.m_trayIcon.m_tnd.szInfo[0] = 0;
    m_tray.m_trayIcon.m_tnd.szInfoTitle[0] = 0;
  }
  std::string BalloonText() const { return m_tray.m_trayIcon.m_tnd.szInfo; }
  std::string BalloonTitle() const { return m_tray.m_trayIcon.m_tnd.szInfoTitle; }

  const DWORD m_alerts = objSettings.m_reportInfAlerts;
  std::string m_folder;
  CStandinShell m_shell;
  CWnd m_window;
  CTrayWindow m_tray;
  CScratchFolder m_current;
};

TEST_F(DesktopHookTest, ModuleFromTheProgramFolderOnlyBoundByTheSchedulerAndUnboundAtItsEnd) {
  const std::string standin = m_folder + "pinlet-standin.dkm";
  const std::string current = m_current.Root() + "\\";
  ASSERT_TRUE(CopyFileA(standin.c_str(), (current + kModuleName).c_str(), FALSE));
  char before[MAX_PATH] = {0};
  GetCurrentDirectoryA(MAX_PATH, before);
  ASSERT_TRUE(SetCurrentDirectoryA(m_current.Root().c_str()));

  // Only a copy in the current folder: not loaded, the balloon tells,
  // unless information alerts are switched off.
  const struct {
    DWORD reportInfAlerts;
    bool balloon;
  } cases[] = {{0, true}, {1, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reportInfAlerts);
    objSettings.m_reportInfAlerts = c.reportInfAlerts;
    ClearBalloon();
    EXPECT_EQ(0u, BindDesktopHook((LPVOID)m_tray.m_hWnd));
    EXPECT_EQ((HMODULE)NULL, GetModuleHandleA(kModuleName));
    EXPECT_TRUE(ReadCalls(current).empty());
    EXPECT_EQ(c.balloon ? kBalloonTitle : "", BalloonTitle());
    EXPECT_EQ(c.balloon ? kBalloonText : "", BalloonText());
  }
  objSettings.m_reportInfAlerts = 0;
  SetCurrentDirectoryA(before);

  // Beside the program: the scheduler's pass binds the shell view to the
  // tray window, without a balloon.
  ASSERT_TRUE(CopyFileA(standin.c_str(), (m_folder + kModuleName).c_str(), FALSE));
  ClearBalloon();
  std::thread scheduler([] { BackgroundWatcherThread(NULL); });
  const CCalls bound = AwaitCalls(m_folder, 1);
  const bool loadedWhileBound = GetModuleHandleA(kModuleName) != NULL;
  const std::string balloon = BalloonText();
  // The shutdown's signal ends the scheduler, which removes the hook and
  // frees the library.
  m_tray.m_runState = -1;
  SetEvent(objSettings.m_schedulerEvent);
  scheduler.join();

  ASSERT_EQ(1u, bound.size());
  EXPECT_EQ(m_shell.view, bound[0].first);
  EXPECT_EQ(m_tray.m_hWnd, bound[0].second);
  EXPECT_TRUE(loadedWhileBound);
  EXPECT_EQ("", balloon);
  const CCalls calls = ReadCalls(m_folder);
  ASSERT_EQ(2u, calls.size());
  EXPECT_EQ((HWND)NULL, calls[1].first);
  EXPECT_EQ((HWND)NULL, calls[1].second);
  EXPECT_EQ((HMODULE)NULL, GetModuleHandleA(kModuleName));
}

}  // namespace
