/*
 * Wraps the system's standard and common controls, with the window itself holding nearly all the
 * state. The Create methods pass a system window class to CWnd, some of them after loading that
 * class from the common controls library. The other methods mostly pack their arguments into the
 * record a control message expects, send it and unpack the answer. CImageList differs in holding a
 * handle instead of a window, and ownership of that handle moves with Attach and Detach. The
 * tooltip methods share one helper, so that a tool is identified in the same way when it is added,
 * changed and removed.
 */
#include "classlib/Controls.h"

#include "classlib/Gdi.h"
#include "classlib/TempObjects.h"
#include "classlib/WinApp.h"

IMPLEMENT_DYNAMIC(CButton, CWnd)
IMPLEMENT_DYNAMIC(CStatic, CWnd)
IMPLEMENT_DYNAMIC(CEdit, CWnd)
IMPLEMENT_DYNAMIC(CComboBox, CWnd)
IMPLEMENT_DYNAMIC(CComboBoxEx, CComboBox)
IMPLEMENT_DYNAMIC(CListBox, CWnd)
IMPLEMENT_DYNAMIC(CMonthCalCtrl, CWnd)
IMPLEMENT_DYNAMIC(CSliderCtrl, CWnd)
IMPLEMENT_DYNAMIC(CImageList, CObject)
IMPLEMENT_DYNAMIC(CListCtrl, CWnd)
IMPLEMENT_DYNAMIC(CToolTipCtrl, CWnd)

namespace {

// Registers the window classes of one group. This has to happen before a window of such a class is
// created, and repeating it does no harm.
void InitCommonClass(DWORD classes) {
  INITCOMMONCONTROLSEX init;
  init.dwSize = sizeof(init);
  init.dwICC = classes;
  ::InitCommonControlsEx(&init);
}

// Tool records of the size every comctl32 since 4.70 accepts.
const UINT kToolInfoSize = TTTOOLINFOA_V2_SIZE;

}  // namespace

BOOL CButton::Create(LPCSTR caption, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CWnd::Create("BUTTON", caption, style, rect, parent, id);
}

// Draws nothing by default; a derived class for a button with the owner-draw style overrides it.
void CButton::DrawItem(LPDRAWITEMSTRUCT) {}

// The system sends WM_DRAWITEM to a control's parent, so the request arrives here as a child
// notification and the button can paint itself. TRUE marks it as handled; other messages go to the
// base class.
BOOL CButton::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message != WM_DRAWITEM) return CWnd::OnChildNotify(message, wParam, lParam, result);
  DrawItem((LPDRAWITEMSTRUCT)lParam);
  *result = TRUE;
  return TRUE;
}

BOOL CStatic::Create(LPCSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CWnd::Create("STATIC", text, style, rect, parent, id);
}

BOOL CEdit::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CWnd::Create("EDIT", NULL, style, rect, parent, id);
}

BOOL CComboBox::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CWnd::Create("COMBOBOX", NULL, style, rect, parent, id);
}

void CComboBox::GetLBText(int index, CString& text) const {
  text.Empty();
  // The length leaves out the closing zero, and a bad index gives a negative value, which leaves
  // the text empty.
  int length = GetLBTextLen(index);
  if (length < 0) return;
  char* buffer = text.GetBuffer(length);
  if (buffer == NULL) return;
  int copied = (int)SendMessage(CB_GETLBTEXT, index, (LPARAM)buffer);
  // The buffer must be released even when the message fails; a length of zero then leaves an empty
  // string instead of whatever the buffer held.
  text.ReleaseBuffer(copied < 0 ? 0 : copied);
}

BOOL CComboBoxEx::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CWnd::Create(WC_COMBOBOXEXA, NULL, style, rect, parent, id);
}

// A null argument takes the images away from the control. The return value is the handle of the
// previous list, and the control does not take ownership of the new one.
HIMAGELIST CComboBoxEx::SetImageList(CImageList* images) {
  HIMAGELIST list = images != NULL ? images->m_hImageList : NULL;
  return (HIMAGELIST)SendMessage(CBEM_SETIMAGELIST, 0, (LPARAM)list);
}

BOOL CListBox::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CWnd::Create("LISTBOX", NULL, style, rect, parent, id);
}

void CListBox::GetText(int index, CString& text) const {
  text.Empty();
  int length = GetTextLen(index);
  if (length < 0) return;
  char* buffer = text.GetBuffer(length);
  if (buffer == NULL) return;
  int copied = (int)SendMessage(LB_GETTEXT, index, (LPARAM)buffer);
  text.ReleaseBuffer(copied < 0 ? 0 : copied);
}

