// Opening documents and starting programs through the Windows shell. All
// such requests of the support library go through one handler, so that a
// test can record them instead of starting anything.
#include "classlib/Core.h"

#include <functional>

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

// Called when nothing opened a document or page; may run on a thread of
// its own.
typedef std::function<void()> ShellOpenFailed;

// Opens a document or web address as LaunchThroughShell does, and calls
// failed when nothing opened it: the shell refused it, or the program the
// shell started for it ended within a few seconds with a failure code, as
// a browser launcher does that finds no browser. The result is the
// shell's.
INT_PTR OpenThroughShell(const CShellLaunchRequest& request, const ShellOpenFailed& failed);

#endif  // SUPPORT_SHELLLAUNCH_H
