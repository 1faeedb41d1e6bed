/*
 * Runs the system's file, colour and font choosers through one pattern: the constructor fills the
 * system's record, and DoModal adds the owner window, makes the blocking call and turns its answer
 * into IDOK or IDCANCEL. The results stay in the record and are read from there afterwards. The
 * file dialog also passes its own address through the record, so that the hook can attach the
 * object while the call runs. Its path getters therefore have two sources: the live dialog while a
 * window is attached, and the file buffer otherwise.
 */
#include "classlib/CommonDialogs.h"

#include "classlib/Gdi.h"
#include "classlib/WinApp.h"

IMPLEMENT_DYNAMIC(CFileDialog, CDialog)
IMPLEMENT_DYNAMIC(CColorDialog, CDialog)
IMPLEMENT_DYNAMIC(CFontDialog, CDialog)

namespace {

// Room for many names chosen at once.
const size_t kFileBufferSize = 32768;

// Chooses the given parent or else the main window, then climbs out of child windows to a
// top-level one. A modal dialog disables its owner, so owning it by a child would leave the rest
// of the frame open to input. The result is null when there is no window at all.
HWND DialogOwner(CWnd* parent) {
  HWND owner = CWnd::SafeHwnd(parent);
  if (owner == NULL) owner = CWnd::SafeHwnd(AfxGetMainWnd());
  while (owner != NULL && (::GetWindowLongPtrA(owner, GWL_STYLE) & WS_CHILD)) owner = ::GetParent(owner);
  return owner;
}

}  // namespace

// Binds the object to the hook's child dialog when it starts; from then on
// every message of that dialog reaches the object first.
UINT_PTR CALLBACK AfxFileDialogHook(HWND hwnd, UINT message, WPARAM, LPARAM lParam) {
  // Zero leaves a message to the system's default handling.
  if (message != WM_INITDIALOG) return 0;
  // For WM_INITDIALOG the system passes the OPENFILENAME record itself in lParam, and DoModal has
  // stored the object's address in it.
  CFileDialog* dialog = (CFileDialog*)((OPENFILENAMEA*)lParam)->lCustData;
  // TRUE lets the system set the default focus. If the object cannot be attached, the dialog still
  // opens, but without it.
  if (dialog == NULL || !dialog->SubclassWindow(hwnd)) return TRUE;
  return dialog->OnInitDialog();
}

// The record keeps bare pointers into m_fileBuffer, m_defaultExt and m_filter. These members must
// not be resized or reassigned before DoModal has finished with them.
CFileDialog::CFileDialog(BOOL openDialog, LPCSTR defaultExt, LPCSTR fileName, DWORD flags,
                         LPCSTR filter, CWnd* parent)
    : m_bOpenFileDialog(openDialog), m_fileBuffer(kFileBufferSize, '\0') {
  m_pParentWnd = parent;
  ZeroMemory(&m_ofn, sizeof(m_ofn));
  m_ofn.lStructSize = sizeof(m_ofn);
  m_ofn.hInstance = AfxGetResourceHandle();
  m_ofn.lpstrFile = m_fileBuffer.data();
  m_ofn.nMaxFile = (DWORD)m_fileBuffer.size();
  m_ofn.Flags = flags;
  // A longer initial name is cut to 32767 characters, which leaves room for the closing zero.
  if (fileName != NULL) lstrcpynA(m_fileBuffer.data(), fileName, (int)m_fileBuffer.size());
  if (defaultExt != NULL) {
    m_defaultExt = defaultExt;
    m_ofn.lpstrDefExt = m_defaultExt;
  }
  if (filter != NULL) {
    // "a|b||" becomes the system's "a\0b\0\0".
    m_filter = filter;
    char* buffer = m_filter.GetBuffer(m_filter.GetLength());
    // The pointer moves on before the next test, so the loop does not stop at the zeros it writes
    // itself.
    for (char* p = buffer; *p; ++p) {
      if (*p == '|') *p = '\0';
    }
    // The length is passed explicitly because the text now contains zero bytes; measuring up to
    // the first zero would keep only the first description.
    m_filter.ReleaseBuffer(m_filter.GetLength());
    m_ofn.lpstrFilter = m_filter;
  }
}

