// The tree-list control's clicks, keys and in-place editors on a shown
// control in a Wine desktop: mouse messages at cell positions, keys posted
// to the focused window (through the thread's pre-translation, as typed
// keys go), the parent logging every notification.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "classlib/Win.h"
#include "controls/InplaceEditors.h"
#include "controls/PopupMonthCal.h"
#include "controls/TreeListCtrl.h"
#include "support/Hotkey.h"
#include "tests/controls/GuiHelpers.h"

namespace {

// Stands in for the application as the tree's parent: it keeps code, text and value of each
// tree-list notification at the same index of three vectors, and answers the ones that want data
// back. The tests read the log through Count, LastText and LastValue.
class InputLog : public CWnd {
 public:
  BOOL OnNotify(WPARAM, LPARAM lParam, LRESULT* result) override {
    CTreeListNotify* record = (CTreeListNotify*)lParam;
    const UINT code = record->hdr.code;
    // The bounds rely on TLN_ITEMEXPANDED being the lowest and TLN_CALENDARCOMMIT the highest
    // code. Standard list-view notifications fall through with FALSE and stay out of the counts.
    if (code < TLN_ITEMEXPANDED || code > TLN_CALENDARCOMMIT) return FALSE;
    codes.push_back(code);
    // The text is copied into a std::string, so the log does not depend on the record once the
    // handler has returned.
    texts.push_back((const char*)record->text);
    values.push_back(record->value);
    *result = 0;
    if (code == TLN_FILLCOMBO) {
      CTreeListFillNotify* fill = (CTreeListFillNotify*)record;
      for (const char* text : {"one", "two", "three"}) fill->entries->Add({text, 0});
      // The index counts from 0, so the combo opens on "two".
      fill->selected = 1;
    }
    // For a slider the answer to TLN_BEGINEDIT carries the range, minimum in the low word and
    // maximum in the high word. Other editors get 0.
    if (code == TLN_BEGINEDIT && record->value == TLC_SLIDER) *result = range;
    // A hotkey commit hands over a heap object that the parent has to delete. The number left in
    // values must not be used as a pointer afterwards.
    if (code == TLN_VALUECOMMITTED && record->hdr.idFrom == TLC_HOTKEY) {
      delete (CHotkey*)record->value;
    }
    return TRUE;
  }
  int Count(UINT code) const {
    int n = 0;
    for (UINT c : codes) n += c == code;
    return n;
  }
  std::string LastText(UINT code) const {
    // The test runs before the decrement, so the unsigned index visits size - 1 down to 0 and an
    // empty log ends the loop at once.
    for (size_t i = codes.size(); i-- > 0;) {
      if (codes[i] == code) return texts[i];
    }
    // Differs from the empty string, which a notification may really carry.
    return "<none>";
  }
  INT_PTR LastValue(UINT code) const {
    for (size_t i = codes.size(); i-- > 0;) {
      if (codes[i] == code) return values[i];
    }
    return -12345;
  }
  std::vector<UINT> codes;
  std::vector<std::string> texts;
  std::vector<INT_PTR> values;
  LRESULT range = MAKELONG(0, 500);
};

// Shows the tree in a visible popup and drives it by messages. The tree needs the focus from the
// start, because Key and Char aim at whichever window has it.
class TreeListInput : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "input", WS_POPUP | WS_VISIBLE, 0, 0,
                                500, 300, NULL, NULL));
    ASSERT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE | LVS_NOCOLUMNHEADER, CRect(0, 0, 500, 300),
                            &parent, 77));
    // With row selection off a single cell can be current, which the editor tests need.
    tree.SetRowSelect(0);
    tree.InsertColumn(0, "Name", 1, 0, 150);
    tree.InsertColumn(1, "Value", 0, 0, 150);
    ::SetForegroundWindow(parent.m_hWnd);
    tree.SetFocus();
  }
  void TearDown() override {
    parent.DestroyWindow();
    // Lets messages still queued be handled while the log and the tree object exist.
    PumpFor(30);
  }
  HTLITEM Row(const char* name, const char* value, int kind) {
    HTLITEM item = tree.InsertItem(TLI_ROOT, TLI_LAST, name, -1);
    tree.SetItemText(item, 1, value);
    tree.SetCellFlags(item, 1, kind, 0);
    return item;
  }
  POINT CellPoint(HTLITEM item, int column, int dx = 30) {
    // GetCellRect takes the column by reference and may move it to the spanning cell, so it gets a
    // copy.
    int spanning = column;
    RECT cell;
    tree.GetCellRect(tree.GetItemRow(item), spanning, &cell);
    POINT point = {cell.left + dx, (cell.top + cell.bottom) / 2};
    return point;
  }
  // Sends down and up, and for a double-click also the double-click message and a second up, the
  // order Windows uses. Sent messages are handled before SendMessage returns; the pump is for
  // whatever they post.
  void Click(POINT point, bool twice = false) {
    tree.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(point.x, point.y));
    tree.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(point.x, point.y));
    if (twice) {
      tree.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(point.x, point.y));
      tree.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(point.x, point.y));
    }
    PumpFor(30);
  }
  // Posts the key instead of sending it, so that it passes through the message loop and its
  // pre-translation. Both messages go to the window focused at the start, even if the key-down
  // moves the focus.
  void Key(UINT key) {
    HWND focus = ::GetFocus();
    ::PostMessageA(focus, WM_KEYDOWN, key, 1);
    ::PostMessageA(focus, WM_KEYUP, key, 0xC0000001);
    PumpFor(40);
  }
  // Posts the character alone, without key messages. The BYTE cast keeps characters above 127 from
  // being sign-extended.
  void Char(char ch) {
    ::PostMessageA(::GetFocus(), WM_CHAR, (BYTE)ch, 1);
    PumpFor(20);
  }
  // Changes the calling thread's key table, where the high bit 0x80 means down. The state lasts
  // until it is set again, so each SetShift(true) needs its SetShift(false).
  static void SetShift(bool down) {
    BYTE keys[256];
    ::GetKeyboardState(keys);
    keys[VK_SHIFT] = down ? 0x80 : 0;
    ::SetKeyboardState(keys);
  }
  static std::string ClassOfFocus() {
    char name[64] = {0};
    ::GetClassNameA(::GetFocus(), name, sizeof(name));
    return name;
  }
  static std::string TextOfFocus() {
    char text[256] = {0};
    ::GetWindowTextA(::GetFocus(), text, sizeof(text));
    return text;
  }

  InputLog parent;
  CTreeListCtrl tree;
};

