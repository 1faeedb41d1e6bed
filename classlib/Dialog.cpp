/*
 * Creates dialogs from templates, runs them modally or modelessly, and moves data between controls
 * and variables. CreateFromTemplate is the one place where a dialog window is made; DoModal wraps
 * it with disabling the owner, a message loop and clean-up. UpdateData passes a CDataExchange to
 * DoDataExchange, and the DDX functions read its direction and report failure through it.
 * OnInitDialog fills the controls this way, and OnOK reads them back and closes the dialog if that
 * succeeds.
 */
#include "classlib/Dialog.h"

#include <errno.h>
#include <stdio.h>

#include "classlib/WinApp.h"

IMPLEMENT_DYNAMIC(CDialog, CWnd)

void AfxHookWindowCreate(CWnd* wnd);
BOOL AfxUnhookWindowCreate();

namespace {

// Dialog templates may name any common control: register them all once.
void InitCommonControlClasses() {
  // The exchange sets the flag and returns its old value in one step, so just one caller goes on
  // to register.
  static LONG done = 0;
  if (InterlockedExchange(&done, 1) != 0) return;
  INITCOMMONCONTROLSEX init;
  init.dwSize = sizeof(init);
  init.dwICC = ICC_WIN95_CLASSES | ICC_DATE_CLASSES | ICC_USEREX_CLASSES | ICC_COOL_CLASSES;
  ::InitCommonControlsEx(&init);
}

// The top-level window that owns a modal dialog: the parent given, else
// the main window, always taken up to its top-level parent.
HWND ModalOwner(CWnd* parent, CWnd* self) {
  HWND owner = CWnd::SafeHwnd(parent);
  if (owner == NULL) {
    CWnd* main = AfxGetMainWnd();
    // A dialog that is itself the main window must not become its own owner.
    if (main != self) owner = CWnd::SafeHwnd(main);
  }
  // Child windows cannot own a dialog, and disabling one would leave the rest of its top-level
  // window open to input.
  while (owner != NULL && (::GetWindowLongPtrA(owner, GWL_STYLE) & WS_CHILD)) {
    owner = ::GetParent(owner);
  }
  return owner;
}

}  // namespace

// The dialog procedure of every dialog of the layer. The dialog window is
// subclassed by the layer, so every other message reaches the object
// before the dialog manager; only the initialisation is answered here,
// because its result decides the first focus.
INT_PTR CALLBACK AfxDlgProc(HWND hwnd, UINT message, WPARAM, LPARAM) {
  if (message != WM_INITDIALOG) return FALSE;
  CWnd* wnd = CWnd::FromHandlePermanent(hwnd);
  // TRUE lets the dialog manager set the default focus. The handle must already map to its object
  // by now, as this message is sent while the window is being created.
  if (wnd == NULL || !wnd->IsKindOf(RUNTIME_CLASS(CDialog))) return TRUE;
  return static_cast<CDialog*>(wnd)->OnInitDialog();
}

CDataExchange::CDataExchange(CWnd* dialog, BOOL saveAndValidate)
    : m_bSaveAndValidate(saveAndValidate), m_pDlgWnd(dialog), m_bFailed(FALSE), m_hLastControl(NULL) {}

// Remembers the control so that a following Fail knows where to send the user. An unknown id gives
// NULL, and Fail then sets the flag without moving the focus.
HWND CDataExchange::PrepareCtrl(int id) {
  m_hLastControl = ::GetDlgItem(m_pDlgWnd->m_hWnd, id);
  return m_hLastControl;
}

void CDataExchange::Fail() {
  // The first failure takes the focus; later ones in the same exchange leave it there.
  if (!m_bFailed && m_hLastControl != NULL) {
    ::MessageBeep(MB_ICONEXCLAMATION);
    ::SetFocus(m_hLastControl);
    ::SendMessageA(m_hLastControl, EM_SETSEL, 0, -1);
  }
  m_bFailed = TRUE;
}

CDialog::CDialog()
    : m_lpszTemplateName(NULL), m_lpDialogTemplate(NULL), m_pParentWnd(NULL), m_bModal(FALSE) {}

