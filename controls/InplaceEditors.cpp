/*
 * Implements the text, choice list, button and slider editors that lie over a tree-list cell, and
 * the one report through which they hand their result to the parent control. A key or click that
 * ends the editing gives the focus to the parent; the WM_KILLFOCUS that follows runs End, which
 * sends the report and gets rid of the window. PostNcDestroy then deletes the object, so editors
 * have to be made with new, and code that gives the focus away must not touch members afterwards.
 * Escape takes the same path and sends a report too.
 */
#include "controls/InplaceEditors.h"

#include <shellapi.h>

#include "support/AppMainWindow.h"
#include "support/TextHelpers.h"

IMPLEMENT_DYNAMIC(CInplaceEdit, CEdit)
IMPLEMENT_DYNAMIC(CInplaceCombo, CComboBox)
IMPLEMENT_DYNAMIC(CInplaceButton, CButton)
IMPLEMENT_DYNAMIC(CInplaceSlider, CSliderCtrl)

namespace {

// What the two GetLive methods return, NULL while there is none. The constructors set them, so an
// object counts as live before it has a window.
CInplaceButton* g_liveButton = NULL;
CInplaceSlider* g_liveSlider = NULL;

// Milliseconds after its creation during which the slider ignores presses and drags, unless a
// mouse button is released on it earlier.
const DWORD kGuardMs = 1000;
// Longest pause in milliseconds between two digits that still belong to one typed number.
const DWORD kDigitPauseMs = 1000;

BOOL KeyHeld(int key) { return (::GetKeyState(key) & 0x8000) != 0; }

// The window and its parent still exist (a report is then possible).
BOOL StillThere(HWND window) {
  return window != NULL && ::IsWindow(window) && ::GetParent(window) != NULL &&
         ::IsWindow(::GetParent(window));
}

// Lets the editor's text look like the control's own. WidenToText measures with the parent's font
// and relies on this.
void TakeParentFont(HWND window) {
  HWND parent = ::GetParent(window);
  if (parent != NULL) {
    ::SendMessageA(window, WM_SETFONT, ::SendMessageA(parent, WM_GETFONT, 0, 0), FALSE);
  }
}

// Hands the key message straight to the editor, past the dialog keys.
BOOL DispatchDirectly(MSG* msg) {
  ::TranslateMessage(msg);
  ::DispatchMessageA(msg);
  // TRUE marks the message as dealt with, so that the message loop does not dispatch it a second
  // time.
  return TRUE;
}

}  // namespace

// SendMessage returns after the control has handled the report. The report lives on this stack and
// the text belongs to the caller, so a receiver that needs either of them later has to copy it.
// The end key travels in itemData, and a null text arrives as an empty string.
void SendEditorReport(HWND control, UINT code, UINT_PTR id, HTLITEM item, int column,
                      const char* text, UINT endKey, INT_PTR value) {
  if (control == NULL || !::IsWindow(control)) return;
  CTreeListNotify report;
  report.hdr.hwndFrom = control;
  report.hdr.idFrom = id;
  report.hdr.code = code;
  report.item = item;
  report.column = column;
  report.collapsed = 0;
  report.text = text != NULL ? text : "";
  report.itemData = endKey;
  report.value = value;
  ::SendMessageA(control, WM_NOTIFY, id, (LPARAM)&report);
}

BOOL FlattenPastedText(CString& text) {
  // The pair has to go first: "a\r\nb\tc" becomes "a\nb\tc", then "a b\tc", then "a b c". With
  // single characters replaced first, a '\r' would stay behind. The three counts are added up, so
  // one replacement of any kind is enough for TRUE.
  int replaced = text.Replace("\r\n", "\n");
  replaced += text.Replace('\n', ' ');
  replaced += text.Replace('\t', ' ');
  return replaced > 0;
}

