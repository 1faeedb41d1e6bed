// The options dialog's help texts and tooltips, its keyboard and mouse
// handling, dropped files, Find, the "Additionally" menu, the section
// action buttons and expanding the sections.
#include "controls/OptionsDialog.h"

#include <shellapi.h>

#include <utility>
#include <vector>


#include "resources/controls/OptionsDialogIds.h"
#include "support/Menus.h"
#include "support/TextHelpers.h"
#include "support/Translation.h"

namespace {

// The text goes through TranslateText, while the suffix is appended as it stands, so key names
// such as "(Ctrl-Enter)" are not looked up for translation.
struct ToolText {
  int id;
  const char* text;
  const char* suffix;
};

// One table serves two uses: UpdateControlTexts turns it into tooltips, and a mouse click on a
// control shows the same text in the description area through PreTranslateMessage.
const ToolText kTools[] = {
    {IDC_OPTIONS_LIST, "Preferences", ""},
    {IDC_OPTIONS_ADDITIONALLY, "Click here to popup menu with additional actions", ""},
    {IDOK, "Apply changes and exit dialog", " (Ctrl-Enter)"},
    {IDCANCEL, "Exit dialog without saving changes", " (Esc)"},
    {IDC_OPTIONS_HELP, "Show help page", ""},
    {IDC_OPTIONS_ACTION, "Context-specific action", ""},
    {IDC_OPTIONS_ACTIONS_MENU, "Menu with possible actions", ""},
    {IDC_OPTIONS_APPLY, "Apply options", ""},
    {IDC_OPTIONS_FIND_TEXT, "Find Option", ""},
    {IDC_OPTIONS_FIND, "Find Option", ""},
};

// Returns an empty string for an id that is not in the table, which callers treat as having
// nothing to show.
CString ToolTextOf(int id) {
  for (const ToolText& tool : kTools) {
    if (tool.id == id) return TranslateText(tool.text) + tool.suffix;
  }
  return CString();
}

// GetKeyState reports "down" in the high bit and the toggle state in the low bit, so the mask is
// needed: a result of 1 means toggled but not held, and gives FALSE here.
BOOL KeyHeld(int key) { return (::GetKeyState(key) & 0x8000) != 0; }

CString Lower(const CString& text) {
  CString lower = text;
  lower.MakeLower();
  return lower;
}

}  // namespace

// Can be called again to relabel everything with whatever TranslateText then returns. The first
// call registers the tools and later calls only replace their tip texts.
void COptionsDialog::UpdateControlTexts() {
  for (const ToolText& tool : kTools) {
    CWnd* control = GetDlgItem(tool.id);
    if (control == NULL || m_ToolTip.m_hWnd == NULL) continue;
    if (!m_toolsAdded) m_ToolTip.AddTool(control, ToolTextOf(tool.id));
    else m_ToolTip.UpdateTipText(ToolTextOf(tool.id), control);
  }
  // Set even when the loop skipped every control, so the tooltip window has to exist before the
  // first call; later calls take the update branch only.
  m_toolsAdded = TRUE;
  SetDlgItemText(IDC_OPTIONS_APPLY, TranslateText("Apply"));
  SetDlgItemText(IDC_OPTIONS_FRAME, TranslateText("Description"));
  SetDlgItemText(IDOK, TranslateText(m_Desc->okText));
  SetDlgItemText(IDCANCEL, TranslateText(m_Desc->cancelText));
  SetDlgItemText(IDC_OPTIONS_ADDITIONALLY, TranslateText(m_Desc->additionallyText) + "...");
  SetDlgItemText(IDC_OPTIONS_HELP, TranslateText(m_Desc->helpText));
  SetDlgItemText(IDC_OPTIONS_FIND, TranslateText("Find"));
}

