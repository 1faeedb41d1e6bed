// Without the application's handlers, notices and questions fall back on a
// plain message box with an OK button. A watcher thread finds each box,
// notes what it shows and closes it.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support/ShellRequests.h"
#include "support/Shutdown.h"

namespace {

struct SeenBox {
  std::string title;
  std::string text;
  bool hasOk;
  bool hasOther;
};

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
      HWND box = FindWindowA("#32770", NULL);
      DWORD process = 0;
      if (box) GetWindowThreadProcessId(box, &process);
      if (box && process == GetCurrentProcessId() && IsWindowVisible(box)) {
        SeenBox seen;
        seen.title = TextOf(box);
        seen.text = TextOf(GetDlgItem(box, 0xFFFF));
        seen.hasOk = GetDlgItem(box, IDOK) != NULL;
        seen.hasOther = GetDlgItem(box, IDCANCEL) || GetDlgItem(box, IDYES) || GetDlgItem(box, IDNO);
        {
          std::lock_guard<std::mutex> hold(m_lock);
          m_seen.push_back(seen);
        }
        PostMessageA(box, WM_COMMAND, IDOK, 0);
        while (IsWindow(box) && !m_done.load()) Sleep(20);
      }
      Sleep(20);
    }
  }

  std::atomic<bool> m_done;
  std::mutex m_lock;
  std::vector<SeenBox> m_seen;
  std::thread m_thread;
};

TEST(PlainMessageBox, ShowsNoticesAndQuestionsWithOnlyOk) {
  ASSERT_EQ(0, *GetShutdownFlag());
  BoxWatcher watcher;
  EXPECT_EQ(0, RequestNoticeTitled("Error loading image", "C:\\a.jpg", 5000));
  EXPECT_EQ(0, RequestNotice("Plain notice"));
  EXPECT_EQ(IDNO, RequestQuestion("Delete the clock?", "Confirmation", NULL, NULL));

  const std::vector<SeenBox> seen = watcher.Seen();
  ASSERT_EQ(3u, seen.size());
  EXPECT_EQ("Error loading image", seen[0].title);
  EXPECT_EQ("C:\\a.jpg", seen[0].text);
  EXPECT_EQ("Dekorama: Warning!", seen[1].title);
  EXPECT_EQ("Plain notice", seen[1].text);
  EXPECT_EQ("Confirmation", seen[2].title);
  EXPECT_EQ("Delete the clock?", seen[2].text);
  for (const SeenBox& box : seen) {
    EXPECT_TRUE(box.hasOk) << box.title;
    EXPECT_FALSE(box.hasOther) << box.title;
  }
}

}  // namespace
