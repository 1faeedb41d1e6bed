// The update check against a stand-in server on 127.0.0.1 (update-server.py,
// started by update-check-test.sh), with the message boxes answered and the
// shell recorded.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <string>
#include <vector>

#include "classlib/DateTime.h"
#include "classlib/Registry.h"
#include "controls/SystemTray.h"
#include "engine/AppSettings.h"
#include "shell/MessageBoxes.h"
#include "shell/UpdateChecker.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/ShellLaunchRecorder.h"

namespace {

// A copy of what one message box was asked to show, taken as it opens. The texts are strings of
// their own, so they can be compared after the check has returned, and progressIcon keeps the
// state of that moment because the icon is gone again by the end of the run.
struct Box {
  std::string text, caption;
  DWORD style;
  bool hasHelp;
  bool progressIcon;
};
std::vector<Box> g_boxes;
int g_answer = IDNO;
// The checker whose progress icon RecordBox looks at, or NULL when there is none to look at.
CUpdateChecker* g_watched = NULL;
BOOL g_shift = FALSE;

// Takes the place of the real box, so no test waits for a user. The one g_answer is returned for
// every box until a test changes it.
int RecordBox(const MSGBOXPARAMSA& params) {
  Box box = {params.lpszText, params.lpszCaption, params.dwStyle, params.lpfnMsgBoxCallback != NULL,
             g_watched != NULL && g_watched->m_progressIcon != NULL};
  g_boxes.push_back(box);
  return g_answer;
}

BOOL ShiftStandIn() { return g_shift; }

std::string ServerFolder() {
  std::string folder = getenv("DK_UPDATE_DIR") ? getenv("DK_UPDATE_DIR") : "";
  for (char& c : folder) c = c == '/' ? '\\' : c;
  return "Z:" + folder + "\\";
}

// The form in which the last check is stored: two digits each for day, month and year, so 7 March
// 2025 gives "07.03.25".
std::string TodayText() {
  const COleDateTime now = COleDateTime::GetCurrentTime();
  char text[16];
  snprintf(text, sizeof(text), "%02d.%02d.%02d", now.GetDay(), now.GetMonth(), now.GetYear() - 2000);
  return text;
}

// The same form for a day in the past; the span counts in days, so 20 gives the date twenty days
// ago.
std::string ShortDate(double daysAgo) {
  const COleDateTime day = COleDateTime::GetCurrentTime() - COleDateTimeSpan(daysAgo);
  char text[16];
  snprintf(text, sizeof(text), "%02d.%02d.%02d", day.GetDay(), day.GetMonth(), day.GetYear() - 2000);
  return text;
}

class UpdateCheckerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A failed assertion here ends SetUp and skips the test body, so the missing port is never
    // joined to a string as a null pointer.
    ASSERT_NE(nullptr, getenv("DK_UPDATE_PORT")) << "run through update-check-test.sh";
    m_base = std::string("http://127.0.0.1:") + getenv("DK_UPDATE_PORT") + "/";
    objSettings.WriteText(objSettings.m_makerSiteUrl, m_base.c_str());
    g_boxes.clear();
    g_answer = IDNO;
    g_shift = FALSE;
    SetMessageBoxRunner(RecordBox);
    // These files outlive a test. A log left behind would add to the next count of requests, and a
    // leftover delay or announce would change how the server answers.
    remove((ServerFolder() + "requests.log").c_str());
    remove((ServerFolder() + "delay").c_str());
    remove((ServerFolder() + "announce").c_str());
    m_checker.m_shiftDown = ShiftStandIn;
    m_checker.m_statistics = "chs=5, strs=7";
    g_watched = &m_checker;
  }
  void TearDown() override {
    SetMessageBoxRunner(NULL);
    // The checker is a member of the fixture and goes with it, so the global pointer must not
    // outlast the test.
    g_watched = NULL;
  }
  void Reply(const std::string& items) {
    CScratchFolder::WriteFile(ServerFolder() + "reply.txt", "<html><body>" + items + "</body></html>");
  }
  // The item that ties a reply to this program; a reply naming another file is treated as
  // unusable.
  std::string FileItem() const { return "File: " + std::string(m_checker.m_name) + "<br>"; }
  std::vector<std::string> Requests() const {
    std::vector<std::string> lines;
    std::string log = CScratchFolder::ReadFile(ServerFolder() + "requests.log");
    // Only lines ended by a newline are counted, so "a\nb" yields just "a".
    for (size_t at = 0, end; (end = log.find('\n', at)) != std::string::npos; at = end + 1)
      lines.push_back(log.substr(at, end - at));
    return lines;
  }
  void StoreLastCheck(const char* value) {
    CRegistryKey key;
    ASSERT_EQ(ERROR_SUCCESS, key.Create(HKEY_CURRENT_USER, m_checker.GetRegistryKey()));
    // NULL stands for a user who has never checked: the value is removed, while the key stays.
    if (value == NULL) key.DeleteValue("LastVersionCheck");
    else key.SetStringValue("LastVersionCheck", value);
  }
  std::string LastCheck() {
    CRegistryKey key;
    CString value;
    if (key.Open(HKEY_CURRENT_USER, m_checker.GetRegistryKey(), KEY_READ) != ERROR_SUCCESS) return "";
    key.QueryStringValue("LastVersionCheck", value);
    return (const char*)value;
  }

  std::string m_base;
  // The build date is the yardstick for the replies: 18.03.05 is the same day, 19.03.05 is an
  // update.
  CUpdateChecker m_checker{"Dekorama 1.0", "Mar 18 2005"};
};