// Builds two texts: d for the description area and t for the tooltip. Both stay untouched when the
// item is missing, so callers pass in empty strings and test for that. The option is taken from
// column 1 whichever column was asked for, because the value cell carries it.
void COptionsDialog::GetItemHelpTexts(HTLITEM item, int column, CString& d, CString& t) {
  if (item == TLI_NONE || !m_OptionsList.ItemExists(item)) return;
  COptionItem* option = GetCellOption(item, 1);
  const BOOL hasChildren = m_OptionsList.GetChildCount(item) > 0;
  BOOL hint = TRUE;
  if (option != NULL) {
    d = column == 0 ? option->description : option->Describe();
  } else {
    hint = FALSE;
  }
  // A negative column means no particular cell; the name column then supplies the cell text.
  const CString cellText = m_OptionsList.GetItemText(item, column < 0 ? 0 : column);
  if (d.IsEmpty()) d = cellText;
  // The cell text is put on a line of its own unless the description already contains it. A cell
  // "Font" with the description "Used in lists" gives "Font\nUsed in lists", while "Font used in
  // lists" stays as it is.
  if (d.Find(cellText) < 0) d = cellText + "\n" + d;
  // Copied before the notes below are appended, so the remarks about children and double-clicking
  // reach only the description area.
  t = d;
  if (column == 0) {
    t = cellText;
    // A check row is switched in its name cell, so the advice to edit the right column is dropped
    // and the tip describes the option's state instead, or repeats the name if there is no such
    // text.
    if (option != NULL && m_OptionsList.GetCellFlags(item, 0, 0) == TLK_CHECK) {
      hint = FALSE;
      t = option->Describe();
      if (t.IsEmpty()) t = cellText;
    }
  }
  if (hasChildren) {
    if (!d.IsEmpty()) d += "; ";
    d += TranslateText("This item has additional options, Expand it to see them");
  }
  // The edit advice stays only for value cells with some kind of editor other than a combo box. A
  // row without an option has already lost it above.
  const unsigned valueFlags = m_OptionsList.GetCellFlags(item, 1, 0);
  if (valueFlags == 0 || valueFlags == TLK_COMBO) hint = FALSE;
  if (hint) {
    if (valueFlags == TLK_HOTKEY) d += CString(" (") + TranslateText("Hotkey") + ")";
    if (!d.IsEmpty()) d += "; ";
    d += TranslateText(column == 0 ? "Double-click right column to edit value"
                                   : "Double-click cell to edit value");
  }
}

// With no help text for the item, the name of the selected section is shown instead. If no section
// is selected either, the description is cleared.
void COptionsDialog::ShowDescriptionFor(HTLITEM item, int column) {
  CString d, t;
  GetItemHelpTexts(item, column, d, t);
  if (d.IsEmpty() && t.IsEmpty() && m_LList.GetSelectedItem() != TLI_NONE) {
    d = m_LList.GetItemText(m_LList.GetSelectedItem(), 0);
  }
  SetDescriptionText(d);
}

