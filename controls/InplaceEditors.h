// The in-place editors of the tree-list control: short-lived child windows
// that CTreeListCtrl::EditCurrentCell opens over the current cell. Each
// remembers the item and column it edits and the key that ended it, ends
// when it loses the focus, reports to the control (its parent) with
// WM_NOTIFY naming the control as sender, and deletes itself with its
// window. The hotkey editor is controls/HotkeyEdit.h, the popup calendar
// controls/PopupMonthCal.h.
#include "classlib/Core.h"
#include "classlib/Win.h"
#include "controls/TreeListNotify.h"

#ifndef CONTROLS_INPLACEEDITORS_H
#define CONTROLS_INPLACEEDITORS_H

// Sends an editor's report to the tree-list control (the editor's parent).
void SendEditorReport(HWND control, UINT code, UINT_PTR id, HTLITEM item, int column,
                      const char* text, UINT endKey, INT_PTR value);

// The paste rules of the text editor: the clipboard's text with line breaks
// and tabs made blanks, or the names of dropped files. TRUE when the text
// changed (the editor's whole text is then replaced by it).
BOOL PreparePastedText(HWND owner, CString& text);
// The same rules on a given text (no clipboard).
BOOL FlattenPastedText(CString& text);

// Single-line edit (id 301), also for passwords.
class CInplaceEdit : public CEdit {
  DECLARE_DYNAMIC(CInplaceEdit)

 public:
  CInplaceEdit(HTLITEM item, int column, const char* text, int selectAll);

  HTLITEM m_item;
  int m_column;
  CString m_initialText;
  int m_selectAll;
  UINT m_endKey;

  BOOL PreTranslateMessage(MSG* msg) override;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  int OnCreate(LPCREATESTRUCTA cs) override;
  void PostNcDestroy() override;

 private:
  void End();
  BOOL Paste();
  void WidenToText();
  BOOL m_ended;
};

// Drop-down choice list (id 302).
class CInplaceCombo : public CComboBox {
  DECLARE_DYNAMIC(CInplaceCombo)

 public:
  CInplaceCombo(HTLITEM item, int column, const CTreeListChoiceArray& entries, int selected);

  COLORREF m_backgroundColor;
  COLORREF m_textColor;
  CFont m_font;
  UINT m_alignment;
  HTLITEM m_item;
  int m_column;
  CTreeListChoiceArray m_entries;
  int m_selected;
  UINT m_endKey;

  BOOL PreTranslateMessage(MSG* msg) override;
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  int OnCreate(LPCREATESTRUCTA cs) override;
  void PostNcDestroy() override;

 private:
  void End();
  void PaintFace();
  BOOL m_ended;
};

// The "..." push button (id 303). At most one lives at a time.
class CInplaceButton : public CButton {
  DECLARE_DYNAMIC(CInplaceButton)

 public:
  CInplaceButton(HTLITEM item, int column, const char* caption);
  ~CInplaceButton() override;
  static CInplaceButton* GetLive();

  int m_pressed;
  UINT m_endKey;
  HTLITEM m_item;
  int m_column;
  CString m_caption;

  BOOL PreTranslateMessage(MSG* msg) override;
  // Ends the editing with that key; the focus goes back to the control.
  void Close(UINT endKey);

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  int OnCreate(LPCREATESTRUCTA cs) override;
  void PostNcDestroy() override;

 private:
  void End();
  BOOL m_ended;
};

// Slider with a number box (id 305). At most one lives at a time.
class CInplaceSlider : public CSliderCtrl {
  DECLARE_DYNAMIC(CInplaceSlider)

 public:
  // range: low word the minimum, high word the maximum.
  CInplaceSlider(HTLITEM item, int column, DWORD range, int position);
  ~CInplaceSlider() override;
  static CInplaceSlider* GetLive();

  BOOL CreateOver(const RECT& rect, CWnd* control);
  void SetPosition(int position);
  int GetPosition() const { return m_position; }
  // Called by the control for the slider's WM_HSCROLL.
  void UpdateNumberBox();
  // The position for a pointer x in client coordinates.
  int PositionFromPoint(int x);

  CEdit m_numberBox;
  CRect m_sliderRect;
  CRect m_boxRect;
  DWORD m_created;  // tick of creation; 0 once the start guard is over
  int m_position;
  int m_min;
  int m_max;
  HTLITEM m_item;
  int m_column;

  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void PostNcDestroy() override;

 private:
  void End();
  BOOL GuardOver();
  void TypeDigit(int digit);
  BOOL m_ended;
  DWORD m_lastDigit;
  int m_digits;
  int m_typed;
};

#endif  // CONTROLS_INPLACEEDITORS_H
