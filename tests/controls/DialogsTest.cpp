// The URL entry and list-choice dialogs, driven by keys posted from a
// timer of their own thread; the first-name rule of the preview source;
// the hotkey entry control on a window that logs its reports.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "classlib/Win.h"
#include "controls/ChoiceDialog.h"
#include "controls/HotkeyEdit.h"
#include "controls/PreviewFileDialog.h"
#include "controls/UrlEntryDialog.h"
#include "resources/controls/DialogIds.h"
#include "resources/controls/InfoWindowIds.h"
#include "support/HotkeyManager.h"
#include "tests/controls/GuiHelpers.h"
#include "tests/support/XdoKeys.h"

namespace {

// Steps run one after another from thread timers, inside whatever modal
// loop runs then.
std::vector<std::function<void()>> g_steps;

// The timer belongs to the thread and not to a window, so whichever loop dispatches messages at
// that moment calls it, including a dialog's own. It is killed first, which makes each timer fire
// for one step.
void CALLBACK RunNextStep(HWND, UINT, UINT_PTR timer, DWORD) {
  ::KillTimer(NULL, timer);
  if (g_steps.empty()) return;
  // The step is copied because erasing the front element destroys the stored function.
  std::function<void()> step = g_steps.front();
  g_steps.erase(g_steps.begin());
  step();
  // The next timer is set after the step has returned, which gives the dialog 150 ms to react to
  // it.
  if (!g_steps.empty()) ::SetTimer(NULL, 0, 150, RunNextStep);
}

// Must be called before DoModal, which blocks until the dialog closes. It replaces steps left from
// an earlier run, and the 300 ms give the dialog time to appear.
void RunSteps(std::vector<std::function<void()>> steps) {
  g_steps = steps;
  ::SetTimer(NULL, 0, 300, RunNextStep);
}

// The active modal dialog of this thread.
HWND ActiveDialog() { return ::GetActiveWindow(); }

// The keys are posted, not sent, so that they pass through the modal loop, where Enter and Escape
// are turned into dialog commands. The lParam of the release has the top two bits set, marking a
// key that was down and is going up.
void PostKey(HWND target, UINT key) {
  ::PostMessageA(target, WM_KEYDOWN, key, 1);
  ::PostMessageA(target, WM_KEYUP, key, 0xC0000001);
}

TEST(PreviewSource, FirstSelectedPath) {
  struct Case {
    const char* given;
    const char* expected;
  } cases[] = {
      {"C:\\pics\\\"a.bmp\" \"b.bmp\" ", "C:\\pics\\a.bmp"},  // several chosen
      {"C:\\pics\\a.bmp", "C:\\pics\\a.bmp"},                 // unquoted
      {"\"a.bmp\" \"b.bmp\"", "\"a.bmp\" \"b.bmp\""},         // quote at the start
      {"C:\\pics\\\"a.bmp", "C:\\pics\\\"a.bmp"},             // one quote
      {"C:\\x\\ab\" \"", "C:\\x\\ab "},                       // only the separator
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.given);
    EXPECT_STREQ(c.expected, (const char*)CImagePreview::GetFirstSelectedPath(c.given));
  }
}

TEST(PreviewSource, FileThatIsNoPictureGivesNoInfo) {
  CImagePreview preview;
  preview.SetFile("C:\\no\\such\\file.bmp");
  EXPECT_STREQ("", (const char*)preview.GetInfoText());
  preview.SetFile("");
  EXPECT_STREQ("", (const char*)preview.GetInfoText());
}

