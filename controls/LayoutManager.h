// CLayoutManager: the layout of one resizable window.
//
// The window routes every message through HandleMessage before its own
// processing (a message reported as handled goes no further). The manager
// then moves and sizes the window's controls by an ordered list of
// anchoring rules whenever the window changes size, keeps a minimum or
// fixed size, snaps the window to the edges of the work area and of the
// program's other managed windows, lets the user drag control edges like
// splitters, moves touching windows together (Ctrl+Alt while moving) and
// keeps the window's rectangle in the registry as a text value
// "x={l};y={t};x1={r};y1={b}" (with "{MAX}" while maximised).
//
// Use: Attach in the window's initialisation, then SetFlags, AddControl
// for every control that rules name, then the rules. Coordinates of rules
// are client coordinates of the managed window.
#include "classlib/Core.h"
#include "classlib/Win.h"

#ifndef CONTROLS_LAYOUTMANAGER_H
#define CONTROLS_LAYOUTMANAGER_H

// Control flags (AddControl).
enum LayoutControlFlags {
  kLayoutSquare = 0x1,          // size source: a square whose side is the size argument
  kLayoutHideOverlap = 0x4,     // hidden while it overlaps another control or leaves the client area
  kLayoutKeepWidth = 0x8,       // placing the left or right edge keeps the width
  kLayoutKeepHeight = 0x10,     // placing the top or bottom edge keeps the height
  kLayoutWidthMovesLeft = 0x100,   // a width rule moves the left edge
  kLayoutHeightMovesTop = 0x400,   // a height rule moves the top edge
  kLayoutDragLeft = 0x800,      // edges that the mouse can drag
  kLayoutDragRight = 0x1000,
  kLayoutDragTop = 0x2000,
  kLayoutDragBottom = 0x4000,
  kLayoutTransparent = 0x20000  // WS_EX_TRANSPARENT at registration
};

// Edge codes of rules. A source code may carry kLayoutUpperBound (the rule
// applies only while the target edge is at or beyond the value) or
// kLayoutLowerBound (only while it is at or before the value); bounded
// rules apply only in a pass with constraints.
enum LayoutEdges {
  kEdgeVisibility = 0x2,
  kEdgeWidth = 0x8,
  kEdgeHeight = 0x10,
  kEdgeCentreX = 0x20,
  kEdgeCentreY = 0x40,
  kEdgeLeft = 0x80,
  kEdgeRight = 0x100,
  kEdgeTop = 0x200,
  kEdgeBottom = 0x400,
  kLayoutUpperBound = 0x8000,
  kLayoutLowerBound = 0x10000
};

// Mode flags (SetFlags).
enum LayoutModeFlags {
  kLayoutSizeChecks = 0x1,     // minimum size, fixed sizes and snapping
  kLayoutRules = 0x2,          // control rules are applied
  kLayoutStartSize = 0x4,      // start size from the minimum size; sizing keeps the rectangle
  kLayoutFixedWidth = 0x8,
  kLayoutFixedHeight = 0x10,
  kLayoutAtCursor = 0x20,      // centred on the mouse pointer at the first show
  kLayoutPlainRepaint = 0x40,  // repaint by plain invalidation
  kLayoutLockRect = 0x80,      // position and size requests keep the rectangle
  kLayoutClipChildren = 0x100,  // WS_CLIPCHILDREN | WS_CLIPSIBLINGS; repaint control by control
  // Kept whole on the work area whatever the keep-inside switch (which
  // lets notes be dragged partly off the screen) and whatever window it
  // snaps to: for the boxes the user asks for.
  kLayoutKeepOnScreen = 0x200
};

// Bits of ConstrainRect.
enum LayoutConstrainResult {
  kConstrainSnapped = 1,      // snapped to another managed window
  kConstrainWorkArea = 2,     // moved to the work area's edges
  kConstrainSizeLimited = 4   // minimum or fixed size applied
};

struct CLayoutControl {
  int id;
  int flags;
  int sizeArg;   // 0 own size, the side of a square (kLayoutSquare), or a control id
  CRect cached;  // client coordinates; top -1: not measured yet
  int visible;   // 0 after a hide rule hid the control
};

struct CLayoutRule {
  int condition;    // always 0: the rule applies
  int controlId;
  int referenceId;  // 0: the window's client area
  int sourceCode;
  int targetCode;
  int offset;
  int label;        // -1 for an ordinary rule; else a jump to this label
};

class CLayoutManager {
 public:
  CLayoutManager();
  virtual ~CLayoutManager();
  CLayoutManager(const CLayoutManager&) = delete;
  CLayoutManager& operator=(const CLayoutManager&) = delete;

  // registryPath: key and value name joined by a backslash, the value under
  // the key of root ("SOFTWARE\\Quillbeam\\Dekorama\\Wnd_Info"); without a
  // backslash the placement is not remembered. 0 when the window does not
  // exist.
  int Attach(CWnd* window, int snapDistance, HKEY root, const char* registryPath);
  void SetFlags(int flags);
  void SetMinSize(const RECT& rect);
  // 1, or 0 when id is 0 or the manager is not attached. Replaces an
  // earlier record of the same id.
  int AddControl(int id, int flags, int sizeArg);

