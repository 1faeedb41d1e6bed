// The message window and its requests, shown by a stand-in for the tray
// window on the test's main thread: timed notices, questions and their
// remembered answers, requests from worker threads, and the plain message
// box when there is no tray window.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "classlib/Win.h"
#include "controls/InfoRequests.h"
#include "controls/InfoWindow.h"
#include "controls/LayoutManager.h"
#include "resources/controls/InfoWindowIds.h"
#include "support/ImageCache.h"
#include "support/ShellRequests.h"
#include "support/Shutdown.h"
#include "support/Translation.h"
#include "tests/controls/GuiHelpers.h"

namespace {

// The tray window's part in the message system: it builds the message
// windows that requests ask for, on its own thread.
class StandInTray : public CWnd {
 public:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_DK_SHOWINFO) {
      ++m_requests;
      m_threads.push_back(GetCurrentThreadId());
      return HandleShowInfoMessage(this, wParam, lParam);
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }
  int m_requests = 0;
  std::vector<DWORD> m_threads;
};

struct WindowSearch {
  std::string title;
  const char* className;
  HWND found;
};

BOOL CALLBACK MatchWindow(HWND window, LPARAM data) {
  WindowSearch* search = (WindowSearch*)data;
  char text[256] = {0};
  char name[64] = {0};
  GetWindowTextA(window, text, sizeof(text));
  GetClassNameA(window, name, sizeof(name));
  if (search->title == text && strcmp(name, search->className) == 0 && IsWindowVisible(window)) {
    search->found = window;
    return FALSE;
  }
  return TRUE;
}

// The visible dialog (a message window or a message box) with the title.
HWND FindDialog(const std::string& title) {
  WindowSearch search = {title, "#32770", NULL};
  EnumWindows(MatchWindow, (LPARAM)&search);
  return search.found;
}

// The same from a thread that has no windows to serve while it waits.
HWND WaitForDialogFromAnotherThread(const std::string& title) {
  for (int i = 0; i < 500; ++i) {
    const HWND found = FindDialog(title);
    if (found != NULL) return found;
    Sleep(20);
  }
  return NULL;
}

HWND WaitForDialog(const std::string& title) {
  HWND found = NULL;
  PumpUntil([&] { return (found = FindDialog(title)) != NULL; }, 10000);
  return found;
}

std::string Text(HWND window) {
  char text[256] = {0};
  GetWindowTextA(window, text, sizeof(text));
  return text;
}

// The number of seconds in a countdown text "<before>N<after>"; -1 for
// any other text.
int SecondsIn(const std::string& text, const std::string& before, const std::string& after) {
  if (text.size() <= before.size() + after.size() || text.compare(0, before.size(), before) != 0 ||
      text.compare(text.size() - after.size(), after.size(), after) != 0)
    return -1;
  const std::string digits = text.substr(before.size(), text.size() - before.size() - after.size());
  if (digits.find_first_not_of("0123456789") != std::string::npos) return -1;
  return atoi(digits.c_str());
}

CRect ItemRect(HWND dialog, int id) {
  CRect rect;
  GetWindowRect(GetDlgItem(dialog, id), &rect);
  MapWindowPoints(NULL, dialog, (LPPOINT)&rect, 2);
  return rect;
}

// A button press as the button itself reports it.
void Press(HWND dialog, int id) {
  PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)GetDlgItem(dialog, id));
}

class InfoWindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    InstallInfoRequestHandlers();
    s_tray = new StandInTray;
    ASSERT_TRUE(s_tray->CreateEx(0, AfxRegisterWndClass(0), "stand-in tray", WS_POPUP, 0, 0, 10,
                                 10, NULL, NULL));
  }
  static void TearDownTestSuite() {
    SetInfoHostWindow(NULL);
    delete s_tray;
    s_tray = NULL;
  }
  void SetUp() override {
    SetInfoHostWindow(s_tray->m_hWnd);
    s_tray->m_requests = 0;
    s_tray->m_threads.clear();
  }
  void TearDown() override { *GetShutdownFlag() = 0; }

  static StandInTray* s_tray;
};

StandInTray* InfoWindowTest::s_tray = NULL;

