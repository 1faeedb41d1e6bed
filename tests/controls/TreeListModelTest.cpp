// The tree-list control's items, rows, expanding, collapsing, current item
// and selection on a hidden control whose parent logs every notification.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "classlib/Win.h"
#include "controls/TreeListCtrl.h"
#include "tests/controls/GuiHelpers.h"

namespace {

// Logs code, item and value of each tree-list notification at matching indexes, so a test can
// check both how often the tree reported and what. The texts are not kept.
class NotifyLog : public CWnd {
 public:
  BOOL OnNotify(WPARAM, LPARAM lParam, LRESULT* result) override {
    CTreeListNotify* record = (CTreeListNotify*)lParam;
    // Standard list-view and header notifications are left unhandled, which lets a test expect an
    // entirely empty log.
    if (record->hdr.code < TLN_ITEMEXPANDED || record->hdr.code > TLN_CALENDARCOMMIT) return FALSE;
    codes.push_back(record->hdr.code);
    items.push_back(record->item);
    values.push_back(record->value);
    *result = answer;
    return TRUE;
  }
  int Count(UINT code) const {
    int n = 0;
    for (UINT c : codes) n += c == code;
    return n;
  }
  // Empties the three vectors together, since an index has to mean the same notification in each.
  void Clear() {
    codes.clear();
    items.clear();
    values.clear();
  }
  std::vector<UINT> codes;
  std::vector<HTLITEM> items;
  std::vector<INT_PTR> values;
  LRESULT answer = 0;
};

// Builds a three-column tree under a parent without WS_VISIBLE, so nothing appears on screen. The
// tests compare the tree's own data with the rows of the list control beneath it.
class TreeListModel : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "tree", WS_POPUP, 0, 0, 400, 300, NULL,
                                NULL));
    ASSERT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 300), &parent, 77));
    tree.InsertColumn(0, "Name", 1, 0, 150);
    tree.InsertColumn(1, "Value", 0, 0, 100);
    tree.InsertColumn(2, "More", 0, 0, 100);
  }
  void TearDown() override {
    // The key table belongs to the thread and outlives the test, so a test that stops early must
    // not leave Shift down for the next one.
    SetShift(false);
    parent.DestroyWindow();
  }
  static void SetShift(bool down) {
    BYTE keys[256];
    ::GetKeyboardState(keys);
    keys[VK_SHIFT] = down ? 0x80 : 0;
    ::SetKeyboardState(keys);
  }
  // The texts of the shown rows, in row order.
  std::string Rows() {
    std::string all;
    // Walks up from row 0 until no item answers. A mismatch returns a message instead of the list,
    // which makes the caller's comparison fail and print the reason.
    for (int row = 0;; ++row) {
      HTLITEM item = tree.GetItemFromRow(row);
      if (item == TLI_NONE) break;
      // Row to item and item to row have to be exact inverses.
      if (tree.GetItemRow(item) != row) return "bad row number at " + std::to_string(row);
      // The qualified call reads what the list control holds for the row, the other what the tree
      // holds for the item.
      if (std::string(tree.CListCtrl::GetItemText(row, 0)) != (const char*)tree.GetItemText(item, 0)) {
        return "list text differs at " + std::to_string(row);
      }
      if (!all.empty()) all += ",";
      all += (const char*)tree.GetItemText(item, 0);
    }
    return all;
  }
  HTLITEM Add(HTLITEM under, const char* text, HTLITEM place = TLI_LAST) {
    return tree.InsertItem(under, place, text, -1);
  }

  NotifyLog parent;
  CTreeListCtrl tree;
};

