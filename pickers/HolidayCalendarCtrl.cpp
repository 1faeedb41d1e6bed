/*
 * Joins the holiday rules to the system month calendar. Day states are computed when the control
 * is attached, when it asks for them and when WindowProc finds that other months are shown;
 * OnGetDayState hands the question to the provider if there is one. m_nStateYear, m_nStateMonth
 * and m_nStateCount record the range last answered for. Mouse moves show the names of the date
 * under the pointer, and a double click is posted to the parent as IDOK.
 */
#include "pickers/HolidayCalendarCtrl.h"

#include "pickers/IniSectionReader.h"

BOOL CDoubleClickTracker::IsSecondClick(HWND hwnd, DWORD time, POINT point) {
  const int dx = GetSystemMetrics(SM_CXDOUBLECLK) / 2, dy = GetSystemMetrics(SM_CYDOUBLECLK) / 2;
  // The unsigned difference stays right when the message time wraps round to 0.
  const BOOL second = hwnd == m_hWnd && time - m_time <= GetDoubleClickTime() &&
                      abs(point.x - m_point.x) <= dx && abs(point.y - m_point.y) <= dy;
  // A third click starts a new pair.
  m_hWnd = second ? NULL : hwnd;
  m_time = time;
  m_point = point;
  return second;
}

CHolidayCalendarCtrl::CHolidayCalendarCtrl()
    : m_pProvider(NULL), m_nStateYear(0), m_nStateMonth(0), m_nStateCount(0), m_bRefreshing(FALSE) {
  memset(&m_lastHovered, 0, sizeof(m_lastHovered));
}

CHolidayCalendarCtrl::~CHolidayCalendarCtrl() {}

void CHolidayCalendarCtrl::LoadHolidays(const char* file) {
  CIniSectionReader reader(file);
  const HolidaySection order[4] = {kFixedHolidays, kMovableHolidays, kFixedNamedDays,
                                   kMovableNamedDays};
  for (HolidaySection section : order) {
    // Emptied first, so that loading again replaces the entries instead of doubling them.
    ClearSection(section);
    const char* name = kHolidaySectionNames[section];
    const bool rules = section == kMovableHolidays || section == kMovableNamedDays;
    for (const char* key = reader.GetFirstKey(name); key; key = reader.GetNextKey()) {
      CString keyText(key);
      if (rules) keyText.MakeUpper();
      AddEntry(section, keyText, reader.GetValue(name, keyText));
    }
  }
}

int CHolidayCalendarCtrl::GetShownMonths(int& firstYear, int& firstMonth) {
  SYSTEMTIME first, last;
  // GMR_DAYSTATE also counts the months shown in part at either end. December 2023 to February
  // 2024 gives 12 + 2 - 12 + 1 = 3.
  if (GetMonthRange(&first, &last, GMR_DAYSTATE) <= 0) return 0;
  firstYear = first.wYear;
  firstMonth = first.wMonth;
  return (last.wYear - first.wYear) * 12 + last.wMonth - first.wMonth + 1;
}

void CHolidayCalendarCtrl::RefreshDayStates() {
  int year = 0, month = 0;
  const int count = GetShownMonths(year, month);
  if (count <= 0) return;
  // Keeps WindowProc from starting another refresh for messages that arrive during this one.
  m_bRefreshing = TRUE;
  NMDAYSTATE request = {};
  request.nmhdr.hwndFrom = m_hWnd;
  request.nmhdr.idFrom = (UINT_PTR)GetDlgCtrlID();
  request.nmhdr.code = MCN_GETDAYSTATE;
  request.stStart.wYear = (WORD)year;
  request.stStart.wMonth = (WORD)month;
  request.stStart.wDay = 1;
  request.cDayState = count;
  LRESULT result = 0;
  // Takes the same path as a request from the control itself, so the provider has its say here
  // too.
  OnGetDayState(&request, &result);
  if (request.prgDayState) SetDayState(count, request.prgDayState);
  m_nStateYear = year;
  m_nStateMonth = month;
  m_nStateCount = count;
  Invalidate(TRUE);
  m_bRefreshing = FALSE;
}

// Runs when the control is attached, so LoadHolidays has to come first for its entries to count.
// The masks set here are the calendar's own even with a provider; a later RefreshDayStates
// replaces them with the provider's.
void CHolidayCalendarCtrl::PreSubclassWindow() {
  CMonthCalCtrl::PreSubclassWindow();
  int year = 0, month = 0;
  const int count = GetShownMonths(year, month);
  ComputeDayStates(year, month, count, TRUE);
  if (GetDayStateCount() > 0) SetDayState(GetDayStateCount(), (const MONTHDAYSTATE*)GetDayStates());
  m_nStateYear = year;
  m_nStateMonth = month;
  m_nStateCount = count;
  if (m_tooltip.Create(this)) {
    CRect whole;
    GetClientRect(&whole);
    m_tooltip.AddTool(this, "Calendar Tooltip", &whole, 1);
    // Setting a width lets the tooltip break lines, which the CR LF between several names needs.
    m_tooltip.SetMaxTipWidth(0x7FFF);
    m_tooltip.Activate(FALSE);
  }
}