TEST_F(InfoWindowTest, TimedNoticesCountDownAndCloseThemselves) {
  CInfoWindowParams* withButton = new CInfoWindowParams;
  withButton->text = "Closing in five seconds";
  withButton->title = "Countdown with a button";
  withButton->timeoutMs = 5000;
  CInfoWindowParams* withoutButton = new CInfoWindowParams;
  withoutButton->text = "Closing soon";
  withoutButton->title = "Countdown";
  withoutButton->okCaption = "";
  withoutButton->timeoutMs = 2500;
  // A large placed frame is see-through.
  CInfoWindowParams* frame = new CInfoWindowParams;
  frame->text = "Frame";
  frame->title = "Frame";
  frame->rect.SetRect(50, 50, 850, 550);
  frame->timeoutMs = 2500;
  frame->atCursor = 0;

  // The notices at the cursor must lie away from the frame's edges, or the
  // frame snaps to them (the cursor is wherever an earlier test left it).
  SetCursorPos(200, 150);
  const DWORD start = GetTickCount();
  CInfoWindow* first = (CInfoWindow*)PostInfo(withButton);
  CInfoWindow* second = (CInfoWindow*)PostInfo(withoutButton);
  CInfoWindow* third = (CInfoWindow*)PostInfo(frame);
  ASSERT_TRUE(first != NULL && second != NULL && third != NULL);
  const HWND firstWindow = first->m_hWnd, secondWindow = second->m_hWnd;
  const HWND thirdWindow = third->m_hWnd;
  EXPECT_EQ(3, s_tray->m_requests);
  EXPECT_TRUE(IsWindowVisible(firstWindow));
  EXPECT_FALSE(GetWindowLongA(firstWindow, GWL_STYLE) & WS_CAPTION);

  // Only the first button: stretched from the left margin to the right one.
  const CRect client = [&] {
    CRect rect;
    GetClientRect(firstWindow, &rect);
    return rect;
  }();
  EXPECT_FALSE(IsWindowVisible(GetDlgItem(firstWindow, IDCANCEL)));
  EXPECT_FALSE(IsWindowVisible(GetDlgItem(firstWindow, IDC_INFO_CHECK)));
  EXPECT_EQ(4, ItemRect(firstWindow, IDOK).left);
  EXPECT_EQ(client.right - 4, ItemRect(firstWindow, IDOK).right);
  EXPECT_EQ(client.bottom - 4, ItemRect(firstWindow, IDOK).bottom);
  EXPECT_EQ(20, ItemRect(firstWindow, IDOK).Height());
  EXPECT_EQ(CSize(20, 20), ItemRect(firstWindow, IDC_INFO_ICON).Size());
  // Without a caption the first button's row is pushed out of sight.
  CRect secondClient;
  GetClientRect(secondWindow, &secondClient);
  EXPECT_GE(ItemRect(secondWindow, IDOK).top, secondClient.bottom);

  EXPECT_TRUE(third->IsSeeThrough());
  EXPECT_TRUE(GetWindowLongA(thirdWindow, GWL_EXSTYLE) & WS_EX_LAYERED);
  CRect placed;
  GetWindowRect(thirdWindow, &placed);
  EXPECT_EQ(CRect(50, 50, 850, 550), placed)
      << placed.left << "," << placed.top << "," << placed.right << "," << placed.bottom;

  // The first tick, a second later (later on a slow machine): each shows
  // the whole seconds left of its time, 3 and 1 after the first second
  // (fewer where the tick came late).
  std::string firstOk, secondTitle;
  EXPECT_TRUE(PumpUntil(
      [&] {
        firstOk = Text(GetDlgItem(firstWindow, IDOK));
        secondTitle = Text(secondWindow);
        return firstOk != "OK" && secondTitle != "Countdown";
      },
      10000));
  const int firstLeft = SecondsIn(firstOk, "OK (", ")");
  EXPECT_TRUE(firstLeft >= 0 && firstLeft <= 3) << firstOk;
  const int secondLeft = SecondsIn(secondTitle, "Countdown - ", " sec to be closed");
  EXPECT_TRUE(secondLeft >= 0 && secondLeft <= 1) << secondTitle;
  EXPECT_EQ(secondTitle, Text(GetDlgItem(secondWindow, IDC_INFO_TITLE)));
  // Each closes after its own time.
  DWORD firstGone = 0, secondGone = 0;
  EXPECT_TRUE(PumpUntil(
      [&] {
        const DWORD now = GetTickCount() - start;
        if (!firstGone && !IsWindow(firstWindow)) firstGone = now;
        if (!secondGone && !IsWindow(secondWindow)) secondGone = now;
        return firstGone && secondGone && !IsWindow(thirdWindow);
      },
      15000));
  EXPECT_GE(secondGone, 2500u);
  EXPECT_GE(firstGone, 5000u);
  EXPECT_LT(secondGone, firstGone);
}

