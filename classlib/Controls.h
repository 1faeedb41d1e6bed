// Wrappers of the standard and common controls, and the image list.
//
// A control object is bound to a control of a dialog with DDX_Control or
// SubclassDlgItem, or creates its control with Create. Owner-drawn
// buttons override CButton::DrawItem, which the parent's WM_DRAWITEM
// reaches through reflection (see classlib/Wnd.h).
#include "classlib/Core.h"
#include "classlib/Wnd.h"

#ifndef CLASSLIB_CONTROLS_H
#define CLASSLIB_CONTROLS_H

// Thin inline wrappers turn method calls into window messages. A control class keeps no copy of
// the control's state here: its inline methods pack their arguments into the two message
// parameters, send them and cast the answer back, so the control's window must exist before they
// are called. Failures mostly come back as the control's own codes, often -1, and are passed on
// unchanged. CImageList is the exception, as it holds an image list handle instead of a window and
// calls the ImageList functions on it; the list and extended combo controls take their pictures
// from such lists.
class CBitmap;
class CDC;

class CButton : public CWnd {
  DECLARE_DYNAMIC(CButton)

 public:
  BOOL Create(LPCSTR caption, DWORD style, const RECT& rect, CWnd* parent, UINT id);

  // A bit mask rather than a plain check value: a checked button that also has the focus gives 1 |
  // 8 = 9. Test single bits, or use GetCheck when only the check mark matters.
  UINT GetState() const { return (UINT)SendMessage(BM_GETSTATE); }
  // Changes only the pressed look; the check state stays as it is and the parent gets no click.
  void SetState(BOOL highlight) { SendMessage(BM_SETSTATE, highlight); }
  int GetCheck() const { return (int)SendMessage(BM_GETCHECK); }
  // 0 clears, 1 checks and 2 sets the undetermined state of a three-state button. Checking a radio
  // button this way does not clear the others of its group.
  void SetCheck(int check) { SendMessage(BM_SETCHECK, check); }
  // The low word of a window style belongs to the control class, the high word to the general WS_
  // bits. A visible child check box with a tab stop, 0x50010003, gives 0x0003. Other BS_ flags,
  // such as text alignment, stay in the result beside the button type.
  UINT GetButtonStyle() const { return GetStyle() & 0xFFFF; }
  void SetButtonStyle(UINT style, BOOL redraw = TRUE) { SendMessage(BM_SETSTYLE, style, redraw); }
  // Returns the icon shown before, or NULL. The button does not take ownership, so the caller
  // keeps the new icon alive while it is shown and destroys the old one if it created it.
  HICON SetIcon(HICON icon) { return (HICON)SendMessage(BM_SETIMAGE, IMAGE_ICON, (LPARAM)icon); }
  HICON GetIcon() const { return (HICON)SendMessage(BM_GETIMAGE, IMAGE_ICON); }
  HBITMAP SetBitmap(HBITMAP bitmap) {
    return (HBITMAP)SendMessage(BM_SETIMAGE, IMAGE_BITMAP, (LPARAM)bitmap);
  }
  HBITMAP GetBitmap() const { return (HBITMAP)SendMessage(BM_GETIMAGE, IMAGE_BITMAP); }

  // Draws an owner-drawn button; reached through reflection of the
  // parent's WM_DRAWITEM. The base version draws nothing.
  virtual void DrawItem(LPDRAWITEMSTRUCT item);
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
};

class CStatic : public CWnd {
  DECLARE_DYNAMIC(CStatic)

 public:
  // Statics created without an id share 0xFFFF, so an id lookup cannot tell them apart. Pass a
  // distinct id for one that must be found later.
  BOOL Create(LPCSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id = 0xFFFF);
  // STM_SETICON takes the handle in wParam, whereas STM_SETIMAGE below wants the image type there
  // and the handle in lParam.
  HICON SetIcon(HICON icon) { return (HICON)SendMessage(STM_SETICON, (WPARAM)icon); }
  HICON GetIcon() const { return (HICON)SendMessage(STM_GETICON); }
  // The previous bitmap is returned and not deleted by the control; the caller frees it once
  // nothing else uses it.
  HBITMAP SetBitmap(HBITMAP bitmap) {
    return (HBITMAP)SendMessage(STM_SETIMAGE, IMAGE_BITMAP, (LPARAM)bitmap);
  }
  HBITMAP GetBitmap() const { return (HBITMAP)SendMessage(STM_GETIMAGE, IMAGE_BITMAP); }
};

