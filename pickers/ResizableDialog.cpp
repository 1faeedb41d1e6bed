/*
 * Moves anchored controls along with the edges of a resized dialog and applies its size limits.
 * OnInitDialog takes the reference client rectangle, AddAnchor measures a control against it once,
 * and a later size message for a restored or maximised window makes LayoutAnchors place the
 * controls from those stored measurements. Anchors are therefore added after the base OnInitDialog
 * and before anything moves the controls. The constructor leaves the maximum size and the icon
 * unset, which keeps both features off.
 */
#include "pickers/ResizableDialog.h"

CResizableDialog::CResizableDialog(UINT templateId, CWnd* parent)
    : CDialog(templateId, parent),
      m_nScreenWidth(GetSystemMetrics(SM_CXSCREEN)),
      m_nScreenHeight(GetSystemMetrics(SM_CYSCREEN)),
      m_minTrackSize(-1, -1),
      m_maxSize(-1, -1),
      m_bMaxPositionPending(TRUE),
      m_hIcon(NULL) {}

CResizableDialog::~CResizableDialog() {}

BOOL CResizableDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  CRect window;
  GetWindowRect(&window);
  m_minTrackSize = CSize(window.Width(), window.Height());
  GetClientRect(&m_initialClient);
  return TRUE;
}

int CResizableDialog::AddAnchor(UINT id, int flags) {
  CAnchor existing;
  // A second call for the same control keeps the first anchor, even when the flags differ.
  if (m_anchors.Lookup(id, existing)) return 0;
  flags = NormalizeAnchorFlags(flags);
  HWND control = ::GetDlgItem(m_hWnd, (int)id);
  if (flags == 0 || control == NULL) return 0;
  // The rectangle from initialisation is used, not the current one, so the distances come out
  // right even if the window has grown since. It is converted to screen coordinates because
  // GetWindowRect returns the control in them.
  CRect client = m_initialClient;
  ClientToScreen(&client);
  CRect rect;
  ::GetWindowRect(control, &rect);
  m_anchors[id] = MakeAnchor(flags, client, rect);
  return flags;
}

void CResizableDialog::LayoutAnchors() {
  CRect client;
  GetClientRect(&client);
  ClientToScreen(&client);
  POSITION position = m_anchors.GetStartPosition();
  while (position) {
    UINT id = 0;
    CAnchor anchor;
    m_anchors.GetNextAssoc(position, id, anchor);
    HWND control = ::GetDlgItem(m_hWnd, (int)id);
    if (!control) continue;
    CRect rect;
    ::GetWindowRect(control, &rect);
    CRect placed = LayoutAnchor(anchor, client, rect);
    ScreenToClient(&placed);
    ::MoveWindow(control, placed.left, placed.top, placed.Width(), placed.Height(), TRUE);
  }
  // The size grip is painted in the corner, so its old image has to be erased as well.
  Invalidate(TRUE);
}

void CResizableDialog::OnSize(UINT type, int cx, int cy) {
  CDialog::OnSize(type, cx, cy);
  // A minimised window is skipped, because its client area has no room to lay controls out in.
  if (type == SIZE_RESTORED || type == SIZE_MAXIMIZED) LayoutAnchors();
}

void CResizableDialog::GrowWindow(int dx, int dy, BOOL fit) {
  CRect window;
  GetWindowRect(&window);
  CRect grown = GrowAroundCentre(window, dx, dy);
  if (fit) grown = FitIntoScreen(grown, m_nScreenWidth, m_nScreenHeight);
  MoveWindow(&grown, TRUE);
}

void CResizableDialog::OnGetMinMaxInfo(MINMAXINFO* info) {
  if (m_maxSize.cx > 0 && m_maxSize.cy > 0) {
    // The position is worked out only until the window has first been maximised, when
    // OnWindowPosChanged clears the flag. An iconic or zoomed window is left out because its
    // rectangle is not the normal one to centre on.
    if (m_bMaxPositionPending && m_hWnd && !IsIconic() && !IsZoomed()) {
      CRect window;
      GetWindowRect(&window);
      info->ptMaxPosition = CentredMaximisedPosition(window, m_maxSize.cx, m_maxSize.cy,
                                                     m_nScreenWidth, m_nScreenHeight);
    }
    info->ptMaxSize.x = info->ptMaxTrackSize.x = m_maxSize.cx;
    info->ptMaxSize.y = info->ptMaxTrackSize.y = m_maxSize.cy;
  }
  if (m_minTrackSize.cx > 0 && m_minTrackSize.cy > 0) {
    info->ptMinTrackSize.x = m_minTrackSize.cx;
    info->ptMinTrackSize.y = m_minTrackSize.cy;
  }
  CDialog::OnGetMinMaxInfo(info);
}

void CResizableDialog::OnWindowPosChanged(WINDOWPOS* pos) {
  CDialog::OnWindowPosChanged(pos);
  if (IsZoomed()) m_bMaxPositionPending = FALSE;
}

void CResizableDialog::OnPaint() {
  PAINTSTRUCT paint;
  HDC dc = ::BeginPaint(m_hWnd, &paint);
  CRect client;
  GetClientRect(&client);
  if (IsIconic()) {
    if (m_hIcon) {
      const int x = (client.Width() - GetSystemMetrics(SM_CXICON) + 1) / 2;
      const int y = (client.Height() - GetSystemMetrics(SM_CYICON) + 1) / 2;
      ::DrawIcon(dc, x, y, m_hIcon);
    }
  } else if (!IsZoomed()) {
    CRect grip = client;
    grip.left = grip.right - GetSystemMetrics(SM_CXVSCROLL);
    grip.top = grip.bottom - GetSystemMetrics(SM_CYHSCROLL);
    ::DrawFrameControl(dc, &grip, DFC_SCROLL, DFCS_SCROLLSIZEGRIP);
  }
  ::EndPaint(m_hWnd, &paint);
}

LRESULT CResizableDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_QUERYDRAGICON && m_hIcon) return (LRESULT)m_hIcon;
  return CDialog::WindowProc(message, wParam, lParam);
}
