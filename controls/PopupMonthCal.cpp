/*
 * Lets one day be picked in the system's month calendar and reported at most once. CreatePopup
 * sizes the window and preselects the given date; WindowProc and PreTranslateMessage then turn
 * clicks, keys and focus changes into Commit or Close. Commit ends in Close, Close destroys the
 * window and PostNcDestroy deletes the object, so no member may be touched after either call.
 * m_done blocks a second commit, which closing would otherwise cause by moving the focus.
 */
#include "controls/PopupMonthCal.h"

IMPLEMENT_DYNAMIC(CPopupMonthCal, CWnd)

CPopupMonthCal::CPopupMonthCal(HTLITEM item, int column, const COleDateTime& date, CWnd* owner)
    : m_owner(CWnd::SafeHwnd(owner)), m_done(0), m_date(date), m_item(item), m_column(column) {
  INITCOMMONCONTROLSEX classes = {sizeof(classes), ICC_DATE_CLASSES};
  ::InitCommonControlsEx(&classes);
}

// Example: 2024, 3, 15 gives 0x07E8 | 0x00030000 | 0x0F000000 = 0x0F0307E8. The DWORD cast keeps a
// set top bit from being sign-extended into a 64-bit INT_PTR.
INT_PTR CPopupMonthCal::PackDate(int year, int month, int day) {
  return (INT_PTR)(DWORD)((year & 0xFFFF) | ((month & 0xFF) << 16) | ((DWORD)(day & 0xFF) << 24));
}

BOOL CPopupMonthCal::CreatePopup(const RECT& rect, CWnd* parent) {
  if (!CreateEx(0, MONTHCAL_CLASSA, "", WS_POPUP | WS_BORDER | WS_VISIBLE, rect.left, rect.top,
                rect.right - rect.left, rect.bottom - rect.top, CWnd::SafeHwnd(parent), NULL)) {
    return FALSE;
  }
  RECT needed = {0, 0, 0, 0};
  // The caller's size is provisional: the control reports what one month needs, and the 2 adds a
  // one-pixel border on each side.
  if (SendMessage(MCM_GETMINREQRECT, 0, (LPARAM)&needed)) {
    ::SetWindowPos(m_hWnd, NULL, 0, 0, needed.right - needed.left + 2,
                   needed.bottom - needed.top + 2, SWP_NOMOVE | SWP_NOZORDER);
  }
  SYSTEMTIME day;
  if (m_date.GetStatus() == COleDateTime::valid && m_date.GetAsSystemTime(day)) {
    SendMessage(MCM_SETCURSEL, 0, (LPARAM)&day);
  }
  return TRUE;
}

BOOL CPopupMonthCal::PreTranslateMessage(MSG* msg) {
  if (msg->hwnd == m_hWnd && msg->message == WM_KEYDOWN && msg->wParam == VK_ESCAPE) {
    // Esc ends the calendar alone, never the dialog under it.
    Close();
    return TRUE;
  }
  return CWnd::PreTranslateMessage(msg);
}

LRESULT CPopupMonthCal::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_GETDLGCODE:
      // Without this a dialog's keyboard handling would take Enter and Esc before the calendar
      // sees them.
      return DLGC_WANTALLKEYS;
    case WM_LBUTTONUP: {
      MCHITTESTINFO hit;
      ZeroMemory(&hit, sizeof(hit));
      hit.cbSize = sizeof(hit);
      hit.pt.x = (short)LOWORD(lParam);
      hit.pt.y = (short)HIWORD(lParam);
      SendMessage(MCM_HITTEST, 0, (LPARAM)&hit);
      if ((hit.uHit & MCHT_CALENDARDATE) == MCHT_CALENDARDATE && hit.st.wYear != 0) {
        SYSTEMTIME selected;
        ZeroMemory(&selected, sizeof(selected));
        SendMessage(MCM_GETCURSEL, 0, (LPARAM)&selected);
        if (selected.wYear == hit.st.wYear && selected.wMonth == hit.st.wMonth &&
            selected.wDay == hit.st.wDay) {
          Commit();
          return 0;
        }
        SendMessage(MCM_SETCURSEL, 0, (LPARAM)&hit.st);
        Invalidate();
      }
      break;
    }
    case WM_KEYDOWN:
      if (wParam == VK_ESCAPE) {
        Close();
        return 0;
      }
      break;
    case WM_KEYUP:
      if (wParam == VK_RETURN) {
        Commit();
        return 0;
      }
      break;
    case WM_KILLFOCUS: {
      // The base class runs first because Commit can delete this object; after it only locals are
      // used.
      const LRESULT result = CWnd::WindowProc(message, wParam, lParam);
      HWND gaining = (HWND)wParam;
      // Focus moving inside the calendar (its own parts) is not an end.
      if (gaining == NULL || (gaining != m_hWnd && !::IsChild(m_hWnd, gaining))) Commit();
      return result;
    }
    default:
      break;
  }
  return CWnd::WindowProc(message, wParam, lParam);
}

void CPopupMonthCal::Commit() {
  if (m_done || m_hWnd == NULL || !::IsWindow(m_hWnd)) return;
  // Set before the report goes out: if the receiver moves the focus, WM_KILLFOCUS arrives here
  // again and must not commit twice.
  m_done = 1;
  SYSTEMTIME selected;
  ZeroMemory(&selected, sizeof(selected));
  HWND target = ::GetParent(m_hWnd);
  if (SendMessage(MCM_GETCURSEL, 0, (LPARAM)&selected) && selected.wYear != 0 && target != NULL &&
      ::IsWindow(target)) {
    COleDateTime date(selected.wYear, selected.wMonth, selected.wDay, 0, 0, 0);
    if (date.GetStatus() == COleDateTime::valid) {
      m_date = date;
      CTreeListNotify report;
      report.hdr.hwndFrom = m_owner;
      report.hdr.idFrom = TLC_CALENDAR;
      report.hdr.code = TLN_CALENDARCOMMIT;
      report.item = m_item;
      report.column = m_column;
      report.text = date.Format("%x");
      report.value = PackDate(selected.wYear, selected.wMonth, selected.wDay);
      ::SendMessageA(target, WM_NOTIFY, TLC_CALENDAR, (LPARAM)&report);
    }
  }
  Close();
}

void CPopupMonthCal::Close() {
  // Hiding or destroying the focused window sends WM_KILLFOCUS, whose handler calls Commit; with
  // the flag set first, Esc really cancels.
  m_done = 1;
  if (m_hWnd == NULL) return;
  ShowWindow(SW_HIDE);
  DestroyWindow();
}

// The window's end frees the object, so it must have been made with new.
void CPopupMonthCal::PostNcDestroy() { delete this; }