struct QuestionCase {
  const char* name;
  bool tick;
  int action;  // 1 first button, 2 second button, 3 WM_CLOSE, 4 a cancel from no control
  int expected;
  int remembered;
};

TEST_F(InfoWindowTest, QuestionsReturnTheButtonPressedAndKeepTheAnswer) {
  const QuestionCase cases[] = {
      {"yes", false, 1, IDYES, 0},
      {"yes, ticked", true, 1, IDYES, 1},
      {"no, ticked", true, 2, IDNO, 2},
      {"closed, ticked", true, 3, IDNO, 0},
      {"cancel from no control", false, 4, IDNO, 0},
  };
  const DWORD mainThread = GetCurrentThreadId();
  for (const QuestionCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string title = std::string("Question: ") + c.name;
    int remembered = 0;
    int answer = 0;
    std::atomic<bool> answered(false);
    // The question is asked on a worker; its window opens on this thread,
    // in a modal loop, and a third thread answers it.
    std::thread asker([&] {
      answer = AskQuestion("Go on?", title.c_str(), &remembered, NULL);
      answered = true;
    });
    std::thread presser([&] {
      const HWND window = WaitForDialogFromAnotherThread(title);
      ASSERT_TRUE(window != NULL);
      EXPECT_EQ(mainThread, GetWindowThreadProcessId(window, NULL));
      EXPECT_EQ("Yes", Text(GetDlgItem(window, IDOK)));
      EXPECT_EQ("No", Text(GetDlgItem(window, IDCANCEL)));
      EXPECT_TRUE(IsWindowVisible(GetDlgItem(window, IDCANCEL)));
      EXPECT_TRUE(IsWindowVisible(GetDlgItem(window, IDC_INFO_CHECK)));
      EXPECT_EQ("Don`t show again", Text(GetDlgItem(window, IDC_INFO_CHECK)));
      if (c.tick) {
        SendMessageA(GetDlgItem(window, IDC_INFO_CHECK), BM_CLICK, 0, 0);
        EXPECT_EQ(1, remembered);  // at once
      }
      // Escape neither cancels nor closes.
      PostMessageA(window, WM_KEYDOWN, VK_ESCAPE, 0);
      Sleep(100);
      EXPECT_TRUE(IsWindow(window));
      if (c.action == 1) Press(window, IDOK);
      if (c.action == 2) Press(window, IDCANCEL);
      if (c.action == 3) PostMessageA(window, WM_CLOSE, 0, 0);
      if (c.action == 4) PostMessageA(window, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_TRUE(PumpUntil([&] { return answered.load(); }, 15000));
    asker.join();
    presser.join();
    EXPECT_EQ(c.expected, answer);
    EXPECT_EQ(c.remembered, remembered);
  }

  // A remembered answer is given without a window.
  const int requests = s_tray->m_requests;
  int yes = 1, no = 2;
  EXPECT_EQ(IDYES, AskQuestion("Again?", "Remembered", &yes, NULL));
  EXPECT_EQ(IDNO, AskQuestionDefaultTitle("Again?", &no, NULL));
  EXPECT_EQ(IDYES, RequestQuestion("Again?", "Remembered", &yes, NULL));
  EXPECT_EQ(requests, s_tray->m_requests);
}

TEST_F(InfoWindowTest, SilencedNoticesShowNothingAndTheCheckBoxSilencesThem) {
  int silenced = 1;
  ShowInfoOnce("Not again", "Silenced", &silenced, 0);
  RequestNoticeOnce("Not again", "Silenced", &silenced, 0);
  EXPECT_EQ(0, s_tray->m_requests);

  int flag = 0;
  RequestNoticeOnce("Tick to silence", "Once", &flag, 0);
  EXPECT_EQ(1, s_tray->m_requests);
  const HWND window = FindDialog("Once");
  ASSERT_TRUE(window != NULL);
  EXPECT_EQ(std::string(TranslateText("Ok")), Text(GetDlgItem(window, IDOK)));
  EXPECT_TRUE(IsWindowVisible(GetDlgItem(window, IDC_INFO_CHECK)));
  // With the check box the first button sits 60 pixels left of the hidden
  // second one, at the right edge.
  CRect client;
  GetClientRect(window, &client);
  EXPECT_EQ(client.right - 60, ItemRect(window, IDOK).left);
  EXPECT_EQ(client.right - 4, ItemRect(window, IDOK).right);
  SendMessageA(GetDlgItem(window, IDC_INFO_CHECK), BM_CLICK, 0, 0);
  Press(window, IDOK);
  EXPECT_TRUE(PumpUntil([&] { return !IsWindow(window); }, 10000));
  EXPECT_EQ(1, flag);
  ShowInfoOnce("Tick to silence", "Once", &flag, 0);
  EXPECT_EQ(1, s_tray->m_requests);
}

TEST_F(InfoWindowTest, WorkerRequestsArriveOnTheMainThreadAndNeverWaitForIt) {
  // The worker reports while it holds a lock that this thread then waits
  // for without handling messages: the notice must not wait for this
  // thread, or both would wait for ever.
  HANDLE lock = CreateMutexA(NULL, FALSE, NULL);
  HANDLE locked = CreateEventA(NULL, TRUE, FALSE, NULL);
  INT_PTR posted = 0;
  std::atomic<bool> reported(false);
  std::thread worker([&] {
    WaitForSingleObject(lock, INFINITE);
    SetEvent(locked);
    posted = ShowInfo("Reported while holding the lock");
    Sleep(50);
    ReleaseMutex(lock);
    reported = true;
  });
  WaitForSingleObject(locked, INFINITE);
  const DWORD waited = WaitForSingleObject(lock, 5000);
  EXPECT_EQ((DWORD)WAIT_OBJECT_0, waited);
  if (waited == WAIT_OBJECT_0) {
    ReleaseMutex(lock);
    EXPECT_EQ(1, posted);
    EXPECT_EQ(0, s_tray->m_requests);  // not handled yet: it waits in the queue
  }
  PumpUntil([&] { return reported.load(); }, 10000);
  worker.join();

  PumpFor(100);
  ASSERT_EQ(1, s_tray->m_requests);
  EXPECT_EQ(GetCurrentThreadId(), s_tray->m_threads[0]);
  const HWND notice = FindDialog((const char*)CInfoWindowParams().title);
  ASSERT_TRUE(notice != NULL);
  EXPECT_EQ(GetCurrentThreadId(), GetWindowThreadProcessId(notice, NULL));
  PostMessageA(notice, WM_CLOSE, 0, 0);

  // A worker that needs the window itself waits for it.
  CInfoWindow* window = NULL;
  std::thread waiter([&] {
    CInfoWindowParams* params = new CInfoWindowParams;
    params->text = "Wanted";
    params->title = "Wanted";
    window = (CInfoWindow*)PostInfoAndWait(params);
  });
  EXPECT_TRUE(PumpUntil([&] { return window != NULL; }, 10000));
  waiter.join();
  ASSERT_TRUE(window != NULL);
  EXPECT_EQ(GetCurrentThreadId(), GetWindowThreadProcessId(window->m_hWnd, NULL));
  EXPECT_EQ("Wanted", std::string(window->Params().text));
  const HWND wanted = window->m_hWnd;
  PostMessageA(wanted, WM_CLOSE, 0, 0);
  EXPECT_TRUE(PumpUntil([&] { return !IsWindow(wanted) && !IsWindow(notice); }, 10000));
  CloseHandle(lock);
  CloseHandle(locked);
}

TEST_F(InfoWindowTest, WithoutTheTrayWindowAQuestionIsAYesNoBox) {
  SetInfoHostWindow(NULL);
  const int answers[] = {IDYES, IDNO};
  for (int press : answers) {
    int answer = 0;
    std::thread asker([&] { answer = AskQuestion("Box?", "Plain question", NULL, NULL); });
    const HWND box = WaitForDialog("Plain question");
    ASSERT_TRUE(box != NULL);
    EXPECT_TRUE(GetDlgItem(box, IDYES) != NULL);
    EXPECT_TRUE(GetDlgItem(box, IDNO) != NULL);
    EXPECT_TRUE(GetDlgItem(box, IDOK) == NULL);
    PostMessageA(box, WM_COMMAND, press, 0);
    asker.join();
    EXPECT_EQ(press, answer);
  }
  // While the program shuts down nothing is shown: the calls come back at
  // once.
  *GetShutdownFlag() = 1;
  EXPECT_EQ(0, ShowInfo("Nobody sees this"));
  EXPECT_EQ(IDNO, AskQuestion("Nobody answers this", "Shutting down", NULL, NULL));
  EXPECT_EQ(0, s_tray->m_requests);
}

TEST_F(InfoWindowTest, AWindowNotAtTheCursorKeepsItsPlace) {
  HKEY key = NULL;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, "SOFTWARE\\Quillbeam\\Dekorama", 0, KEY_SET_VALUE, &key) ==
      ERROR_SUCCESS) {
    RegDeleteValueA(key, "Wnd_Info");
    RegCloseKey(key);
  }
  CInfoWindowParams* params = new CInfoWindowParams;
  params->text = "Placed";
  params->title = "Placed";
  params->atCursor = 0;
  CInfoWindow* window = (CInfoWindow*)PostInfo(params);
  ASSERT_TRUE(window != NULL);
  HWND handle = window->m_hWnd;
  CRect rect;
  GetWindowRect(handle, &rect);
  MoveWindow(handle, 200, 150, rect.Width(), rect.Height(), TRUE);
  PumpFor(50);
  PostMessageA(handle, WM_CLOSE, 0, 0);
  EXPECT_TRUE(PumpUntil([&] { return !IsWindow(handle); }, 10000));

  char value[256] = {0};
  DWORD size = sizeof(value) - 1;
  DWORD type = 0;
  ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExA(HKEY_CURRENT_USER, "SOFTWARE\\Quillbeam\\Dekorama", 0,
                                         KEY_QUERY_VALUE, &key));
  EXPECT_EQ(ERROR_SUCCESS, RegQueryValueExA(key, "Wnd_Info", NULL, &type, (BYTE*)value, &size));
  RegCloseKey(key);
  EXPECT_EQ((DWORD)REG_SZ, type);
  const std::string expected = "x={200};y={150};x1={" + std::to_string(200 + rect.Width()) +
                               "};y1={" + std::to_string(150 + rect.Height()) + "}";
  EXPECT_EQ(expected, value);

  CInfoWindowParams* next = new CInfoWindowParams;
  next->text = "Placed";
  next->title = "Placed again";
  next->atCursor = 0;
  window = (CInfoWindow*)PostInfo(next);
  ASSERT_TRUE(window != NULL);
  handle = window->m_hWnd;
  GetWindowRect(handle, &rect);
  EXPECT_EQ(CPoint(200, 150), rect.TopLeft());
  PostMessageA(handle, WM_CLOSE, 0, 0);
  EXPECT_TRUE(PumpUntil([&] { return !IsWindow(handle); }, 10000));
}

