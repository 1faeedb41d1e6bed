/*
 * Keeps a tree of nodes beside the rows of a report-view list and shows it by giving rows to the
 * nodes that are in open branches. Callers name items by handles, which m_table maps to nodes;
 * m_rows holds the shown nodes in row order and has to match the control's rows one for one.
 * Inserting, expanding, collapsing and deleting change the tree and the rows together, while
 * counters hold back drawing, notifications and selection changes. A change of the current item
 * passes through the selection rules first and then reaches the parent window as a WM_NOTIFY
 * message.
 */
#include "controls/TreeListCtrl.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CTreeListCtrl, CTreeListBase)

namespace {

const int kSlot = 20;            // width of a tree image slot and of the indent per level
// An expansion or collapse that runs longer than this shows the wait cursor.
const DWORD kWaitCursorMs = 2000;

// The high bit of GetKeyState tells whether the key is down; the low bit, its toggle state, is
// masked out.
BOOL KeyHeld(int key) { return (::GetKeyState(key) & 0x8000) != 0; }

}  // namespace

// A row of -1 means that the node has no row in the list. Nodes start collapsed, so children added
// to a new node stay without rows until it is expanded.
CTreeListNode::CTreeListNode()
    : owner(NULL), prev(NULL), next(NULL), parent(NULL), collapsed(1), level(0), row(-1),
      handle(TLI_NONE), data(0), flags(0), lockedOpen(0) {}

// A node owns its cells but not its children: deleting it alone would strand them, which is why
// nodes are freed through FreeSubtree.
CTreeListNode::~CTreeListNode() {
  for (CTreeListCell* cell : cells) delete cell;
}

CTreeListCtrl::CTreeListCtrl()
    : m_textColor(::GetSysColor(COLOR_WINDOWTEXT)),
      m_backgroundColor(::GetSysColor(COLOR_WINDOW)),
      m_currentBackgroundColor(RGB(240, 220, 40)),
      m_currentTextColor(0),
      m_boldCurrentItem(0),
      m_leaveTabToDialog(0),
      m_linksAsHyperlinks(0),
      m_quietCollapse(0),
      m_drawingSuspended(0),
      m_treeColumn(-1),
      m_nextHandle(4),
      m_current(TLI_NONE),
      m_currentColumn(-1),
      m_rowSelect(1),
      m_listStyle(0),
      m_suppress(0),
      m_selectionLock(0),
      m_deferRows(0),
      m_redrawHeld(0),
      m_rowsValid(0),
      m_lastSelItem(TLI_NONE),
      m_lastSelColumn(-1),
      m_handCursor(0) {
  // The root is a member and is not in m_table. It is open from the start, which lets InsertItem
  // give top-level items their rows at once.
  m_root.collapsed = 0;
  m_root.handle = TLI_ROOT;
  m_root.owner = &m_table;
}

CTreeListCtrl::~CTreeListCtrl() {
  // With the row marks wiped, FreeSubtree doesn't call RemoveRow for nodes whose entries in m_rows
  // are dropped here in one go.
  for (auto& entry : m_table) entry.second->row = -1;
  m_rows.clear();
  for (CTreeListNode* child : m_root.children) FreeSubtree(child);
  m_root.children.clear();
  m_table.clear();
}

// The styles are forced here and again in PreCreateWindow, whatever the caller passes.
// LVS_SINGLESEL stays on even with TLS_MULTISELECT, because a multiple selection is kept in
// m_selected and in the nodes' TLF_SELECTED flags, not by the control.
BOOL CTreeListCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CListCtrl::Create(style | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS, rect, parent,
                           id);
}

BOOL CTreeListCtrl::PreCreateWindow(CREATESTRUCTA& cs) {
  cs.style |= LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS;
  return CListCtrl::PreCreateWindow(cs);
}

int CTreeListCtrl::OnCreate(LPCREATESTRUCTA cs) {
  if (CListCtrl::OnCreate(cs) == -1) return -1;
  // Extended styles are set by a message to the control, so this has to wait until the window
  // exists.
  SetExtendedStyle(GetExtendedStyle() | LVS_EX_FULLROWSELECT);
  return 0;
}

void CTreeListCtrl::OnDestroy() {
  // The nodes go while the window still exists, so that the control's rows and the tree are
  // emptied together.
  DeleteAllItems();
  CListCtrl::OnDestroy();
}

// ---- lookup ----

CTreeListNode* CTreeListCtrl::FindNode(HTLITEM item) const {
  // The root can be found although it is not in m_table, so methods that change or draw an item
  // test for &m_root as well as for NULL.
  if (item == TLI_ROOT) return const_cast<CTreeListNode*>(&m_root);
  auto found = m_table.find(item);
  return found == m_table.end() ? NULL : found->second;
}

// NULL covers an unknown item, the root, which is treated as having no cells, and a column outside
// the node's cells.
CTreeListCell* CTreeListCtrl::FindCell(HTLITEM item, int column) const {
  CTreeListNode* node = FindNode(item);
  if (node == NULL || node == &m_root || column < 0 || column >= (int)node->cells.size()) {
    return NULL;
  }
  return node->cells[column];
}

BOOL CTreeListCtrl::ItemExists(HTLITEM item) const {
  return item != TLI_ROOT && m_table.find(item) != m_table.end();
}

HTLITEM CTreeListCtrl::NewHandle() {
  for (;;) {
    HTLITEM handle = m_nextHandle++;
    // When the counter wraps round it starts again at 4, since lower values are not given out.
    // Handles still in the table are then stepped over: with 4 and 5 in use, the next one is 6.
    if (m_nextHandle < 4) m_nextHandle = 4;
    if (handle >= 4 && m_table.find(handle) == m_table.end()) return handle;
  }
}

// ---- columns ----

