// CPopupMonthCal: a month calendar shown as a small pop-up over a row of
// the tree-list control, for date values. A first click on a day selects
// it, a second click on the same day, Enter or the loss of the focus
// commits: TLN_CALENDARCOMMIT goes to the pop-up's parent window (the
// owner's dialog) with the tree-list as sender and control id 306, the
// date as "%x" text and the value year | month << 16 | day << 24. Esc
// closes it without a commit. It hides and destroys itself after the
// commit and deletes itself with its window.
#include "classlib/Core.h"
#include "classlib/Win.h"
#include "controls/TreeListNotify.h"

#ifndef CONTROLS_POPUPMONTHCAL_H
#define CONTROLS_POPUPMONTHCAL_H

class CPopupMonthCal : public CWnd {
  DECLARE_DYNAMIC(CPopupMonthCal)

 public:
  // owner: the tree-list control named as sender.
  CPopupMonthCal(HTLITEM item, int column, const COleDateTime& date, CWnd* owner);

  // Makes the pop-up window at rect (screen coordinates) with parent as
  // its parent window.
  BOOL CreatePopup(const RECT& rect, CWnd* parent);
  // The value of a date as the report carries it.
  static INT_PTR PackDate(int year, int month, int day);

  HWND m_owner;
  int m_done;
  COleDateTime m_date;
  HTLITEM m_item;
  int m_column;

  BOOL PreTranslateMessage(MSG* msg) override;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void PostNcDestroy() override;

 private:
  void Commit();
  void Close();
};

#endif  // CONTROLS_POPUPMONTHCAL_H