BOOL PreparePastedText(HWND owner, CString& text) {
  text.Empty();
  BOOL changed = FALSE;
  if (!::OpenClipboard(owner)) return FALSE;
  HANDLE data = ::GetClipboardData(CF_TEXT);
  if (data != NULL) {
    const char* clip = (const char*)::GlobalLock(data);
    if (clip != NULL) {
      // The text is copied because the clipboard keeps ownership of the handle, which is good only
      // until CloseClipboard.
      text = clip;
      ::GlobalUnlock(data);
    }
  }
  // File names are looked for only when there is no text, so text wins when the clipboard holds
  // both.
  if (text.IsEmpty()) {
    HDROP drop = (HDROP)::GetClipboardData(CF_HDROP);
    if (drop != NULL) {
      // Names are taken whole, up to the longest path.
      const UINT count = ::DragQueryFileA(drop, 0xFFFFFFFF, NULL, 0);
      for (UINT i = 0; i < count; ++i) {
        char name[MAX_PATH + 1] = {0};
        ::DragQueryFileA(drop, i, name, sizeof(name));
        // The separators become blanks in the flattening below: the files C:\a and C:\b give "C:\a
        // C:\b".
        if (i > 0) text += "\n";
        text += name;
      }
      // File names count as a change even if there is just one, since the edit control's own paste
      // handles text and would insert nothing for them.
      changed = count > 0;
    }
  }
  ::CloseClipboard();
  if (FlattenPastedText(text)) changed = TRUE;
  return changed;
}

// ---- text editor ----

CInplaceEdit::CInplaceEdit(HTLITEM item, int column, const char* text, int selectAll)
    : m_item(item),
      m_column(column),
      m_initialText(text),
      m_selectAll(selectAll),
      m_endKey(0),
      m_ended(FALSE) {}

int CInplaceEdit::OnCreate(LPCREATESTRUCTA cs) {
  if (CEdit::OnCreate(cs) == -1) return -1;
  TakeParentFont(m_hWnd);
  // The text has to be in place before SetSel, which would otherwise have nothing to select.
  SetWindowText(m_initialText);
  if (m_selectAll) SetSel(0, -1);
  ::ShowCaret(m_hWnd);
  return 0;
}

void CInplaceEdit::PostNcDestroy() { delete this; }

BOOL CInplaceEdit::PreTranslateMessage(MSG* msg) {
  if (msg->hwnd != m_hWnd) return CEdit::PreTranslateMessage(msg);
  if (msg->message == WM_PASTE) {
    return FALSE;
  }
  if (msg->message == WM_KEYDOWN) {
    const BOOL ctrl = KeyHeld(VK_CONTROL);
    if ((ctrl && msg->wParam == 'V') || (KeyHeld(VK_SHIFT) && msg->wParam == VK_INSERT)) {
      // The paste is sent directly and the key is then dropped, so it does not also reach the edit
      // control as a character. This test stands before the general one for Ctrl, which would pass
      // the key on.
      SendMessage(WM_PASTE);
      return TRUE;
    }
    // These keys, and with Ctrl held all others, go to the editor before a dialog or accelerator
    // table can claim them.
    if (msg->wParam == VK_RETURN || msg->wParam == VK_DELETE || msg->wParam == VK_ESCAPE || ctrl) {
      return DispatchDirectly(msg);
    }
  }
  return CEdit::PreTranslateMessage(msg);
}

// FALSE leaves the message to the edit control, which inserts a plain one-line text at the caret
// as usual. TRUE means that the whole content was replaced, with the caret put at its end.
BOOL CInplaceEdit::Paste() {
  CWnd* main = GetAppMainWindow();
  CString text;
  if (!PreparePastedText(main != NULL ? main->m_hWnd : m_hWnd, text)) return FALSE;
  SetWindowText(text);
  SetSel(text.GetLength(), text.GetLength());
  WidenToText();
  return TRUE;
}