class CEdit : public CWnd {
  DECLARE_DYNAMIC(CEdit)

 public:
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
  // Positions count characters from 0 and end is exclusive: on "hello", SetSel(1, 3) selects "el".
  // SetSel(0, -1) selects the whole text, and a start of -1 removes the selection.
  void SetSel(int start, int end, BOOL noScroll = FALSE) {
    SendMessage(EM_SETSEL, start, end);
    // EM_SETSEL moves the selection without scrolling, so a second message is needed to bring the
    // caret into view.
    if (!noScroll) SendMessage(EM_SCROLLCARET);
  }
  void GetSel(int& start, int& end) const {
    // The control writes both positions through the pointers as 32-bit values. The packed return
    // value has only 16 bits for each and could not describe a selection beyond 65535. Equal
    // results mean a caret with nothing selected.
    SendMessage(EM_GETSEL, (WPARAM)&start, (LPARAM)&end);
  }
  // With nothing selected the text is inserted at the caret. Under the default canUndo the user
  // cannot undo the change.
  void ReplaceSel(LPCSTR text, BOOL canUndo = FALSE) { SendMessage(EM_REPLACESEL, canUndo, (LPARAM)text); }
  void SetLimitText(UINT max) { SendMessage(EM_LIMITTEXT, max); }
  // Sends the same message as SetLimitText. The limit restrains what the user enters, not text set
  // by the program, and does not shorten text already present; 0 selects the control's own
  // maximum.
  void LimitText(int max = 0) { SendMessage(EM_LIMITTEXT, max); }
  int GetLineCount() const { return (int)SendMessage(EM_GETLINECOUNT); }
  // Gives the character index at which a line starts; -1 means the line with the caret. The result
  // is -1 when the line number is past the end.
  int LineIndex(int line = -1) const { return (int)SendMessage(EM_LINEINDEX, line); }
  // Takes a character index, not a line number: the length of the third line is
  // LineLength(LineIndex(2)). With -1 the result is the number of unselected characters on the
  // lines the selection touches.
  int LineLength(int charIndex = -1) const { return (int)SendMessage(EM_LINELENGTH, charIndex); }
  int LineFromChar(int charIndex = -1) const { return (int)SendMessage(EM_LINEFROMCHAR, charIndex); }
  // The message expects the horizontal amount first, hence the swapped arguments. Both are
  // relative, and negative values scroll back.
  void LineScroll(int lines, int chars = 0) { SendMessage(EM_LINESCROLL, chars, lines); }
  BOOL SetReadOnly(BOOL readOnly = TRUE) { return (BOOL)SendMessage(EM_SETREADONLY, readOnly); }
  BOOL GetModify() const { return (BOOL)SendMessage(EM_GETMODIFY); }
  void SetModify(BOOL modified = TRUE) { SendMessage(EM_SETMODIFY, modified); }
  void SetMargins(UINT left, UINT right) {
    // Left goes into the low word and right into the high word, in pixels: 4 and 6 give
    // 0x00060004. Both flags are set, so neither margin keeps its old value.
    SendMessage(EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELONG(left, right));
  }
  // The cast stops sign extension where char is signed: 0xE9 would otherwise arrive as 0xFFFFFFE9.
  // Passing 0 makes the control show the typed characters.
  void SetPasswordChar(char ch) { SendMessage(EM_SETPASSWORDCHAR, (BYTE)ch); }
  BOOL Undo() { return (BOOL)SendMessage(EM_UNDO); }
  void Cut() { SendMessage(WM_CUT); }
  void Copy() { SendMessage(WM_COPY); }
  void Paste() { SendMessage(WM_PASTE); }
  void Clear() { SendMessage(WM_CLEAR); }
};

