// The adders through which a builder fills the options dialog: folders,
// sections, the typed options, action links and buttons, menu actions.
#include "controls/OptionsDialog.h"

#include "support/FontDescription.h"
#include "support/TextHelpers.h"

namespace {

const int kTextImage = 56;
const int kNumberImage = 57;
const int kListImage = 58;
const int kHotkeyImage = 55;
// Colour and font rows also take this picture when their adder gets image -1.
const int kActionImage = 54;
const int kDateImage = 80;

}  // namespace

// Cuts at the first tab, so later tabs stay in the description. "Size\tIn points" gives title
// "Size", description "In points" and returns "In points"; plain "Size" leaves description empty
// and returns "Size". The adders show the title and keep the returned text on the record, so an
// option without a description still has its title there. Null text counts as empty.
CString COptionsDialog::SplitOptionText(const char* text, CString& title, CString& description) {
  CString all(text != NULL ? text : "");
  const int tab = all.Find('\t');
  title = tab < 0 ? all : all.Left(tab);
  description = tab < 0 ? CString() : all.Mid(tab + 1);
  return description.IsEmpty() ? title : description;
}

// Both cells start with data -1, meaning no option, because 0 is a valid index into m_Options.
// Adders then overwrite the cells that belong to their option. On failure TLI_NONE comes back
// before any cell is touched.
HTLITEM COptionsDialog::InsertOptionRow(HTLITEM parent, const char* title, int image, int first) {
  const HTLITEM row = m_OptionsList.InsertItem(parent, first ? TLI_FIRST : TLI_LAST, title, image);
  if (row == TLI_NONE) return row;
  for (int column = 0; column < 2; ++column) {
    m_OptionsList.SetCellFlags(row, column, 0, 0);
    // The cast through INT_PTR widens -1 to the full pointer size, so the stored mark is the same
    // value in 32-bit and 64-bit builds.
    m_OptionsList.SetCellData(row, column, (DWORD_PTR)(INT_PTR)-1);
  }
  return row;
}

// The returned index is what the adders store in the row's cells, and it is the link from a cell
// back to its record. It comes from a running count and not from a search for free slots, so a
// null left by a removed record is not refilled and indexes already held by cells stay correct.
// From here on the record is reached through m_Options.
int COptionsDialog::RegisterOption(COptionItem* option, HTLITEM row, const CString& description) {
  option->description = description;
  option->item = row;
  const int index = m_OptionCount++;
  m_Options.SetAtGrow(index, option);
  return index;
}

void COptionsDialog::TintCell(HTLITEM item, int column, int percent) {
  const COLORREF window = m_OptionsList.m_backgroundColor;
  // Each channel is multiplied before the division, since percent / 100 in integers would be 0 for
  // 90. A white channel of 255 at 90 percent becomes 22950 / 100 = 229.
  const COLORREF tint = RGB(GetRValue(window) * percent / 100, GetGValue(window) * percent / 100,
                            GetBValue(window) * percent / 100);
  m_OptionsList.SetCellColors(item, column, (COLORREF)-1, tint);
}

// Remembers the row to open first. Case is ignored and the first match wins: once m_FirstItem is
// set, later rows with the same title do not replace it.
void COptionsDialog::MatchFirstSection(HTLITEM row, const CString& title) {
  if (m_FirstItem == TLI_NONE && title.CompareNoCase(m_Desc->firstSection) == 0) m_FirstItem = row;
}

// Maps an option-tree folder to its entry in the left list. It uses find, because operator[] would
// insert an empty entry on a miss. Rows without a linked section, such as those from AddFolder,
// give TLI_NONE.
HTLITEM COptionsDialog::GetSectionEntry(HTLITEM folder) {
  auto found = m_Sections.find(folder);
  return found == m_Sections.end() ? TLI_NONE : found->second;
}