// Widens the window when the text with 5 pixels to spare no longer fits, but not past the right
// side of the parent's client area. With the left edge at 200 and a text of 150 pixels, the right
// edge goes to 355, or to 300 if the client area ends there. The height and position stay.
void CInplaceEdit::WidenToText() {
  CString text;
  GetWindowText(text);
  HWND parent = ::GetParent(m_hWnd);
  HDC dc = ::GetDC(m_hWnd);
  HGDIOBJ old = ::SelectObject(dc, (HFONT)::SendMessageA(parent, WM_GETFONT, 0, 0));
  SIZE size = {0, 0};
  ::GetTextExtentPoint32A(dc, text, text.GetLength(), &size);
  ::SelectObject(dc, old);
  ::ReleaseDC(m_hWnd, dc);
  const int wanted = size.cx + 5;
  RECT rect;
  ::GetWindowRect(m_hWnd, &rect);
  ::MapWindowPoints(NULL, parent, (POINT*)&rect, 2);
  if (wanted <= rect.right - rect.left) return;
  RECT client;
  ::GetClientRect(parent, &client);
  const int right = rect.left + wanted < client.right ? rect.left + wanted : client.right;
  ::SetWindowPos(m_hWnd, NULL, 0, 0, right - rect.left, rect.bottom - rect.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT CInplaceEdit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_GETDLGCODE:
      return DLGC_WANTALLKEYS | CEdit::WindowProc(message, wParam, lParam);
    case WM_KEYDOWN: {
      const BOOL ctrl = KeyHeld(VK_CONTROL);
      // Keys that leave the cell. Left and Right do so only with Ctrl, because alone they move the
      // caret.
      const BOOL ends = wParam == VK_TAB || wParam == VK_RETURN || wParam == VK_ESCAPE ||
                        wParam == VK_PRIOR || wParam == VK_NEXT || wParam == VK_UP ||
                        wParam == VK_DOWN || (ctrl && (wParam == VK_LEFT || wParam == VK_RIGHT));
      if (ends) {
        // Noted before the focus moves, because End reads it during the SetFocus call. It stays 0
        // when the focus is lost in some other way.
        m_endKey = (UINT)wParam;
        ::SetFocus(::GetParent(m_hWnd));
        return 0;
      }
      break;
    }
    case WM_CHAR:
      if (wParam == VK_TAB || wParam == VK_RETURN || wParam == VK_ESCAPE) return 0;
      {
        // The edit control takes the character first; only then does the window text include what
        // has to be measured.
        const LRESULT result = CEdit::WindowProc(message, wParam, lParam);
        WidenToText();
        return result;
      }
    case WM_PASTE:
      if (Paste()) return 0;
      break;
    case WM_KILLFOCUS: {
      // The base class has to finish with the message before End, which destroys the window and
      // with it the object. The result is a local variable and can still be returned.
      const LRESULT result = CEdit::WindowProc(message, wParam, lParam);
      End();
      return result;
    }
    default:
      break;
  }
  return CEdit::WindowProc(message, wParam, lParam);
}

void CInplaceEdit::End() {
  if (m_ended || !StillThere(m_hWnd)) return;
  // Set before the report, because the control's handler and DestroyWindow can both cause another
  // loss of focus, which would report twice. The handler must leave the editor alive, since
  // DestroyWindow is called on it afterwards.
  m_ended = TRUE;
  CString text;
  GetWindowText(text);
  SendEditorReport(::GetParent(m_hWnd), TLN_EDITCOMMIT, TLC_EDIT, m_item, m_column, text, m_endKey,
                   0);
  DestroyWindow();
}

// ---- choice list ----

CInplaceCombo::CInplaceCombo(HTLITEM item, int column, const CTreeListChoiceArray& entries,
                             int selected)
    : m_backgroundColor(RGB(255, 255, 255)),
      m_textColor(0),
      m_alignment(0),
      m_item(item),
      m_column(column),
      m_selected(selected),
      m_endKey(0),
      m_ended(FALSE) {
  // The entries are copied because the list box is filled later, in OnCreate.
  for (int i = 0; i < entries.GetSize(); ++i) m_entries.Add(entries[i]);
}

