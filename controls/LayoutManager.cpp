/*
 * Places a window's controls by a list of rules, keeps the window's size and place within limits,
 * and stores its placement in the registry. Attach ties a manager to a window; after that
 * HandleMessage drives it: the first sign of showing runs FirstShow, later messages go to the
 * sizing or the edge-dragging code, and both lead to ApplyLayout. The rules work on two shared
 * records, the window rectangle last accepted and the cached rectangle of each control, rather
 * than on the live windows. A process-wide list of managed windows, guarded by a lock, serves the
 * snapping and the group moves.
 */
#include "controls/LayoutManager.h"

#include <stdlib.h>

#include <vector>

#include "support/TextHelpers.h"

namespace {

// Every managed window of the process, for snapping and group moves.
struct ManagedWindow {
  // Neither the manager nor the window is owned. The manager's destructor takes the entry out, but
  // the window may be gone before that, so users of the list test it with IsWindow.
  CLayoutManager* manager;
  HWND window;
  int moved;  // mark of the group move in progress
};

// The lock and the list are built at their first use, so a manager that is itself a global object
// finds them ready.
CCriticalSection& ManagedListLock() {
  static CCriticalSection lock;
  return lock;
}

std::vector<ManagedWindow>& ManagedList() {
  static std::vector<ManagedWindow> list;
  return list;
}

// Holds the list lock for a scope, early returns included. Copying is ruled out because the copy
// would unlock a second time.
class CListLock {
 public:
  CListLock() { ManagedListLock().Lock(); }
  ~CListLock() { ManagedListLock().Unlock(); }
  CListLock(const CListLock&) = delete;
  CListLock& operator=(const CListLock&) = delete;
};

// 1 while windows are moved as a group, which turns off the constraining in HandleSizing. It falls
// back to 0 when Ctrl+Alt is no longer held or the left button is released.
int g_groupMove = 0;
int g_groupMoveNesting = 0;
// Client position of the mouse at the last step of an edge drag; (-1, -1) when there is no drag.
CPoint g_splitterStart(-1, -1);
// Empty until first asked for, then kept. GetMonitorWorkArea hands out a reference, and a caller
// that empties the rectangle through it causes a new query.
RECT g_monitorWorkArea = {0, 0, 0, 0};
int g_multiMonitor = 0;
int g_keepInside = 1;

// A placement value is read up to this many bytes.
const int kPlacementMax = 256;
// A pass follows at most this many rules per rule of the list, so that a
// jump back to an earlier label cannot loop for ever.
const int kStepsPerRule = 16;
// Distance in pixels within which the mouse grabs a draggable edge.
const int kSplitterGrab = 5;

BOOL IsSlowMachine() {
  // Queried once for the life of the process.
  static const BOOL slow = GetSystemMetrics(SM_SLOWMACHINE) != 0;
  return slow;
}

BOOL DragsFullWindows() {
  // Also read once, so a change of the system setting is not noticed while the program runs.
  static const BOOL full = [] {
    BOOL value = FALSE;
    SystemParametersInfoA(SPI_GETDRAGFULLWINDOWS, 0, &value, 0);
    return value;
  }();
  return full;
}

// A control counts as visible by its own style, also while its window is
// still hidden.
BOOL HasVisibleStyle(HWND item) { return (::GetWindowLongA(item, GWL_STYLE) & WS_VISIBLE) != 0; }

// Asks for the state at this moment, not as of the last message taken from the queue.
BOOL KeyHeld(int key) { return (GetAsyncKeyState(key) & 0x8000) != 0; }

CRect CurrentWindowRect(HWND window) {
  CRect rect;
  ::GetWindowRect(window, &rect);
  return rect;
}

// The rectangle a WM_WINDOWPOSCHANGING request asks for: what it leaves
// unchanged (SWP_NOMOVE, SWP_NOSIZE) is taken from the window.
CRect ProposedRect(HWND window, const WINDOWPOS* pos) {
  // A pure move to (50, 60) of a window of 300 x 200 gives (50, 60, 350, 260), whatever cx and cy
  // hold.
  const CRect current = CurrentWindowRect(window);
  const int x = (pos->flags & SWP_NOMOVE) ? current.left : pos->x;
  const int y = (pos->flags & SWP_NOMOVE) ? current.top : pos->y;
  const int cx = (pos->flags & SWP_NOSIZE) ? current.Width() : pos->cx;
  const int cy = (pos->flags & SWP_NOSIZE) ? current.Height() : pos->cy;
  return CRect(x, y, x + cx, y + cy);
}

// Reads the integer that follows position; FALSE when there is none.
BOOL ReadInteger(const char* text, int* value) {
  char* end = NULL;
  const long number = strtol(text, &end, 10);
  // The end pointer has not moved, so there was no number. Text after the digits, such as a
  // closing brace, is left alone.
  if (end == text) return FALSE;
  *value = (int)number;
  return TRUE;
}

// Two edges snap when they are closer than distance.
BOOL Near(int a, int b, int distance) { return abs(a - b) < distance; }

// One group of the snapping to another window: the first pair of edges
// (near the other's firstEdge) moves the rectangle, the second pair moves
// it too unless the first snapped, in which case it resizes.
int SnapPair(LONG& low, LONG& high, int lowTarget, int highTarget, int distance) {
  // With a distance of 10 and targets 100 and 200, the span 95 to 198 first moves to 100 to 203;
  // then its high edge is near 200 as well and the span shrinks to 100 to 200. The span 50 to 195
  // has only its high edge near and moves as a whole to 55 to 200.
  int snapped = 0;
  int lowSnapped = 0;
  const int size = high - low;
  if (Near(low, lowTarget, distance)) {
    low = lowTarget;
    high = low + size;
    snapped = lowSnapped = 1;
  }
  if (Near(high, highTarget, distance)) {
    const int width = high - low;
    high = highTarget;
    if (!lowSnapped) low = high - width;
    snapped = 1;
  }
  return snapped;
}

}  // namespace

RECT& GetMonitorWorkArea(const RECT* rect, int* multiMonitor) {
  // The monitor nearest to the rectangle is asked only while nothing is cached and the system has
  // more than one. If that fails or does not apply, the primary monitor's work area is taken below
  // and multiMonitor reports 0.
  if (IsRectEmpty(&g_monitorWorkArea) && rect != NULL && GetSystemMetrics(SM_CMONITORS) > 1) {
    MONITORINFO info;
    info.cbSize = sizeof(info);
    HMONITOR monitor = MonitorFromRect(rect, MONITOR_DEFAULTTONEAREST);
    if (monitor != NULL && GetMonitorInfoA(monitor, &info)) {
      g_monitorWorkArea = info.rcWork;
      g_multiMonitor = 1;
    }
  }
  if (IsRectEmpty(&g_monitorWorkArea)) {
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &g_monitorWorkArea, 0);
    g_multiMonitor = 0;
  }
  if (multiMonitor != NULL) *multiMonitor = g_multiMonitor;
  return g_monitorWorkArea;
}

