// The options dialog's records at work: the editing protocol with the
// option list, the group marks, applying, refreshing, resetting and
// removing options.
#include "controls/OptionsDialog.h"

#include "controls/PopupMonthCal.h"
#include "resources/controls/OptionsDialogIds.h"
#include "support/FontDescription.h"
#include "support/TextHelpers.h"
#include "support/Translation.h"

namespace {

// Values are compared only when both dates are valid. Two null dates count as equal, and a null
// date differs from any valid one.
BOOL SameDate(const COleDateTime& a, const COleDateTime& b) {
  return a.GetStatus() == b.GetStatus() && (a.GetStatus() != COleDateTime::valid || a == b);
}

}  // namespace

// Changes the visible cell only. The option's current value and the mark of its group are left to
// the caller, and an option whose row is gone is ignored.
void COptionsDialog::SetValueText(COptionItem* option, const char* text) {
  if (option != NULL && m_OptionsList.ItemExists(option->item)) {
    m_OptionsList.SetItemText(option->item, 1, text);
  }
}

// Paints the value cell in the chosen colour with an ink derived from it. The existing item flags
// are read and kept, and the text is written even when it is empty, so that an older colour text
// disappears.
void COptionsDialog::ShowColor(CColorOption* option) {
  const HTLITEM row = option->item;
  m_OptionsList.SetCellColors(row, 1, GetColorCellInk(option->current), option->current);
  m_OptionsList.SetItemFlags(row, m_OptionsList.GetItemFlags(row, 0) | TLF_FRAMED);
  m_OptionsList.SetItemText(row, 1, m_ShowColorText ? FormatColorText(option->current) : CString());
}

// The key -1 asks whether any group has changed, so it cannot serve as the key of a real group.
// ApplyOptions and RefreshOptions give it the matching meaning of "all groups".
int COptionsDialog::IsGroupChanged(int key) {
  if (key == -1) return m_ChangedGroups.GetSize() > 0;
  for (int i = 0; i < m_ChangedGroups.GetSize(); ++i) {
    if ((int)m_ChangedGroups[i] == key) return 1;
  }
  return 0;
}

// Adds the key without looking for duplicates; MarkOptionChanged does that check first. Before the
// window exists only the key is recorded, as there is no caption or Apply button to update.
int COptionsDialog::MarkGroupChanged(int key) {
  m_ChangedGroups.Add((DWORD)key);
  if (m_hWnd != NULL) {
    SetWindowText(m_Desc->caption + " *");
    ::EnableWindow(::GetDlgItem(m_hWnd, IDC_OPTIONS_APPLY), TRUE);
  }
  return 1;
}

// Returns 1 only for the first change in a group. Later edits in the same group find it marked
// already and return 0.
int COptionsDialog::MarkOptionChanged(COptionItem* option) {
  if (option == NULL || IsGroupChanged(option->group)) return 0;
  return MarkGroupChanged(option->group);
}

// Supplies the editor's starting data as an LRESULT whose meaning depends on the option type; 0
// means there is nothing special to pass.
LRESULT COptionsDialog::OnBeginEdit(CTreeListNotify* record) {
  if (record == NULL) return 0;
  COptionItem* option = GetCellOption(record->item, record->column);
  if (option == NULL) return 0;
  // The editor gets a heap copy, so an abandoned edit cannot alter the option. OnValueCommitted
  // deletes the CHotkey that it receives.
  if (option->type == kOptionHotkey) return (LRESULT) new CHotkey(((CHotkeyOption*)option)->current);
  if (record->value == TLC_SLIDER && option->type == kOptionNumber) {
    CNumberOption* number = (CNumberOption*)option;
    // Packs the slider's range with the maximum in the high word and the minimum in the low word:
    // 0 to 100 becomes 0x00640000. Only 16 bits of each limit fit.
    return (LRESULT)(DWORD)(((number->maximum & 0xFFFF) << 16) | (number->minimum & 0xFFFF));
  }
  return 0;
}

