// One time budget for all the web fetches of one task (a wallpaper change
// with its template page and layers): while a budget runs on a thread, each
// fetch made there may take no longer than what is left of it, and a fetch
// that starts when nothing is left fails at once, as a fetch that timed out
// does. The budget counts from its opening, not from the first fetch.
// A budget opened while one runs on the same thread joins the running one.
#ifndef SUPPORT_FETCHBUDGET_H
#define SUPPORT_FETCHBUDGET_H

#include "classlib/Core.h"

#ifdef _WIN32

class CFetchBudget {
 public:
  // Opens a budget of the given length on the calling thread, unless one
  // runs there already.
  explicit CFetchBudget(DWORD milliseconds);
  ~CFetchBudget();

  // The time, in ms, that a fetch started now on this thread may take at
  // most: limitMs, or what is left of the running budget when that is less
  // (0 once it is spent).
  static DWORD Limit(DWORD limitMs);

 private:
  CFetchBudget(const CFetchBudget&) = delete;
  CFetchBudget& operator=(const CFetchBudget&) = delete;

  DWORD m_started;  // tick count at the opening
  DWORD m_length;
  BOOL m_own;  // FALSE when this one joined a running budget
};

#endif  // _WIN32

#endif  // SUPPORT_FETCHBUDGET_H
