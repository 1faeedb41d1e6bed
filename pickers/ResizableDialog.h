// CResizableDialog: the base of the calendar dialogs. Controls anchored to
// edges of the client area follow them when the window is resized; the
// dialog draws a size grip, keeps a minimum tracking size and an optional
// maximum size, which also places the maximised window centred on where the
// window was.
#ifndef PICKERS_RESIZABLEDIALOG_H
#define PICKERS_RESIZABLEDIALOG_H

#include "classlib/Win.h"
#include "pickers/AnchorLayout.h"

class CResizableDialog : public CDialog {
 public:
  CResizableDialog(UINT templateId, CWnd* parent = NULL);
  ~CResizableDialog() override;

  // Anchors a control (flags of pickers/AnchorLayout.h, normalised) at its
  // distances from the client area as recorded at initialisation. Returns
  // the flags kept, 0 when nothing was added (no flag left, no such
  // control, or the control has an anchor already).
  int AddAnchor(UINT id, int flags);

  // Records the window size as the minimum tracking size and the client
  // rectangle for the anchors.
  BOOL OnInitDialog() override;

 protected:
  void OnPaint() override;
  void OnSize(UINT type, int cx, int cy) override;
  void OnGetMinMaxInfo(MINMAXINFO* info) override;
  void OnWindowPosChanged(WINDOWPOS* pos) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  // Lays every anchored control out for the current client area.
  void LayoutAnchors();
  // Grows the window around its centre (GrowAroundCentre); with fit, keeps
  // it within the screen (FitIntoScreen).
  void GrowWindow(int dx, int dy, BOOL fit);

  CMap<UINT, UINT, CAnchor, const CAnchor&> m_anchors;
  CRect m_initialClient;
  int m_nScreenWidth, m_nScreenHeight;
  CSize m_minTrackSize;  // -1 while unset
  CSize m_maxSize;       // -1 while unset
  BOOL m_bMaxPositionPending;
  HICON m_hIcon;  // painted centred while minimised, and the drag icon
};

#endif  // PICKERS_RESIZABLEDIALOG_H
