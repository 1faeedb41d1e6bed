// The options dialog with the gallery's option tree, run modally in a Wine
// desktop and driven from thread timers inside its modal loop; message
// boxes it raises are answered by a watcher thread.
#include <gtest/gtest.h>

#include <string.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "classlib/Registry.h"
#include "classlib/Win.h"
// After the class layer, which brings windows.h.
#include <shlobj.h>

#include "controls/InplaceEditors.h"
#include "controls/LayoutManager.h"
#include "controls/OptionsDialog.h"
#include "resources/controls/OptionsDialogIds.h"
#include "tests/controls/GuiHelpers.h"
#include "support/TextHelpers.h"
#include "tests/controls/OptionsGalleryBuilder.h"

namespace {

// Every registry write of these tests stays under this key, and TearDown deletes it, so no test
// finds values left by another.
const char kKey[] = "SOFTWARE\\Quillbeam\\DekoramaTests";
// The part after the last backslash is a value name under kKey, not a subkey. The pane sizes go to
// a second value beside it, the same name with "cW" appended: Wnd_OptionscW.
const char kPlacement[] = "SOFTWARE\\Quillbeam\\DekoramaTests\\Wnd_Options";

// Steps still to run, shared by RunSteps and the timer callback. Only one run can be under way at
// a time, because RunSteps replaces the whole queue.
std::vector<std::function<void()>> g_steps;

// Runs one step per timer. A thread timer has no window and fires only while this thread
// dispatches messages, so the steps run inside the dialog's modal loop. The timer repeats by
// nature and has to be killed first, or the same step's timer would fire again.
void CALLBACK RunNextStep(HWND, UINT, UINT_PTR timer, DWORD) {
  ::KillTimer(NULL, timer);
  if (g_steps.empty()) return;
  std::function<void()> step = g_steps.front();
  // The step is copied and taken off the queue before it runs. A step may open a message box whose
  // own loop dispatches messages, and the queue must already be in order by then.
  g_steps.erase(g_steps.begin());
  step();
  // The next timer starts only after the step has returned, so two steps never overlap, however
  // long one waits in a nested loop.
  if (!g_steps.empty()) ::SetTimer(NULL, 0, 100, RunNextStep);
}

// Must be called before DoModal, which blocks until the dialog ends. The first step comes after
// 300 ms to let the dialog open, the later ones 100 ms after the step before.
void RunSteps(std::vector<std::function<void()>> steps) {
  g_steps = steps;
  ::SetTimer(NULL, 0, 300, RunNextStep);
}

// Answers every message box of this process with the button while it runs.
class BoxAnswerer {
 public:
  // The watcher needs its own thread because a message box blocks the thread that raised it, which
  // is the one running the steps. The thread starts in the constructor's body, when all the
  // members it uses are already constructed.
  explicit BoxAnswerer(int button) : m_button(button), m_stop(false), m_answered(0) {
    m_thread = std::thread([this] {
      while (!m_stop) {
        // A message box: a dialog with the button and its text line 0xFFFF.
        HWND box = ::FindWindowA("#32770", NULL);
        // The options dialog and the font chooser share the dialog class "#32770" with message
        // boxes. The walk therefore passes over each dialog that lacks the text control 0xFFFF.
        while (box != NULL && ::GetDlgItem(box, 0xFFFF) == NULL) {
          box = ::FindWindowExA(NULL, box, "#32770", NULL);
        }
        // A box without the expected button is left alone, so a test waiting for IDYES does not
        // answer a plain notice.
        if (box != NULL && ::IsWindowVisible(box) && ::GetDlgItem(box, m_button) != NULL) {
          char text[512] = {0};
          ::GetDlgItemTextA(box, 0xFFFF, text, sizeof(text));
          // The text and the title are taken before the button is posted, because the box is gone
          // soon after.
          m_lastText = text;
          ::GetWindowTextA(box, text, sizeof(text));
          m_lastTitle = text;
          ::PostMessageA(box, WM_COMMAND, m_button, 0);
          ++m_answered;
          // Gives the box time to close; otherwise the next round could find it again and count it
          // twice.
          Sleep(300);
        }
        Sleep(30);
      }
    });
  }
  // The thread must be joined before its members go: destroying a std::thread that is still
  // joinable ends the program. The join waits for the current sleeps to finish.
  ~BoxAnswerer() {
    m_stop = true;
    m_thread.join();
  }
  int Answered() const { return m_answered; }
  std::string m_lastText, m_lastTitle;

