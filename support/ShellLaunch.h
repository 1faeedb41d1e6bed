// Opening documents and starting programs through the Windows shell. All
// such requests of the support library go through one handler, so that a
// test can record them instead of starting anything.
#include "classlib/Core.h"

#ifndef SUPPORT_SHELLLAUNCH_H
#define SUPPORT_SHELLLAUNCH_H

// The arguments of one ShellExecuteA call.
struct CShellLaunchRequest {
  HWND owner;
  CString verb;        // empty: the default verb
  CString file;
  CString parameters;  // empty: none
  CString folder;      // empty: the current folder
  int show;            // SW_... of the new window

  CShellLaunchRequest();
};

// Carries out a request; the result is ShellExecuteA's: above 32 when the
// shell accepted it.
typedef INT_PTR (*ShellLaunchHandler)(const CShellLaunchRequest& request);

// Installs a handler (null: ShellExecuteA again) and returns the one it
// replaces (null for ShellExecuteA).
ShellLaunchHandler SetShellLaunchHandler(ShellLaunchHandler handler);

// Hands the request to the installed handler.
INT_PTR LaunchThroughShell(const CShellLaunchRequest& request);

#endif  // SUPPORT_SHELLLAUNCH_H