// Sees messages for the dialog and its child windows before they are dispatched. TRUE means the
// message is used up, FALSE lets it go on to its window. The order of the tests matters, since the
// earlier ones take keys away from the later ones.
BOOL COptionsDialog::PreTranslateMessage(MSG* msg) {
  // Comes before any return, because the tooltip control learns of mouse movement only from the
  // messages relayed to it.
  if (m_ToolTip.m_hWnd != NULL) m_ToolTip.RelayEvent(msg);
  const int id = msg->hwnd != NULL ? ::GetDlgCtrlID(msg->hwnd) : 0;
  const BOOL inOptions = msg->hwnd == m_OptionsList.m_hWnd;
  const BOOL inSections = msg->hwnd == m_LList.m_hWnd;
  // A hotkey editor must receive combinations such as Ctrl-Enter or Esc as input, so its keys
  // bypass both the shortcuts below and the base class's dialog handling.
  if ((msg->message == WM_KEYDOWN || msg->message == WM_KEYUP) && id == TLC_HOTKEY) return FALSE;

  if (msg->message == WM_KEYDOWN) {
    const UINT key = (UINT)msg->wParam;
    // Tested before the find box, so Ctrl-Enter confirms the dialog even while a search word is
    // being typed.
    if (key == VK_RETURN && KeyHeld(VK_CONTROL)) {
      OnOK();
      return TRUE;
    }
    if (key == VK_RETURN && id == IDC_OPTIONS_FIND_TEXT) {
      FindOption();
      return TRUE;
    }
    if (key == VK_ESCAPE && ::GetParent(msg->hwnd) != m_OptionsList.m_hWnd &&
        ::GetParent(msg->hwnd) != m_LList.m_hWnd) {
      // Esc inside an in-place editor ends that editor only.
      OnCancelCommand();
      return TRUE;
    }
    // Enter and Space go straight to the focused window, which keeps the base class from turning
    // Enter into a press of the default button. Space in an in-place text editor is exempt, so
    // that it takes the normal route and is typed as a character.
    if (key == VK_RETURN || (key == VK_SPACE && id != TLC_EDIT)) {
      HWND focus = ::GetFocus();
      if (focus != NULL) {
        ::SendMessageA(focus, msg->message, msg->wParam, msg->lParam);
        return TRUE;
      }
    }
    // In the name column, Left and Backspace both work as a toggle: a collapsed row opens and any
    // other row closes. In the value column they keep their usual meaning.
    if (inOptions && (key == VK_LEFT || key == VK_BACK) &&
        m_OptionsList.GetSelectedItem() != TLI_NONE && m_OptionsList.GetCurrentColumn() == 0) {
      const HTLITEM item = m_OptionsList.GetSelectedItem();
      if (m_OptionsList.IsItemCollapsed(item)) m_OptionsList.ExpandItem(item, 0, 1);
      else m_OptionsList.CollapseItem(item, 0);
      return TRUE;
    }
  }

  if (msg->message == WM_RBUTTONUP && inSections) {
    // The casts to short keep the sign of client coordinates: a low word of 0xFFFB is -5, not
    // 65531.
    POINT point = {(short)LOWORD(msg->lParam), (short)HIWORD(msg->lParam)};
    int column = 0;
    const int row = m_LList.HitTestCell(point, &column);
    // The clicked section is selected first, because the menu that follows lists the actions of
    // the current section. A click below the last row leaves the selection alone and still opens
    // the menu.
    if (row >= 0) SelectSection(m_LList.GetItemFromRow(row), 0);
    ShowAdditionalMenu(1);
    return TRUE;
  }

  if (msg->message == WM_MOUSEMOVE || msg->message == WM_LBUTTONDOWN) {
    const BOOL click = msg->message == WM_LBUTTONDOWN;
    CString d;
    if (inOptions || inSections) {
      POINT screen;
      ::GetCursorPos(&screen);
      // The screen position is kept apart because ScreenToClient overwrites its argument and the
      // section list needs its own conversion from the same starting point.
      POINT point = screen;
      m_OptionsList.ScreenToClient(&point);
      int column = 0;
      const int row = inOptions ? m_OptionsList.HitTestCell(point, &column) : -1;
      if (row >= 0) {
        // Mouse moves within one cell are ignored, so the texts are not rebuilt and the tip does
        // not flicker. A click always gets through, since the description area needs d even when
        // the cell is unchanged.
        if (click || row != m_lastOptionRow || column != m_lastOptionColumn) {
          m_lastOptionRow = row;
          m_lastOptionColumn = column;
          CString t;
          GetItemHelpTexts(m_OptionsList.GetItemFromRow(row), column, d, t);
          m_ToolTip.Pop();
          // Only a one-line tip is shortened to 100; a text with line breaks is left whole.
          if (t.Find('\n') < 0) t = ShortenForDisplay(t, 100, 0);
          m_ToolTip.UpdateTipText(t, &m_OptionsList);
        }
      } else if (inSections) {
        point = screen;
        m_LList.ScreenToClient(&point);
        const int sectionRow = m_LList.HitTestCell(point, &column);
        if (sectionRow >= 0 &&
            (click || sectionRow != m_lastSectionRow || column != m_lastSectionColumn)) {
          m_lastSectionRow = sectionRow;
          m_lastSectionColumn = column;
          d = m_LList.GetItemText(m_LList.GetItemFromRow(sectionRow), column);
        }
      }
    } else if (click || id != m_lastControl) {
      m_lastControl = id;
      d = ToolTextOf(id);
    }
    // Hovering changes at most the tooltip. The description area follows clicks only.
    if (!d.IsEmpty() && click) SetDescriptionText(d);
  }

  if (msg->message == WM_DROPFILES) {
    HandleDrop((HDROP)msg->wParam);
    // HandleDrop has released the drop handle by now, so the message must not travel on to a
    // window that would use it again.
    return TRUE;
  }

  if (msg->message == WM_LBUTTONDOWN && inSections) {
    POINT point = {(short)LOWORD(msg->lParam), (short)HIWORD(msg->lParam)};
    int column = 0;
    const int row = m_LList.HitTestCell(point, &column);
    const HTLITEM entry = row >= 0 ? m_LList.GetItemFromRow(row) : TLI_NONE;
    // m_LastSectionClicked is shared with the arrow keys below, so a section is selected once
    // however it was reached, and a repeated click on it goes on to the list as an ordinary click.
    if (entry != TLI_NONE && entry != m_LastSectionClicked) {
      m_LastSectionClicked = entry;
      // When the expand button was not hit, the section is made current here and the click is
      // consumed. A hit on the button lets the click through to the list, which can then fold or
      // unfold the entry.
      const BOOL reveal = m_LList.HitTestExpandButton(entry, point.x, point.y) == 0;
      SelectSection(entry, reveal);
      if (reveal) {
        m_LList.SetCurrentItem(entry, 1, 1);
        return TRUE;
      }
    }
  }

  // The base class runs first because its dialog handling delivers the arrow key to the focused
  // list. Only afterwards do the selection calls below return the new row rather than the old one.
  const BOOL handled = CDialog::PreTranslateMessage(msg);
  if (handled && msg->message == WM_KEYDOWN && (msg->wParam == VK_UP || msg->wParam == VK_DOWN)) {
    const HTLITEM entry = m_LList.GetSelectedItem();
    if (::GetFocus() == m_LList.m_hWnd && entry != TLI_NONE && entry != m_LastSectionClicked) {
      m_LastSectionClicked = entry;
      SelectSection(entry, 1);
    }
    ShowDescriptionFor(m_OptionsList.GetSelectedItem(), m_OptionsList.GetCurrentColumn());
  }
  return handled;
}

