// CPreviewFileDialog: the system's file-open dialog with a preview pane:
// a "&Preview" check box, a framed pane in which the selected file is
// drawn and a line of information under it, placed where the child
// template "FILEOPEN_TEMPLATE" (resources/controls/Dialogs.rc) puts its
// invisible group box 6000. What the pane shows comes from a
// CPreviewSource; CImagePreview shows pictures through the image cache.
//
// The source is the caller's and outlives the dialog: create it, pass it
// to the constructor, run the dialog, destroy both.
#include "classlib/Core.h"
#include "classlib/Win.h"

#ifndef CONTROLS_PREVIEWFILEDIALOG_H
#define CONTROLS_PREVIEWFILEDIALOG_H

class CPreviewSource {
 public:
  virtual ~CPreviewSource() {}
  // Takes the file to show; an empty path clears.
  virtual void SetFile(const char* path) = 0;
  // Draws into the box.
  virtual void Draw(CDC* dc, int x, int y, int width, int height) = 0;
  // The line shown under the pane.
  virtual CString GetInfoText() = 0;
};

// Pictures, loaded into the image cache under their path and described by
// their pixel size ("200 x 100").
class CImagePreview : public CPreviewSource {
 public:
  CImagePreview();
  ~CImagePreview() override;

  void SetFile(const char* path) override;
  void Draw(CDC* dc, int x, int y, int width, int height) override;
  CString GetInfoText() override;

  // The file dialog names several chosen files as the folder followed by
  // the quoted names; this gives the folder and the first name. Any other
  // text comes back as it is.
  static CString GetFirstSelectedPath(const char* path);

  HBRUSH m_background;
  int m_width;
  int m_height;
  CString m_path;
  CString m_info;
};

class CPreviewFileDialog : public CFileDialog {
  DECLARE_DYNAMIC(CPreviewFileDialog)

 public:
  CPreviewFileDialog(CPreviewSource* source, BOOL openDialog, LPCSTR defaultExt = NULL,
                     LPCSTR fileName = NULL, DWORD flags = OFN_HIDEREADONLY | OFN_FILEMUSTEXIST,
                     LPCSTR filter = NULL, CWnd* parent = NULL);
  ~CPreviewFileDialog() override;

  CButton m_previewCheck;
  CStatic m_infoLine;
  CRect m_pane;  // client coordinates of the template dialog
  int m_previewOn;
  CPreviewSource* m_source;
  CRgn m_clip;

 protected:
  void OnInitDone() override;
  void OnFileNameChange() override;
  void OnFolderChange() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnPaint() override;
  void OnSize(UINT type, int cx, int cy) override;
  void OnWindowPosChanging(WINDOWPOS* pos) override;
  void OnDestroy() override;

 private:
  // Places the pane and the line by the group box; TRUE when it moved.
  BOOL LayOut();
  void LayOutAndRepaint();
  void ShowInfo();
  void InvalidatePane();

  // The group box's rectangle of the last layout; empty until the first
  // layout of each opening.
  CRect m_lastGroup;
};

#endif  // CONTROLS_PREVIEWFILEDIALOG_H
