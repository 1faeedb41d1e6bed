#include "shell/MakerPages.h"

#include "classlib/Win.h"
#include "engine/AppSettings.h"
#include "support/AppMainWindow.h"
#include "support/ShellLaunch.h"
#include "support/ShellRequests.h"
#include "support/Translation.h"

CString GetMakerSiteBase(const char* option) {
  CString base = option != NULL ? option : "";
  base.Trim();
  CString lower = base;
  lower.MakeLower();
  if (lower.Find("http://") != 0 && lower.Find("https://") != 0) return CString();
  // A control character or a blank inside would let the text become more
  // than one address.
  for (int i = 0; i < base.GetLength(); ++i) {
    if ((unsigned char)base[i] <= ' ') return CString();
  }
  if (base.Right(1) != "/") base += "/";
  return base;
}

int OpenMakerPage(const char* page) {
  const CString base = GetMakerSiteBase(objSettings.ReadText(objSettings.m_makerSiteUrl));
  if (base.IsEmpty()) return 0;
  CShellLaunchRequest request;
  request.owner = CWnd::SafeHwnd(GetAppMainWindow());
  request.verb = "open";
  request.file = base + (page != NULL ? page : "");
  request.show = SW_SHOWNORMAL;
  // Where nothing opens the page the user is told its address.
  const CString title = TranslateText("Web page");
  const CString text = TranslateText("Can not open the web page") + ":\n" + request.file;
  return OpenThroughShell(request, [title, text] { RequestNoticeTitled(title, text, 0); }) > 32
             ? 1
             : 0;
}