class CComboBox : public CWnd {
  DECLARE_DYNAMIC(CComboBox)

 public:
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
  // In a sorted combo box the new item may land anywhere, so use the returned index for
  // SetItemData. Negative results are errors.
  int AddString(LPCSTR text) { return (int)SendMessage(CB_ADDSTRING, 0, (LPARAM)text); }
  // Does not sort, even in a sorted combo box; index -1 appends.
  int InsertString(int index, LPCSTR text) { return (int)SendMessage(CB_INSERTSTRING, index, (LPARAM)text); }
  // Returns the number of items left. Later items move down by one, so a loop that deletes several
  // should run from the highest index to the lowest.
  int DeleteString(UINT index) { return (int)SendMessage(CB_DELETESTRING, index); }
  void ResetContent() { SendMessage(CB_RESETCONTENT); }
  int GetCount() const { return (int)SendMessage(CB_GETCOUNT); }
  int GetCurSel() const { return (int)SendMessage(CB_GETCURSEL); }
  // Sends the parent no selection-change notification. Index -1 clears the selection and also
  // returns -1, so that result is not a failure in this case.
  int SetCurSel(int index) { return (int)SendMessage(CB_SETCURSEL, index); }
  // The length excludes the terminating null; a buffer for the text needs one more character.
  int GetLBTextLen(int index) const { return (int)SendMessage(CB_GETLBTEXTLEN, index); }
  void GetLBText(int index, CString& text) const;
  // An invalid index yields -1 cast to DWORD_PTR, which cannot be told from a stored value of -1.
  DWORD_PTR GetItemData(int index) const { return (DWORD_PTR)SendMessage(CB_GETITEMDATA, index); }
  int SetItemData(int index, DWORD_PTR data) { return (int)SendMessage(CB_SETITEMDATA, index, (LPARAM)data); }
  void* GetItemDataPtr(int index) const { return (void*)GetItemData(index); }
  // Only the pointer value is stored. Deleting the item or resetting the list does not free what
  // it points to.
  int SetItemDataPtr(int index, void* data) { return SetItemData(index, (DWORD_PTR)data); }
  // Matches the beginning of an item without regard to case. The search starts after startAfter
  // and wraps round, so that item is examined last; -1 searches from the top.
  int FindString(int startAfter, LPCSTR text) const {
    return (int)SendMessage(CB_FINDSTRING, startAfter, (LPARAM)text);
  }
  int FindStringExact(int startAfter, LPCSTR text) const {
    return (int)SendMessage(CB_FINDSTRINGEXACT, startAfter, (LPARAM)text);
  }
  int SelectString(int startAfter, LPCSTR text) {
    return (int)SendMessage(CB_SELECTSTRING, startAfter, (LPARAM)text);
  }
  void ShowDropDown(BOOL show = TRUE) { SendMessage(CB_SHOWDROPDOWN, show); }
  BOOL GetDroppedState() const { return (BOOL)SendMessage(CB_GETDROPPEDSTATE); }
  int SetDroppedWidth(UINT width) { return (int)SendMessage(CB_SETDROPPEDWIDTH, width); }
  BOOL LimitText(int max) { return (BOOL)SendMessage(CB_LIMITTEXT, max); }
  // Positions are packed into 16 bits each. SetEditSel(0, -1) sends 0xFFFF0000, which selects the
  // whole edit text.
  BOOL SetEditSel(int start, int end) { return (BOOL)SendMessage(CB_SETEDITSEL, 0, MAKELONG(start, end)); }
  // Index -1 sets the height of the selection field instead of a list item.
  int SetItemHeight(int index, UINT height) { return (int)SendMessage(CB_SETITEMHEIGHT, index, height); }
  int GetItemHeight(int index) const { return (int)SendMessage(CB_GETITEMHEIGHT, index); }
};

class CImageList;

// A ComboBoxEx control: combo box items with pictures from an image list.
class CComboBoxEx : public CComboBox {
  DECLARE_DYNAMIC(CComboBoxEx)

