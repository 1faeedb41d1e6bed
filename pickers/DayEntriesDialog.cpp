/*
 * Runs a modal editor that shows one day of a day-entries file at a time beside a month calendar.
 * OnInitDialog splits the file text into m_records and opens today's entries. After that SwitchDay
 * takes the chosen day's records out of the array into the edit box, and puts the edited text back
 * when another day is picked or OnOK runs. The calendar's bold days come from the same array
 * through GetDayState.
 */
#include "pickers/DayEntriesDialog.h"

#include "resources/pickers/VadorodIds.h"
#include "pickers/DatePickerDialog.h"
#include "support/DayEntries.h"
#include "support/Translation.h"

CDayEntriesDialog::CDayEntriesDialog(CWnd* parent)
    : CResizableDialog(IDD_DAY_ENTRIES, parent), m_mode(kOneRecordPerDay), m_bDayShown(FALSE) {
  memset(&m_shownDay, 0, sizeof(m_shownDay));
  m_hIcon = ::LoadIconA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDI_VADOROD));
}

void CDayEntriesDialog::DoDataExchange(CDataExchange* dx) {
  CResizableDialog::DoDataExchange(dx);
  DDX_Control(dx, IDC_CALENDAR, m_calendar);
  DDX_Control(dx, IDC_DAY_TEXT, m_edit);
}

// The control reads the masks after this returns, so they are kept in a member and not in a local
// array.
void CDayEntriesDialog::GetDayState(NMDAYSTATE* request, LRESULT* result) {
  ComputeDayRecordMasks(m_records, m_sKeyFormat, request->stStart.wYear, request->stStart.wMonth,
                        request->cDayState, m_dayStateBuffer);
  request->prgDayState = (LPMONTHDAYSTATE)m_dayStateBuffer.GetData();
  *result = 0;
}

void CDayEntriesDialog::RefreshDayStates() { m_calendar.RefreshDayStates(); }

BOOL CDayEntriesDialog::OnInitDialog() {
  // Holidays and provider are set before the base call, whose data exchange attaches m_calendar:
  // PreSubclassWindow then computes its first masks and tooltips from the loaded lists.
  m_calendar.LoadHolidays("HOLIDAYS.INI");
  m_calendar.SetDayStateProvider(this);
  CResizableDialog::OnInitDialog();
  SplitDayRecords(m_sFileText, m_records);
  RefreshDayStates();
  SetIcon(m_hIcon, TRUE);
  SetIcon(m_hIcon, FALSE);
  SetDlgItemText(IDC_CALENDAR_LABEL, TranslateText(m_sCalendarLabel));
  SetDlgItemText(IDC_EDIT_LABEL, TranslateText(m_sEditLabel));
  SetWindowText(TranslateText(m_sTitle));
  SetDlgItemText(IDOK, TranslateText(m_sOkText));
  SetDlgItemText(IDCANCEL, TranslateText("Clear field"));
  const int sides = kAnchorLeft | kAnchorRight | kAnchorTop;
  AddAnchor(IDC_CALENDAR_LABEL, sides);
  AddAnchor(IDC_CALENDAR, sides);
  AddAnchor(IDC_EDIT_LABEL, sides);
  AddAnchor(IDC_DAY_TEXT, sides);
  AddAnchor(IDC_CURRENT_DAY, kAnchorBottom);
  AddAnchor(IDCANCEL, kAnchorBottom);
  AddAnchor(IDOK, kAnchorRight | kAnchorBottom);
  CSize month;
  if (GrowToOneMonth(this, m_calendar, month)) {
    CRect window;
    GetWindowRect(&window);
    m_minTrackSize = CSize(window.Width(), window.Height());
    m_maxSize = CSize(2 * window.Width(), window.Height());
  }
  // The editor opens on today's local date, as the wallpaper calendar shows it.
  SYSTEMTIME today = {};
  GetLocalTime(&today);
  m_calendar.SetCurSel(&today);
  SwitchDay(&today);
  return TRUE;
}

void CDayEntriesDialog::SwitchDay(const SYSTEMTIME* day) {
  // The old day goes back first, while m_sShownKey and m_sHiddenBlock still belong to it.
  if (m_bDayShown) {
    CString text;
    m_edit.GetWindowText(text);
    StoreDayText(m_records, m_sShownKey, text, m_sHiddenBlock, m_mode);
  }
  m_sHiddenBlock.Empty();
  // Without a new day the call just stores, which leaves m_records complete for GetFileText.
  if (!day) return;
  char shortDate[128] = "";
  SYSTEMTIME date = {};
  date.wYear = day->wYear;
  date.wMonth = day->wMonth;
  date.wDay = day->wDay;
  GetDateFormatA(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &date, NULL, shortDate, sizeof(shortDate));
  CString label;
  label.Format("%s: %s", TranslateText("Current date"), shortDate);
  SetDlgItemText(IDC_CURRENT_DAY, label);
  m_sShownKey = FormatDayKey(m_sKeyFormat, day->wDay, day->wMonth, day->wYear);
  m_shownDay = date;
  m_bDayShown = TRUE;
  const CString text = TakeDayText(m_records, m_sShownKey, m_sHiddenBlock);
  m_edit.SetWindowText(text);
  RefreshDayStates();
}

BOOL CDayEntriesDialog::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
  const NMHDR* header = (const NMHDR*)lParam;
  if (header->idFrom == IDC_CALENDAR && header->code == MCN_SELCHANGE) {
    const NMSELCHANGE* change = (const NMSELCHANGE*)lParam;
    const SYSTEMTIME& day = change->stSelStart;
    // A notification for the day already shown would store and reload it, trimming the text and
    // losing the caret position.
    const bool same = m_bDayShown && day.wYear == m_shownDay.wYear &&
                      day.wMonth == m_shownDay.wMonth && day.wDay == m_shownDay.wDay;
    if (!same && day.wYear != 0) SwitchDay(&day);
    if (result) *result = 0;
    return TRUE;
  }
  return CResizableDialog::OnNotify(wParam, lParam, result);
}

void CDayEntriesDialog::OnOK() {
  SwitchDay(NULL);
  m_bDayShown = FALSE;
  EndDialog(IDOK);
}

// The base handler is not called, since it would end the dialog. The emptied day loses its records
// when SwitchDay stores it.
void CDayEntriesDialog::OnCancel() { m_edit.SetWindowText(""); }

// Closing has its own path here and in OnClose, because the usual one leads to OnCancel, which
// keeps the dialog open. The day shown is not put back, so m_records lacks it afterwards.
void CDayEntriesDialog::OnSysCommand(UINT id, LPARAM lParam) {
  if ((id & 0xFFF0) == SC_CLOSE) {
    EndDialog(IDCANCEL);
    return;
  }
  CResizableDialog::OnSysCommand(id, lParam);
}

void CDayEntriesDialog::OnClose() { EndDialog(IDCANCEL); }

BOOL CDayEntriesDialog::PreTranslateMessage(MSG* msg) {
  const bool inDialog = msg->hwnd == m_hWnd || ::IsChild(m_hWnd, msg->hwnd);
  if (inDialog && msg->message == WM_KEYDOWN && (GetKeyState(VK_CONTROL) & 0x8000)) {
    if (msg->wParam == VK_RETURN || msg->wParam == 'S') {
      OnOK();
      return TRUE;
    }
    if (msg->wParam == 'A') {
      m_edit.SetSel(0, -1);
      return TRUE;
    }
  }
  return CResizableDialog::PreTranslateMessage(msg);
}