// A reference, so the application can set the flag through it. SnapRectToWorkArea keeps a window
// inside only while the value is 1.
int& GetKeepInsideWorkAreaFlag() { return g_keepInside; }

namespace {

// Moves the rectangle without resizing it. In a work area from 0 to 1000 a width of 300 and a
// distance of 10 put a left edge beyond 690 at 700 and one below 10 at 0. Left and top are tested
// last, so a rectangle larger than the work area keeps its top left corner visible.
void KeepInside(RECT& rect, const RECT& work, int distance) {
  const int width = rect.right - rect.left;
  const int height = rect.bottom - rect.top;
  if (rect.left > work.right - width - distance) rect.left = work.right - width;
  if (rect.left < work.left + distance) rect.left = work.left;
  if (rect.top > work.bottom - height - distance) rect.top = work.bottom - height;
  if (rect.top < work.top + distance) rect.top = work.top;
  rect.right = rect.left + width;
  rect.bottom = rect.top + height;
}

}  // namespace

int SnapRectToWorkArea(RECT& rect, int distance) {
  int multi = 0;
  const RECT work = GetMonitorWorkArea(&rect, &multi);
  const RECT before = rect;
  // With several monitors, or with the flag off, edges are only attracted when near, so the window
  // can still be pushed past them. Otherwise the window is brought back inside from any distance.
  if (multi || GetKeepInsideWorkAreaFlag() != 1) {
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    if (Near(rect.left, work.right - width, distance)) rect.left = work.right - width;
    if (Near(rect.left, work.left, distance)) rect.left = work.left;
    if (Near(rect.top, work.bottom - height, distance)) rect.top = work.bottom - height;
    if (Near(rect.top, work.top, distance)) rect.top = work.top;
    rect.right = rect.left + width;
    rect.bottom = rect.top + height;
  } else {
    KeepInside(rect, work, distance);
  }
  return EqualRect(&rect, &before) ? 0 : 1;
}

int KeepRectInWorkArea(RECT& rect, int distance) {
  const RECT work = GetMonitorWorkArea(&rect, NULL);
  const RECT before = rect;
  // A negative distance would allow the rectangle to stick out by that much, so it counts as 0.
  KeepInside(rect, work, distance > 0 ? distance : 0);
  return EqualRect(&rect, &before) ? 0 : 1;
}

CLayoutManager::CLayoutManager()
    : m_maximised(0),
      m_pWnd(NULL),
      m_marginLeft(0),
      m_marginRight(0),
      m_marginTop(0),
      m_marginBottom(0),
      m_state(kDetached),
      m_snapDistance(0),
      m_firstShowNesting(0),
      m_reentry(0),
      m_flags(kLayoutSizeChecks),
      m_root(HKEY_CURRENT_USER),
      m_controls(10),
      m_labels(10),
      m_hoverEdge(-1),
      m_dragging(0),
      m_hoverControl(NULL),
      m_splitterPresence(-1),
      m_previousCursor(NULL) {
  // Both calls are there to have the system values read and stored before the first layout.
  IsSlowMachine();
  DragsFullWindows();
}

CLayoutManager::~CLayoutManager() {
  // Has to come first: it needs the active state and the window, both of which are dropped below.
  SavePlacement();
  {
    CListLock lock;
    std::vector<ManagedWindow>& list = ManagedList();
    for (size_t i = 0; i < list.size(); ++i) {
      if (list[i].manager == this) {
        list.erase(list.begin() + i);
        break;
      }
    }
  }
  m_state = kDetached;
  m_pWnd = NULL;
  // Rules and control records were allocated by this manager and are freed with it.
  for (int i = 0; i < m_rules.GetSize(); ++i) delete m_rules[i];
  m_rules.RemoveAll();
  POSITION pos = m_controls.GetStartPosition();
  while (pos != NULL) {
    int id = 0;
    CLayoutControl* control = NULL;
    m_controls.GetNextAssoc(pos, id, control);
    delete control;
  }
  m_controls.RemoveAll();
}

// Reads the handle through the CWnd, so the CWnd object has to live as long as the manager is
// attached to it, even when its window is already destroyed.
BOOL CLayoutManager::WindowExists() const {
  return m_state != kDetached && m_pWnd != NULL && ::IsWindow(m_pWnd->m_hWnd);
}

// Ties the manager to an existing window; a second call changes the window and updates the list
// entry instead of adding another. It clears the minimum size, so SetMinSize belongs after it, and
// so does AddControl, which refuses to work while detached. The placement is not read yet: that
// waits for the first show, when flags and rules are complete.
int CLayoutManager::Attach(CWnd* window, int snapDistance, HKEY root, const char* registryPath) {
  CListLock lock;
  if (window == NULL || !::IsWindow(window->m_hWnd)) return 0;
  m_windowRect.SetRectEmpty();
  m_minSize.SetRectEmpty();
  m_pWnd = window;
  m_root = root;
  m_registryPath = registryPath != NULL ? registryPath : "";
  m_snapDistance = snapDistance;
  std::vector<ManagedWindow>& list = ManagedList();
  BOOL listed = FALSE;
  for (size_t i = 0; i < list.size(); ++i) {
    if (list[i].manager == this) {
      list[i].window = window->m_hWnd;
      listed = TRUE;
    }
  }
  if (!listed) list.push_back(ManagedWindow{this, window->m_hWnd, 0});
  m_state = kWaitingFirstShow;
  return 1;
}

// Replaces the whole set of flags. The clipping styles are only added here: a later call without
// the flag leaves them on the window.
void CLayoutManager::SetFlags(int flags) {
  m_flags = flags;
  if ((flags & kLayoutClipChildren) && WindowExists()) {
    m_pWnd->ModifyStyle(0, WS_CLIPCHILDREN | WS_CLIPSIBLINGS);
  }
}

// Only the width and height count. They are the minimum, the exact size with the fixed-width and
// fixed-height flags, and the first size with kLayoutStartSize.
void CLayoutManager::SetMinSize(const RECT& rect) { m_minSize = rect; }

int CLayoutManager::AddControl(int id, int flags, int sizeArg) {
  // Id 0 is refused because a rule uses 0 as reference for the window's own client area.
  if (id == 0 || m_state == kDetached) return 0;
  CLayoutControl* control = NULL;
  // Adding an id again changes its flags in the existing record, so the rules for it remain valid.
  if (!m_controls.Lookup(id, control)) {
    control = new CLayoutControl;
    m_controls.SetAt(id, control);
  }
  control->id = id;
  control->flags = flags;
  control->sizeArg = sizeArg;
  // A top of -1 marks the rectangle as not measured; MeasureControl then fetches it when a rule
  // first needs it.
  control->cached.SetRect(-1, -1, -1, -1);
  // What the rules want, as opposed to what is shown: HideOverlapping may hide the control for a
  // while and uses this to know whether it may come back.
  control->visible = 1;
  // Unknown again, since the new flags may make an edge draggable. The next mouse move searches
  // and stores 0 or 1.
  m_splitterPresence = -1;
  if ((flags & kLayoutTransparent) && WindowExists()) {
    HWND item = ::GetDlgItem(m_pWnd->m_hWnd, id);
    if (item != NULL) {
      ::SetWindowLongA(item, GWL_EXSTYLE, ::GetWindowLongA(item, GWL_EXSTYLE) | WS_EX_TRANSPARENT);
    }
  }
  return 1;
}

