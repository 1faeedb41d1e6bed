// CTreeListCtrl: the program's multi-column tree. A report-view list
// control whose rows show the currently visible items of a tree, each item
// carrying one cell per column; the tree column shows the indentation, the
// connector lines and the expand buttons. Every cell is painted by the
// control itself (through the hooks of CTreeListBase), may be a check box
// or a link, and is edited in place by the editors of
// controls/InplaceEditors.h. The control reports to its parent with
// WM_NOTIFY and the records and codes of controls/TreeListNotify.h.
//
// Items are named by handles (HTLITEM): 1 is the invisible root, real
// items never get 0 to 3, and a handle stays valid until its item is
// deleted. Every operation looks its handle up first: an unknown or
// deleted handle does nothing (0, or -1 for row queries and
// NotifyParent).
//
// The control's small image list supplies, besides the cell images, the
// five tree images drawn in 20-pixel slots: 0 the expand button of a
// collapsed item, 1 of an expanded one, 2 a tee connector, 3 a corner
// connector, 4 a vertical line.
#include "classlib/Core.h"
#include "classlib/Win.h"
#include "controls/TreeListBase.h"
#include "controls/TreeListNotify.h"

#ifndef CONTROLS_TREELISTCTRL_H
#define CONTROLS_TREELISTCTRL_H

#include <unordered_map>
#include <vector>

// Cell kind flags.
enum {
  TLK_CHECK = 1,
  TLK_EDIT = 2,
  TLK_COMBO = 4,
  TLK_BUTTON = 8,
  TLK_LINK = 16,
  TLK_HOTKEY = 32,
  TLK_PASSWORD = 64,
  TLK_SLIDER = 128,
  TLK_EDIT_BUTTON = TLK_EDIT | TLK_BUTTON  // text editor on double-click, "..." otherwise
};

// Item state flags.
enum {
  TLF_BOLD = 0x01,
  TLF_STRIKEOUT = 0x02,
  TLF_UNDERLINE = 0x04,
  TLF_ITALIC = 0x08,
  TLF_DIMMED = 0x10,
  TLF_NOLINES = 0x20,
  TLF_FRAMED = 0x40,
  TLF_SELECTED = 0x80  // member of the multiple selection (the control's own)
};

// List style switches (SetListStyle).
enum {
  TLS_NOINDENT = 1,
  TLS_NOGRID = 2,
  TLS_ROOTLINES = 4,
  TLS_MULTISELECT = 8
};

class CTreeListCell {
 public:
  CTreeListCell()
      : repaintCounter(0), span(0), image(-1), kind(0), data(0), editing(0), check(0),
        textColor((COLORREF)-1), backgroundColor((COLORREF)-1) {}
  int repaintCounter;  // drawing of columns a spanning cell covers
  CString text;
  int span;            // further columns covered to the right; -1 or 0 none
  int image;           // small image list index, -1 none
  int kind;            // TLK_ flags
  DWORD_PTR data;      // the caller's
  int editing;         // a "..." button covers the right end
  int check;           // check box value; for links 1 draws pushed
  COLORREF textColor;        // -1: the control's
  COLORREF backgroundColor;  // -1: the control's
};

class CTreeListNode {
 public:
  CTreeListNode();
  ~CTreeListNode();
  void* owner;  // the handle table of the control that holds the item
  CTreeListNode* prev;
  CTreeListNode* next;
  CTreeListNode* parent;
  std::vector<CTreeListNode*> children;
  int collapsed;
  int level;
  int row;  // -1 when not shown; read it through the control (renumbered lazily)
  HTLITEM handle;
  DWORD_PTR data;
  int flags;
  int lockedOpen;
  std::vector<CTreeListCell*> cells;
};

struct CTreeListColumn {
  int treeColumn;
  int imageSlot;
  UINT alignment;  // DrawText flags
  int defaultKind;
};

class CTreeListCtrl : public CTreeListBase {
  DECLARE_DYNAMIC(CTreeListCtrl)

 public:
  CTreeListCtrl();
  ~CTreeListCtrl() override;

  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