UINT CListBox::ItemFromPoint(CPoint point, BOOL& outside) const {
  // The answer packs two values: the low word is the nearest item and the high word is nonzero
  // when the point lies outside the client area. For example, 0x00010004 means item 4, outside.
  DWORD result = (DWORD)SendMessage(LB_ITEMFROMPOINT, 0, MAKELPARAM(point.x, point.y));
  outside = HIWORD(result) != 0;
  return LOWORD(result);
}

BOOL CSliderCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  InitCommonClass(ICC_BAR_CLASSES);
  return CWnd::Create(TRACKBAR_CLASSA, NULL, style, rect, parent, id);
}

CImageList* CImageList::FromHandle(HIMAGELIST list) {
  // The callback stores the handle in the wrapper that the temporary-object helper supplies.
  return classlib_detail::TempFromHandle<CImageList, HIMAGELIST>(
      list, [](CImageList* wrapper, HIMAGELIST h) { wrapper->m_hImageList = h; });
}

// The bitmap is a strip cut into images cx pixels wide, so a 64-pixel strip with cx 16 gives four.
// Pixels of the mask colour become transparent. A failed load gives a null handle, which Attach
// turns into FALSE.
BOOL CImageList::Create(UINT bitmapId, int cx, int grow, COLORREF mask) {
  return Attach(ImageList_LoadImageA(AfxGetResourceHandle(), MAKEINTRESOURCEA(bitmapId), cx, grow,
                                     mask, IMAGE_BITMAP, LR_CREATEDIBSECTION));
}

BOOL CImageList::Attach(HIMAGELIST list) {
  // A list already held is never overwritten, since its handle would be lost. On FALSE the caller
  // still owns the handle passed in.
  if (list == NULL || m_hImageList != NULL) return FALSE;
  m_hImageList = list;
  return TRUE;
}

// Hands the list to the caller, who must then destroy it.
HIMAGELIST CImageList::Detach() {
  HIMAGELIST list = m_hImageList;
  m_hImageList = NULL;
  return list;
}

BOOL CImageList::DeleteImageList() {
  if (m_hImageList == NULL) return FALSE;
  // Detaching first clears the member, so the object never keeps a handle to a destroyed list.
  return ImageList_Destroy(Detach());
}

// The list copies the pixels, so the bitmap may be deleted afterwards. The bitmap itself is
// required but the mask may be null. The result is the index of the first new image, or -1 on
// failure.
int CImageList::Add(CBitmap* bitmap, CBitmap* mask) {
  return ImageList_Add(m_hImageList, (HBITMAP)bitmap->m_hObject,
                       mask == NULL ? NULL : (HBITMAP)mask->m_hObject);
}

int CImageList::Add(CBitmap* bitmap, COLORREF mask) {
  return ImageList_AddMasked(m_hImageList, (HBITMAP)bitmap->m_hObject, mask);
}

BOOL CImageList::Replace(int index, CBitmap* bitmap, CBitmap* mask) {
  return ImageList_Replace(m_hImageList, index, (HBITMAP)bitmap->m_hObject,
                           mask == NULL ? NULL : (HBITMAP)mask->m_hObject);
}

BOOL CImageList::Draw(CDC* dc, int index, POINT point, UINT style) {
  return ImageList_Draw(m_hImageList, index, dc->m_hDC, point.x, point.y, style);
}

BOOL CListCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  InitCommonClass(ICC_LISTVIEW_CLASSES);
  return CWnd::Create(WC_LISTVIEWA, NULL, style, rect, parent, id);
}

int CListCtrl::InsertColumn(int index, LPCSTR heading, int format, int width, int subItem) {
  LVCOLUMNA column;
  ZeroMemory(&column, sizeof(column));
  // The mask tells the control which fields to read. Width and subitem are added to it only when
  // given, with -1 standing for "not given".
  column.mask = LVCF_TEXT | LVCF_FMT;
  column.fmt = format;
  column.pszText = (LPSTR)heading;
  if (width != -1) {
    column.mask |= LVCF_WIDTH;
    column.cx = width;
  }
  if (subItem != -1) {
    column.mask |= LVCF_SUBITEM;
    column.iSubItem = subItem;
  }
  return (int)SendMessage(LVM_INSERTCOLUMNA, index, (LPARAM)&column);
}