// Rules run in the order in which they are added. Nothing is inserted or taken out later, so the
// index returned stays good for SetJumpRule. The label -1 marks a placing rule as opposed to a
// jump.
int CLayoutManager::AppendRule(int id, int referenceId, int sourceCode, int targetCode,
                               int offset) {
  CLayoutRule* rule = new CLayoutRule;
  rule->condition = 0;
  rule->controlId = id;
  rule->referenceId = referenceId;
  rule->sourceCode = sourceCode;
  rule->targetCode = targetCode;
  rule->offset = offset;
  rule->label = -1;
  return m_rules.Add(rule);
}

// The Align methods tie an edge to the same edge of the reference: AlignRight(id, 0, -10) in a
// client area 300 wide puts the right edge at 290.
int CLayoutManager::AlignLeft(int id, int referenceId, int offset) {
  return AppendRule(id, referenceId, kEdgeLeft, kEdgeLeft, offset);
}
int CLayoutManager::AlignRight(int id, int referenceId, int offset) {
  return AppendRule(id, referenceId, kEdgeRight, kEdgeRight, offset);
}
int CLayoutManager::AlignTop(int id, int referenceId, int offset) {
  return AppendRule(id, referenceId, kEdgeTop, kEdgeTop, offset);
}
int CLayoutManager::AlignBottom(int id, int referenceId, int offset) {
  return AppendRule(id, referenceId, kEdgeBottom, kEdgeBottom, offset);
}
// The Attach methods tie an edge to a chosen edge of the reference: AttachTop(id, other,
// kEdgeBottom, 8) puts the top at 48 when the other control ends at 40.
int CLayoutManager::AttachLeft(int id, int referenceId, int sourceEdge, int offset) {
  return AppendRule(id, referenceId, sourceEdge, kEdgeLeft, offset);
}
int CLayoutManager::AttachRight(int id, int referenceId, int sourceEdge, int offset) {
  return AppendRule(id, referenceId, sourceEdge, kEdgeRight, offset);
}
int CLayoutManager::AttachTop(int id, int referenceId, int sourceEdge, int offset) {
  return AppendRule(id, referenceId, sourceEdge, kEdgeTop, offset);
}
int CLayoutManager::AttachBottom(int id, int referenceId, int sourceEdge, int offset) {
  return AppendRule(id, referenceId, sourceEdge, kEdgeBottom, offset);
}
// The corner methods add two rules and return the index of the first; the second has the index
// after it.
int CLayoutManager::AlignTopLeft(int id, int referenceId, int offset) {
  const int first = AlignLeft(id, referenceId, offset);
  AlignTop(id, referenceId, offset);
  return first;
}
// A positive offset leads inward from the corner here, hence the changed sign for the bottom: 10
// in a client area 200 high gives a left of 10 and a bottom of 190.
int CLayoutManager::AlignBottomLeft(int id, int referenceId, int offset) {
  const int first = AlignLeft(id, referenceId, offset);
  AlignBottom(id, referenceId, -offset);
  return first;
}
int CLayoutManager::AlignTopRight(int id, int referenceId, int offset) {
  const int first = AlignRight(id, referenceId, -offset);
  AlignTop(id, referenceId, offset);
  return first;
}
// Both offsets are added as given: -10 in a client area of 300 x 200 puts the corner at (290,
// 190).
int CLayoutManager::AlignBottomRight(int id, int referenceId, int offset) {
  const int first = AlignRight(id, referenceId, offset);
  AlignBottom(id, referenceId, offset);
  return first;
}

// The offset 0 is what makes ApplyLayout hide the control; any other value would show it.
int CLayoutManager::AddHideRule(int id) { return AppendRule(id, 0, kEdgeVisibility, kEdgeVisibility, 0); }

// The label may be set before or after this call, because it is looked up when the rules run.
// While it is unknown the jump does nothing and the next rule follows.
int CLayoutManager::AddJumpRule(int label) {
  const int index = AppendRule(0, 0, 0, 0, 0);
  m_rules[index]->label = label;
  return index;
}

// The label stands for the number of rules so far, which is the index of the rule added next. A
// label set after the last rule ends the pass.
int CLayoutManager::SetJumpTarget(int label) {
  const int count = m_rules.GetSize();
  m_labels.SetAt(label, count);
  return count;
}

// Turns an existing rule into a jump and lays out at once, so whole groups of rules can be
// switched on and off. With the label -1 the rule names no control and is passed over.
int CLayoutManager::SetJumpRule(int index, int label) {
  if (index < 0 || index >= m_rules.GetSize()) return 0;
  CLayoutRule* rule = m_rules[index];
  rule->condition = rule->controlId = rule->referenceId = 0;
  rule->sourceCode = rule->targetCode = rule->offset = 0;
  rule->label = label;
  ApplyLayout(0, 1);
  return 1;
}

CLayoutControl* CLayoutManager::FindControl(int id) const {
  CLayoutControl* control = NULL;
  return m_controls.Lookup(id, control) ? control : NULL;
}

// The control's cached rectangle, measured (client coordinates) when it has
// none yet. FALSE when the control does not exist.
BOOL CLayoutManager::MeasureControl(CLayoutControl* control) {
  if (control->cached.top != -1) return TRUE;
  HWND item = ::GetDlgItem(m_pWnd->m_hWnd, control->id);
  if (item == NULL) return FALSE;
  CRect rect;
  ::GetWindowRect(item, &rect);
  ::MapWindowPoints(NULL, m_pWnd->m_hWnd, (LPPOINT)&rect, 2);
  control->cached = rect;
  return TRUE;
}

BOOL CLayoutManager::ReferenceRect(int referenceId, CRect& rect) {
  if (referenceId == 0) {
    // Worked out from the stored window rectangle, not asked from the window, because during a
    // sizing message the window still has its old size. A rectangle of 316 x 239 with margins of
    // 8, 8, 31 and 8 gives a client area of 300 x 200.
    rect.SetRect(0, 0, m_windowRect.Width() - m_marginLeft - m_marginRight,
                 m_windowRect.Height() - m_marginTop - m_marginBottom);
    return TRUE;
  }
  CLayoutControl* reference = FindControl(referenceId);
  if (reference == NULL || !MeasureControl(reference)) return FALSE;
  rect = reference->cached;
  return TRUE;
}