void CHolidayCalendarCtrl::OnGetDayState(NMDAYSTATE* request, LRESULT* result) {
  *result = 0;
  // Recorded before either way of answering, so that WindowProc does not refresh again for the
  // same months.
  m_nStateYear = request->stStart.wYear;
  m_nStateMonth = request->stStart.wMonth;
  m_nStateCount = request->cDayState;
  if (m_pProvider) {
    m_pProvider->GetDayState(request, result);
    return;
  }
  ComputeDayStates(request->stStart.wYear, request->stStart.wMonth, request->cDayState, TRUE);
  // The control reads as many masks as it asked for.
  request->prgDayState = (LPMONTHDAYSTATE)GetDayStates();
  // When ComputeDayStates refuses the range its count is 0, and the control must not be given an
  // array with too few masks.
  if (GetDayStateCount() < request->cDayState) request->prgDayState = NULL;
}

BOOL CHolidayCalendarCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam,
                                         LRESULT* result) {
  if (message == WM_NOTIFY && ((NMHDR*)lParam)->code == MCN_GETDAYSTATE) {
    LRESULT answer = 0;
    OnGetDayState((NMDAYSTATE*)lParam, &answer);
    if (result) *result = answer;
    return TRUE;
  }
  return CMonthCalCtrl::OnChildNotify(message, wParam, lParam, result);
}

// Posted rather than sent, so the mouse message is finished before the parent acts on IDOK.
void CHolidayCalendarCtrl::PostOK() {
  ::PostMessageA(::GetParent(m_hWnd), WM_COMMAND, IDOK, 0);
}

BOOL CHolidayCalendarCtrl::PreTranslateMessage(MSG* msg) {
  if (msg->hwnd == m_hWnd && msg->message == WM_LBUTTONDBLCLK) {
    PostOK();
    return TRUE;
  }
  return CMonthCalCtrl::PreTranslateMessage(msg);
}

void CHolidayCalendarCtrl::OnHover(UINT message, WPARAM wParam, LPARAM lParam) {
  if (!m_tooltip.m_hWnd) return;
  MCHITTESTINFO hit = {};
  // The casts keep the sign, since client coordinates can be negative.
  hit.pt.x = (short)LOWORD(lParam);
  hit.pt.y = (short)HIWORD(lParam);
  const UINT area = HitTest(&hit);
  const bool onDate = area == MCHT_CALENDARDATE || area == MCHT_CALENDARDATEPREV ||
                      area == MCHT_CALENDARDATENEXT;
  if (!onDate) {
    // Forgotten here, so that coming back to the same date shows its tooltip again.
    memset(&m_lastHovered, 0, sizeof(m_lastHovered));
    m_tooltip.Activate(FALSE);
    return;
  }
  // Moves within one date change nothing, which leaves a visible tooltip alone.
  if (hit.st.wYear == m_lastHovered.wYear && hit.st.wMonth == m_lastHovered.wMonth &&
      hit.st.wDay == m_lastHovered.wDay)
    return;
  m_tooltip.Activate(FALSE);
  CString text;
  // The key is the date as one number: 25 December 2024 is 20241225.
  if (GetTooltip(hit.st.wYear * 10000 + hit.st.wMonth * 100 + hit.st.wDay, text)) {
    m_tooltip.Activate(TRUE);
    // One tool covers the whole control, so its text is exchanged for each date.
    m_tooltip.UpdateTipText(text, this, 1);
    // The tooltip follows the mouse through relayed messages; this rebuilds the one being handled.
    MSG relay = {};
    relay.hwnd = m_hWnd;
    relay.message = message;
    relay.wParam = wParam;
    relay.lParam = lParam;
    relay.time = GetMessageTime();
    GetCursorPos(&relay.pt);
    m_tooltip.RelayEvent(&relay);
  }
  m_lastHovered = hit.st;
}

LRESULT CHolidayCalendarCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_MOUSEMOVE:
      OnHover(message, wParam, lParam);
      break;
    case WM_LBUTTONDBLCLK:
      PostOK();
      return 0;
    case WM_LBUTTONDOWN: {
      POINT at = {(short)LOWORD(lParam), (short)HIWORD(lParam)};
      ::ClientToScreen(m_hWnd, &at);
      // Windows sends WM_LBUTTONDBLCLK just to window classes that ask for it, so two presses
      // close together are recognised here as well.
      if (m_clicks.IsSecondClick(m_hWnd, GetMessageTime(), at)) {
        PostOK();
        return 0;
      }
      break;
    }
    case WM_SIZE:
      if (m_tooltip.m_hWnd) {
        CRect whole;
        GetClientRect(&whole);
        m_tooltip.SetToolRect(this, 1, &whole);
      }
      break;
  }
  // The control handles the message first, so the months compared below are those it shows
  // afterwards.
  const LRESULT answer = CMonthCalCtrl::WindowProc(message, wParam, lParam);
  // The messages after which the control may show other months.
  const bool mayScroll = message == WM_SIZE || message == WM_LBUTTONDOWN ||
                         message == WM_LBUTTONUP || message == WM_KEYDOWN || message == WM_TIMER ||
                         message == MCM_SETCURSEL || message == MCM_SETRANGE;
  // The window may be gone after the base call, and without MCS_DAYSTATE the control takes no day
  // states.
  if (mayScroll && !m_bRefreshing && ::IsWindow(m_hWnd) && (GetStyle() & MCS_DAYSTATE)) {
    int year = 0, month = 0;
    const int count = GetShownMonths(year, month);
    if (count > 0 && (year != m_nStateYear || month != m_nStateMonth || count != m_nStateCount))
      RefreshDayStates();
  }
  return answer;
}
