// Mouse, keys, the message filter, the editors' reports and the opening of
// the in-place editors of the tree-list control.
#include "controls/TreeListCtrl.h"

#include <algorithm>

#include "controls/HotkeyEdit.h"
#include "controls/InplaceEditors.h"
#include "support/Hotkey.h"

namespace {

BOOL KeyHeld(int key) { return (::GetKeyState(key) & 0x8000) != 0; }

// Callers strip TLK_CHECK first, because these are equality tests: a combo cell that also has a
// check box would otherwise match none of them.
BOOL OpensAtOnce(int kind) {
  return kind == TLK_COMBO || kind == TLK_BUTTON || kind == TLK_EDIT_BUTTON || kind == TLK_LINK;
}

// The header control may report in its ANSI or its wide form, so both codes of each pair are
// accepted.
BOOL IsHeaderClick(UINT code) {
  return code == (UINT)HDN_ITEMCLICKA || code == (UINT)HDN_ITEMCLICKW ||
         code == (UINT)HDN_BEGINTRACKA || code == (UINT)HDN_BEGINTRACKW ||
         code == (UINT)HDN_DIVIDERDBLCLICKA || code == (UINT)HDN_DIVIDERDBLCLICKW ||
         code == (UINT)NM_CLICK || code == (UINT)NM_RCLICK;
}

}  // namespace

LRESULT CTreeListCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_LBUTTONDOWN: {
      // The casts to short keep the sign: a coordinate word of 0xFFFF becomes -1, not 65535.
      POINT point = {(short)LOWORD(lParam), (short)HIWORD(lParam)};
      OnClick(point, FALSE);
      return 0;
    }
    case WM_LBUTTONDBLCLK: {
      POINT point = {(short)LOWORD(lParam), (short)HIWORD(lParam)};
      // A result of 1 means the click was used up by an expand button, a check box or a similar
      // spot. After a 0 for a hit cell, that cell is the selected one, and -1 tells
      // EditCurrentCell that the mouse asked.
      if (OnClick(point, TRUE) == 0) EditCurrentCell(-1);
      return 0;
    }
    case WM_RBUTTONDOWN: {
      POINT point = {(short)LOWORD(lParam), (short)HIWORD(lParam)};
      int column = 0;
      const int row = HitTestCell(point, &column);
      // A right click outside the rows goes to the base class; one on a cell selects it first and
      // is then consumed.
      if (row < 0) break;
      const HTLITEM item = GetItemFromRow(row);
      SetCurrentItem(item, 1, 1);
      SelectCell(item, column, 0);
      SetFocus();
      return 0;
    }
    case WM_KEYDOWN:
      if (OnKey((UINT)wParam)) return 0;
      break;
    case WM_CHAR:
      if (!m_rowSelect && m_current != TLI_NONE && m_currentColumn >= 0 &&
          ::IsCharAlphaNumericA((CHAR)wParam)) {
        // The check box bit is masked out so that a text cell with a box still starts editing on a
        // typed letter or digit. Other kinds leave the character to the base class.
        const int kind = (int)GetCellFlags(m_current, m_currentColumn, 0) & ~TLK_CHECK;
        if (kind == TLK_EDIT || kind == TLK_PASSWORD) {
          EditCurrentCell((int)wParam);
          return 0;
        }
      }
      break;
    case WM_HSCROLL:
    case WM_VSCROLL:
      // lParam is 0 for the window's own scroll bars. Taking the focus ends an open editor before
      // the cells move away beneath it; the base class then does the scrolling.
      if (lParam == 0 && ::GetFocus() != m_hWnd) SetFocus();
      break;
    case WM_NOTIFY: {
      NMHDR* header = (NMHDR*)lParam;
      // Column clicks, resizing and divider double clicks can shift the cells, so an open editor
      // is ended here too by taking the focus. The notification still goes on to the base class.
      if (header->hwndFrom == ListView_GetHeader(m_hWnd) && IsHeaderClick(header->code) &&
          ::GetFocus() != m_hWnd) {
        SetFocus();
      }
      break;
    }
    case WM_GETDLGCODE: {
      MSG* msg = (MSG*)lParam;
      // Esc, and Tab when m_leaveTabToDialog is set, get the base class's answer, so a dialog can
      // still use them. Every other query claims the keys, which brings Enter and the arrows to
      // OnKey.
      if (msg != NULL && msg->message == WM_KEYDOWN &&
          (msg->wParam == VK_ESCAPE || (msg->wParam == VK_TAB && m_leaveTabToDialog))) {
        break;
      }
      return DLGC_WANTALLKEYS | DLGC_WANTARROWS | DLGC_WANTCHARS;
    }
    default:
      break;
  }
  return CTreeListBase::WindowProc(message, wParam, lParam);
}