// Creates the left-list entry for a folder, or returns the one it already has, so a folder never
// gets a second entry here. The entry's cell data holds the folder and m_Sections holds the
// reverse link; both must agree. With folder TLI_NONE the entry is made but not entered in the
// map.
HTLITEM COptionsDialog::AddSectionEntry(HTLITEM folder, const char* title, int image,
                                        HTLITEM parentFolder, DWORD_PTR position) {
  if (folder != TLI_NONE) {
    const HTLITEM existing = GetSectionEntry(folder);
    if (existing != TLI_NONE) {
      m_LList.SetCellData(existing, 0, folder);
      return existing;
    }
  }
  HTLITEM parentEntry = GetSectionEntry(parentFolder);
  // A parent with no entry of its own sends the section to the top level, so a parent section has
  // to be added before its children.
  if (parentEntry == TLI_NONE) parentEntry = TLI_ROOT;
  HTLITEM place = TLI_LAST;
  // Position 0 appends, -1 inserts first, and 1 means next to m_RootSection at the top level but
  // last when nested. Other values are taken as an entry of m_LList, not as an option-tree row.
  // The second comparison catches a -1 that passed through a 32-bit DWORD, which is 0xFFFFFFFF and
  // not all ones in a 64-bit build.
  if (position == (DWORD_PTR)-1 || position == (DWORD_PTR)(DWORD)-1) place = TLI_FIRST;
  else if (position == 1) place = parentEntry == TLI_ROOT ? m_RootSection : TLI_LAST;
  else if (position != 0) place = (HTLITEM)position;
  const HTLITEM entry = m_LList.InsertItem(parentEntry, place, title, image);
  if (entry == TLI_NONE) return entry;
  m_LList.SetCellFlags(entry, 0, 0, 0);
  m_LList.SetCellData(entry, 0, folder);
  if (folder != TLI_NONE) m_Sections[folder] = entry;
  return entry;
}

// Mode 0 makes a plain folder under parent. Mode 1 makes a section linked to its row; mode 2 makes
// a section entry that carries no folder. The returned handle is the option-tree row, which
// builders pass as parent for the options inside it.
HTLITEM COptionsDialog::AddOptionFolder(HTLITEM parent, const char* text, int image, int mode,
                                        DWORD_PTR position) {
  CString title, description;
  SplitOptionText(text, title, description);
  // Section rows sit at the root of the option tree even when they are nested in the left list.
  // For them parent decides only where AddSectionEntry hangs the entry.
  const HTLITEM rowParent = mode == 1 || mode == 2 ? TLI_ROOT : parent;
  const HTLITEM row = InsertOptionRow(rowParent, title, image, 0);
  if (row == TLI_NONE) return row;
  if (rowParent == TLI_ROOT) m_OptionsList.SetItemFlags(row, TLF_NOLINES);
  if (mode == 1 || mode == 2) AddSectionEntry(mode == 1 ? row : TLI_NONE, title, image, parent, position);
  TintCell(row, 0, 90);
  TintCell(row, 1, 90);
  if (!description.IsEmpty()) {
    m_OptionsList.SetItemText(row, 1, description);
  } else {
    // With no description to show, the title is spanned over column 1. ValueRow replaces this span
    // when a value is later put on the same row.
    m_OptionsList.SetCellSpan(row, 0, 1);
  }
  m_OptionsList.SetCellFlags(row, 1, 0, 0);
  // An empty firstSection would equal an empty title, so the match is tried only when a name was
  // given.
  if (!m_Desc->firstSection.IsEmpty()) MatchFirstSection(row, title);
  return row;
}

// A nonzero flag selects mode 2. Such a row is not in m_Sections, so a section added with it as
// parent lands at the top level.
HTLITEM COptionsDialog::AddSection(HTLITEM parent, const char* text, int image, int flag,
                                   DWORD_PTR position) {
  return AddOptionFolder(parent, text, image, flag ? 2 : 1, position);
}

HTLITEM COptionsDialog::AddFolder(HTLITEM parent, const char* text, int image) {
  return AddOptionFolder(parent, text, image, 0, 0);
}

