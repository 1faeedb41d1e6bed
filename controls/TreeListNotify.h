// How the tree-list control and its in-place editors report: the record
// sent as the LPARAM of WM_NOTIFY and the private notification codes.
//
// The control sends its reports to its parent with itself as sender; the
// editors send theirs to the control (their parent), also naming the
// control as sender, so that the class layer's reflection hands them to
// the control's own handlers. The receiver may change the record's text:
// the sender reads it back after the call.
#include "classlib/Core.h"
#include "classlib/Collections.h"

#ifndef CONTROLS_TREELISTNOTIFY_H
#define CONTROLS_TREELISTNOTIFY_H

#include <commctrl.h>

// An item of a tree-list control: unique among the living items of one
// control, never 0 to 3. 0 means no item, 1 the invisible root; 2 and 3
// name insertion places (last child, first child).
typedef DWORD HTLITEM;

enum {
  TLI_NONE = 0,
  TLI_ROOT = 1,
  TLI_LAST = 2,
  TLI_FIRST = 3
};

// Notification codes (all sent with SendMessage).
enum {
  TLN_ITEMEXPANDED = 1114,    // an item was expanded (notifying expansion)
  TLN_ITEMCOLLAPSED = 1115,   // an item with children was collapsed
  TLN_SELCHANGED = 1116,      // the current item or cell changed
  TLN_BEGINEDIT = 1117,       // an edit, password, hotkey or slider editor opens
  TLN_VALUECOMMITTED = 1118,  // an editor ended without Esc: the parent accepts (0) or keeps the old text
  TLN_EDITCOMMIT = 1119,      // edit, slider or hotkey editor's end (to the control only)
  TLN_COMBOCOMMIT = 1120,     // combo editor's end (to the control only)
  TLN_FILLCOMBO = 1121,       // a combo cell is about to open: the parent fills the entries
  TLN_BUTTONPRESSED = 1122,   // a "..." button or a link was pressed
  TLN_BUTTONCLICK = 1123,     // a "..." button ended or a link was activated (to the control only)
  TLN_CHECKTOGGLED = 1124,    // a check box is about to change (mouse) or changed (SetCheck)
  TLN_CALENDARCOMMIT = 1126   // the popup calendar chose a date
};

// Control ids of the in-place editors; 306 is the id the slider's and the
// calendar's reports carry.
enum {
  TLC_EDIT = 301,
  TLC_COMBO = 302,
  TLC_BUTTON = 303,
  TLC_HOTKEY = 304,
  TLC_SLIDER = 305,
  TLC_CALENDAR = 306
};

class CTreeListNotify {
 public:
  CTreeListNotify() : item(TLI_NONE), column(0), collapsed(0), itemData(0), value(0) {
    ZeroMemory(&hdr, sizeof(hdr));
  }
  ~CTreeListNotify() {}

  NMHDR hdr;           // sender window, sender control id, code
  HTLITEM item;
  int column;
  int collapsed;       // the item's collapsed flag (0 in the editors' reports)
  CString text;        // the receiver may change it
  DWORD_PTR itemData;  // the item's data; in the editors' reports the key that ended the editing
  INT_PTR value;       // wide enough for the committed hotkey copy it carries
};

// One entry of a choice list: the text shown and a value of the parent's.
struct CTreeListChoice {
  CString text;
  int value;
};

typedef CArray<CTreeListChoice> CTreeListChoiceArray;

// The combo fill request (TLN_FILLCOMBO): the parent sets the entry to
// preselect and fills the entries.
class CTreeListFillNotify : public CTreeListNotify {
 public:
  CTreeListFillNotify() : selected(-1), entries(NULL) {}

  int selected;
  CTreeListChoiceArray* entries;
};

#endif  // CONTROLS_TREELISTNOTIFY_H
