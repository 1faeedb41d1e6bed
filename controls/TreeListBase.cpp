/*
 * Answers the list control's custom-draw records by asking virtual hooks and packing what they say
 * into the CDRF_ result flags. OnChildNotify picks the reflected record out, OnCustomDraw branches
 * on its draw stage and calls the hooks of that stage, and the default hooks at the end leave the
 * painting to the control. A font replaced in a pre-paint stage is held in a member until the
 * matching post-paint stage selects it back, so a hook's font forces that later stage to be
 * requested.
 */
#include "controls/TreeListBase.h"

#include "classlib/Gdi.h"

IMPLEMENT_DYNAMIC(CTreeListBase, CListCtrl)

namespace {

// A DC object over the record's DC, made only when a hook needs one; it
// never deletes the DC.
class CBorrowedDC {
 public:
  explicit CBorrowedDC(HDC hdc) : m_hdc(hdc) {}
  ~CBorrowedDC() {
    // The handle is taken out before m_dc is destroyed, so that the CDC destructor finds no DC to
    // delete.
    if (m_dc.m_hDC != NULL) m_dc.Detach();
  }
  CDC* Get() {
    if (m_dc.m_hDC == NULL) m_dc.Attach(m_hdc);
    return &m_dc;
  }

 private:
  HDC m_hdc;
  CDC m_dc;
};

}  // namespace

CTreeListBase::CTreeListBase() : m_itemOldFont(NULL), m_subItemOldFont(NULL) {}

CTreeListBase::~CTreeListBase() {}

BOOL CTreeListBase::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  // The order of the tests matters: lParam points to an NMHDR only for WM_NOTIFY. Records sent by
  // another window go on to CListCtrl.
  if (message == WM_NOTIFY && ((NMHDR*)lParam)->code == (UINT)NM_CUSTOMDRAW &&
      ((NMHDR*)lParam)->hwndFrom == m_hWnd) {
    OnCustomDraw((NMLVCUSTOMDRAW*)lParam, result);
    return TRUE;
  }
  return CListCtrl::OnChildNotify(message, wParam, lParam, result);
}

// The five flags collect the hooks' answers and are joined into *result at the end. An item with a
// hook font, for example, gives CDRF_NOTIFYPOSTPAINT | CDRF_NEWFONT, and a post-paint stage, which
// sets none, gives 0.
void CTreeListBase::OnCustomDraw(NMLVCUSTOMDRAW* draw, LRESULT* result) {
  NMCUSTOMDRAW& record = draw->nmcd;
  CBorrowedDC dc(record.hdc);
  const int item = (int)record.dwItemSpec;
  const int subItem = draw->iSubItem;
  const UINT state = record.uItemState;
  const LPARAM lParam = record.lItemlParam;
  BOOL post = FALSE, itemNotify = FALSE, subNotify = FALSE, newFont = FALSE, skip = FALSE;
  switch (record.dwDrawStage) {
    case CDDS_PREPAINT:
      // A handle left over from a paint cycle that never reached its post-paint stage must not be
      // selected into this DC.
      m_itemOldFont = NULL;
      m_subItemOldFont = NULL;
      post = WantsPostPaint();
      // The control sends item stages only when asked to here, so this answer gates the item and
      // sub-item hooks below.
      itemNotify = WantsItemNotify();
      if (OwnsPrePaint()) skip = OnPrePaint(dc.Get());
      break;
    case CDDS_POSTPAINT:
      if (OwnsPostPaint()) OnPostPaint(dc.Get());
      break;
    case CDDS_ITEMPREPAINT: {
      post = WantsItemPostPaint(item, state, lParam);
      subNotify = WantsSubItemNotify(item, state, lParam);
      draw->clrText = GetItemTextColor(item, state, lParam);
      draw->clrTextBk = GetItemBkColor(item, state, lParam);
      CFont* font = GetItemFont(item, state, lParam);
      if (font != NULL && font->m_hObject != NULL) {
        m_itemOldFont = (HFONT)::SelectObject(record.hdc, font->m_hObject);
        // The old font is selected back in the item's post-paint stage, so that stage is requested
        // even if WantsItemPostPaint said no.
        post = TRUE;
        newFont = TRUE;
      }
      // Runs after the font was selected, so OnItemPaint already draws with the hook's font.
      if (OwnsItemPaint(item, state, lParam)) skip = OnItemPaint(dc.Get(), item, state, lParam);
      break;
    }
    case CDDS_ITEMPOSTPAINT:
      // The old font returns before the hook runs; OnItemPostPaint therefore doesn't paint with
      // the item's hook font.
      if (m_itemOldFont != NULL) {
        ::SelectObject(record.hdc, m_itemOldFont);
        m_itemOldFont = NULL;
      }
      if (OwnsItemPostPaint()) OnItemPostPaint(dc.Get(), item, state, lParam);
      break;
    case CDDS_ITEMPREPAINT | CDDS_SUBITEM: {
      post = WantsSubItemPostPaint(item, subItem, state, lParam);
      draw->clrText = GetSubItemTextColor(item, subItem, state, lParam);
      draw->clrTextBk = GetSubItemBkColor(item, subItem, state, lParam);
      CFont* font = GetSubItemFont(item, subItem, state, lParam);
      if (font != NULL && font->m_hObject != NULL) {
        // Sub-item stages run between the item's pre-paint and post-paint, so their old font needs
        // a member of its own; sharing m_itemOldFont would lose the font the item has to restore.
        m_subItemOldFont = (HFONT)::SelectObject(record.hdc, font->m_hObject);
        post = TRUE;
        newFont = TRUE;
      }
      if (OwnsSubItemPaint(item, subItem, state, lParam)) {
        skip = OnSubItemPaint(dc.Get(), item, subItem, state, lParam);
      }
      break;
    }
    case CDDS_ITEMPOSTPAINT | CDDS_SUBITEM:
      if (m_subItemOldFont != NULL) {
        ::SelectObject(record.hdc, m_subItemOldFont);
        m_subItemOldFont = NULL;
      }
      if (OwnsSubItemPostPaint()) OnSubItemPostPaint(dc.Get(), item, subItem, state, lParam);
      break;
    default:
      break;
  }
  *result = (post ? CDRF_NOTIFYPOSTPAINT : 0) | (itemNotify ? CDRF_NOTIFYITEMDRAW : 0) |
            (subNotify ? CDRF_NOTIFYSUBITEMDRAW : 0) | (newFont ? CDRF_NEWFONT : 0) |
            (skip ? CDRF_SKIPDEFAULT : 0);
}