int CTreeListCtrl::InsertColumn(int index, const char* heading, int treeColumn, int alignment,
                                int width) {
  const int count = (int)m_columns.size();
  // An index out of range appends the column.
  if (index < 0 || index > count) index = count;
  CTreeListColumn column = {treeColumn, 0, 0, 0};
  int format = LVCFMT_LEFT;
  if (alignment == 1) {
    column.alignment = DT_RIGHT;
    format = LVCFMT_RIGHT;
  } else if (alignment == 2) {
    column.alignment = DT_CENTER;
    format = LVCFMT_CENTER;
  } else if (alignment < 0) {
    // A negative alignment carries DT_ flags with the sign turned: -2 becomes DT_RIGHT (2) and -1
    // becomes DT_CENTER (1). The list's own LVCFMT_ format is derived from the same bits.
    column.alignment = (UINT)-alignment;
    if (column.alignment & DT_RIGHT) format = LVCFMT_RIGHT;
    else if (column.alignment & DT_CENTER) format = LVCFMT_CENTER;
  }
  m_columns.insert(m_columns.begin() + index, column);
  if (treeColumn) {
    m_treeColumn = index;
  } else if (m_treeColumn >= index) {
    // A plain column inserted at or before the tree column pushes it to the right: with the tree
    // column at 0, an insertion at 0 makes it 1.
    ++m_treeColumn;
  }
  for (auto& entry : m_table) {
    CTreeListCell* cell = new CTreeListCell();
    std::vector<CTreeListCell*>& cells = entry.second->cells;
    // std::min keeps the insertion point inside the vector of a node that has fewer cells than
    // index.
    cells.insert(cells.begin() + std::min(index, (int)cells.size()), cell);
  }
  if (m_hWnd != NULL) CListCtrl::InsertColumn(index, heading, format, width);
  return index;
}

UINT CTreeListCtrl::GetColumnAlignment(int column) const {
  if (column < 0 || column >= (int)m_columns.size()) return 0;
  return m_columns[column].alignment;
}

void CTreeListCtrl::SetColumnImageIndent(int column, int on) {
  if (column >= 0 && column < (int)m_columns.size()) m_columns[column].imageSlot = on;
}

// TLI_NONE addresses the column's default, which InsertItem copies into new cells; cells that
// exist already keep their kind. A mask of 0 replaces the whole value, otherwise only the masked
// bits change: 5 with bits 2 and mask 3 becomes 4 | 2 = 6.
void CTreeListCtrl::SetCellFlags(HTLITEM item, int column, unsigned bits, unsigned mask) {
  int* target = NULL;
  if (item == TLI_NONE) {
    if (column >= 0 && column < (int)m_columns.size()) target = &m_columns[column].defaultKind;
  } else {
    CTreeListCell* cell = FindCell(item, column);
    if (cell != NULL) target = &cell->kind;
  }
  if (target == NULL) return;
  *target = mask == 0 ? (int)bits : (int)((*target & ~mask) | (bits & mask));
}

// A mask of 0 returns the whole value. A missing cell or column reads as 0, the same as one with
// no flags set.
unsigned CTreeListCtrl::GetCellFlags(HTLITEM item, int column, unsigned mask) {
  unsigned kind = 0;
  if (item == TLI_NONE) {
    if (column < 0 || column >= (int)m_columns.size()) return 0;
    kind = (unsigned)m_columns[column].defaultKind;
  } else {
    CTreeListCell* cell = FindCell(item, column);
    if (cell == NULL) return 0;
    kind = (unsigned)cell->kind;
  }
  return mask == 0 ? kind : (kind & mask);
}

void CTreeListCtrl::SetListStyle(unsigned style) {
  m_listStyle = style & (TLS_NOINDENT | TLS_NOGRID | TLS_ROOTLINES | TLS_MULTISELECT);
  if (m_hWnd != NULL) Invalidate();
}

void CTreeListCtrl::SetRowSelect(int on) { m_rowSelect = on ? 1 : 0; }

// While this is on, InsertItem adds nodes to the tree without giving them rows. ExpandItem with
// showAtTop can give such a node its row later.
void CTreeListCtrl::SetDeferRows(int on) { m_deferRows = on ? 1 : 0; }

// ---- rows ----

void CTreeListCtrl::HoldRedraw() {
  // Holds nest, and only the outermost one turns the control's drawing off. Each call needs its
  // ReleaseRedraw, or the list stays frozen.
  if (m_redrawHeld++ == 0 && m_hWnd != NULL) SendMessage(WM_SETREDRAW, FALSE);
}

void CTreeListCtrl::ReleaseRedraw() {
  if (m_redrawHeld > 0 && --m_redrawHeld == 0 && m_hWnd != NULL) {
    SendMessage(WM_SETREDRAW, TRUE);
    // RedrawNode does nothing during a hold, so the whole window is invalidated here to catch up.
    Invalidate(FALSE);
  }
}

// m_rowsValid is the length of the front part of m_rows whose nodes hold correct row numbers. An
// insertion at row 2 lowers it to 2, and only the rows from there on are numbered again. Putting
// this off until a row is asked for spares a full pass for each of many insertions.
void CTreeListCtrl::RenumberRows() {
  for (size_t i = m_rowsValid; i < m_rows.size(); ++i) m_rows[i]->row = (int)i;
  m_rowsValid = m_rows.size();
}

// Enters the node in the control and in m_rows at the same index. A failed insertion returns -1
// before m_rows is touched, so the two stay alike and the node remains without a row.
int CTreeListCtrl::InsertRow(CTreeListNode* node, int row) {
  if (row < 0) row = 0;
  if (row > (int)m_rows.size()) row = (int)m_rows.size();
  if (m_hWnd != NULL) {
    LVITEMA entry;
    ZeroMemory(&entry, sizeof(entry));
    entry.mask = LVIF_TEXT | LVIF_PARAM;
    entry.iItem = row;
    entry.pszText = node->cells.empty() ? (LPSTR) "" : (LPSTR)(const char*)node->cells[0]->text;
    entry.lParam = (LPARAM)node;
    // The index the control returns is used from here on, because m_rows has to follow the place
    // where the row really went.
    row = CListCtrl::InsertItem(&entry);
    if (row < 0) return -1;
    for (size_t c = 1; c < node->cells.size(); ++c) {
      if (!node->cells[c]->text.IsEmpty()) CListCtrl::SetItemText(row, (int)c, node->cells[c]->text);
    }
  }
  m_rows.insert(m_rows.begin() + row, node);
  // The rows behind the new one have moved down and their stored numbers are stale; GetItemRow
  // puts them right when needed.
  m_rowsValid = std::min(m_rowsValid, (size_t)row);
  node->row = row;
  return row;
}

// Takes out this node's row only; rows of its children are the caller's matter. The stored number
// may be stale, so it is read through GetItemRow, which needs the handle to be still in m_table.
void CTreeListCtrl::RemoveRow(CTreeListNode* node) {
  const int row = node->row < 0 ? -1 : GetItemRow(node->handle);
  if (row < 0) return;
  if (m_hWnd != NULL) CListCtrl::DeleteItem(row);
  m_rows.erase(m_rows.begin() + row);
  m_rowsValid = std::min(m_rowsValid, (size_t)row);
  node->row = -1;
}

