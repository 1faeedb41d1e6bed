// CDayEntriesDialog: the calendar pickers' editor of a day-entries file
// (dialog 2001). The user picks a calendar cell and edits that day's
// entries in the edit box; days with entries are bold. Leaving a day puts
// its edited lines back at the end of the records; Save writes the file
// whole. "Clear field" and Escape empty the edit box; the close box closes
// without writing.
#ifndef PICKERS_DAYENTRIESDIALOG_H
#define PICKERS_DAYENTRIESDIALOG_H

#include "pickers/DayRecords.h"
#include "support/DayEntries.h"
#include "pickers/HolidayCalendarCtrl.h"
#include "pickers/ResizableDialog.h"

class CDayEntriesDialog : public CResizableDialog, public CDayStateProvider {
 public:
  explicit CDayEntriesDialog(CWnd* parent = NULL);

  CString m_sOkText;
  CString m_sTitle;
  CString m_sCalendarLabel;  // label 2002
  CString m_sEditLabel;      // label 2001
  CStringArray m_records;    // the file's lines, each with its key
  CString m_sKeyFormat;      // "%02i/%i/%i ", "%i/%i " or "%i/%i*"
  DayRecordMode m_mode;
  CString m_sPath;
  CString m_sFileText;  // the file's text as read, split at initialisation
  CHolidayCalendarCtrl m_calendar;
  CEdit m_edit;

  void DoDataExchange(CDataExchange* dx) override;
  BOOL PreTranslateMessage(MSG* msg) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  void OnSysCommand(UINT id, LPARAM lParam) override;
  void OnClose() override;
  void GetDayState(NMDAYSTATE* request, LRESULT* result) override;

  // The text of all records, each followed by CR LF: what Save writes.
  CString GetFileText() const { return JoinDayRecords(m_records); }

 protected:
  // Stores the day shown and, with a new day (valid), shows that one.
  void SwitchDay(const SYSTEMTIME* day);
  void RefreshDayStates();

  BOOL m_bDayShown;
  SYSTEMTIME m_shownDay;
  CString m_sShownKey;
  CString m_sHiddenBlock;
  CDWordArray m_dayStateBuffer;
};

#endif  // PICKERS_DAYENTRIESDIALOG_H