int CInplaceCombo::OnCreate(LPCREATESTRUCTA cs) {
  if (CComboBox::OnCreate(cs) == -1) return -1;
  TakeParentFont(m_hWnd);
  for (int i = 0; i < m_entries.GetSize(); ++i) AddString(m_entries[i].text);
  SetCurSel(m_selected);
  return 0;
}

void CInplaceCombo::PostNcDestroy() { delete this; }

BOOL CInplaceCombo::PreTranslateMessage(MSG* msg) {
  // Also covers child windows of the combo box, since the key message may be addressed to one of
  // them.
  if (msg->message == WM_KEYDOWN && (msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE) &&
      (msg->hwnd == m_hWnd || ::IsChild(m_hWnd, msg->hwnd))) {
    return DispatchDirectly(msg);
  }
  return CComboBox::PreTranslateMessage(msg);
}

BOOL CInplaceCombo::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message == WM_COMMAND && HIWORD(wParam) == CBN_CLOSEUP) {
    // A list closed by a mouse choice counts as Return. A key noted earlier stays: Escape sets
    // VK_ESCAPE, and the list that closes as the focus goes does not overwrite it.
    if (m_endKey == 0) m_endKey = VK_RETURN;
    if (StillThere(m_hWnd)) ::SetFocus(::GetParent(m_hWnd));
    return TRUE;
  }
  if (message == WM_COMMAND && HIWORD(wParam) == CBN_SELCHANGE) {
    // Has PaintFace draw the newly selected text.
    Invalidate();
    return TRUE;
  }
  return CComboBox::OnChildNotify(message, wParam, lParam, result);
}

LRESULT CInplaceCombo::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_GETDLGCODE:
      return DLGC_WANTALLKEYS | CComboBox::WindowProc(message, wParam, lParam);
    case WM_KEYDOWN:
      // On a closed list Return opens it; on an open one it falls through and accepts the choice.
      // Up and Down are left to the combo box, which moves the selection with them.
      if (wParam == VK_RETURN && !GetDroppedState()) {
        ShowDropDown(TRUE);
        return 0;
      }
      if (wParam == VK_TAB || wParam == VK_RETURN || wParam == VK_ESCAPE || wParam == VK_LEFT ||
          wParam == VK_RIGHT) {
        m_endKey = (UINT)wParam;
        ::SetFocus(::GetParent(m_hWnd));
        return 0;
      }
      break;
    case WM_CHAR:
      if (wParam == VK_TAB || wParam == VK_RETURN || wParam == VK_ESCAPE) return 0;
      break;
    case WM_PAINT: {
      const LRESULT result = CComboBox::WindowProc(message, wParam, lParam);
      // Drawn after the combo box has painted itself, which would otherwise cover it.
      PaintFace();
      return result;
    }
    case WM_KILLFOCUS: {
      const LRESULT result = CComboBox::WindowProc(message, wParam, lParam);
      End();
      return result;
    }
    default:
      break;
  }
  return CComboBox::WindowProc(message, wParam, lParam);
}