// Each entry carries its position in the choice list as its value. An option of another type
// returns 0 with no entries added, while a missing record or option returns -1.
LRESULT COptionsDialog::OnFillCombo(CTreeListFillNotify* record) {
  if (record == NULL) return -1;
  COptionItem* option = GetCellOption(record->item, record->column);
  if (option == NULL) return -1;
  if (option->type != kOptionList || record->entries == NULL) return 0;
  CStringArray parts;
  SplitChoices(((CListOption*)option)->choices, parts);
  for (int i = 0; i < parts.GetSize(); ++i) {
    record->entries->Add({parts[i], i});
    // The first entry that equals the cell text wins, and a selection already set in the record is
    // kept.
    if (record->selected < 0 && parts[i] == record->text) record->selected = i;
  }
  return 0;
}

// Takes an edited value from the list into the option's current field; the program's own variable
// changes only in ApplyOptions. A result of -1 refuses the value, 0 accepts it.
void COptionsDialog::OnValueCommitted(CTreeListNotify* record, LRESULT* result) {
  *result = -1;
  if (record == NULL) return;
  // The calendar names its own column; its value belongs to column 1.
  const int column = record->hdr.code == TLN_CALENDARCOMMIT ? 1 : record->column;
  COptionItem* option = GetCellOption(record->item, column < 0 ? 1 : column);
  if (option == NULL) return;
  *result = 0;
  switch (option->type) {
    case kOptionBool:
      ((CBoolOption*)option)->current = (int)record->value;
      MarkOptionChanged(option);
      break;
    case kOptionString:
      ((CStringOption*)option)->current = record->text;
      MarkOptionChanged(option);
      break;
    case kOptionNumber: {
      CNumberOption* number = (CNumberOption*)option;
      const int n = atoi(record->text);
      // Formatting the parsed number again exposes input that atoi would let through: "12x" parses
      // as 12 and "007" as 7, but neither equals its formatted text. Such input gets the same
      // message as a number out of range, and the old value stays.
      if (FormatString("%i", n) != record->text || n < number->minimum || n > number->maximum) {
        const CString message = TranslateText("Value must be between") + " " +
                                FormatString("%i", number->minimum) + " " +
                                TranslateText("and") + " " + FormatString("%i", number->maximum);
        ::MessageBoxA(m_hWnd, message, NULL, MB_OK);
        *result = -1;
        return;
      }
      number->current = n;
      MarkOptionChanged(option);
      break;
    }
    case kOptionList: {
      CListOption* list = (CListOption*)option;
      const int index = list->FindChoice(record->text);
      // A text that matches no choice leaves the option unchanged and its group unmarked, yet the
      // result remains 0.
      if (index >= 0) {
        list->current = index;
        MarkOptionChanged(option);
      }
      break;
    }
    case kOptionHotkey: {
      CHotkey* value = (CHotkey*)record->value;
      if (value == NULL) break;
      CHotkeyOption* hotkey = (CHotkeyOption*)option;
      hotkey->current = *value;
      // The record's text is replaced with the formatted hotkey, so the list receives the same
      // wording that RefreshOption writes.
      record->text = FormatHotkeyCellText(hotkey->current);
      MarkOptionChanged(option);
      // The value has been copied into the option, and the heap object passed in the record ends
      // its life here.
      delete value;
      break;
    }
    case kOptionDate: {
      const DWORD packed = (DWORD)record->value;
      CDateOption* date = (CDateOption*)option;
      // The low 16 bits hold the year, the next 8 the month and the top 8 the day: 0x0F0307E8 is
      // year 2024, month 3, day 15.
      date->current = COleDateTime(packed & 0xFFFF, (packed >> 16) & 0xFF, (packed >> 24) & 0xFF, 0, 0, 0);
      SetValueText(option, FormatDateCellText(date->current));
      MarkOptionChanged(option);
      break;
    }
    // Colours, fonts and actions are not committed as cell values; OnButtonPressed deals with
    // them.
    default:
      *result = -1;
      break;
  }
}