CFileDialog::~CFileDialog() {}

INT_PTR CFileDialog::DoModal() {
  // An attached window means the dialog is already running, so a nested call is turned away as
  // cancelled.
  if (m_hWnd != NULL) return IDCANCEL;
  m_ofn.hwndOwner = DialogOwner(m_pParentWnd);
  // These flags are added on each run, since without them the system would ignore the hook and the
  // object would never be attached.
  m_ofn.Flags |= OFN_EXPLORER | OFN_ENABLEHOOK;
  m_ofn.lpfnHook = AfxFileDialogHook;
  m_ofn.lCustData = (LPARAM)this;
  m_bModal = TRUE;
  // The call returns only after the dialog closes; the hook and the notification handlers below
  // run inside it.
  BOOL chosen = m_bOpenFileDialog ? ::GetOpenFileNameA(&m_ofn) : ::GetSaveFileNameA(&m_ofn);
  m_bModal = FALSE;
  if (m_hWnd != NULL) UnsubclassWindow();  // the system destroyed the dialog
  return chosen ? IDOK : IDCANCEL;
}

BOOL CFileDialog::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
  NMHDR* header = (NMHDR*)lParam;
  switch (header->code) {
    case CDN_INITDONE:
      OnInitDone();
      return TRUE;
    case CDN_SELCHANGE:
      OnFileNameChange();
      return TRUE;
    case CDN_FOLDERCHANGE:
      OnFolderChange();
      return TRUE;
    case CDN_TYPECHANGE:
      OnTypeChange();
      return TRUE;
    case CDN_FILEOK: {
      // The dialog manager reads the answer from the dialog's result slot.
      BOOL reject = OnFileNameOK();
      ::SetWindowLongPtrA(m_hWnd, DWLP_MSGRESULT, reject);
      *result = reject;
      return TRUE;
    }
    default:
      return CDialog::OnNotify(wParam, lParam, result);
  }
}

void CFileDialog::OnInitDone() {}
void CFileDialog::OnFileNameChange() {}
void CFileDialog::OnFolderChange() {}
void CFileDialog::OnTypeChange() {}
BOOL CFileDialog::OnFileNameOK() { return FALSE; }

CString CFileDialog::GetPathName() const {
  if (m_hWnd != NULL) {
    // The attached window is the hook's child dialog, whereas the explorer dialog that answers
    // these messages is its parent.
    HWND explorer = ::GetParent(m_hWnd);
    // A first request without a buffer only asks for the size needed; a negative answer means
    // failure and gives an empty path.
    int length = (int)::SendMessageA(explorer, CDM_GETFILEPATH, 0, 0);
    CString path;
    if (length <= 0) return path;
    char* buffer = path.GetBuffer(length);
    if (buffer == NULL) return path;
    ::SendMessageA(explorer, CDM_GETFILEPATH, length + 1, (LPARAM)buffer);
    path.ReleaseBuffer();
    return path;
  }
  return CString(m_ofn.lpstrFile);
}

CString CFileDialog::GetFileName() const {
  CString path = GetPathName();
  int slash = path.ReverseFind('\\');
  return slash < 0 ? path : path.Mid(slash + 1);
}

CString CFileDialog::GetFileExt() const {
  CString name = GetFileName();
  // Searching the name rather than the whole path keeps a dot in a folder from counting:
  // "C:\v1.2\readme" has no extension. For "a.tar.gz" the result is "gz".
  int dot = name.ReverseFind('.');
  return dot < 0 ? CString() : name.Mid(dot + 1);
}