TEST_F(TreeListInput, EditorCommitsExceptOnEscape) {
  HTLITEM item = Row("name", "old", TLK_EDIT);
  tree.SelectCell(item, 1, 0);
  Key(VK_RETURN);
  ASSERT_EQ(::GetDlgCtrlID(::GetFocus()), TLC_EDIT);
  EXPECT_EQ(1, parent.Count(TLN_BEGINEDIT));
  ::SetWindowTextA(::GetFocus(), "abc");
  Key(VK_ESCAPE);
  EXPECT_EQ(tree.m_hWnd, ::GetFocus());
  // Escape drops "abc": no commit is reported and the cell keeps "old".
  EXPECT_EQ(0, parent.Count(TLN_VALUECOMMITTED));
  EXPECT_STREQ("old", (const char*)tree.GetItemText(item, 1));

  Char('x');  // a letter opens the editor
  ASSERT_EQ(::GetDlgCtrlID(::GetFocus()), TLC_EDIT);
  ::SetWindowTextA(::GetFocus(), "abc");
  Key(VK_TAB);
  // The count covers the whole test, so 1 also proves that the earlier Escape reported nothing.
  EXPECT_EQ(1, parent.Count(TLN_VALUECOMMITTED));
  EXPECT_EQ("abc", parent.LastText(TLN_VALUECOMMITTED));
  EXPECT_STREQ("abc", (const char*)tree.GetItemText(item, 1));
}

