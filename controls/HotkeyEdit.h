// CHotkeyEdit: the in-place editor of a hotkey cell of the tree-list
// control: a small static window in which the user presses the wanted key
// combination.
//
// The creator hands over a CHotkey on the heap (the control owns it and
// deletes it with itself), sets the colours and the font, and creates the
// window as a static control with SS_NOTIFY and control id 304 over the
// cell. Each key-down shows what is held at that moment; Delete, Backspace
// or Esc alone clear the value. When the control loses the focus it
// reports the value to its parent (the tree-list) in a TLN_EDITCOMMIT
// whose value is a new heap copy of the hotkey, which the receiver takes
// over, and destroys itself. At most one such control lives at a time: a
// new one makes the old one report and close first. While it lives its
// window is in the hotkey manager's events window slot.
#include "classlib/Core.h"
#include "classlib/Win.h"
#include "controls/TreeListNotify.h"
#include "support/Hotkey.h"

#ifndef CONTROLS_HOTKEYEDIT_H
#define CONTROLS_HOTKEYEDIT_H

class CHotkeyEdit : public CStatic {
  DECLARE_DYNAMIC(CHotkeyEdit)

 public:
  // Takes value over (it may be null: the control then edits a new one).
  CHotkeyEdit(HTLITEM item, int column, CHotkey* value);
  ~CHotkeyEdit() override;

  // The class-wide mode switch; the application sets it to 1 at start-up.
  // The control behaves the same either way.
  static int& GetSimpleModeFlag();
  // The live control, or null.
  static CHotkeyEdit* GetLiveControl();

  // Clears the value and shows the prompt.
  void Reset();
  // "<" + the translation of "Press hotkey, DEL to clear" + ">".
  static CString GetPrompt();

  const CHotkey* GetValue() const { return m_value; }

  COLORREF m_backgroundColor;
  COLORREF m_textColor;
  // The font drawn with; when the creator leaves it empty the parent's
  // font is used.
  CFont m_font;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  int OnCreate(LPCREATESTRUCTA cs) override;
  void OnDestroy() override;
  void PostNcDestroy() override;

 private:
  void OnKeyPressed();
  void OnEnd();
  void Paint();
  void ShowValue();
  void SendReport();

  HTLITEM m_item;
  int m_column;
  CHotkey* m_value;
  CString m_shownText;
  HWND m_owner;
  BOOL m_ended;
};

#endif  // CONTROLS_HOTKEYEDIT_H
