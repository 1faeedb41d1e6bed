// Window mechanisms of the class layer: reflection, subclassing, the
// handle map, self-deleting windows, the application loop and threads.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "classlib/Win.h"

namespace {

typedef std::vector<std::string> Log;

// Handles what is queued for this thread and returns once the queue is empty; it does not wait for
// new messages.
void Pump() {
  MSG msg;
  while (::PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) {
    ::TranslateMessage(&msg);
    ::DispatchMessageA(&msg);
  }
}

// Makes an unowned popup without WS_VISIBLE, so the tests work with real windows that stay off the
// screen.
BOOL MakePopup(CWnd& wnd, LPCSTR title = "test") {
  return wnd.CreateEx(0, NULL, title, WS_POPUP, 0, 0, 100, 100, NULL, NULL);
}

// A control that reports what reflection offers it.
class ReflectChild : public CWnd {
 public:
  explicit ReflectChild(Log* log) : m_log(log) {}
  // Logs the offer even when it declines it. Returning FALSE passes the notification on to the
  // parent; 77 differs from the parent's answer of 5, so a result shows who gave it.
  BOOL OnChildNotify(UINT message, WPARAM, LPARAM, LRESULT* result) override {
    m_log->push_back("child");
    if (!m_claim) return FALSE;
    *result = 77;
    return TRUE;
  }
  BOOL m_claim = FALSE;

 private:
  Log* m_log;
};

class ReflectParent : public CWnd {
 public:
  explicit ReflectParent(Log* log) : m_log(log) {}
  BOOL OnCommand(WPARAM, LPARAM) override { return Record(); }
  BOOL OnNotify(WPARAM, LPARAM, LRESULT* result) override {
    *result = 5;
    return Record();
  }
  // The value 5 is no real brush, only a mark that this handler's return value reached the sender.
  HBRUSH OnCtlColor(CDC*, CWnd*, UINT) override {
    Record();
    return (HBRUSH)5;
  }
  void OnDrawItem(int, LPDRAWITEMSTRUCT) override { Record(); }
  void OnHScroll(UINT, UINT, CScrollBar*) override { Record(); }

 private:
  BOOL Record() {
    m_log->push_back("parent");
    return TRUE;
  }
  Log* m_log;
};

// Member order matters: both windows keep a pointer to log, so log is declared first and destroyed
// last, and the child object goes before its parent.
struct ReflectFixture : ::testing::Test {
  Log log;
  ReflectParent parent{&log};
  ReflectChild child{&log};
  HDC memory = NULL;
  NMHDR header = {};
  DRAWITEMSTRUCT draw = {};

  void SetUp() override {
    ASSERT_TRUE(MakePopup(parent));
    // For a child window the menu argument carries the control ID, here 7, which the structures
    // below and Send repeat.
    ASSERT_TRUE(child.CreateEx(0, "STATIC", "", WS_CHILD, 0, 0, 10, 10, parent.m_hWnd, (HMENU)7));
    memory = ::CreateCompatibleDC(NULL);
    header.hwndFrom = child.m_hWnd;
    header.idFrom = 7;
    header.code = NM_CLICK;
    draw.CtlType = ODT_BUTTON;
    draw.CtlID = 7;
    draw.hwndItem = child.m_hWnd;
    draw.hDC = memory;
  }
  void TearDown() override { ::DeleteDC(memory); }

