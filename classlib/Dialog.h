// CDialog: a dialog from a resource template (or a template in memory),
// run modally (DoModal) or modeless (Create), with dialog data exchange.
//
// DoModal creates the dialog, disables its owner (the parent given, else
// the main window), runs the layer's own modal loop (so PreTranslateMessage
// works inside it) until EndDialog, re-enables the owner, destroys the
// window and returns the EndDialog value (-1 when it could not be created
// or the loop met WM_QUIT). A modeless dialog is ended with DestroyWindow;
// one that lives on the heap deletes itself in PostNcDestroy.
//
// OnInitDialog runs when the dialog receives WM_INITDIALOG: the base
// version exchanges the data into the controls (UpdateData(FALSE)) and
// returns TRUE (the system then focuses the first control). OnOK reads the
// data back (UpdateData(TRUE)) and ends with IDOK; OnCancel ends with
// IDCANCEL.
#include "classlib/Core.h"
#include "classlib/Wnd.h"

#ifndef CLASSLIB_DIALOG_H
#define CLASSLIB_DIALOG_H

class CDataExchange {
 public:
  CDataExchange(CWnd* dialog, BOOL saveAndValidate);

  BOOL m_bSaveAndValidate;  // TRUE: controls to variables
  CWnd* m_pDlgWnd;
  BOOL m_bFailed;           // a value did not validate

  // The control with the id (null when the dialog has none), remembered
  // as the one to focus when a value fails.
  HWND PrepareCtrl(int id);
  // Marks the exchange failed: the remembered control gets the focus.
  void Fail();

 private:
  HWND m_hLastControl;
};

class CDialog : public CWnd {
  DECLARE_DYNAMIC(CDialog)

 public:
  CDialog();
  explicit CDialog(UINT templateId, CWnd* parent = NULL);
  explicit CDialog(LPCSTR templateName, CWnd* parent = NULL);
  ~CDialog() override;

  // Modeless creation from a resource template or from memory.
  BOOL Create(UINT templateId, CWnd* parent = NULL);
  BOOL Create(LPCSTR templateName, CWnd* parent = NULL);
  BOOL CreateIndirect(LPCDLGTEMPLATEA dialogTemplate, CWnd* parent = NULL);
  // Prepares DoModal with a template in memory.
  BOOL InitModalIndirect(LPCDLGTEMPLATEA dialogTemplate, CWnd* parent = NULL);

  virtual INT_PTR DoModal();
  void EndDialog(int result);
  BOOL IsModal() const { return m_bModal; }

  virtual BOOL OnInitDialog();
  virtual void OnOK();
  virtual void OnCancel();
  virtual void DoDataExchange(CDataExchange* dx);
  BOOL UpdateData(BOOL saveAndValidate = TRUE);

  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL PreTranslateMessage(MSG* msg) override;

  void SetDefID(UINT id) { SendMessage(DM_SETDEFID, id); }
  DWORD GetDefID() const { return (DWORD)SendMessage(DM_GETDEFID); }
  void NextDlgCtrl() const { ::SendMessageA(m_hWnd, WM_NEXTDLGCTL, 0, 0); }
  void PrevDlgCtrl() const { ::SendMessageA(m_hWnd, WM_NEXTDLGCTL, 1, 0); }
  void GotoDlgCtrl(CWnd* control) { SendMessage(WM_NEXTDLGCTL, (WPARAM)SafeHwnd(control), 1); }
  void MapDialogRect(LPRECT rect) const { ::MapDialogRect(m_hWnd, rect); }

  LPCSTR m_lpszTemplateName;  // resource name or MAKEINTRESOURCE id
  LPCDLGTEMPLATEA m_lpDialogTemplate;
  CWnd* m_pParentWnd;

 protected:
  // Creates the window from the template found for this dialog.
  BOOL CreateFromTemplate(LPCDLGTEMPLATEA dialogTemplate, HWND parent);
  LPCDLGTEMPLATEA FindTemplate() const;

  BOOL m_bModal;  // DoModal is running
  friend INT_PTR CALLBACK AfxDlgProc(HWND, UINT, WPARAM, LPARAM);
};

// Binds the control with the id to the object (subclassing it) the first
// time; later exchanges leave it alone.
void DDX_Control(CDataExchange* dx, int id, CWnd& control);
// Window text <-> value. Numbers that do not read as numbers fail the
// exchange (the control gets the focus and the system beeps).
void DDX_Text(CDataExchange* dx, int id, CString& value);
void DDX_Text(CDataExchange* dx, int id, int& value);
void DDX_Text(CDataExchange* dx, int id, UINT& value);
void DDX_Text(CDataExchange* dx, int id, long& value);
void DDX_Text(CDataExchange* dx, int id, DWORD& value);
// Check box state (BST_UNCHECKED, BST_CHECKED, BST_INDETERMINATE).
void DDX_Check(CDataExchange* dx, int id, int& value);
// Selected index of a combo box (-1: none).
void DDX_CBIndex(CDataExchange* dx, int id, int& index);

#endif  // CLASSLIB_DIALOG_H
