/*
 * Lets the user pick one day from a month calendar in a resizable dialog. OnInitDialog sets the
 * anchors, sizes the window to one month for its minimum, then grows it towards two by two months
 * and takes the result as its maximum. OnOK is where m_chosenDate gets its value, also when
 * PreTranslateMessage calls it for a double-click.
 */
#include "pickers/DatePickerDialog.h"

#include "resources/pickers/VadorodIds.h"
#include "support/Translation.h"

CDatePickerDialog::CDatePickerDialog(CWnd* parent) : CResizableDialog(IDD_DATE_PICKER, parent) {
  m_chosenDate.SetStatus(COleDateTime::invalid);
  m_hIcon = ::LoadIconA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDI_VADOROD));
}

void CDatePickerDialog::DoDataExchange(CDataExchange* dx) {
  CResizableDialog::DoDataExchange(dx);
  DDX_Control(dx, IDC_CALENDAR, m_calendar);
}

BOOL GrowToOneMonth(CResizableDialog* dialog, CMonthCalCtrl& calendar, CSize& oneMonth) {
  CRect client, minimum;
  calendar.GetClientRect(&client);
  if (!calendar.GetMinReqRect(&minimum) || minimum.Width() <= 0 || minimum.Height() <= 0)
    return FALSE;
  oneMonth = CSize(minimum.Width(), minimum.Height());
  CRect window;
  dialog->GetWindowRect(&window);
  // The window changes by the difference between the calendar's wanted and present size, so the
  // room around the calendar stays the same; a negative difference shrinks it. Setting the
  // tracking sizes is left to the caller.
  CRect grown = GrowAroundCentre(window, oneMonth.cx - client.Width(), oneMonth.cy - client.Height());
  dialog->MoveWindow(&grown, TRUE);
  return TRUE;
}

BOOL CDatePickerDialog::OnInitDialog() {
  m_calendar.LoadHolidays("HOLIDAYS.INI");
  CResizableDialog::OnInitDialog();
  SetIcon(m_hIcon, TRUE);
  SetIcon(m_hIcon, FALSE);
  SetWindowText(TranslateText(m_sTitle));
  SetDlgItemText(IDOK, TranslateText(m_sOkText));
  // Anchors are added before any resizing because their distances are measured at that moment.
  AddAnchor(IDC_CALENDAR, kAnchorLeft | kAnchorRight | kAnchorTop | kAnchorBottom);
  AddAnchor(IDOK, kAnchorCentreX | kAnchorBottom);
  CSize month;
  if (!GrowToOneMonth(this, m_calendar, month)) return TRUE;
  CRect window;
  GetWindowRect(&window);
  m_minTrackSize = CSize(window.Width(), window.Height());
  // Room for two rows of two months, measured from the one-month calendar.
  CRect client;
  m_calendar.GetClientRect(&client);
  // The calendar's present size is subtracted because the window already holds it: a 220 by 160
  // month grows by 232 and 199.
  GrowWindow(2 * month.cx + 12 - client.Width(), 2 * month.cy + 39 - client.Height(), TRUE);
  GetWindowRect(&window);
  m_maxSize = CSize(window.Width(), window.Height());
  return TRUE;
}

void CDatePickerDialog::OnOK() {
  SYSTEMTIME selected = {};
  if (m_calendar.GetCurSel(&selected)) {
    m_chosenDate.SetDate(selected.wYear, selected.wMonth, selected.wDay);
  }
  // Closes with IDOK even when no selection could be read; m_chosenDate then stays invalid from
  // the constructor, so callers must check its status.
  EndDialog(IDOK);
}

BOOL CDatePickerDialog::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
  const NMHDR* header = (const NMHDR*)lParam;
  if (header->idFrom == IDC_CALENDAR && header->code == MCN_SELCHANGE) {
    if (result) *result = 0;
    return TRUE;
  }
  return CResizableDialog::OnNotify(wParam, lParam, result);
}

BOOL CDatePickerDialog::PreTranslateMessage(MSG* msg) {
  // A double-click anywhere in the dialog but the calendar (which turns
  // its own into OK) takes the selection.
  const bool inDialog = msg->hwnd == m_hWnd || ::IsChild(m_hWnd, msg->hwnd);
  if (inDialog && msg->hwnd != m_calendar.m_hWnd) {
    // Windows whose class lacks CS_DBLCLKS get no WM_LBUTTONDBLCLK, so two plain presses are
    // recognised as well.
    if (msg->message == WM_LBUTTONDBLCLK ||
        (msg->message == WM_LBUTTONDOWN && m_clicks.IsSecondClick(msg->hwnd, msg->time, msg->pt))) {
      OnOK();
      return TRUE;
    }
  }
  return CResizableDialog::PreTranslateMessage(msg);
}