// Picks the rectangle whose width and height a control keeps when one of its edges is placed: its
// own, a square with sizeArg as its side in pixels, or that of the control with the id sizeArg.
// FALSE makes the caller skip the rule.
BOOL CLayoutManager::SizeSource(const CLayoutControl* control, const CRect& own, CRect& source) {
  if (control->sizeArg == 0) {
    source = own;
    return TRUE;
  }
  if (control->flags & kLayoutSquare) {
    source.SetRect(0, 0, control->sizeArg, control->sizeArg);
    return TRUE;
  }
  CLayoutControl* other = FindControl(control->sizeArg);
  if (other == NULL || !MeasureControl(other)) return FALSE;
  source = other->cached;
  return TRUE;
}

// The first matching bit decides, in the order of the tests; the bound bits are ignored here. For
// a centre, a reference from 100 to 150 gives 125 plus the offset. Without a matching bit the
// offset alone is the value.
int CLayoutManager::RuleValue(int sourceCode, const CRect& reference, int offset) const {
  int value = 0;
  if (sourceCode & kEdgeLeft) {
    value = reference.left;
  } else if (sourceCode & kEdgeRight) {
    value = reference.right;
  } else if (sourceCode & kEdgeTop) {
    value = reference.top;
  } else if (sourceCode & kEdgeBottom) {
    value = reference.bottom;
  } else if (sourceCode & kEdgeWidth) {
    value = reference.Width();
  } else if (sourceCode & kEdgeHeight) {
    value = reference.Height();
  } else if (sourceCode & kEdgeCentreX) {
    value = reference.left + reference.Width() / 2;
  } else if (sourceCode & kEdgeCentreY) {
    value = reference.top + reference.Height() / 2;
  }
  return value + offset;
}

// Works on the caller's copy of the rectangle. A result of 1 means that a bound was not exceeded
// and the caller drops the copy, including edges already changed in it.
int CLayoutManager::ApplyTarget(const CLayoutRule& rule, const CLayoutControl& control,
                                const CRect& source, int value, CRect& target,
                                int* changed) const {
  const int code = rule.targetCode;
  const int flags = control.flags;
  // A bounded rule applies only while the edge it places is beyond its
  // bound; one that applies asks for another pass.
  auto outOfBound = [&](int coordinate) {
    // With an upper bound of 200 an edge at 150 is left alone, while one at 250 is pulled back to
    // 200. The lower bound is the mirror image.
    if ((rule.sourceCode & kLayoutUpperBound) && coordinate < value) return true;
    if ((rule.sourceCode & kLayoutLowerBound) && coordinate > value) return true;
    if (rule.sourceCode & (kLayoutUpperBound | kLayoutLowerBound)) *changed = 1;
    return false;
  };
  if (code & kEdgeLeft) {
    if (outOfBound(target.left)) return 1;
    target.left = value;
    // Keeping the width moves the opposite edge along: a left of 20 and a source width of 100 give
    // a right of 120. Without the flag that edge stays and the control stretches.
    if (flags & kLayoutKeepWidth) target.right = value + source.Width();
  }
  if (code & kEdgeRight) {
    if (outOfBound(target.right)) return 1;
    target.right = value;
    if (flags & kLayoutKeepWidth) target.left = target.right - source.Width();
  }
  if (code & kEdgeTop) {
    if (outOfBound(target.top)) return 1;
    target.top = value;
    if (flags & kLayoutKeepHeight) target.bottom = value + source.Height();
  }
  if (code & kEdgeBottom) {
    if (outOfBound(target.bottom)) return 1;
    target.bottom = value;
    if (flags & kLayoutKeepHeight) target.top = value - source.Height();
  }
  if (code & kEdgeWidth) {
    // A new width leaves one side in place: the right one with this flag, else the left one.
    // Heights work alike with top and bottom.
    if (flags & kLayoutWidthMovesLeft) {
      target.left = target.right - value;
    } else {
      target.right = target.left + value;
    }
  }
  if (code & kEdgeHeight) {
    if (flags & kLayoutHeightMovesTop) {
      target.top = target.bottom - value;
    } else {
      target.bottom = target.top + value;
    }
  }
  if (code & kEdgeCentreX) {
    target.left = value - target.Width() / 2;
    target.right = target.left + source.Width();
  }
  if (code & kEdgeCentreY) {
    target.top = value - target.Height() / 2;
    target.bottom = target.top + source.Height();
  }
  return 0;
}

// Runs the rules in order, each reading the rectangles that earlier ones have left in the cache,
// so a control has to be placed before others refer to it. With remeasure the cache is dropped
// first, and with constrain set to 0 bounded rules are skipped. The result is that of FitWindow.
int CLayoutManager::ApplyLayout(int remeasure, int constrain) {
  if (m_state != kActive || !WindowExists()) return 0;
  if (!(m_flags & (kLayoutRules | kLayoutStartSize | kLayoutFixedWidth | kLayoutFixedHeight))) {
    return 0;
  }
  if (remeasure) {
    POSITION pos = m_controls.GetStartPosition();
    while (pos != NULL) {
      int id = 0;
      CLayoutControl* control = NULL;
      m_controls.GetNextAssoc(pos, id, control);
      control->cached.SetRect(-1, -1, -1, -1);
    }
  }
  CRect client;
  ReferenceRect(0, client);
  // Remembered so that the WM_SIZE for this same size needs no second pass.
  m_laidOutSize = client.Size();
  int changed = 0;
  const int count = m_rules.GetSize();
  // Ten rules allow 16 * 11 = 176 steps, jumps included.
  int steps = kStepsPerRule * (count + 1);
  for (int index = 0; index < count && steps-- > 0;) {
    const CLayoutRule& rule = *m_rules[index++];
    if (rule.label != -1) {
      int target = 0;
      if (m_labels.Lookup(rule.label, target)) index = target;
      continue;
    }
    CRect reference;
    if (!ReferenceRect(rule.referenceId, reference)) continue;
    CLayoutControl* control = rule.controlId != 0 ? FindControl(rule.controlId) : NULL;
    // A rule has no effect for a control that was not added with AddControl, even if the window
    // has one with that id.
    if (control == NULL) continue;
    HWND item = ::GetDlgItem(m_pWnd->m_hWnd, rule.controlId);
    if (item == NULL || !MeasureControl(control)) continue;
    CRect target = control->cached;
    CRect source;
    if (!SizeSource(control, target, source)) continue;
    if ((rule.sourceCode & (kLayoutUpperBound | kLayoutLowerBound)) && !constrain) continue;
    if (rule.sourceCode & kEdgeVisibility) {
      if (rule.offset == 0) {
        // ShowWindow is called only when the style differs, so an unchanged control does not
        // flicker.
        if (HasVisibleStyle(item)) ::ShowWindow(item, SW_HIDE);
        control->visible = 0;
      } else {
        if (!HasVisibleStyle(item)) ::ShowWindow(item, SW_SHOW);
        control->visible = 1;
      }
      continue;
    }
    const int value = RuleValue(rule.sourceCode, reference, rule.offset);
    if (ApplyTarget(rule, *control, source, value, target, &changed)) continue;
    // The cache is updated together with the control, since later rules read it. The move itself
    // does not paint; Repaint does that once at the end.
    control->cached = target;
    ::MoveWindow(item, target.left, target.top, target.Width(), target.Height(), FALSE);
  }
  // Runs the other rules again so that they follow the edges a bound has moved. Bounded rules are
  // left out of that pass, so there is no third one.
  if (changed) return ApplyLayout(0, 0);
  HideOverlapping(1);
  const int fit = FitWindow(remeasure);
  Repaint();
  return fit;
}