  // Rule builders: each returns the index of its (first) rule. Offsets are
  // added to the source edge's value.
  int AlignLeft(int id, int referenceId, int offset);
  int AlignRight(int id, int referenceId, int offset);
  int AlignTop(int id, int referenceId, int offset);
  int AlignBottom(int id, int referenceId, int offset);
  int AttachLeft(int id, int referenceId, int sourceEdge, int offset);
  int AttachRight(int id, int referenceId, int sourceEdge, int offset);
  int AttachTop(int id, int referenceId, int sourceEdge, int offset);
  int AttachBottom(int id, int referenceId, int sourceEdge, int offset);
  int AlignTopLeft(int id, int referenceId, int offset);      // left + o, top + o
  int AlignBottomLeft(int id, int referenceId, int offset);   // left + o, bottom - o
  int AlignTopRight(int id, int referenceId, int offset);     // right - o, top + o
  int AlignBottomRight(int id, int referenceId, int offset);  // right + o, bottom + o
  int AddHideRule(int id);
  // A rule that makes the pass continue where the label was defined; a
  // jump to an undefined label does nothing.
  int AddJumpRule(int label);
  // Defines label at the next rule to be appended; returns the rule count.
  int SetJumpTarget(int label);
  // Replaces rule index by a jump to label and lays the window out again;
  // 0 for an index outside the list.
  int SetJumpRule(int index, int label);

  // One layout pass; the result of fitting the window (ConstrainRect bits)
  // or 0 when nothing was done.
  int ApplyLayout(int remeasure, int constrain);
  // 1 when the message is handled: the window then returns *result and
  // does nothing else.
  int HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
  void UpdateFrameMargins();
  // Applies the minimum and fixed sizes and the snapping to rect (screen
  // coordinates); LayoutConstrainResult bits, 0 when nothing changed.
  int ConstrainRect(RECT& rect, int visibilityTest);

  // 0 detached, 1 active, 2 waiting for the first show (placement not yet
  // restored).
  int GetState() const { return m_state; }
  // TRUE while a splitter edge is being dragged.
  BOOL IsDragging() const { return m_dragging != 0; }

  // The manager's idea of where the window is (screen coordinates).
  CRect m_windowRect;
  CRect m_minSize;  // only its width and height count
  int m_maximised;

 protected:
  enum State { kDetached = 0, kActive = 1, kWaitingFirstShow = 2 };

  BOOL WindowExists() const;
  int AppendRule(int id, int referenceId, int sourceCode, int targetCode, int offset);
  CLayoutControl* FindControl(int id) const;
  BOOL MeasureControl(CLayoutControl* control);
  BOOL ReferenceRect(int referenceId, CRect& rect);
  BOOL SizeSource(const CLayoutControl* control, const CRect& own, CRect& source);
  int RuleValue(int sourceCode, const CRect& reference, int offset) const;
  // 1 when the rule was skipped by its bound, else 0; sets *changed for a
  // bounded rule that applied.
  int ApplyTarget(const CLayoutRule& rule, const CLayoutControl& control, const CRect& source,
                  int value, CRect& target, int* changed) const;
  void FirstShow();
  void LoadPlacement();
  void SavePlacement();
  BOOL SplitPath(CString& key, CString& value) const;
  int FitWindow(int fromActualRect);
  void Repaint();
  void RedrawControls(UINT flags);
  void HideOverlapping(int visibilityTest);
  int SnapToOtherWindows(RECT& rect);
  void MoveTouchingWindows(const CRect& oldRect, int dx, int dy);
  int HandleSizing(UINT message, WPARAM wParam, LPARAM lParam);
  int HandleSplitter(UINT message, WPARAM wParam, LPARAM lParam);
  void FindHoverEdge(const CPoint& mouse);
  void Relayout(int force);

  CWnd* m_pWnd;
  int m_marginLeft, m_marginRight, m_marginTop, m_marginBottom;
  int m_state;
  int m_snapDistance;
  int m_firstShowNesting;
  CSize m_laidOutSize;  // client size of the last layout pass
  volatile LONG m_reentry;
  CString m_registryPath;
  int m_flags;
  HKEY m_root;
  CMap<int, int, CLayoutControl*, CLayoutControl*> m_controls;
  CArray<CLayoutRule*, CLayoutRule*> m_rules;
  CMap<int, int, int, int> m_labels;
  // Splitters.
  int m_hoverEdge;  // -1 none; 0 left, 1 right, 2 top, 3 bottom
  int m_dragging;
  CLayoutControl* m_hoverControl;
  int m_splitterPresence;  // -1 unknown, 0 none, 1 some control has a draggable edge
  HCURSOR m_previousCursor;
};

// Moves rect (screen coordinates, in and out) onto the edges of its work
// area when it is within distance of them; in keep-inside mode (one
// monitor and GetKeepInsideWorkAreaFlag() == 1) it also keeps it inside.
// 1 when the rectangle moved.
int SnapRectToWorkArea(RECT& rect, int distance);

// Keeps rect (screen coordinates, in and out) whole on its work area,
// moving it flush to an edge it comes within distance of (0 or less: only
// when it crosses the edge); a rectangle larger than the work area keeps
// its left and top edges on it. 1 when the rectangle moved.
int KeepRectInWorkArea(RECT& rect, int distance);

// The cached work area: on first use (or after a caller emptied the
// rectangle) that of the monitor nearest to rect when there are several
// monitors (multiMonitor 1), else the primary one (0).
RECT& GetMonitorWorkArea(const RECT* rect, int* multiMonitor);

// The keep-inside switch: 1 at start; the settings object sets it to 0.
int& GetKeepInsideWorkAreaFlag();

#endif  // CONTROLS_LAYOUTMANAGER_H
