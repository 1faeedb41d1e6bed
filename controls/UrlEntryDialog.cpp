/*
 * Shows the caller's string in an edit box and copies the box back when the entry is confirmed.
 */
#include "controls/UrlEntryDialog.h"

#include "resources/controls/DialogIds.h"
#include "support/Translation.h"

IMPLEMENT_DYNAMIC(CUrlEntryDialog, CDialog)

LONG*& GetOpenDialogCounterSlot() {
  // Function statics make the slot valid on first use, even during static initialisation
  // elsewhere.
  static LONG ownCounter = 0;
  static LONG* slot = &ownCounter;
  return slot;
}

CUrlEntryDialog::CUrlEntryDialog(CWnd* parent)
    : CDialog(IDD_URL_ENTRY, parent), m_address(NULL), m_openDialogs(GetOpenDialogCounterSlot()) {}

CUrlEntryDialog::~CUrlEntryDialog() {}

BOOL CUrlEntryDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  SetWindowText(TranslateText("Add URL"));
  if (m_address == NULL) return TRUE;
  HWND edit = ::GetDlgItem(m_hWnd, IDC_URL_EDIT);
  ::SetWindowTextA(edit, *m_address);
  ::SetFocus(edit);
  return FALSE;  // the focus is set
}

void CUrlEntryDialog::OnAdd() {
  if (m_address != NULL) GetDlgItemText(IDC_URL_EDIT, *m_address);
  EndDialog(IDOK);
}

BOOL CUrlEntryDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == IDC_URL_ADD || LOWORD(wParam) == IDOK) {
    OnAdd();
    return TRUE;
  }
  return CDialog::OnCommand(wParam, lParam);
}

BOOL CUrlEntryDialog::PreTranslateMessage(MSG* msg) {
  // Enter is caught before the dialog's own key handling, so it adds the address whichever control
  // has the focus.
  if (msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN) {
    OnAdd();
    return TRUE;
  }
  return CDialog::PreTranslateMessage(msg);
}
