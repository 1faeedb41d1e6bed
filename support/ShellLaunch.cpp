#include "support/ShellLaunch.h"

#include <shellapi.h>

#include <atomic>

namespace {

std::atomic<ShellLaunchHandler> g_handler(nullptr);

const char* OrNull(const CString& text) { return text.IsEmpty() ? NULL : (const char*)text; }

INT_PTR ExecuteThroughShell(const CShellLaunchRequest& request) {
  return (INT_PTR)ShellExecuteA(request.owner, OrNull(request.verb), request.file,
                                OrNull(request.parameters), OrNull(request.folder),
                                request.show);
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
