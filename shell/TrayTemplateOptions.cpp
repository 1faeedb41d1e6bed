// The tray window's template and clock options: the wallpaper engine keeps
// and runs the one open options dialog.
#include "engine/TemplateOptions.h"
#include "shell/TrayWindow.h"

int CTrayWindow::OpenTemplateOptions(CWnd* parent, CString firstItem, const char* title,
                                     const char* filePath, int index) {
  return ::OpenTemplateOptions(parent, firstItem, title, filePath, index);
}

int CTrayWindow::OpenTemplateOptionsByName(CWnd* parent, CString name, CString firstItem) {
  return ::OpenTemplateOptionsByName(parent, name, firstItem);
}

CWnd* CTrayWindow::GetTemplateOptions() const { return (CWnd*)GetOpenTemplateOptions(); }