  // Builds each message the way the system lays it out. The sender's handle travels in lParam for
  // commands, colours and scrolling, but inside the pointed-to structure for WM_NOTIFY and
  // WM_DRAWITEM, so reflection has to find it in a different place each time.
  LRESULT Send(UINT message) {
    HWND from = child.m_hWnd;
    switch (message) {
      case WM_COMMAND:
        return parent.SendMessage(message, MAKEWPARAM(7, BN_CLICKED), (LPARAM)from);
      case WM_NOTIFY:
        return parent.SendMessage(message, 7, (LPARAM)&header);
      case WM_CTLCOLORSTATIC:
        return parent.SendMessage(message, (WPARAM)memory, (LPARAM)from);
      case WM_DRAWITEM:
        return parent.SendMessage(message, 7, (LPARAM)&draw);
      default:
        return parent.SendMessage(message, SB_LINEDOWN, (LPARAM)from);
    }
  }
};

TEST_F(ReflectFixture, NotificationsGoToTheSenderFirstThenToTheParent) {
  const UINT messages[] = {WM_COMMAND, WM_NOTIFY, WM_CTLCOLORSTATIC, WM_DRAWITEM, WM_HSCROLL};
  for (UINT message : messages) {
    SCOPED_TRACE(message);
    log.clear();
    child.m_claim = FALSE;
    Send(message);
    // Declined, so both were asked, and in this order.
    EXPECT_EQ(log, (Log{"child", "parent"}));

    log.clear();
    child.m_claim = TRUE;
    EXPECT_EQ(Send(message), 77);
    EXPECT_EQ(log, (Log{"child"}));  // a claimed notification stops at the sender
  }
}

// The plain window comes straight from the API and has no object attached, so there is nobody to
// reflect to. The parent's 5 comes back, and the log holds one entry for each of the two messages
// with no "child" among them.
TEST_F(ReflectFixture, ParentAnswersWhenTheSenderHasNoObject) {
  HWND plain = ::CreateWindowExA(0, "STATIC", "", WS_CHILD, 0, 0, 5, 5, parent.m_hWnd, (HMENU)8,
                                 NULL, NULL);
  header.hwndFrom = plain;
  EXPECT_EQ(parent.SendMessage(WM_NOTIFY, 8, (LPARAM)&header), 5);
  EXPECT_EQ(parent.SendMessage(WM_CTLCOLORSTATIC, (WPARAM)memory, (LPARAM)plain), 5);
  EXPECT_EQ(log, (Log{"parent", "parent"}));
}

TEST_F(ReflectFixture, NotificationNamingTheReceiverReachesItsOwnReflectionHandler) {
  // A control's helper windows report to the control, naming the control
  // as sender, so that the control's reflection handler gets the report.
  child.m_claim = TRUE;
  // The fixture's header already names the child as sender, and here the child is the receiver
  // too. The parent stays out of the log.
  EXPECT_EQ(child.SendMessage(WM_NOTIFY, 7, (LPARAM)&header), 77);
  EXPECT_EQ(log, (Log{"child"}));
}

class DrawnButton : public CButton {
 public:
  void DrawItem(LPDRAWITEMSTRUCT item) override { m_drawnId = item->CtlID; }
  UINT m_drawnId = 0;
};

TEST_F(ReflectFixture, OwnerDrawnButtonDrawsItselfInsteadOfTheParent) {
  DrawnButton button;
  ASSERT_TRUE(button.Create("b", BS_OWNERDRAW, CRect(0, 0, 20, 20), &parent, 9));
  draw.CtlID = 9;
  draw.hwndItem = button.m_hWnd;
  // The parent's OnDrawItem would have logged, so the empty log together with the recorded ID
  // shows that DrawItem took the message.
  EXPECT_EQ(parent.SendMessage(WM_DRAWITEM, 9, (LPARAM)&draw), TRUE);
  EXPECT_EQ(button.m_drawnId, 9u);
  EXPECT_TRUE(log.empty());
}

class SelfDeleting : public CWnd {
 public:
  // The results live in the test's variables because the object no longer exists when they are
  // read.
  SelfDeleting(int* deletions, bool* detachedFirst) : m_deletions(deletions), m_detached(detachedFirst) {}
  ~SelfDeleting() override { ++*m_deletions; }
  // Returning -1 from WM_CREATE makes the system abandon the window, which drives the failure path
  // of the creation test.
  int OnCreate(LPCREATESTRUCTA cs) override { return m_failCreate ? -1 : CWnd::OnCreate(cs); }
  // The handle is examined before the delete, since no member may be touched after it. Being the
  // last call for the window, this is where the object can end itself.
  void PostNcDestroy() override {
    *m_detached = m_hWnd == NULL;
    delete this;
  }
  bool m_failCreate = false;

