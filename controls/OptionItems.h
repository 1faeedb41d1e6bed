// The records behind the editable rows of the options dialog. Each is
// bound by pointer to a program variable, keeps a current value (what the
// dialog shows and edits) and a default value, and belongs to a group
// identified by an integer key. The dialog writes the variables only when
// the user applies (COptionsDialog::ApplyOptions); a chosen font and a file
// dropped on a text option take effect at once.
#include "classlib/Core.h"
#include "classlib/Win.h"
#include "controls/TreeListNotify.h"
#include "support/Hotkey.h"

#ifndef CONTROLS_OPTIONITEMS_H
#define CONTROLS_OPTIONITEMS_H

class COptionsDialog;

// Callback of an action: (param, dialog) -> nonzero marks its group changed.
typedef int(__stdcall* OptionActionCallback)(int param, COptionsDialog* dialog);

enum OptionType {
  kOptionBool = 1,
  kOptionString = 2,
  kOptionNumber = 3,
  kOptionList = 4,
  kOptionHotkey = 5,
  kOptionAction = 6,
  kOptionColor = 7,
  kOptionFont = 8,
  kOptionDate = 9
};

class COptionItem {
 public:
  COptionItem(int groupKey, int typeCode) : group(groupKey), type(typeCode), item(TLI_NONE) {}
  virtual ~COptionItem() {}
  // A text about the current value; the base form is the description.
  virtual CString Describe();

  int group;
  int type;
  HTLITEM item;
  CString description;
};

class CBoolOption : public COptionItem {
 public:
  CBoolOption(int groupKey) : COptionItem(groupKey, kOptionBool), current(0), initial(0), variable(NULL) {}
  CString Describe() override;
  int current;
  int initial;  // the default
  int* variable;
};

class CStringOption : public COptionItem {
 public:
  CStringOption(int groupKey) : COptionItem(groupKey, kOptionString), masked(0), variable(NULL) {}
  CString Describe() override;
  int masked;
  CString current;
  CString initial;
  CString* variable;
};

class CNumberOption : public COptionItem {
 public:
  CNumberOption(int groupKey)
      : COptionItem(groupKey, kOptionNumber), current(0), initial(0), variable(NULL), minimum(0),
        maximum(0) {}
  CString Describe() override;
  int current;
  int initial;
  int* variable;
  int minimum;
  int maximum;
};

class CListOption : public COptionItem {
 public:
  CListOption(int groupKey) : COptionItem(groupKey, kOptionList), current(0), initial(0), variable(NULL) {}
  CString Describe() override;
  // The choice at index, or empty.
  CString GetChoice(int index) const;
  // The index of the first choice equal to text, or -1.
  int FindChoice(const char* text) const;
  int current;
  int initial;
  int* variable;
  CString choices;  // tab-separated
};

class CHotkeyOption : public COptionItem {
 public:
  CHotkeyOption(int groupKey) : COptionItem(groupKey, kOptionHotkey), variable(NULL) {}
  CString Describe() override;
  CHotkey current;
  CHotkey initial;
  CHotkey* variable;
};

class CActionOption : public COptionItem {
 public:
  CActionOption(int groupKey) : COptionItem(groupKey, kOptionAction), callback(NULL), param(0) {}
  OptionActionCallback callback;
  int param;
};

class CColorOption : public COptionItem {
 public:
  CColorOption(int groupKey) : COptionItem(groupKey, kOptionColor), current(0), initial(0), variable(NULL) {}
  COLORREF current;
  COLORREF initial;
  COLORREF* variable;
};

// The variable holds a font handle. A chosen font is kept here until the
// dialog applies it; the dialog deletes the old handle once the finish
// callback has handed the new one to its users.
class CFontOption : public COptionItem {
 public:
  CFontOption(int groupKey) : COptionItem(groupKey, kOptionFont), variable(NULL), chosen(NULL) {}
  ~CFontOption() override {
    if (chosen != NULL) ::DeleteObject(chosen);
  }
  HFONT* variable;
  HFONT chosen;  // the font picked and not applied yet, or null
};

class CDateOption : public COptionItem {
 public:
  CDateOption(int groupKey) : COptionItem(groupKey, kOptionDate), variable(NULL) {}
  CString Describe() override;
  COleDateTime current;
  COleDateTime initial;
  COleDateTime* variable;
};

// The hotkey's display text with alternatives, or "<not defined>".
CString FormatHotkeyCellText(const CHotkey& hotkey);
// The date in the user's short date format.
CString FormatDateCellText(const COleDateTime& date);
// The text colour of a colour cell: per channel ((c + 0x7B) & 0xFF) ^ 0xFF.
COLORREF GetColorCellInk(COLORREF color);
// "#RRGGBB".
CString FormatColorText(COLORREF color);
// The choices of a choice string: split at tabs, trimmed, empty ones dropped.
void SplitChoices(const char* choices, CStringArray& out);

#endif  // CONTROLS_OPTIONITEMS_H