// Runs whatever the cell's button stands for: a callback, a colour or font chooser, or a calendar.
// Colour and font choices are stored as pending values, and only when the chooser is closed with
// OK.
LRESULT COptionsDialog::OnButtonPressed(CTreeListNotify* record) {
  if (record == NULL || m_ButtonHandlerBusy) return -1;
  COptionItem* option = GetCellOption(record->item, record->column < 0 ? 1 : record->column);
  // On a string row the button belongs to the option bound to column 0, so that one replaces the
  // string option.
  if (option != NULL && option->type == kOptionString) option = GetCellOption(record->item, 0);
  if (option == NULL) return -1;
  // Choosers and callbacks can run their own message loops, during which another press could
  // arrive; the counter makes that press return -1. Every path below must therefore leave the
  // switch with break, because a return would skip the decrement.
  ++m_ButtonHandlerBusy;
  LRESULT result = 0;
  switch (option->type) {
    case kOptionAction: {
      CActionOption* action = (CActionOption*)option;
      // The callback's result decides whether its group counts as changed; zero leaves the marks
      // as they are.
      if (action->callback != NULL && action->callback(action->param, this)) {
        MarkGroupChanged(action->group);
      }
      break;
    }
    case kOptionColor: {
      CColorOption* color = (CColorOption*)option;
      CColorDialog chooser(color->current, 0, this);
      if (chooser.DoModal() == IDOK) {
        color->current = chooser.GetColor();
        ShowColor(color);
        MarkOptionChanged(option);
      }
      break;
    }
    case kOptionFont: {
      CFontOption* font = (CFontOption*)option;
      LOGFONTA description;
      // A font picked earlier but not yet applied takes precedence over the one in the variable,
      // so reopening the chooser starts from the latest choice.
      const HFONT shown =
          font->chosen != NULL ? font->chosen : font->variable != NULL ? *font->variable : NULL;
      if (font->variable == NULL || shown == NULL ||
          !::GetObjectA(shown, sizeof(description), &description)) {
        break;
      }
      CFontDialog chooser(&description,
                          CF_SCREENFONTS | CF_EFFECTS | CF_INITTOLOGFONTSTRUCT |
                              CF_FORCEFONTEXIST | CF_NOVERTFONTS,
                          NULL, this);
      if (chooser.DoModal() == IDOK) {
        LOGFONTA chosen;
        chooser.GetCurrentFont(&chosen);
        HFONT made = ::CreateFontIndirectA(&chosen);
        if (made != NULL) {
          // The earlier pending font was never handed to the variable, so it can be deleted at
          // once. The font in the variable is not touched before ApplyOptions.
          if (font->chosen != NULL) ::DeleteObject(font->chosen);
          font->chosen = made;
          SetValueText(option, GetFontDisplayText(made));
          MarkOptionChanged(option);
        }
      }
      break;
    }
    case kOptionDate: {
      CDateOption* date = (CDateOption*)option;
      const int row = m_OptionsList.GetItemRow(option->item);
      RECT bounds;
      if (row < 0 || !m_OptionsList.GetItemRect(row, &bounds, LVIR_BOUNDS)) break;
      m_OptionsList.ClientToScreen(&bounds);
      // The calendar is not modal: this method returns while it is still open. The picked date
      // arrives later in OnValueCommitted, which recognises it by TLN_CALENDARCOMMIT.
      CPopupMonthCal* calendar = new CPopupMonthCal(option->item, 1, date->current, &m_OptionsList);
      if (!calendar->CreatePopup(bounds, &m_OptionsList)) break;
      RECT placed;
      calendar->GetWindowRect(&placed);
      // The width is needed to align the calendar with the row's right edge: a row ending at 500
      // and a calendar 180 wide put its left side at 320.
      const int width = placed.right - placed.left;
      ::SetWindowPos(calendar->m_hWnd, HWND_TOPMOST, bounds.right - width, bounds.top, 0, 0,
                     SWP_NOSIZE | SWP_SHOWWINDOW);
      calendar->SetFocus();
      break;
    }
    default:
      result = -1;
      break;
  }
  --m_ButtonHandlerBusy;
  return result;
}

