/*
 * Records a key combination in a small window and reports it to the parent when the focus goes.
 * WindowProc swallows the keyboard messages, and on a key-down OnKeyPressed asks
 * GetPressedKeyCombination what is held instead of decoding the message. The result is kept in
 * m_value, and the window text that Paint draws is set from it. OnEnd tidies and reports the value
 * and destroys the window, after which the object deletes itself, so it has to be created with
 * new.
 */
#include "controls/HotkeyEdit.h"

#include "support/HotkeyManager.h"
#include "support/Translation.h"

IMPLEMENT_DYNAMIC(CHotkeyEdit, CStatic)

namespace {

CHotkeyEdit* g_liveControl = NULL;

// Delete, Backspace or Esc without modifiers.
BOOL IsClearingKey(const CHotkey& hotkey, BOOL withEscape) {
  // The second key has to be empty as well, so Delete held together with another key counts as a
  // combination.
  if (hotkey.m_modifiers != 0 || hotkey.m_keys[1] != 0) return FALSE;
  const DWORD key = hotkey.m_keys[0];
  return key == VK_DELETE || key == VK_BACK || (withEscape && key == VK_ESCAPE);
}

BOOL HasModifierAndKey(const CHotkey& hotkey) {
  return hotkey.m_modifiers != 0 && hotkey.m_keys[0] != 0;
}

}  // namespace

CHotkeyEdit::CHotkeyEdit(HTLITEM item, int column, CHotkey* value)
    : m_backgroundColor(::GetSysColor(COLOR_WINDOW)),
      m_textColor(::GetSysColor(COLOR_WINDOWTEXT)),
      m_item(item),
      m_column(column),
      m_value(value != NULL ? value : new CHotkey()),
      m_owner(NULL),
      m_ended(FALSE) {
  m_shownText = GetHotkeyText(*m_value, FALSE, FALSE);
  // The older control reports and closes itself before this one appears.
  if (g_liveControl != NULL && g_liveControl->m_hWnd != NULL) {
    // SendMessage returns only after the older control's OnEnd has run, so its report comes first.
    // Its object may be deleted by then, and the pointer is replaced below.
    g_liveControl->SendMessage(WM_KILLFOCUS, 0, 0);
  }
  g_liveControl = this;
}

CHotkeyEdit::~CHotkeyEdit() {
  if (g_liveControl == this) g_liveControl = NULL;
  delete m_value;
  m_value = NULL;
}

int& CHotkeyEdit::GetSimpleModeFlag() {
  static int simpleMode = 0;
  return simpleMode;
}

CHotkeyEdit* CHotkeyEdit::GetLiveControl() { return g_liveControl; }

CString CHotkeyEdit::GetPrompt() {
  return CString("<") + TranslateText("Press hotkey, DEL to clear") + ">";
}

int CHotkeyEdit::OnCreate(LPCREATESTRUCTA cs) {
  if (CStatic::OnCreate(cs) == -1) return -1;
  m_owner = cs->hwndParent;
  if (m_owner != NULL) {
    ::SendMessageA(m_hWnd, WM_SETFONT, ::SendMessageA(m_owner, WM_GETFONT, 0, 0), FALSE);
  }
  ::HideCaret(m_hWnd);
  ShowValue();
  *GetEventsDuplicateWindowSlot() = m_hWnd;
  return 0;
}

void CHotkeyEdit::OnDestroy() {
  HWND* slot = GetEventsDuplicateWindowSlot();
  // Another window may have entered itself in the slot since, and that entry has to stay.
  if (*slot == m_hWnd) *slot = NULL;
  if (g_liveControl == this) g_liveControl = NULL;
  CStatic::OnDestroy();
}

// Runs after the window is gone, so DestroyWindow ends in the deletion of this object and no
// member may be touched once it returns.
void CHotkeyEdit::PostNcDestroy() { delete this; }

void CHotkeyEdit::ShowValue() {
  m_shownText = GetHotkeyText(*m_value, FALSE, FALSE);
  SetWindowText(m_shownText.IsEmpty() ? GetPrompt() : m_shownText);
}

void CHotkeyEdit::Reset() {
  if (m_value != NULL) m_value->Clear();
  SetWindowText(GetPrompt());
  Invalidate();
}