 public:
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
  // The image list the items take their pictures from; the previous one.
  HIMAGELIST SetImageList(CImageList* images);
  // Inserts an item (index -1: last); the new index or -1.
  int InsertItem(const COMBOBOXEXITEMA* item) {
    return (int)SendMessage(CBEM_INSERTITEMA, 0, (LPARAM)item);
  }
  // The item's iItem chooses the target, with -1 for the edit field, and its mask says which other
  // members are meaningful.
  BOOL SetItem(const COMBOBOXEXITEMA* item) { return (BOOL)SendMessage(CBEM_SETITEMA, 0, (LPARAM)item); }
  BOOL GetItem(COMBOBOXEXITEMA* item) const { return (BOOL)SendMessage(CBEM_GETITEMA, 0, (LPARAM)item); }
  int DeleteItem(int index) { return (int)SendMessage(CBEM_DELETEITEM, index); }
  // The inner combo box window.
  HWND GetComboBoxCtrl() const { return (HWND)SendMessage(CBEM_GETCOMBOCONTROL); }
};

class CListBox : public CWnd {
  DECLARE_DYNAMIC(CListBox)

 public:
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
  int AddString(LPCSTR text) { return (int)SendMessage(LB_ADDSTRING, 0, (LPARAM)text); }
  int InsertString(int index, LPCSTR text) { return (int)SendMessage(LB_INSERTSTRING, index, (LPARAM)text); }
  int DeleteString(UINT index) { return (int)SendMessage(LB_DELETESTRING, index); }
  void ResetContent() { SendMessage(LB_RESETCONTENT); }
  int GetCount() const { return (int)SendMessage(LB_GETCOUNT); }
  int GetCurSel() const { return (int)SendMessage(LB_GETCURSEL); }
  int SetCurSel(int index) { return (int)SendMessage(LB_SETCURSEL, index); }
  // Positive when selected, 0 when not, and -1 on error, so compare with > 0 instead of testing
  // for nonzero.
  int GetSel(int index) const { return (int)SendMessage(LB_GETSEL, index); }
  // For multiple-selection lists only; SetCurSel serves single-selection ones. The index travels
  // in lParam, and -1 applies the change to the whole list.
  int SetSel(int index, BOOL select = TRUE) { return (int)SendMessage(LB_SETSEL, select, index); }
  int GetSelCount() const { return (int)SendMessage(LB_GETSELCOUNT); }
  // Writes at most maxItems indexes and returns how many were written. A single-selection list
  // returns -1.
  int GetSelItems(int maxItems, LPINT items) const {
    return (int)SendMessage(LB_GETSELITEMS, maxItems, (LPARAM)items);
  }
  int GetTextLen(int index) const { return (int)SendMessage(LB_GETTEXTLEN, index); }
  void GetText(int index, CString& text) const;
  DWORD_PTR GetItemData(int index) const { return (DWORD_PTR)SendMessage(LB_GETITEMDATA, index); }
  int SetItemData(int index, DWORD_PTR data) { return (int)SendMessage(LB_SETITEMDATA, index, (LPARAM)data); }
  void* GetItemDataPtr(int index) const { return (void*)GetItemData(index); }
  int SetItemDataPtr(int index, void* data) { return SetItemData(index, (DWORD_PTR)data); }
  int FindString(int startAfter, LPCSTR text) const {
    return (int)SendMessage(LB_FINDSTRING, startAfter, (LPARAM)text);
  }
  int FindStringExact(int startAfter, LPCSTR text) const {
    return (int)SendMessage(LB_FINDSTRINGEXACT, startAfter, (LPARAM)text);
  }
  int SelectString(int startAfter, LPCSTR text) {
    return (int)SendMessage(LB_SELECTSTRING, startAfter, (LPARAM)text);
  }
  int GetTopIndex() const { return (int)SendMessage(LB_GETTOPINDEX); }
  int SetTopIndex(int index) { return (int)SendMessage(LB_SETTOPINDEX, index); }
  int GetItemRect(int index, LPRECT rect) const { return (int)SendMessage(LB_GETITEMRECT, index, (LPARAM)rect); }
  // The item nearest to the client point; outside is set when the point
  // lies outside the items.
  UINT ItemFromPoint(CPoint point, BOOL& outside) const;
  int SetItemHeight(int index, UINT height) { return (int)SendMessage(LB_SETITEMHEIGHT, index, height); }
  int GetItemHeight(int index) const { return (int)SendMessage(LB_GETITEMHEIGHT, index); }
};