TEST_F(TreeListInput, PasteFlattensLinesAndTabs) {
  CString text("a\r\nb\tc");
  // The text is changed in place and the result tells whether anything changed. The CR LF pair
  // turns into one space, not two.
  EXPECT_TRUE(FlattenPastedText(text));
  EXPECT_STREQ("a b c", (const char*)text);
  CString word("word");
  EXPECT_FALSE(FlattenPastedText(word));

  HTLITEM item = Row("name", "start", TLK_EDIT);
  tree.SelectCell(item, 1, 0);
  Key(VK_F2);
  HWND edit = ::GetFocus();
  ASSERT_EQ(TLC_EDIT, ::GetDlgCtrlID(edit));
  auto setClipboard = [&](const char* value) {
    ASSERT_TRUE(::OpenClipboard(parent.m_hWnd));
    ::EmptyClipboard();
    // SetClipboardData requires movable memory and takes ownership of it, which is why the block
    // is not freed here.
    HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, strlen(value) + 1);
    strcpy((char*)::GlobalLock(memory), value);
    ::GlobalUnlock(memory);
    ::SetClipboardData(CF_TEXT, memory);
    ::CloseClipboard();
  };
  setClipboard("a\r\nb\tc");
  ::SendMessageA(edit, EM_SETSEL, 0, 0);
  ::SendMessageA(edit, WM_PASTE, 0, 0);
  // Nothing of "start" is expected to remain, although the selection was empty at position 0: this
  // first paste replaces the text.
  EXPECT_EQ("a b c", TextOfFocus());
  setClipboard("in");
  ::SendMessageA(edit, EM_SETSEL, 1, 1);
  ::SendMessageA(edit, WM_PASTE, 0, 0);
  // This paste goes in at the caret: after one character, "a" + "in" + " b c".
  EXPECT_EQ("ain b c", TextOfFocus());
  Key(VK_ESCAPE);
}

TEST_F(TreeListInput, ButtonOpensAndPressesOnce) {
  Row("first", "", 0);
  HTLITEM item = Row("name", "path", TLK_BUTTON);
  // Starting one row above makes the Down key the thing that opens the button.
  tree.SelectCell(tree.GetItemFromRow(0), 1, 0);
  Key(VK_DOWN);  // moving onto it opens the button once
  ASSERT_EQ(TLC_BUTTON, ::GetDlgCtrlID(::GetFocus()));
  EXPECT_EQ(1, tree.FindCell(item, 1)->editing);
  Key(VK_RETURN);
  EXPECT_EQ(1, parent.Count(TLN_BUTTONPRESSED));
  EXPECT_EQ(0, tree.FindCell(item, 1)->editing);
  EXPECT_TRUE(CInplaceButton::GetLive() == NULL);
  EXPECT_EQ(0, parent.Count(TLN_BUTTONCLICK));  // the parent never sees the internal report

  Key(VK_RETURN);  // Enter on the cell opens it again
  ASSERT_EQ(TLC_BUTTON, ::GetDlgCtrlID(::GetFocus()));
  Key(VK_ESCAPE);
  // Still 1 from the first press: reopening and leaving with Escape adds none.
  EXPECT_EQ(1, parent.Count(TLN_BUTTONPRESSED));
}

TEST_F(TreeListInput, LinkFlashesAndReportsAPress) {
  HTLITEM item = Row("name", "open\tit", TLK_LINK);
  // Taken before the click, whose messages are handled synchronously, so time the control spends
  // flashing inside its handler is measured too.
  const DWORD start = GetTickCount();
  Click(CellPoint(item, 1));
  EXPECT_GE(GetTickCount() - start, 190u);
  EXPECT_EQ(1, parent.Count(TLN_BUTTONPRESSED));
  EXPECT_EQ(0, tree.GetCheck(item, 1));
}