// Tries the uses of a click in turn: expand or collapse, toggle a check box, and last select the
// cell. The first two return 1, which keeps WindowProc from opening an editor on a double click.
int CTreeListCtrl::OnClick(POINT point, BOOL) {
  int column = 0;
  const int row = HitTestCell(point, &column);
  if (row < 0) return 0;
  const HTLITEM item = GetItemFromRow(row);
  SetFocus();  // an open editor ends and reports here
  CTreeListNode* node = FindNode(item);
  // Ending an editor runs the parent's handler, which may delete or hide the item. The node is
  // therefore looked up after SetFocus, and the row is checked again.
  if (node == NULL || node == &m_root || GetItemRow(item) < 0) return 0;
  const BOOL onCurrent = item == m_current && column == m_currentColumn;
  const int kind = (int)GetCellFlags(item, column, 0);
  // The box reacts when its cell is already current, or its row in row-select mode, so the first
  // click on another cell just selects it.
  const BOOL onBox = (kind & TLK_CHECK) && item == m_current &&
                     (m_rowSelect || column == m_currentColumn) &&
                     IsPointOnCheckBox(item, column, point.x, point.y);
  const int button = HitTestExpandButton(item, point.x, point.y);
  // A second click on a parent's cell that has no editor works like its expand button. If the cell
  // has a check box, this holds for clicks beside the box, and a click on the box goes on to the
  // toggle below.
  const BOOL plainParent = onCurrent && !node->children.empty() &&
                           (kind == 0 || (kind == TLK_CHECK && !onBox));
  if (button == 1 || plainParent) {
    if (node->collapsed) {
      ExpandNode(node, 1);
    } else {
      CollapseNode(node, 1, 1);
    }
    return 1;
  }
  // A cell of kind TLK_CHECK alone toggles wherever it is clicked once it is current. If an editor
  // kind is combined with the box, the click must hit the box itself.
  if (onBox || (onCurrent && kind == TLK_CHECK)) {
    CTreeListCell* cell = FindCell(item, column);
    const int value = cell->check ? 0 : 1;
    // The parent is asked before the change and any nonzero answer keeps the old state. An
    // unchecked cell sends 1, the state it would get. The cell is then fetched again, since the
    // handler may have removed it.
    if (NotifyParent(TLN_CHECKTOGGLED, node, NULL, value) == 0) {
      cell = FindCell(item, column);
      if (cell != NULL) {
        cell->check = value;
        RedrawItem(item);
      }
    }
    return 1;
  }
  // A hit result of -1 still selects the cell but reports the click as used, so a double click
  // there opens no editor.
  const int result = button == -1 ? 1 : 0;
  EnsureCellVisible(item, column, 1);
  SelectCell(item, column, 1);
  return result;
}