// A box asked for from the tray opens at the pointer, in the corner of the
// screen: it opens whole on the screen, also when its button row and
// check box make it grow after it was placed, and with the switch off
// that lets notes be dragged partly off the screen.
TEST_F(InfoWindowTest, BoxesAtThePointerOpenWholeOnTheScreen) {
  const int savedSwitch = GetKeepInsideWorkAreaFlag();
  GetKeepInsideWorkAreaFlag() = 0;
  RECT work;
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  const POINT corners[] = {{work.right - 1, work.bottom - 1},
                           {work.left, work.top},
                           {work.right - 1, work.top},
                           {work.left, work.bottom - 1}};
  int remembered = 0;
  for (const POINT& at : corners) {
    for (const bool buttons : {false, true}) {
      ASSERT_TRUE(PlaceCursor(at));
      CInfoWindowParams* params = new CInfoWindowParams;
      params->text = "A notice asked for from the tray,\nwith a second line";
      params->title = "Whole";
      if (buttons) {
        params->rememberAnswer = &remembered;
      } else {
        params->okCaption = "";
      }
      CInfoWindow* window = (CInfoWindow*)PostInfo(params);
      ASSERT_TRUE(window != NULL);
      const HWND handle = window->m_hWnd;
      PumpFor(50);
      CRect rect;
      GetWindowRect(handle, &rect);
      EXPECT_TRUE(IsWholeOnWorkArea(handle))
          << "pointer " << at.x << "," << at.y << (buttons ? " with buttons" : "") << ": "
          << rect.left << "," << rect.top << "-" << rect.right << "," << rect.bottom;
      PostMessageA(handle, WM_CLOSE, 0, 0);
      EXPECT_TRUE(PumpUntil([&] { return !IsWindow(handle); }, 10000));
    }
  }
  GetKeepInsideWorkAreaFlag() = savedSwitch;
}