int CListCtrl::InsertItem(int index, LPCSTR text, int image) {
  LVITEMA item;
  ZeroMemory(&item, sizeof(item));
  item.mask = LVIF_TEXT;
  item.iItem = index;
  item.pszText = (LPSTR)text;
  if (image != -1) {
    item.mask |= LVIF_IMAGE;
    item.iImage = image;
  }
  // The index returned is the one to use afterwards: a sorting list may place the item elsewhere
  // than requested. It is -1 on failure.
  return InsertItem(&item);
}

BOOL CListCtrl::SetItemText(int index, int subItem, LPCSTR text) {
  LVITEMA item;
  ZeroMemory(&item, sizeof(item));
  // The item index travels in the message's first parameter; the control takes only the subitem
  // and the text from the record.
  item.iSubItem = subItem;
  item.pszText = (LPSTR)text;
  return (BOOL)SendMessage(LVM_SETITEMTEXTA, index, (LPARAM)&item);
}

CString CListCtrl::GetItemText(int index, int subItem) const {
  // The control copies at most the buffer size; grow until the text fits.
  CString text;
  // A text of 300 characters fills the first buffer, which reports 256 and so may be cut; the
  // second round has room for 1024, reports 300 and stops. The last round uses 1048576 characters,
  // and a longer text is cut there.
  for (int size = 256; size <= (1 << 20); size *= 4) {
    char* buffer = text.GetBuffer(size);
    if (buffer == NULL) return CString();
    LVITEMA item;
    ZeroMemory(&item, sizeof(item));
    item.iSubItem = subItem;
    item.pszText = buffer;
    item.cchTextMax = size + 1;
    int length = (int)SendMessage(LVM_GETITEMTEXTA, index, (LPARAM)&item);
    text.ReleaseBuffer(length < 0 ? 0 : length);
    // Only a length below the size proves that the text was complete. A text of exactly 256
    // characters therefore costs one more round.
    if (length < size) break;
  }
  return text;
}

BOOL CListCtrl::SetItemData(int index, DWORD_PTR data) {
  LVITEMA item;
  ZeroMemory(&item, sizeof(item));
  item.mask = LVIF_PARAM;
  item.iItem = index;
  item.lParam = (LPARAM)data;
  return SetItem(&item);
}

DWORD_PTR CListCtrl::GetItemData(int index) const {
  LVITEMA item;
  ZeroMemory(&item, sizeof(item));
  item.mask = LVIF_PARAM;
  item.iItem = index;
  // Zero can mean either a failed request or a stored value of zero.
  return GetItem(&item) ? (DWORD_PTR)item.lParam : 0;
}

// Only the bits set in mask change, so a state of 0 with LVIS_SELECTED as the mask deselects the
// item and leaves its focus alone. An index of -1 applies the change to all items.
BOOL CListCtrl::SetItemState(int index, UINT state, UINT mask) {
  LVITEMA item;
  ZeroMemory(&item, sizeof(item));
  item.state = state;
  item.stateMask = mask;
  return (BOOL)SendMessage(LVM_SETITEMSTATE, index, (LPARAM)&item);
}

BOOL CListCtrl::GetItemRect(int index, LPRECT rect, UINT code) const {
  // The rectangle carries input as well as output: the control reads from left which part of the
  // item is wanted, then overwrites all four fields.
  rect->left = (LONG)code;
  return (BOOL)SendMessage(LVM_GETITEMRECT, index, (LPARAM)rect);
}

BOOL CListCtrl::GetSubItemRect(int index, int subItem, int area, LPRECT rect) const {
  // Here top carries the subitem number and left the wanted part, until the control replaces them
  // with the coordinates.
  rect->top = subItem;
  rect->left = area;
  return (BOOL)SendMessage(LVM_GETSUBITEMRECT, index, (LPARAM)rect);
}

CImageList* CListCtrl::SetImageList(CImageList* list, int type) {
  HIMAGELIST old = (HIMAGELIST)SendMessage(LVM_SETIMAGELIST, type,
                                           (LPARAM)(list == NULL ? NULL : list->m_hImageList));
  // The previous list comes back as a wrapper around its handle, so the caller can restore or
  // destroy it.
  return CImageList::FromHandle(old);
}