// TRUE means the key was consumed; FALSE lets WindowProc pass it to the base class. Cases that
// break out of the switch reach the editor opening at the end, while those that return skip it.
BOOL CTreeListCtrl::OnKey(UINT key) {
  if (m_rows.empty()) return FALSE;
  HTLITEM current = m_current;
  const BOOL arrow = key == VK_UP || key == VK_DOWN || key == VK_LEFT || key == VK_RIGHT;
  // Without a living current item, an arrow key starts from the first row and other keys are
  // declined. Past this point current names a real item, which is why the cases below use its node
  // without a null test.
  if (FindNode(current) == NULL || current == TLI_NONE) {
    if (!arrow) return FALSE;
    current = GetItemFromRow(0);
  }
  const int columns = (int)m_columns.size();
  int row = GetItemRow(current);
  int column = m_currentColumn < 0 ? 0 : m_currentColumn;
  BOOL moved = FALSE;
  // Setting moved stops the same key press from also opening an editor in the cell just reached.
  auto moveTo = [&](HTLITEM item, int toColumn) {
    EnsureCellVisible(item, toColumn, 1);
    SelectCell(item, toColumn, 0);
    if (!m_rowSelect) EnsureCellVisible(item, toColumn, 0);
    moved = TRUE;
  };
  switch (key) {
    // Tab runs through the cells in reading order. With three columns, Tab in row 4, column 2 goes
    // to row 5, column 0, and Shift+Tab goes back. At the first or last cell the key is consumed
    // without a move.
    case VK_TAB: {
      if (m_leaveTabToDialog) return FALSE;
      if (m_rowSelect) return TRUE;
      const int last = (int)m_rows.size() - 1;
      if (KeyHeld(VK_SHIFT)) {
        if (column > 0) moveTo(current, column - 1);
        else if (row > 0) moveTo(GetItemFromRow(row - 1), columns - 1);
      } else {
        if (column < columns - 1) moveTo(current, column + 1);
        else if (row < last) moveTo(GetItemFromRow(row + 1), 0);
      }
      return TRUE;
    }
    case VK_LEFT:
    case VK_RIGHT:
    case VK_HOME:
    case VK_END: {
      if (m_rowSelect) return FALSE;
      int target = column;
      if (key == VK_LEFT) target = column - 1;
      if (key == VK_RIGHT) target = column + 1;
      if (key == VK_HOME) target = 0;
      if (key == VK_END) target = columns - 1;
      // A target outside the columns is dropped: with three columns, Right in column 2 gives 3. As
      // moved then stays FALSE, the code after the switch may open the cell's editor instead.
      if (target >= 0 && target < columns && (target != column || current != m_current)) {
        moveTo(current, target);
      }
      if (key != VK_LEFT) RedrawItem(current);
      break;
    }
    case VK_UP:
    case VK_DOWN:
    case VK_PRIOR:
    case VK_NEXT: {
      // A page is two rows less than the view, so some rows stay in sight: 10 visible rows give a
      // step of 8. The lower limit of 1 keeps the step from being zero or negative in a very low
      // window.
      const int page = std::max(1, GetCountPerPage() - 2);
      const int last = (int)m_rows.size() - 1;
      int target = row;
      if (key == VK_UP) target = row - 1;
      if (key == VK_DOWN) target = row + 1;
      // A page step past the top stops at row 0, and -1 means no move when already there. With a
      // page of 8, row 3 gives 0 and row 0 gives -1. Page Down mirrors this at the last row.
      if (key == VK_PRIOR) target = row - page < 0 ? (row > 0 ? 0 : -1) : row - page;
      if (key == VK_NEXT) target = row + page > last ? (row < last ? last : -1) : row + page;
      // When row 0 only stands in for a missing current item, Up or Down selects that row instead
      // of stepping away from it.
      if (current != m_current && (key == VK_UP || key == VK_DOWN)) target = row;
      if (target < 0 || target > last) return TRUE;
      const HTLITEM item = GetItemFromRow(target);
      EnsureVisible(target, FALSE);
      moveTo(item, m_rowSelect ? -1 : column);
      break;
    }
    case VK_ADD: {
      CTreeListNode* node = FindNode(current);
      if (node->collapsed) ExpandNode(node, 1);
      break;
    }
    case VK_SUBTRACT: {
      CTreeListNode* node = FindNode(current);
      if (!node->collapsed) CollapseNode(node, 1, 1);
      break;
    }
    case VK_SPACE:
      // On a cell with a check box, Space toggles the box through SetCheck; elsewhere it acts like
      // Enter.
      if (!m_rowSelect && m_currentColumn >= 0 &&
          (GetCellFlags(current, m_currentColumn, 0) & TLK_CHECK)) {
        SetCheck(current, m_currentColumn, GetCheck(current, m_currentColumn) ? 0 : 1, 1, 1);
        break;
      }
      // 13 is VK_RETURN. Space and F2 pass it as well, so a link or an open button takes them as a
      // press.
      EditCurrentCell(13);
      return TRUE;
    case VK_RETURN:
    case VK_F2:
      EditCurrentCell(13);
      return TRUE;
    default:
      return FALSE;
  }
  // m_current is read afresh because the steps above may have changed it. The real key is passed
  // on, so a link reached here by Right reports VK_RIGHT, which OnChildNotify does not forward as
  // a press.
  if (!moved && !m_rowSelect && m_current != TLI_NONE && m_currentColumn >= 0 &&
      OpensAtOnce((int)GetCellFlags(m_current, m_currentColumn, 0) & ~TLK_CHECK)) {
    EditCurrentCell((int)key);
  }
  return TRUE;
}

