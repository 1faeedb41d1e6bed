/*
 * Turns starting with Windows on and off by creating, deleting or looking for one .lnk file. The
 * check and the switch build the same shortcut path, so they agree on which file counts. Enabling
 * goes on to CreateShortcut and therefore needs COM initialised on the calling thread; disabling
 * only deletes the file.
 */
#include "support/Autostart.h"

#include <objbase.h>
#include <shlobj.h>
#include <stdio.h>

#include "support/ShellFolders.h"
#include "support/UserData.h"

namespace {

CString GetStartupShortcutPath() {
  char folder[MAX_PATH];
  GetSpecialFolderPath(folder, CSIDL_STARTUP);
  return CString(folder) + "\\" + GetProgramName() + ".lnk";
}

}  // namespace

BOOL IsAutostartEnabled() {
  FILE* file = fopen(GetStartupShortcutPath(), "rb");
  if (!file) return FALSE;
  fclose(file);
  return TRUE;
}

BOOL SetAutostart(BOOL enable) {
  const CString shortcut = GetStartupShortcutPath();
  if (!enable) return DeleteFileA(shortcut) ? TRUE : FALSE;
  char module[MAX_PATH] = "";
  if (!GetModuleFileNameA(NULL, module, MAX_PATH)) return FALSE;
  module[MAX_PATH - 1] = 0;
  return CreateShortcut(module, shortcut, GetProgramName(), "") == S_OK;
}

HRESULT CreateShortcut(const char* target, const char* shortcutPath,
                       const char* description, const char* arguments) {
  if (!target || !shortcutPath) return E_INVALIDARG;
  wchar_t widePath[MAX_PATH];
  // IPersistFile takes a wide path. One that does not fit MAX_PATH characters, terminator
  // included, fails here before any COM object exists.
  if (!MultiByteToWideChar(CP_ACP, 0, shortcutPath, -1, widePath, MAX_PATH)) return E_INVALIDARG;
  IShellLinkA* link = NULL;
  HRESULT result = CoCreateInstance(CLSID_ShellLink, NULL, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                    (void**)&link);
  if (FAILED(result)) return result;
  result = link->SetPath(target);
  // Each step runs only if the one before it succeeded, so result keeps the first failure and link
  // is still released below.
  if (SUCCEEDED(result)) result = link->SetDescription(description ? description : "");
  if (SUCCEEDED(result) && arguments && *arguments) result = link->SetArguments(arguments);
  IPersistFile* file = NULL;
  if (SUCCEEDED(result)) result = link->QueryInterface(IID_IPersistFile, (void**)&file);
  if (SUCCEEDED(result)) {
    result = file->Save(widePath, TRUE);
    file->Release();
  }
  link->Release();
  return result;
}
