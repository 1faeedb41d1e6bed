/*
 * Hands two jobs to the shell: opening a feedback mail as a mailto link, and printing a text by
 * writing it to a file and launching that with the "print" verb. Every print uses the same file
 * path.
 */
#include "support/MailPrint.h"

#include "classlib/Wnd.h"
#include "support/AppMainWindow.h"
#include "support/FileOps.h"
#include "support/ShellLaunch.h"
#include "support/SystemInfo.h"
#include "support/UserData.h"
#include "support/WaitCursorLock.h"

const char kSupportMailDomain[] = "quillbeam.example";

namespace {

const char* OrEmpty(const char* s) { return s ? s : ""; }

}  // namespace

CString MakeFeedbackMailLink(const char* mailbox, const char* versionLabel, const char* subject) {
  CString system;
  GetOSVersionName(system, NULL, NULL);
  system.Replace(" ", "%20");
  CString link;
  // A doubled percent sign yields a single one, so the link carries its line breaks and spaces
  // already escaped. The mailbox, versionLabel and subject go in as given; only the system name
  // has its spaces replaced here.
  link.Format("mailto:%s@%s?Subject=%s&body=%%0d%%0a***%%0d%%0a%s%%20%s%%20-%%20%s", OrEmpty(mailbox),
              kSupportMailDomain, OrEmpty(subject), OrEmpty(mailbox), OrEmpty(versionLabel),
              (const char*)system);
  return link;
}

void OpenFeedbackMail(const char* mailbox, const char* versionLabel, const char* subject) {
  CShellLaunchRequest request;
  request.owner = CWnd::SafeHwnd(GetAppMainWindow());
  request.file = MakeFeedbackMailLink(mailbox, versionLabel, subject);
  request.show = SW_SHOWNORMAL;
  LaunchThroughShell(request);
}

CString GetPrintedNotePath() { return ResolveUserDataPath(CString("Printed_note") + ".txt"); }

BOOL PrintText(HWND owner, const char* text) {
  if (!owner) return FALSE;
  CWaitCursorLock cursor(NULL, FALSE, CWaitCursorLock::kWaitCursor);
  const CString path = GetPrintedNotePath();
  // Printing an earlier note instead of this one would be worse than not
  // printing at all.
  if (!WriteStringToFile(path, OrEmpty(text))) return FALSE;
  CShellLaunchRequest request;
  request.owner = owner;
  request.verb = "print";
  request.file = path;
  request.show = SW_SHOWMINIMIZED;
  // Results up to 32 are errors, as with ShellExecute. TRUE means the launch was accepted, not
  // that the page has been printed.
  return LaunchThroughShell(request) > 32 ? TRUE : FALSE;
}