  // Columns. alignment 0 left, 1 right, 2 centred, negative: the negated
  // DrawText flags.
  int InsertColumn(int index, const char* heading, int treeColumn, int alignment, int width);
  void SetColumnImageIndent(int column, int on);
  void SetCellFlags(HTLITEM item, int column, unsigned bits, unsigned mask);
  unsigned GetCellFlags(HTLITEM item, int column, unsigned mask);
  void SetListStyle(unsigned style);
  void SetRowSelect(int on);
  void SetDeferRows(int on);
  int GetColumnCount() const { return (int)m_columns.size(); }
  UINT GetColumnAlignment(int column) const;

  // Items.
  HTLITEM InsertItem(HTLITEM parent, HTLITEM place, const char* text, int image);
  void DeleteItem(HTLITEM item, int reselect);
  void DeleteAllItems();
  BOOL ItemExists(HTLITEM item) const;
  int GetItemCount() const { return (int)m_table.size(); }
  HTLITEM GetParentItem(HTLITEM item);
  HTLITEM GetFirstChildItem(HTLITEM item);
  HTLITEM GetLastChildItem(HTLITEM item);
  HTLITEM GetPrevSiblingItem(HTLITEM item);
  HTLITEM GetNextSiblingItem(HTLITEM item);
  int GetChildCount(HTLITEM item);
  HTLITEM GetChildItem(HTLITEM item, int n);
  POSITION GetFirstItemPosition() const;
  HTLITEM GetNextItem(POSITION& position) const;
  int GetItemRow(HTLITEM item);
  HTLITEM GetItemFromRow(int row);
  void SetItemData(HTLITEM item, DWORD_PTR data);
  DWORD_PTR GetItemData(HTLITEM item);
  void SetItemFlags(HTLITEM item, int flags);
  int GetItemFlags(HTLITEM item, int deep);
  void SetItemLockedOpen(HTLITEM item, int on);
  int IsItemCollapsed(HTLITEM item);
  int GetItemLevel(HTLITEM item);

  // Cells.
  int SetItemText(HTLITEM item, int column, const char* text);
  CString GetItemText(HTLITEM item, int column);
  void SetItemImage(HTLITEM item, int column, int image);
  int GetItemImage(HTLITEM item, int column);
  void SetCheck(HTLITEM item, int column, int value, int redraw, int notify);
  int GetCheck(HTLITEM item, int column);
  int SetCellColors(HTLITEM item, int column, COLORREF text, COLORREF background);
  void SetCellData(HTLITEM item, int column, DWORD_PTR data);
  DWORD_PTR GetCellData(HTLITEM item, int column);
  void SetCellSpan(HTLITEM item, int column, int span);
  void SetCellEditing(HTLITEM item, int column, int on);

  // Expanding and collapsing.
  void ExpandItem(HTLITEM item, int showAtTop, int notify);
  void CollapseItem(HTLITEM item, int removeOwnRow);

  // Current item, cell and selection.
  HTLITEM GetSelectedItem() const { return m_current; }
  int GetCurrentColumn() const { return m_rowSelect ? -1 : m_currentColumn; }
  void SetCurrentItem(HTLITEM item, int redraw, int notify);
  void SelectCell(HTLITEM item, int column, int byMouse);
  void ClearCurrentCell();
  int EnsureCellVisible(HTLITEM item, int column, int partialOk);
  void RedrawItem(HTLITEM item);
  int ToggleItemSelection(HTLITEM item, int addOnly);
  int ClearSelection();
  BOOL HasMultipleSelection() const;
  const std::vector<HTLITEM>& GetSelectedItems() const { return m_selected; }

  // Hit tests.
  int HitTestCell(POINT point, int* column);
  int HitTestExpandButton(HTLITEM item, int x, int y);
  BOOL IsPointOnItemText(HTLITEM item, int x, int y);
  BOOL IsPointOnCheckBox(HTLITEM item, int column, int x, int y);

  // Cell geometry: the bounds with spans applied (the spanning column is
  // given back through column), and the text rectangle editors cover.
  BOOL GetCellRect(int row, int& column, RECT* rect);
  BOOL GetCellTextRect(HTLITEM item, int column, RECT* rect);
  // The width a cell needs to show its whole text as it is drawn: its
  // indent, connector, check box and image slots and the text in the
  // control's font (bold where the item or the current item is drawn
  // bold). 0 for an unknown cell and for link cells, drawn as buttons.
  int MeasureCellWidth(HTLITEM item, int column);
  // The widest MeasureCellWidth of the column over the shown rows, leaving
  // out cells that span further columns.
  int MeasureColumnWidth(int column);

