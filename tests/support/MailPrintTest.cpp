#include "support/MailPrint.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "classlib/WinApp.h"
#include "classlib/Wnd.h"
#include "support/SystemInfo.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/ShellLaunchRecorder.h"

namespace {

std::string Text(const CString& s) { return std::string((const char*)s); }

// No test of this program starts a mail client, a printer, a help viewer or
// any other program (only the check of the real shell runs a hidden
// "cmd.exe"): shell requests that no test records itself are caught here
// and fail the run.
class NoProgramsStarted : public ::testing::Environment {
 public:
  void SetUp() override { m_stray.reset(new CShellLaunchRecorder); }
  void TearDown() override {
    const std::vector<CShellLaunchRequest> stray = m_stray->Requests();
    for (const CShellLaunchRequest& request : stray)
      ADD_FAILURE() << "a test asked the shell to start " << (const char*)request.file;
    m_stray.reset();
  }

 private:
  std::unique_ptr<CShellLaunchRecorder> m_stray;
};

::testing::Environment* const kNoProgramsStarted =
    ::testing::AddGlobalTestEnvironment(new NoProgramsStarted);

TEST(FeedbackMail, OpensAMailtoLinkThroughTheShell) {
  CShellLaunchRecorder recorder;
  HWND owner = (HWND)0x1234;
  CWinApp app("mail");
  CWnd main;
  main.m_hWnd = owner;  // never attached: only its handle is read
  app.m_pMainWnd = &main;
  OpenFeedbackMail("Dekorama", "2.1", "Suggestion");
  app.m_pMainWnd = NULL;
  main.m_hWnd = NULL;

  CString system;
  GetOSVersionName(system, NULL, NULL);
  ASSERT_FALSE(system.IsEmpty());
  system.Replace(" ", "%20");
  const std::vector<CShellLaunchRequest> requests = recorder.Requests();
  ASSERT_EQ(1u, requests.size());
  EXPECT_EQ("mailto:Dekorama@" + std::string(kSupportMailDomain) +
                "?Subject=Suggestion&body=%0d%0a***%0d%0aDekorama%202.1%20-%20" + Text(system),
            Text(requests[0].file));
  EXPECT_EQ(-1, requests[0].file.Find(' '));
  EXPECT_EQ("", Text(requests[0].verb));
  EXPECT_EQ(owner, requests[0].owner);
  EXPECT_EQ(SW_SHOWNORMAL, requests[0].show);
}

TEST(PrintText, WritesTheNoteAndAsksTheShellToPrintIt) {
  CShellLaunchRecorder recorder;
  HWND owner = (HWND)0x4321;
  const std::string path = Text(GetPrintedNotePath());
  EXPECT_EQ("Printed_note.txt", path.substr(path.size() - 16));

  EXPECT_TRUE(PrintText(owner, "first note\r\nline two"));
  EXPECT_EQ("first note\r\nline two", CScratchFolder::ReadFile(path));
  EXPECT_TRUE(PrintText(owner, "second"));
  EXPECT_EQ("second", CScratchFolder::ReadFile(path));  // replaced, not appended

  recorder.AnswerWith(31);  // no program is associated with printing
  EXPECT_FALSE(PrintText(owner, "third"));
  EXPECT_FALSE(PrintText(NULL, "no owner"));

  const std::vector<CShellLaunchRequest> requests = recorder.Requests();
  ASSERT_EQ(3u, requests.size());
  for (const CShellLaunchRequest& request : requests) {
    EXPECT_EQ("print", Text(request.verb));
    EXPECT_EQ(path, Text(request.file));
    EXPECT_EQ(owner, request.owner);
    EXPECT_EQ(SW_SHOWMINIMIZED, request.show);
  }
  DeleteFileA(path.c_str());
}

}  // namespace