class CSliderCtrl : public CWnd {
  DECLARE_DYNAMIC(CSliderCtrl)

 public:
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
  int GetPos() const { return (int)SendMessage(TBM_GETPOS); }
  void SetPos(int pos) { SendMessage(TBM_SETPOS, TRUE, pos); }
  void SetRange(int minPos, int maxPos, BOOL redraw = FALSE) {
    // Two messages are used because TBM_SETRANGE packs both limits into 16 bits each, and a
    // maximum such as 100000 would not fit. The first never redraws, so the slider is repainted at
    // most once, by the second.
    SendMessage(TBM_SETRANGEMIN, FALSE, minPos);
    SendMessage(TBM_SETRANGEMAX, redraw, maxPos);
  }
  void GetRange(int& minPos, int& maxPos) const {
    minPos = GetRangeMin();
    maxPos = GetRangeMax();
  }
  int GetRangeMin() const { return (int)SendMessage(TBM_GETRANGEMIN); }
  int GetRangeMax() const { return (int)SendMessage(TBM_GETRANGEMAX); }
  void SetRangeMin(int minPos, BOOL redraw = FALSE) { SendMessage(TBM_SETRANGEMIN, redraw, minPos); }
  void SetRangeMax(int maxPos, BOOL redraw = FALSE) { SendMessage(TBM_SETRANGEMAX, redraw, maxPos); }
  // Takes effect only with the TBS_AUTOTICKS style. On a range of 0 to 100, a frequency of 10 puts
  // a tick at every tenth position.
  void SetTicFreq(int frequency) { SendMessage(TBM_SETTICFREQ, frequency); }
  BOOL SetTic(int pos) { return (BOOL)SendMessage(TBM_SETTIC, 0, pos); }
  void ClearTics(BOOL redraw = FALSE) { SendMessage(TBM_CLEARTICS, redraw); }
  // The step for Page Up, Page Down and clicks beside the thumb; SetLineSize is the step for the
  // arrow keys. Both return the previous size.
  int SetPageSize(int size) { return (int)SendMessage(TBM_SETPAGESIZE, 0, size); }
  int SetLineSize(int size) { return (int)SendMessage(TBM_SETLINESIZE, 0, size); }
};

class CImageList : public CObject {
  DECLARE_DYNAMIC(CImageList)

 public:
  CImageList() : m_hImageList(NULL) {}
  ~CImageList() override { DeleteImageList(); }
  // Copying is disabled because two objects holding one handle would both delete the same list in
  // their destructors.
  CImageList(const CImageList&) = delete;
  CImageList& operator=(const CImageList&) = delete;

  HIMAGELIST m_hImageList;
  operator HIMAGELIST() const { return m_hImageList; }
  HIMAGELIST GetSafeHandle() const { return m_hImageList; }
  static CImageList* FromHandle(HIMAGELIST list);

  BOOL Create(int cx, int cy, UINT flags, int initial, int grow) {
    return Attach(ImageList_Create(cx, cy, flags, initial, grow));
  }
  // A strip bitmap from the resources cut into images cx wide.
  BOOL Create(UINT bitmapId, int cx, int grow, COLORREF mask);
  // A copy of another list.
  BOOL Create(CImageList* source) {
    // The null test must come first, since the handle is read through source; a null source
    // returns FALSE and leaves this object untouched.
    return source != NULL && Attach(ImageList_Duplicate(source->m_hImageList));
  }
  BOOL Attach(HIMAGELIST list);
  HIMAGELIST Detach();
  BOOL DeleteImageList();