 private:
  int* m_deletions;
  bool* m_detached;
};

TEST(SelfDeletingWindow, DeletesItselfAfterItsWindowIsDestroyed) {
  int deletions = 0;
  bool detached = false;
  SelfDeleting* wnd = new SelfDeleting(&deletions, &detached);
  ASSERT_TRUE(MakePopup(*wnd));
  // The handle is copied now because wnd dangles once the queue has been pumped.
  HWND hwnd = wnd->m_hWnd;
  EXPECT_EQ(CWnd::FromHandlePermanent(hwnd), wnd);

  // Closed by its own handler (WM_CLOSE's default destroys the window).
  ::PostMessageA(hwnd, WM_CLOSE, 0, 0);
  Pump();
  EXPECT_FALSE(::IsWindow(hwnd));
  EXPECT_EQ(deletions, 1);
  EXPECT_TRUE(detached);
  EXPECT_EQ(CWnd::FromHandlePermanent(hwnd), nullptr);
}

TEST(SelfDeletingWindow, FailedCreationEndsInOneDeletion) {
  int deletions = 0;
  bool detached = false;
  SelfDeleting* wnd = new SelfDeleting(&deletions, &detached);
  wnd->m_failCreate = true;
  // The object is already deleted when this returns, so a caller must not delete it or read it
  // after a failed creation.
  EXPECT_FALSE(MakePopup(*wnd));
  EXPECT_EQ(deletions, 1);

  // A class that does not exist: the window never comes into being.
  deletions = 0;
  wnd = new SelfDeleting(&deletions, &detached);
  // No window exists to send a destroy message here, yet the count must still reach 1, so the
  // failed call itself has to end the object.
  EXPECT_FALSE(wnd->CreateEx(0, "NoSuchClass", "", WS_POPUP, 0, 0, 5, 5, NULL, NULL));
  EXPECT_EQ(deletions, 1);
}

TEST(WindowObject, DeletingTheObjectDestroysItsWindow) {
  // Declared outside the block so that the handle can be checked after the object is gone.
  HWND hwnd;
  {
    CWnd wnd;
    ASSERT_TRUE(MakePopup(wnd));
    hwnd = wnd.m_hWnd;
  }
  EXPECT_FALSE(::IsWindow(hwnd));
  EXPECT_EQ(CWnd::FromHandlePermanent(hwnd), nullptr);
}

class RecordingEdit : public CEdit {
 public:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    // Counts first and then passes the message on; without the forwarding the edit control would
    // not store its text.
    if (message == WM_SETTEXT) ++m_setTexts;
    return CEdit::WindowProc(message, wParam, lParam);
  }
  int m_setTexts = 0;
};

TEST(Subclassing, ObjectSeesTheMessagesAndTheControlStillWorks) {
  HWND edit = ::CreateWindowExA(0, "EDIT", "", WS_POPUP, 0, 0, 50, 20, NULL, NULL, NULL, NULL);
  WNDPROC original = (WNDPROC)::GetWindowLongPtrA(edit, GWLP_WNDPROC);
  EXPECT_EQ(CWnd::FromHandlePermanent(edit), nullptr);
  // With no permanent object for the handle, FromHandle supplies a temporary one. It is released
  // by AfxDeleteTempObjects at the end and must not be used after that.
  CWnd* temporary = CWnd::FromHandle(edit);
  ASSERT_NE(temporary, nullptr);
  EXPECT_EQ(temporary->m_hWnd, edit);

  RecordingEdit object;
  ASSERT_TRUE(object.SubclassWindow(edit));
  // The unnamed object is destroyed at the end of this statement, and its failed attempt must
  // leave the first subclassing working, as the next checks show.
  EXPECT_FALSE(RecordingEdit().SubclassWindow(edit));  // one object per window
  // Once a permanent object is attached, it is found in place of the temporary one.
  EXPECT_EQ(CWnd::FromHandle(edit), &object);
  ::SetWindowTextA(edit, "typed");
  EXPECT_EQ(object.m_setTexts, 1);
  CString text;
  object.GetWindowText(text);
  EXPECT_STREQ(text, "typed");

  EXPECT_EQ(object.UnsubclassWindow(), edit);
  // The control has its own procedure back, so the next text change no longer reaches the object
  // and its count stays at 1.
  EXPECT_EQ((WNDPROC)::GetWindowLongPtrA(edit, GWLP_WNDPROC), original);
  ::SetWindowTextA(edit, "again");
  EXPECT_EQ(object.m_setTexts, 1);
  ::DestroyWindow(edit);
  AfxDeleteTempObjects();
}

TEST(HandleMap, PermanentObjectsAreFoundFromAnyThread) {
  CWnd wnd;
  ASSERT_TRUE(MakePopup(wnd));
  CWnd* found = NULL;
  // The lookup runs on a thread that did not create the window, so it succeeds only if the map of
  // permanent objects is not kept per thread. The join makes reading found safe to order after the
  // write.
  std::thread worker([&] { found = CWnd::FromHandlePermanent(wnd.m_hWnd); });
  worker.join();
  EXPECT_EQ(found, &wnd);
}

// The application loop: pre-translation walks up from the target window,
// and the end of the main window ends the loop.
class WalkWnd : public CWnd {
 public:
  WalkWnd(Log* log, const char* name) : m_log(log), m_name(name) {}
  BOOL PreTranslateMessage(MSG* msg) override {
    // Logs just the test's own message. Returning FALSE lets the walk go on to the parent and the
    // message be dispatched afterwards.
    if (msg->message == WM_APP + 1) m_log->push_back(m_name);
    return FALSE;
  }
  void PostNcDestroy() override {
    // Compares the text, not the pointers, so it does not depend on how string literals are
    // stored.
    if (m_name == std::string("main")) m_log->push_back("main gone");
  }

 private:
  Log* m_log;
  const char* m_name;
};