TEST(UrlEntryDialog, EnterStoresTheAddressAndEscapeKeepsIt) {
  // The counter is shared by all dialogs, so the test compares with its value at the start and
  // does not assume zero. The constructor raises it and the destructor lowers it, whether or not
  // the dialog is shown.
  const LONG before = *GetOpenDialogCounterSlot();
  CString address("http://old/");
  {
    CUrlEntryDialog dialog;
    EXPECT_EQ(before + 1, *GetOpenDialogCounterSlot());
    // The dialog writes through this pointer when confirmed, so the string has to outlive it.
    dialog.m_address = &address;
    std::string caption;
    // Capturing locals by reference works because the steps run inside DoModal, while this block
    // is still active.
    RunSteps({[&] {
                HWND window = ActiveDialog();
                char text[64] = {0};
                ::GetWindowTextA(window, text, sizeof(text));
                caption = text;
                ::SetDlgItemTextA(window, IDC_URL_EDIT, "http://x/y.jpg");
              },
              [&] { PostKey(::GetFocus(), VK_RETURN); }});
    EXPECT_EQ(IDOK, dialog.DoModal());
    EXPECT_EQ("Add URL", caption);
    EXPECT_STREQ("http://x/y.jpg", (const char*)address);
  }
  EXPECT_EQ(before, *GetOpenDialogCounterSlot());

  CUrlEntryDialog cancelled;
  cancelled.m_address = &address;
  RunSteps({[&] { ::SetDlgItemTextA(ActiveDialog(), IDC_URL_EDIT, "http://new/"); },
            [&] { PostKey(::GetFocus(), VK_ESCAPE); }});
  EXPECT_EQ(IDCANCEL, cancelled.DoModal());
  EXPECT_STREQ("http://x/y.jpg", (const char*)address);
}

TEST(UrlEntryDialog, WithoutAnAddressEnterClosesAndStoresNothing) {
  CUrlEntryDialog dialog;
  RunSteps({[&] { ::SetDlgItemTextA(ActiveDialog(), IDC_URL_EDIT, "http://x/"); },
            [&] { PostKey(::GetFocus(), VK_RETURN); }});
  EXPECT_EQ(IDOK, dialog.DoModal());
}

// Shows the dialog, reads the initial selection and icon through the optional pointers, presses
// the keys one step apart and returns the chosen index, or -1 for no choice.
int RunChoice(CStringArray& entries, int initial, const std::vector<UINT>& keys,
              int* shownSelection = NULL, HICON* icon = NULL) {
  CChoiceDialog dialog("Language", "Pick one", &entries, initial, IDI_INFO_WARNING);
  std::vector<std::function<void()>> steps;
  // Captured by value: the copied pointers still lead to the caller's variables.
  steps.push_back([=] {
    HWND list = ::GetDlgItem(ActiveDialog(), IDC_CHOICE_LIST);
    if (shownSelection != NULL) *shownSelection = (int)::SendMessageA(list, CB_GETCURSEL, 0, 0);
    if (icon != NULL) *icon = (HICON)::SendMessageA(ActiveDialog(), WM_GETICON, ICON_BIG, 0);
  });
  for (UINT key : keys) steps.push_back([=] { PostKey(::GetFocus(), key); });
  RunSteps(steps);
  return (int)dialog.DoModal();
}

TEST(ChoiceDialog, ChoosesByIndexAndCancelGivesNoChoice) {
  CStringArray entries;
  entries.Add("English");
  entries.Add("Deutsch");
  entries.Add("Русский");
  // A value the list would not report, so a step that never ran is noticed.
  int shown = -5;
  HICON icon = NULL;
  // Index 7 is outside the three entries, so the first one is selected.
  EXPECT_EQ(0, RunChoice(entries, 7, {VK_RETURN}, &shown, &icon));
  EXPECT_EQ(0, shown);
  EXPECT_TRUE(icon != NULL);
  EXPECT_EQ(1, RunChoice(entries, 0, {VK_DOWN, VK_RETURN}));
  // Escape on the third entry is no choice, not the third entry.
  EXPECT_EQ(-1, RunChoice(entries, 2, {VK_ESCAPE}));

  CStringArray none;
  // Even Enter gives no choice when there is nothing to choose.
  EXPECT_EQ(-1, RunChoice(none, 0, {VK_RETURN}));
}

// A window that logs the reports of its hotkey editors.
class ReportLog : public CWnd {
 public:
  struct Report {
    UINT code;
    UINT_PTR id;
    HWND from;
    std::string text;
    CHotkey* value;
  };
  // The log owns the values it has received and frees those still listed. A test that deletes one
  // itself must also clear the list.
  ~ReportLog() override {
    for (Report& report : reports) delete report.value;
  }
  // The text is copied into a string, while the value is kept as the pointer that was handed over.
  BOOL OnNotify(WPARAM, LPARAM lParam, LRESULT* result) override {
    CTreeListNotify* record = (CTreeListNotify*)lParam;
    reports.push_back({record->hdr.code, record->hdr.idFrom, record->hdr.hwndFrom,
                       (const char*)record->text, (CHotkey*)record->value});
    *result = 0;
    return TRUE;
  }
  std::vector<Report> reports;
};

class HotkeyEditTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(log.CreateEx(0, AfxRegisterWndClass(0), "hotkeys", WS_POPUP | WS_VISIBLE, 50, 50,
                             300, 120, NULL, NULL));
    ASSERT_TRUE(other.Create("other", WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(10, 60, 100, 90),
                             &log, 1));
    ::SetForegroundWindow(log.m_hWnd);
    PumpFor(100);
  }
  void TearDown() override {
    log.DestroyWindow();
    PumpFor(50);
  }

  // The control takes over value. The tests do not delete the control either: its window is gone
  // once it loses the focus, so they keep the window handle for later checks. NULL means creation
  // failed.
  CHotkeyEdit* Open(CHotkey* value) {
    CHotkeyEdit* edit = new CHotkeyEdit(7, 1, value);
    if (!edit->Create("", WS_CHILD | WS_VISIBLE | SS_NOTIFY, CRect(10, 10, 200, 30), &log,
                      TLC_HOTKEY))
      return NULL;
    edit->SetFocus();
    PumpFor(30);
    return edit;
  }
  static std::string TextOf(HWND window) {
    char text[256] = {0};
    ::GetWindowTextA(window, text, sizeof(text));
    return text;
  }
  // Moving the focus to the button is what ends the editing and brings out the report.
  void Leave() {
    other.SetFocus();
    PumpFor(30);
  }

  ReportLog log;
  CButton other;
};