void CInplaceCombo::PaintFace() {
  RECT client;
  GetClientRect(&client);
  HDC dc = ::GetDC(m_hWnd);
  ::DrawFocusRect(dc, &client);
  // The fill leaves out one pixel row at the top and the bottom, so of the focus rectangle just
  // those two lines remain.
  RECT inner = {client.left, client.top + 1, client.right, client.bottom - 1};
  HBRUSH brush = ::CreateSolidBrush(m_backgroundColor);
  ::FillRect(dc, &inner, brush);
  ::DeleteObject(brush);
  // The arrow is as wide as it is high: in a client area of 100 x 20 the band is 18 high, the
  // arrow starts at 82 and the text runs from 2 to 82.
  const int square = inner.bottom - inner.top;
  RECT arrow = {inner.right - square, inner.top, inner.right, inner.bottom};
  RECT text = {inner.left + 2, inner.top, arrow.left, inner.bottom};
  HFONT font = m_font.m_hObject != NULL ? (HFONT)m_font.m_hObject
                                        : (HFONT)SendMessage(WM_GETFONT);
  HGDIOBJ old = font != NULL ? ::SelectObject(dc, font) : NULL;
  ::SetTextColor(dc, m_textColor);
  ::SetBkMode(dc, TRANSPARENT);
  CString current;
  GetWindowText(current);
  ::DrawTextA(dc, current, current.GetLength(), &text,
              m_alignment | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  if (old != NULL) ::SelectObject(dc, old);
  ::DrawFrameControl(dc, &arrow, DFC_SCROLL, DFCS_SCROLLDOWN);
  ::ReleaseDC(m_hWnd, dc);
}

void CInplaceCombo::End() {
  if (m_ended || !StillThere(m_hWnd)) return;
  m_ended = TRUE;
  m_selected = GetCurSel();
  CString text;
  GetWindowText(text);
  SendEditorReport(::GetParent(m_hWnd), TLN_COMBOCOMMIT, TLC_COMBO, m_item, m_column, text,
                   m_endKey, m_selected);
  Invalidate();
  // Posted, not destroyed at once: End can run inside the combo box's own close-up notification,
  // which still needs the window and the object when it returns.
  PostMessage(WM_CLOSE);
}

// ---- "..." button ----

CInplaceButton::CInplaceButton(HTLITEM item, int column, const char* caption)
    : m_pressed(0), m_endKey(0), m_item(item), m_column(column), m_caption(caption),
      m_ended(FALSE) {
  g_liveButton = this;
}

CInplaceButton::~CInplaceButton() {
  // A newer button may have taken the place already, and its entry must survive the deletion of
  // the older one.
  if (g_liveButton == this) g_liveButton = NULL;
}

CInplaceButton* CInplaceButton::GetLive() { return g_liveButton; }

int CInplaceButton::OnCreate(LPCREATESTRUCTA cs) {
  if (CButton::OnCreate(cs) == -1) return -1;
  TakeParentFont(m_hWnd);
  return 0;
}

void CInplaceButton::PostNcDestroy() { delete this; }

void CInplaceButton::Close(UINT endKey) {
  m_endKey = endKey;
  if (StillThere(m_hWnd)) ::SetFocus(::GetParent(m_hWnd));
}

BOOL CInplaceButton::PreTranslateMessage(MSG* msg) {
  if (msg->hwnd == m_hWnd && msg->message == WM_KEYDOWN &&
      (msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE || KeyHeld(VK_CONTROL))) {
    return DispatchDirectly(msg);
  }
  return CButton::PreTranslateMessage(msg);
}

LRESULT CInplaceButton::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_GETDLGCODE:
      return DLGC_WANTALLKEYS;
    case WM_LBUTTONDOWN:
      m_pressed = 1;
      CButton::WindowProc(message, wParam, lParam);
      ::SetCapture(m_hWnd);
      return 0;
    case WM_LBUTTONUP: {
      POINT point = {(short)LOWORD(lParam), (short)HIWORD(lParam)};
      RECT client;
      GetClientRect(&client);
      // A release counts as a click only if the press began on the button and the pointer is still
      // over it.
      const BOOL inside = m_pressed && ::PtInRect(&client, point);
      m_pressed = 0;
      ::ReleaseCapture();
      // The base class is not given the release, so the raised look has to be restored here.
      SendMessage(BM_SETSTATE, FALSE);
      // Comes last because Close can end with this object deleted.
      if (inside) Close(VK_RETURN);
      return 0;
    }
    case WM_KEYDOWN:
      switch (wParam) {
        case VK_SPACE:
          Close(VK_RETURN);
          return 0;
        case VK_TAB: case VK_RETURN: case VK_ESCAPE: case VK_PRIOR: case VK_NEXT:
        case VK_LEFT: case VK_RIGHT: case VK_UP: case VK_DOWN: case VK_INSERT: case VK_DELETE:
          Close((UINT)wParam);
          return 0;
        default:
          break;
      }
      break;
    // Kept from the standard button, which would make its own click out of the space bar.
    case WM_CHAR:
    case WM_KEYUP:
      return 0;
    case WM_KILLFOCUS: {
      const LRESULT result = CButton::WindowProc(message, wParam, lParam);
      End();
      return result;
    }
    default:
      break;
  }
  return CButton::WindowProc(message, wParam, lParam);
}