TEST_F(TreeListInput, EditAndButtonCell) {
  HTLITEM item = Row("name", "text", TLK_EDIT_BUTTON);
  Click(CellPoint(item, 1));
  EXPECT_EQ(TLC_BUTTON, ::GetDlgCtrlID(::GetFocus()));
  // Takes the focus out of the button, so the double-click below starts from the tree itself.
  tree.SetFocus();
  PumpFor(30);
  Click(CellPoint(item, 1, 10), true);
  EXPECT_EQ(TLC_EDIT, ::GetDlgCtrlID(::GetFocus()));
  tree.SetFocus();
}

TEST_F(TreeListInput, ExpandButtonCheckBoxesAndTabEnds) {
  HTLITEM top = Row("top", "", 0);
  tree.InsertItem(top, TLI_LAST, "child", -1);
  HTLITEM check = Row("check", "", TLK_CHECK);
  tree.SelectCell(check, 1, 0);
  parent.codes.clear();
  // A click on the button of a collapsed item expands it, the current cell stays.
  POINT button = CellPoint(top, 0, 10);
  Click(button);
  EXPECT_EQ(0, tree.IsItemCollapsed(top));
  EXPECT_EQ(check, tree.GetSelectedItem());
  // A double-click toggles twice and opens nothing.
  Click(button, true);
  // The item was expanded before the double-click: the first press collapses it, the second
  // expands it again.
  EXPECT_EQ(0, tree.IsItemCollapsed(top));
  EXPECT_EQ(tree.m_hWnd, ::GetFocus());

  // A check-box-only cell: the first click selects, the second toggles.
  HTLITEM other = Row("other", "", TLK_CHECK);
  Click(CellPoint(other, 1, 40));
  EXPECT_EQ(other, tree.GetSelectedItem());
  EXPECT_EQ(0, tree.GetCheck(other, 1));
  Click(CellPoint(other, 1, 40));
  EXPECT_EQ(1, tree.GetCheck(other, 1));
  Key(VK_SPACE);
  EXPECT_EQ(0, tree.GetCheck(other, 1));

  // Tab stops at the ends.
  Key(VK_TAB);
  // The current cell was already the last column of the last row, so Tab has nowhere to go.
  EXPECT_EQ(1, tree.GetCurrentColumn());
  EXPECT_EQ(other, tree.GetSelectedItem());
  tree.SelectCell(top, 0, 0);
  // Key pumps its messages before it returns, so Shift is still down when Tab is handled and can
  // be released right after.
  SetShift(true);
  Key(VK_TAB);
  SetShift(false);
  EXPECT_EQ(top, tree.GetSelectedItem());
  EXPECT_EQ(0, tree.GetCurrentColumn());
}

