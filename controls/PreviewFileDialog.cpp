/*
 * Extends the file dialog with a pane whose content a source object supplies. OnInitDone creates
 * the check box and the information line, and LayOut places them and the pane relative to the
 * template's group box. A change of file or folder hands a path to the source, refreshes the line
 * and invalidates the pane; OnPaint later asks the source to draw. The picture source keeps only a
 * path and a size and looks the bitmap up in the image cache for each drawing.
 */
#include "controls/PreviewFileDialog.h"

#include "resources/controls/DialogIds.h"
#include "support/BitmapUtils.h"
#include "support/DesktopInfo.h"
#include "support/FitRect.h"
#include "support/ImageCache.h"
#include "support/TextHelpers.h"

IMPLEMENT_DYNAMIC(CPreviewFileDialog, CFileDialog)

CImagePreview::CImagePreview()
    : m_background(::GetSysColorBrush(COLOR_BTNFACE)), m_width(0), m_height(0) {}

CImagePreview::~CImagePreview() {
  if (!m_path.IsEmpty()) GetImageCache().RemoveImage(m_path);
}

// Example: C:\pics\"a.bmp" "b.bmp" has its first quote at 8 and the next at 14, so Left(8) and
// Mid(9, 5) give C:\pics\a.bmp. The folder part is expected to end in its backslash, as none is
// added.
CString CImagePreview::GetFirstSelectedPath(const char* path) {
  CString text(path != NULL ? path : "");
  const int several = text.Find("\" \"");
  if (several <= 0) return text;
  const int open = text.Find('"');
  if (open <= 0) return text;
  const int close = text.Find('"', open + 1);
  if (close < 0) return text;
  return text.Left(open) + text.Mid(open + 1, close - open - 1);
}

// The previous picture leaves the cache before the path is replaced, since the path is its key. A
// size of 0 x 0 remains when loading fails, and GetInfoText turns that into an empty line.
void CImagePreview::SetFile(const char* path) {
  if (!m_path.IsEmpty()) GetImageCache().RemoveImage(m_path);
  m_path = GetFirstSelectedPath(path);
  m_width = 0;
  m_height = 0;
  if (!m_path.IsEmpty()) {
    CBitmap* picture = GetImageCache().LoadFileImage(m_path, 0, 0, NULL);
    if (picture != NULL) {
      const SIZE size = GetBitmapSize(picture);
      m_width = size.cx;
      m_height = size.cy;
    }
  }
  m_info = FormatString("%i x %i", m_width, m_height);
}

CString CImagePreview::GetInfoText() {
  if (m_path.IsEmpty() || m_width == 0 || m_height == 0) return CString();
  return m_info;
}

void CImagePreview::Draw(CDC* dc, int x, int y, int width, int height) {
  if (m_path.IsEmpty()) return;
  CBitmap* picture = GetImageCache().FindImage(m_path);
  if (picture == NULL) return;
  RECT box = {x, y, x + width, y + height};
  ::FillRect(dc->m_hDC, &box, m_background);
  const SIZE size = GetBitmapSize(picture);
  RECT fitted = box;
  // Shrinks the rectangle to the picture's proportions; the rest of the box keeps the background
  // just filled in.
  FitRectProportional(fitted, size.cx, size.cy);
  HDC memory = ::CreateCompatibleDC(GetDisplayDC());
  if (memory == NULL) return;
  // The bitmap belongs to the cache, so it has to be selected out again below before the memory DC
  // is deleted.
  HGDIOBJ old = ::SelectObject(memory, picture->m_hObject);
  const int oldMode = ::SetStretchBltMode(dc->m_hDC, COLORONCOLOR);
  ::StretchBlt(dc->m_hDC, fitted.left, fitted.top, fitted.right - fitted.left,
               fitted.bottom - fitted.top, memory, 0, 0, size.cx, size.cy, SRCCOPY);
  ::SetStretchBltMode(dc->m_hDC, oldMode);
  ::SelectObject(memory, old);
  ::DeleteDC(memory);
}

CPreviewFileDialog::CPreviewFileDialog(CPreviewSource* source, BOOL openDialog, LPCSTR defaultExt,
                                       LPCSTR fileName, DWORD flags, LPCSTR filter, CWnd* parent)
    : CFileDialog(openDialog, defaultExt, fileName, flags, filter, parent),
      m_previewOn(1),
      m_source(source) {
  // Makes the system dialog load the child template that holds the group box; without that box
  // OnInitDone and LayOut do nothing.
  m_ofn.Flags |= OFN_ENABLETEMPLATE;
  m_ofn.hInstance = AfxGetResourceHandle();
  m_ofn.lpTemplateName = IDD_FILEOPEN_TEMPLATE_NAME;
}

CPreviewFileDialog::~CPreviewFileDialog() {
  if (m_previewCheck.m_hWnd != NULL) m_previewCheck.DestroyWindow();
  if (m_infoLine.m_hWnd != NULL) m_infoLine.DestroyWindow();
  m_clip.DeleteObject();
}