// Cells in column 1 store the option's index in m_Options as their data. The index argument may be
// NULL and is written only when an option is found.
COptionItem* COptionsDialog::GetOptionAtCursor(int* index) {
  POINT point;
  ::GetCursorPos(&point);
  m_OptionsList.ScreenToClient(&point);
  int column = 0;
  const int row = m_OptionsList.HitTestCell(point, &column);
  if (row < 0) return NULL;
  const int found = (int)(INT_PTR)m_OptionsList.GetCellData(m_OptionsList.GetItemFromRow(row), 1);
  COptionItem* option = GetOption(found);
  if (option != NULL && index != NULL) *index = found;
  return option;
}

// Uses the cursor position to find the target row, and only a string option accepts a drop. When
// several files are dropped, the first one is taken. The handle is released on every path, whether
// or not the drop was used.
void COptionsDialog::HandleDrop(HDROP drop) {
  COptionItem* option = GetOptionAtCursor(NULL);
  if (option != NULL && option->type == kOptionString && ::DragQueryFileA(drop, 0xFFFFFFFF, NULL, 0) > 0) {
    // The path is taken whole, up to the longest path.
    char path[MAX_PATH + 1] = {0};
    ::DragQueryFileA(drop, 0, path, sizeof(path));
    // An edit like a typed one: OK or Apply writes it.
    CStringOption* text = (CStringOption*)option;
    text->current = path;
    SetValueText(option, text->current);
    MarkOptionChanged(option);
  }
  ::DragFinish(drop);
}

