/*
 * Checks how notices and questions travel from the Request calls to the installed handlers. Most
 * tests create a CShellRequestRecorder first, which installs its own handlers; each request then
 * reaches it during the call, and the test reads back copies through Notices or Questions. The
 * handlers are shared by the whole program, so a recorder puts the former ones back when it goes
 * out of scope. The last test needs no handlers installed and sets the shared shutdown flag, which
 * it clears again at the end.
 */
#include "support/ShellRequests.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "support/Shutdown.h"
#include "tests/support/ShellRequestRecorder.h"

namespace {

std::string Text(const CString& s) { return std::string((const char*)s); }

TEST(ShellRequests, NoticeFormsCarryTheirFields) {
  CShellRequestRecorder recorder;
  // An invented handle: it is only compared, never used as a window.
  HWND owner = (HWND)0x1234;
  int flag = 0;
  RequestNotice("plain");
  RequestNoticeTimed("timed", 3000, 1, 16);
  RequestNoticeTitled("Error loading image", "C:\\a.jpg\nbroken", 6000);
  RequestNoticeOwned("owned", "Owner's", owner);
  RequestNoticeOnce("once", "Once", &flag, 500);
  // Without a flag there is nothing to silence the notice, so it is recorded like the others.
  RequestNoticeOnce("no box", "Once", NULL, 0);

  const std::vector<CShellNotice> notices = recorder.Notices();
  // Must stop the test on a mismatch: the loop below runs over the recorded notices and would read
  // past the table if there were more than six.
  ASSERT_EQ(6u, notices.size());
  struct Expected {
    int kind;
    const char* text;
    const char* title;
    int timeoutMs;
    int startHidden;
    unsigned format;
    HWND owner;
    int* flag;
  } const expected[] = {
      {kNoticeTimed, "plain", "", 0, 0, 37, NULL, NULL},
      {kNoticeTimed, "timed", "", 3000, 1, 16, NULL, NULL},
      {kNoticeTitled, "C:\\a.jpg\nbroken", "Error loading image", 6000, 0, 1, NULL, NULL},
      {kNoticeOwned, "owned", "Owner's", 0, 0, 5, owner, NULL},
      {kNoticeOnce, "once", "Once", 500, 0, 5, NULL, &flag},
      {kNoticeOnce, "no box", "Once", 0, 0, 5, NULL, NULL},
  };
  for (size_t i = 0; i < notices.size(); ++i) {
    SCOPED_TRACE(expected[i].text);
    EXPECT_EQ(expected[i].kind, notices[i].kind);
    EXPECT_EQ(expected[i].text, Text(notices[i].text));
    EXPECT_EQ(expected[i].title, Text(notices[i].title));
    EXPECT_EQ(expected[i].timeoutMs, notices[i].timeoutMs);
    EXPECT_EQ(expected[i].startHidden, notices[i].startHidden);
    EXPECT_EQ(expected[i].format, notices[i].textFormat);
    EXPECT_EQ(expected[i].owner, notices[i].owner);
    // Compares addresses, since the handler must receive the caller's own variable and not its
    // value.
    EXPECT_EQ(expected[i].flag, notices[i].dontShowAgain);
  }
}

TEST(ShellRequests, SilencedNoticeShowsNothing) {
  CShellRequestRecorder recorder;
  // Here 1 keeps the notice from reaching the handler, while 0 in the test above let it through.
  int silenced = 1;
  RequestNoticeOnce("once", "Once", &silenced, 0);
  EXPECT_TRUE(recorder.Notices().empty());
}

TEST(ShellRequests, QuestionsUseTheRememberedAnswerFirst) {
  CShellRequestRecorder recorder;
  // With the window answering Yes, the No below can only come from the remembered 2. The Yes could
  // come from either source, so the empty list of questions settles that one.
  recorder.AnswerWith(IDYES);
  int yes = 1;
  int no = 2;
  // 0 means no remembered answer: the question goes to the handler, together with the variable's
  // address.
  int ask = 0;
  EXPECT_EQ(IDYES, RequestQuestion("q", "t", &yes, NULL));
  EXPECT_EQ(IDNO, RequestQuestion("q", "t", &no, NULL));
  EXPECT_TRUE(recorder.Questions().empty());

  EXPECT_EQ(IDYES, RequestQuestion("Delete it?", "Confirmation", &ask, (HWND)0x42));
  EXPECT_EQ(IDYES, RequestQuestion("Again?", "Confirmation", NULL, NULL));
  const std::vector<CShellQuestion> questions = recorder.Questions();
  ASSERT_EQ(2u, questions.size());
  EXPECT_EQ("Delete it?", Text(questions[0].text));
  EXPECT_EQ("Confirmation", Text(questions[0].title));
  EXPECT_EQ(&ask, questions[0].rememberedAnswer);
  EXPECT_EQ((HWND)0x42, questions[0].owner);
  EXPECT_EQ(NULL, questions[1].rememberedAnswer);

  // Anything but Yes from the window counts as No.
  recorder.AnswerWith(0);
  EXPECT_EQ(IDNO, RequestQuestion("closed?", "t", NULL, NULL));
}

// The inner recorder remembers both the outer object and its handlers. The final count of one
// shows that "inner" did not reach the outer recorder and that "outer" did.
TEST(ShellRequests, RecorderRestoresThePreviousHandlers) {
  CShellRequestRecorder outer;
  {
    CShellRequestRecorder inner;
    RequestNotice("inner");
    EXPECT_EQ(1u, inner.Notices().size());
  }
  RequestNotice("outer");
  ASSERT_EQ(1u, outer.Notices().size());
  EXPECT_EQ("outer", Text(outer.Notices()[0].text));
}

// Without the application's handlers a request falls back on the plain
// message box, which is not shown during shutdown: the calls return at
// once. Should a box appear after all, it is closed and counted.
TEST(ShellRequests, DuringShutdownTheFallbackShowsNothing) {
  // Also checks that the tests before left no handlers installed.
  ASSERT_EQ(NULL, SetShellRequestHandlers(NULL));
  *GetShutdownFlag() = 1;
  std::atomic<bool> done(false);
  std::atomic<int> boxes(0);
  std::thread watchdog([&] {
    while (!done.load()) {
      HWND box = FindWindowA("#32770", NULL);
      DWORD process = 0;
      if (box) GetWindowThreadProcessId(box, &process);
      if (box && process == GetCurrentProcessId()) {
        boxes.fetch_add(1);
        PostMessageA(box, WM_COMMAND, IDOK, 0);
      }
      Sleep(20);
    }
  });
  const INT_PTR notice = RequestNoticeTitled("title", "text", 0);
  const int answer = RequestQuestion("q", "t", NULL, NULL);
  RequestNotice("plain");
  done = true;
  // Joined before the count is read, so the count is final. A thread still joinable when destroyed
  // would end the program.
  watchdog.join();
  *GetShutdownFlag() = 0;
  EXPECT_EQ(0, notice);
  EXPECT_EQ(IDNO, answer);
  EXPECT_EQ(0, boxes.load());
}

}  // namespace