int CTreeListCtrl::GetItemRow(HTLITEM item) {
  CTreeListNode* node = FindNode(item);
  if (node == NULL || node == &m_root || node->row < 0) return -1;
  // A number inside the valid part is used as it stands. A later one may be off by the rows
  // inserted or removed before it, so the rows are numbered first.
  if ((size_t)node->row >= m_rowsValid) RenumberRows();
  return node->row;
}

HTLITEM CTreeListCtrl::GetItemFromRow(int row) {
  if (row < 0 || row >= (int)m_rows.size()) return TLI_NONE;
  return m_rows[row]->handle;
}

// Follows the last child that has a row, level by level. Children without a row, as m_deferRows
// can leave them, are passed over, and a collapsed or childless node is its own answer.
CTreeListNode* CTreeListCtrl::LastVisibleDescendant(CTreeListNode* node) {
  while (!node->collapsed && !node->children.empty()) {
    CTreeListNode* last = NULL;
    for (auto it = node->children.rbegin(); it != node->children.rend(); ++it) {
      if ((*it)->row >= 0) {
        last = *it;
        break;
      }
    }
    if (last == NULL) break;
    node = last;
  }
  return node;
}

// With the node at row 3 and its open children at rows 4 and 5, this gives 6, the row for a
// sibling placed after it. It gives -1 when the node found has no row.
int CTreeListCtrl::RowAfterSubtree(CTreeListNode* node) {
  CTreeListNode* last = LastVisibleDescendant(node);
  const int row = GetItemRow(last->handle);
  return row < 0 ? -1 : row + 1;
}

// ---- items ----

HTLITEM CTreeListCtrl::InsertItem(HTLITEM parent, HTLITEM place, const char* text, int image) {
  CTreeListNode* parentNode = FindNode(parent);
  if (parentNode == NULL) return TLI_NONE;
  // NotifyParentWith sends nothing while this counter is above zero, so the parent gets no
  // notification from a half-linked node.
  ++m_suppress;
  CTreeListNode* node = new CTreeListNode();
  node->owner = &m_table;
  // Without a tree column the text and image go into the first column.
  const int textColumn = m_treeColumn >= 0 ? m_treeColumn : 0;
  for (size_t c = 0; c < m_columns.size(); ++c) {
    CTreeListCell* cell = new CTreeListCell();
    cell->kind = m_columns[c].defaultKind;
    if ((int)c == textColumn) {
      cell->text = text != NULL ? text : "";
      cell->image = image;
    }
    node->cells.push_back(cell);
  }
  if (node->cells.empty()) {
    // Without columns the item still keeps its text for the first one.
    CTreeListCell* cell = new CTreeListCell();
    cell->text = text != NULL ? text : "";
    cell->image = image;
    node->cells.push_back(cell);
  }
  std::vector<CTreeListNode*>& siblings = parentNode->children;
  size_t position = siblings.size();
  if (place == TLI_FIRST) {
    position = 0;
  } else if (place != TLI_LAST) {
    CTreeListNode* after = FindNode(place);
    auto found = std::find(siblings.begin(), siblings.end(), after);
    // The new node goes behind the one named by place. If that one is not a child of this parent,
    // position keeps its start value and the node is appended.
    if (found != siblings.end()) position = (found - siblings.begin()) + 1;
  }
  // The neighbours are read before the insertion below, while siblings[position] is still the node
  // that will follow.
  node->prev = position > 0 ? siblings[position - 1] : NULL;
  node->next = position < siblings.size() ? siblings[position] : NULL;
  if (node->prev != NULL) node->prev->next = node;
  if (node->next != NULL) node->next->prev = node;
  siblings.insert(siblings.begin() + position, node);
  node->parent = parentNode;
  // The root has level 0, so top-level items have level 1; the indents are worked out from level -
  // 1.
  node->level = parentNode->level + 1;
  node->handle = NewHandle();
  m_table[node->handle] = node;

  const BOOL parentShown = parentNode == &m_root || parentNode->row >= 0;
  if (!m_deferRows && !parentNode->collapsed && parentShown) {
    int row = -1;
    // Looks back for the nearest sibling with a row and goes behind its whole open subtree. If no
    // earlier sibling has one, the node goes directly below its parent, or to row 0 under the
    // root.
    for (CTreeListNode* before = node->prev; before != NULL && row < 0; before = before->prev) {
      if (before->row >= 0) row = RowAfterSubtree(before);
    }
    if (row < 0) row = parentNode == &m_root ? 0 : GetItemRow(parentNode->handle) + 1;
    InsertRow(node, row);
  } else if (parentNode != &m_root && parentNode->children.size() == 1) {
    RedrawNode(parentNode);  // its expand button appears
  }
  --m_suppress;
  return node->handle;
}

// Frees the children before the node, whose memory and handle are gone afterwards. The children
// vector of the node's parent is not touched, so the caller has to erase or clear the entry there.
void CTreeListCtrl::FreeSubtree(CTreeListNode* node) {
  for (CTreeListNode* child : node->children) FreeSubtree(child);
  node->children.clear();
  // RemoveRow looks the node up by its handle, so it has to run before the handle leaves m_table.
  if (node->row >= 0) RemoveRow(node);
  // Unlinking also matters when all siblings are freed in turn: the next one would otherwise still
  // point to this node and write to freed memory.
  if (node->prev != NULL) node->prev->next = node->next;
  if (node->next != NULL) node->next->prev = node->prev;
  m_table.erase(node->handle);
  // The last reported item is forgotten with its node.
  if (node->handle == m_lastSelItem) {
    m_lastSelItem = TLI_NONE;
    m_lastSelColumn = -1;
  }
  if (node->flags & TLF_SELECTED) {
    m_selected.erase(std::remove(m_selected.begin(), m_selected.end(), node->handle),
                     m_selected.end());
  }
  if (m_current == node->handle) m_current = TLI_NONE;
  delete node;
}