HTLITEM COptionsDialog::AddBoolOption(HTLITEM parent, const char* text, int* variable, int initial,
                                      int image, int group) {
  CString title, description;
  const CString kept = SplitOptionText(text, title, description);
  // The sign of image also decides about the check box: 0 or more has one, negative has none. So
  // 56 shows picture 56 with a box, -56 the same picture without a box, 0 a box and no picture,
  // and -1 neither.
  int shown = -1;
  if (image > 0) shown = image;
  else if (image < -1) shown = -image;
  const HTLITEM row = InsertOptionRow(parent, title, shown, 0);
  if (row == TLI_NONE) return row;
  if (image >= 0) m_OptionsList.SetCellFlags(row, 0, TLK_CHECK, 0);
  // The record is created after the row, so a failed insert returns with nothing to free.
  CBoolOption* option = new CBoolOption(group);
  option->variable = variable;
  option->current = variable != NULL ? *variable : 0;
  option->initial = initial;
  const int index = RegisterOption(option, row, kept);
  m_OptionsList.SetCellSpan(row, 0, 1);
  // The title spans both columns, and both cells carry the index so that either one leads to this
  // option.
  m_OptionsList.SetCellData(row, 0, index);
  m_OptionsList.SetCellData(row, 1, index);
  // Any nonzero value shows as checked, while current keeps the stored number itself.
  m_OptionsList.SetCheck(row, 0, option->current != 0, 1, 0);
  MatchFirstSection(row, title);
  return row;
}

// The row a value goes to: a new one with a title, else the parent's.
HTLITEM COptionsDialog::ValueRow(HTLITEM parent, const CString& title, int image, int index) {
  HTLITEM row = parent;
  if (!title.IsEmpty()) {
    row = InsertOptionRow(parent, title, image, 0);
    m_OptionsList.SetCellData(row, 0, index);
  } else {
    m_OptionsList.SetCellSpan(row, 0, -1);
  }
  m_OptionsList.SetCellData(row, 1, index);
  return row;
}

HTLITEM COptionsDialog::AddStringOption(HTLITEM parent, const char* text, CString* variable,
                                        const char* initial, int group) {
  CString title, description;
  const CString kept = SplitOptionText(text, title, description);
  // Without a title the value needs an existing row to sit on. The test comes before the record is
  // created, so refusing leaves nothing behind.
  if (!m_OptionsList.ItemExists(parent) && title.IsEmpty()) return TLI_NONE;
  CStringOption* option = new CStringOption(group);
  option->variable = variable;
  option->current = variable != NULL ? *variable : CString();
  option->initial = initial != NULL ? initial : "";
  // The row is not known yet: ValueRow needs the index first. The record is therefore registered
  // with TLI_NONE and gets its item right after.
  const int index = RegisterOption(option, TLI_NONE, kept);
  const HTLITEM row = ValueRow(parent, title, kTextImage, index);
  option->item = row;
  m_OptionsList.SetCellFlags(row, 1, TLK_EDIT, 0);
  m_OptionsList.SetItemText(row, 1, option->current);
  if (!m_Desc->firstSection.IsEmpty()) MatchFirstSection(row, title);
  return row;
}

// The limits are stored on the record and not applied here, so the cell starts with the variable's
// number as it is. With no variable it starts at 0, not at initial.
HTLITEM COptionsDialog::AddNumberOption(HTLITEM parent, const char* text, int* variable,
                                        int initial, int minimum, int maximum, int group) {
  CString title, description;
  const CString kept = SplitOptionText(text, title, description);
  if (!m_OptionsList.ItemExists(parent) && title.IsEmpty()) return TLI_NONE;
  CNumberOption* option = new CNumberOption(group);
  option->variable = variable;
  option->current = variable != NULL ? *variable : 0;
  option->initial = initial;
  option->minimum = minimum;
  option->maximum = maximum;
  const int index = RegisterOption(option, TLI_NONE, kept);
  const HTLITEM row = ValueRow(parent, title, kNumberImage, index);
  option->item = row;
  m_OptionsList.SetCellFlags(row, 1, TLK_EDIT, 0);
  m_OptionsList.SetItemText(row, 1, FormatString("%i", option->current));
  return row;
}

// A slider is a number option whose value cell is given another kind, so it shares CNumberOption
// and the number's limits and text.
HTLITEM COptionsDialog::AddSliderOption(HTLITEM parent, const char* text, int* variable,
                                        int initial, int minimum, int maximum, int group) {
  const HTLITEM row = AddNumberOption(parent, text, variable, initial, minimum, maximum, group);
  if (row != TLI_NONE) m_OptionsList.SetCellFlags(row, 1, TLK_SLIDER, 0);
  return row;
}