CDialog::CDialog(UINT templateId, CWnd* parent) : CDialog() {
  // The numeric id is carried in the form of a resource name, so FindTemplate handles ids and
  // names alike.
  m_lpszTemplateName = MAKEINTRESOURCEA(templateId);
  m_pParentWnd = parent;
}

CDialog::CDialog(LPCSTR templateName, CWnd* parent) : CDialog() {
  m_lpszTemplateName = templateName;
  m_pParentWnd = parent;
}

CDialog::~CDialog() {}

// A template given in memory takes precedence over a named resource. Memory from LockResource
// belongs to the module and needs no release.
LPCDLGTEMPLATEA CDialog::FindTemplate() const {
  if (m_lpDialogTemplate != NULL) return m_lpDialogTemplate;
  if (m_lpszTemplateName == NULL) return NULL;
  HINSTANCE module = AfxGetResourceHandle();
  HRSRC resource = ::FindResourceA(module, m_lpszTemplateName, (LPCSTR)RT_DIALOG);
  if (resource == NULL) return NULL;
  HGLOBAL loaded = ::LoadResource(module, resource);
  return loaded == NULL ? NULL : (LPCDLGTEMPLATEA)::LockResource(loaded);
}

BOOL CDialog::CreateFromTemplate(LPCDLGTEMPLATEA dialogTemplate, HWND parent) {
  // An object that already has a window is refused, so it cannot be tied to a second one.
  if (dialogTemplate == NULL || m_hWnd != NULL) return FALSE;
  InitCommonControlClasses();
  // The hook has to be in place before the create call, because messages such as WM_INITDIALOG
  // arrive before that call returns.
  AfxHookWindowCreate(this);
  HWND hwnd = ::CreateDialogIndirectParamA(AfxGetResourceHandle(), dialogTemplate, parent,
                                           AfxDlgProc, 0);
  // As with CWnd::CreateEx: a window that never came into being still
  // gets its final clean-up.
  if (!AfxUnhookWindowCreate()) PostNcDestroy();
  return hwnd != NULL;
}

BOOL CDialog::Create(UINT templateId, CWnd* parent) { return Create(MAKEINTRESOURCEA(templateId), parent); }

BOOL CDialog::Create(LPCSTR templateName, CWnd* parent) {
  m_lpszTemplateName = templateName;
  // A null parent keeps the one given to the constructor.
  if (parent != NULL) m_pParentWnd = parent;
  return CreateFromTemplate(FindTemplate(), SafeHwnd(m_pParentWnd));
}

BOOL CDialog::CreateIndirect(LPCDLGTEMPLATEA dialogTemplate, CWnd* parent) {
  if (parent != NULL) m_pParentWnd = parent;
  return CreateFromTemplate(dialogTemplate, SafeHwnd(m_pParentWnd));
}

// Stores the template for a later DoModal and creates nothing. The memory must stay readable until
// then.
BOOL CDialog::InitModalIndirect(LPCDLGTEMPLATEA dialogTemplate, CWnd* parent) {
  if (dialogTemplate == NULL) return FALSE;
  m_lpDialogTemplate = dialogTemplate;
  if (parent != NULL) m_pParentWnd = parent;
  return TRUE;
}