// Copies the current values into the program's variables, for one group or for all with -1.
// Options without a variable are passed over. The result is the number of slots in m_Options,
// including empty ones and those of other groups.
int COptionsDialog::ApplyOptions(int key) {
  if (m_hWnd != NULL) SetWindowText(m_Desc->caption);
  for (int i = 0; i < m_Options.GetSize(); ++i) {
    COptionItem* option = GetOption(i);
    if (option == NULL || (key != -1 && option->group != key)) continue;
    switch (option->type) {
      case kOptionBool:
        if (((CBoolOption*)option)->variable) *((CBoolOption*)option)->variable = ((CBoolOption*)option)->current;
        break;
      case kOptionString:
        if (((CStringOption*)option)->variable) *((CStringOption*)option)->variable = ((CStringOption*)option)->current;
        break;
      case kOptionNumber:
        if (((CNumberOption*)option)->variable) *((CNumberOption*)option)->variable = ((CNumberOption*)option)->current;
        break;
      case kOptionList:
        if (((CListOption*)option)->variable) *((CListOption*)option)->variable = ((CListOption*)option)->current;
        break;
      case kOptionHotkey:
        if (((CHotkeyOption*)option)->variable) *((CHotkeyOption*)option)->variable = ((CHotkeyOption*)option)->current;
        break;
      case kOptionColor:
        if (((CColorOption*)option)->variable) *((CColorOption*)option)->variable = ((CColorOption*)option)->current;
        break;
      case kOptionDate:
        if (((CDateOption*)option)->variable) *((CDateOption*)option)->variable = ((CDateOption*)option)->current;
        break;
      case kOptionFont: {
        CFontOption* font = (CFontOption*)option;
        if (font->variable == NULL || font->chosen == NULL) break;
        // The replaced font is set aside rather than deleted, so a window still drawing with it
        // keeps a valid handle until DeleteRetiredFonts runs.
        if (*font->variable != NULL) m_RetiredFonts.Add(*font->variable);
        *font->variable = font->chosen;
        // Ownership has moved to the variable. Clearing the field keeps a second Apply from
        // retiring the same font and a later choice from deleting it.
        font->chosen = NULL;
        break;
      }
      default:
        break;
    }
  }
  return (int)m_Options.GetSize();
}

// Call this only once nothing draws with the replaced fonts any more. Emptying the list prevents a
// second deletion of the same handles.
void COptionsDialog::DeleteRetiredFonts() {
  for (int i = 0; i < m_RetiredFonts.GetSize(); ++i) ::DeleteObject((HFONT)m_RetiredFonts[i]);
  m_RetiredFonts.RemoveAll();
}

// Works in the opposite direction to ApplyOptions: the variable overwrites the current value,
// discarding a pending edit, and the cell is redrawn from it. Without a variable the current value
// is simply shown again. Fonts and actions only get their row redrawn.
int COptionsDialog::RefreshOption(int index) {
  COptionItem* option = GetOption(index);
  if (option == NULL) return 0;
  switch (option->type) {
    case kOptionBool: {
      CBoolOption* flag = (CBoolOption*)option;
      if (flag->variable) flag->current = *flag->variable;
      m_OptionsList.SetCheck(option->item, 0, flag->current != 0, 1, 1);
      break;
    }
    case kOptionString: {
      CStringOption* text = (CStringOption*)option;
      if (text->variable) text->current = *text->variable;
      SetValueText(option, text->current);
      break;
    }
    case kOptionNumber: {
      CNumberOption* number = (CNumberOption*)option;
      if (number->variable) number->current = *number->variable;
      // Only the current value is forced into the range. With a maximum of 100 and a variable of
      // 150, the cell shows 100 while the variable keeps 150 until the option is applied.
      if (number->current < number->minimum) number->current = number->minimum;
      if (number->current > number->maximum) number->current = number->maximum;
      SetValueText(option, FormatString("%i", number->current));
      break;
    }
    case kOptionList: {
      CListOption* list = (CListOption*)option;
      if (list->variable) list->current = *list->variable;
      SetValueText(option, list->GetChoice(list->current));
      break;
    }
    case kOptionHotkey: {
      CHotkeyOption* hotkey = (CHotkeyOption*)option;
      if (hotkey->variable) hotkey->current = *hotkey->variable;
      SetValueText(option, FormatHotkeyCellText(hotkey->current));
      break;
    }
    case kOptionColor: {
      CColorOption* color = (CColorOption*)option;
      if (color->variable) color->current = *color->variable;
      ShowColor(color);
      break;
    }
    case kOptionDate: {
      CDateOption* date = (CDateOption*)option;
      if (date->variable) date->current = *date->variable;
      SetValueText(option, FormatDateCellText(date->current));
      break;
    }
    default:
      break;
  }
  m_OptionsList.RedrawItem(option->item);
  return 1;
}