 private:
  int m_button;
  std::atomic<bool> m_stop;
  std::atomic<int> m_answered;
  std::thread m_thread;
};

// Runs the dialog over a gallery state of its own. GoogleTest makes a new fixture object for each
// test, so state and desc start fresh; within one test they carry over from one Run to the next,
// which several tests rely on.
class OptionsDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The gallery reaches the state through this global pointer. It is cleared in TearDown because
    // the state dies with the fixture.
    GalleryCurrent() = &state;
    desc.builder = GalleryBuilder;
    desc.finishCallback = GalleryFinishCallback;
    state.values.font = ::CreateFontA(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
  }
  void TearDown() override {
    // Deletes whichever font is bound at the end, which after an OK in the font test is the picked
    // one and not the one made in SetUp.
    if (state.values.font != NULL) ::DeleteObject(state.values.font);
    GalleryCurrent() = NULL;
    ::RegDeleteKeyA(HKEY_CURRENT_USER, kKey);
  }
  // Opens the dialog, runs the steps in it and always ends with Cancel, so an empty list just
  // opens and closes it. Tests that need OK build the dialog themselves. Results have to be copied
  // out inside the steps, since the dialog is a local object here.
  INT_PTR Run(std::vector<std::function<void()>> steps) {
    // Posted rather than sent, so that the dialog closes from its own loop after the timer
    // callback has returned.
    steps.push_back([this] { dialog->PostMessage(WM_COMMAND, IDCANCEL); });
    COptionsDialog run(&desc);
    dialog = &run;
    RunSteps(steps);
    const INT_PTR result = run.DoModal();
    dialog = NULL;
    return result;
  }
  CString Shown() { return dialog->m_LList.GetItemText(dialog->m_LList.GetSelectedItem(), 0); }
  // Finds a section's row by its exact title, or gives TLI_NONE.
  HTLITEM Entry(const char* title) {
    for (auto& section : dialog->m_Sections) {
      if (dialog->m_LList.GetItemText(section.second, 0) == title) return section.second;
    }
    return TLI_NONE;
  }
  // Finds an option by its type and by the address of the variable it is bound to, so no test
  // depends on the order or the titles of the options. Gives NULL when no option of type T is
  // bound to that variable.
  template <class T>
  T* Option(void* variable) {
    for (int i = 0; i < dialog->m_Options.GetSize(); ++i) {
      COptionItem* option = dialog->GetOption(i);
      if (option == NULL) continue;
      T* typed = dynamic_cast<T*>(option);
      if (typed != NULL && (void*)typed->variable == variable) return typed;
    }
    return NULL;
  }
  // Hands the dialog the notification of a finished cell edit without opening an editor. The
  // result is the handler's verdict: 0 for an accepted value, -1 for a refused one. A refusal
  // raises a message box, so the call then blocks until a BoxAnswerer presses the button.
  LRESULT Commit(COptionItem* option, const char* text, INT_PTR value = 0) {
    CTreeListNotify record;
    record.hdr.hwndFrom = dialog->m_OptionsList.m_hWnd;
    record.hdr.code = TLN_VALUECOMMITTED;
    record.item = option->item;
    record.column = 1;
    record.text = text;
    record.value = value;
    LRESULT result = 0;
    dialog->OnValueCommitted(&record, &result);
    return result;
  }
  std::string Caption() {
    char text[256] = {0};
    dialog->GetWindowText(text, sizeof(text));
    return text;
  }
  BOOL ApplyEnabled() { return ::IsWindowEnabled(::GetDlgItem(dialog->m_hWnd, IDC_OPTIONS_APPLY)); }

  GalleryState state;
  COptionsDialogDesc desc;
  COptionsDialog* dialog = NULL;
};

// The first section can be named by an option in it ("Minutes" is a row of General), and case does
// not matter ("display" opens Display). An empty name opens General.
TEST_F(OptionsDialogTest, OpensAtTheFirstSection) {
  struct Case {
    const char* first;
    const char* shown;
  } cases[] = {{"", "General"}, {"Minutes", "General"}, {"Day", "Display"}, {"display", "Display"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first);
    desc.firstSection = c.first;
    std::string shown, top;
    Run({[&] {
      shown = (const char*)Shown();
      top = (const char*)dialog->m_OptionsList.GetItemText(dialog->m_OptionsList.GetItemFromRow(0), 0);
    }});
    EXPECT_EQ(c.shown, shown);
    EXPECT_EQ(c.shown, top);  // the section's folder row heads the option list
  }
  // Expansion 0: only the path; 1: all; 2: the top level.
  for (int expansion : {0, 1, 2}) {
    SCOPED_TRACE(expansion);
    desc.firstSection = "";
    desc.sectionExpansion = expansion;
    int keysCollapsed = -1;
    Run({[&] { keysCollapsed = dialog->m_LList.IsItemCollapsed(Entry("Keys")); }});
    // Keys is not on the path to General, so only expansion 0 leaves it collapsed. The starting
    // value -1 matches neither answer and fails the test if the step never ran.
    EXPECT_EQ(expansion == 0 ? 1 : 0, keysCollapsed);
  }
}

TEST_F(OptionsDialogTest, OneSectionHidesTheSectionList) {
  state.oneSection = 1;
  BOOL visible = TRUE;
  int single = 0;
  RECT sections = {}, options = {};
  Run({[&] {
    visible = dialog->m_LList.IsWindowVisible();
    single = dialog->m_SinglePage;
    dialog->m_OptionsList.GetWindowRect(&options);
    dialog->GetClientRect(&sections);
    // The rectangle named sections holds the dialog's client area. It is moved to screen
    // coordinates to be comparable with the option list's window rectangle.
    dialog->ClientToScreen(&sections);
  }});
  EXPECT_FALSE(visible);
  EXPECT_EQ(1, single);
  EXPECT_LT(options.left - sections.left, 20);  // the option list starts at the left edge
}

