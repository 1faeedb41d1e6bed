// The tree-list control's cell painting, read back pixel by pixel from a
// shown control in a Wine desktop, and the custom-draw hooks of its base
// class on a memory device context.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "classlib/Win.h"
#include "controls/TreeListCtrl.h"
#include "tests/controls/GuiHelpers.h"

namespace {

const COLORREF kGlyphs[5] = {RGB(255, 0, 0), RGB(0, 160, 0), RGB(0, 0, 255), RGB(255, 160, 0),
                             RGB(160, 0, 160)};
const COLORREF kBackground = RGB(200, 200, 200);
const COLORREF kText = RGB(0, 0, 100);

HBITMAP SolidBitmap(int width, int height, COLORREF color) {
  HDC screen = ::GetDC(NULL);
  HDC memory = ::CreateCompatibleDC(screen);
  HBITMAP bitmap = ::CreateCompatibleBitmap(screen, width, height);
  HGDIOBJ old = ::SelectObject(memory, bitmap);
  HBRUSH brush = ::CreateSolidBrush(color);
  RECT all = {0, 0, width, height};
  ::FillRect(memory, &all, brush);
  ::DeleteObject(brush);
  ::SelectObject(memory, old);
  ::DeleteDC(memory);
  ::ReleaseDC(NULL, screen);
  return bitmap;
}

class TreeListDraw : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "draw", WS_POPUP | WS_VISIBLE, 0, 0,
                                500, 300, NULL, NULL));
    ASSERT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE | LVS_NOCOLUMNHEADER, CRect(0, 0, 500, 300),
                            &parent, 77));
    images.Create(20, 20, ILC_COLOR24, 5, 0);
    for (COLORREF color : kGlyphs) {
      HBITMAP bitmap = SolidBitmap(20, 20, color);
      ImageList_Add(images.m_hImageList, bitmap, NULL);
      ::DeleteObject(bitmap);
    }
    tree.SetImageList(&images, LVSIL_SMALL);
    tree.SetBkColor(RGB(255, 255, 255));
    tree.m_backgroundColor = kBackground;
    tree.m_textColor = kText;
    tree.SetRowSelect(0);
    tree.InsertColumn(0, "Name", 1, 0, 150);
    tree.InsertColumn(1, "Value", 0, 0, 100);
    tree.InsertColumn(2, "More", 0, 0, 100);
    top = tree.InsertItem(TLI_ROOT, TLI_LAST, "", -1);
    c1 = tree.InsertItem(top, TLI_LAST, "", -1);
    c2 = tree.InsertItem(top, TLI_LAST, "", -1);
    tree.InsertItem(c2, TLI_LAST, "", -1);
    c3 = tree.InsertItem(top, TLI_LAST, "", -1);
    tree.ExpandItem(top, 0, 0);
    Repaint();
  }
  void TearDown() override { parent.DestroyWindow(); }

  void Repaint() {
    tree.Invalidate();
    tree.UpdateWindow();
    PumpFor(150);
  }
  RECT RowRect(HTLITEM item) {
    RECT rect = {0, 0, 0, 0};
    tree.GetItemRect(tree.GetItemRow(item), &rect, LVIR_BOUNDS);
    return rect;
  }
  COLORREF At(int x, int y) {
    POINT point = {x, y};
    tree.ClientToScreen(&point);
    HDC screen = ::GetDC(NULL);
    const COLORREF color = ::GetPixel(screen, point.x, point.y);
    ::ReleaseDC(NULL, screen);
    return color;
  }
  // Centre of a 20-pixel slot of a row.
  COLORREF Slot(HTLITEM item, int left) {
    RECT row = RowRect(item);
    return At(left + 10, row.top + 10);
  }

  CWnd parent;
  CTreeListCtrl tree;
  CImageList images;
  HTLITEM top = 0, c1 = 0, c2 = 0, c3 = 0;
};