void CTreeListCtrl::DeleteItem(HTLITEM item, int reselect) {
  CTreeListNode* node = FindNode(item);
  if (node == NULL || node == &m_root) return;
  ++m_suppress;
  HoldRedraw();
  CTreeListNode* parent = node->parent;
  // Takes the descendants' rows away first. If this moves the current item from inside the branch
  // up to the node itself, the test below covers that case too.
  CollapseNode(node, 1, 0);
  CTreeListNode* newCurrent = NULL;
  // The successor has to be chosen while node still exists: the previous sibling, else the parent.
  // If that is the root, the first top-level item left is taken further down, or none when the
  // tree is empty.
  if (reselect && m_current == item) newCurrent = node->prev != NULL ? node->prev : parent;
  RemoveRow(node);
  std::vector<CTreeListNode*>& siblings = parent->children;
  siblings.erase(std::remove(siblings.begin(), siblings.end(), node), siblings.end());
  FreeSubtree(node);
  // Notifications are let through again before SetCurrentItem, so that the parent can learn of the
  // new current item.
  --m_suppress;
  if (newCurrent == &m_root) newCurrent = m_root.children.empty() ? NULL : m_root.children[0];
  if (newCurrent != NULL) SetCurrentItem(newCurrent->handle, 1, 1);
  if (parent != &m_root && parent->children.empty()) RedrawNode(parent);
  ReleaseRedraw();
}

void CTreeListCtrl::DeleteAllItems() {
  ++m_suppress;
  if (m_hWnd != NULL) CListCtrl::DeleteAllItems();
  m_rows.clear();
  m_rowsValid = 0;
  // The rows were dropped in bulk above; marking the nodes as having none keeps FreeSubtree from
  // deleting them one at a time.
  for (auto& entry : m_table) entry.second->row = -1;
  for (CTreeListNode* child : m_root.children) FreeSubtree(child);
  m_root.children.clear();
  m_table.clear();
  m_selected.clear();
  m_current = TLI_NONE;
  m_currentColumn = 0;
  m_lastSelItem = TLI_NONE;
  m_lastSelColumn = -1;
  --m_suppress;
}

// A top-level item answers TLI_ROOT, and the root itself, like an unknown item, answers TLI_NONE.
HTLITEM CTreeListCtrl::GetParentItem(HTLITEM item) {
  CTreeListNode* node = FindNode(item);
  if (node == NULL || node->parent == NULL) return TLI_NONE;
  return node->parent->handle;
}

HTLITEM CTreeListCtrl::GetFirstChildItem(HTLITEM item) {
  CTreeListNode* node = FindNode(item);
  return node == NULL || node->children.empty() ? TLI_NONE : node->children.front()->handle;
}

HTLITEM CTreeListCtrl::GetLastChildItem(HTLITEM item) {
  CTreeListNode* node = FindNode(item);
  return node == NULL || node->children.empty() ? TLI_NONE : node->children.back()->handle;
}

HTLITEM CTreeListCtrl::GetPrevSiblingItem(HTLITEM item) {
  CTreeListNode* node = FindNode(item);
  return node == NULL || node->prev == NULL ? TLI_NONE : node->prev->handle;
}

HTLITEM CTreeListCtrl::GetNextSiblingItem(HTLITEM item) {
  CTreeListNode* node = FindNode(item);
  return node == NULL || node->next == NULL ? TLI_NONE : node->next->handle;
}

int CTreeListCtrl::GetChildCount(HTLITEM item) {
  CTreeListNode* node = FindNode(item);
  return node == NULL ? 0 : (int)node->children.size();
}

HTLITEM CTreeListCtrl::GetChildItem(HTLITEM item, int n) {
  CTreeListNode* node = FindNode(item);
  if (node == NULL || n < 0 || n >= (int)node->children.size()) return TLI_NONE;
  return node->children[n]->handle;
}

// The walk keeps the next handle to visit in the position; handles are
// looked up again on every step, so items deleted meanwhile are skipped
// safely (the walk then ends).
POSITION CTreeListCtrl::GetFirstItemPosition() const {
  // Handles start at 4, so a NULL position cannot be mistaken for an item and marks the end of the
  // walk.
  if (m_table.empty()) return NULL;
  return (POSITION)(UINT_PTR)m_table.begin()->first;
}

HTLITEM CTreeListCtrl::GetNextItem(POSITION& position) const {
  const HTLITEM item = (HTLITEM)(UINT_PTR)position;
  auto found = m_table.find(item);
  if (found == m_table.end()) {
    position = NULL;
    return TLI_NONE;
  }
  ++found;
  position = found == m_table.end() ? NULL : (POSITION)(UINT_PTR)found->first;
  return item;
}

void CTreeListCtrl::SetItemData(HTLITEM item, DWORD_PTR data) {
  CTreeListNode* node = FindNode(item);
  if (node != NULL && node != &m_root) node->data = data;
}

DWORD_PTR CTreeListCtrl::GetItemData(HTLITEM item) {
  CTreeListNode* node = FindNode(item);
  return node == NULL || node == &m_root ? 0 : node->data;
}

// Replaces the whole value, so to change one bit a caller passes the others along, as read by
// GetItemFlags with deep 0.
void CTreeListCtrl::SetItemFlags(HTLITEM item, int flags) {
  CTreeListNode* node = FindNode(item);
  if (node == NULL || node == &m_root) return;
  node->flags = flags;
  RedrawNode(node);
}

namespace {

// Searches depth first, and a child's whole subtree comes before its next sibling. If the first
// child has flags 0 with a grandchild of 4, and the second child has 2, the answer is 4.
int FirstPositiveFlags(const CTreeListNode* node) {
  for (const CTreeListNode* child : node->children) {
    if (child->flags > 0) return child->flags;
    const int deeper = FirstPositiveFlags(child);
    if (deeper > 0) return deeper;
  }
  return 0;
}

}  // namespace

int CTreeListCtrl::GetItemFlags(HTLITEM item, int deep) {
  CTreeListNode* node = FindNode(item);
  if (node == NULL) return 0;
  // The descendants are asked only when the item's own flags are 0.
  if (deep && node->flags == 0) return FirstPositiveFlags(node);
  return node->flags;
}

// Doesn't open the item; it makes CollapseNode and CollapseItem refuse it.
void CTreeListCtrl::SetItemLockedOpen(HTLITEM item, int on) {
  CTreeListNode* node = FindNode(item);
  if (node != NULL && node != &m_root) node->lockedOpen = on;
}

// An item that was never expanded reports 1, even when it has no children.
int CTreeListCtrl::IsItemCollapsed(HTLITEM item) {
  CTreeListNode* node = FindNode(item);
  return node == NULL ? 0 : node->collapsed;
}