LRESULT CHotkeyEdit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message >= WM_KEYFIRST && message <= WM_KEYLAST) {
    // Every key belongs to the combination: the static never sees one.
    if (message == WM_KEYDOWN || message == WM_SYSKEYDOWN) OnKeyPressed();
    return 0;
  }
  switch (message) {
    case WM_GETDLGCODE:
      // Tab, Enter and Esc are keys of a combination too, not the dialog's.
      return DLGC_WANTALLKEYS | DLGC_WANTARROWS | DLGC_WANTCHARS | DLGC_WANTTAB;
    case WM_ERASEBKGND:
      // Claims the background as erased; Paint fills the whole client area itself, which avoids
      // flicker.
      return 1;
    case WM_PAINT:
      Paint();
      return 0;
    case WM_KILLFOCUS:
      OnEnd();
      return 0;
    default:
      return CStatic::WindowProc(message, wParam, lParam);
  }
}

void CHotkeyEdit::OnKeyPressed() {
  CHotkey held;
  GetPressedKeyCombination(held);
  if (IsClearingKey(held, TRUE)) {
    m_value->Clear();
    SetWindowText(GetPrompt());
  } else if (!(*m_value == held && HasModifierAndKey(held))) {
    // Skipped when the held keys repeat a stored combination of modifier and key, as auto-repeat
    // of Ctrl+A does. Only key-downs lead here, so letting go of the keys leaves the last
    // combination in place.
    m_value->CopyCombination(held);
    ShowValue();
  }
  Invalidate();
}

void CHotkeyEdit::Paint() {
  PAINTSTRUCT paint;
  HDC dc = ::BeginPaint(m_hWnd, &paint);
  RECT client;
  ::GetClientRect(m_hWnd, &client);
  HBRUSH background = ::CreateSolidBrush(m_backgroundColor);
  ::FillRect(dc, &client, background);
  ::DeleteObject(background);
  // Without a font of its own the control falls back on the one OnCreate took from the parent.
  HFONT font = m_font.m_hObject != NULL ? (HFONT)m_font.m_hObject
                                        : (HFONT)::SendMessageA(m_hWnd, WM_GETFONT, 0, 0);
  HGDIOBJ oldFont = font != NULL ? ::SelectObject(dc, font) : NULL;
  ::SetTextColor(dc, m_textColor);
  ::SetBkMode(dc, TRANSPARENT);
  // Holds 511 characters and the terminator; a longer text is drawn cut off.
  char text[512] = {0};
  ::GetWindowTextA(m_hWnd, text, sizeof(text));
  ::DrawTextA(dc, text, -1, &client,
              DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_EXTERNALLEADING);
  if (oldFont != NULL) ::SelectObject(dc, oldFont);
  ::EndPaint(m_hWnd, &paint);
  ::ValidateRect(m_hWnd, NULL);
}

void CHotkeyEdit::OnEnd() {
  if (m_ended || m_hWnd == NULL || !::IsWindow(m_hWnd)) return;
  if (m_owner == NULL || !::IsWindow(m_owner)) return;
  // Set before reporting, because the receiver's work or DestroyWindow can bring another
  // WM_KILLFOCUS; that one stops at the check above, and nothing is reported twice.
  m_ended = TRUE;
  const BOOL alternativeClears = m_value->m_next != NULL && IsClearingKey(*m_value->m_next, FALSE);
  // A value passed to the constructor has not gone through OnKeyPressed, so a lone Delete or
  // Backspace is caught here too, also when it is the next alternative.
  if (IsClearingKey(*m_value, FALSE) || alternativeClears) m_value->Clear();
  if (*m_value == CHotkey(HKCODE_LMB, 0) || *m_value == CHotkey(HKCODE_RMB, 0)) m_value->Clear();
  if (m_value->IsSet() && m_value->m_keys[0] == 0) {
    // Modifiers alone: the cell keeps its old value.
    DestroyWindow();
    return;
  }
  m_value->PruneEmptyAlternatives();
  SendReport();
  DestroyWindow();
}

void CHotkeyEdit::SendReport() {
  // Can live on the stack because SendMessage returns only after the receiver has handled it. The
  // value has to be a separate copy, since m_value is deleted with the control right afterwards.
  CTreeListNotify report;
  report.hdr.hwndFrom = m_owner;
  report.hdr.idFrom = TLC_HOTKEY;
  report.hdr.code = TLN_EDITCOMMIT;
  report.item = m_item;
  report.column = m_column;
  report.collapsed = 0;
  report.text = GetHotkeyText(*m_value, TRUE, FALSE);
  report.itemData = 0;
  report.value = (INT_PTR) new CHotkey(*m_value);
  ::SendMessageA(m_owner, WM_NOTIFY, TLC_HOTKEY, (LPARAM)&report);
}
