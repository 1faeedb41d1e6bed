// CWPPreview: the owner-drawn preview box of the themes window (button
// 1142). It draws through its window, which owns the picture and the
// state of the loads.
#ifndef THEMES_THEMESPREVIEW_H
#define THEMES_THEMESPREVIEW_H

#include "classlib/Controls.h"
#include "classlib/Core.h"

class CThemesDialog;

class CWPPreview : public CButton {
  DECLARE_DYNAMIC(CWPPreview)

 public:
  CWPPreview() : m_window(NULL) {}
  ~CWPPreview() override {}

  void DrawItem(LPDRAWITEMSTRUCT item) override;

  CThemesDialog* m_window;
};

#endif  // THEMES_THEMESPREVIEW_H