// An On... painter is reached only when its Owns... partner returns TRUE, so a derived class
// overrides both. Post-paint painters also need their stage requested by the Wants... hook or by a
// hook font.
BOOL CTreeListBase::OwnsPrePaint() { return FALSE; }
BOOL CTreeListBase::OnPrePaint(CDC*) { return FALSE; }
BOOL CTreeListBase::WantsItemNotify() { return FALSE; }
BOOL CTreeListBase::WantsPostPaint() { return FALSE; }
BOOL CTreeListBase::OwnsPostPaint() { return FALSE; }
void CTreeListBase::OnPostPaint(CDC*) {}
CFont* CTreeListBase::GetItemFont(int, UINT, LPARAM) { return NULL; }
// CLR_DEFAULT leaves the colour to the list control.
COLORREF CTreeListBase::GetItemTextColor(int, UINT, LPARAM) { return CLR_DEFAULT; }
COLORREF CTreeListBase::GetItemBkColor(int, UINT, LPARAM) { return CLR_DEFAULT; }
BOOL CTreeListBase::OwnsItemPaint(int, UINT, LPARAM) { return FALSE; }
BOOL CTreeListBase::OnItemPaint(CDC*, int, UINT, LPARAM) { return FALSE; }
BOOL CTreeListBase::WantsSubItemNotify(int, UINT, LPARAM) { return FALSE; }
BOOL CTreeListBase::WantsItemPostPaint(int, UINT, LPARAM) { return FALSE; }
BOOL CTreeListBase::OwnsItemPostPaint() { return FALSE; }
void CTreeListBase::OnItemPostPaint(CDC*, int, UINT, LPARAM) {}
CFont* CTreeListBase::GetSubItemFont(int, int, UINT, LPARAM) { return NULL; }
COLORREF CTreeListBase::GetSubItemTextColor(int, int, UINT, LPARAM) { return CLR_DEFAULT; }
COLORREF CTreeListBase::GetSubItemBkColor(int, int, UINT, LPARAM) { return CLR_DEFAULT; }
BOOL CTreeListBase::OwnsSubItemPaint(int, int, UINT, LPARAM) { return FALSE; }
BOOL CTreeListBase::OnSubItemPaint(CDC*, int, int, UINT, LPARAM) { return FALSE; }
BOOL CTreeListBase::WantsSubItemPostPaint(int, int, UINT, LPARAM) { return FALSE; }
BOOL CTreeListBase::OwnsSubItemPostPaint() { return FALSE; }
void CTreeListBase::OnSubItemPostPaint(CDC*, int, int, UINT, LPARAM) {}