TEST(Application, LoopWalksParentsAndEndsWithTheMainWindow) {
  Log log;
  CWinApp app("walk");
  EXPECT_EQ(AfxGetApp(), &app);
  EXPECT_EQ(AfxGetThread(), &app);
  EXPECT_STREQ(app.m_pszAppName, "walk");
  WalkWnd main(&log, "main");
  WalkWnd child(&log, "child");
  ASSERT_TRUE(MakePopup(main));
  ASSERT_TRUE(child.CreateEx(0, NULL, "", WS_CHILD, 0, 0, 10, 10, main.m_hWnd, (HMENU)1));
  app.m_pMainWnd = &main;
  EXPECT_EQ(AfxGetMainWnd(), &main);

  // Both messages are queued before Run starts. The first is offered to the child and then to
  // main; the close then destroys main, which ends the loop with 0 and clears m_pMainWnd.
  child.PostMessage(WM_APP + 1);
  main.PostMessage(WM_CLOSE);
  EXPECT_EQ(app.Run(), 0);
  EXPECT_EQ(log, (Log{"child", "main", "main gone"}));
  EXPECT_EQ(app.m_pMainWnd, nullptr);
}

TEST(Application, RunWithoutMainWindowEndsAtOnce) {
  // No window is set and no quit message posted, so a loop that waited for messages would hang
  // here.
  CWinApp app;
  EXPECT_EQ(app.Run(), 0);
}

// A user-interface thread made from its class record.
HANDLE g_threadGone = NULL;
volatile LONG g_threadSawMessage = 0;

class PingThread : public CWinThread {
  DECLARE_DYNCREATE(PingThread)

 public:
  // The thread object deletes itself, so its destructor is the one place that can tell the test
  // that it is gone.
  ~PingThread() override { ::SetEvent(g_threadGone); }
  BOOL InitInstance() override { return TRUE; }
  BOOL PreTranslateMessage(MSG* msg) override {
    // A message posted to a thread has no window, so DispatchMessage would deliver it nowhere; it
    // has to be handled before dispatch. The quit message then ends the loop.
    if (msg->hwnd == NULL && msg->message == WM_APP + 3) {
      InterlockedIncrement(&g_threadSawMessage);
      ::PostQuitMessage(0);
      return TRUE;
    }
    return CWinThread::PreTranslateMessage(msg);
  }
};
IMPLEMENT_DYNCREATE(PingThread, CWinThread)

TEST(Threads, UserInterfaceThreadHandlesThreadMessagesAndDeletesItself) {
  // Created before the thread starts, because the destructor signals it.
  g_threadGone = ::CreateEventA(NULL, TRUE, FALSE, NULL);
  CWinThread* thread = AfxBeginThread(RUNTIME_CLASS(PingThread));
  ASSERT_NE(thread, nullptr);
  EXPECT_STREQ(thread->GetRuntimeClass()->m_lpszClassName, "PingThread");
  // The message is posted until the thread has its queue.
  DWORD id = thread->m_nThreadID;
  // Posting fails while the thread has no message queue, so it is retried for up to 200 x 10 ms,
  // about 2 seconds. The loop stops at the first success, which is why exactly one message is
  // counted. From then on thread may be deleted at any moment, so only the copied ID is used.
  for (int tries = 0; tries < 200 && !::PostThreadMessageA(id, WM_APP + 3, 0, 0); ++tries) ::Sleep(10);
  EXPECT_EQ(::WaitForSingleObject(g_threadGone, 5000), WAIT_OBJECT_0);
  EXPECT_EQ(g_threadSawMessage, 1);
  ::CloseHandle(g_threadGone);
}

UINT __cdecl AddOne(LPVOID param) {
  InterlockedIncrement((LONG*)param);
  return 0;
}

TEST(Threads, WorkerRunsItsFunction) {
  LONG counter = 0;
  // Started suspended so that auto-deletion can be switched off before the function runs;
  // otherwise the thread could finish and delete the object that is waited on below.
  CWinThread* thread = AfxBeginThread(AddOne, &counter, THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
  ASSERT_NE(thread, nullptr);
  thread->m_bAutoDelete = FALSE;
  thread->ResumeThread();
  EXPECT_EQ(::WaitForSingleObject(thread->m_hThread, 5000), WAIT_OBJECT_0);
  EXPECT_EQ(counter, 1);
  // With auto-deletion off, the object belongs to the test.
  delete thread;
  // The cast selects the overload that takes a worker function, since a bare NULL would not name
  // one.
  EXPECT_EQ(AfxBeginThread((AFX_THREADPROC)NULL, NULL), nullptr);
  EXPECT_EQ(AfxBeginThread(RUNTIME_CLASS(CWnd)), nullptr);  // not a thread class
}

}  // namespace