// Picks out the reports that carry this control as sender. Returning TRUE with a zero result ends
// them here; the parent hears of them through the separate notifications sent below.
BOOL CTreeListCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message == WM_NOTIFY && ((NMHDR*)lParam)->hwndFrom == m_hWnd) {
    CTreeListNotify* report = (CTreeListNotify*)lParam;
    switch (report->hdr.code) {
      case TLN_EDITCOMMIT:
      case TLN_COMBOCOMMIT:
        OnEditorReport(report);
        *result = 0;
        return TRUE;
      case TLN_BUTTONCLICK: {
        CTreeListNode* node = FindNode(report->item);
        // Only an end by VK_RETURN counts as a press. A button closed with Esc or another key just
        // disappears.
        if (node != NULL && node != &m_root && report->itemData == VK_RETURN) {
          NotifyParent(TLN_BUTTONPRESSED, node, NULL, 0);
        }
        // Links share this code but never set the editing mark, so it is cleared for the button's
        // id alone.
        if (report->hdr.idFrom == TLC_BUTTON) SetCellEditing(report->item, report->column, 0);
        *result = 0;
        return TRUE;
      }
      default:
        break;
    }
  }
  return CTreeListBase::OnChildNotify(message, wParam, lParam, result);
}

void CTreeListCtrl::OnEditorReport(CTreeListNotify* report) {
  // The value is a CHotkey pointer just for this control id; from other editors it must not be
  // treated as one.
  CHotkey* hotkey = report->hdr.idFrom == TLC_HOTKEY ? (CHotkey*)report->value : NULL;
  CTreeListNode* node = FindNode(report->item);
  // The preset -1 stands for refusal. Esc or a vanished item leaves it in place, so the old text
  // stays and a hotkey copy is freed.
  LRESULT answer = -1;
  if (node != NULL && node != &m_root && report->itemData != VK_ESCAPE) {
    CTreeListNotify record;
    record.column = report->column;
    record.text = report->text;
    record.value = report->value;
    answer = NotifyParentWith(record, TLN_VALUECOMMITTED, node);
    // The text is taken from record, not from the report, so a correction made by the parent is
    // what gets stored.
    if (answer == 0) SetItemText(report->item, report->column, record.text);
  }
  // A hotkey copy that nobody took is the control's to free.
  if (hotkey != NULL && answer != 0) delete hotkey;
  CTreeListCell* cell = FindCell(report->item, report->column);
  if (cell != NULL && cell->editing) SetCellEditing(report->item, report->column, 0);
  RedrawItem(report->item);
}

BOOL CTreeListCtrl::PreTranslateMessage(MSG* msg) {
  if (m_hWnd == NULL) return FALSE;
  const BOOL mine = msg->hwnd == m_hWnd || ::IsChild(m_hWnd, msg->hwnd);
  if (!mine) return CTreeListBase::PreTranslateMessage(msg);
  // Delete or Backspace alone, on release, clears the hotkey editor and ends it by moving the
  // focus to the control. With a modifier held the message takes its normal way.
  if (msg->message == WM_KEYUP && ::GetDlgCtrlID(msg->hwnd) == TLC_HOTKEY &&
      (msg->wParam == VK_DELETE || msg->wParam == VK_BACK) && !KeyHeld(VK_CONTROL) &&
      !KeyHeld(VK_SHIFT) && !KeyHeld(VK_MENU) && !KeyHeld(VK_LWIN) && !KeyHeld(VK_RWIN)) {
    CWnd* editor = CWnd::FromHandlePermanent(msg->hwnd);
    // The class is checked before the cast, since a control id alone does not prove the type of
    // the window object.
    if (editor != NULL && editor->IsKindOf(RUNTIME_CLASS(CHotkeyEdit))) {
      ((CHotkeyEdit*)editor)->Reset();
    }
    SetFocus();
    return TRUE;
  }
  // While an editor has the focus the wheel is swallowed, so the rows cannot scroll away under it.
  if (msg->message == WM_MOUSEWHEEL && ::GetFocus() != m_hWnd) return TRUE;
  if (msg->message == WM_MOUSEMOVE && m_linksAsHyperlinks && msg->hwnd == m_hWnd) {
    POINT point = {(short)LOWORD(msg->lParam), (short)HIWORD(msg->lParam)};
    int column = 0;
    const int row = HitTestCell(point, &column);
    const BOOL overLink =
        row >= 0 && (GetCellFlags(GetItemFromRow(row), column, 0) & TLK_LINK) != 0;
    if (overLink) {
      ::SetCursor(::LoadCursor(NULL, IDC_HAND));
      // The flag remembers that the hand was set here, so the arrow is restored once on leaving a
      // link and not on every mouse move.
      m_handCursor = 1;
    } else if (m_handCursor) {
      ::SetCursor(::LoadCursor(NULL, IDC_ARROW));
      m_handCursor = 0;
    }
  }
  return CTreeListBase::PreTranslateMessage(msg);
}