// Three ways out of an edit, in order on the same state: Apply, OK and Cancel. The OK part starts
// from what Apply wrote, and the Cancel part expects the 45 that OK wrote.
TEST_F(OptionsDialogTest, ApplyRebuildsAtTheSameSectionOkWritesCancelKeeps) {
  state.finishAnswer = 1;
  std::string captionBefore, captionAfter, shownAfter;
  BOOL applyBefore = FALSE, applyAfter = TRUE;
  int changedAfter = -1;
  Run({[&] {
         dialog->SelectSection(Entry("Display"), 1);
         Commit(Option<CNumberOption>(&state.values.idle), "7");
         captionBefore = Caption();
         applyBefore = ApplyEnabled();
       },
       [&] { dialog->SendMessage(WM_COMMAND, IDC_OPTIONS_APPLY); },
       [&] {
         captionAfter = Caption();
         applyAfter = ApplyEnabled();
         shownAfter = (const char*)Shown();
         changedAfter = dialog->IsGroupChanged(-1);
       }});
  EXPECT_EQ("Preferences *", captionBefore);
  EXPECT_TRUE(applyBefore);
  // One build for the opening and one for the rebuild after Apply.
  EXPECT_EQ(2, state.builds);
  EXPECT_EQ("Preferences", captionAfter);
  EXPECT_FALSE(applyAfter);
  EXPECT_EQ("Display", shownAfter);
  EXPECT_EQ(0, changedAfter);
  EXPECT_EQ(7, state.values.idle);
  // Apply reports first, with closing 0, code 1 and the group of the edited idle option; the
  // Cancel that Run appends reports second, with code 2.
  ASSERT_EQ(2u, state.finishes.size());
  EXPECT_EQ(0, state.finishes[0].closing);
  EXPECT_EQ(1, state.finishes[0].code);
  EXPECT_EQ(std::vector<int>{4}, state.finishes[0].changed);
  EXPECT_EQ(2, state.finishes[1].code);

  // OK writes every value; Cancel writes none.
  state.finishes.clear();
  state.finishAnswer = 0;
  // Built here and not through Run, whose last step would cancel the dialog.
  COptionsDialog ok(&desc);
  dialog = &ok;
  RunSteps({[&] {
              Commit(Option<CNumberOption>(&state.values.minutes), "45");
              Commit(Option<CStringOption>(&state.values.name), "Bob");
              Commit(Option<CListOption>(&state.values.mode), "Off");
            },
            [&] { ok.PostMessage(WM_COMMAND, IDOK); }});
  EXPECT_EQ(IDOK, ok.DoModal());
  EXPECT_EQ(45, state.values.minutes);
  EXPECT_STREQ("Bob", (const char*)state.values.name);
  EXPECT_EQ(0, state.values.mode);
  ASSERT_EQ(1u, state.finishes.size());
  // Only the number of changed groups is compared, three for three edits, not their order.
  EXPECT_EQ((std::vector<int>{2, 1, 3}).size(), state.finishes[0].changed.size());

  state.finishes.clear();
  EXPECT_EQ(IDCANCEL, Run({[&] { Commit(Option<CNumberOption>(&state.values.minutes), "12"); }}));
  EXPECT_EQ(45, state.values.minutes);
  ASSERT_EQ(1u, state.finishes.size());
  EXPECT_EQ(1, state.finishes[0].closing);
  EXPECT_EQ(2, state.finishes[0].code);
  // The edit to 12 was made, yet a cancelled dialog reports no changed group.
  EXPECT_TRUE(state.finishes[0].changed.empty());
  // OK wrote the default of a choice variable outside its choices.
  EXPECT_EQ(1, state.values.messy);
}

// When the builder answers 0, DoModal returns at once, so no steps are queued. The finish callback
// is still called, with closing 1 and the cancel code.
TEST_F(OptionsDialogTest, RefusingBuilderCancels) {
  state.builderAnswer = 0;
  // A placement is set so that the missing "cW" value below proves something; without one there
  // would be no place to store it.
  desc.placementKey = kPlacement;
  COptionsDialog refused(&desc);
  EXPECT_EQ(IDCANCEL, refused.DoModal());
  ASSERT_EQ(1u, state.finishes.size());
  EXPECT_EQ(1, state.finishes[0].closing);
  EXPECT_EQ(2, state.finishes[0].code);
  // A dialog that showed nothing stores no pane sizes.
  EXPECT_EQ(std::string::npos,
            RunAndCapture("reg query \"HKCU\\SOFTWARE\\Quillbeam\\DekoramaTests\"").find("cW"));
}