TEST_F(HotkeyEditTest, EndRulesOnAGivenValue) {
  // In the stored text 2 stands for Ctrl and 75 for 'K', so %2-75 must come back as Ctrl+K, marked
  // "-". A final %0-46 empties the whole value, even after %3-75, whereas a final %0-0 is dropped
  // and leaves the first combination.
  struct Case {
    const char* stored;
    const char* reported;
  } cases[] = {
      {"%0-46", ""}, {"%0-8", ""}, {"%3-75(or)%0-46", ""}, {"%0-1", ""}, {"%0-2", ""},
      {"%2-75", "-"}, {"%2-75(or)%0-0", "-"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    CHotkey* value = new CHotkey();
    value->ParseStoredText(c.stored);
    CHotkey expected;
    if (std::string(c.reported) == "-") expected = CHotkey('K', HKMOD_CTRL);
    log.reports.clear();
    HWND window = Open(value)->m_hWnd;
    Leave();
    EXPECT_FALSE(::IsWindow(window));
    ASSERT_EQ(1u, log.reports.size());
    const ReportLog::Report& report = log.reports[0];
    EXPECT_EQ((UINT)TLN_EDITCOMMIT, report.code);
    EXPECT_EQ((UINT_PTR)TLC_HOTKEY, report.id);
    EXPECT_EQ(log.m_hWnd, report.from);
    EXPECT_EQ(std::string(GetHotkeyText(expected, TRUE)), report.text);
    ASSERT_TRUE(report.value != NULL);
    EXPECT_TRUE(*report.value == expected);
    // For %2-75(or)%0-0 this shows that the second link was removed from the chain.
    EXPECT_TRUE(report.value->m_next == NULL);
    // The list is cleared right after, since the log's destructor would otherwise delete the same
    // value again.
    delete report.value;
    log.reports.clear();
  }
}

TEST_F(HotkeyEditTest, EmptyValueShowsThePromptAndModifiersAloneSendNothing) {
  CHotkeyEdit* edit = Open(NULL);
  EXPECT_EQ(std::string(CHotkeyEdit::GetPrompt()), TextOf(edit->m_hWnd));
  EXPECT_EQ("<Press hotkey, DEL to clear>", std::string(CHotkeyEdit::GetPrompt()));
  Leave();
  EXPECT_EQ(1u, log.reports.size());  // an empty value is reported too

  CHotkey* ctrl = new CHotkey(0, HKMOD_CTRL);
  HWND window = Open(ctrl)->m_hWnd;
  Leave();
  EXPECT_FALSE(::IsWindow(window));
  // Still the one report from the first half: Ctrl without a key is discarded.
  EXPECT_EQ(1u, log.reports.size());
}

TEST_F(HotkeyEditTest, SecondControlMakesTheFirstReportAndTheSlotFollows) {
  CHotkeyEdit* first = Open(new CHotkey('A', HKMOD_CTRL));
  HWND firstWindow = first->m_hWnd;
  EXPECT_EQ(firstWindow, *GetEventsDuplicateWindowSlot());
  // Opening the second control takes the focus from the first, which then reports and closes
  // without a call to Leave.
  CHotkeyEdit* second = Open(new CHotkey('B', HKMOD_CTRL));
  EXPECT_FALSE(::IsWindow(firstWindow));
  ASSERT_EQ(1u, log.reports.size());
  EXPECT_TRUE(*log.reports[0].value == CHotkey('A', HKMOD_CTRL));
  EXPECT_EQ(second, CHotkeyEdit::GetLiveControl());
  // The slot must name the newer control, so the closing first one may not clear what the second
  // has set.
  EXPECT_EQ(second->m_hWnd, *GetEventsDuplicateWindowSlot());
  Leave();
  EXPECT_EQ(2u, log.reports.size());
  EXPECT_TRUE(*GetEventsDuplicateWindowSlot() == NULL);
  EXPECT_TRUE(CHotkeyEdit::GetLiveControl() == NULL);
}

TEST_F(HotkeyEditTest, PressedKeysBuildTheCombination) {
  // A click into the window first, so that the desktop sends it the keys.
  ASSERT_TRUE(RunXdotool("mousemove 150 150 click 1"));
  PumpFor(600);
  CHotkeyEdit* edit = Open(NULL);
  HWND window = edit->m_hWnd;
  // The pauses keep the presses apart, so both modifiers are down before K arrives.
  ASSERT_TRUE(RunXdotool("keydown ctrl sleep 0.1 keydown shift sleep 0.1 key k sleep 0.1 keyup shift "
                         "keyup ctrl"));
  const std::string wanted(GetHotkeyText(CHotkey('K', HKMOD_CTRL | HKMOD_SHIFT)));
  // The keys come through the desktop with an unknown delay, hence pumping until the text matches,
  // for at most 5 seconds.
  EXPECT_TRUE(PumpUntil([&] { return TextOf(window) == wanted; }, 5000)) << TextOf(window);
  PumpFor(400);  // the releases change nothing
  EXPECT_EQ(wanted, TextOf(window));
  Leave();
  ASSERT_EQ(1u, log.reports.size());
  EXPECT_EQ(wanted, log.reports[0].text);
  EXPECT_TRUE(*log.reports[0].value == CHotkey('K', HKMOD_CTRL | HKMOD_SHIFT));

  // Delete alone clears: the prompt, then an empty report.
  edit = Open(new CHotkey('K', HKMOD_CTRL));
  window = edit->m_hWnd;
  ASSERT_TRUE(RunXdotool("key Delete"));
  EXPECT_TRUE(PumpUntil([&] { return TextOf(window) == std::string(CHotkeyEdit::GetPrompt()); },
                        5000));
  Leave();
  ASSERT_EQ(2u, log.reports.size());
  EXPECT_EQ("", log.reports[1].text);
  EXPECT_FALSE(log.reports[1].value->IsSet());

  // Ctrl alone, then leaving: no report, the cell keeps its value.
  edit = Open(new CHotkey('K', HKMOD_CTRL));
  window = edit->m_hWnd;
  ASSERT_TRUE(RunXdotool("keydown ctrl sleep 0.3 keyup ctrl"));
  EXPECT_TRUE(PumpUntil([&] { return TextOf(window) == std::string(GetHotkeyText(CHotkey(0, HKMOD_CTRL))); },
                        5000));
  // Gives the release of Ctrl time to arrive before the focus moves.
  PumpFor(200);
  Leave();
  // Unchanged from the two reports above, so the owner gets nothing that would replace its value.
  EXPECT_EQ(2u, log.reports.size());
}

}  // namespace
