// Dialogs of the class layer: the modal loop, data exchange and
// self-deleting modeless dialogs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "classlib/Win.h"
#include "resources/tests/classlib/WindowTestIds.h"

namespace {

// Names of the handlers in the order in which they saw a message.
typedef std::vector<std::string> Log;

const UINT kPassed = WM_APP + 1;   // walks the whole chain
const UINT kSwallowed = WM_APP + 2;  // taken by the dialog
const UINT kEnd = WM_APP + 9;

// Stands at the end of the chain. It notes the message and returns FALSE, which lets it go on to
// be dispatched.
class Owner : public CWnd {
 public:
  explicit Owner(Log* log) : m_log(log) {}
  BOOL PreTranslateMessage(MSG* msg) override {
    if (msg->message == kPassed || msg->message == kSwallowed) m_log->push_back("owner");
    return FALSE;
  }

 private:
  Log* m_log;
};

// Notes two separate events: being asked before dispatch, and receiving the message in its window
// procedure. The log thus shows whether a message was really delivered.
class WalkEdit : public CEdit {
 public:
  explicit WalkEdit(Log* log) : m_log(log) {}
  BOOL PreTranslateMessage(MSG* msg) override {
    if (msg->message == kPassed || msg->message == kSwallowed) m_log->push_back("edit");
    return FALSE;
  }
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == kPassed || message == kSwallowed) m_log->push_back("edit got it");
    return CEdit::WindowProc(message, wParam, lParam);
  }

 private:
  Log* m_log;
};

class WalkDialog : public CDialog {
 public:
  WalkDialog(Log* log, CWnd* owner) : CDialog(IDD_TEST_DIALOG, owner), m_edit(log), m_log(log) {}
  // Binds m_edit to the control, so that messages for the control's window reach the overrides of
  // this object.
  void DoDataExchange(CDataExchange* dx) override { DDX_Control(dx, IDC_TEST_EDIT, m_edit); }
  BOOL OnInitDialog() override {
    // The base call runs the data exchange and has to come first: until then m_edit has no window
    // to post to.
    CDialog::OnInitDialog();
    m_ownerDisabledInside = !m_pParentWnd->IsWindowEnabled();
    // Posted, not sent, because only queued messages pass through pre-translation. The closing
    // message is queued last, so both others are handled before the dialog ends.
    m_edit.PostMessage(kPassed);
    m_edit.PostMessage(kSwallowed);
    PostMessage(kEnd);
    return TRUE;
  }
  BOOL PreTranslateMessage(MSG* msg) override {
    if (msg->message == kPassed || msg->message == kSwallowed) m_log->push_back("dialog");
    // TRUE reports the message as handled: the walk stops before the owner, and the edit control
    // never receives it.
    if (msg->message == kSwallowed) return TRUE;
    return CDialog::PreTranslateMessage(msg);
  }
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == kEnd) {
      EndDialog(5);
      return 0;
    }
    return CDialog::WindowProc(message, wParam, lParam);
  }
  bool m_ownerDisabledInside = false;

 private:
  WalkEdit m_edit;
  Log* m_log;
};

TEST(ModalDialog, PreTranslationWalksFromTheControlUpToTheOwner) {
  Log log;
  Owner owner(&log);
  ASSERT_TRUE(owner.CreateEx(0, NULL, "owner", WS_POPUP, 0, 0, 50, 50, NULL, NULL));
  WalkDialog dialog(&log, &owner);
  EXPECT_EQ(dialog.DoModal(), 5);
  // The first four entries belong to the passed message, including its delivery; the last two
  // belong to the swallowed one.
  EXPECT_EQ(log, (Log{"edit", "dialog", "owner", "edit got it", "edit", "dialog"}));
  EXPECT_TRUE(dialog.m_ownerDisabledInside);
  // The owner is enabled again after the modal run, and the dialog object has let go of its
  // window.
  EXPECT_TRUE(owner.IsWindowEnabled());
  EXPECT_EQ(dialog.m_hWnd, nullptr);
}

// Ends itself either during initialisation or from a timer, with a different result for each so
// that the tests can tell them apart.
class TimerDialog : public CDialog {
 public:
  TimerDialog() : CDialog(IDD_TEST_DIALOG) {}
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    if (m_endAtOnce) {
      EndDialog(7);
      return TRUE;
    }
    SetTimer(1, 100);
    return TRUE;
  }
  void OnTimer(UINT_PTR id) override {
    if (id != 1) return CDialog::OnTimer(id);
    KillTimer(1);
    m_visibleAtTimer = IsWindowVisible();
    EndDialog(42);
  }
  bool m_endAtOnce = false;
  BOOL m_visibleAtTimer = FALSE;
};

