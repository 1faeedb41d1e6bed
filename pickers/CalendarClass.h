// CCalendarClassScope: while it lives, the month calendars that this
// library's dialog templates name are made from a class of the library's
// own under the system calendar's name (a class local to the instance comes
// before the global one), which forwards everything to the system calendar.
// Wine's month calendar makes a bold copy of every font it is handed
// (WM_SETFONT, which the dialog sends) and never deletes it, so every
// dialog opened used to leave one GDI object behind in the program. The
// class notes the bold copies that come into being while a font is handed
// over, and the scope deletes them when it ends, after its dialog is gone.
// Where the calendar deletes its own copies no copy is ever found.
#ifndef PICKERS_CALENDARCLASS_H
#define PICKERS_CALENDARCLASS_H

#include <windows.h>

#include <vector>

class CCalendarClassScope {
 public:
  // Registers the class for the dialogs of instance; when that fails the
  // dialogs get the system class, as without the scope.
  explicit CCalendarClassScope(HINSTANCE instance);
  ~CCalendarClassScope();

 private:
  CCalendarClassScope(const CCalendarClassScope&);
  CCalendarClassScope& operator=(const CCalendarClassScope&);
  static LRESULT CALLBACK CalendarProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

  HINSTANCE m_instance;
  BOOL m_registered;
  std::vector<HGDIOBJ> m_boldCopies;
};

#endif  // PICKERS_CALENDARCLASS_H