HTLITEM COptionsDialog::AddListOption(HTLITEM parent, const char* text, int* variable, int initial,
                                      const char* choices, int group) {
  CString title, description;
  const CString kept = SplitOptionText(text, title, description);
  if (!m_OptionsList.ItemExists(parent) && title.IsEmpty()) return TLI_NONE;
  CStringArray parts;
  SplitChoices(choices, parts);
  const int count = (int)parts.GetSize();
  // The default is corrected before current is worked out, because current falls back on it. With
  // three choices, an initial of 7 becomes 0, and a stored 5 then shows choice 0. The caller's
  // variable is not changed.
  if (initial < 0 || initial >= count) initial = 0;
  // A stored choice outside the choices shows the default; only OK writes it.
  CListOption* option = new CListOption(group);
  option->variable = variable;
  option->current =
      variable != NULL && *variable >= 0 && *variable < count ? *variable : initial;
  option->initial = initial;
  option->choices = choices != NULL ? choices : "";
  const int index = RegisterOption(option, TLI_NONE, kept);
  const HTLITEM row = ValueRow(parent, title, kListImage, index);
  option->item = row;
  m_OptionsList.SetCellFlags(row, 1, TLK_COMBO, 0);
  m_OptionsList.SetItemText(row, 1, option->GetChoice(option->current));
  return row;
}

HTLITEM COptionsDialog::AddHotkeyOption(HTLITEM parent, const char* text, CHotkey* variable,
                                        CHotkey initial, int group) {
  CString title, description;
  const CString kept = SplitOptionText(text, title, description);
  // Hotkeys get a row of their own even when the title is empty; they cannot join an existing row
  // as the ValueRow options do.
  const HTLITEM row = InsertOptionRow(parent, title, kHotkeyImage, 0);
  if (row == TLI_NONE) return row;
  CHotkeyOption* option = new CHotkeyOption(group);
  option->variable = variable;
  if (variable != NULL) option->current = *variable;
  option->initial = initial;
  const int index = RegisterOption(option, row, kept);
  m_OptionsList.SetCellData(row, 0, index);
  m_OptionsList.SetCellData(row, 1, index);
  m_OptionsList.SetCellFlags(row, 1, TLK_HOTKEY, 0);
  m_OptionsList.SetItemText(row, 1, FormatHotkeyCellText(option->current));
  return row;
}

HTLITEM COptionsDialog::AddColorOption(HTLITEM parent, const char* text, COLORREF* variable,
                                       COLORREF initial, int group, int image) {
  CString title, description;
  const CString kept = SplitOptionText(text, title, description);
  if (!m_OptionsList.ItemExists(parent) && title.IsEmpty()) return TLI_NONE;
  CColorOption* option = new CColorOption(group);
  option->variable = variable;
  // With no variable the colour starts at initial, unlike numbers, which start at 0.
  option->current = variable != NULL ? *variable : initial;
  option->initial = initial;
  const int index = RegisterOption(option, TLI_NONE, kept);
  const HTLITEM row = ValueRow(parent, title, image == -1 ? kActionImage : image, index);
  // ShowColor is handed just the record, so the item has to be set before that call.
  option->item = row;
  m_OptionsList.SetCellFlags(row, 1, TLK_BUTTON, 0);
  ShowColor(option);
  return row;
}

// There is no default to pass, and no font is created or copied here: the record keeps the address
// of the caller's handle. A null handle leaves the value cell without text.
HTLITEM COptionsDialog::AddFontOption(HTLITEM parent, const char* text, HFONT* variable, int group,
                                      int image) {
  CString title, description;
  const CString kept = SplitOptionText(text, title, description);
  const HTLITEM row = InsertOptionRow(parent, title, image == -1 ? kActionImage : image, 0);
  if (row == TLI_NONE) return row;
  CFontOption* option = new CFontOption(group);
  option->variable = variable;
  const int index = RegisterOption(option, row, kept);
  m_OptionsList.SetCellData(row, 0, index);
  m_OptionsList.SetCellData(row, 1, index);
  m_OptionsList.SetCellFlags(row, 1, TLK_BUTTON, 0);
  if (variable != NULL && *variable != NULL) {
    m_OptionsList.SetItemText(row, 1, GetFontDisplayText(*variable));
  }
  return row;
}