TEST_F(TreeListDraw, GlyphsGridAndCellColours) {
  EXPECT_EQ(kGlyphs[1], Slot(top, 5));   // expanded button
  EXPECT_EQ(kGlyphs[2], Slot(c1, 25));   // tee: later siblings follow
  EXPECT_EQ(kGlyphs[0], Slot(c2, 25));   // collapsed button over its connector
  EXPECT_EQ(kGlyphs[3], Slot(c3, 25));   // corner: the last child
  EXPECT_EQ(kBackground, Slot(c1, 5));   // no lines for the top level without root lines

  tree.SetListStyle(TLS_ROOTLINES);
  Repaint();
  EXPECT_EQ(kGlyphs[4], Slot(c1, 5));
  EXPECT_EQ(kGlyphs[1], Slot(top, 5));

  // The grid: a quarter from the background towards the text colour.
  RECT row = RowRect(c1);
  EXPECT_EQ(RGB(150, 150, 175), At(200, row.bottom - 1));
  EXPECT_EQ(RGB(150, 150, 175), At(249, row.top + 5));
  tree.SetListStyle(TLS_NOGRID);
  Repaint();
  EXPECT_EQ(kBackground, At(200, row.bottom - 1));

  // The current cell and a member of the multiple selection.
  tree.SetListStyle(0);
  tree.SelectCell(c1, 1, 0);
  Repaint();
  EXPECT_EQ(RGB(240, 220, 40), At(200, row.top + 5));
  EXPECT_EQ(kBackground, At(300, row.top + 5));
  // A member of the multiple selection is filled with the mix colour: the
  // ink + (fill - ink) / 2 of each cell.
  tree.SetListStyle(TLS_MULTISELECT);
  tree.SelectCell(c1, 1, 0);
  Repaint();
  EXPECT_EQ(RGB(120, 110, 20), At(200, row.top + 5));
  EXPECT_EQ(RGB(100, 100, 150), At(300, row.top + 5));
  tree.m_currentBackgroundColor = (COLORREF)-1;
  tree.m_currentTextColor = (COLORREF)-1;
  Repaint();
  EXPECT_EQ(RGB(100, 100, 150), At(200, row.top + 5));

  // A span reaches the last column, in the spanning cell's colours.
  tree.SetCellSpan(c3, 1, 5);
  tree.SetCellColors(c3, 1, kText, RGB(10, 200, 10));
  Repaint();
  Repaint();
  RECT last = RowRect(c3);
  EXPECT_EQ(RGB(10, 200, 10), At(300, last.top + 5));
  EXPECT_EQ(RGB(10, 200, 10), At(345, last.top + 5));

  // Suspended drawing leaves the list's own background.
  tree.m_drawingSuspended = 1;
  Repaint();
  EXPECT_EQ(RGB(255, 255, 255), Slot(c3, 25));
  tree.m_drawingSuspended = 0;
}

TEST_F(TreeListDraw, PasswordShowsStars) {
  HTLITEM secret = tree.InsertItem(TLI_ROOT, TLI_LAST, "", -1);
  HTLITEM plain = tree.InsertItem(TLI_ROOT, TLI_LAST, "", -1);
  tree.SetCellFlags(secret, 2, TLK_PASSWORD, 0);
  tree.SetItemText(secret, 2, "abc");
  tree.SetItemText(plain, 2, "***");
  Repaint();
  RECT a = RowRect(secret), b = RowRect(plain);
  int differences = 0, ink = 0;
  for (int y = 2; y < a.bottom - a.top - 2; ++y) {
    for (int x = 255; x < 320; ++x) {
      const COLORREF first = At(x, a.top + y);
      differences += first != At(x, b.top + y);
      ink += first != kBackground;
    }
  }
  EXPECT_EQ(0, differences);
  EXPECT_GT(ink, 0);
}

// Hooks of the base class on a memory DC: the result bits and the fonts.
class HookedList : public CTreeListBase {
 public:
  CFont* GetItemFont(int, UINT, LPARAM) override { return &font; }
  BOOL WantsSubItemNotify(int, UINT, LPARAM) override { return TRUE; }
  BOOL OwnsSubItemPaint(int, int, UINT, LPARAM) override { return TRUE; }
  BOOL OnSubItemPaint(CDC*, int, int subItem, UINT, LPARAM) override { return subItem == 1; }
  CFont font;
};

TEST(TreeListHooks, ResultBitsAndFontsRestored) {
  HookedList list;
  list.font.CreateFont(-20, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
  HDC dc = ::CreateCompatibleDC(NULL);
  HGDIOBJ original = ::GetCurrentObject(dc, OBJ_FONT);
  NMLVCUSTOMDRAW draw;
  ZeroMemory(&draw, sizeof(draw));
  draw.nmcd.hdc = dc;
  LRESULT result = 0;
  draw.nmcd.dwDrawStage = CDDS_PREPAINT;
  list.OnCustomDraw(&draw, &result);
  EXPECT_EQ((LRESULT)0, result);
  draw.nmcd.dwDrawStage = CDDS_ITEMPREPAINT;
  list.OnCustomDraw(&draw, &result);
  EXPECT_EQ((LRESULT)(CDRF_NOTIFYPOSTPAINT | CDRF_NOTIFYSUBITEMDRAW | CDRF_NEWFONT), result);
  EXPECT_EQ(list.font.m_hObject, ::GetCurrentObject(dc, OBJ_FONT));
  EXPECT_EQ(CLR_DEFAULT, draw.clrText);
  draw.nmcd.dwDrawStage = CDDS_ITEMPREPAINT | CDDS_SUBITEM;
  draw.iSubItem = 1;
  list.OnCustomDraw(&draw, &result);
  EXPECT_EQ((LRESULT)CDRF_SKIPDEFAULT, result);
  draw.iSubItem = 2;
  list.OnCustomDraw(&draw, &result);
  EXPECT_EQ((LRESULT)0, result);
  draw.nmcd.dwDrawStage = CDDS_ITEMPOSTPAINT;
  list.OnCustomDraw(&draw, &result);
  EXPECT_EQ(original, ::GetCurrentObject(dc, OBJ_FONT));
  ::DeleteDC(dc);
}

}  // namespace
