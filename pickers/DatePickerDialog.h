// CDatePickerDialog: the calendar pickers' date picker (dialog 102): a
// resizable month calendar showing up to two by two months with holidays,
// and an OK button. OK, Enter or a double-click anywhere takes the selected
// day; Escape and the close box cancel.
#ifndef PICKERS_DATEPICKERDIALOG_H
#define PICKERS_DATEPICKERDIALOG_H

#include "pickers/HolidayCalendarCtrl.h"
#include "pickers/ResizableDialog.h"

class CDatePickerDialog : public CResizableDialog {
 public:
  explicit CDatePickerDialog(CWnd* parent = NULL);

  CString m_sOkText;  // set by the caller, translated when shown
  CString m_sTitle;   // set by the caller, translated when shown
  // The chosen day at midnight; valid only when OK was taken with a
  // selection.
  COleDateTime m_chosenDate;
  CHolidayCalendarCtrl m_calendar;

  void DoDataExchange(CDataExchange* dx) override;
  BOOL PreTranslateMessage(MSG* msg) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

 protected:
  CDoubleClickTracker m_clicks;
};

// Grows a calendar dialog so that its calendar shows exactly one month and
// records that as its minimum tracking size; FALSE (nothing changed) when
// the calendar cannot tell its minimum size. Shared by both dialogs.
BOOL GrowToOneMonth(CResizableDialog* dialog, CMonthCalCtrl& calendar, CSize& oneMonth);

#endif  // PICKERS_DATEPICKERDIALOG_H