HTLITEM COptionsDialog::AddDateOption(HTLITEM parent, const char* text, COleDateTime* variable,
                                      COleDateTime initial, int image, int group) {
  CString title, description;
  const CString kept = SplitOptionText(text, title, description);
  // Both 0 and -1 give the standard date picture. A value below -1 is negated, so -56 and 56 show
  // the same picture; the sign has no other effect here.
  int shown = kDateImage;
  if (image > 0) shown = image;
  else if (image < -1) shown = -image;
  const HTLITEM row = InsertOptionRow(parent, title, shown, 0);
  if (row == TLI_NONE) return row;
  // An invalid stored date shows today; only OK writes it.
  CDateOption* option = new CDateOption(group);
  option->variable = variable;
  option->current = variable != NULL && variable->GetStatus() == COleDateTime::valid
                        ? *variable
                        : COleDateTime::GetCurrentTime();
  option->initial = initial;
  const int index = RegisterOption(option, row, kept);
  m_OptionsList.SetCellData(row, 0, index);
  m_OptionsList.SetCellData(row, 1, index);
  m_OptionsList.SetCellFlags(row, 1, TLK_BUTTON, 0);
  m_OptionsList.SetItemText(row, 1, FormatDateCellText(option->current));
  MatchFirstSection(row, title);
  return row;
}

HTLITEM COptionsDialog::AddActionLinkImage(HTLITEM parent, const char* text,
                                           OptionActionCallback callback, int param, int image,
                                           int group) {
  CString title, description;
  const CString kept = SplitOptionText(text, title, description);
  const HTLITEM row = InsertOptionRow(parent, title, image, 0);
  if (row == TLI_NONE) return row;
  CActionOption* option = new CActionOption(group);
  option->callback = callback;
  option->param = param;
  const int index = RegisterOption(option, row, kept);
  m_OptionsList.SetCellFlags(row, 0, TLK_LINK, 0);
  // The link text takes the whole row, and both cells carry the index, so either column leads to
  // the callback.
  m_OptionsList.SetCellSpan(row, 0, 1);
  m_OptionsList.SetCellData(row, 0, index);
  m_OptionsList.SetCellData(row, 1, index);
  m_OptionsList.SetCellColors(row, 0, RGB(0, 0, 255), (COLORREF)-1);
  m_OptionsList.SetItemFlags(row, TLF_UNDERLINE);
  return row;
}

HTLITEM COptionsDialog::AddActionLink(HTLITEM parent, const char* text,
                                      OptionActionCallback callback, int param, int group) {
  return AddActionLinkImage(parent, text, callback, param, kActionImage, group);
}

// Adds a button to the value cell of an existing row. The action's index goes to column 0 and the
// value's index stays in column 1: on a text row with option 4 in both cells, adding button 5
// leaves 5 and 4. Call it after the value's adder, which would otherwise set the cell kind back.
// Whatever option column 0 pointed to is no longer reached through that cell.
HTLITEM COptionsDialog::AddActionButton(HTLITEM row, OptionActionCallback callback, int param,
                                        int group, int image) {
  if (!m_OptionsList.ItemExists(row)) return TLI_NONE;
  CActionOption* option = new CActionOption(group);
  option->callback = callback;
  option->param = param;
  // The record has an empty description, since the button has no text of its own.
  const int index = RegisterOption(option, row, CString());
  m_OptionsList.SetCellFlags(row, 1, TLK_EDIT_BUTTON, 0);
  m_OptionsList.SetCellData(row, 0, index);
  if (image != -1) m_OptionsList.SetItemImage(row, 0, image);
  return row;
}

// Menu actions live in m_MenuActions, apart from m_Options, so they have no option index and no
// cell points to them. The menu text is kept in description, and anything after a tab is dropped.
// The result is the new number of actions, not the position of this one; inserting first moves the
// earlier ones up by one.
int COptionsDialog::AddMenuAction(const char* text, OptionActionCallback callback, int param,
                                  HTLITEM owner, int insertFirst) {
  CString title, description;
  SplitOptionText(text, title, description);
  CActionOption* option = new CActionOption(0);
  option->callback = callback;
  option->param = param;
  option->description = title;
  // Here item is the row the action belongs to, as given by the caller, and not a row made for the
  // action.
  option->item = owner;
  if (insertFirst) {
    m_MenuActions.InsertAt(0, option);
  } else {
    m_MenuActions.Add(option);
  }
  return (int)m_MenuActions.GetSize();
}