// Hides controls marked with kLayoutHideOverlap that leave the client area or cover another
// control, and shows them again once there is room. During the first show it does nothing;
// FirstShow calls it at the end with the test off, so that hidden neighbours count as well.
void CLayoutManager::HideOverlapping(int visibilityTest) {
  if (m_firstShowNesting > 0 || !WindowExists()) return;
  CRect client;
  m_pWnd->GetClientRect(&client);
  POSITION pos = m_controls.GetStartPosition();
  while (pos != NULL) {
    int id = 0;
    CLayoutControl* control = NULL;
    m_controls.GetNextAssoc(pos, id, control);
    if (!(control->flags & kLayoutHideOverlap)) continue;
    HWND item = ::GetDlgItem(m_pWnd->m_hWnd, id);
    if (item == NULL || !MeasureControl(control)) continue;
    const CRect& rect = control->cached;
    BOOL overlaps = rect.left < 0 || rect.top < 0 || rect.right > client.Width() ||
                    rect.bottom > client.Height();
    POSITION other = m_controls.GetStartPosition();
    while (!overlaps && other != NULL) {
      int otherId = 0;
      CLayoutControl* next = NULL;
      m_controls.GetNextAssoc(other, otherId, next);
      // Leaves out the control itself and, with their left of -1, controls that have not been
      // measured. The position has already advanced, so continue cannot loop on the same entry.
      if (next == control || next->cached.left <= 0) continue;
      if (visibilityTest) {
        HWND otherItem = ::GetDlgItem(m_pWnd->m_hWnd, otherId);
        if (otherItem == NULL || !HasVisibleStyle(otherItem)) continue;
      }
      CRect common;
      overlaps = common.IntersectRect(&rect, &next->cached);
    }
    const BOOL shown = HasVisibleStyle(item);
    if (overlaps && shown) {
      ::ShowWindow(item, SW_HIDE);
    } else if (!overlaps && !shown && control->visible) {
      ::ShowWindow(item, SW_SHOW);
    }
  }
}

// Applies the size limits to the window after a layout. Called from within HandleMessage, the
// messages that MoveWindow sends are passed over by this manager, so m_windowRect has to be set by
// hand.
int CLayoutManager::FitWindow(int fromActualRect) {
  if (m_state != kActive || !WindowExists() || !m_pWnd->IsWindowVisible()) return 0;
  if (!(m_flags & kLayoutSizeChecks)) return 0;
  CRect rect = fromActualRect ? CurrentWindowRect(m_pWnd->m_hWnd) : m_windowRect;
  const int result = ConstrainRect(rect, 1);
  if (result != 0 && !rect.EqualRect(&m_windowRect)) {
    m_pWnd->MoveWindow(&rect, TRUE);
    m_windowRect = rect;
  }
  return result;
}

// Corrects a rectangle in steps: size first, because the later ones move it by its edges, then the
// work area, then the neighbours. The returned bits tell which of them changed something. With
// visibilityTest a hidden window is left alone.
int CLayoutManager::ConstrainRect(RECT& rect, int visibilityTest) {
  if (m_state == kDetached || !WindowExists() || !(m_flags & kLayoutSizeChecks)) return 0;
  if (visibilityTest && !m_pWnd->IsWindowVisible()) return 0;
  if (IsRectEmpty(&rect)) return 0;
  const RECT before = rect;
  const int minWidth = m_minSize.Width();
  const int minHeight = m_minSize.Height();
  // Growth goes to the right and down: a rectangle from 50 to 200 with a minimum width of 200 ends
  // at 250.
  if (rect.bottom - rect.top < minHeight) rect.bottom = rect.top + minHeight;
  if (rect.right - rect.left < minWidth) rect.right = rect.left + minWidth;
  if ((m_flags & kLayoutFixedHeight) && minHeight > 0) rect.bottom = rect.top + minHeight;
  if ((m_flags & kLayoutFixedWidth) && minWidth > 0) rect.right = rect.left + minWidth;
  // Taken before the moves below, so this bit stands for a change of size alone; WM_SIZING depends
  // on that.
  int result = EqualRect(&rect, &before) ? 0 : kConstrainSizeLimited;
  if (!m_maximised) {
    const int moved = (m_flags & kLayoutKeepOnScreen) ? KeepRectInWorkArea(rect, m_snapDistance)
                                                      : SnapRectToWorkArea(rect, m_snapDistance);
    if (moved) result |= kConstrainWorkArea;
  }
  // A negative distance turns off the snapping to other windows, while the work area has already
  // been respected.
  if (m_snapDistance < 0) return result;
  if (SnapToOtherWindows(rect)) result |= kConstrainSnapped;
  // A box kept on the screen snaps to another window only as far as it
  // stays whole on the work area.
  if ((m_flags & kLayoutKeepOnScreen) && !m_maximised && KeepRectInWorkArea(rect, 0)) {
    result |= kConstrainWorkArea;
  }
  return result;
}

int CLayoutManager::SnapToOtherWindows(RECT& rect) {
  const int distance = m_snapDistance;
  int snapped = 0;
  CListLock lock;
  const std::vector<ManagedWindow>& list = ManagedList();
  for (size_t i = 0; i < list.size(); ++i) {
    const ManagedWindow& entry = list[i];
    if (entry.manager == this || !::IsWindow(entry.window) || !::IsWindowVisible(entry.window)) {
      continue;
    }
    const CRect other = CurrentWindowRect(entry.window);
    if (other.IsRectEmpty()) continue;
    // Only windows within the distance are considered. Without this, edges in line with a window
    // at the far end of the screen would attract too.
    CRect grown = other;
    grown.InflateRect(distance, distance);
    CRect common;
    if (!common.IntersectRect(&grown, &rect)) continue;
    // The first two calls line up equal edges, left with left and top with top. The last two set
    // the windows side by side: with a distance of 10, a left edge at 405 goes to the other
    // window's right edge at 400.
    snapped |= SnapPair(rect.left, rect.right, other.left, other.right, distance);
    snapped |= SnapPair(rect.top, rect.bottom, other.top, other.bottom, distance);
    snapped |= SnapPair(rect.left, rect.right, other.right, other.left, distance);
    snapped |= SnapPair(rect.top, rect.bottom, other.bottom, other.top, distance);
  }
  return snapped;
}