TEST_F(TreeListModel, RowsFollowTheTree) {
  HTLITEM a = Add(TLI_ROOT, "a");
  HTLITEM b = Add(TLI_ROOT, "b");
  HTLITEM a1 = Add(a, "a1");
  HTLITEM a3 = Add(a, "a3");
  EXPECT_EQ("a,b", Rows());  // under a collapsed parent: no rows
  // An item without a row reports -1, though it exists.
  EXPECT_EQ(-1, tree.GetItemRow(a1));
  tree.ExpandItem(a, 0, 1);
  EXPECT_EQ("a,a1,a3,b", Rows());
  EXPECT_EQ(1, parent.Count(TLN_ITEMEXPANDED));
  HTLITEM x = Add(a1, "x");
  tree.ExpandItem(a1, 0, 0);
  EXPECT_EQ("a,a1,x,a3,b", Rows());
  // After a middle child: below that child's visible subtree.
  Add(a, "a2", a1);
  Add(TLI_ROOT, "first", TLI_FIRST);
  // "a2" was placed after "a1" but lands below "x", because the visible subtree of "a1" comes
  // between them. "first" pushes all rows down by one.
  EXPECT_EQ("first,a,a1,x,a2,a3,b", Rows());
  EXPECT_EQ(a, tree.GetParentItem(a1));
  EXPECT_EQ((HTLITEM)TLI_ROOT, tree.GetParentItem(a));
  EXPECT_EQ(3, tree.GetChildCount(a));
  EXPECT_EQ(a3, tree.GetLastChildItem(a));
  EXPECT_EQ(x, tree.GetChildItem(a1, 0));
  EXPECT_EQ(TLI_NONE, tree.GetChildItem(a1, 1));
  EXPECT_EQ(7, tree.GetItemCount());
  (void)b;

  // Collapsing collapses every expanded descendant.
  tree.CollapseItem(a, 0);
  EXPECT_EQ("first,a,b", Rows());
  EXPECT_EQ(1, tree.IsItemCollapsed(a1));
  tree.ExpandItem(a, 0, 0);
  // "x" stays away: "a1" was collapsed along with its parent and is not reopened with it.
  EXPECT_EQ("first,a,a1,a2,a3,b", Rows());

  // The table walk visits every item once.
  int visited = 0;
  // GetNextItem advances the position itself, so the loop header has no step.
  for (POSITION p = tree.GetFirstItemPosition(); p != NULL;) {
    EXPECT_TRUE(tree.ItemExists(tree.GetNextItem(p)));
    ++visited;
  }
  EXPECT_EQ(7, visited);
}

TEST_F(TreeListModel, DeferredRowsAndShowAtTop) {
  // Has to come before the insertions: from here on new top-level items get no row of their own.
  tree.SetDeferRows(1);
  HTLITEM a = Add(TLI_ROOT, "a");
  HTLITEM b = Add(TLI_ROOT, "b");
  Add(b, "b1");
  Add(b, "b2");
  EXPECT_EQ("", Rows());
  // With 1 as second argument "b" and its children become the shown rows, starting at row 0. "a"
  // still has none.
  tree.ExpandItem(b, 1, 0);
  EXPECT_EQ("b,b1,b2", Rows());
  EXPECT_EQ(-1, tree.GetItemRow(a));
}

TEST_F(TreeListModel, CollapsingReselectsAndRefusesWhatItCannot) {
  HTLITEM a = Add(TLI_ROOT, "a");
  HTLITEM a1 = Add(a, "a1");
  HTLITEM g = Add(a1, "g");
  tree.ExpandItem(a, 0, 0);
  tree.ExpandItem(a1, 0, 0);
  tree.SetCurrentItem(g, 1, 0);
  // Drops what the setup logged, so the counts below belong to the collapse alone.
  parent.Clear();
  tree.CollapseItem(a, 0);
  // The current item "g" loses its row, so the selection moves up to the item that was collapsed,
  // not to "a1", which is hidden as well.
  EXPECT_EQ(a, tree.GetSelectedItem());
  EXPECT_EQ(1, parent.Count(TLN_SELCHANGED));
  EXPECT_EQ(1, parent.Count(TLN_ITEMCOLLAPSED));  // only the outermost reports
  EXPECT_EQ(1, tree.IsItemCollapsed(a1));

  HTLITEM locked = Add(TLI_ROOT, "locked");
  Add(locked, "child");
  tree.ExpandItem(locked, 0, 0);
  // Locked only after expanding, so that there is an open item whose collapse can be refused.
  tree.SetItemLockedOpen(locked, 1);
  HTLITEM childless = Add(TLI_ROOT, "childless");
  parent.Clear();
  EXPECT_EQ(0, tree.CollapseNode(tree.FindNode(locked), 1, 1));
  EXPECT_EQ(0, tree.CollapseNode(tree.FindNode(childless), 1, 1));
  EXPECT_EQ(0, tree.CollapseNode(tree.FindNode(a), 1, 1));  // already collapsed
  // A refused collapse returns 0 and reports nothing.
  EXPECT_TRUE(parent.codes.empty());
  EXPECT_EQ(0, tree.IsItemCollapsed(locked));
}

