#include "support/HelpTopic.h"

#include <gtest/gtest.h>

#include <shellapi.h>

#include <thread>

#include "classlib/WinApp.h"
#include "classlib/Wnd.h"
#include "support/AppMainWindow.h"
#include "support/ShellLaunch.h"
#include "support/Translation.h"
#include "support/UserData.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/ShellLaunchRecorder.h"
#include "tests/support/ShellRequestRecorder.h"

namespace {

std::string Text(const CString& s) { return std::string((const char*)s); }

TEST(FindHelpFile, PrefersTheLanguageThenEnglishThenThePlainFile) {
  CScratchFolder scratch;
  const std::string folder = scratch.Root() + "\\";
  EXPECT_EQ("", Text(FindHelpFile(folder.c_str(), "app", 7)));
  CScratchFolder::WriteFile(folder + "app.chm", "x");
  EXPECT_EQ(folder + "app.chm", Text(FindHelpFile(folder.c_str(), "app", 7)));
  CScratchFolder::WriteFile(folder + "app_l0.chm", "x");
  EXPECT_EQ(folder + "app_l0.chm", Text(FindHelpFile(folder.c_str(), "app", 7)));
  CScratchFolder::WriteFile(folder + "app_l7.chm", "x");
  EXPECT_EQ(folder + "app_l7.chm", Text(FindHelpFile(folder.c_str(), "app", 7)));
  EXPECT_EQ(folder + "app_l0.chm", Text(FindHelpFile(folder.c_str(), "app", 3)));
  EXPECT_EQ("", Text(FindHelpFile(folder.c_str(), "other", 7)));
}

// The help requests go to the shell seam: nothing is started here.
TEST(ShowHelpTopic, OpensTheHelpViewerOrThePlainPage) {
  CShellLaunchRecorder recorder;
  CShellRequestRecorder notices;
  const std::string folder = GetProgramFolder();
  const std::string chm = folder + GetProgramName() + ".chm";
  DeleteFileA(chm.c_str());
  HWND owner = (HWND)0x2345;
  CWinApp app("help");
  CWnd main;
  main.m_hWnd = owner;  // never attached: only its handle is read
  app.m_pMainWnd = &main;

  ShowHelpTopic("Options");
  CScratchFolder::WriteFile(chm, "x");
  ShowHelpTopic("Templates/Calendar");
  DeleteFileA(chm.c_str());
  app.m_pMainWnd = NULL;
  main.m_hWnd = NULL;

  const std::vector<CShellLaunchRequest> requests = recorder.Requests();
  ASSERT_EQ(2u, requests.size());
  EXPECT_EQ("open", Text(requests[0].verb));
  EXPECT_EQ(folder + "help.html", Text(requests[0].file));
  EXPECT_EQ("", Text(requests[0].parameters));
  EXPECT_EQ(folder, Text(requests[0].folder));
  EXPECT_EQ(owner, requests[0].owner);
  EXPECT_EQ(SW_SHOWNORMAL, requests[0].show);

  EXPECT_EQ("", Text(requests[1].verb));
  EXPECT_EQ("hh.exe", Text(requests[1].file));
  EXPECT_EQ(chm + "::/templates/calendar.shtml", Text(requests[1].parameters));
  EXPECT_EQ(folder, Text(requests[1].folder));
  EXPECT_EQ(owner, requests[1].owner);
  EXPECT_EQ(SW_SHOWNORMAL, requests[1].show);
  EXPECT_TRUE(notices.Notices().empty());  // both were opened
}

// A bare system has no program for ".html" (31) and may lack the help
// viewer (2): the user is told where the page is.
TEST(ShowHelpTopic, TellsWhereThePageIsWhenNothingOpensIt) {
  CShellLaunchRecorder recorder;
  CShellRequestRecorder notices;
  const std::string folder = GetProgramFolder();
  const std::string chm = folder + GetProgramName() + ".chm";
  DeleteFileA(chm.c_str());
  recorder.AnswerWith(SE_ERR_NOASSOC);
  ShowHelpTopic("Overview");
  CScratchFolder::WriteFile(chm, "x");
  recorder.AnswerWith(SE_ERR_FNF);
  ShowHelpTopic("Overview");
  DeleteFileA(chm.c_str());

  const std::vector<CShellNotice> shown = notices.Notices();
  ASSERT_EQ(2u, shown.size());
  EXPECT_EQ("Help topics", Text(shown[0].title));
  EXPECT_EQ("Can not open the help page:\n" + folder + "help.html", Text(shown[0].text));
  EXPECT_EQ("Help topics", Text(shown[1].title));
  EXPECT_EQ("Can not open the help page:\n" + chm, Text(shown[1].text));
}

// Through the real shell: a program that the shell starts for a page and
// that ends at once with a failure code (a browser launcher that finds no
// browser) counts as not opened; one that ends well, as opened.
TEST(OpenThroughShell, TellsWhenNothingOpenedThePage) {
  struct Case {
    const char* file;
    const char* parameters;
    bool failed;
  } cases[] = {
      {"cmd.exe", "/c exit 3", true},
      {"cmd.exe", "/c exit 0", false},
      {"Z:\\no\\such\\folder\\page.dk-none", "", true},
  };
  // The real shell, not the recorder that catches stray requests.
  const ShellLaunchHandler recorder = SetShellLaunchHandler(NULL);
  for (const Case& c : cases) {
    HANDLE failed = ::CreateEventA(NULL, TRUE, FALSE, NULL);
    CShellLaunchRequest request;
    request.file = c.file;
    request.parameters = c.parameters;
    request.show = SW_HIDE;
    OpenThroughShell(request, [failed] { ::SetEvent(failed); });
    EXPECT_EQ(c.failed, ::WaitForSingleObject(failed, c.failed ? 15000 : 3000) == WAIT_OBJECT_0)
        << c.file << " " << c.parameters;
    ::CloseHandle(failed);
  }
  SetShellLaunchHandler(recorder);
}

TEST(AppMainWindow, IsTheMainWindowOfTheApplicationObject) {
  EXPECT_EQ(nullptr, GetAppMainWindow());  // no application object
  CWinApp app("owner");
  EXPECT_EQ(nullptr, GetAppMainWindow());  // no main window yet
  CWnd main;
  app.m_pMainWnd = &main;
  EXPECT_EQ(&main, GetAppMainWindow());
  CWnd* seen = nullptr;
  std::thread worker([&seen] { seen = GetAppMainWindow(); });
  worker.join();
  EXPECT_EQ(&main, seen);
  app.m_pMainWnd = NULL;
  EXPECT_EQ(nullptr, GetAppMainWindow());
}

}  // namespace