// Moves the windows that touch oldRect, the place of the dragged window before its move, by the
// same distance.
void CLayoutManager::MoveTouchingWindows(const CRect& oldRect, int dx, int dy) {
  CListLock lock;
  std::vector<ManagedWindow>& list = ManagedList();
  // Only the window the user moves starts a group move; windows moved
  // along keep the marks so that each moves once.
  if (g_groupMoveNesting == 0) {
    for (size_t i = 0; i < list.size(); ++i) list[i].moved = (list[i].manager == this);
  }
  // Keeps the windows moved along from snapping in their own HandleSizing, which would pull them
  // out of the group.
  g_groupMove = 1;
  ++g_groupMoveNesting;
  const DWORD thread = GetCurrentThreadId();
  for (size_t i = 0; i < list.size(); ++i) {
    ManagedWindow& entry = list[i];
    if (entry.moved || !::IsWindow(entry.window) || !::IsWindowVisible(entry.window)) continue;
    const CRect rect = CurrentWindowRect(entry.window);
    if (rect.EqualRect(&oldRect)) continue;
    CRect grown = rect;
    // Windows that merely share an edge have no common area: 0 to 100 and 100 to 200 meet only
    // after one of them has grown by a pixel.
    grown.InflateRect(1, 1);
    CRect common;
    if (!common.IntersectRect(&grown, &oldRect)) continue;
    entry.moved = 1;
    // A window of another thread is moved without waiting for it while
    // the list is locked.
    UINT flags = SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE;
    if (GetWindowThreadProcessId(entry.window, NULL) != thread) flags |= SWP_ASYNCWINDOWPOS;
    ::SetWindowPos(entry.window, NULL, rect.left + dx, rect.top + dy, 0, 0, flags);
  }
  --g_groupMoveNesting;
}

// Measures the frame around the client area, which ReferenceRect subtracts from the window
// rectangle. If the client area reaches past the window on the right or at the bottom, both
// margins of that direction count as 0.
void CLayoutManager::UpdateFrameMargins() {
  if (!WindowExists()) return;
  CRect window = CurrentWindowRect(m_pWnd->m_hWnd);
  CRect client;
  m_pWnd->GetClientRect(&client);
  m_pWnd->ClientToScreen(&client);
  m_marginLeft = client.left - window.left;
  m_marginRight = window.right - client.right;
  m_marginTop = client.top - window.top;
  m_marginBottom = window.bottom - client.bottom;
  if (m_marginRight < 0) m_marginLeft = m_marginRight = 0;
  if (m_marginBottom < 0) m_marginTop = m_marginBottom = 0;
}

void CLayoutManager::Repaint() {
  if (!WindowExists()) return;
  HWND window = m_pWnd->m_hWnd;
  const UINT redraw = RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW;
  // The window clips its children, so its background does not touch them. They are redrawn
  // afterwards, frames included.
  if (m_flags & kLayoutClipChildren) {
    ::RedrawWindow(window, NULL, NULL, redraw);
    RedrawControls(redraw | RDW_FRAME);
    return;
  }
  if ((m_flags & kLayoutPlainRepaint) || IsSlowMachine()) {
    ::RedrawWindow(window, NULL, NULL, redraw);
    return;
  }
  if (!::IsWindowVisible(window)) return;
  // The window's own background is drawn off-screen and copied in one go,
  // around its controls; the moved controls then paint themselves once.
  // (The controls are not printed along: not every system prints child
  // windows for WM_PRINT.)
  CRect client;
  ::GetClientRect(window, &client);
  // The clipping keeps the copied background off the child windows.
  HDC target = ::GetDCEx(window, NULL, DCX_CACHE | DCX_CLIPCHILDREN);
  HDC memory = ::CreateCompatibleDC(target);
  // Made from the window's DC: a fresh memory DC holds a monochrome bitmap and would yield another
  // monochrome one.
  HBITMAP bitmap = ::CreateCompatibleBitmap(target, client.Width(), client.Height());
  HGDIOBJ old = ::SelectObject(memory, bitmap);
  ::SendMessageA(window, WM_PRINT, (WPARAM)memory, PRF_CHECKVISIBLE | PRF_CLIENT | PRF_ERASEBKGND);
  ::BitBlt(target, 0, 0, client.Width(), client.Height(), memory, 0, 0, SRCCOPY);
  ::SelectObject(memory, old);
  ::DeleteObject(bitmap);
  ::DeleteDC(memory);
  ::ReleaseDC(window, target);
  ::ValidateRect(window, NULL);
  RedrawControls(redraw | RDW_FRAME);
}

void CLayoutManager::RedrawControls(UINT flags) {
  POSITION pos = m_controls.GetStartPosition();
  while (pos != NULL) {
    int id = 0;
    CLayoutControl* control = NULL;
    m_controls.GetNextAssoc(pos, id, control);
    HWND item = ::GetDlgItem(m_pWnd->m_hWnd, id);
    if (item != NULL && ::IsWindowVisible(item)) ::RedrawWindow(item, NULL, NULL, flags);
  }
}

// The part after the last backslash is the value's name: "Software\Sample\Main" gives the key
// "Software\Sample" and the value "Main". Without a backslash there is no placement, and both
// loading and saving do nothing.
BOOL CLayoutManager::SplitPath(CString& key, CString& value) const {
  const int slash = m_registryPath.ReverseFind('\\');
  if (slash < 0) return FALSE;
  key = m_registryPath.Left(slash);
  value = m_registryPath.Mid(slash + 1);
  return TRUE;
}

void CLayoutManager::LoadPlacement() {
  CString keyName, valueName;
  if (!SplitPath(keyName, valueName)) return;
  CRegistryKey key;
  if (key.Open(m_root, keyName, KEY_READ) != ERROR_SUCCESS) return;
  // The buffer has one byte more than the query may fill, and it is zeroed, so the text is
  // terminated even if the stored value is not.
  char text[kPlacementMax + 1] = {0};
  ULONG chars = kPlacementMax;
  if (key.QueryStringValue(valueName, text, &chars) != ERROR_SUCCESS) return;
  if (strstr(text, "{MAX}") != NULL) m_maximised = 1;
  int numbers[4];
  const char* position = text;
  // Takes the numbers after the first four braces: "x={10};y={20};x1={310};y1={220}" becomes a
  // window of 300 x 200 at (10, 20). SavePlacement appends {MAX} at the end, so it does not get in
  // the way. If a number is missing, the rectangle stays as it was.
  for (int i = 0; i < 4; ++i) {
    position = strchr(position, '{');
    if (position == NULL || !ReadInteger(++position, &numbers[i])) return;
  }
  m_windowRect.SetRect(numbers[0], numbers[1], numbers[2], numbers[3]);
}

void CLayoutManager::SavePlacement() {
  // A window that was never shown has no placement of its own and must not overwrite the stored
  // one.
  if (m_state != kActive) return;
  CString keyName, valueName;
  if (!SplitPath(keyName, valueName)) return;
  // A minimised or destroyed window gives no useful rectangle, so the one last known is written
  // instead.
  if (WindowExists() && !m_pWnd->IsIconic()) {
    m_windowRect = CurrentWindowRect(m_pWnd->m_hWnd);
    m_maximised = m_pWnd->IsZoomed() ? 1 : 0;
  }
  if (m_windowRect.IsRectEmpty()) return;
  CString text = FormatString("x={%i};y={%i};x1={%i};y1={%i}", (int)m_windowRect.left,
                              (int)m_windowRect.top, (int)m_windowRect.right,
                              (int)m_windowRect.bottom);
  if (m_maximised) text += "{MAX}";
  CRegistryKey key;
  if (key.Create(m_root, keyName) != ERROR_SUCCESS) return;
  key.SetStringValue(valueName, text);
}