// The widest line of text in the font of the message control, as drawn.
int DrawnTextWidth(HWND dialog, const char* text) {
  HWND control = GetDlgItem(dialog, IDC_INFO_TEXT);
  HDC dc = GetDC(control);
  HGDIOBJ old = SelectObject(dc, (HFONT)SendMessageA(control, WM_GETFONT, 0, 0));
  RECT box = {0, 0, 0, 0};
  DrawTextA(dc, text, -1, &box, DT_CALCRECT | DT_CENTER);
  SelectObject(dc, old);
  ReleaseDC(control, dc);
  return box.right - box.left;
}

// Pixels of text drawn between the message box's frame and its text
// rectangle, or over the frame: the text ran out of its box.
int InkBesideTheBox(HWND dialog) {
  HWND control = GetDlgItem(dialog, IDC_INFO_TEXT);
  RECT client;
  GetClientRect(control, &client);
  HDC dc = GetDC(control);
  const COLORREF back = GetSysColor(COLOR_INFOBK);
  int ink = 0;
  for (int y = 9; y < client.bottom - 9; ++y) {
    for (int x : {1, 2, 3, 5, 6, 7, (int)client.right - 8, (int)client.right - 7,
                  (int)client.right - 6, (int)client.right - 4, (int)client.right - 3,
                  (int)client.right - 2}) {
      if (GetPixel(dc, x, y) != back) ++ink;
    }
  }
  ReleaseDC(control, dc);
  return ink;
}