int CTreeListCtrl::GetItemLevel(HTLITEM item) {
  CTreeListNode* node = FindNode(item);
  return node == NULL ? 0 : node->level;
}

// ---- cells ----

int CTreeListCtrl::SetItemText(HTLITEM item, int column, const char* text) {
  // The text is kept in the cell even when the item has no row, and InsertRow hands it to the
  // control later. The result is 1 only for an item that has a row, so 0 doesn't mean that the
  // text was lost.
  CTreeListCell* cell = FindCell(item, column);
  if (cell == NULL) return 0;
  cell->text = text != NULL ? text : "";
  const int row = GetItemRow(item);
  if (row < 0) return 0;
  if (m_hWnd != NULL) CListCtrl::SetItemText(row, column, cell->text);
  return 1;
}

CString CTreeListCtrl::GetItemText(HTLITEM item, int column) {
  CTreeListCell* cell = FindCell(item, column);
  return cell == NULL ? CString() : cell->text;
}

void CTreeListCtrl::SetItemImage(HTLITEM item, int column, int image) {
  CTreeListCell* cell = FindCell(item, column);
  if (cell == NULL || cell->image == image) return;
  cell->image = image;
  RedrawItem(item);
}

int CTreeListCtrl::GetItemImage(HTLITEM item, int column) {
  CTreeListCell* cell = FindCell(item, column);
  return cell == NULL ? -1 : cell->image;
}

void CTreeListCtrl::SetCheck(HTLITEM item, int column, int value, int redraw, int notify) {
  CTreeListCell* cell = FindCell(item, column);
  if (cell == NULL) return;
  // A redraw is spared when the value stays the same, but a requested notification is sent either
  // way.
  const BOOL changed = cell->check != value;
  cell->check = value;
  if (changed && redraw) RedrawItem(item);
  if (notify) NotifyParent(TLN_CHECKTOGGLED, FindNode(item), NULL, value);
}

int CTreeListCtrl::GetCheck(HTLITEM item, int column) {
  CTreeListCell* cell = FindCell(item, column);
  return cell == NULL ? 0 : cell->check;
}

// The colours are stored in any existing cell; as with SetItemText, 0 can also mean that the item
// has no row at present.
int CTreeListCtrl::SetCellColors(HTLITEM item, int column, COLORREF text, COLORREF background) {
  CTreeListCell* cell = FindCell(item, column);
  if (cell == NULL) return 0;
  cell->textColor = text;
  cell->backgroundColor = background;
  if (GetItemRow(item) < 0) return 0;
  RedrawItem(item);
  return 1;
}

void CTreeListCtrl::SetCellData(HTLITEM item, int column, DWORD_PTR data) {
  CTreeListCell* cell = FindCell(item, column);
  if (cell != NULL) cell->data = data;
}

DWORD_PTR CTreeListCtrl::GetCellData(HTLITEM item, int column) {
  CTreeListCell* cell = FindCell(item, column);
  return cell == NULL ? 0 : cell->data;
}

// span counts the columns covered besides the cell's own: 2 at column 1 covers columns 1 to 3, as
// GetCellRect works it out.
void CTreeListCtrl::SetCellSpan(HTLITEM item, int column, int span) {
  CTreeListCell* cell = FindCell(item, column);
  if (cell != NULL) cell->span = span;
}

void CTreeListCtrl::SetCellEditing(HTLITEM item, int column, int on) {
  CTreeListCell* cell = FindCell(item, column);
  if (cell == NULL) return;
  cell->editing = on;
  RedrawItem(item);
}

// ---- expanding and collapsing ----

int CTreeListCtrl::ExpandNode(CTreeListNode* node, int notify) {
  // Only a collapsed node that has children and a row of its own can open. An item inside a closed
  // branch therefore needs its ancestors opened first, as EnsureCellVisible does.
  if (node == NULL || node == &m_root || !node->collapsed || node->children.empty()) return 0;
  const int itemRow = GetItemRow(node->handle);
  if (itemRow < 0) return 0;
  const DWORD start = ::GetTickCount();
  HCURSOR oldCursor = NULL;
  ++m_suppress;
  // While locked, ApplySelectionRules and ToggleItemSelection do nothing, so a Ctrl or Shift key
  // held during the expansion can't change the selected set.
  ++m_selectionLock;
  HoldRedraw();
  node->collapsed = 0;
  int row = itemRow + 1;
  // Each direct child gets one row, in order; deeper levels wait for an expansion of their own.
  for (CTreeListNode* child : node->children) {
    InsertRow(child, row++);
    // The difference of unsigned tick counts stays right when the counter wraps to 0.
    if (oldCursor == NULL && ::GetTickCount() - start > kWaitCursorMs) {
      oldCursor = ::SetCursor(::LoadCursor(NULL, IDC_WAIT));
    }
  }
  --m_suppress;
  if (m_current != TLI_NONE) SetCurrentItem(m_current, 1, 1);
  ReleaseRedraw();
  if (m_hWnd != NULL) {
    // The last child is scrolled into view first and the node second, so that the node wins when
    // the branch is taller than the page.
    EnsureVisible(GetItemRow(node->children.back()->handle), TRUE);
    EnsureVisible(GetItemRow(node->handle), TRUE);
  }
  if (notify) NotifyParent(TLN_ITEMEXPANDED, node, NULL, 0);
  // This comes after ReleaseRedraw, since RedrawNode does nothing while drawing is held.
  RedrawNode(node);
  if (oldCursor != NULL) ::SetCursor(oldCursor);
  --m_selectionLock;
  return (int)node->children.size();
}

namespace {

// Walks up from the parent, so a node doesn't count as inside itself; NULL is inside nothing.
BOOL IsInside(const CTreeListNode* node, const CTreeListNode* ancestor) {
  for (const CTreeListNode* up = node != NULL ? node->parent : NULL; up != NULL; up = up->parent) {
    if (up == ancestor) return TRUE;
  }
  return FALSE;
}

}  // namespace