TEST(ModalDialog, EndedFromATimer) {
  TimerDialog dialog;
  DWORD start = ::GetTickCount();
  EXPECT_EQ(dialog.DoModal(), 42);
  // Leaves 10 ms of slack below the timer's 100, since the tick count advances in coarse steps.
  // The unsigned difference also holds if the counter wraps.
  EXPECT_GE(::GetTickCount() - start, 90u);
  EXPECT_TRUE(dialog.m_visibleAtTimer);  // a modal dialog shows itself once idle
}

TEST(ModalDialog, EndedDuringInitialisationNeverRuns) {
  TimerDialog dialog;
  dialog.m_endAtOnce = true;
  EXPECT_EQ(dialog.DoModal(), 7);
}

TEST(ModalDialog, MissingTemplateFails) {
  CDialog dialog(9999);
  EXPECT_EQ(dialog.DoModal(), -1);
}

class ExchangeDialog : public CDialog {
 public:
  ExchangeDialog() : CDialog(IDD_TEST_DIALOG) {}
  // One function serves both directions, and it runs again on each UpdateData. The controls are
  // bound before the values, so the first text already goes through m_edit.
  void DoDataExchange(CDataExchange* dx) override {
    ++m_exchanges;
    DDX_Control(dx, IDC_TEST_EDIT, m_edit);
    DDX_Control(dx, IDC_TEST_BUTTON, m_button);
    DDX_Text(dx, IDC_TEST_EDIT, m_text);
    DDX_Text(dx, IDC_TEST_NUMBER, m_number);
    DDX_Check(dx, IDC_TEST_CHECK, m_check);
  }
  // Counts the text changes that pass through the object, which shows whether the control is
  // really routed to it.
  class CountingEdit : public CEdit {
   public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
      if (message == WM_SETTEXT) ++m_setTexts;
      return CEdit::WindowProc(message, wParam, lParam);
    }
    int m_setTexts = 0;
  };
  CountingEdit m_edit;
  CButton m_button;
  CString m_text = "hello";
  int m_number = -12;
  int m_check = BST_CHECKED;
  int m_exchanges = 0;
};

TEST(DataExchange, ControlsAreSubclassedOnceAndValuesGoBothWays) {
  ExchangeDialog dialog;
  ASSERT_TRUE(dialog.Create(IDD_TEST_DIALOG));
  EXPECT_EQ(dialog.m_exchanges, 1);  // the initialisation exchange
  HWND edit = ::GetDlgItem(dialog.m_hWnd, IDC_TEST_EDIT);
  EXPECT_EQ(dialog.m_edit.m_hWnd, edit);
  EXPECT_EQ(CWnd::FromHandlePermanent(edit), &dialog.m_edit);
  EXPECT_EQ(CWnd::FromHandlePermanent(::GetDlgItem(dialog.m_hWnd, IDC_TEST_BUTTON)), &dialog.m_button);
  EXPECT_EQ(dialog.m_edit.m_setTexts, 1);  // the text went in through the object
  CString text;
  dialog.GetDlgItemText(IDC_TEST_EDIT, text);
  EXPECT_STREQ(text, "hello");
  dialog.GetDlgItemText(IDC_TEST_NUMBER, text);
  EXPECT_STREQ(text, "-12");
  EXPECT_EQ(dialog.IsDlgButtonChecked(IDC_TEST_CHECK), (UINT)BST_CHECKED);

  dialog.SetDlgItemText(IDC_TEST_EDIT, "changed");
  // The largest int, with spaces around it, is still accepted.
  dialog.SetDlgItemText(IDC_TEST_NUMBER, " 2147483647 ");
  dialog.CheckDlgButton(IDC_TEST_CHECK, BST_UNCHECKED);
  EXPECT_TRUE(dialog.UpdateData(TRUE));
  EXPECT_STREQ(dialog.m_text, "changed");
  EXPECT_EQ(dialog.m_number, 2147483647);
  EXPECT_EQ(dialog.m_check, BST_UNCHECKED);
  EXPECT_EQ(dialog.m_edit.m_setTexts, 2);  // still one object in the chain

  // Trailing letters, no digits at all, one more than the largest int and a lone sign must each be
  // refused, with the member keeping its last good value.
  const char* bad[] = {"12x", "", "2147483648", "-"};
  for (const char* value : bad) {
    SCOPED_TRACE(value);
    dialog.SetDlgItemText(IDC_TEST_NUMBER, value);
    EXPECT_FALSE(dialog.UpdateData(TRUE));
    EXPECT_EQ(dialog.m_number, 2147483647);
  }
  dialog.DestroyWindow();
  EXPECT_EQ(dialog.m_edit.m_hWnd, nullptr);  // the controls went with the dialog
  EXPECT_EQ(dialog.m_hWnd, nullptr);
}