INT_PTR CDialog::DoModal() {
  // Looked up before the owner is touched, so a missing template returns -1 with nothing to undo.
  LPCDLGTEMPLATEA dialogTemplate = FindTemplate();
  if (dialogTemplate == NULL || m_hWnd != NULL) return -1;
  HWND owner = ModalOwner(m_pParentWnd, this);
  BOOL enableOwner = FALSE;
  // An owner that is already disabled is left alone and not enabled afterwards, so a nested dialog
  // does not wake a window that another one has blocked.
  if (owner != NULL && owner != ::GetDesktopWindow() && ::IsWindowEnabled(owner)) {
    ::EnableWindow(owner, FALSE);
    enableOwner = TRUE;
  }
  // Set before creation, because OnInitDialog runs inside it and may call EndDialog, which chooses
  // its path by this flag.
  m_bModal = TRUE;
  m_bContinueModal = TRUE;  // EndDialog during OnInitDialog clears it
  // Stays -1 if the window cannot be created.
  m_nModalResult = -1;
  if (CreateFromTemplate(dialogTemplate, owner)) RunModalLoop();
  m_bModal = FALSE;
  m_bContinueModal = FALSE;
  if (m_hWnd != NULL) {
    ::SetWindowPos(m_hWnd, NULL, 0, 0, 0, 0,
                   SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER);
  }
  // The owner is enabled before the dialog goes, so that it is the one
  // activated next.
  if (enableOwner) ::EnableWindow(owner, TRUE);
  // Covers the case where the hidden dialog still holds the activation, which would otherwise pass
  // to a window of the system's choice.
  if (owner != NULL && m_hWnd != NULL && ::GetActiveWindow() == m_hWnd) ::SetActiveWindow(owner);
  if (m_hWnd != NULL) DestroyWindow();
  // Read after the window is gone, so the object of a modal dialog must outlive DestroyWindow.
  return m_nModalResult;
}

void CDialog::EndDialog(int result) {
  if (m_bModal) {
    EndModalLoop(result);
    return;
  }
  if (m_hWnd != NULL) ::EndDialog(m_hWnd, result);
}

// Copies the variables into the controls. TRUE asks for the default focus; an override that sets
// the focus itself returns FALSE.
BOOL CDialog::OnInitDialog() {
  UpdateData(FALSE);
  return TRUE;
}

// If the exchange fails, the dialog stays open with the offending control marked by
// CDataExchange::Fail.
void CDialog::OnOK() {
  if (!UpdateData(TRUE)) return;
  EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

// Does nothing by default, so UpdateData succeeds for a dialog that exchanges no data.
void CDialog::DoDataExchange(CDataExchange*) {}

BOOL CDialog::UpdateData(BOOL saveAndValidate) {
  if (m_hWnd == NULL) return FALSE;
  CDataExchange dx(this, saveAndValidate);
  DoDataExchange(&dx);
  return !dx.m_bFailed;
}

BOOL CDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  // Other notifications share this message, so the code is checked before the id: a change in an
  // edit control whose id equals IDOK must not close the dialog.
  UINT code = HIWORD(wParam);
  // Buttons report BN_CLICKED (0); menus 0 and accelerators 1.
  BOOL isCommand = lParam != 0 ? code == BN_CLICKED : (code == 0 || code == 1);
  if (isCommand) {
    switch (LOWORD(wParam)) {
      case IDOK:
        OnOK();
        return TRUE;
      case IDCANCEL:
        OnCancel();
        return TRUE;
      default:
        break;
    }
  }
  return CWnd::OnCommand(wParam, lParam);
}

// Gives the dialog its keyboard handling, such as Tab, Enter and Esc. Messages other than keys, or
// for windows outside the dialog, are passed over. TRUE means the message has been dealt with and
// must not be dispatched again.
BOOL CDialog::PreTranslateMessage(MSG* msg) {
  if (msg->message < WM_KEYFIRST || msg->message > WM_KEYLAST) return FALSE;
  if (m_hWnd == NULL || (msg->hwnd != m_hWnd && !::IsChild(m_hWnd, msg->hwnd))) return FALSE;
  return ::IsDialogMessageA(m_hWnd, msg);
}

void DDX_Control(CDataExchange* dx, int id, CWnd& control) {
  // The first exchange binds the object to its control; later ones, in either direction, find it
  // bound and pass.
  if (control.m_hWnd != NULL) return;
  HWND item = dx->PrepareCtrl(id);
  if (item == NULL || !control.SubclassWindow(item)) dx->Fail();
}

void DDX_Text(CDataExchange* dx, int id, CString& value) {
  HWND item = dx->PrepareCtrl(id);
  // A missing control leaves the value unchanged and does not count as a failure.
  if (item == NULL) return;
  if (dx->m_bSaveAndValidate) {
    CWnd::FromHandle(item)->GetWindowText(value);
  } else {
    ::SetWindowTextA(item, value);
  }
}

