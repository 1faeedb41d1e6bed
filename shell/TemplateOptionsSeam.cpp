// Seam: the option trees of templates and clocks are not in this build.
// Opening one tells the user so and reports that nothing was opened.
#include "shell/SeamNotice.h"
#include "shell/TrayWindow.h"

int CTrayWindow::OpenTemplateOptions(CWnd*, CString*, const char*, const char*, int) {
  ShowNotInBuildNotice("Template options");
  return 0;
}

int CTrayWindow::OpenTemplateOptionsByName(CWnd*, int, const char*) {
  ShowNotInBuildNotice("Template options");
  return 0;
}