// Stored columns too narrow to read or wider than the list are split anew
// and stored corrected.
// Every label and value of the page shown at the opening fits its column
// in the list's font (bold, as the current row is drawn): the columns, and
// the dialog where they lack room, are measured to the texts.
TEST_F(OptionsDialogTest, ShownTextsFitTheirColumns) {
  state.longTexts = 1;
  std::vector<std::string> cut;
  int rows = 0;
  Run({[&] {
    CTreeListCtrl& list = dialog->m_OptionsList;
    HDC dc = ::GetDC(list.m_hWnd);
    LOGFONTA description;
    ::GetObjectA((HFONT)list.SendMessage(WM_GETFONT), sizeof(description), &description);
    // Bold is wider than the list's normal font, so a column that holds the bold text also holds
    // the row when it is not current.
    description.lfWeight = FW_BOLD;
    HFONT bold = ::CreateFontIndirectA(&description);
    HGDIOBJ old = ::SelectObject(dc, bold);
    for (;; ++rows) {
      const HTLITEM item = list.GetItemFromRow(rows);
      if (item == TLI_NONE) break;
      for (int column : {0, 1}) {
        const CString text = list.GetItemText(item, column);
        SIZE size = {0, 0};
        ::GetTextExtentPoint32A(dc, text, text.GetLength(), &size);
        // The bare text with its left margin, and the text with the slots
        // before it as the list draws them.
        const int width = list.GetColumnWidth(column);
        // Five pixels are the text's left margin: a text of 95 pixels just fits a column of 100,
        // one of 96 counts as cut.
        if (size.cx + 5 > width || list.MeasureCellWidth(item, column) > width)
          cut.push_back((const char*)text);
      }
    }
    ::SelectObject(dc, old);
    ::DeleteObject(bold);
    ::ReleaseDC(list.m_hWnd, dc);
  }});
  // Guards against passing on an empty list, where no text could be cut.
  EXPECT_GT(rows, 3);
  EXPECT_EQ(std::vector<std::string>(), cut);
}

// Placed partly off the screen (by its stored place, as by an owner near
// the screen's edge), it opens whole on the work area, widened to its
// texts or not.
TEST_F(OptionsDialogTest, OpensWholeOnTheWorkArea) {
  const int keepInside = GetKeepInsideWorkAreaFlag();
  GetKeepInsideWorkAreaFlag() = 0;  // as the program runs
  const RECT work = GetMonitorWorkArea(NULL, NULL);
  // A place 786 pixels wide, of which 300 lie on the work area and 486 beyond its right edge.
  const CString place = FormatString("x={%i};y={%i};x1={%i};y1={%i}", (int)work.right - 300, 100,
                                     (int)work.right + 486, 472);
  desc.placementKey = kPlacement;
  for (int longTexts : {0, 1}) {
    // Written again in each pass, so that both start from the same place off the screen, whatever
    // the dialog before them stored.
    HKEY key = NULL;
    ASSERT_EQ(ERROR_SUCCESS, ::RegCreateKeyA(HKEY_CURRENT_USER, kKey, &key));
    ::RegSetValueExA(key, "Wnd_Options", 0, REG_SZ, (const BYTE*)(const char*)place,
                     place.GetLength() + 1);
    ::RegCloseKey(key);
    state.longTexts = longTexts;
    CRect shown;
    Run({[&] { dialog->GetWindowRect(&shown); }});
    SCOPED_TRACE(longTexts);
    EXPECT_GE(shown.left, work.left);
    EXPECT_LE(shown.right, work.right);
    // The dialog may be moved and widened for long texts, but it must not be made narrower than
    // its stored 786 pixels.
    EXPECT_GE(shown.Width(), 786);
  }
  GetKeepInsideWorkAreaFlag() = keepInside;
}

TEST_F(OptionsDialogTest, UnreadableStoredColumnsAreSplitAnew) {
  desc.placementKey = kPlacement;
  // The first value has columns of 10 pixels, too narrow to read; the second has one of 9999, far
  // wider than the list.
  for (const char* stored : {"col1={10};col2={10};w={224};h={230}",
                             "col1={9999};col2={100};w={200};h={270}"}) {
    {
      CRegistryKey key;
      ASSERT_EQ(ERROR_SUCCESS, key.Create(HKEY_CURRENT_USER, kKey));
      key.SetStringValue("Wnd_OptionscW", stored);
    }
    int col1 = 0, col2 = 0, width = 0;
    Run({[&] {
      ::SetWindowPos(dialog->m_hWnd, NULL, 0, 0, 600, 500, SWP_NOMOVE | SWP_NOZORDER);
      // Restored a second time because the dialog has just been given a known size, and the widths
      // are checked against that size.
      dialog->RestorePaneSizes();
      RECT client;
      dialog->m_OptionsList.GetClientRect(&client);
      width = client.right;
      col1 = dialog->m_OptionsList.GetColumnWidth(0);
      col2 = dialog->m_OptionsList.GetColumnWidth(1);
    }});
    EXPECT_GT(col2, 40) << stored;
    // Holds for a split of 60 to 40: columns of 180 and 120 give 72 on both sides. The tolerance
    // of 3 allows for rounding to whole pixels.
    EXPECT_NEAR(col1 * 0.4, col2 * 0.6, 3.0) << stored;
    EXPECT_LE(col1 + col2, width + ::GetSystemMetrics(SM_CYVSCROLL) + 5) << stored;
    CRegistryKey key;
    CString kept;
    ASSERT_EQ(ERROR_SUCCESS, key.Open(HKEY_CURRENT_USER, kKey, KEY_READ));
    ASSERT_EQ(ERROR_SUCCESS, key.QueryStringValue("Wnd_OptionscW", kept));
    // Read after the dialog has closed: the stored value must now hold the new first column and no
    // longer the 10 or 9999.
    EXPECT_NE(std::string::npos,
              std::string((const char*)kept).find("col1={" + std::to_string(col1) + "}"))
        << (const char*)kept;
  }
}