BOOL CToolTipCtrl::Create(CWnd* parent, DWORD style) {
  InitCommonClass(ICC_WIN95_CLASSES);
  // The parent only owns this popup, so the tip can extend beyond the parent's edges.
  BOOL made = CreateEx(WS_EX_TOPMOST, TOOLTIPS_CLASSA, NULL, WS_POPUP | style, CW_USEDEFAULT,
                       CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, SafeHwnd(parent), NULL);
  if (made) {
    ::SetWindowPos(m_hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
  return made;
}

// The control finds a tool by the pair of hwnd and uId, so both must be built the same way in each
// call. With id 0 the whole window is the tool: its handle serves as the id, and its parent, or
// the window itself if it has none, is the hwnd. Any other id names an area inside the window.
void CToolTipCtrl::FillToolInfo(TOOLINFOA* info, CWnd* wnd, UINT_PTR id) const {
  ZeroMemory(info, sizeof(*info));
  info->cbSize = kToolInfoSize;
  HWND hwnd = SafeHwnd(wnd);
  if (id == 0) {
    info->hwnd = ::GetParent(hwnd) != NULL ? ::GetParent(hwnd) : hwnd;
    info->uId = (UINT_PTR)hwnd;
    info->uFlags = TTF_IDISHWND;
  } else {
    info->hwnd = hwnd;
    info->uId = id;
  }
}

BOOL CToolTipCtrl::AddTool(CWnd* wnd, LPCSTR text, LPCRECT rect, UINT_PTR id) {
  TOOLINFOA info;
  FillToolInfo(&info, wnd, id);
  // With this flag the tooltip watches the window's mouse messages itself, so the program need not
  // relay them.
  info.uFlags |= TTF_SUBCLASS;
  info.hinst = AfxGetResourceHandle();
  // A null text makes the control ask for the text by notification each time it needs it.
  info.lpszText = (LPSTR)(text == NULL ? LPSTR_TEXTCALLBACKA : text);
  // An area without a rectangle gets the client area as it is now. It does not follow later
  // resizing; SetToolRect has to update it.
  if (rect != NULL) info.rect = *rect;
  else if (id != 0) ::GetClientRect(info.hwnd, &info.rect);
  return (BOOL)SendMessage(TTM_ADDTOOLA, 0, (LPARAM)&info);
}

void CToolTipCtrl::DelTool(CWnd* wnd, UINT_PTR id) {
  TOOLINFOA info;
  FillToolInfo(&info, wnd, id);
  SendMessage(TTM_DELTOOLA, 0, (LPARAM)&info);
}

void CToolTipCtrl::UpdateTipText(LPCSTR text, CWnd* wnd, UINT_PTR id) {
  TOOLINFOA info;
  FillToolInfo(&info, wnd, id);
  // The module handle matters when the text is a string resource identifier instead of a pointer.
  info.hinst = AfxGetResourceHandle();
  info.lpszText = (LPSTR)text;
  SendMessage(TTM_UPDATETIPTEXTA, 0, (LPARAM)&info);
}

void CToolTipCtrl::SetToolRect(CWnd* wnd, UINT_PTR id, LPCRECT rect) {
  TOOLINFOA info;
  FillToolInfo(&info, wnd, id);
  // The rectangle is in client coordinates of the tool's window and must not be null.
  info.rect = *rect;
  SendMessage(TTM_NEWTOOLRECTA, 0, (LPARAM)&info);
}

void CToolTipCtrl::TrackActivate(CWnd* wnd, UINT_PTR id, BOOL activate) {
  TOOLINFOA info;
  FillToolInfo(&info, wnd, id);
  SendMessage(TTM_TRACKACTIVATE, activate, (LPARAM)&info);
}

BOOL CMonthCalCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  INITCOMMONCONTROLSEX init = {sizeof(init), ICC_DATE_CLASSES};
  InitCommonControlsEx(&init);
  return CWnd::Create(MONTHCAL_CLASSA, NULL, style, rect, parent, id);
}

int CMonthCalCtrl::GetMonthRange(SYSTEMTIME* first, SYSTEMTIME* last, DWORD flags) const {
  // The control fills both dates in one call, so a local pair takes them and the caller may pass
  // null for either. The result is the number of months covered, and flags chooses whether partly
  // shown months count.
  SYSTEMTIME range[2] = {};
  const int count = (int)SendMessage(MCM_GETMONTHRANGE, flags, (LPARAM)range);
  if (first) *first = range[0];
  if (last) *last = range[1];
  return count;
}

// The caller sets the point in info beforehand; the size field is filled in here. The control
// writes its findings back into the record and also returns the code of the part that was hit.
DWORD CMonthCalCtrl::HitTest(MCHITTESTINFO* info) const {
  // The first version of the record: every version of the control takes it.
#ifdef MCHITTESTINFO_V1_SIZE
  info->cbSize = MCHITTESTINFO_V1_SIZE;
#else
  info->cbSize = sizeof(MCHITTESTINFO);
#endif
  return (DWORD)SendMessage(MCM_HITTEST, 0, (LPARAM)info);
}