CString CFileDialog::GetFolderPath() const {
  if (m_hWnd != NULL) {
    HWND explorer = ::GetParent(m_hWnd);
    int length = (int)::SendMessageA(explorer, CDM_GETFOLDERPATH, 0, 0);
    CString folder;
    if (length <= 0) return folder;
    char* buffer = folder.GetBuffer(length);
    if (buffer == NULL) return folder;
    ::SendMessageA(explorer, CDM_GETFOLDERPATH, length + 1, (LPARAM)buffer);
    folder.ReleaseBuffer();
    return folder;
  }
  CString path = GetPathName();
  int slash = path.ReverseFind('\\');
  // The separator itself is dropped, so "C:\docs\a.txt" gives "C:\docs".
  return slash < 0 ? CString() : path.Left(slash);
}

// A position here is an address inside the file buffer, valid only until the buffer is filled
// again. An empty buffer gives null, so the iteration ends before it starts.
POSITION CFileDialog::GetStartPosition() const {
  return m_ofn.lpstrFile[0] == '\0' ? NULL : (POSITION)m_ofn.lpstrFile;
}

// With "C:\pics", "a.bmp" and "b.bmp" in the buffer, the first call skips the folder, returns
// "C:\pics\a.bmp" and moves to "b.bmp". The second returns "C:\pics\b.bmp", finds the empty string
// that ends the list and sets the position to null.
CString CFileDialog::GetNextPathName(POSITION& position) const {
  const char* buffer = m_ofn.lpstrFile;
  const char* name = (const char*)position;
  if (name == NULL) return CString();
  if (name == buffer) {
    // One file: the buffer holds its whole path. Several: the folder, then
    // the names, each ended by a zero byte.
    const char* first = buffer + strlen(buffer) + 1;
    if ((m_ofn.Flags & OFN_ALLOWMULTISELECT) == 0 || *first == '\0') {
      position = NULL;
      return CString(buffer);
    }
    name = first;
  }
  const char* next = name + strlen(name) + 1;
  position = *next == '\0' ? NULL : (POSITION)next;
  CString path(buffer);
  // A root folder such as "C:\" already ends in a backslash, so none is added.
  if (path.IsEmpty() || path[path.GetLength() - 1] != '\\') path += '\\';
  return path + name;
}

// The array is static, so custom colours the user defines in one dialog appear in the next one for
// as long as the program runs.
COLORREF* CColorDialog::GetSavedCustomColors() {
  static COLORREF colors[16] = {0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF,
                                0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF,
                                0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF};
  return colors;
}

CColorDialog::CColorDialog(COLORREF initial, DWORD flags, CWnd* parent) {
  m_pParentWnd = parent;
  ZeroMemory(&m_cc, sizeof(m_cc));
  m_cc.lStructSize = sizeof(m_cc);
  m_cc.rgbResult = initial;
  // CC_RGBINIT makes the dialog start from rgbResult, the same field that later receives the
  // choice.
  m_cc.Flags = flags | CC_RGBINIT;
  m_cc.lpCustColors = GetSavedCustomColors();
}

INT_PTR CColorDialog::DoModal() {
  m_cc.hwndOwner = DialogOwner(m_pParentWnd);
  return ::ChooseColorA(&m_cc) ? IDOK : IDCANCEL;
}

CFontDialog::CFontDialog(const LOGFONTA* initial, DWORD flags, CDC* printer, CWnd* parent) {
  m_pParentWnd = parent;
  ZeroMemory(&m_cf, sizeof(m_cf));
  ZeroMemory(&m_lf, sizeof(m_lf));
  m_cf.lStructSize = sizeof(m_cf);
  // The dialog reads its starting font from m_lf and writes the choice there, so the caller's
  // record is copied and never changed.
  m_cf.lpLogFont = &m_lf;
  m_cf.Flags = flags;
  if (initial != NULL) {
    m_lf = *initial;
    m_cf.Flags |= CF_INITTOLOGFONTSTRUCT;
  }
  if (printer != NULL) {
    // Only the handle is kept, so the printer context must stay alive until DoModal returns.
    m_cf.hDC = printer->m_hDC;
    m_cf.Flags |= CF_PRINTERFONTS;
  }
}

INT_PTR CFontDialog::DoModal() {
  m_cf.hwndOwner = DialogOwner(m_pParentWnd);
  return ::ChooseFontA(&m_cf) ? IDOK : IDCANCEL;
}