TEST_F(OptionsDialogTest, NumbersOutOfRangeAreRefused) {
  BoxAnswerer answerer(IDOK);
  std::vector<LRESULT> results;
  int current = 0;
  int marked = 1;
  Run({[&] {
    CNumberOption* minutes = Option<CNumberOption>(&state.values.minutes);
    // The range is 1 to 60. Besides 0 and 61, texts not written as a plain number are refused:
    // leading zeros, a trailing letter, a signed zero and a leading blank, even where the number
    // itself would be in range.
    for (const char* text : {"0", "61", "007", "5x", "-0", " 5"}) results.push_back(Commit(minutes, text));
    current = minutes->current;
    // Read before the valid 60 is committed, which would mark the group. A refused value must
    // leave both the current value and the mark untouched.
    marked = dialog->IsGroupChanged(2);
    results.push_back(Commit(minutes, "60"));
    CStringOption* name = Option<CStringOption>(&state.values.name);
    Commit(name, (const char*)name->current);  // the same text still marks its group
  }});
  ASSERT_EQ(7u, results.size());
  for (int i = 0; i < 6; ++i) EXPECT_EQ(-1, results[i]) << i;
  EXPECT_EQ(0, results[6]);
  EXPECT_EQ(30, current);
  EXPECT_EQ(0, marked);
  EXPECT_EQ(6, answerer.Answered());
  EXPECT_NE(std::string::npos, answerer.m_lastText.find("Value must be between 1 and 60"));
  // Run ends with Cancel, so even the accepted 60 is not written.
  EXPECT_EQ(30, state.values.minutes);
}

// The option classes and text helpers on their own, without a dialog; the options are bound to no
// variable.
TEST(OptionItems, DescribeInksAndCellTexts) {
  CListOption list(0);
  list.choices = "Off\tOn";
  list.current = 1;
  list.initial = 0;
  // Values of a list option are positions in the tab-separated choices: current 1 names On,
  // initial 0 names Off.
  EXPECT_STREQ("Value: On (Options: Off, On); Default: Off", (const char*)list.Describe());
  EXPECT_STREQ("<not defined>", (const char*)FormatHotkeyCellText(CHotkey()));
  // White and black cells both get a middle grey ink, readable on either.
  EXPECT_EQ((COLORREF)0x858585, GetColorCellInk(RGB(255, 255, 255)));
  EXPECT_EQ((COLORREF)0x848484, GetColorCellInk(RGB(0, 0, 0)));
  CStringArray parts;
  SplitChoices("a\t\tb", parts);
  // The empty piece between the two tabs is dropped, leaving a and b.
  EXPECT_EQ(2, parts.GetSize());
  CNumberOption number(0);
  number.current = 5;
  number.initial = 10;
  number.minimum = 1;
  number.maximum = 60;
  EXPECT_STREQ("Value: 5 (Min: 1, Max: 60); Default: 10", (const char*)number.Describe());
}

TEST_F(OptionsDialogTest, PaneSizesAreClampedAndStored) {
  desc.placementKey = kPlacement;
  {
    CRegistryKey key;
    ASSERT_EQ(ERROR_SUCCESS, key.Create(HKEY_CURRENT_USER, kKey));
    // Each number is unusable in its way: no second column, a section list wider than the 600
    // pixel dialog and an option list of 10 pixels. They come back as a fresh column split, 400
    // and 30.
    key.SetStringValue("Wnd_OptionscW", "col1={120};col2={0};w={900};h={10}");
  }
  int sectionWidth = 0, optionHeight = 0, col1 = 0, col2 = 0, listWidth = 0;
  Run({[&] {
    ::SetWindowPos(dialog->m_hWnd, NULL, 0, 0, 600, 500, SWP_NOMOVE | SWP_NOZORDER);
    dialog->RestorePaneSizes();
    RECT rect;
    dialog->m_LList.GetWindowRect(&rect);
    sectionWidth = rect.right - rect.left;
    dialog->m_OptionsList.GetWindowRect(&rect);
    optionHeight = rect.bottom - rect.top;
    listWidth = rect.right - rect.left;
    col1 = dialog->m_OptionsList.GetColumnWidth(0);
    col2 = dialog->m_OptionsList.GetColumnWidth(1);
  }});
  EXPECT_EQ(400, sectionWidth);
  EXPECT_EQ(30, optionHeight);
  EXPECT_GT(col1, col2);
  EXPECT_NEAR(col1 * 0.4, col2 * 0.6, 3.0);
  (void)listWidth;
  const std::string stored = RunAndCapture(
      "reg query \"HKCU\\SOFTWARE\\Quillbeam\\DekoramaTests\" /v Wnd_OptionscW");
  EXPECT_NE(std::string::npos, stored.find("col1={")) << stored;
  EXPECT_NE(std::string::npos, stored.find("h={")) << stored;

  // A placement without a backslash stores nothing.
  ::RegDeleteKeyA(HKEY_CURRENT_USER, kKey);
  desc.placementKey = "NoBackslash";
  // The key was deleted just before, so a "cW" value found now could only come from this run.
  Run({});
  EXPECT_EQ(std::string::npos,
            RunAndCapture("reg query \"HKCU\\SOFTWARE\\Quillbeam\\DekoramaTests\"").find("cW"));
}

