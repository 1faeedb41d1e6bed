/*
 * Turns option records and their values into the texts and the ink colour that the options dialog
 * shows. The format functions make a cell's text from a bare value, while the Describe overrides
 * join a record's current value, its default and, in most record types, its description into one
 * explanation. A list option's choices are split anew on each query by SplitChoices, which gives
 * GetChoice and FindChoice the same numbering.
 */
#include "controls/OptionItems.h"

#include "support/TextHelpers.h"
#include "support/Translation.h"

CString FormatHotkeyCellText(const CHotkey& hotkey) {
  CString text = GetHotkeyText(hotkey, TRUE, FALSE);
  if (text.IsEmpty()) text = CString("<") + TranslateText("not defined") + ">";
  return text;
}

CString FormatDateCellText(const COleDateTime& date) {
  SYSTEMTIME day;
  if (date.GetStatus() != COleDateTime::valid || !date.GetAsSystemTime(day)) return CString();
  char buffer[128] = {0};
  if (!::GetDateFormatA(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &day, NULL, buffer, sizeof(buffer))) {
    return CString();
  }
  return CString(buffer);
}

// The sum wraps at 256 before it is inverted: a channel of 0x00 becomes 0x7B and gives 0x84, 0x80
// becomes 0xFB and gives 0x04, and 0xFF wraps to 0x7A and gives 0x85.
COLORREF GetColorCellInk(COLORREF color) {
  const int r = ((GetRValue(color) + 0x7B) & 0xFF) ^ 0xFF;
  const int g = ((GetGValue(color) + 0x7B) & 0xFF) ^ 0xFF;
  const int b = ((GetBValue(color) + 0x7B) & 0xFF) ^ 0xFF;
  return RGB(r, g, b);
}

CString FormatColorText(COLORREF color) {
  return FormatString("#%02X%02X%02X", GetRValue(color), GetGValue(color), GetBValue(color));
}

void SplitChoices(const char* choices, CStringArray& out) {
  out.RemoveAll();
  SplitString(choices, out, '\t');
}

CString COptionItem::Describe() { return description; }

CString CBoolOption::Describe() {
  if (current == initial) return CString();
  return FormatString("%s: %s", (const char*)TranslateText("Default"),
                      (const char*)TranslateText(initial ? "Yes" : "No"));
}

CString CStringOption::Describe() {
  CString text;
  // A masked value shows one asterisk per character; the default further down is masked the same
  // way.
  if (!current.IsEmpty()) {
    text = TranslateText("Value") + ": " + (masked ? CString('*', current.GetLength()) : current);
  }
  if (!description.IsEmpty()) {
    if (!text.IsEmpty()) text += "\n";
    text += description;
  }
  if (current != initial && !initial.IsEmpty()) {
    text += FormatString("; %s: %s", (const char*)TranslateText("Default"),
                         (const char*)(masked ? CString('*', initial.GetLength()) : initial));
  }
  return text;
}

CString CNumberOption::Describe() {
  CString text = TranslateText("Value") + ": " +
                 FormatString("%i (%s: %i, %s: %i)", current, (const char*)TranslateText("Min"),
                              minimum, (const char*)TranslateText("Max"), maximum);
  if (!description.IsEmpty()) text += CString("; ") + description;
  if (current != initial) {
    text += FormatString("; %s: %i", (const char*)TranslateText("Default"), initial);
  }
  return text;
}

// Indexes count the choices left after empty ones are dropped: in "a", tab, tab, "b" the index of
// "b" is 1. An index outside the list, such as the -1 of FindChoice, gives an empty text.
CString CListOption::GetChoice(int index) const {
  CStringArray parts;
  SplitChoices(choices, parts);
  if (index < 0 || index >= parts.GetSize()) return CString();
  return parts[index];
}

int CListOption::FindChoice(const char* text) const {
  CStringArray parts;
  SplitChoices(choices, parts);
  for (int i = 0; i < parts.GetSize(); ++i) {
    if (parts[i] == text) return i;
  }
  return -1;
}

CString CListOption::Describe() {
  CString text = TranslateText("Value") + ": " + GetChoice(current) +
                 FormatString(" (%s: %s)", (const char*)TranslateText("Options"),
                              (const char*)choices);
  // The tabs are replaced before the description is appended, so a tab inside the description
  // stays. Choices "A" and "B" with the second one current read "Value: B (Options: A, B)".
  text.Replace("\t", ", ");
  if (!description.IsEmpty()) text += CString("; ") + description;
  if (current != initial) {
    text += FormatString("; %s: %s", (const char*)TranslateText("Default"),
                         (const char*)GetChoice(initial));
  }
  return text;
}

CString CHotkeyOption::Describe() {
  const CString keys = GetHotkeyText(current, TRUE, FALSE);
  CString text = keys.IsEmpty() ? description : description + ": " + keys;
  if (current != initial && initial.IsSet()) {
    text += FormatString("; %s: %s", (const char*)TranslateText("Default"),
                         (const char*)GetHotkeyText(initial, FALSE, FALSE));
  }
  return text;
}

CString CDateOption::Describe() {
  if (current.GetStatus() == initial.GetStatus() && current == initial) return CString();
  return current.Format("%x");
}