TEST_F(TreeListModel, DeletingTheCurrentItemReselects) {
  HTLITEM a = Add(TLI_ROOT, "a");
  HTLITEM b = Add(TLI_ROOT, "b");
  HTLITEM b1 = Add(b, "b1");
  HTLITEM b2 = Add(b, "b2");
  tree.ExpandItem(b, 0, 0);
  tree.SetCurrentItem(b2, 1, 0);
  tree.DeleteItem(b2, 1);
  // "b2" has no later sibling here; the selection goes to "b1", and once that is deleted too, to
  // the parent.
  EXPECT_EQ(b1, tree.GetSelectedItem());  // the previous sibling
  tree.DeleteItem(b1, 1);
  EXPECT_EQ(b, tree.GetSelectedItem());  // else the parent
  EXPECT_EQ("a,b", Rows());
  tree.SetCurrentItem(a, 1, 0);
  tree.DeleteItem(a, 1);
  EXPECT_EQ(b, tree.GetSelectedItem());  // a first top-level item: the new first one
  tree.DeleteItem(b, 0);
  // With no item left the current item is TLI_NONE, not a stale handle.
  EXPECT_EQ(TLI_NONE, tree.GetSelectedItem());
  EXPECT_EQ(0, tree.GetItemCount());
  EXPECT_EQ("", Rows());
}

TEST_F(TreeListModel, SelectionNoticesAreNotRepeated) {
  tree.SetRowSelect(0);
  HTLITEM a = Add(TLI_ROOT, "a");
  parent.Clear();
  tree.SelectCell(a, 1, 0);
  tree.SelectCell(a, 1, 0);
  // The second, identical selection is silent; only a change of item or column reports.
  EXPECT_EQ(1, parent.Count(TLN_SELCHANGED));
  tree.SelectCell(a, 2, 0);
  EXPECT_EQ(2, parent.Count(TLN_SELCHANGED));
  EXPECT_EQ(2, tree.GetCurrentColumn());

  tree.SetRowSelect(1);
  tree.SelectCell(a, 1, 0);
  const int before = parent.Count(TLN_SELCHANGED);
  tree.SelectCell(a, 2, 0);
  // In row mode the column does not count, so moving from column 1 to 2 within the row is no
  // change, and the current column reads -1.
  EXPECT_EQ(before, parent.Count(TLN_SELCHANGED));
  EXPECT_EQ(-1, tree.GetCurrentColumn());

  // The record is the control's own and forgotten with its items.
  tree.DeleteAllItems();
  HTLITEM again = Add(TLI_ROOT, "again");
  parent.Clear();
  tree.SelectCell(again, 0, 0);
  // Were the last reported cell kept across DeleteAllItems, the first selection afterwards might
  // be taken for a repeat.
  EXPECT_EQ(1, parent.Count(TLN_SELCHANGED));
}