// Owns itself: cancelling destroys the window, and the last step of that destruction deletes the
// object. It must therefore be created with new and not be touched afterwards.
class ModelessDialog : public CDialog {
 public:
  explicit ModelessDialog(bool* deleted) : m_deleted(deleted) {}
  ~ModelessDialog() override { *m_deleted = true; }
  // Destroys the window directly, as there is no modal loop here for EndDialog to finish.
  void OnCancel() override { DestroyWindow(); }
  void PostNcDestroy() override { delete this; }

 private:
  bool* m_deleted;
};

TEST(ModelessDialog, CancelDestroysAndDeletesIt) {
  bool deleted = false;
  ModelessDialog* dialog = new ModelessDialog(&deleted);
  ASSERT_TRUE(dialog->Create(IDD_TEST_DIALOG));
  // The handle is copied because the object no longer exists once the message returns.
  HWND hwnd = dialog->m_hWnd;
  ::SendMessageA(hwnd, WM_COMMAND, IDCANCEL, 0);
  EXPECT_TRUE(deleted);
  EXPECT_FALSE(::IsWindow(hwnd));
}

}  // namespace

namespace {

// The file dialog binds the object to its hook dialog, so that a derived
// class sees the explorer notifications and the dialog's messages.
class ProbeFileDialog : public CFileDialog {
 public:
  ProbeFileDialog() : CFileDialog(TRUE, "bmp", NULL, OFN_HIDEREADONLY, "Pictures (*.bmp)|*.bmp|All files|*.*||") {}
  void OnInitDone() override {
    // The object's window is the hook dialog inside the file dialog. The dialog the user sees is
    // its parent, which is why the cancel command is posted there.
    m_boundAtInit = CWnd::FromHandlePermanent(m_hWnd) == this && ::GetParent(m_hWnd) != NULL;
    // The folder is asked for while the dialog is still open, and kept for the check after
    // DoModal.
    m_folder = GetFolderPath();
    // Close the dialog as the Cancel button would.
    ::PostMessageA(::GetParent(m_hWnd), WM_COMMAND, IDCANCEL, 0);
  }
  bool m_boundAtInit = false;
  CString m_folder;
};

TEST(FileDialog, HookBindsTheObjectAndReportsTheExplorerNotifications) {
  char folder[MAX_PATH];
  ::GetTempPathA(MAX_PATH, folder);
  ProbeFileDialog dialog;
  dialog.m_ofn.lpstrInitialDir = folder;
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_TRUE(dialog.m_boundAtInit);
  CString expected(folder);
  // The two paths may differ in a closing backslash or in case, neither of which names another
  // folder, so both are evened out.
  expected.TrimRight('\\');
  CString got = dialog.m_folder;
  got.TrimRight('\\');
  EXPECT_EQ(got.CompareNoCase(expected), 0) << (const char*)got;
  EXPECT_EQ(dialog.m_hWnd, nullptr);
  EXPECT_EQ(dialog.m_ofn.lpstrFilter[0], 'P');  // "|" became the system's separators
  // The filter is now a row of null-terminated strings; stepping over the first and its terminator
  // reaches the pattern.
  EXPECT_STREQ(dialog.m_ofn.lpstrFilter + strlen(dialog.m_ofn.lpstrFilter) + 1, "*.bmp");
}

TEST(FileDialog, SeveralChosenFilesAreListedWithTheirFolder) {
  CFileDialog dialog(TRUE, NULL, NULL, OFN_ALLOWMULTISELECT);
  // Mimics the result of a multiple choice: the folder, then each name, each ended by a null, and
  // one more null at the end.
  const char chosen[] = "C:\\Pictures\0a.bmp\0b.jpg\0";
  // Copies by size, since a string copy would stop at the null after the folder.
  memcpy(dialog.m_ofn.lpstrFile, chosen, sizeof(chosen));
  POSITION position = dialog.GetStartPosition();
  EXPECT_STREQ(dialog.GetNextPathName(position), "C:\\Pictures\\a.bmp");
  EXPECT_STREQ(dialog.GetNextPathName(position), "C:\\Pictures\\b.jpg");
  EXPECT_EQ(position, nullptr);

  // With a single file the buffer holds one full path and no separate folder, so the first call
  // returns it whole and ends the walk.
  CFileDialog single(TRUE, NULL, "C:\\one.bmp");
  position = single.GetStartPosition();
  EXPECT_STREQ(single.GetNextPathName(position), "C:\\one.bmp");
  EXPECT_EQ(position, nullptr);
  EXPECT_STREQ(single.GetFileName(), "one.bmp");
  EXPECT_STREQ(single.GetFileExt(), "bmp");
}

}  // namespace
