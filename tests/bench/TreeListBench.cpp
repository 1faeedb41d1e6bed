// Tree-list benchmark, one run in a Wine desktop: a plain report list
// (two columns, redraw held while filling) and the tree-list control each
// get the same 10,000 rows and scroll 2,000 rows page by page, drawing each
// page; then 10,000 children are expanded and collapsed, and 1,000 items
// go in first under the root beside 1,000 plain insertions at row 0.
// Figures in milliseconds; nothing is asserted.
#include <stdio.h>

#include <string>

#include "classlib/Win.h"
#include "controls/TreeListCtrl.h"

namespace {

// Rows per list in the fill test, and also the number of children in the expand and collapse test.
const int kRows = 10000;
const int kScrolled = 2000;
const int kTop = 1000;

// Takes milliseconds from the performance counter. The factor 1000.0 turns the tick count into a
// double before the division, so fractions survive: 25,000 ticks at 10,000,000 per second give
// 2.5.
double Now() {
  LARGE_INTEGER counter, frequency;
  QueryPerformanceCounter(&counter);
  QueryPerformanceFrequency(&frequency);
  return counter.QuadPart * 1000.0 / frequency.QuadPart;
}

std::string Text(int i) { return "Row number " + std::to_string(i); }

// Empties the message queue without waiting, since PeekMessage returns FALSE once nothing is left.
// Run between timed parts, it keeps messages left over from one from being counted in the next.
void Pump() {
  MSG msg;
  while (::PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) {
    ::TranslateMessage(&msg);
    ::DispatchMessageA(&msg);
  }
}

// Scrolls page by page over the first rows, drawing every page.
double ScrollPages(CListCtrl& list) {
  const double start = Now();
  const int page = list.GetCountPerPage();
  RECT row;
  // The row height comes from item 0, so the list must already hold a row.
  list.GetItemRect(0, &row, LVIR_BOUNDS);
  const int height = row.bottom - row.top;
  // The page must be at least 1 for the count to advance. The last step may pass the goal: pages
  // of 30 rows take 67 steps and cover 2,010.
  for (int shown = 0; shown < kScrolled; shown += page) {
    list.Scroll(CSize(0, page * height));
    // Paints at once; otherwise the invalid areas of several scrolls would merge into one later
    // paint.
    list.UpdateWindow();
  }
  return Now() - start;
}

}  // namespace

int main() {
  CWnd frame;
  if (!frame.CreateEx(0, AfxRegisterWndClass(0), "bench", WS_POPUP | WS_VISIBLE, 0, 0, 600, 500,
                      NULL, NULL)) {
    return 1;
  }
  CListCtrl plain;
  plain.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(0, 0, 600, 500), &frame, 1);
  plain.InsertColumn(0, "Name", LVCFMT_LEFT, 250);
  plain.InsertColumn(1, "Value", LVCFMT_LEFT, 250);
  double start = Now();
  plain.SendMessage(WM_SETREDRAW, FALSE);
  for (int i = 0; i < kRows; ++i) {
    const int row = plain.InsertItem(i, Text(i).c_str());
    plain.SetItemText(row, 1, "value");
  }
  plain.SendMessage(WM_SETREDRAW, TRUE);
  // Still inside the timed part, so the fill figure includes the first drawing.
  plain.UpdateWindow();
  const double plainFill = Now() - start;
  Pump();
  const double plainScroll = ScrollPages(plain);
  start = Now();
  plain.SendMessage(WM_SETREDRAW, FALSE);
  for (int i = 0; i < kTop; ++i) plain.InsertItem(0, "top");
  plain.SendMessage(WM_SETREDRAW, TRUE);
  // Stops the clock without UpdateWindow: this figure is for insertion, not for a forced repaint.
  // The tree-list's is taken the same way.
  const double plainTop = Now() - start;
  plain.DestroyWindow();

  CTreeListCtrl tree;
  tree.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 600, 500), &frame, 2);
  tree.InsertColumn(0, "Name", 1, 0, 250);
  tree.InsertColumn(1, "Value", 0, 0, 250);
  start = Now();
  tree.SendMessage(WM_SETREDRAW, FALSE);
  for (int i = 0; i < kRows; ++i) {
    const HTLITEM item = tree.InsertItem(TLI_ROOT, TLI_LAST, Text(i).c_str(), -1);
    tree.SetItemText(item, 1, "value");
  }
  tree.SendMessage(WM_SETREDRAW, TRUE);
  tree.UpdateWindow();
  const double treeFill = Now() - start;
  Pump();
  const double treeScroll = ScrollPages(tree);
  tree.DeleteAllItems();

  const HTLITEM parent = tree.InsertItem(TLI_ROOT, TLI_LAST, "parent", -1);
  for (int i = 0; i < kRows; ++i) tree.InsertItem(parent, TLI_LAST, Text(i).c_str(), -1);
  // The clock starts only now, so inserting the children is not part of the expansion time.
  start = Now();
  tree.ExpandItem(parent, 0, 0);
  tree.UpdateWindow();
  const double expand = Now() - start;
  start = Now();
  tree.CollapseItem(parent, 0);
  tree.UpdateWindow();
  const double collapse = Now() - start;
  // Expanded again so that the insertions at the top go in ahead of 10,000 shown rows, as they did
  // in the plain list.
  tree.ExpandItem(parent, 0, 0);
  start = Now();
  tree.SendMessage(WM_SETREDRAW, FALSE);
  for (int i = 0; i < kTop; ++i) tree.InsertItem(TLI_ROOT, TLI_FIRST, "top", -1);
  tree.SendMessage(WM_SETREDRAW, TRUE);
  const double treeTop = Now() - start;

  printf("fill %d rows:        tree-list %8.1f ms   plain list %8.1f ms   ratio %.2f (target 1.5)\n",
         kRows, treeFill, plainFill, treeFill / plainFill);
  printf("scroll %d rows:      tree-list %8.1f ms   plain list %8.1f ms   ratio %.2f (target 2)\n",
         kScrolled, treeScroll, plainScroll, treeScroll / plainScroll);
  // A plain list has nothing to expand, so its fill time serves as the reference.
  printf("expand %d children:  tree-list %8.1f ms   plain fill %8.1f ms   ratio %.2f (target 2)\n",
         kRows, expand, plainFill, expand / plainFill);
  printf("collapse them:           tree-list %8.1f ms\n", collapse);
  printf("insert %d first:      tree-list %8.1f ms   plain list %8.1f ms   ratio %.2f (target 3)\n",
         kTop, treeTop, plainTop, treeTop / plainTop);
  frame.DestroyWindow();
  return 0;
}