  int GetImageCount() const { return ImageList_GetImageCount(m_hImageList); }
  int Add(CBitmap* bitmap, CBitmap* mask);
  int Add(CBitmap* bitmap, COLORREF mask);
  // The list stores a copy of the image, so the caller still owns the icon and destroys it.
  // Returns the new index or -1.
  int Add(HICON icon) { return ImageList_AddIcon(m_hImageList, icon); }
  BOOL Replace(int index, CBitmap* bitmap, CBitmap* mask);
  int Replace(int index, HICON icon) { return ImageList_ReplaceIcon(m_hImageList, index, icon); }
  // Images after the removed one move down by one, so indexes stored in controls must be adjusted.
  // Index -1 removes every image.
  BOOL Remove(int index) { return ImageList_Remove(m_hImageList, index); }
  // Builds a new icon on each call, which the caller must release with DestroyIcon.
  HICON ExtractIcon(int index) { return ImageList_ExtractIcon(NULL, m_hImageList, index); }
  BOOL Draw(CDC* dc, int index, POINT point, UINT style);
  COLORREF SetBkColor(COLORREF color) { return ImageList_SetBkColor(m_hImageList, color); }
  COLORREF GetBkColor() const { return ImageList_GetBkColor(m_hImageList); }
  // The bitmap handles placed in info still belong to the list; do not delete them.
  BOOL GetImageInfo(int index, IMAGEINFO* info) const {
    return ImageList_GetImageInfo(m_hImageList, index, info);
  }
  BOOL GetIconSize(int& cx, int& cy) const { return ImageList_GetIconSize(m_hImageList, &cx, &cy); }
};

class CListCtrl : public CWnd {
  DECLARE_DYNAMIC(CListCtrl)