// A long text after a short one at the same remembered place: each fits
// the box it is drawn in (8 pixels inside the message control).
TEST_F(InfoWindowTest, EveryTextFitsItsBox) {
  const char* texts[] = {"Short", "Can not open the web page:\nhttp://www.quillbeam.example/download/templates/",
                         "Settings archive can`t be read, nothing was restored"};
  for (int appWindow : {0, 1})
  for (const char* text : texts) {
    CInfoWindowParams* params = new CInfoWindowParams;
    params->text = text;
    params->title = "Fits";
    params->atCursor = 1;
    params->appWindow = appWindow;
    params->textFormat = DT_CENTER;
    CInfoWindow* window = (CInfoWindow*)PostInfo(params);
    ASSERT_TRUE(window != NULL);
    const HWND handle = window->m_hWnd;
    PumpFor(50);
    EXPECT_LE(DrawnTextWidth(handle, text), ItemRect(handle, IDC_INFO_TEXT).Width() - 16)
        << text << " " << appWindow;
    EXPECT_EQ(0, InkBesideTheBox(handle)) << text << " " << appWindow;
    PostMessageA(handle, WM_CLOSE, 0, 0);
    EXPECT_TRUE(PumpUntil([&] { return !IsWindow(handle); }, 10000));
  }
}