void CInplaceButton::End() {
  if (m_ended || !StillThere(m_hWnd)) return;
  m_ended = TRUE;
  CString text;
  GetWindowText(text);
  SendEditorReport(::GetParent(m_hWnd), TLN_BUTTONCLICK, TLC_BUTTON, m_item, m_column, text,
                   m_endKey, 0);
  DestroyWindow();
}

// ---- slider ----

CInplaceSlider::CInplaceSlider(HTLITEM item, int column, DWORD range, int position)
    : m_created(0),
      m_position(position),
      m_min((int)LOWORD(range)),
      m_max((int)HIWORD(range)),
      m_item(item),
      m_column(column),
      m_ended(FALSE),
      m_lastDigit(0),
      m_digits(0),
      m_typed(0) {
  // Reversed limits collapse to the minimum, so that the clamping in SetPosition has a valid
  // range.
  if (m_max < m_min) m_max = m_min;
  g_liveSlider = this;
}

CInplaceSlider::~CInplaceSlider() {
  if (g_liveSlider == this) g_liveSlider = NULL;
  // The number box is a child of the control, not of the slider, so it does not vanish with the
  // slider's window.
  if (m_numberBox.m_hWnd != NULL) m_numberBox.DestroyWindow();
}

CInplaceSlider* CInplaceSlider::GetLive() { return g_liveSlider; }

BOOL CInplaceSlider::CreateOver(const RECT& rect, CWnd* control) {
  // The number box takes the first 29 pixels and the slider starts at 30: a cell from 100 to 300
  // gives a box from 100 to 129 and a slider from 130 to 300.
  m_boxRect.SetRect(rect.left, rect.top, rect.left + 29, rect.bottom);
  m_sliderRect.SetRect(rect.left + 30, rect.top, rect.right, rect.bottom);
  HFONT font = (HFONT)control->SendMessage(WM_GETFONT);
  if (!CreateEx(0, TRACKBAR_CLASSA, "",
                WS_CHILD | WS_VISIBLE | TBS_AUTOTICKS | TBS_TOOLTIPS | TBS_HORZ, m_sliderRect,
                control, TLC_SLIDER)) {
    return FALSE;
  }
  if (m_numberBox.CreateEx(WS_EX_CLIENTEDGE, "EDIT", "", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL,
                           m_boxRect, control, 0)) {
    m_numberBox.SendMessage(WM_SETFONT, (WPARAM)font, FALSE);
  }
  SendMessage(WM_SETFONT, (WPARAM)font, FALSE);
  SendMessage(TBM_SETTIPSIDE, TBTS_TOP);
  SetRange(m_min, m_max, TRUE);
  SetTicFreq(10);
  SetPosition(m_position);
  m_created = ::GetTickCount();
  // 0 means that the guard is over, so a tick count that happens to be 0 is stored as 1.
  if (m_created == 0) m_created = 1;
  return TRUE;
}

// Limits the position and passes it to both windows; either may still be missing, as the checks
// allow. UpdateNumberBox goes the other way and takes the position from the slider.
void CInplaceSlider::SetPosition(int position) {
  if (position < m_min) position = m_min;
  if (position > m_max) position = m_max;
  m_position = position;
  if (m_numberBox.m_hWnd != NULL) m_numberBox.SetWindowText(FormatString("%i", position));
  if (m_hWnd != NULL) SendMessage(TBM_SETPOS, TRUE, position);
}

void CInplaceSlider::UpdateNumberBox() {
  m_position = GetPos();
  if (m_numberBox.m_hWnd != NULL) m_numberBox.SetWindowText(FormatString("%i", m_position));
}