int CTreeListCtrl::CollapseNode(CTreeListNode* node, int reselect, int notifyOutermost) {
  if (node == NULL || node == &m_root || node->lockedOpen || node->collapsed ||
      node->children.empty()) {
    return 0;
  }
  CTreeListNode* current = FindNode(m_current);
  // Has to be settled before the loop below, which takes away the rows that this test looks at.
  const BOOL currentInside = current != NULL && current != &m_root && current->row >= 0 &&
                             IsInside(current, node);
  const DWORD start = ::GetTickCount();
  // With m_quietCollapse the wait cursor appears at once, otherwise only after kWaitCursorMs.
  HCURSOR oldCursor = m_quietCollapse ? ::SetCursor(::LoadCursor(NULL, IDC_WAIT)) : NULL;
  ++m_suppress;
  ++m_selectionLock;
  HoldRedraw();
  node->collapsed = 1;
  for (CTreeListNode* child : node->children) {
    // The nested calls pass 0 and 0, so only the outermost one tells the parent and moves the
    // current item.
    CollapseNode(child, 0, 0);
    RemoveRow(child);
    if (oldCursor == NULL && ::GetTickCount() - start > kWaitCursorMs) {
      oldCursor = ::SetCursor(::LoadCursor(NULL, IDC_WAIT));
    }
  }
  // Lowered before the notification, which NotifyParentWith would otherwise drop. It is still
  // dropped when the caller holds the counter as well, as DeleteItem does.
  --m_suppress;
  if (notifyOutermost) NotifyParent(TLN_ITEMCOLLAPSED, node, NULL, 0);
  if (reselect && currentInside) {
    // The current item has lost its row, so the closed node takes its place.
    SetCurrentItem(node->handle, 1, 1);
  } else {
    RedrawNode(node);
  }
  if (oldCursor != NULL) ::SetCursor(oldCursor);
  ReleaseRedraw();
  --m_selectionLock;
  return (int)node->children.size();
}

void CTreeListCtrl::ExpandItem(HTLITEM item, int showAtTop, int notify) {
  CTreeListNode* node = FindNode(item);
  if (node == NULL || node == &m_root) return;
  // Gives a node without a row the first one, because ExpandNode refuses a node that has none.
  if (showAtTop && node->row < 0) InsertRow(node, 0);
  ExpandNode(node, notify);
}

void CTreeListCtrl::CollapseItem(HTLITEM item, int removeOwnRow) {
  CTreeListNode* node = FindNode(item);
  if (node == NULL || node == &m_root || node->lockedOpen) return;
  if (!removeOwnRow) {
    CollapseNode(node, 1, 1);
    return;
  }
  // The current item is not moved to the node here, because the node's own row goes next. The node
  // and its children stay in the tree.
  CollapseNode(node, 0, 1);
  RemoveRow(node);
}

// ---- current item and selection ----

void CTreeListCtrl::SetSelectedFlag(CTreeListNode* node, int on) {
  // Changes the flag only; the callers keep m_selected in step with it.
  const int flags = on ? (node->flags | TLF_SELECTED) : (node->flags & ~TLF_SELECTED);
  if (flags == node->flags) return;
  node->flags = flags;
  RedrawNode(node);
}

// With addOnly a member stays selected. The result tells whether the call was allowed, not whether
// anything changed: adding a member again still gives 1.
int CTreeListCtrl::ToggleItemSelection(HTLITEM item, int addOnly) {
  if (m_selectionLock || !(m_listStyle & TLS_MULTISELECT) || item == TLI_NONE) return 0;
  CTreeListNode* node = FindNode(item);
  if (node == NULL || node == &m_root) return 0;
  auto found = std::find(m_selected.begin(), m_selected.end(), item);
  if (found == m_selected.end()) {
    m_selected.push_back(item);
    SetSelectedFlag(node, 1);
  } else if (!addOnly) {
    m_selected.erase(found);
    SetSelectedFlag(node, 0);
  }
  return 1;
}

int CTreeListCtrl::ClearSelection() {
  if (!(m_listStyle & TLS_MULTISELECT)) return 0;
  std::vector<HTLITEM> members;
  // After the swap m_selected is already empty when SetSelectedFlag redraws the former members.
  members.swap(m_selected);
  for (HTLITEM member : members) {
    CTreeListNode* node = FindNode(member);
    if (node != NULL && node != &m_root) SetSelectedFlag(node, 0);
  }
  return 1;
}

BOOL CTreeListCtrl::HasMultipleSelection() const {
  return (m_listStyle & TLS_MULTISELECT) && m_selected.size() > 1;
}

// Reads the keyboard as it is now and compares node with m_current, so it has to run before the
// caller changes m_current.
void CTreeListCtrl::ApplySelectionRules(CTreeListNode* node, int addWhenAsked) {
  if (m_selectionLock || node == NULL || node == &m_root) return;
  const BOOL ctrl = KeyHeld(VK_CONTROL);
  BOOL cleared = FALSE;
  if (KeyHeld(VK_SHIFT)) {
    int from = GetItemRow(m_current);
    int to = GetItemRow(node->handle);
    // Without a row for the current item the range is just the node. From current row 5 to row 2
    // the ends are swapped and rows 2 to 5 are added; items selected before stay.
    if (from < 0) from = to;
    if (from > to) std::swap(from, to);
    for (int row = from; row >= 0 && row <= to; ++row) ToggleItemSelection(GetItemFromRow(row), 1);
  } else if (ctrl) {
    ToggleItemSelection(node->handle, 0);
  } else {
    const BOOL member = (node->flags & TLF_SELECTED) != 0;
    // Choosing an item outside the set drops the set, while choosing a member keeps it, so that a
    // multiple selection survives a move within it.
    if (node->handle != m_current && !member) {
      ClearSelection();
      cleared = TRUE;
    }
  }
  if (!cleared && addWhenAsked && !ctrl) ToggleItemSelection(node->handle, 1);
}

void CTreeListCtrl::SetCurrentItem(HTLITEM item, int redraw, int notify) {
  CTreeListNode* node = FindNode(item);
  if (node == NULL || node == &m_root) return;
  ApplySelectionRules(node, 1);
  const HTLITEM old = m_current;
  m_current = item;
  if (redraw) {
    RedrawNode(node);
    if (old != item) RedrawItem(old);
  }
  if (!notify) return;
  // The parent isn't told twice of the same item; when single cells are selected, a change of
  // column counts as a change too.
  if (item == m_lastSelItem && (m_rowSelect || m_currentColumn == m_lastSelColumn)) return;
  // A result of -1 means that nothing was sent or that the parent answered -1. The item is then
  // not recorded as reported, so the next call tries again.
  if (NotifyParent(TLN_SELCHANGED, node, NULL, 0) == -1) return;
  m_lastSelItem = item;
  m_lastSelColumn = m_currentColumn;
}