// Each call moves one match further for the same word and wraps round at the end; a different word
// starts again from the first match. Case is ignored because both sides are lowered before
// comparing.
void COptionsDialog::FindOption() {
  CString word;
  GetDlgItemText(IDC_OPTIONS_FIND_TEXT, word);
  word.MakeLower();
  if (word.IsEmpty()) {
    ::MessageBoxA(m_hWnd,
                  TranslateText("Type single word from option title or description first to "
                                "quickly move to corresponding section"),
                  NULL, MB_OK);
    return;
  }
  HWND box = ::GetDlgItem(m_hWnd, IDC_OPTIONS_FIND_TEXT);
  // Read before the box is disabled, as a disabled window cannot hold the focus and the question
  // could not be answered later.
  const BOOL typing = ::GetFocus() == box;
  ::EnableWindow(box, FALSE);
  if (word != m_lastWord) m_lastMatch = m_lastMatchRow = TLI_NONE;
  m_lastWord = word;
  // Matches in display order: the section entries, then the option rows
  // with the section they belong to.
  std::vector<std::pair<HTLITEM, HTLITEM>> matches;
  for (int row = 0; row < m_LList.CListCtrl::GetItemCount(); ++row) {
    const HTLITEM entry = m_LList.GetItemFromRow(row);
    if (Lower(m_LList.GetItemText(entry, 0)).Find(word) >= 0) matches.push_back({entry, TLI_NONE});
  }
  // Display order of the option tree: depth first from the top-level rows.
  std::vector<HTLITEM> ordered;
  std::vector<HTLITEM> stack;
  // Children are pushed last to first so that the first one is popped first. For A with children
  // A1 and A2, followed by B, the stack holds B, A; popping A adds A2, A1; the resulting order is
  // A, A1, A2, B.
  for (int i = m_OptionsList.GetChildCount(TLI_ROOT) - 1; i >= 0; --i) {
    stack.push_back(m_OptionsList.GetChildItem(TLI_ROOT, i));
  }
  while (!stack.empty()) {
    const HTLITEM item = stack.back();
    stack.pop_back();
    ordered.push_back(item);
    for (int i = m_OptionsList.GetChildCount(item) - 1; i >= 0; --i) {
      stack.push_back(m_OptionsList.GetChildItem(item, i));
    }
  }
  for (HTLITEM item : ordered) {
    if (Lower(m_OptionsList.GetItemText(item, 0)).Find(word) < 0 &&
        Lower(m_OptionsList.GetItemText(item, 1)).Find(word) < 0) {
      continue;
    }
    HTLITEM entry = TLI_NONE;
    // Climbs from the matching row to the nearest ancestor, or the row itself, that has an entry
    // in the section list. A row without one is left out of the matches, as there would be no
    // section to select.
    for (HTLITEM up = item; up != TLI_NONE && up != TLI_ROOT && entry == TLI_NONE;
         up = m_OptionsList.GetParentItem(up)) {
      entry = GetSectionEntry(up);
    }
    if (entry != TLI_NONE) matches.push_back({entry, item});
  }
  // The match after the last one, from the first again past the end.
  size_t next = 0;
  for (size_t i = 0; i < matches.size(); ++i) {
    // Both halves must agree, since many rows can share one section. With three matches and the
    // last one shown at position 2, next becomes 3 and wraps to 0. If the earlier match is gone,
    // next stays 0.
    if (matches[i].first == m_lastMatch && matches[i].second == m_lastMatchRow) next = i + 1;
  }
  if (next >= matches.size()) next = 0;
  m_lastMatch = m_lastMatchRow = TLI_NONE;
  if (!matches.empty()) {
    m_lastMatch = matches[next].first;
    m_lastMatchRow = matches[next].second;
    SelectSection(m_lastMatch, 1);
    if (m_lastMatchRow != TLI_NONE && m_OptionsList.ItemExists(m_lastMatchRow)) {
      m_OptionsList.EnsureCellVisible(m_lastMatchRow, 0, 1);
      m_OptionsList.SetCurrentItem(m_lastMatchRow, 1, 0);
    }
  }
  ::EnableWindow(box, TRUE);
  // Enter in the find box goes on to the next match.
  if (typing) ::SetFocus(box);
}

// Takes ownership of the menu and destroys it before any command runs. Commands 1 to 3 are the
// fixed entries and count only for the "Additionally" menu; from 100 on, the command is 100 plus
// an index in m_MenuActions, so 103 runs the action at index 3.
void COptionsDialog::ShowMenuAt(HMENU menu, POINT at, int additional) {
  PostMessage(WM_NULL);
  ::SetForegroundWindow(m_hWnd);
  const UINT command = (UINT)::TrackPopupMenu(menu, TPM_RIGHTBUTTON | TPM_RETURNCMD | TPM_NONOTIFY,
                                              at.x, at.y, 0, m_hWnd, NULL);
  ::DestroyMenu(menu);
  if (command == 0) return;
  if (additional && command == 1) ResetOptionsToDefaults();
  if (additional && command == 2) ExpandAllSections();
  if (additional && command == 3) CollapseAllSections();
  if (command >= 100) {
    const int position = (int)command - 100;
    if (position < m_MenuActions.GetSize()) {
      CActionOption* action = (CActionOption*)m_MenuActions[position];
      if (action->callback != NULL) action->callback(action->param, this);
    }
  }
}