TEST_F(TreeListInput, SliderByDigitsAndByMouse) {
  HTLITEM item = Row("name", "20", TLK_SLIDER);
  tree.SelectCell(item, 1, 0);
  Key(VK_RETURN);
  CInplaceSlider* slider = CInplaceSlider::GetLive();
  ASSERT_TRUE(slider != NULL);
  EXPECT_EQ(20, slider->GetPosition());
  Char('1');
  Char('2');
  Char('5');
  // Digits build up a number: 1, 12, 125, all inside the default range of 0 to 500.
  EXPECT_EQ(125, slider->GetPosition());
  // Losing the focus commits the slider; text and value both report 125.
  tree.SetFocus();
  PumpFor(30);
  EXPECT_EQ("125", parent.LastText(TLN_VALUECOMMITTED));
  EXPECT_EQ(125, parent.LastValue(TLN_VALUECOMMITTED));

  // The range is asked for at TLN_BEGINEDIT, so a new one counts from the next opening.
  parent.range = MAKELONG(0, 100);
  Key(VK_RETURN);
  slider = CInplaceSlider::GetLive();
  ASSERT_TRUE(slider != NULL);
  Char('1');
  Char('2');
  Char('5');
  // The same digits now run past the maximum, and 125 is held at 100.
  EXPECT_EQ(100, slider->GetPosition());

  parent.range = MAKELONG(10, 110);
  tree.SetFocus();
  PumpFor(30);
  Key(VK_RETURN);
  slider = CInplaceSlider::GetLive();
  ASSERT_TRUE(slider != NULL);
  RECT channel;
  slider->SendMessage(TBM_GETCHANNELRECT, 0, (LPARAM)&channel);
  const int width = channel.right - channel.left;
  // Pixels map linearly onto the 100 steps from 10 to 110, with integer division. A channel 125
  // pixels wide would give 10 + 5000 / 125 = 50.
  EXPECT_EQ(10 + 50 * 100 / width, slider->PositionFromPoint(channel.left + 50));
  EXPECT_EQ(10, slider->PositionFromPoint(channel.left - 5));
  EXPECT_EQ(110, slider->PositionFromPoint(channel.right + 5));
  // The opening click sets nothing; after the guard a click does.
  slider->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(channel.left - 5, 5));
  EXPECT_NE(10, slider->GetPosition());
  // Waits out the guard that made the slider ignore the click above.
  PumpFor(1050);
  slider->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(channel.right + 5, 5));
  EXPECT_EQ(110, slider->GetPosition());
  tree.SetFocus();
  PumpFor(30);
  EXPECT_EQ("110", parent.LastText(TLN_VALUECOMMITTED));
}

TEST_F(TreeListInput, ComboFillsAndCommitsTheChoice) {
  HTLITEM item = Row("name", "two", TLK_COMBO);
  Click(CellPoint(item, 1));
  ASSERT_EQ(TLC_COMBO, ::GetDlgCtrlID(::GetFocus()));
  EXPECT_EQ(1, parent.Count(TLN_FILLCOMBO));
  // Moves the choice from index 1, "two", to index 2, "three".
  Key(VK_DOWN);
  // The wheel is eaten while the combo has the focus.
  MSG wheel = {tree.m_hWnd, WM_MOUSEWHEEL, MAKEWPARAM(0, (WORD)-120), 0};
  EXPECT_TRUE(tree.PreTranslateMessage(&wheel));
  Key(VK_TAB);
  PumpFor(50);
  EXPECT_EQ("three", parent.LastText(TLN_VALUECOMMITTED));
  // The value is the index of the choice, counted from 0.
  EXPECT_EQ(2, parent.LastValue(TLN_VALUECOMMITTED));
  EXPECT_STREQ("three", (const char*)tree.GetItemText(item, 1));
}

TEST_F(TreeListInput, CalendarCommitsOnEnterAndNotOnEscape) {
  HTLITEM item = Row("name", "", 0);
  // Escape comes first: the single commit counted after the loop can then only stem from Enter.
  for (UINT key : {(UINT)VK_ESCAPE, (UINT)VK_RETURN}) {
    SCOPED_TRACE(key);
    CPopupMonthCal* calendar = new CPopupMonthCal(item, 1, COleDateTime(2024, 3, 5, 0, 0, 0), &tree);
    ASSERT_TRUE(calendar->CreatePopup(CRect(50, 50, 250, 220), &parent));
    // Kept because the check after the key uses the handle alone, not the calendar object.
    HWND window = calendar->m_hWnd;
    ::SetFocus(window);
    PumpFor(50);
    Key(key);
    EXPECT_FALSE(::IsWindow(window));
  }
  ASSERT_EQ(1, parent.Count(TLN_CALENDARCOMMIT));
  EXPECT_EQ(CPopupMonthCal::PackDate(2024, 3, 5), parent.LastValue(TLN_CALENDARCOMMIT));
  // The year fills the low word, the month starts at bit 16 and the day at bit 24: 2024 + 196608 +
  // 83886080 = 84084712.
  EXPECT_EQ((INT_PTR)(2024 | 3 << 16 | 5 << 24), CPopupMonthCal::PackDate(2024, 3, 5));
}

}  // namespace
