#include "shell/MessageBoxes.h"

#include "engine/AppSettings.h"

namespace {

MessageBoxRunner volatile g_runner = NULL;

}  // namespace

MessageBoxRunner SetMessageBoxRunner(MessageBoxRunner runner) {
  MessageBoxRunner previous = g_runner;
  g_runner = runner;
  return previous;
}

int RunMessageBox(const MSGBOXPARAMSA& params) {
  MessageBoxRunner runner = g_runner;
  if (runner != NULL) return runner(params);
  MSGBOXPARAMSA copy = params;
  return ::MessageBoxIndirectA(&copy);
}

int ShowMessageBox(HWND owner, const char* text, const char* caption, UINT style) {
  const CString title = caption != NULL ? CString(caption) : objSettings.ReadText(objSettings.m_displayName);
  MSGBOXPARAMSA params = {};
  params.cbSize = sizeof(params);
  params.hwndOwner = owner;
  params.hInstance = ::GetModuleHandleA(NULL);
  params.lpszText = text;
  params.lpszCaption = title;
  params.dwStyle = style;
  return RunMessageBox(params);
}