TEST_F(TreeListModel, MultipleSelection) {
  tree.SetListStyle(TLS_MULTISELECT);
  std::vector<HTLITEM> items;
  for (int i = 0; i < 7; ++i) items.push_back(Add(TLI_ROOT, ("r" + std::to_string(i)).c_str()));
  // Sets the anchor from which the Shift selection extends.
  tree.SelectCell(items[2], 0, 1);
  SetShift(true);
  tree.SelectCell(items[5], 0, 1);
  SetShift(false);
  // Rows 2 to 5 with both ends included, hence four.
  EXPECT_EQ(4u, tree.GetSelectedItems().size());
  for (int i = 2; i <= 5; ++i) EXPECT_TRUE(tree.GetItemFlags(items[i], 0) & TLF_SELECTED) << i;
  EXPECT_TRUE(tree.HasMultipleSelection());
  // A plain click on a non-member clears the selection; the clicked cell joins.
  tree.SelectCell(items[0], 0, 1);
  // The old four are gone and only the clicked cell is in the selection.
  EXPECT_EQ(1u, tree.GetSelectedItems().size());
  EXPECT_FALSE(tree.GetItemFlags(items[3], 0) & TLF_SELECTED);
  EXPECT_EQ(1, tree.ClearSelection());
  tree.SetListStyle(0);
  // Without TLS_MULTISELECT toggling has no effect and returns 0, and there is nothing to clear.
  EXPECT_EQ(0, tree.ToggleItemSelection(items[1], 0));
  EXPECT_EQ(0, tree.ClearSelection());
}

TEST_F(TreeListModel, CellsChecksSpansAndColumns) {
  HTLITEM a = Add(TLI_ROOT, "a");
  parent.Clear();
  tree.SetCheck(a, 1, 0, 1, 1);  // unchanged, still reported
  tree.SetCheck(a, 1, 1, 1, 1);
  // Stops the test here if a report is missing, because the next lines index into the values.
  ASSERT_EQ(2, parent.Count(TLN_CHECKTOGGLED));
  EXPECT_EQ(0, parent.values[0]);
  EXPECT_EQ(1, parent.values[1]);
  EXPECT_EQ(1, tree.GetCheck(a, 1));

  tree.SetCellSpan(a, 1, 5);
  // Passed by reference: asking for column 2 returns the spanning cell's rectangle and sets this
  // to 1.
  int column = 2;
  RECT cell;
  ASSERT_TRUE(tree.GetCellRect(0, column, &cell));
  EXPECT_EQ(1, column);  // column 2 is covered by the span
  RECT whole;
  tree.GetItemRect(0, &whole, LVIR_BOUNDS);
  // The span of 5 is cut at the last column: 150 + 100 + 100 = 350 pixels from the row's left
  // edge.
  EXPECT_EQ(whole.left + 350, cell.right);  // ends at the last column
  // Offset 300 lies in column 2, which runs from 250 to 350, yet the hit is reported for column 1.
  POINT inCovered = {whole.left + 300, (whole.top + whole.bottom) / 2};
  int hit = -1;
  EXPECT_EQ(0, tree.HitTestCell(inCovered, &hit));
  EXPECT_EQ(1, hit);
  POINT pastEnd = {whole.left + 360, inCovered.y};
  EXPECT_EQ(-1, tree.HitTestCell(pastEnd, &hit));

  tree.SetCellFlags(a, 1, TLK_EDIT | TLK_CHECK, 0);
  // The last argument is a mask of flags to clear, and clearing comes before setting: TLK_COMBO is
  // in both and survives, TLK_EDIT goes, TLK_CHECK is untouched.
  tree.SetCellFlags(a, 1, TLK_COMBO, TLK_EDIT | TLK_COMBO);
  EXPECT_EQ((unsigned)(TLK_COMBO | TLK_CHECK), tree.GetCellFlags(a, 1, 0));
  tree.SetCellFlags(TLI_NONE, 2, TLK_LINK, 0);
  // Given TLI_NONE, the flags apply to column 2 of an item that is added only afterwards.
  EXPECT_EQ((unsigned)TLK_LINK, tree.GetCellFlags(Add(TLI_ROOT, "b"), 2, 0));

  // A column inserted before the tree column moves it up.
  tree.InsertColumn(0, "Before", 0, 0, 50);
  HTLITEM c = Add(TLI_ROOT, "c");
  // The text given to InsertItem goes to the tree column, now column 1. Existing items moved with
  // it, and their new column 0 is empty.
  EXPECT_STREQ("c", (const char*)tree.GetItemText(c, 1));
  EXPECT_STREQ("", (const char*)tree.GetItemText(a, 0));
  EXPECT_STREQ("a", (const char*)tree.GetItemText(a, 1));
}