TEST_F(UpdateCheckerTest, SameDateIsTheLatestVersionAndShiftAddsTheServerLine) {
  Reply(FileItem() + "Date: 18.03.05<br>Version: 1.0 <br>");
  EXPECT_EQ(0, m_checker.CheckVersion());
  g_shift = TRUE;
  EXPECT_EQ(0, m_checker.CheckVersion());
  ASSERT_EQ(2u, g_boxes.size());
  const std::string latest = "You are using the latest version of " + std::string(m_checker.m_displayName) +
                             " (Dekorama 1.0, released on 18.03.2005)";
  EXPECT_EQ(latest, g_boxes[0].text);
  EXPECT_EQ(latest + "\r\nYou can download " + std::string(m_checker.m_displayName) +
                " 1.0, released on 18.03.2005",
            g_boxes[1].text);
  // The query names the program and its version, every value escaped.
  const std::vector<std::string> requests = Requests();
  ASSERT_EQ(2u, requests.size());
  EXPECT_NE(std::string::npos, requests[0].find("q_from=Dekorama%201.0&q_id="));
  EXPECT_NE(std::string::npos,
            requests[0].find(" | " + std::string(m_checker.m_name) + " | Dekorama 1.0 | chs=5, strs=7"));
}

TEST_F(UpdateCheckerTest, LaterDateOffersTheDownload) {
  // The size is given in bytes and shown in units of 1024, so 2048 reads 2.00Kb. Without a Size
  // item the line still appears, with zero.
  struct Case {
    std::string items, sizeLine;
  } cases[] = {
      {"Date: 19.03.05<br>Version: 1.1<br>Size: 2048<br>WhatsNew:  Faster changes <br>", "2.00Kb"},
      {"Date: 19.03.05<br>Version: 1.1<br>WhatsNew: x<br>", "0.00Kb"},
  };
  for (const Case& one : cases) {
    g_boxes.clear();
    Reply(FileItem() + one.items);
    ASSERT_EQ(1, m_checker.CheckVersion()) << one.items;
    // The box is answered with IDNO, so the update is found but the download is not confirmed.
    EXPECT_EQ(0, m_checker.ConfirmDownload());
    ASSERT_EQ(1u, g_boxes.size());
    const Box& box = g_boxes[0];
    EXPECT_EQ(std::string(m_checker.m_displayName) + ": Update detected", box.caption);
    EXPECT_EQ(0x44024u, box.style);
    EXPECT_TRUE(box.hasHelp);
    EXPECT_NE(std::string::npos, box.text.find("\r\nYou are using       \t"));
    EXPECT_NE(std::string::npos, box.text.find(" 1.1,\treleased on 19.03.2005"));
    EXPECT_NE(std::string::npos, box.text.find("\r\nDownload size: " + one.sizeLine));
  }
  // The list is cleared in each round, so this is the box of the last case.
  EXPECT_NE(std::string::npos, g_boxes[0].text.find("\r\n\r\nWhat`s new: x\r\nPress 'Help'"));
}

