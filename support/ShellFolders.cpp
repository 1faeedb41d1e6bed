/*
 * Asks the Windows shell for known folders, a folder chosen by the user and the removal of a file.
 * Folders travel as item lists that are turned into paths and then freed through the shell's
 * allocator. BrowseForFolder ties the helpers together: ParseShellPath makes its root,
 * BrowseCallback serves the open dialog, and FreeShellItem disposes of both lists.
 */
#include "support/ShellFolders.h"

#include <shellapi.h>
#include <shlobj.h>

#include <vector>

namespace {

typedef HRESULT(WINAPI* SpecialFolderLocationFn)(HWND owner, int csidl, LPITEMIDLIST* item);

// Item lists from the shell are freed through the shell's allocator, which
// on early Windows is not the COM task allocator.
void FreeShellItem(LPITEMIDLIST item) {
  if (!item) return;
  IMalloc* allocator = NULL;
  if (FAILED(SHGetMalloc(&allocator)) || !allocator) return;
  allocator->Free(item);
  allocator->Release();
}

// data is the lParam given in BROWSEINFOA, here the starting path. It can be selected only once
// the dialog exists, and TRUE says that it is a string, not an item list. On a change of selection
// param is an item list, and one without a file path clears the status text.
int CALLBACK BrowseCallback(HWND window, UINT message, LPARAM param, LPARAM data) {
  if (message == BFFM_INITIALIZED) {
    const char* initial = (const char*)data;
    if (initial && *initial) SendMessageA(window, BFFM_SETSELECTIONA, TRUE, (LPARAM)initial);
  } else if (message == BFFM_SELCHANGED) {
    char path[MAX_PATH] = "";
    if (!SHGetPathFromIDListA((LPCITEMIDLIST)param, path)) path[0] = 0;
    SendMessageA(window, BFFM_SETSTATUSTEXTA, 0, (LPARAM)path);
  }
  return 0;
}

// The caller frees the result with FreeShellItem. NULL means the path could not be parsed, and the
// browse dialog then starts at the desktop.
LPITEMIDLIST ParseShellPath(const char* path) {
  IShellFolder* desktop = NULL;
  if (FAILED(SHGetDesktopFolder(&desktop)) || !desktop) return NULL;
  wchar_t wide[MAX_PATH];
  LPITEMIDLIST item = NULL;
  if (MultiByteToWideChar(CP_ACP, 0, path, -1, wide, MAX_PATH)) {
    ULONG eaten = 0;
    if (FAILED(desktop->ParseDisplayName(NULL, NULL, wide, &eaten, &item, NULL))) item = NULL;
  }
  desktop->Release();
  return item;
}

}  // namespace

// The buffer must hold MAX_PATH characters. A failed lookup returns FALSE and leaves "c:\temp\" in
// it; a folder that is found but has no file path returns TRUE with an empty string.
BOOL GetSpecialFolderPath(char* buffer, int csidl) {
  if (!buffer) return FALSE;
  strcpy(buffer, "c:\\temp\\");
  HMODULE shell = LoadLibraryA("shell32.dll");
  if (!shell) return FALSE;
  SpecialFolderLocationFn location =
      (SpecialFolderLocationFn)(void*)GetProcAddress(shell, "SHGetSpecialFolderLocationA");
  // The plain name is the fallback where shell32.dll does not export the one ending in "A".
  if (!location) {
    location = (SpecialFolderLocationFn)(void*)GetProcAddress(shell, "SHGetSpecialFolderLocation");
  }
  BOOL found = FALSE;
  IMalloc* allocator = NULL;
  if (location && SUCCEEDED(SHGetMalloc(&allocator)) && allocator) {
    LPITEMIDLIST item = NULL;
    if (SUCCEEDED(location(NULL, csidl, &item)) && item) {
      if (!SHGetPathFromIDListA(item, buffer)) buffer[0] = 0;
      allocator->Free(item);
      found = TRUE;
    }
    allocator->Release();
  }
  FreeLibrary(shell);
  return found;
}

CString GetMyDocumentsFolder() {
  char path[MAX_PATH];
  GetSpecialFolderPath(path, CSIDL_PERSONAL);
  // Empty means that the folder was found without a file path. After a failed lookup the buffer
  // holds "c:\temp\", and that is returned.
  if (!path[0]) return "::{450D8FBA-AD25-11D0-98A8-0800361B1103}";
  return path;
}

CString GetPicturesFolder() {
  char path[MAX_PATH];
  GetSpecialFolderPath(path, CSIDL_COMMON_PICTURES);
  if (!path[0]) return GetMyDocumentsFolder() + "\\Pictures";
  return path;
}

BOOL BrowseForFolder(const char* title, char* path, const char* root, HWND owner) {
  if (!path) return FALSE;
  LPITEMIDLIST rootItem = (root && *root) ? ParseShellPath(root) : NULL;
  // path is both the starting folder and the result. The dialog keeps a pointer into this copy, so
  // it must live until SHBrowseForFolderA returns.
  const CString initial(path);
  char displayName[MAX_PATH] = "";
  BROWSEINFOA info;
  ZeroMemory(&info, sizeof(info));
  info.hwndOwner = owner;
  info.pidlRoot = rootItem;
  info.pszDisplayName = displayName;
  info.lpszTitle = title;
  info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_STATUSTEXT;
  info.lpfn = BrowseCallback;
  info.lParam = (LPARAM)(const char*)initial;
  LPITEMIDLIST chosen = SHBrowseForFolderA(&info);
  BOOL result = FALSE;
  // Cancelling gives NULL, which leaves path as it was and returns FALSE.
  if (chosen) {
    char chosenPath[MAX_PATH] = "";
    if (SHGetPathFromIDListA(chosen, chosenPath)) strcpy(path, chosenPath);
    else strcpy(path, displayName);
    result = path[0] != 0;
    FreeShellItem(chosen);
  }
  FreeShellItem(rootItem);
  return result;
}

BOOL RecycleFile(const char* path) {
  if (!path || !*path) return FALSE;
  // The shell takes a list of names ended by an empty one.
  const size_t length = strlen(path);
  // Two zeros follow the name, one ending it and one ending the list: "a.txt" takes 7 bytes.
  std::vector<char> names(length + 2, 0);
  memcpy(names.data(), path, length);
  SHFILEOPSTRUCTA operation;
  ZeroMemory(&operation, sizeof(operation));
  operation.wFunc = FO_DELETE;
  operation.pFrom = names.data();
  // FOF_ALLOWUNDO is what sends the file to the recycle bin instead of deleting it outright.
  operation.fFlags = FOF_SILENT | FOF_NOCONFIRMATION | FOF_ALLOWUNDO;
  return SHFileOperationA(&operation) == 0 ? TRUE : FALSE;
}