// Each find goes on from the place of the last one and wraps round at the end without a notice, as
// the count of one box at the end shows.
TEST_F(OptionsDialogTest, FindWalksTheSectionsInOrder) {
  std::vector<std::string> shown;
  auto find = [&] {
    dialog->FindOption();
    shown.push_back((const char*)Shown());
  };
  BoxAnswerer answerer(IDOK);
  Run({[&] { dialog->SetDlgItemText(IDC_OPTIONS_FIND_TEXT, "Minutes"); }, find, find, find, find,
       find, [&] {
         dialog->SetDlgItemText(IDC_OPTIONS_FIND_TEXT, "");
         // Calls FindOption directly and not through find, so the empty word adds no sixth entry
         // to shown.
         dialog->FindOption();
       }});
  ASSERT_EQ(5u, shown.size());
  EXPECT_EQ("General", shown[0]);
  EXPECT_EQ("Display", shown[1]);
  EXPECT_EQ("Child", shown[2]);
  EXPECT_EQ("General", shown[3]);  // past the last match: the first again
  EXPECT_EQ("Display", shown[4]);
  EXPECT_EQ(1, answerer.Answered());  // the empty word's notice
}

// Enter in the find box goes from option to option, also within one
// section, and the box keeps the focus for the next Enter.
TEST_F(OptionsDialogTest, FindGoesOnToTheNextMatchingOption) {
  std::vector<std::string> rows;
  std::vector<bool> focused;
  HWND box = NULL;
  // Gives Enter to PreTranslateMessage as the modal loop would. The focus is set first and looked
  // at afterwards, to catch a find that moves it to the option list.
  auto enter = [&] {
    ::SetFocus(box);
    MSG key = {box, WM_KEYDOWN, VK_RETURN, 0};
    dialog->PreTranslateMessage(&key);
    CTreeListCtrl& options = dialog->m_OptionsList;
    rows.push_back((const char*)(Shown() + "/" + options.GetItemText(options.GetSelectedItem(), 0)));
    focused.push_back(::GetFocus() == box);
  };
  Run({[&] {
         box = ::GetDlgItem(dialog->m_hWnd, IDC_OPTIONS_FIND_TEXT);
         dialog->SetDlgItemText(IDC_OPTIONS_FIND_TEXT, "m");
       },
       enter, enter, enter, enter});
  // The letter is matched anywhere in a title and in either case: inside Name, and at the start of
  // Minutes, Mode and Messy.
  EXPECT_EQ((std::vector<std::string>{"General/Name", "General/Minutes", "General/Mode",
                                      "General/Messy"}),
            rows);
  EXPECT_EQ(std::vector<bool>(4, true), focused);
}

TEST_F(OptionsDialogTest, EscapeInASliderCellEndsTheEditorOnly) {
  bool opened = false, gone = false;
  BOOL stillOpen = FALSE;
  Run({[&] {
    CNumberOption* level = Option<CNumberOption>(&state.values.level);
    CTreeListCtrl& list = dialog->m_OptionsList;
    list.SetFocus();
    list.SelectCell(level->item, 1, 0);
    MSG enter = {list.m_hWnd, WM_KEYDOWN, VK_RETURN, 0};
    dialog->PreTranslateMessage(&enter);
    CInplaceSlider* slider = CInplaceSlider::GetLive();
    opened = slider != NULL;
    // Leaves only this step; the appended Cancel still closes the dialog, and the check after Run
    // reports the failure.
    if (!opened) return;
    ::SetFocus(slider->m_hWnd);
    // As the modal loop handles the key.
    MSG escape = {slider->m_hWnd, WM_KEYDOWN, VK_ESCAPE, 0};
    // The key goes on to the slider only if the dialog does not take it for itself, where Escape
    // would otherwise mean Cancel.
    if (!dialog->PreTranslateMessage(&escape)) ::DispatchMessageA(&escape);
    // Has to be read inside the step, since the Cancel that follows adds a finish of its own.
    stillOpen = state.finishes.empty();  // closing calls the finish callback
    gone = CInplaceSlider::GetLive() == NULL;
  }});
  ASSERT_TRUE(opened);
  EXPECT_TRUE(stillOpen);
  EXPECT_TRUE(gone);
}

// Presses OK in the font chooser of this process once it shows.
void PressOkInTheFontChooser(std::atomic<bool>* stop) {
  while (!*stop) {
    HWND chooser = ::FindWindowA("#32770", "Font");
    if (chooser != NULL && ::IsWindowVisible(chooser)) {
      ::PostMessageA(chooser, WM_COMMAND, IDOK, 0);
      return;
    }
    Sleep(30);
  }
}

