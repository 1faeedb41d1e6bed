// CHolidayCalendarCtrl: the month calendar of both calendar dialogs. It
// shows Sundays and holidays in bold, names holidays and named days in a
// tooltip while the mouse rests on a day, and turns a double-click into OK
// for its dialog (WM_COMMAND IDOK posted to the parent). The owner may take
// over the bold marking with a day-state provider.
#ifndef PICKERS_HOLIDAYCALENDARCTRL_H
#define PICKERS_HOLIDAYCALENDARCTRL_H

#include "classlib/Win.h"
#include "pickers/HolidayCalendar.h"

// Answers the calendar's day-state requests instead of the holidays: fills
// one mask per requested month (bit d-1: day d bold), hands the calendar
// the array (kept by the provider until its next call) and sets the result
// to 0.
class CDayStateProvider {
 public:
  virtual ~CDayStateProvider() {}
  virtual void GetDayState(NMDAYSTATE* request, LRESULT* result) = 0;
};

// Recognises the second click of a double-click from button-down messages
// (Wine's month calendar class has no CS_DBLCLKS, so it never gets
// WM_LBUTTONDBLCLK): same window, within the system's double-click time
// and rectangle.
class CDoubleClickTracker {
 public:
  CDoubleClickTracker() : m_hWnd(NULL), m_time(0) { m_point.x = m_point.y = 0; }
  BOOL IsSecondClick(HWND hwnd, DWORD time, POINT screenPoint);

 private:
  HWND m_hWnd;
  DWORD m_time;
  POINT m_point;
};

class CHolidayCalendarCtrl : public CMonthCalCtrl, public CHolidayCalendar {
 public:
  CHolidayCalendarCtrl();
  ~CHolidayCalendarCtrl() override;

  // Reads the four sections of the file; call before the control is
  // attached to its window.
  void LoadHolidays(const char* file);
  void SetDayStateProvider(CDayStateProvider* provider) { m_pProvider = provider; }
  // Answers MCN_GETDAYSTATE.
  virtual void OnGetDayState(NMDAYSTATE* request, LRESULT* result);
  // The months shown, partly shown ones included: first and count.
  int GetShownMonths(int& firstYear, int& firstMonth);
  // Answers a day-state request for the months shown now and hands the
  // masks to the control. The control asks by itself only when the user
  // scrolls; Wine's control also forgets the masks when it is resized or
  // scrolled to a selection set from outside, so the control also does this
  // itself whenever the months shown have changed.
  void RefreshDayStates();

  BOOL PreTranslateMessage(MSG* msg) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

 protected:
  void PreSubclassWindow() override;
  void OnHover(UINT message, WPARAM wParam, LPARAM lParam);
  void PostOK();

  CDayStateProvider* m_pProvider;
  CToolTipCtrl m_tooltip;
  SYSTEMTIME m_lastHovered;
  CDoubleClickTracker m_clicks;
  int m_nStateYear, m_nStateMonth, m_nStateCount;  // range of the masks set last
  BOOL m_bRefreshing;
};

#endif  // PICKERS_HOLIDAYCALENDARCTRL_H