// Opened at the cursor, the menu starts with the actions of the current section; opened from the
// button, it leaves them out. Actions tied to no item follow the fixed commands in both cases.
void COptionsDialog::ShowAdditionalMenu(int atCursor) {
  HMENU menu = ::CreatePopupMenu();
  if (atCursor && m_CurrentSectionFolder != TLI_NONE) {
    int index = -1;
    BOOL any = FALSE;
    for (int n = 1; GetSectionAction(m_CurrentSectionFolder, n, &index) != NULL; ++n) {
      CActionOption* action = (CActionOption*)m_MenuActions[index];
      AddMenuItem(menu, 100 + index, action->description, NULL, FALSE, NULL, FALSE, FALSE, FALSE);
      any = TRUE;
    }
    if (any) ::AppendMenuA(menu, MF_SEPARATOR, 0, NULL);
  }
  AddMenuItem(menu, 1, TranslateText("Reset to defaults"), NULL, FALSE, NULL, FALSE, FALSE, FALSE);
  ::AppendMenuA(menu, MF_SEPARATOR, 0, NULL);
  AddMenuItem(menu, 2, TranslateText("Expand all folders"), NULL, FALSE, NULL, FALSE, FALSE, FALSE);
  AddMenuItem(menu, 3, TranslateText("Collapse all folders"), NULL, FALSE, NULL, FALSE, FALSE, FALSE);
  BOOL separated = FALSE;
  for (int i = 0; i < m_MenuActions.GetSize(); ++i) {
    CActionOption* action = (CActionOption*)m_MenuActions[i];
    if (action->item != TLI_NONE) continue;
    // The separator is added with the first unattached action, so a menu without such actions does
    // not end in a stray line.
    if (!separated) ::AppendMenuA(menu, MF_SEPARATOR, 0, NULL);
    separated = TRUE;
    AddMenuItem(menu, 100 + i, action->description, NULL, FALSE, NULL, FALSE, FALSE, FALSE);
  }
  POINT at;
  if (atCursor) {
    ::GetCursorPos(&at);
  } else {
    RECT button;
    ::GetWindowRect(::GetDlgItem(m_hWnd, IDC_OPTIONS_ADDITIONALLY), &button);
    at.x = button.right;
    at.y = button.top;
  }
  ShowMenuAt(menu, at, 1);
}

// Returns the n-th action, counted from 1, that belongs to the folder or to the folder of its
// parent section. Callers raise n until NULL comes back. Numbering follows m_MenuActions, so a
// parent's action can come before the folder's own.
CActionOption* COptionsDialog::GetSectionAction(HTLITEM folder, int n, int* index) {
  if (folder == TLI_NONE) return NULL;
  HTLITEM parentFolder = TLI_NONE;
  const HTLITEM entry = GetSectionEntry(folder);
  if (entry != TLI_NONE) {
    const HTLITEM parentEntry = m_LList.GetParentItem(entry);
    // A parent that is the root or m_RootSection contributes no actions, so parentFolder stays
    // TLI_NONE for top-level sections.
    if (parentEntry != TLI_ROOT && parentEntry != m_RootSection && parentEntry != TLI_NONE) {
      parentFolder = (HTLITEM)m_LList.GetCellData(parentEntry, 0);
    }
  }
  int seen = 0;
  for (int i = 0; i < m_MenuActions.GetSize(); ++i) {
    CActionOption* action = (CActionOption*)m_MenuActions[i];
    // This test has to come first: with parentFolder still TLI_NONE, an unattached action would
    // otherwise compare equal to it and show up in every top-level section.
    if (action->item == TLI_NONE) continue;
    if (action->item != folder && action->item != parentFolder) continue;
    if (++seen == n) {
      if (index != NULL) *index = i;
      return action;
    }
  }
  return NULL;
}

// Labels the action button with the first action and shows the menu button beside it only when
// there is a second one. Returns 0 if no real folder was given, otherwise 1.
int COptionsDialog::ShowSectionActions(HTLITEM folder) {
  if (folder == TLI_NONE || folder == TLI_ROOT) {
    HideSectionActions();
    return 0;
  }
  m_CurrentSectionFolder = folder;
  CActionOption* first = GetSectionAction(folder, 1, NULL);
  if (first == NULL) {
    HideSectionActions();
    return 1;
  }
  SetDlgItemText(IDC_OPTIONS_ACTION, first->description);
  ::ShowWindow(::GetDlgItem(m_hWnd, IDC_OPTIONS_ACTION), SW_SHOW);
  ::ShowWindow(::GetDlgItem(m_hWnd, IDC_OPTIONS_ACTIONS_MENU),
               GetSectionAction(folder, 2, NULL) != NULL ? SW_SHOW : SW_HIDE);
  // The layout rule is switched only when the buttons change between hidden and shown, so moving
  // between two sections with actions does not touch the layout.
  if (m_ActionButtonsHidden) {
    m_ActionButtonsHidden = 0;
    m_Layout.SetJumpRule(m_ActionJumpRule, 0);
  }
  return 1;
}