// Refreshes one group, or all of them with -1, and returns the slot count just as ApplyOptions
// does.
int COptionsDialog::RefreshOptions(int key) {
  for (int i = 0; i < m_Options.GetSize(); ++i) {
    COptionItem* option = GetOption(i);
    if (option != NULL && (key == -1 || option->group == key)) RefreshOption(i);
  }
  return (int)m_Options.GetSize();
}

// Puts the initial values into the current fields and the cells only; the variables are not
// written here. Fonts and actions are left as they are.
void COptionsDialog::ResetOptionsToDefaults() {
  const CString question =
      TranslateText("Warning: *ALL* settings will be reverted to default values!\nThis operation can`t be undone. Continue") + "?";
  if (::MessageBoxA(m_hWnd, question, m_Desc->caption, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
  SetWindowText(m_Desc->caption);
  for (int i = 0; i < m_Options.GetSize(); ++i) {
    COptionItem* option = GetOption(i);
    if (option == NULL) continue;
    BOOL changed = FALSE;
    switch (option->type) {
      case kOptionBool: {
        CBoolOption* flag = (CBoolOption*)option;
        // The assignment inside the condition is intended: the same answer selects the update here
        // and, after the switch, decides whether the group is marked. An option already at its
        // default marks nothing.
        if ((changed = flag->current != flag->initial)) {
          flag->current = flag->initial;
          m_OptionsList.SetCheck(option->item, 0, flag->current != 0, 1, 0);
        }
        break;
      }
      case kOptionString: {
        CStringOption* text = (CStringOption*)option;
        if ((changed = text->current != text->initial)) {
          text->current = text->initial;
          SetValueText(option, text->current);
        }
        break;
      }
      case kOptionNumber: {
        CNumberOption* number = (CNumberOption*)option;
        if ((changed = number->current != number->initial)) {
          number->current = number->initial;
          SetValueText(option, FormatString("%i", number->current));
        }
        break;
      }
      case kOptionList: {
        CListOption* list = (CListOption*)option;
        if ((changed = list->current != list->initial)) {
          list->current = list->initial;
          SetValueText(option, list->GetChoice(list->current));
        }
        break;
      }
      case kOptionHotkey: {
        CHotkeyOption* hotkey = (CHotkeyOption*)option;
        if ((changed = hotkey->current != hotkey->initial)) {
          hotkey->current = hotkey->initial;
          SetValueText(option, FormatHotkeyCellText(hotkey->current));
        }
        break;
      }
      case kOptionColor: {
        CColorOption* color = (CColorOption*)option;
        if ((changed = color->current != color->initial)) {
          color->current = color->initial;
          ShowColor(color);
        }
        break;
      }
      case kOptionDate: {
        CDateOption* date = (CDateOption*)option;
        // Goes through SameDate so that an unset date matches an unset default and does not count
        // as a change.
        if ((changed = !SameDate(date->current, date->initial))) {
          date->current = date->initial;
          SetValueText(option, FormatDateCellText(date->current));
        }
        break;
      }
      default:
        break;
    }
    if (changed) MarkOptionChanged(option);
    m_OptionsList.RedrawItem(option->item);
  }
}

// Deletes the options of one group together with their rows and section entries. Here -1 has no
// special meaning; only an exact key matches.
void COptionsDialog::RemoveOptionsOfGroup(int key) {
  for (int i = 0; i < m_Options.GetSize(); ++i) {
    COptionItem* option = GetOption(i);
    if (option == NULL || option->group != key) continue;
    // The slot is emptied, not removed, because cells store option indexes and a shift would make
    // them point at the wrong options. This is why loops over m_Options test for NULL.
    m_Options.SetAt(i, NULL);
    // m_Sections maps an option row to its section entry. The entry leaves both the section list
    // and the map while the option's item is still at hand as the key.
    auto section = m_Sections.find(option->item);
    if (section != m_Sections.end()) {
      m_LList.DeleteItem(section->second, 1);
      m_Sections.erase(section);
    }
    // The row may already be gone at this point, so its existence is tested before deleting.
    if (m_OptionsList.ItemExists(option->item)) m_OptionsList.DeleteItem(option->item, 1);
    delete option;
  }
  // Forgotten in any case, so that it cannot go on naming a row that was just deleted.
  m_FirstItem = TLI_NONE;
}