// A picked font waits for OK: Cancel keeps the old handle alive and bound,
// OK binds the new one and deletes the old one.
TEST_F(OptionsDialogTest, APickedFontIsBoundByOkOnly) {
  // The Cancel pass comes first and leaves the font as it was, so the OK pass starts from the same
  // handle.
  for (const int ok : {0, 1}) {
    const HFONT before = state.values.font;
    LOGFONTA original = {};
    ASSERT_EQ((int)sizeof(original), ::GetObjectA(before, sizeof(original), &original));
    HFONT boundAfterPick = NULL;
    std::atomic<bool> stop(false);
    std::thread presser(PressOkInTheFontChooser, &stop);
    auto pick = [&] {
      CFontOption* font = Option<CFontOption>(&state.values.font);
      CTreeListNotify record = {};
      record.item = font->item;
      record.column = 1;
      // Returns only when the chooser has closed, so the next line sees the variable after the
      // pick but before OK or Cancel.
      dialog->OnButtonPressed(&record);
      boundAfterPick = state.values.font;
    };
    if (ok) {
      COptionsDialog run(&desc);
      dialog = &run;
      RunSteps({pick, [&] { run.PostMessage(WM_COMMAND, IDOK); }});
      run.DoModal();
      dialog = NULL;
    } else {
      Run({pick});
    }
    stop = true;
    // The presser uses the local stop flag, so it has to end before the flag goes out of scope.
    presser.join();
    EXPECT_EQ(before, boundAfterPick) << ok;
    if (ok) {
      EXPECT_NE(before, state.values.font);
      // Deleted: the handle names no font like the old one any more (the
      // system may hand a deleted handle's value to a new object).
      LOGFONTA now = {};
      EXPECT_FALSE(::GetObjectType(before) == OBJ_FONT &&
                   ::GetObjectA(before, sizeof(now), &now) == sizeof(now) &&
                   memcmp(&now, &original, sizeof(now)) == 0);
      EXPECT_EQ((DWORD)OBJ_FONT, ::GetObjectType(state.values.font));
    } else {
      EXPECT_EQ(before, state.values.font);
      EXPECT_EQ((DWORD)OBJ_FONT, ::GetObjectType(before));
    }
  }
}

// A dropped file's path: global memory as the shell hands it over.
HDROP MakeDrop(const char* path) {
  const size_t length = strlen(path);
  // The list of paths ends with two null characters. The path is copied without its own, and the
  // two spare bytes, zeroed by GHND, supply both.
  HGLOBAL memory = ::GlobalAlloc(GHND, sizeof(DROPFILES) + length + 2);
  DROPFILES* files = (DROPFILES*)::GlobalLock(memory);
  files->pFiles = sizeof(DROPFILES);
  memcpy((char*)(files + 1), path, length);
  ::GlobalUnlock(memory);
  return (HDROP)memory;
}

