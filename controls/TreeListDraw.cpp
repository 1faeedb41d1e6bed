// The cell painting of the tree-list control: every cell is drawn by the
// control (tree lines and buttons, check boxes, images, links and texts),
// so the list's own drawing never runs over an item.
#include "controls/TreeListCtrl.h"

#include <algorithm>

#include "classlib/Gdi.h"

namespace {

// Both the drawing and MeasureCellWidth advance by this amount for indent, connector, check box
// and image, so a change to the slot layout must be made in both places.
const int kSlot = 20;

// a + (b - a) / divisor per channel, truncated towards zero.
COLORREF MixColor(COLORREF a, COLORREF b, int divisor) {
  // The channel differences are signed ints, so mixing towards a darker colour works too: from 255
  // to 0 with divisor 4 gives 255 - 63 = 192.
  const int r = GetRValue(a) + (GetRValue(b) - GetRValue(a)) / divisor;
  const int g = GetGValue(a) + (GetGValue(b) - GetGValue(a)) / divisor;
  const int bl = GetBValue(a) + (GetBValue(b) - GetBValue(a)) / divisor;
  return RGB(r, g, bl);
}

// An opaque ExtTextOut with no characters fills the rectangle with the background colour, so no
// brush has to be created. The colour stays set in the DC afterwards.
void FillSolid(HDC dc, const RECT& rect, COLORREF color) {
  ::SetBkColor(dc, color);
  ::ExtTextOutA(dc, 0, 0, ETO_OPAQUE, &rect, NULL, 0, NULL);
}

BOOL IsLastChild(const CTreeListNode* node) { return node->next == NULL; }

}  // namespace

// FALSE is returned only for a row or column that maps to no cell. Suspended drawing, an empty
// rectangle and a covered cell all return TRUE although nothing is drawn.
BOOL CTreeListCtrl::OnSubItemPaint(CDC* dc, int item, int subItem, UINT, LPARAM) {
  if (m_drawingSuspended) return TRUE;
  if (item < 0 || item >= (int)m_rows.size()) return FALSE;
  CTreeListNode* node = m_rows[item];
  if (node == NULL || node->handle == TLI_NONE) return FALSE;
  if (subItem < 0 || subItem >= (int)node->cells.size() || subItem >= (int)m_columns.size()) {
    return FALSE;
  }
  // GetCellRect may replace this copy with the spanning column. Comparing it with subItem
  // afterwards tells whether the cell is covered.
  int column = subItem;
  RECT bounds;
  if (!GetCellRect(item, column, &bounds)) return TRUE;
  if (bounds.right <= bounds.left || bounds.bottom <= bounds.top) return TRUE;
  if (column != subItem) {
    // Covered by a spanning cell: repaint the span once, draw nothing.
    CTreeListCell* covered = node->cells[subItem];
    CTreeListCell* spanning = node->cells[column];
    // The counters stop an endless paint loop, since invalidating the span makes the covered cell
    // paint again. With both at 0, the first paint raises the spanning counter to 1 and
    // invalidates; the paint that follows finds 0 against 1, only copies the 1 and stops. The next
    // independent paint finds them equal again and starts over.
    if (covered->repaintCounter == spanning->repaintCounter) {
      ++spanning->repaintCounter;
      InvalidateRect(&bounds, FALSE);
    } else {
      covered->repaintCounter = spanning->repaintCounter;
    }
    return TRUE;
  }
  PaintCell(dc, node, column, bounds);
  return TRUE;
}

