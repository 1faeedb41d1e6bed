/*
 * Picks the program's help file and asks the shell to show one topic of it. ShowHelpTopic builds a
 * single launch request from what FindHelpFile returns and hands it to OpenThroughShell with a
 * callback that shows the notice.
 */
#include "support/HelpTopic.h"

#include "classlib/Wnd.h"
#include "support/AppMainWindow.h"
#include "support/FileOps.h"
#include "support/ShellLaunch.h"
#include "support/ShellRequests.h"
#include "support/Translation.h"
#include "support/UserData.h"

CString FindHelpFile(const char* folder, const char* name, int language) {
  const char* base = folder ? folder : "";
  const char* program = name ? name : "";
  CString candidates[3];
  // The folder is joined as it stands, so it must end with a separator.
  candidates[0].Format("%s%s_l%i.chm", base, program, language);
  candidates[1].Format("%s%s_l0.chm", base, program);
  candidates[2].Format("%s%s.chm", base, program);
  for (const CString& candidate : candidates) {
    if (CheckPathExists(candidate)) return candidate;
  }
  return CString();
}

void ShowHelpTopic(const char* topic) {
  CString lowerTopic(topic ? topic : "");
  lowerTopic.MakeLower();
  const CString folder = GetProgramFolder();
  const CString helpFile = FindHelpFile(folder, GetProgramName(), *GetApplicationLang());
  CShellLaunchRequest request;
  request.owner = CWnd::SafeHwnd(GetAppMainWindow());
  request.folder = folder;
  request.show = SW_SHOWNORMAL;
  if (helpFile.IsEmpty()) {
    request.verb = "open";
    request.file = folder + "help.html";
  } else {
    request.file = "hh.exe";
    // The file and the page form one argument, such as "app.chm::/intro.shtml".
    request.parameters.Format("%s::/%s.shtml", (const char*)helpFile, (const char*)lowerTopic);
  }
  // Where nothing opens the page (no program for ".html", a browser
  // launcher that finds no browser, no help viewer) the user is told where
  // it is, to open it by hand.
  const CString page = helpFile.IsEmpty() ? request.file : helpFile;
  const CString title = TranslateText("Help topics");
  const CString text = TranslateText("Can not open the help page") + ":\n" + page;
  // Both strings are captured by value, so the callback does not depend on these locals, whenever
  // it runs.
  OpenThroughShell(request, [title, text] { RequestNoticeTitled(title, text, 0); });
}
