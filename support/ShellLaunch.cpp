/*
 * Sends a request to the installed handler, or to the shell when there is none. LaunchThroughShell
 * just passes the result back, while OpenThroughShell also reports failure: at once for a result
 * of 32 or less, or later from a detached thread that watches the started program. With a handler
 * installed no process is watched, so only its result counts.
 */
#include "support/ShellLaunch.h"

#include <shellapi.h>

#include <atomic>
#include <thread>

namespace {

std::atomic<ShellLaunchHandler> g_handler(nullptr);

const char* OrNull(const CString& text) { return text.IsEmpty() ? NULL : (const char*)text; }

INT_PTR ExecuteThroughShell(const CShellLaunchRequest& request) {
  return (INT_PTR)ShellExecuteA(request.owner, OrNull(request.verb), request.file,
                                OrNull(request.parameters), OrNull(request.folder),
                                request.show);
}

// How long a program started for a page is watched: one that gives up
// does so at once, one that shows the page keeps running or hands it on.
const DWORD kGiveUpMs = 20000;

void WatchStartedProgram(HANDLE process, ShellOpenFailed failed) {
  DWORD code = 0;
  const BOOL ended = ::WaitForSingleObject(process, kGiveUpMs) == WAIT_OBJECT_0;
  // An exit code of 0, or a program still running at the timeout, counts as success.
  if (ended && ::GetExitCodeProcess(process, &code) && code != 0) failed();
  ::CloseHandle(process);
}

INT_PTR OpenWatched(const CShellLaunchRequest& request, const ShellOpenFailed& failed) {
  SHELLEXECUTEINFOA info = {};
  info.cbSize = sizeof(info);
  // Asks for the process handle, which this code must then close, and suppresses the shell's own
  // error boxes.
  info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI;
  info.hwnd = request.owner;
  info.lpVerb = OrNull(request.verb);
  info.lpFile = request.file;
  info.lpParameters = OrNull(request.parameters);
  info.lpDirectory = OrNull(request.folder);
  info.nShow = request.show;
  const BOOL started = ::ShellExecuteExA(&info);
  INT_PTR result = (INT_PTR)info.hInstApp;
  // A failed call must not return a value above 32, which callers read as success.
  if (!started && result > 32) result = SE_ERR_NOASSOC;
  if (result <= 32) {
    if (info.hProcess != NULL) ::CloseHandle(info.hProcess);
    failed();
    return result;
  }
  // The thread takes over the handle and its own copy of failed, so whatever failed refers to must
  // outlive this call. Without a process handle there is nothing to watch.
  if (info.hProcess != NULL) std::thread(WatchStartedProgram, info.hProcess, failed).detach();
  return result;
}

}  // namespace

CShellLaunchRequest::CShellLaunchRequest() : owner(NULL), show(SW_SHOWNORMAL) {}

ShellLaunchHandler SetShellLaunchHandler(ShellLaunchHandler handler) {
  return g_handler.exchange(handler);
}

INT_PTR LaunchThroughShell(const CShellLaunchRequest& request) {
  ShellLaunchHandler handler = g_handler.load();
  return handler ? handler(request) : ExecuteThroughShell(request);
}

INT_PTR OpenThroughShell(const CShellLaunchRequest& request, const ShellOpenFailed& failed) {
  ShellLaunchHandler handler = g_handler.load();
  if (handler == NULL) return OpenWatched(request, failed);
  const INT_PTR result = handler(request);
  if (result <= 32) failed();
  return result;
}