// The whole title shows: in the caption of a window on the taskbar (its
// icon, the title in the caption font, three boxes), else in the title
// control between the icon and the hide button.
TEST_F(InfoWindowTest, TheTitleFitsItsPlace) {
  NONCLIENTMETRICSA metrics = {};
  metrics.cbSize = sizeof(metrics);
  ASSERT_TRUE(SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0));
  const char* title = "Dekorama: Warning about a rather long title";
  for (int appWindow : {1, 0}) {
    CInfoWindowParams* params = new CInfoWindowParams;
    params->text = "Short";
    params->title = title;
    params->appWindow = appWindow;
    CInfoWindow* window = (CInfoWindow*)PostInfo(params);
    ASSERT_TRUE(window != NULL);
    const HWND handle = window->m_hWnd;
    PumpFor(50);
    HWND control = GetDlgItem(handle, IDC_INFO_TITLE);
    HDC dc = GetDC(handle);
    HFONT caption = CreateFontIndirectA(&metrics.lfCaptionFont);
    HGDIOBJ old = SelectObject(dc, appWindow ? caption : (HFONT)SendMessageA(control, WM_GETFONT, 0, 0));
    SIZE extent = {0, 0};
    GetTextExtentPoint32A(dc, title, (int)strlen(title), &extent);
    SelectObject(dc, old);
    DeleteObject(caption);
    ReleaseDC(handle, dc);
    RECT rect;
    if (appWindow) {
      GetWindowRect(handle, &rect);
      EXPECT_GE(rect.right - rect.left,
                extent.cx + GetSystemMetrics(SM_CXSMICON) + 3 * GetSystemMetrics(SM_CXSIZE));
    } else {
      GetClientRect(control, &rect);
      EXPECT_GE(rect.right - rect.left, extent.cx);
    }
    PostMessageA(handle, WM_CLOSE, 0, 0);
    EXPECT_TRUE(PumpUntil([&] { return !IsWindow(handle); }, 10000));
  }
}

struct CallbackCalls {
  int count = 0;
  int code = 0;
  BOOL enabled = TRUE;
};

TEST_F(InfoWindowTest, AButtonCallbackRunsOnceAndMayKeepTheWindowOpen) {
  CInfoWindowParams* params = new CInfoWindowParams;
  params->text = "Place the frame";
  params->title = "Callback";
  params->cancelCaption = "Cancel";
  CInfoWindow* window = (CInfoWindow*)PostInfo(params);
  ASSERT_TRUE(window != NULL);
  const HWND handle = window->m_hWnd;
  CallbackCalls calls;
  window->SetButtonCallback(
      [](void* parameter, int code, HWND self) -> int {
        CallbackCalls* c = (CallbackCalls*)parameter;
        ++c->count;
        c->code = code;
        c->enabled = IsWindowEnabled(self);
        return 0;  // keep the window open
      },
      &calls);
  EXPECT_EQ(IDC_INFO_TEXT, LOWORD(SendMessageA(handle, DM_GETDEFID, 0, 0)));

  Press(handle, IDCANCEL);
  PumpFor(100);
  EXPECT_TRUE(IsWindow(handle));
  EXPECT_EQ(1, calls.count);
  EXPECT_EQ(2, calls.code);
  EXPECT_FALSE(calls.enabled);  // disabled while the callback runs
  EXPECT_TRUE(IsWindowEnabled(handle));

  // The callback is gone after its run: the next press closes the window.
  Press(handle, IDOK);
  EXPECT_TRUE(PumpUntil([&] { return !IsWindow(handle); }, 10000));
  EXPECT_EQ(1, calls.count);
}

// A callback carried in the request is set on the window's own thread as
// it is made: a worker never touches a window that may delete itself.
TEST_F(InfoWindowTest, ARequestCarriesItsButtonCallbackToTheWindowsThread) {
  static CallbackCalls calls;
  static DWORD callbackThread = 0;
  calls = CallbackCalls();
  std::thread worker([] {
    CInfoWindowParams* params = new CInfoWindowParams;
    params->text = "Place the frame";
    params->title = "Carried callback";
    params->buttonCallback = [](void* parameter, int code, HWND) -> int {
      CallbackCalls* c = (CallbackCalls*)parameter;
      ++c->count;
      c->code = code;
      callbackThread = GetCurrentThreadId();
      return 1;
    };
    params->buttonParameter = &calls;
    PostInfoAndWait(params);
  });
  HWND window = NULL;
  EXPECT_TRUE(PumpUntil([&] { return (window = FindDialog("Carried callback")) != NULL; }, 10000));
  worker.join();
  ASSERT_TRUE(window != NULL);
  EXPECT_EQ(IDC_INFO_TEXT, LOWORD(SendMessageA(window, DM_GETDEFID, 0, 0)));
  Press(window, IDCANCEL);
  EXPECT_TRUE(PumpUntil([&] { return !IsWindow(window); }, 10000));
  EXPECT_EQ(1, calls.count);
  EXPECT_EQ(2, calls.code);
  EXPECT_EQ(GetCurrentThreadId(), callbackThread);
}