void CTreeListCtrl::SelectCell(HTLITEM item, int column, int byMouse) {
  CTreeListNode* node = FindNode(item);
  if (node == NULL || node == &m_root) return;
  ApplySelectionRules(node, 0);
  // ApplySelectionRules was told not to add the item, so it is added here whatever rule applied,
  // even after the set was cleared.
  ToggleItemSelection(item, 1);
  const HTLITEM old = m_current;
  m_current = item;
  m_currentColumn = m_rowSelect ? -1 : column;
  RedrawNode(node);
  if (old != item) RedrawItem(old);
  if (!(item == m_lastSelItem && (m_rowSelect || m_currentColumn == m_lastSelColumn)) &&
      NotifyParent(TLN_SELCHANGED, node, NULL, 0) != -1) {
    m_lastSelItem = item;
    m_lastSelColumn = m_currentColumn;
  }
  if (m_rowSelect || m_currentColumn < 0) return;
  // The check box bit is masked out, so that a combo, button or link cell with a check box still
  // matches. These kinds go on to EditCurrentCell at once; for others the method ends here.
  const int kind = (int)GetCellFlags(item, m_currentColumn, 0) & ~TLK_CHECK;
  if (kind == TLK_COMBO || kind == TLK_BUTTON || kind == TLK_EDIT_BUTTON || kind == TLK_LINK) {
    EditCurrentCell(byMouse ? 1 : 0);
  }
}

void CTreeListCtrl::ClearCurrentCell() {
  m_current = TLI_NONE;
  m_currentColumn = 0;
}

void CTreeListCtrl::RedrawNode(CTreeListNode* node) {
  // A redraw during a hold can be skipped because ReleaseRedraw invalidates the whole window.
  if (node == NULL || node == &m_root || m_hWnd == NULL || node->row < 0 || m_redrawHeld) return;
  const int row = GetItemRow(node->handle);
  if (row >= 0) RedrawItems(row, row);
}

void CTreeListCtrl::RedrawItem(HTLITEM item) {
  CTreeListNode* node = FindNode(item);
  if (node != NULL && node != &m_root) RedrawNode(node);
}

int CTreeListCtrl::EnsureCellVisible(HTLITEM item, int column, int partialOk) {
  CTreeListNode* node = FindNode(item);
  if (node == NULL || node == &m_root) return 0;
  if (GetItemRow(item) < 0) {
    // Open the collapsed ancestors, the outermost first.
    std::vector<CTreeListNode*> closed;
    for (CTreeListNode* up = node->parent; up != NULL && up != &m_root; up = up->parent) {
      if (up->collapsed) closed.push_back(up);
    }
    if (closed.empty()) return 0;
    // The list was gathered from the item upwards, so it is walked backwards: an inner node has no
    // row, and can't expand, until the outer one is open.
    for (auto it = closed.rbegin(); it != closed.rend(); ++it) ExpandNode(*it, 1);
    if (GetItemRow(item) < 0) return 0;
  }
  if (m_hWnd == NULL) return 0;
  const int row = GetItemRow(item);
  BOOL result = EnsureVisible(row, partialOk);
  if (partialOk || column < 0) return result;
  // GetCellRect may change its column argument to that of a spanning cell, so it gets a copy.
  int spanning = column;
  RECT cell;
  if (!GetCellRect(row, spanning, &cell)) return result;
  RECT client;
  GetClientRect(&client);
  int dx = 0;
  if (cell.left < client.left) {
    // Ten pixels of margin are left beside the cell, except for column 0: a left edge at -30 with
    // the client area at 0 gives -40.
    dx = column == 0 ? cell.left - client.left : cell.left - client.left - 10;
  } else if (cell.right > client.right && column != 0) {
    dx = cell.right - client.right + 10;
  }
  if (cell.left < client.left || cell.right > client.right) {
    // Aims at placing the row one row height and 10 pixels below the top: a top of 100 and a
    // height of 20 give 70.
    const int dy = cell.top - (cell.bottom - cell.top) - 10;
    result = Scroll(CSize(dx, dy));
  }
  return result;
}

// ---- geometry ----

BOOL CTreeListCtrl::GetCellRect(int row, int& column, RECT* rect) {
  // column is also an output: for a covered column it comes back as the column of the spanning
  // cell, whose rectangle is then returned.
  if (m_hWnd == NULL || row < 0 || row >= (int)m_rows.size()) return FALSE;
  const int count = (int)m_columns.size();
  if (column < 0 || column >= count) return FALSE;
  CTreeListNode* node = m_rows[row];
  // A column covered by an earlier spanning cell is that cell's.
  for (int c = column - 1; c >= 0; --c) {
    // With a span of 2 at column 1, a request for column 3 passes the test, since 1 + 2 >= 3, and
    // column becomes 1.
    if (c < (int)node->cells.size() && node->cells[c]->span > 0 && c + node->cells[c]->span >= column) {
      column = c;
      break;
    }
  }
  RECT bounds;
  if (!GetItemRect(row, &bounds, LVIR_BOUNDS)) return FALSE;
  // The bounds move with horizontal scrolling, so the left edge can be negative; the column widths
  // are added from there.
  int left = bounds.left;
  for (int c = 0; c < column; ++c) left += GetColumnWidth(c);
  int last = column;
  if (column < (int)node->cells.size() && node->cells[column]->span > 0) {
    // A span that reaches past the last column is cut off there.
    last = std::min(count - 1, column + node->cells[column]->span);
  }
  int right = left;
  for (int c = column; c <= last; ++c) right += GetColumnWidth(c);
  rect->left = left;
  rect->top = bounds.top;
  rect->right = right;
  rect->bottom = bounds.bottom;
  return TRUE;
}

BOOL CTreeListCtrl::GetCellTextRect(HTLITEM item, int column, RECT* rect) {
  CTreeListNode* node = FindNode(item);
  if (node == NULL || node == &m_root) return FALSE;
  const int row = GetItemRow(item);
  int spanning = column;
  if (!GetCellRect(row, spanning, rect)) return FALSE;
  CTreeListCell* cell = FindCell(item, spanning);
  const BOOL tree = spanning == m_treeColumn;
  const BOOL check = cell != NULL && (cell->kind & TLK_CHECK);
  const BOOL imageList = GetImageList(LVSIL_SMALL) != NULL;
  // For level 2 this is 40: one indent of 20 and the expand button's slot of 20. The image slot
  // and the 5 pixels below bring the text to 65, or to 85 with a check box.
  if (tree) rect->left += node->level * kSlot;
  if (check) rect->left += kSlot;
  if (tree || (cell != NULL && cell->image >= 0 && imageList) || m_columns[spanning].imageSlot) {
    rect->left += kSlot;
  }
  if (tree || check) rect->left += 5;
  return TRUE;
}