 public:
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
  int GetItemCount() const { return (int)SendMessage(LVM_GETITEMCOUNT); }
  // For a virtual list (LVS_OWNERDATA) this sets the number of items. For an ordinary list it only
  // reserves memory and adds nothing.
  void SetItemCount(int count) { SendMessage(LVM_SETITEMCOUNT, count); }
  int InsertColumn(int index, LPCSTR heading, int format = LVCFMT_LEFT, int width = -1,
                   int subItem = -1);
  BOOL DeleteColumn(int index) { return (BOOL)SendMessage(LVM_DELETECOLUMN, index); }
  int GetColumnWidth(int index) const { return (int)SendMessage(LVM_GETCOLUMNWIDTH, index); }
  BOOL SetColumnWidth(int index, int width) {
    // The width occupies the low word, so LVSCW_AUTOSIZE (-1) travels as 0xFFFF.
    return (BOOL)SendMessage(LVM_SETCOLUMNWIDTH, index, MAKELPARAM(width, 0));
  }
  // The position comes from item->iItem and iSubItem must be 0. A sorted list may place the item
  // elsewhere, so continue with the returned index.
  int InsertItem(const LVITEMA* item) { return (int)SendMessage(LVM_INSERTITEMA, 0, (LPARAM)item); }
  int InsertItem(int index, LPCSTR text, int image = -1);
  BOOL DeleteItem(int index) { return (BOOL)SendMessage(LVM_DELETEITEM, index); }
  BOOL DeleteAllItems() { return (BOOL)SendMessage(LVM_DELETEALLITEMS); }
  // Set mask, iItem and iSubItem beforehand, and for text also pszText and cchTextMax. Read the
  // text through pszText afterwards, as the control may point it at another buffer.
  BOOL GetItem(LVITEMA* item) const { return (BOOL)SendMessage(LVM_GETITEMA, 0, (LPARAM)item); }
  BOOL SetItem(const LVITEMA* item) { return (BOOL)SendMessage(LVM_SETITEMA, 0, (LPARAM)item); }
  BOOL SetItemText(int index, int subItem, LPCSTR text);
  CString GetItemText(int index, int subItem) const;
  BOOL SetItemData(int index, DWORD_PTR data);
  DWORD_PTR GetItemData(int index) const;
  UINT GetItemState(int index, UINT mask) const {
    return (UINT)SendMessage(LVM_GETITEMSTATE, index, mask);
  }
  BOOL SetItemState(int index, UINT state, UINT mask);
  // The search begins after start, which is itself excluded. With items 2 and 5 selected and
  // LVNI_SELECTED as flags, starting from -1 and feeding each result back gives 2, 5 and then -1.
  int GetNextItem(int start, int flags) const { return (int)SendMessage(LVM_GETNEXTITEM, start, flags); }
  UINT GetSelectedCount() const { return (UINT)SendMessage(LVM_GETSELECTEDCOUNT); }
  BOOL EnsureVisible(int index, BOOL partialOK) {
    return (BOOL)SendMessage(LVM_ENSUREVISIBLE, index, partialOK);
  }
  BOOL GetItemRect(int index, LPRECT rect, UINT code) const;
  BOOL GetSubItemRect(int index, int subItem, int area, LPRECT rect) const;
  // Set info->pt in client coordinates first. The result is the item index or -1, and info->flags
  // tells which part was hit.
  int HitTest(LVHITTESTINFO* info) const { return (int)SendMessage(LVM_HITTEST, 0, (LPARAM)info); }
  int SubItemHitTest(LVHITTESTINFO* info) {
    return (int)SendMessage(LVM_SUBITEMHITTEST, 0, (LPARAM)info);
  }
  CImageList* SetImageList(CImageList* list, int type);
  CImageList* GetImageList(int type) const {
    return CImageList::FromHandle((HIMAGELIST)SendMessage(LVM_GETIMAGELIST, type));
  }
  DWORD SetExtendedStyle(DWORD style) {
    // A wParam of 0 replaces the whole set of extended styles. To add LVS_EX_GRIDLINES (0x1) to
    // LVS_EX_FULLROWSELECT (0x20), pass 0x21, usually by combining the new bit with
    // GetExtendedStyle().
    return (DWORD)SendMessage(LVM_SETEXTENDEDLISTVIEWSTYLE, 0, style);
  }
  DWORD GetExtendedStyle() const { return (DWORD)SendMessage(LVM_GETEXTENDEDLISTVIEWSTYLE); }
  // Only marks the items for repainting; call UpdateWindow when they must appear at once.
  BOOL RedrawItems(int first, int last) { return (BOOL)SendMessage(LVM_REDRAWITEMS, first, last); }
  BOOL Update(int index) { return (BOOL)SendMessage(LVM_UPDATE, index); }
  BOOL SetBkColor(COLORREF color) { return (BOOL)SendMessage(LVM_SETBKCOLOR, 0, color); }
  BOOL SetTextColor(COLORREF color) { return (BOOL)SendMessage(LVM_SETTEXTCOLOR, 0, color); }
  BOOL SetTextBkColor(COLORREF color) { return (BOOL)SendMessage(LVM_SETTEXTBKCOLOR, 0, color); }
  int GetTopIndex() const { return (int)SendMessage(LVM_GETTOPINDEX); }
  int GetCountPerPage() const { return (int)SendMessage(LVM_GETCOUNTPERPAGE); }
  BOOL Scroll(CSize size) { return (BOOL)SendMessage(LVM_SCROLL, size.cx, size.cy); }
  CWnd* GetHeaderCtrl() const { return FromHandle((HWND)SendMessage(LVM_GETHEADER)); }
};

class CToolTipCtrl : public CWnd {
  DECLARE_DYNAMIC(CToolTipCtrl)