void CPreviewFileDialog::OnInitDone() {
  // Each opening lays the pane out afresh.
  m_lastGroup.SetRectEmpty();
  HWND group = ::GetDlgItem(m_hWnd, IDC_PREVIEW_GROUP);
  if (group == NULL) return;
  CRect box;
  ::GetWindowRect(group, &box);
  ::MapWindowPoints(NULL, m_hWnd, (POINT*)&box, 2);
  HFONT font = (HFONT)SendMessage(WM_GETFONT);
  CRect checkRect(box.left + 40, box.bottom + 15, box.right, box.bottom + 32);
  // The window test keeps a repeated call from creating the control twice; the same goes for the
  // information line.
  if (m_previewCheck.m_hWnd == NULL &&
      m_previewCheck.Create("&Preview", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX,
                            checkRect, this, IDC_PREVIEW_CHECK)) {
    m_previewCheck.SendMessage(WM_SETFONT, (WPARAM)font, FALSE);
  }
  m_previewCheck.SetCheck(m_previewOn ? BST_CHECKED : BST_UNCHECKED);
  // Created with an empty rectangle because LayOut gives it its place, and LayOut refuses to work
  // until this window exists.
  if (m_infoLine.m_hWnd == NULL &&
      m_infoLine.Create("Image info", WS_CHILD | WS_VISIBLE | SS_CENTER, CRect(0, 0, 0, 0), this,
                        IDC_PREVIEW_INFO)) {
    m_infoLine.SendMessage(WM_SETFONT, (WPARAM)font, FALSE);
  }
  LayOutAndRepaint();
}

// Size and position messages come often, so an unchanged group box returns FALSE and spares a
// repaint. The comparison uses client coordinates, which stay the same when the whole dialog is
// merely moved.
BOOL CPreviewFileDialog::LayOut() {
  HWND group = ::GetDlgItem(m_hWnd, IDC_PREVIEW_GROUP);
  if (group == NULL || m_infoLine.m_hWnd == NULL) return FALSE;
  CRect box;
  ::GetWindowRect(group, &box);
  ::MapWindowPoints(NULL, m_hWnd, (POINT*)&box, 2);
  if (box == m_lastGroup) return FALSE;
  m_lastGroup = box;
  // Example: a group box of (10, 0)-(210, 5) gives the pane (15, 40)-(200, 142), the information
  // line at y 157 and the check box at (50, 20), 160 wide. The pane is 102 high whatever the box,
  // leaving 100 inside the frame.
  m_pane.SetRect(box.left + 5, box.bottom + 35, box.right - 10, box.bottom + 137);
  // The old region must be released before the CRgn can take a new one.
  m_clip.DeleteObject();
  m_clip.CreateRectRgn(m_pane.left + 1, m_pane.top + 1, m_pane.right - 1, m_pane.bottom - 1);
  m_infoLine.MoveWindow(m_pane.left, m_pane.bottom + 15, m_pane.Width(), 15);
  if (m_previewCheck.m_hWnd != NULL) {
    m_previewCheck.MoveWindow(box.left + 40, box.bottom + 15, box.Width() - 40, 17);
  }
  return TRUE;
}

void CPreviewFileDialog::LayOutAndRepaint() {
  if (LayOut()) Invalidate();
}

void CPreviewFileDialog::OnSize(UINT type, int cx, int cy) {
  CFileDialog::OnSize(type, cx, cy);
  LayOutAndRepaint();
}

void CPreviewFileDialog::OnWindowPosChanging(WINDOWPOS* pos) {
  CFileDialog::OnWindowPosChanging(pos);
  LayOutAndRepaint();
}

void CPreviewFileDialog::OnDestroy() {
  m_lastGroup.SetRectEmpty();
  CFileDialog::OnDestroy();
}

void CPreviewFileDialog::ShowInfo() {
  if (m_infoLine.m_hWnd == NULL) return;
  m_infoLine.SetWindowText(m_source != NULL ? m_source->GetInfoText() : CString());
}

void CPreviewFileDialog::InvalidatePane() {
  // The pane is empty until the first layout, and then there is nothing to repaint.
  if (m_hWnd != NULL && !m_pane.IsRectEmpty()) InvalidateRect(&m_pane);
}

void CPreviewFileDialog::OnFileNameChange() {
  if (!m_previewOn || m_source == NULL) return;
  // Whatever came before (the opening reports a folder change too), the
  // pane shows the file now named; a folder, or a name left over from the
  // folder before, shows nothing.
  const CString path = GetPathName();
  // The attributes can only be asked for a single path, so the first chosen file stands for a
  // multiple selection. The source still gets the full text and extracts the name itself.
  const DWORD attributes = ::GetFileAttributesA(CImagePreview::GetFirstSelectedPath(path));
  const BOOL isFile =
      attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
  m_source->SetFile(isFile ? (const char*)path : "");
  ShowInfo();
  InvalidatePane();
}

void CPreviewFileDialog::OnFolderChange() {
  if (m_source != NULL) m_source->SetFile("");
  ShowInfo();
  InvalidatePane();
}

BOOL CPreviewFileDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == IDC_PREVIEW_CHECK && m_previewCheck.m_hWnd != NULL) {
    // An automatic check box has already changed its state when this command arrives, so GetCheck
    // gives the new one.
    m_previewOn = m_previewCheck.GetCheck() == BST_CHECKED;
    if (!m_previewOn) m_infoLine.SetWindowText("");
    InvalidatePane();
    return TRUE;
  }
  return CFileDialog::OnCommand(wParam, lParam);
}

void CPreviewFileDialog::OnPaint() {
  // Constructed even if nothing gets drawn, because it validates the update region; otherwise
  // WM_PAINT would keep coming.
  CPaintDC dc(this);
  if (m_pane.IsRectEmpty()) return;
  if (m_previewOn && m_source != NULL && m_clip.m_hObject != NULL) {
    // Keeps the source from drawing over the frame. The clipping is lifted again before
    // Draw3dRect, whose lines lie just outside the region.
    dc.SelectClipRgn(&m_clip);
    m_source->Draw(&dc, m_pane.left + 1, m_pane.top + 1, m_pane.Width() - 2, m_pane.Height() - 2);
    dc.SelectClipRgn(NULL);
  }
  dc.Draw3dRect(&m_pane, ::GetSysColor(COLOR_BTNSHADOW), ::GetSysColor(COLOR_BTNHIGHLIGHT));
}