// Paints from back to front: fill, grid, frame, tree images, check box, cell image, text. x is the
// left edge of the next free slot and moves right as each part takes its place.
void CTreeListCtrl::PaintCell(CDC* dcObject, CTreeListNode* node, int column, const RECT& cellBounds) {
  HDC dc = dcObject->m_hDC;
  CTreeListCell* cell = node->cells[column];
  RECT bounds = cellBounds;
  const BOOL treeColumn = column == m_treeColumn;
  int x = bounds.left + 5;
  const int y = bounds.top;
  // Level 1 items start at the 5-pixel margin; a level 3 item starts at 5 + 2 * 20 = 45.
  if (treeColumn && !(m_listStyle & TLS_NOINDENT)) x += (node->level - 1) * kSlot;

  COLORREF background = m_backgroundColor;
  COLORREF text = m_textColor;
  // Mixed before the cell's own colours are applied, so the grid looks the same across differently
  // coloured cells.
  const COLORREF grid = MixColor(background, text, 4);
  if (cell->backgroundColor != (COLORREF)-1) background = cell->backgroundColor;
  if (cell->textColor != (COLORREF)-1) text = cell->textColor;
  COLORREF fill = background;
  COLORREF ink = text;
  const BOOL current = node->handle == m_current;
  // A framed item's cell with its own background keeps that colour when current and gets an
  // outline instead of the current-cell fill.
  const BOOL framed = (node->flags & TLF_FRAMED) && cell->backgroundColor != (COLORREF)-1;
  if (current && !framed && !m_rowSelect && column == m_currentColumn) {
    if (m_currentBackgroundColor != (COLORREF)-1) fill = m_currentBackgroundColor;
    if (m_currentTextColor != (COLORREF)-1) ink = m_currentTextColor;
  }
  // Taken after the current-cell colours are chosen, so the half tone follows them: black ink on
  // white fill gives 127 per channel.
  const COLORREF mix = MixColor(ink, fill, 2);
  if (node->flags & TLF_SELECTED) fill = mix;
  FillSolid(dc, bounds, fill);

  if (!(m_listStyle & TLS_NOGRID)) {
    HPEN pen = ::CreatePen(PS_SOLID, 1, grid);
    HGDIOBJ oldPen = ::SelectObject(dc, pen);
    ::MoveToEx(dc, bounds.left, bounds.bottom - 1, NULL);
    ::LineTo(dc, bounds.right - 1, bounds.bottom - 1);
    ::LineTo(dc, bounds.right - 1, bounds.top - 1);
    ::SelectObject(dc, oldPen);
    ::DeleteObject(pen);
    // Keeps the later parts off the vertical grid line just drawn.
    --bounds.right;
  }
  if (framed && current) {
    // Left open by the design when the current-cell colour is off: the
    // frame then takes the cell's text colour.
    const COLORREF frameColor =
        m_currentBackgroundColor != (COLORREF)-1 ? m_currentBackgroundColor : text;
    HPEN pen = ::CreatePen(PS_SOLID, 3, frameColor);
    HGDIOBJ oldPen = ::SelectObject(dc, pen);
    // Rectangle fills its interior with the selected brush; the null brush preserves the cell's
    // fill.
    HGDIOBJ oldBrush = ::SelectObject(dc, ::GetStockObject(NULL_BRUSH));
    ::Rectangle(dc, bounds.left + 1, bounds.top + 1, bounds.right - 1, bounds.bottom - 2);
    ::SelectObject(dc, oldBrush);
    ::SelectObject(dc, oldPen);
    ::DeleteObject(pen);
  }

  HIMAGELIST images = ListView_GetImageList(m_hWnd, LVSIL_SMALL);
  if (treeColumn && !(node->flags & TLF_NOLINES) && images != NULL) {
    const BOOL rootLines = (m_listStyle & TLS_ROOTLINES) != 0;
    // The item's own connector goes at x, then the walk up the parents steps one slot left each
    // time and draws a vertical line where that ancestor has a later sibling. For level 3 with x =
    // 45, the parent's line is at 25 and the root line at 5.
    if (node->level >= 2) {
      ImageList_Draw(images, IsLastChild(node) ? 3 : 2, dc, x, y, ILD_TRANSPARENT);
      int left = x;
      for (CTreeListNode* up = node->parent; up != NULL && up->level >= 2; up = up->parent) {
        left -= kSlot;
        if (!IsLastChild(up)) ImageList_Draw(images, 4, dc, left, y, ILD_TRANSPARENT);
      }
      if (rootLines) ImageList_Draw(images, 4, dc, left - kSlot, y, ILD_TRANSPARENT);
    } else if (rootLines) {
      ImageList_Draw(images, IsLastChild(node) ? 3 : 2, dc, x, y, ILD_TRANSPARENT);
    }
    // The button shares the connector's slot and is drawn over it, so it must come second.
    if (!node->children.empty()) {
      ImageList_Draw(images, node->collapsed ? 0 : 1, dc, x, y, ILD_TRANSPARENT);
    }
    x += kSlot;
  }
  if (cell->kind & TLK_CHECK) {
    RECT box = {x, bounds.top, x + kSlot, bounds.bottom - 1};
    ::DrawFrameControl(dc, &box, DFC_BUTTON,
                       DFCS_BUTTONCHECK | DFCS_FLAT | (cell->check ? DFCS_CHECKED : 0));
    x += kSlot;
  }
  if (cell->image >= 0 && images != NULL) {
    ImageList_Draw(images, cell->image, dc, x, y, ILD_TRANSPARENT);
    // A column with imageSlot set reserves the room even without an image, which keeps its texts
    // aligned.
    x += kSlot;
  } else if (m_columns[column].imageSlot) {
    x += kSlot;
  }
  RECT textRect = {x, y, bounds.right, bounds.bottom};

  if ((cell->kind & TLK_LINK) && !m_linksAsHyperlinks) {
    textRect.bottom -= 1;
    // Wide link cells leave 40 pixels free at the right; the 45-pixel limit ensures some button
    // width remains.
    if (textRect.right - textRect.left > 45) textRect.right -= 40;
    ::DrawFrameControl(dc, &textRect, DFC_BUTTON,
                       DFCS_BUTTONPUSH | (cell->check ? DFCS_PUSHED : DFCS_FLAT));
    ::InflateRect(&textRect, -10, 0);
    CString shown = cell->text;
    const int tab = shown.Find('\t');
    // A tab separates a long caption from a short one. "Open file\tOpen" shows as "Open file Open"
    // if that fits, otherwise just "Open".
    if (tab >= 0) {
      shown.SetAt(tab, ' ');
      RECT measure = textRect;
      ::DrawTextA(dc, shown, shown.GetLength(), &measure, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
      if (measure.right - measure.left > textRect.right - textRect.left) shown = cell->text.Mid(tab + 1);
    }
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, ink);
    ::DrawTextA(dc, shown, shown.GetLength(), &textRect,
                DT_CENTER | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    // Link buttons end here, so the item's font flags, dimming and the column alignment do not
    // affect them.
    return;
  }

  ::SetBkColor(dc, fill);
  ::SetTextColor(dc, ink);
  // Reserves a square as wide as the text area is high, plus 2 pixels, for the "..." button.
  if (cell->editing) textRect.right -= (textRect.bottom - textRect.top) + 2;
  HFONT madeFont = NULL;
  HGDIOBJ oldFont = NULL;
  const BOOL boldCurrent = current && m_boldCurrentItem;
  if (node->flags != 0 || boldCurrent) {
    LOGFONTA description;
    HFONT currentFont = (HFONT)::GetCurrentObject(dc, OBJ_FONT);
    if (::GetObjectA(currentFont, sizeof(description), &description)) {
      if ((node->flags & TLF_BOLD) || boldCurrent) description.lfWeight = FW_BOLD;
      if (node->flags & TLF_STRIKEOUT) description.lfStrikeOut = TRUE;
      if (node->flags & TLF_UNDERLINE) description.lfUnderline = TRUE;
      if (node->flags & TLF_ITALIC) description.lfItalic = TRUE;
      madeFont = ::CreateFontIndirectA(&description);
      // If the font cannot be created, the text is drawn in the DC's current font and there is
      // nothing to restore.
      if (madeFont != NULL) oldFont = ::SelectObject(dc, madeFont);
    }
    if (node->flags & TLF_DIMMED) ::SetTextColor(dc, mix);
  }
  CString shown = cell->text;
  if (cell->kind & TLK_PASSWORD) shown = CString('*', cell->text.GetLength());
  const UINT alignment = m_columns[column].alignment;
  // Nonzero alignments are centred vertically by DrawText; alignment 0 starts at the top left
  // corner and is clipped to the rectangle.
  if (alignment != 0) {
    ::SetBkMode(dc, TRANSPARENT);
    ::DrawTextA(dc, shown, shown.GetLength(), &textRect,
                alignment | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_EXTERNALLEADING);
  } else {
    ::SetBkMode(dc, TRANSPARENT);
    ::ExtTextOutA(dc, textRect.left, textRect.top, ETO_CLIPPED, &textRect, shown,
                  (UINT)shown.GetLength(), NULL);
  }
  if (madeFont != NULL) {
    ::SelectObject(dc, oldFont);
    ::DeleteObject(madeFont);
  }
}

// Repeats PaintCell's slot arithmetic without drawing. A level 2 tree cell with connector and
// image starts its text at 5 + 20 + 20 + 20 = 65.
int CTreeListCtrl::MeasureCellWidth(HTLITEM item, int column) {
  if (m_hWnd == NULL || column < 0 || column >= (int)m_columns.size()) return 0;
  CTreeListNode* node = FindNode(item);
  CTreeListCell* cell = FindCell(item, column);
  if (node == NULL || node == &m_root || cell == NULL || (cell->kind & TLK_LINK)) return 0;
  // The slots before the text, as the drawing lays them.
  const BOOL treeColumn = column == m_treeColumn;
  HIMAGELIST images = ListView_GetImageList(m_hWnd, LVSIL_SMALL);
  int x = 5;
  if (treeColumn && !(m_listStyle & TLS_NOINDENT)) x += (node->level - 1) * kSlot;
  if (treeColumn && !(node->flags & TLF_NOLINES) && images != NULL) x += kSlot;
  if (cell->kind & TLK_CHECK) x += kSlot;
  if ((cell->image >= 0 && images != NULL) || m_columns[column].imageSlot) x += kSlot;
  const CString shown =
      (cell->kind & TLK_PASSWORD) ? CString('*', cell->text.GetLength()) : cell->text;
  HDC dc = ::GetDC(m_hWnd);
  if (dc == NULL) return 0;
  HFONT font = (HFONT)::SendMessage(m_hWnd, WM_GETFONT, 0, 0);
  // WM_GETFONT returns NULL when the control uses the system font.
  if (font == NULL) font = (HFONT)::GetStockObject(DEFAULT_GUI_FONT);
  HFONT madeFont = NULL;
  LOGFONTA description;
  // With m_boldCurrentItem set, every item is measured bold, so the width still suffices when
  // another item becomes current.
  if ((m_boldCurrentItem || node->flags != 0) && ::GetObjectA(font, sizeof(description), &description)) {
    if (m_boldCurrentItem || (node->flags & TLF_BOLD)) description.lfWeight = FW_BOLD;
    if (node->flags & TLF_ITALIC) description.lfItalic = TRUE;
    madeFont = ::CreateFontIndirectA(&description);
  }
  HGDIOBJ oldFont = ::SelectObject(dc, madeFont != NULL ? madeFont : font);
  SIZE text = {0, 0};
  ::GetTextExtentPoint32A(dc, shown, shown.GetLength(), &text);
  ::SelectObject(dc, oldFont);
  if (madeFont != NULL) ::DeleteObject(madeFont);
  ::ReleaseDC(m_hWnd, dc);
  // The grid line and a little air after the text.
  return x + text.cx + 4;
}

int CTreeListCtrl::MeasureColumnWidth(int column) {
  int widest = 0;
  // Rows are read upwards from 0 until no item answers; with no rows the result is 0.
  for (int row = 0;; ++row) {
    const HTLITEM item = GetItemFromRow(row);
    if (item == TLI_NONE) break;
    // A cell spanning further columns has their room as well.
    const CTreeListCell* cell = FindCell(item, column);
    if (cell != NULL && cell->span > 0) continue;
    widest = std::max(widest, MeasureCellWidth(item, column));
  }
  return widest;
}