// Opening and cancelling writes nothing, also where a stored value is out
// of range; a dropped file is an edit that waits for OK.
TEST_F(OptionsDialogTest, OpeningCancellingAndADropWriteNothing) {
  state.values.messy = 7;
  state.values.date.SetStatus(COleDateTime::invalid);
  std::string pathDuring, shown;
  int changed = 0;
  // The file option belongs to Keys, and its row must be shown before the next step can ask for
  // its cell.
  Run({[&] { dialog->SelectSection(Entry("Keys"), 1); },
       [&] {
         CStringOption* file = Option<CStringOption>(&state.values.path);
         CTreeListCtrl& list = dialog->m_OptionsList;
         RECT cell;
         int column = 1;
         // A failed assertion inside a lambda leaves only the lambda, so the dialog is still
         // closed by the last step.
         ASSERT_TRUE(list.GetCellRect(list.GetItemRow(file->item), column, &cell));
         POINT point = {(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2};
         list.ClientToScreen(&point);
         // The drop block and the message both carry zero coordinates, so the real cursor is put
         // in the middle of the cell.
         ASSERT_TRUE(PlaceCursor(point));
         MSG drop = {list.m_hWnd, WM_DROPFILES, (WPARAM)MakeDrop("C:\\dropped.txt"), 0};
         dialog->PreTranslateMessage(&drop);
         pathDuring = (const char*)state.values.path;
         shown = (const char*)list.GetItemText(file->item, 1);
         changed = dialog->IsGroupChanged(7);
       }});
  EXPECT_EQ(7, state.values.messy);
  EXPECT_EQ(COleDateTime::invalid, state.values.date.GetStatus());
  // During the run the variable keeps the old path while the cell already shows the dropped one.
  EXPECT_EQ("C:\\old.txt", pathDuring);
  EXPECT_EQ("C:\\dropped.txt", shown);
  EXPECT_EQ(1, changed);
  EXPECT_STREQ("C:\\old.txt", (const char*)state.values.path);
}

TEST_F(OptionsDialogTest, SectionActionsAndMenus) {
  BOOL shown4[3] = {}, shown5[3] = {};
  int frameTop[3] = {};
  std::string title;
  int keysCollapsedAll = -1, keysCollapsedNone = -1;
  // Notes which action controls are visible and how high the frame sits. Selecting and looking are
  // separate steps, so the dialog handles its pending messages in between.
  auto look = [&](int i) {
    shown4[i] = ::IsWindowVisible(::GetDlgItem(dialog->m_hWnd, IDC_OPTIONS_ACTION));
    shown5[i] = ::IsWindowVisible(::GetDlgItem(dialog->m_hWnd, IDC_OPTIONS_ACTIONS_MENU));
    RECT frame;
    ::GetWindowRect(::GetDlgItem(dialog->m_hWnd, IDC_OPTIONS_FRAME), &frame);
    frameTop[i] = frame.top;
  };
  Run({[&] { dialog->SelectSection(Entry("General"), 1); }, [&] { look(0); },
       [&] { dialog->SelectSection(Entry("Display"), 1); },
       [&] {
         look(1);
         char text[64] = {0};
         ::GetDlgItemTextA(dialog->m_hWnd, IDC_OPTIONS_ACTION, text, sizeof(text));
         title = text;
         dialog->SendMessage(WM_COMMAND, IDC_OPTIONS_ACTION);
       },
       [&] { dialog->SelectSection(Entry("Keys"), 1); },
       [&] {
         look(2);
         dialog->CollapseAllSections();
         keysCollapsedAll = dialog->m_LList.IsItemCollapsed(Entry("Keys"));
         dialog->ExpandAllSections();
         keysCollapsedNone = dialog->m_LList.IsItemCollapsed(Entry("Keys"));
       }});
  EXPECT_FALSE(shown4[0]);
  EXPECT_FALSE(shown5[0]);
  // General has no action and shows neither control, Display has a single action and shows the
  // button alone, and Keys shows the button together with the menu button.
  EXPECT_TRUE(shown4[1]);
  EXPECT_FALSE(shown5[1]);
  EXPECT_TRUE(shown4[2]);
  EXPECT_TRUE(shown5[2]);
  EXPECT_LT(frameTop[0], frameTop[1]);  // without actions the frame moves up
  EXPECT_EQ("Only action", title);
  ASSERT_EQ(1u, state.actions.size());
  EXPECT_EQ("action 1", state.actions[0]);
  EXPECT_EQ(1, keysCollapsedAll);
  EXPECT_EQ(0, keysCollapsedNone);
}

TEST_F(OptionsDialogTest, ResetShowsDefaultsUntilOk) {
  // The reset asks first, in a box that must be answered Yes; the box carries the dialog's caption
  // as its title.
  BoxAnswerer answerer(IDYES);
  std::string shownMinutes;
  int variableDuring = 0;
  Run({[&] {
    dialog->ResetOptionsToDefaults();
    CNumberOption* minutes = Option<CNumberOption>(&state.values.minutes);
    shownMinutes = (const char*)dialog->m_OptionsList.GetItemText(minutes->item, 1);
    variableDuring = state.values.minutes;
  }});
  EXPECT_EQ(1, answerer.Answered());
  EXPECT_EQ(std::string((const char*)desc.caption), answerer.m_lastTitle);
  // The cell shows the default 10 while the variable still holds 30, because a reset is an edit
  // like any other and waits for OK.
  EXPECT_EQ("10", shownMinutes);
  EXPECT_EQ(30, variableDuring);
  EXPECT_EQ(30, state.values.minutes);  // cancelled: nothing written
}

TEST_F(OptionsDialogTest, HoverAndClickShowTheHelpTexts) {
  std::string tip, description;
  Run({[&] {
    CNumberOption* minutes = Option<CNumberOption>(&state.values.minutes);
    CTreeListCtrl& list = dialog->m_OptionsList;
    int column = 1;
    RECT cell;
    ASSERT_TRUE(list.GetCellRect(list.GetItemRow(minutes->item), column, &cell));
    POINT point = {cell.left + 20, (cell.top + cell.bottom) / 2};
    list.ClientToScreen(&point);
    ASSERT_TRUE(PlaceCursor(point));
    // The made messages carry no position, so the cursor is put on the cell before each of them.
    MSG move = {list.m_hWnd, WM_MOUSEMOVE, 0, 0};
    dialog->PreTranslateMessage(&move);
    char text[512] = {0};
    TOOLINFOA info;
    ZeroMemory(&info, sizeof(info));
    info.cbSize = sizeof(info);
    info.hwnd = dialog->m_hWnd;
    // The tool is registered by the list's window handle, so uId and the flag must name it the
    // same way; otherwise the tooltip finds no such tool and text stays empty.
    info.uId = (UINT_PTR)list.m_hWnd;
    info.uFlags = TTF_IDISHWND;
    info.lpszText = text;
    dialog->m_ToolTip.SendMessage(TTM_GETTEXTA, sizeof(text), (LPARAM)&info);
    tip = text;
    ASSERT_TRUE(PlaceCursor(point));
    MSG click = {list.m_hWnd, WM_LBUTTONDOWN, 0, 0};
    dialog->PreTranslateMessage(&click);
    char shown[512] = {0};
    ::GetDlgItemTextA(dialog->m_hWnd, IDC_OPTIONS_DESCRIPTION, shown, sizeof(shown));
    description = shown;
  }});
  const std::string describe = "Value: 30 (Min: 1, Max: 60); Minutes; Default: 10";
  EXPECT_EQ(describe, tip);
  // A click shows the same text as the hover, with the hint on how to edit the cell added.
  EXPECT_EQ(describe + "; Double-click cell to edit value", description);
}

}  // namespace