// ---- opening the editors ----

void CTreeListCtrl::EditCurrentCell(int trigger) {
  if (m_rowSelect || m_current == TLI_NONE || m_currentColumn < 0) return;
  // Item and column are copied because the parent's handlers called below may change the current
  // cell.
  const HTLITEM item = m_current;
  const int column = m_currentColumn;
  CTreeListNode* node = FindNode(item);
  CTreeListCell* cell = FindCell(item, column);
  if (node == NULL || cell == NULL) return;
  int kind = cell->kind & ~TLK_CHECK;
  // A cell of this mixed kind opens as a text field on a double click and as a button on a key.
  if (kind == TLK_EDIT_BUTTON) kind = trigger == -1 ? TLK_EDIT : TLK_BUTTON;
  RECT rect;
  RECT client;
  GetClientRect(&client);
  switch (kind) {
    case 0:
      if (node->collapsed) ExpandNode(node, 1);
      else CollapseNode(node, 1, 1);
      return;
    case TLK_EDIT:
    case TLK_PASSWORD: {
      // Closing with Esc keeps the open button from being reported as pressed.
      if (CInplaceButton::GetLive() != NULL) CInplaceButton::GetLive()->Close(VK_ESCAPE);
      EnsureCellVisible(item, column, 1);
      CString text = cell->text;
      if (NotifyParent(TLN_BEGINEDIT, node, &text, 0) > 0) return;
      // The parent's handler may have deleted the item, so it is checked again, and the text for
      // the editor is read from the cell only after that.
      if (!ItemExists(item) || !GetCellTextRect(item, column, &rect)) return;
      DWORD style = WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL;
      const UINT alignment = m_columns[column].alignment;
      if (alignment & DT_CENTER) style |= ES_CENTER;
      else if (alignment & DT_RIGHT) style |= ES_RIGHT;
      if (kind == TLK_PASSWORD) style |= ES_PASSWORD;
      CInplaceEdit* edit = new CInplaceEdit(item, column, FindCell(item, column)->text, 1);
      if (edit->CreateEx(WS_EX_CLIENTEDGE, "EDIT", "", style, rect, this, TLC_EDIT)) edit->SetFocus();
      return;
    }
    case TLK_COMBO: {
      EnsureCellVisible(item, column, 1);
      CTreeListFillNotify fill;
      CTreeListChoiceArray entries;
      fill.column = column;
      fill.text = cell->text;
      fill.entries = &entries;
      // A nonzero answer or an empty list cancels the opening.
      if (NotifyParentWith(fill, TLN_FILLCOMBO, node) != 0 || entries.GetSize() == 0) return;
      if (!ItemExists(item) || !GetCellTextRect(item, column, &rect)) return;
      ::IntersectRect(&rect, &rect, &client);
      const int height = rect.bottom - rect.top;
      // A combo box's creation height includes its list. Ten more cell heights are added for it: a
      // 20 pixel cell gives 220 in total.
      RECT dropped = rect;
      dropped.bottom += 10 * height;
      CInplaceCombo* combo = new CInplaceCombo(item, column, entries, fill.selected);
      combo->m_backgroundColor = m_backgroundColor;
      combo->m_textColor = m_textColor;
      combo->m_alignment = m_columns[column].alignment;
      LOGFONTA description;
      HFONT font = (HFONT)SendMessage(WM_GETFONT);
      if (font != NULL && ::GetObjectA(font, sizeof(description), &description)) {
        if (node->flags & TLF_BOLD) description.lfWeight = FW_BOLD;
        combo->m_font.CreateFontIndirect(&description);
      }
      if (!combo->CreateEx(0, "COMBOBOX", "",
                           WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_BORDER | CBS_DROPDOWNLIST |
                               CBS_DISABLENOSCROLL,
                           dropped, this, TLC_COMBO)) {
        return;
      }
      RECT closed;
      combo->GetWindowRect(&closed);
      const int field = combo->GetItemHeight(-1);
      // The frame's share is the closed height less the field height, and the field gets what
      // remains of the cell. For a 20 pixel cell, a closed height of 24 and a field of 18, the
      // frame takes 6 and the field becomes 14.
      const int wanted = height - ((closed.bottom - closed.top) - field);
      if (wanted > 0) combo->SetItemHeight(-1, wanted);
      combo->SetFocus();
      return;
    }
    case TLK_BUTTON: {
      CInplaceButton* live = CInplaceButton::GetLive();
      // With a button already open, a further activation presses it instead of creating a second
      // one; the mouse counts as Enter.
      if (live != NULL) {
        live->Close(trigger == -1 ? VK_RETURN : (UINT)trigger);
        return;
      }
      if (!GetCellTextRect(item, column, &rect)) return;
      ::IntersectRect(&rect, &rect, &client);
      const int side = rect.bottom - rect.top;
      RECT square = {rect.right - side, rect.top, rect.right, rect.bottom};
      CInplaceButton* button = new CInplaceButton(item, column, "...");
      if (!button->Create("...", WS_CHILD | WS_VISIBLE, square, this, TLC_BUTTON)) return;
      // Set only once the window exists; OnChildNotify clears the mark when the button reports its
      // end.
      SetCellEditing(item, column, 1);
      button->SetFocus();
      return;
    }
    case TLK_LINK: {
      EnsureCellVisible(item, column, 1);
      CTreeListNotify record;
      record.column = column;
      record.itemData = trigger == 1 ? VK_RETURN : (UINT)trigger;
      if (record.itemData == VK_RETURN || record.itemData == VK_SPACE) {
        // The check field serves as the link's pressed look. UpdateWindow paints it at once, as
        // the pause would otherwise pass before any repaint. The cell is then looked up again
        // before the look is reset.
        cell->check = 1;
        RedrawItem(item);
        UpdateWindow();
        ::Sleep(200);
        if (FindCell(item, column) != NULL) FindCell(item, column)->check = 0;
        RedrawItem(item);
      }
      NotifyParentWith(record, TLN_BUTTONCLICK, node, TRUE);
      return;
    }
    case TLK_HOTKEY: {
      EnsureCellVisible(item, column, 1);
      CString text = cell->text;
      // Unlike for text cells, the answer is a CHotkey pointer that passes to this side; null or
      // -1 means no editing. If the item has gone by then, the object is deleted here, otherwise
      // the editor receives it.
      CHotkey* value = (CHotkey*)NotifyParent(TLN_BEGINEDIT, node, &text, 0);
      if (value == NULL || value == (CHotkey*)(INT_PTR)-1) return;
      if (!ItemExists(item) || !GetCellTextRect(item, column, &rect)) {
        delete value;
        return;
      }
      rect.top -= 1;
      rect.right += 1;
      rect.bottom += 1;
      CHotkeyEdit* editor = new CHotkeyEdit(item, column, value);
      editor->m_backgroundColor = m_backgroundColor;
      editor->m_textColor = m_textColor;
      LOGFONTA description;
      HFONT font = (HFONT)SendMessage(WM_GETFONT);
      if (font != NULL && ::GetObjectA(font, sizeof(description), &description)) {
        if (node->flags & TLF_BOLD) description.lfWeight = FW_BOLD;
        editor->m_font.CreateFontIndirect(&description);
      }
      if (!editor->Create("", WS_CHILD | WS_VISIBLE | SS_NOTIFY, rect, this, TLC_HOTKEY)) return;
      editor->SetFocus();
      editor->Invalidate();
      return;
    }
    case TLK_SLIDER: {
      EnsureCellVisible(item, column, 1);
      CString text = cell->text;
      // The control id in the value tells the parent that a slider is asking. Its answer holds the
      // slider's bounds, and -1 is turned into 0 so that it is not read as bounds.
      const LRESULT range = NotifyParent(TLN_BEGINEDIT, node, &text, TLC_SLIDER);
      if (!ItemExists(item) || !GetCellTextRect(item, column, &rect)) return;
      ::InflateRect(&rect, 2, 2);
      const DWORD bounds = range == -1 ? 0 : (DWORD)range;
      // The starting position is the number at the front of the cell's text; text without one
      // starts at 0.
      CInplaceSlider* slider =
          new CInplaceSlider(item, column, bounds, atoi(FindCell(item, column)->text));
      if (!slider->CreateOver(rect, this)) return;
      slider->SetFocus();
      return;
    }
    default:
      return;
  }
}
