// CTreeListBase: a report-view list control whose custom-draw
// notification is turned into overridable hooks, one or more per drawing
// stage, so that a derived class can change fonts and colours or take over
// the painting of the whole control, of an item or of a single sub-item.
//
// The list sends NM_CUSTOMDRAW to its parent; the class layer reflects it
// back to this object, which answers it through the hooks. A font handed
// out by a hook must stay alive until that item's (or sub-item's)
// post-paint stage; the base class selects the previous font back then and
// never deletes a hook's font.
#include "classlib/Core.h"
#include "classlib/Win.h"

#ifndef CONTROLS_TREELISTBASE_H
#define CONTROLS_TREELISTBASE_H

class CTreeListBase : public CListCtrl {
  DECLARE_DYNAMIC(CTreeListBase)

 public:
  CTreeListBase();
  ~CTreeListBase() override;

  // Answers one custom-draw record (reached through reflection).
  void OnCustomDraw(NMLVCUSTOMDRAW* draw, LRESULT* result);

  // The hooks, in this order; item, subItem, state and lParam are the
  // record's item index, sub-item, item state and item lParam.
  virtual BOOL OwnsPrePaint();
  virtual BOOL OnPrePaint(CDC* dc);  // TRUE skips the default painting
  virtual BOOL WantsItemNotify();
  virtual BOOL WantsPostPaint();
  virtual BOOL OwnsPostPaint();
  virtual void OnPostPaint(CDC* dc);
  virtual CFont* GetItemFont(int item, UINT state, LPARAM lParam);
  virtual COLORREF GetItemTextColor(int item, UINT state, LPARAM lParam);
  virtual COLORREF GetItemBkColor(int item, UINT state, LPARAM lParam);
  virtual BOOL OwnsItemPaint(int item, UINT state, LPARAM lParam);
  virtual BOOL OnItemPaint(CDC* dc, int item, UINT state, LPARAM lParam);
  virtual BOOL WantsSubItemNotify(int item, UINT state, LPARAM lParam);
  virtual BOOL WantsItemPostPaint(int item, UINT state, LPARAM lParam);
  virtual BOOL OwnsItemPostPaint();
  virtual void OnItemPostPaint(CDC* dc, int item, UINT state, LPARAM lParam);
  virtual CFont* GetSubItemFont(int item, int subItem, UINT state, LPARAM lParam);
  virtual COLORREF GetSubItemTextColor(int item, int subItem, UINT state, LPARAM lParam);
  virtual COLORREF GetSubItemBkColor(int item, int subItem, UINT state, LPARAM lParam);
  virtual BOOL OwnsSubItemPaint(int item, int subItem, UINT state, LPARAM lParam);
  virtual BOOL OnSubItemPaint(CDC* dc, int item, int subItem, UINT state, LPARAM lParam);
  virtual BOOL WantsSubItemPostPaint(int item, int subItem, UINT state, LPARAM lParam);
  virtual BOOL OwnsSubItemPostPaint();
  virtual void OnSubItemPostPaint(CDC* dc, int item, int subItem, UINT state, LPARAM lParam);

  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

 protected:
  HFONT m_itemOldFont;     // selected before an item's hook font
  HFONT m_subItemOldFont;  // selected before a sub-item's hook font
};

#endif  // CONTROLS_TREELISTBASE_H
