// CChoiceDialog: lets the user pick one entry of a list (dialog 263), as
// the first start does for the language. DoModal gives the index of the
// chosen entry; -1 when none is selected or the dialog was closed without
// OK (Escape or the close box), so a negative result means no choice.
#include "classlib/Core.h"
#include "classlib/Win.h"

#ifndef CONTROLS_CHOICEDIALOG_H
#define CONTROLS_CHOICEDIALOG_H

class CChoiceDialog : public CDialog {
  DECLARE_DYNAMIC(CChoiceDialog)

 public:
  // choices stay the caller's; an initial index outside them starts on
  // the first entry; iconId names an icon resource (0: none).
  CChoiceDialog(const char* caption, const char* prompt, CStringArray* choices, int initialIndex,
                int iconId, CWnd* parent = NULL);
  ~CChoiceDialog() override;

  int m_iconId;
  int m_initialIndex;
  CString m_caption;
  CStringArray* m_choices;
  CComboBox m_list;
  CString m_prompt;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;
  void OnCancel() override;

 private:
  HICON m_bigIcon;
  HICON m_smallIcon;
};

#endif  // CONTROLS_CHOICEDIALOG_H