namespace {

// Reads a whole number from a control; FALSE (exchange failed) when the
// text is not one or does not fit.
BOOL ReadNumber(CDataExchange* dx, int id, BOOL isSigned, long long minimum, long long maximum,
                long long* value) {
  CString text;
  HWND item = dx->PrepareCtrl(id);
  if (item == NULL) return FALSE;
  CWnd::FromHandle(item)->GetWindowText(text);
  text.Trim();
  const char* start = text;
  char* end = NULL;
  // Cleared first, because strtoll sets errno on overflow but does not reset it on success.
  errno = 0;
  long long number = 0;
  if (isSigned) {
    number = strtoll(start, &end, 10);
  } else if (*start != '-') {
    // strtoull would accept "-5" and wrap it to a huge number. Skipping the call leaves end null,
    // which fails below.
    number = (long long)strtoull(start, &end, 10);
  }
  // Refuses empty text and trailing characters such as "12abc". An unsigned value too large for
  // long long turns negative in the cast and fails the minimum test.
  if (end == NULL || end == start || *end != '\0' || errno == ERANGE || number < minimum ||
      number > maximum) {
    dx->Fail();
    return FALSE;
  }
  *value = number;
  return TRUE;
}

void WriteNumber(CDataExchange* dx, int id, const char* format, long long number) {
  HWND item = dx->PrepareCtrl(id);
  if (item == NULL) return;
  // Room enough for a 64-bit number, which needs at most 20 characters and the terminator.
  char text[32];
  snprintf(text, sizeof(text), format, number);
  ::SetWindowTextA(item, text);
}

}  // namespace

void DDX_Text(CDataExchange* dx, int id, int& value) {
  long long number;
  if (!dx->m_bSaveAndValidate) return WriteNumber(dx, id, "%lld", value);
  // The value changes just when the whole text was a number in range, so bad input keeps the old
  // one.
  if (ReadNumber(dx, id, TRUE, INT_MIN, INT_MAX, &number)) value = (int)number;
}

void DDX_Text(CDataExchange* dx, int id, long& value) {
  long long number;
  if (!dx->m_bSaveAndValidate) return WriteNumber(dx, id, "%lld", value);
  if (ReadNumber(dx, id, TRUE, LONG_MIN, LONG_MAX, &number)) value = (long)number;
}

void DDX_Text(CDataExchange* dx, int id, UINT& value) {
  long long number;
  if (!dx->m_bSaveAndValidate) return WriteNumber(dx, id, "%llu", value);
  // Read through 64 bits, so values up to 4294967295 fit and larger ones are refused rather than
  // wrapped.
  if (ReadNumber(dx, id, FALSE, 0, UINT_MAX, &number)) value = (UINT)number;
}

void DDX_Text(CDataExchange* dx, int id, DWORD& value) {
  long long number;
  if (!dx->m_bSaveAndValidate) return WriteNumber(dx, id, "%llu", value);
  if (ReadNumber(dx, id, FALSE, 0, 0xFFFFFFFFll, &number)) value = (DWORD)number;
}

void DDX_Check(CDataExchange* dx, int id, int& value) {
  HWND item = dx->PrepareCtrl(id);
  if (item == NULL) return;
  if (dx->m_bSaveAndValidate) {
    // Carries the button's state as a number: 0 unchecked, 1 checked, 2 indeterminate for
    // three-state boxes.
    value = (int)::SendMessageA(item, BM_GETCHECK, 0, 0);
  } else {
    ::SendMessageA(item, BM_SETCHECK, (WPARAM)value, 0);
  }
}

void DDX_CBIndex(CDataExchange* dx, int id, int& index) {
  HWND item = dx->PrepareCtrl(id);
  if (item == NULL) return;
  if (dx->m_bSaveAndValidate) {
    // An index of -1 means no selection, and writing -1 back clears the selection.
    index = (int)::SendMessageA(item, CB_GETCURSEL, 0, 0);
  } else {
    ::SendMessageA(item, CB_SETCURSEL, (WPARAM)index, 0);
  }
}
