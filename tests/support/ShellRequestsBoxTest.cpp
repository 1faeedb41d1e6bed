// Without the application's handlers, notices fall back on a plain message
// box with an OK button and questions on one with Yes and No. A watcher
// thread finds each box, notes what it shows and answers it (OK, or Yes).
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support/ShellRequests.h"
#include "support/Shutdown.h"

namespace {

// One box as the watcher found it. Everything is copied while the box is open, because its
// controls are gone once it is answered.
struct SeenBox {
  std::string title;
  std::string text;
  bool hasOk;
  bool hasYesNo;
  bool hasOther;
};

// A request blocks the test's thread until its box is closed, so a second thread has to look for
// the box and answer it. Destroying the watcher ends that thread.
class BoxWatcher {
 public:
  BoxWatcher() : m_done(false), m_thread([this] { Run(); }) {}
  ~BoxWatcher() {
    m_done = true;
    m_thread.join();
  }
  std::vector<SeenBox> Seen() {
    std::lock_guard<std::mutex> hold(m_lock);
    return m_seen;
  }

 private:
  static std::string TextOf(HWND window) {
    char text[512] = "";
    GetWindowTextA(window, text, sizeof(text));
    return text;
  }
  void Run() {
    while (!m_done.load()) {
      // The search covers the top-level windows of every program, and other dialogs share this
      // class name. The process number is therefore compared before anything is read or answered.
      HWND box = FindWindowA("#32770", NULL);
      DWORD process = 0;
      if (box) GetWindowThreadProcessId(box, &process);
      if (box && process == GetCurrentProcessId() && IsWindowVisible(box)) {
        SeenBox seen;
        seen.title = TextOf(box);
        seen.text = TextOf(GetDlgItem(box, 0xFFFF));
        seen.hasOk = GetDlgItem(box, IDOK) != NULL;
        seen.hasYesNo = GetDlgItem(box, IDYES) && GetDlgItem(box, IDNO);
        seen.hasOther = GetDlgItem(box, IDCANCEL) != NULL;
        {
          // Recorded before the answer is posted, so a box is already in the list when its request
          // returns and the test need not wait before calling Seen.
          std::lock_guard<std::mutex> hold(m_lock);
          m_seen.push_back(seen);
        }
        // After answering, the loop waits until this box is gone; otherwise the next pass could
        // find it again and record it twice.
        PostMessageA(box, WM_COMMAND, seen.hasYesNo ? IDYES : IDOK, 0);
        while (IsWindow(box) && !m_done.load()) Sleep(20);
      }
      Sleep(20);
    }
  }

  std::atomic<bool> m_done;
  std::mutex m_lock;
  std::vector<SeenBox> m_seen;
  // Declared last because members are initialised in this order: the flag, lock and list exist
  // before Run uses them.
  std::thread m_thread;
};

TEST(PlainMessageBox, ShowsNoticesWithOkAndQuestionsWithYesAndNo) {
  // With the shutdown flag set no box would appear.
  ASSERT_EQ(0, *GetShutdownFlag());
  BoxWatcher watcher;
  EXPECT_EQ(0, RequestNoticeTitled("Error loading image", "C:\\a.jpg", 5000));
  EXPECT_EQ(0, RequestNotice("Plain notice"));
  EXPECT_EQ(IDYES, RequestQuestion("Delete the clock?", "Confirmation", NULL, NULL));

  const std::vector<SeenBox> seen = watcher.Seen();
  ASSERT_EQ(3u, seen.size());
  EXPECT_EQ("Error loading image", seen[0].title);
  EXPECT_EQ("C:\\a.jpg", seen[0].text);
  EXPECT_EQ("Dekorama: Warning!", seen[1].title);
  EXPECT_EQ("Plain notice", seen[1].text);
  EXPECT_EQ("Confirmation", seen[2].title);
  EXPECT_EQ("Delete the clock?", seen[2].text);
  for (int i = 0; i < 2; ++i) {
    EXPECT_TRUE(seen[i].hasOk) << seen[i].title;
    EXPECT_FALSE(seen[i].hasYesNo || seen[i].hasOther) << seen[i].title;
  }
  EXPECT_TRUE(seen[2].hasYesNo);
  EXPECT_FALSE(seen[2].hasOk || seen[2].hasOther);
}

}  // namespace