// Settles the window's first place and makes the manager active. It is called from HandleMessage,
// so the messages caused by moving and maximising here pass the manager by.
void CLayoutManager::FirstShow() {
  ++m_firstShowNesting;
  LoadPlacement();
  // Has to be set before the layout below, because ApplyLayout does nothing in another state.
  m_state = kActive;
  if (m_windowRect.IsRectEmpty()) m_windowRect = CurrentWindowRect(m_pWnd->m_hWnd);
  // The stored position is kept, but the size starts from the minimum size where that is set.
  if (m_flags & kLayoutStartSize) {
    if (m_minSize.Width() > 0) m_windowRect.right = m_windowRect.left + m_minSize.Width();
    if (m_minSize.Height() > 0) m_windowRect.bottom = m_windowRect.top + m_minSize.Height();
  }
  if (m_flags & kLayoutAtCursor) {
    POINT cursor;
    ::GetCursorPos(&cursor);
    const int halfWidth = m_windowRect.Width() / 2;
    const int halfHeight = m_windowRect.Height() / 2;
    // A window of 300 x 200 with the pointer at (500, 400) gets (350, 300, 650, 500).
    m_windowRect.SetRect(cursor.x - halfWidth, cursor.y - halfHeight, cursor.x + halfWidth,
                         cursor.y + halfHeight);
    // Asked for where the pointer is (a tray icon's corner, say): whole on
    // the screen.
    KeepRectInWorkArea(m_windowRect, 0);
  }
  CRect rect = m_windowRect;
  // Without the visibility test, as the window may still be hidden at this point.
  ConstrainRect(rect, 0);
  m_windowRect = rect;
  m_pWnd->MoveWindow(&rect, TRUE);
  Repaint();
  if (m_maximised) {
    m_pWnd->SendMessage(WM_SYSCOMMAND, SC_MAXIMIZE);
    // The maximising passed by this manager: lay out for the size it gave.
    if (m_pWnd->IsZoomed()) m_windowRect = CurrentWindowRect(m_pWnd->m_hWnd);
  }
  // The margins have to be known before the rules run, since the client area is computed from
  // them, and maximising can change the frame.
  UpdateFrameMargins();
  ApplyLayout(0, 1);
  --m_firstShowNesting;
  HideOverlapping(0);
}

void CLayoutManager::Relayout(int force) {
  // When the system drags just an outline, the window keeps its size until the drag ends, so only
  // forced calls lay out.
  if (force || DragsFullWindows()) ApplyLayout(0, 1);
}

int CLayoutManager::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  *result = 0;
  // Layout work sends the window further messages. They return here at once, so that no pass
  // starts within another.
  if (m_reentry > 0) return 0;
  InterlockedIncrement(&m_reentry);
  int handled = 0;
  // These messages are taken as the first showing. The same message then goes on below, now in the
  // active state.
  if (m_state == kWaitingFirstShow && WindowExists()) {
    if ((message == WM_SHOWWINDOW && wParam == 1) || message == WM_ACTIVATE ||
        message == WM_NCCREATE || message == WM_WINDOWPOSCHANGED) {
      FirstShow();
    }
  }
  if (m_state == kActive) {
    switch (message) {
      case WM_DESTROY:
      case WM_CLOSE:
        SavePlacement();
        break;
      case WM_SYSCOMMAND:
        // The system uses the low four bits of the command itself, so they are masked off. The
        // state is noted before the window changes, so that ConstrainRect leaves the maximised
        // size alone.
        if ((wParam & 0xFFF0) == SC_MAXIMIZE) m_maximised = 1;
        if ((wParam & 0xFFF0) == SC_RESTORE) m_maximised = 0;
        break;
      case WM_WINDOWPOSCHANGING:
      case WM_SIZE:
      case WM_SIZING:
        handled = HandleSizing(message, wParam, lParam);
        if (message == WM_SIZING) *result = TRUE;
        break;
      default:
        handled = HandleSplitter(message, wParam, lParam);
        break;
    }
  }
  InterlockedDecrement(&m_reentry);
  return handled;
}

int CLayoutManager::HandleSizing(UINT message, WPARAM wParam, LPARAM lParam) {
  HWND window = m_pWnd->m_hWnd;
  if (!::IsWindow(window)) return 1;
  const BOOL visible = ::IsWindowVisible(window);
  const BOOL lockedPosition = message == WM_WINDOWPOSCHANGING && (m_flags & kLayoutLockRect);
  const BOOL lockedSize = message != WM_WINDOWPOSCHANGING && (m_flags & kLayoutStartSize);
  // A locked window gets its stored rectangle written back into the request. A hidden one is let
  // through, so it can still be placed before it is shown.
  if (visible && (lockedPosition || lockedSize)) {
    if (message == WM_WINDOWPOSCHANGING) {
      WINDOWPOS* pos = (WINDOWPOS*)lParam;
      pos->x = m_windowRect.left;
      pos->y = m_windowRect.top;
      pos->cx = m_windowRect.Width();
      pos->cy = m_windowRect.Height();
    } else if (message == WM_SIZING) {
      *(RECT*)lParam = m_windowRect;
    }
    Relayout(message == WM_SIZE);
    return 1;
  }
  const BOOL groupKeys = KeyHeld(VK_CONTROL) && KeyHeld(VK_MENU);
  if (!groupKeys) g_groupMove = 0;
  switch (message) {
    case WM_WINDOWPOSCHANGING: {
      WINDOWPOS* pos = (WINDOWPOS*)lParam;
      // Neither place nor size changes, for instance when only the stacking order does.
      if ((pos->flags & SWP_NOMOVE) && (pos->flags & SWP_NOSIZE)) return 1;
      // A minimised or maximised window is placed by the system.
      const BOOL systemPlaced = ::IsIconic(window) || ::IsZoomed(window);
      const CRect proposed = ProposedRect(window, pos);
      if (groupKeys && !proposed.IsRectEmpty() && proposed.TopLeft() != m_windowRect.TopLeft() &&
          !(pos->flags & (SWP_NOMOVE | SWP_NOSIZE | SWP_NOSENDCHANGING))) {
        const CRect current = CurrentWindowRect(window);
        MoveTouchingWindows(current, proposed.left - current.left, proposed.top - current.top);
      }
      if (proposed.Width() == 0 || proposed.Height() == 0 || ::IsIconic(window)) return 1;
      // Holding Shift lets the user place the window freely, with no snapping or limits.
      if (!g_groupMove && !KeyHeld(VK_SHIFT) && !systemPlaced) {
        CRect constrained = proposed;
        if (ConstrainRect(constrained, 1) && !constrained.EqualRect(&proposed)) {
          // The system ignores the coordinates while these flags are set, so a correction has to
          // clear them. All four values are then filled in, because the request may have left them
          // undefined.
          if (constrained.TopLeft() != proposed.TopLeft()) pos->flags &= ~SWP_NOMOVE;
          if (constrained.Size() != proposed.Size()) pos->flags &= ~SWP_NOSIZE;
          pos->x = constrained.left;
          pos->y = constrained.top;
          pos->cx = constrained.Width();
          pos->cy = constrained.Height();
        }
      }
      if (!proposed.IsRectEmpty() && !proposed.EqualRect(&m_windowRect)) m_windowRect = proposed;
      return 1;
    }
    case WM_SIZING: {
      RECT* rect = (RECT*)lParam;
      if (EqualRect(rect, &m_windowRect)) return 1;
      // The rectangle has already been corrected in place at its limit, so there is nothing to lay
      // out; a WM_SIZE follows if the size does change.
      if (ConstrainRect(*rect, 1) & kConstrainSizeLimited) return 1;
      m_windowRect = *rect;
      Relayout(0);
      return 1;
    }
    case WM_SIZE: {
      // A minimised window has no client area worth laying out, and its rectangle must not replace
      // the real one.
      if (wParam == SIZE_MINIMIZED) return 1;
      const int width = LOWORD(lParam);
      const int height = HIWORD(lParam);
      // A size that the last pass laid out already needs no other pass.
      if (width == m_laidOutSize.cx && height == m_laidOutSize.cy) return 1;
      m_windowRect = CurrentWindowRect(window);
      // The frame may have changed with the size (a menu bar that wraps).
      UpdateFrameMargins();
      Relayout(1);
      return 1;
    }
  }
  return 1;
}