int CTreeListCtrl::HitTestCell(POINT point, int* column) {
  if (m_hWnd == NULL || m_columns.empty()) return -1;
  const int top = GetTopIndex();
  // GetCountPerPage counts only rows that fit completely, so the search goes further to reach one
  // cut off at the bottom.
  const int last = std::min((int)m_rows.size() - 1, top + GetCountPerPage() + 1);
  for (int row = std::max(top, 0); row <= last; ++row) {
    RECT bounds;
    if (!GetItemRect(row, &bounds, LVIR_BOUNDS)) continue;
    if (point.y < bounds.top || point.y >= bounds.bottom) continue;
    int left = bounds.left;
    for (int c = 0; c < (int)m_columns.size(); ++c) {
      const int right = left + GetColumnWidth(c);
      // The right edge belongs to the column too, so a point on a shared border goes to the left
      // one.
      if (point.x >= left && point.x <= right) {
        int hit = c;
        RECT cell;
        // A point over a covered column is reported as the spanning cell's column.
        if (GetCellRect(row, hit, &cell) && column != NULL) *column = hit;
        else if (column != NULL) *column = c;
        return row;
      }
      left = right;
    }
    return -1;
  }
  return -1;
}

namespace {

int ColumnLeft(CListCtrl* list, int row, int column) {
  RECT bounds;
  if (!list->GetItemRect(row, &bounds, LVIR_BOUNDS)) return 0;
  int left = bounds.left;
  for (int c = 0; c < column; ++c) left += list->GetColumnWidth(c);
  return left;
}

}  // namespace

int CTreeListCtrl::HitTestExpandButton(HTLITEM item, int x, int y) {
  CTreeListNode* node = FindNode(item);
  if (node == NULL || node == &m_root || m_treeColumn < 0) return 0;
  const int row = GetItemRow(item);
  if (row < 0) return 0;
  RECT bounds;
  if (!GetItemRect(row, &bounds, LVIR_BOUNDS) || y < bounds.top || y >= bounds.bottom) return 0;
  const int left = ColumnLeft(this, row, m_treeColumn);
  // At level 3 the button starts 40 pixels into the column and takes the next 20.
  const int button = left + ((m_listStyle & TLS_NOINDENT) ? 0 : (node->level - 1) * kSlot);
  if (x < left || x >= left + GetColumnWidth(m_treeColumn)) return 0;
  // -1 stands for the indent left of the button, 1 for the button itself and 0 for the rest, or
  // for a node that has no button.
  if (x < button) return -1;
  if (x < button + kSlot && !node->children.empty() && !(node->flags & TLF_NOLINES)) return 1;
  return 0;
}

BOOL CTreeListCtrl::IsPointOnItemText(HTLITEM item, int x, int y) {
  const int row = GetItemRow(item);
  if (row < 0) return FALSE;
  RECT label;
  if (!GetSubItemRect(row, 0, LVIR_LABEL, &label)) return FALSE;
  // The label's left edge cancels out, which leaves the right edge of column 0: with the label at
  // 24, the column at 0 and a width of 200, the result is 200.
  label.right = label.left + GetColumnWidth(0) - (label.left - ColumnLeft(this, row, 0));
  if (m_treeColumn == 0) {
    CTreeListNode* node = FindNode(item);
    const int button =
        ColumnLeft(this, row, 0) + ((m_listStyle & TLS_NOINDENT) ? 0 : (node->level - 1) * kSlot);
    // In the tree column everything behind the button's slot counts as text, the image included.
    label.left = button + kSlot;
  }
  POINT point = {x, y};
  return ::PtInRect(&label, point);
}

// Tests the position only; whether the cell has a check box at all is not looked at.
BOOL CTreeListCtrl::IsPointOnCheckBox(HTLITEM item, int column, int x, int y) {
  CTreeListNode* node = FindNode(item);
  const int row = GetItemRow(item);
  if (node == NULL || row < 0) return FALSE;
  int spanning = column;
  RECT cell;
  if (!GetCellRect(row, spanning, &cell) || y < cell.top || y >= cell.bottom) return FALSE;
  int box = cell.left;
  if (spanning == m_treeColumn) {
    // In the tree column the box follows the expand button: at level 2 it takes the pixels from 40
    // to 59 of the column.
    box += ((m_listStyle & TLS_NOINDENT) ? 0 : (node->level - 1) * kSlot) + kSlot;
  }
  return x >= box && x < box + kSlot;
}

// ---- notifications ----

LRESULT CTreeListCtrl::NotifyParentWith(CTreeListNotify& record, UINT code, CTreeListNode* node,
                                        BOOL keepItemData) {
  // -1 means that nothing was sent: for no node or the root, during suppression, or without a
  // window or parent.
  if (node == NULL || node == &m_root || m_suppress || m_hWnd == NULL) return -1;
  HWND parent = ::GetParent(m_hWnd);
  if (parent == NULL) return -1;
  record.hdr.hwndFrom = m_hWnd;
  record.hdr.idFrom = (UINT_PTR)GetDlgCtrlID();
  record.hdr.code = code;
  record.item = node->handle;
  record.collapsed = node->collapsed;
  // With keepItemData the value that the caller has put into the record stands.
  if (!keepItemData) record.itemData = node->data;
  // SendMessage returns only after the parent has handled the record, so the record may live on
  // the caller's stack and bring changes back.
  return ::SendMessageA(parent, WM_NOTIFY, record.hdr.idFrom, (LPARAM)&record);
}

LRESULT CTreeListCtrl::NotifyParent(UINT code, CTreeListNode* node, CString* text, INT_PTR value) {
  CTreeListNotify record;
  record.column = m_currentColumn;
  if (text != NULL) record.text = *text;
  record.value = value;
  const LRESULT result = NotifyParentWith(record, code, node);
  // The parent may replace the text in the record. An answer of -1 leaves the caller's text as it
  // was.
  if (result != -1 && text != NULL) *text = record.text;
  return result;
}
