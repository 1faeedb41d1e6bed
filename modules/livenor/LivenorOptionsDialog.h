// CLivenorOptionsDialog: the animated desktop's options (dialog 3000):
// effect, frame resolution, render quality and refresh period. OK writes
// the choices into the options it was given; Cancel leaves them.
#ifndef MODULES_LIVENOR_LIVENOROPTIONSDIALOG_H
#define MODULES_LIVENOR_LIVENOROPTIONSDIALOG_H

#include "classlib/Dialog.h"
#include "modules/livenor/LivenorOptions.h"

class CLivenorOptionsDialog : public CDialog {
 public:
  CLivenorOptionsDialog(CLivenorOptions* options, CWnd* parent = NULL);

  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void OnOK() override;

  int m_qualityIndex;
  int m_resolutionIndex;
  CString m_refreshText;
  int m_effectIndex;

 private:
  CLivenorOptions* m_options;
};

#endif  // MODULES_LIVENOR_LIVENOROPTIONSDIALOG_H