int COptionsDialog::HideSectionActions() {
  ::ShowWindow(::GetDlgItem(m_hWnd, IDC_OPTIONS_ACTION), SW_HIDE);
  ::ShowWindow(::GetDlgItem(m_hWnd, IDC_OPTIONS_ACTIONS_MENU), SW_HIDE);
  if (m_ActionButtonsHidden != 1) {
    m_ActionButtonsHidden = 1;
    m_Layout.SetJumpRule(m_ActionJumpRule, 1);
  }
  return 1;
}

// Looks the action up again at click time; it is the same first action whose description
// ShowSectionActions put on the button.
void COptionsDialog::OnSectionAction() {
  CActionOption* action = GetSectionAction(m_CurrentSectionFolder, 1, NULL);
  if (action != NULL && action->callback != NULL) action->callback(action->param, this);
}

void COptionsDialog::OnSectionActionsMenu() {
  if (m_CurrentSectionFolder == TLI_NONE) return;
  HMENU menu = ::CreatePopupMenu();
  int index = -1;
  // Menu commands are the action numbers themselves. They start at 1, which leaves 0 free as
  // TrackPopupMenu's answer for a cancelled menu.
  for (int n = 1; GetSectionAction(m_CurrentSectionFolder, n, &index) != NULL; ++n) {
    AddMenuItem(menu, n, ((CActionOption*)m_MenuActions[index])->description, NULL, FALSE, NULL,
                FALSE, FALSE, FALSE);
  }
  RECT button;
  ::GetWindowRect(::GetDlgItem(m_hWnd, IDC_OPTIONS_ACTIONS_MENU), &button);
  PostMessage(WM_NULL);
  ::SetForegroundWindow(m_hWnd);
  const int command = (int)::TrackPopupMenu(menu, TPM_RIGHTBUTTON | TPM_RETURNCMD | TPM_NONOTIFY,
                                            button.right, button.top, 0, m_hWnd, NULL);
  ::DestroyMenu(menu);
  CActionOption* action = command > 0 ? GetSectionAction(m_CurrentSectionFolder, command, NULL) : NULL;
  if (action != NULL && action->callback != NULL) action->callback(action->param, this);
}

// A maxDepth of 0 means no limit. With maxDepth 1, the children of the starting entry are changed
// at depth 0 and the recursive call returns at once at depth 1.
void COptionsDialog::ExpandSections(HTLITEM entry, int collapse, int maxDepth, int depth) {
  if (maxDepth > 0 && depth >= maxDepth) return;
  for (int i = 0; i < m_LList.GetChildCount(entry); ++i) {
    const HTLITEM child = m_LList.GetChildItem(entry, i);
    if (collapse) m_LList.CollapseItem(child, 0);
    else m_LList.ExpandItem(child, 0, 1);
    ExpandSections(child, collapse, maxDepth, depth + 1);
  }
}

void COptionsDialog::ExpandAllSections() {
  // The dialog takes no input while the tree is being changed, and is enabled again afterwards.
  EnableWindow(FALSE);
  ExpandSections(TLI_ROOT, 0, 0);
  EnableWindow(TRUE);
}

void COptionsDialog::CollapseAllSections() {
  HCURSOR old = ::SetCursor(::LoadCursor(NULL, IDC_WAIT));
  EnableWindow(FALSE);
  m_LList.SendMessage(WM_SETREDRAW, FALSE);
  ExpandSections(TLI_ROOT, 1, 0);
  m_LList.SendMessage(WM_SETREDRAW, TRUE);
  // Turning redraw back on does not repaint what changed in the meantime, so the list has to be
  // invalidated explicitly.
  m_LList.Invalidate();
  EnableWindow(TRUE);
  ::SetCursor(old);
}