int CLayoutManager::HandleSplitter(UINT message, WPARAM wParam, LPARAM lParam) {
  (void)wParam;
  // Signed, because with the mouse captured the coordinates turn negative left of or above the
  // client area.
  const CPoint mouse((short)LOWORD(lParam), (short)HIWORD(lParam));
  switch (message) {
    case WM_MOUSEMOVE:
      if (m_dragging) {
        if (g_splitterStart.x == -1 || m_hoverControl == NULL) return 0;
        if (mouse.x < 0 || mouse.y < 0 || mouse.x >= m_windowRect.Width() ||
            mouse.y >= m_windowRect.Height()) {
          return 0;
        }
        // The drag changes the cached rectangle, and the forced layout then makes the other
        // controls follow by their rules. From a start at x = 200, a pointer at 212 moves a right
        // edge from 300 to 312.
        CRect& rect = m_hoverControl->cached;
        const int dx = mouse.x - g_splitterStart.x;
        const int dy = mouse.y - g_splitterStart.y;
        if (m_hoverEdge == 0) rect.left += dx;
        if (m_hoverEdge == 1) rect.right += dx;
        if (m_hoverEdge == 2) rect.top += dy;
        if (m_hoverEdge == 3) rect.bottom += dy;
        // The next move is measured from here, so each step is added once.
        g_splitterStart = mouse;
        HWND item = ::GetDlgItem(m_pWnd->m_hWnd, m_hoverControl->id);
        if (item != NULL) ::MoveWindow(item, rect.left, rect.top, rect.Width(), rect.Height(), TRUE);
        m_windowRect = CurrentWindowRect(m_pWnd->m_hWnd);
        Relayout(1);
        return 1;
      }
      // Once a search has found no draggable edge, mouse moves cost nothing until AddControl
      // resets the mark.
      if (m_splitterPresence != 0) FindHoverEdge(mouse);
      return 0;
    case WM_LBUTTONDOWN:
      if (m_hoverControl == NULL || m_hoverEdge == -1) return 0;
      g_splitterStart = mouse;
      // Keeps the moves and the release coming when the pointer leaves the window.
      m_pWnd->SetCapture();
      ::SetCursor(::LoadCursor(NULL, m_hoverEdge < 2 ? IDC_SIZEWE : IDC_SIZENS));
      m_dragging = 1;
      return 1;
    case WM_LBUTTONUP:
      g_groupMove = 0;
      if (!m_dragging) return 0;
      if (m_previousCursor != NULL) ::SetCursor(m_previousCursor);
      m_previousCursor = NULL;
      g_splitterStart = CPoint(-1, -1);
      m_dragging = 0;
      ::ReleaseCapture();
      return 1;
  }
  return 0;
}

// Looks for a draggable edge less than 5 pixels from the mouse and shows the matching cursor. The
// edge is numbered 0 left, 1 right, 2 top, 3 bottom, so values below 2 move sideways. The first
// control found wins, and at a corner the left or right edge comes before the top or bottom.
void CLayoutManager::FindHoverEdge(const CPoint& mouse) {
  const int edgeFlags = kLayoutDragLeft | kLayoutDragRight | kLayoutDragTop | kLayoutDragBottom;
  int presence = 0;
  m_hoverEdge = -1;
  m_hoverControl = NULL;
  POSITION pos = m_controls.GetStartPosition();
  while (pos != NULL) {
    int id = 0;
    CLayoutControl* control = NULL;
    m_controls.GetNextAssoc(pos, id, control);
    if (!(control->flags & edgeFlags)) continue;
    presence = 1;
    if (m_hoverEdge != -1 || !MeasureControl(control)) continue;
    const CRect& rect = control->cached;
    const BOOL acrossY = mouse.y > rect.top && mouse.y < rect.bottom;
    const BOOL acrossX = mouse.x > rect.left && mouse.x < rect.right;
    int edge = -1;
    if ((control->flags & kLayoutDragLeft) && acrossY && Near(rect.left, mouse.x, kSplitterGrab)) {
      edge = 0;
    } else if ((control->flags & kLayoutDragRight) && acrossY &&
               Near(rect.right, mouse.x, kSplitterGrab)) {
      edge = 1;
    } else if ((control->flags & kLayoutDragTop) && acrossX &&
               Near(rect.top, mouse.y, kSplitterGrab)) {
      edge = 2;
    } else if ((control->flags & kLayoutDragBottom) && acrossX &&
               Near(rect.bottom, mouse.y, kSplitterGrab)) {
      edge = 3;
    }
    if (edge != -1) {
      m_hoverEdge = edge;
      m_hoverControl = control;
    }
  }
  m_splitterPresence = presence;
  if (m_hoverEdge != -1) {
    HCURSOR previous = ::SetCursor(::LoadCursor(NULL, m_hoverEdge < 2 ? IDC_SIZEWE : IDC_SIZENS));
    // Only the first cursor is kept. While the mouse moves along an edge, the previous cursor is
    // the sizing arrow itself, which must not be restored later.
    if (m_previousCursor == NULL) m_previousCursor = previous;
  } else if (m_previousCursor != NULL) {
    ::SetCursor(m_previousCursor);
    m_previousCursor = NULL;
  }
}