TEST_F(UpdateCheckerTest, UnusableRepliesAndNoServerGiveTheConnectionMessage) {
  const std::string message = "Can`t connect to the 'Quillbeam Labs' web-page. Check aborted";
  // The first date would be later than the build but lacks the two-digit day and month, so its
  // form alone rules it out. The second reply names another file, and the third has no date.
  const std::string replies[] = {FileItem() + "Date: 5.1.06<br>", "File: another<br>Date: 19.03.05<br>",
                                 FileItem()};
  for (const std::string& reply : replies) {
    g_boxes.clear();
    Reply(reply);
    EXPECT_EQ(0, m_checker.CheckVersion()) << reply;
    ASSERT_EQ(1u, g_boxes.size()) << reply;
    EXPECT_EQ(message, g_boxes[0].text);
  }
  g_boxes.clear();
  objSettings.WriteText(objSettings.m_makerSiteUrl, "http://127.0.0.1:9/");
  EXPECT_EQ(0, m_checker.CheckVersion());
  ASSERT_EQ(1u, g_boxes.size());
  EXPECT_EQ(message, g_boxes[0].text);
}

// A reply announced larger than a reply may be is refused at once, however
// long the server would go on sending it.
TEST_F(UpdateCheckerTest, AnEndlessReplyIsRefusedAtOnce) {
  CScratchFolder::WriteFile(ServerFolder() + "announce", "500000000");
  // The unsigned difference stays right even if the tick count wraps to zero in between.
  const DWORD start = GetTickCount();
  EXPECT_EQ(0, m_checker.CheckVersion());
  // The server sends for 30 s: a third of that is room for a slow machine.
  EXPECT_LT(GetTickCount() - start, 10000u);
  ASSERT_EQ(1u, g_boxes.size());
  EXPECT_EQ("Can`t connect to the 'Quillbeam Labs' web-page. Check aborted", g_boxes[0].text);
}

TEST_F(UpdateCheckerTest, OnlyAnAddressOnTheMakersHostReplacesTheDownload) {
  const std::string fallback = m_base + "download/" + std::string(m_checker.m_name) + ".zip";
  // Scheme and port may differ from the base address, but the host must match. In the address with
  // "@", the part before it is only user information and the host is other.example. The last case
  // has the right host and is still refused for its space and quote.
  struct Case {
    std::string custom, opened;
  } cases[] = {
      {m_base + "files/new.zip", m_base + "files/new.zip"},
      {"https://127.0.0.1/secure.zip", "https://127.0.0.1/secure.zip"},
      {"file:///C:/evil.exe", fallback},
      {"\\\\server\\share\\evil.exe", fallback},
      {"http://other.example/new.zip", fallback},
      {"http://127.0.0.1@other.example/new.zip", fallback},
      {m_base + "new zip\" -x", fallback},
  };
  for (const Case& one : cases) {
    Reply(FileItem() + "Date: 19.03.05<br>CustomUrl: " + one.custom + "<br>");
    CShellLaunchRecorder launches;
    g_answer = IDYES;
    // The order matters: each step runs only if the one before succeeded, and the download uses
    // what the check read from the reply.
    EXPECT_EQ(1, m_checker.CheckVersion() && m_checker.ConfirmDownload() && m_checker.DownloadUpdate());
    ASSERT_EQ(1u, launches.Requests().size()) << one.custom;
    EXPECT_EQ(one.opened, std::string(launches.Requests()[0].file)) << one.custom;
  }
  CShellLaunchRecorder help;
  OnUpdateHelp(NULL);
  ASSERT_EQ(1u, help.Requests().size());
  EXPECT_EQ(m_base + "guestbook/versions.php?q_app=" + std::string(m_checker.m_name) + "&redirect=1",
            std::string(help.Requests()[0].file));
}