  // The parent's answer, or -1 when nothing was sent.
  LRESULT NotifyParent(UINT code, CTreeListNode* node, CString* text, INT_PTR value);
  // Sends a prepared record: item, collapsed and (unless keepItemData) the
  // item data come from the node.
  LRESULT NotifyParentWith(CTreeListNotify& record, UINT code, CTreeListNode* node,
                           BOOL keepItemData = FALSE);

  // In-place editing (controls/InplaceEditors.cpp): -1 double-click, 0 by
  // keyboard, 1 by mouse, 13 Enter/F2/space, another key code or a
  // character typed on an edit cell.
  void EditCurrentCell(int trigger);

  // Node access for the control's own parts.
  CTreeListNode* FindNode(HTLITEM item) const;
  CTreeListCell* FindCell(HTLITEM item, int column) const;

  // Settings the users set directly after construction.
  COLORREF m_textColor;
  COLORREF m_backgroundColor;
  COLORREF m_currentBackgroundColor;  // -1: off
  COLORREF m_currentTextColor;        // -1: off
  int m_boldCurrentItem;
  int m_leaveTabToDialog;
  int m_linksAsHyperlinks;
  int m_quietCollapse;
  int m_drawingSuspended;  // counter

  // Hooks of CTreeListBase.
  BOOL OwnsPrePaint() override { return TRUE; }
  BOOL WantsItemNotify() override { return TRUE; }
  BOOL OwnsItemPaint(int, UINT, LPARAM) override { return TRUE; }
  BOOL WantsSubItemNotify(int, UINT, LPARAM) override { return TRUE; }
  BOOL OwnsSubItemPaint(int, int, UINT, LPARAM) override { return TRUE; }
  BOOL OnSubItemPaint(CDC* dc, int item, int subItem, UINT state, LPARAM lParam) override;

  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  BOOL PreTranslateMessage(MSG* msg) override;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL PreCreateWindow(CREATESTRUCTA& cs) override;
  int OnCreate(LPCREATESTRUCTA cs) override;
  void OnDestroy() override;

  // Input (controls/TreeListInput.cpp).
  int OnClick(POINT point, BOOL doubleClick);
  BOOL OnKey(UINT key);
  void OnEditorReport(CTreeListNotify* report);

 public:
  // Node forms of expanding and collapsing.
  int ExpandNode(CTreeListNode* node, int notify);
  int CollapseNode(CTreeListNode* node, int reselect, int notifyOutermost);
  // Runs the selection rules for an item that becomes current.
  void ApplySelectionRules(CTreeListNode* node, int addWhenAsked);

 private:
  HTLITEM NewHandle();
  void FreeSubtree(CTreeListNode* node);
  int InsertRow(CTreeListNode* node, int row);
  void RemoveRow(CTreeListNode* node);
  void RenumberRows();
  int RowAfterSubtree(CTreeListNode* node);
  CTreeListNode* LastVisibleDescendant(CTreeListNode* node);
  void SetSelectedFlag(CTreeListNode* node, int on);
  void RedrawNode(CTreeListNode* node);
  void PaintCell(CDC* dc, CTreeListNode* node, int column, const RECT& bounds);
  void HoldRedraw();
  void ReleaseRedraw();

  std::unordered_map<HTLITEM, CTreeListNode*> m_table;
  CTreeListNode m_root;
  std::vector<CTreeListColumn> m_columns;
  int m_treeColumn;
  HTLITEM m_nextHandle;
  HTLITEM m_current;
  int m_currentColumn;
  int m_rowSelect;
  unsigned m_listStyle;
  std::vector<HTLITEM> m_selected;
  int m_suppress;
  int m_selectionLock;
  int m_deferRows;
  int m_redrawHeld;
  // Shown rows in list order; node row fields are valid below m_rowsValid.
  std::vector<CTreeListNode*> m_rows;
  size_t m_rowsValid;
  // The last TLN_SELCHANGED of this control.
  HTLITEM m_lastSelItem;
  int m_lastSelColumn;
  int m_handCursor;

  friend class CTreeListInput;
};

#endif  // CONTROLS_TREELISTCTRL_H