 public:
  // A tooltip window owned by parent (a pop-up, always on top).
  BOOL Create(CWnd* parent, DWORD style = 0);
  // Tools are windows (id 0: the whole window) or rectangles of a window
  // with an id. The text is copied by the control.
  BOOL AddTool(CWnd* wnd, LPCSTR text, LPCRECT rect = NULL, UINT_PTR id = 0);
  // A tool is identified by its window and id together, so pass the same pair that was given to
  // AddTool.
  void DelTool(CWnd* wnd, UINT_PTR id = 0);
  void UpdateTipText(LPCSTR text, CWnd* wnd, UINT_PTR id = 0);
  void SetToolRect(CWnd* wnd, UINT_PTR id, LPCRECT rect);
  int GetToolCount() const { return (int)SendMessage(TTM_GETTOOLCOUNT); }
  // A tool whose window the tooltip does not subclass needs its mouse messages passed here before
  // they are dispatched, or its tip never shows.
  void RelayEvent(MSG* msg) { SendMessage(TTM_RELAYEVENT, 0, (LPARAM)msg); }
  void Activate(BOOL activate) { SendMessage(TTM_ACTIVATE, activate); }
  void Pop() { SendMessage(TTM_POP); }
  // Derives three delays from one value in milliseconds: 500 gives an initial delay of 500, a
  // display time of 5000 and a reshow delay of 100.
  void SetDelayTime(UINT delay) { SendMessage(TTM_SETDELAYTIME, TTDT_AUTOMATIC, delay); }
  // Despite its name, duration selects which delay to set, such as TTDT_INITIAL or TTDT_AUTOPOP;
  // time is the value in milliseconds, and -1 restores the default.
  void SetDelayTime(DWORD duration, int time) { SendMessage(TTM_SETDELAYTIME, duration, time); }
  // Setting a width also lets the tip break into several lines; -1 removes the limit. Returns the
  // previous width.
  int SetMaxTipWidth(int width) { return (int)SendMessage(TTM_SETMAXTIPWIDTH, 0, width); }
  void SetTipBkColor(COLORREF color) { SendMessage(TTM_SETTIPBKCOLOR, color); }
  void SetTipTextColor(COLORREF color) { SendMessage(TTM_SETTIPTEXTCOLOR, color); }
  // Tracking tooltips (TTF_TRACK tools).
  void TrackActivate(CWnd* wnd, UINT_PTR id, BOOL activate);
  // Expects screen coordinates, each packed into 16 bits.
  void TrackPosition(int x, int y) { SendMessage(TTM_TRACKPOSITION, 0, MAKELPARAM(x, y)); }

 protected:
  void FillToolInfo(TOOLINFOA* info, CWnd* wnd, UINT_PTR id) const;
};

// The month calendar common control (class MONTHCAL_CLASS). Dates are
// SYSTEMTIME records; day states are one MONTHDAYSTATE mask per month
// (bit d-1: day d is bold). Setting the selection sends no selection
// notification.
class CMonthCalCtrl : public CWnd {
  DECLARE_DYNAMIC(CMonthCalCtrl)

 public:
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
  // Fails in a calendar with the MCS_MULTISELECT style, as does SetCurSel, so check the result
  // before using date.
  BOOL GetCurSel(SYSTEMTIME* date) const { return (BOOL)SendMessage(MCM_GETCURSEL, 0, (LPARAM)date); }
  BOOL SetCurSel(const SYSTEMTIME* date) { return (BOOL)SendMessage(MCM_SETCURSEL, 0, (LPARAM)date); }
  // A null date returns the calendar to following the system clock.
  BOOL SetToday(const SYSTEMTIME* date) { return (BOOL)SendMessage(MCM_SETTODAY, 0, (LPARAM)date); }
  // The smallest size that shows one whole month.
  BOOL GetMinReqRect(RECT* rect) const { return (BOOL)SendMessage(MCM_GETMINREQRECT, 0, (LPARAM)rect); }
  // The months shown (GMR_VISIBLE, or GMR_DAYSTATE with the partly shown
  // ones); returns their number.
  int GetMonthRange(SYSTEMTIME* first, SYSTEMTIME* last, DWORD flags) const;
  // Needs the MCS_DAYSTATE style, and count must equal the number of months GetMonthRange returns
  // for GMR_DAYSTATE: one full month with parts of both neighbours needs 3 masks. Days 1 and 15 in
  // bold give the mask 0x1 | 0x4000 = 0x4001.
  BOOL SetDayState(int count, const MONTHDAYSTATE* states) {
    return (BOOL)SendMessage(MCM_SETDAYSTATE, count, (LPARAM)states);
  }
  // Fills info (cbSize is set here) for the client point info->pt.
  DWORD HitTest(MCHITTESTINFO* info) const;
};

#endif  // CLASSLIB_CONTROLS_H