BOOL CInplaceSlider::GuardOver() {
  if (m_created == 0) return TRUE;
  // The unsigned difference stays right when the tick count wraps round to 0.
  if (::GetTickCount() - m_created < kGuardMs) return FALSE;
  m_created = 0;
  return TRUE;
}

int CInplaceSlider::PositionFromPoint(int x) {
  RECT channel = {0, 0, 0, 0};
  SendMessage(TBM_GETCHANNELRECT, 0, (LPARAM)&channel);
  const int width = channel.right - channel.left;
  if (x < channel.left) return m_min;
  if (x >= channel.right || width <= 0) return m_max;
  // With a channel from 10 to 110 and a range of 0 to 255, x = 60 gives 50 * 255 / 100 = 127.
  // Multiplying before dividing keeps the fraction from being lost.
  return m_min + (int)((long long)(x - channel.left) * (m_max - m_min) / width);
}

// Builds a number of up to three digits; a fourth digit or a long pause starts a new one. m_typed
// keeps the raw number beside the limited position: with a minimum of 10, typing 5 shows 10, and a
// 0 after it still makes 50.
void CInplaceSlider::TypeDigit(int digit) {
  const DWORD now = ::GetTickCount();
  if (m_digits == 0 || now - m_lastDigit > kDigitPauseMs || m_digits >= 3) {
    m_typed = digit;
    m_digits = 1;
  } else {
    m_typed = m_typed * 10 + digit;
    ++m_digits;
  }
  m_lastDigit = now;
  SetPosition(m_typed);
}

BOOL CInplaceSlider::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message == WM_HSCROLL) {
    // The slider moved by its own keys or drag: the box follows; the
    // control never sees it.
    if (::GetFocus() == m_hWnd) UpdateNumberBox();
    *result = 0;
    return TRUE;
  }
  return CSliderCtrl::OnChildNotify(message, wParam, lParam, result);
}

LRESULT CInplaceSlider::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_GETDLGCODE:
      // Esc and Enter end the editor, not the dialog around the list.
      return DLGC_WANTALLKEYS | CSliderCtrl::WindowProc(message, wParam, lParam);
    case WM_KEYDOWN:
      if (wParam == VK_ESCAPE || wParam == VK_RETURN) {
        ::SetFocus(::GetParent(m_hWnd));
        return 0;
      }
      break;
    case WM_CHAR:
      if (wParam >= '0' && wParam <= '9') TypeDigit((int)(wParam - '0'));
      break;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
      if (::GetFocus() != m_hWnd) ::SetFocus(m_hWnd);
      // Reached only by presses, which do not go on to the trackbar: it jumps straight to the
      // pointer instead of moving by a page.
      if (GuardOver()) SetPosition(PositionFromPoint((short)LOWORD(lParam)));
      return 0;
    case WM_MOUSEMOVE:
      if ((wParam & (MK_LBUTTON | MK_RBUTTON)) && GuardOver()) {
        SetPosition(PositionFromPoint((short)LOWORD(lParam)));
      }
      return 0;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
      m_created = 0;  // the opening click is over
      return 0;
    case WM_KILLFOCUS: {
      const LRESULT result = CSliderCtrl::WindowProc(message, wParam, lParam);
      End();
      return result;
    }
    default:
      break;
  }
  return CSliderCtrl::WindowProc(message, wParam, lParam);
}

void CInplaceSlider::End() {
  if (m_ended || !StillThere(m_hWnd)) return;
  m_ended = TRUE;
  // The position goes out both as text and as a number, and the end key is 0.
  SendEditorReport(::GetParent(m_hWnd), TLN_EDITCOMMIT, TLC_CALENDAR, m_item, m_column,
                   FormatString("%i", m_position), 0, m_position);
  if (m_numberBox.m_hWnd != NULL) m_numberBox.DestroyWindow();
  DestroyWindow();
}

void CInplaceSlider::PostNcDestroy() { delete this; }