// A 16x16 bitmap of one colour.
HBITMAP SolidBitmap(COLORREF colour) {
  HDC screen = GetDC(NULL);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 16, 16);
  HDC dc = CreateCompatibleDC(screen);
  HGDIOBJ old = SelectObject(dc, bitmap);
  HBRUSH brush = CreateSolidBrush(colour);
  RECT all = {0, 0, 16, 16};
  FillRect(dc, &all, brush);
  DeleteObject(brush);
  SelectObject(dc, old);
  DeleteDC(dc);
  ReleaseDC(NULL, screen);
  return bitmap;
}

// The colour at the centre of the icon drawn on white.
COLORREF IconCentre(HICON icon) {
  HDC screen = GetDC(NULL);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP canvas = CreateCompatibleBitmap(screen, 16, 16);
  HGDIOBJ old = SelectObject(dc, canvas);
  RECT all = {0, 0, 16, 16};
  FillRect(dc, &all, (HBRUSH)GetStockObject(WHITE_BRUSH));
  DrawIconEx(dc, 0, 0, icon, 16, 16, 0, NULL, DI_NORMAL);
  const COLORREF centre = GetPixel(dc, 8, 8);
  SelectObject(dc, old);
  DeleteObject(canvas);
  DeleteDC(dc);
  ReleaseDC(NULL, screen);
  return centre;
}

TEST_F(InfoWindowTest, APictureOfTheImageListIsTheIcon) {
  // Three pictures of different colours in the application's image list,
  // also kept in the image cache under their image-list names.
  const COLORREF colours[3] = {RGB(220, 0, 0), RGB(0, 200, 0), RGB(0, 0, 210)};
  for (int i = 0; i < 3; ++i) {
    CBitmap picture;
    picture.Attach(SolidBitmap(colours[i]));
    ASSERT_TRUE(GetImageCache().StoreImage(("IML_" + std::to_string(i)).c_str(), &picture, 16, 16) != NULL);
  }
  HIMAGELIST list = ImageList_Create(16, 16, ILC_COLOR24, 3, 0);
  for (COLORREF colour : colours) {
    HBITMAP bitmap = SolidBitmap(colour);
    ImageList_Add(list, bitmap, NULL);
    DeleteObject(bitmap);
  }
  GetInfoWindowOptions().imageList = list;

  CInfoWindowParams* params = new CInfoWindowParams;
  params->text = "With a picture";
  params->title = "Picture";
  params->icon = -2;
  CInfoWindow* window = (CInfoWindow*)PostInfo(params);
  ASSERT_TRUE(window != NULL);
  CBitmapStatic* iconControl =
      (CBitmapStatic*)CWnd::FromHandlePermanent(GetDlgItem(window->m_hWnd, IDC_INFO_ICON));
  ASSERT_TRUE(iconControl != NULL);
  ASSERT_TRUE(iconControl->m_icons[0] != NULL);  // the picture
  EXPECT_TRUE(iconControl->m_icons[2] != NULL);  // its frame
  EXPECT_EQ(kBitmapBackground | 8, iconControl->m_style);
  // Picture 2, not another one, is shown.
  EXPECT_EQ(colours[2], IconCentre(iconControl->m_icons[0]));
  const HWND handle = window->m_hWnd;
  PostMessageA(handle, WM_CLOSE, 0, 0);
  EXPECT_TRUE(PumpUntil([&] { return !IsWindow(handle); }, 10000));
  GetInfoWindowOptions().imageList = NULL;
  ImageList_Destroy(list);
  for (const char* name : {"IML_0", "IML_1", "IML_2"}) GetImageCache().RemoveImage(name);
}

}  // namespace