TEST_F(TreeListModel, UnknownHandlesDoNothing) {
  CTreeListCtrl other;
  ASSERT_TRUE(other.Create(WS_CHILD, CRect(0, 0, 10, 10), &parent, 78));
  other.InsertColumn(0, "x", 1, 0, 50);
  // Five items, while the tree under test hands out one handle, so the last of these is not one it
  // knows.
  for (int i = 0; i < 5; ++i) other.InsertItem(TLI_ROOT, TLI_LAST, "o", -1);
  const HTLITEM foreign = other.GetLastChildItem(TLI_ROOT);
  HTLITEM gone = Add(TLI_ROOT, "gone");
  tree.DeleteItem(gone, 0);
  parent.Clear();
  // Zero, a small number, a deleted item's handle and another control's handle: each call must
  // leave the tree and the log unchanged.
  for (HTLITEM item : {(HTLITEM)0, (HTLITEM)1, gone, foreign}) {
    SCOPED_TRACE(item);
    EXPECT_FALSE(tree.ItemExists(item));
    EXPECT_EQ(-1, tree.GetItemRow(item));
    EXPECT_EQ(0, tree.SetItemText(item, 0, "x"));
    tree.SetCheck(item, 0, 1, 1, 1);
    tree.SetCurrentItem(item, 1, 1);
    tree.DeleteItem(item, 1);
    tree.ExpandItem(item, 1, 1);
    EXPECT_EQ(-1, tree.NotifyParent(TLN_BUTTONPRESSED, tree.FindNode(item), NULL, 0));
  }
  // An insertion under a deleted parent is refused and does not fall back to the top level.
  EXPECT_EQ(TLI_NONE, tree.InsertItem(gone, TLI_LAST, "x", -1));
  EXPECT_TRUE(parent.codes.empty());
  EXPECT_EQ(TLI_NONE, tree.GetSelectedItem());

  // An empty control ignores keys and clicks.
  tree.SendMessage(WM_KEYDOWN, VK_DOWN, 0);
  tree.SendMessage(WM_KEYDOWN, VK_RETURN, 0);
  tree.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 20));
  tree.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(20, 20));
  EXPECT_TRUE(parent.codes.empty());
}

TEST_F(TreeListModel, ManyRowsStayNumbered) {
  HTLITEM top = Add(TLI_ROOT, "top");
  // Added while "top" is collapsed, so the 300 rows appear together at the expansion.
  for (int i = 0; i < 300; ++i) Add(top, "c");
  tree.ExpandItem(top, 0, 0);
  for (int i = 0; i < 50; ++i) Add(TLI_ROOT, "f", TLI_FIRST);
  EXPECT_EQ(351, tree.GetItemCount());
  // Each of the 50 insertions at the front moves "top" down by one row. Its last child is then at
  // 50 + 300 = 350.
  EXPECT_EQ(50, tree.GetItemRow(top));
  EXPECT_EQ(350, tree.GetItemRow(tree.GetLastChildItem(top)));
  EXPECT_EQ(351, tree.GetItemCount());
  tree.CollapseItem(top, 0);
  // The base class counts rows: the 50 front items and "top", without its 300 hidden children.
  EXPECT_EQ(51, tree.CListCtrl::GetItemCount());
}

}  // namespace
