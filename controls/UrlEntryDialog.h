// CUrlEntryDialog: asks for one web address (dialog 250). The caller
// points m_address at its string before running the dialog; "Add" or
// Enter copy the edit box into it and end with IDOK, any other way out
// ends with IDCANCEL and leaves it alone. While the dialog object exists
// the program's count of open dialogs is one higher.
#include "classlib/Core.h"
#include "classlib/Win.h"
#include "support/ReentryGuard.h"

#ifndef CONTROLS_URLENTRYDIALOG_H
#define CONTROLS_URLENTRYDIALOG_H

// The counter of open dialogs that the dialogs of the controls raise while
// they exist. It starts at a counter of its own; the application points it
// at its settings' counter.
LONG*& GetOpenDialogCounterSlot();

class CUrlEntryDialog : public CDialog {
  DECLARE_DYNAMIC(CUrlEntryDialog)

 public:
  explicit CUrlEntryDialog(CWnd* parent = NULL);
  ~CUrlEntryDialog() override;

  CString* m_address;  // the caller's; null: nothing is stored

 protected:
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL PreTranslateMessage(MSG* msg) override;

 private:
  void OnAdd();

  CReentryGuard m_openDialogs;
};

#endif  // CONTROLS_URLENTRYDIALOG_H