TEST_F(UpdateCheckerTest, PeriodicCheckComesWhenTheIntervalHasPassed) {
  Reply(FileItem() + "Date: 18.03.05<br>");
  // No value, or one that is no date: today is written, nothing asked.
  for (const char* stored : {(const char*)NULL, "1.1.2005", "ab.cd.ef"}) {
    StoreLastCheck(stored);
    EXPECT_EQ(0, m_checker.Run(20));
    EXPECT_EQ(TodayText(), LastCheck());
  }
  // Nineteen days is short of the interval of twenty, so nothing is asked and the stored date
  // stays; exactly twenty days is already due.
  StoreLastCheck(ShortDate(19).c_str());
  EXPECT_EQ(0, m_checker.Run(20));
  EXPECT_TRUE(g_boxes.empty());
  EXPECT_EQ(ShortDate(19), LastCheck());

  // Due: the date moves on before the question, which is declined.
  StoreLastCheck(ShortDate(20).c_str());
  EXPECT_EQ(0, m_checker.Run(20));
  ASSERT_EQ(1u, g_boxes.size());
  EXPECT_EQ(0u, g_boxes[0].text.find("Do you want to check for update of "));
  EXPECT_NE(std::string::npos, g_boxes[0].text.find("performing check every 20 day(s)"));
  EXPECT_EQ(TodayText(), LastCheck());
  EXPECT_TRUE(Requests().empty());
}

TEST_F(UpdateCheckerTest, ManualCheckAsksNothingAndShowsItsProgressIcon) {
  StoreLastCheck("01.01.05");
  Reply(FileItem() + "Date: 18.03.05<br>");
  m_checker.m_progressIconId = kUpdateProgressIconId;
  // An interval of 0 means a check by hand: the first box is already the result, with no question
  // before it, and the old date is still replaced by today's.
  EXPECT_EQ(0, m_checker.Run(0));
  ASSERT_EQ(1u, g_boxes.size());
  EXPECT_EQ(0u, g_boxes[0].text.find("You are using the latest version"));
  EXPECT_TRUE(g_boxes[0].progressIcon);
  EXPECT_EQ(nullptr, m_checker.m_progressIcon);
  EXPECT_EQ(TodayText(), LastCheck());
}

TEST_F(UpdateCheckerTest, TwoStartsAtOnceMakeOneQuery) {
  Reply(FileItem() + "Date: 18.03.05<br>");
  // The delay holds the first query open, so the second start arrives while a check is still
  // running.
  CScratchFolder::WriteFile(ServerFolder() + "delay", "2");
  // This check runs on the shared checker, not on the fixture's, so RecordBox has no icon to look
  // at.
  g_watched = NULL;
  GetUpdateChecker()->SetRequestOptions("(Manual), chs=3, strs=4", 0);
  StartUpdateCheck(0);
  StartUpdateCheck(0);
  Sleep(500);
  // Polls for at most 150 times 100 ms, about 15 seconds, so a check that hangs fails the test
  // instead of blocking it.
  for (int i = 0; i < 150 && IsUpdateCheckRunning(); ++i) Sleep(100);
  EXPECT_FALSE(IsUpdateCheckRunning());
  const std::vector<std::string> requests = Requests();
  ASSERT_EQ(1u, requests.size());
  EXPECT_NE(std::string::npos, requests[0].find(" | (Manual), chs=3, strs=4"));
  // The log holds the query as sent and its decoded values. Spaces are escaped as %20, while
  // brackets, commas and the equals sign pass unchanged.
  EXPECT_NE(std::string::npos, requests[0].find("&q_adddata=(Manual),%20chs=3,%20strs=4 | "));
}

}  // namespace
