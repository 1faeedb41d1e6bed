// The system's common dialogs: file open/save, colour and font choosers.
//
// CFileDialog runs the explorer-style dialog with a hook. While it is
// open the object is bound to the hook's child dialog (the custom
// template when m_ofn names one, with OFN_ENABLETEMPLATE, else an empty
// one), so a derived class handles that dialog's messages like any other
// window's, and the explorer notifications come as the virtual OnInitDone,
// OnFileNameChange, OnFolderChange, OnTypeChange and OnFileNameOK.
#include "classlib/Core.h"
#include "classlib/Dialog.h"

#ifndef CLASSLIB_COMMONDIALOGS_H
#define CLASSLIB_COMMONDIALOGS_H

#include <commdlg.h>

#include <vector>

class CFileDialog : public CDialog {
  DECLARE_DYNAMIC(CFileDialog)

 public:
  // filter: pairs of description and pattern separated by '|', ending in
  // "||" (e.g. "Pictures (*.bmp)|*.bmp|All files (*.*)|*.*||").
  explicit CFileDialog(BOOL openDialog, LPCSTR defaultExt = NULL, LPCSTR fileName = NULL,
                       DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCSTR filter = NULL,
                       CWnd* parent = NULL);
  ~CFileDialog() override;

  OPENFILENAMEA m_ofn;

  // IDOK or IDCANCEL (also when the system dialog fails).
  INT_PTR DoModal() override;

  // The chosen path: while the dialog is open the current selection,
  // afterwards the result. With several files chosen, GetPathName gives
  // the folder; iterate with GetStartPosition / GetNextPathName.
  CString GetPathName() const;
  CString GetFileName() const;
  CString GetFileExt() const;
  CString GetFolderPath() const;
  POSITION GetStartPosition() const;
  CString GetNextPathName(POSITION& position) const;

 protected:
  virtual void OnInitDone();
  virtual void OnFileNameChange();
  virtual void OnFolderChange();
  virtual void OnTypeChange();
  // TRUE rejects the chosen name (the dialog stays open).
  virtual BOOL OnFileNameOK();
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

  BOOL m_bOpenFileDialog;
  std::vector<char> m_fileBuffer;
  CString m_filter;
  CString m_defaultExt;
  friend UINT_PTR CALLBACK AfxFileDialogHook(HWND, UINT, WPARAM, LPARAM);
};

class CColorDialog : public CDialog {
  DECLARE_DYNAMIC(CColorDialog)

 public:
  explicit CColorDialog(COLORREF initial = 0, DWORD flags = 0, CWnd* parent = NULL);
  CHOOSECOLORA m_cc;
  INT_PTR DoModal() override;
  COLORREF GetColor() const { return m_cc.rgbResult; }
  // The sixteen custom colours, shared by every colour dialog.
  static COLORREF* GetSavedCustomColors();
};

class CFontDialog : public CDialog {
  DECLARE_DYNAMIC(CFontDialog)

 public:
  explicit CFontDialog(const LOGFONTA* initial = NULL,
                       DWORD flags = CF_EFFECTS | CF_SCREENFONTS, CDC* printer = NULL,
                       CWnd* parent = NULL);
  CHOOSEFONTA m_cf;
  LOGFONTA m_lf;
  INT_PTR DoModal() override;
  void GetCurrentFont(LOGFONTA* font) const { *font = m_lf; }
  CString GetFaceName() const { return CString(m_lf.lfFaceName); }
  int GetSize() const { return m_cf.iPointSize; }  // tenths of a point
  COLORREF GetColor() const { return m_cf.rgbColors; }
  int GetWeight() const { return m_lf.lfWeight; }
  BOOL IsItalic() const { return m_lf.lfItalic; }
};

#endif  // CLASSLIB_COMMONDIALOGS_H
