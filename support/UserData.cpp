#include "support/UserData.h"

#include <shlobj.h>

#include "support/CommandLine.h"
#include "support/Paths.h"
#include "support/ShellFolders.h"

namespace {

CString GetModuleFileNameText() {
  char path[MAX_PATH] = "";
  const DWORD length = GetModuleFileNameA(NULL, path, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) path[MAX_PATH - 1] = 0;
  return path;
}

CString FindProgramName() {
  // The console wrapping of SplitCommandLine would name any console build
  // "cmd": only the resolved program part counts here.
  CString program;
  CString arguments;
  if (SplitCommandProgram(GetCommandLineText(), program, arguments, FALSE)) {
    return GetPathParts(program, FALSE, FALSE, TRUE, FALSE);
  }
  return GetPathParts(GetModuleFileNameText(), FALSE, FALSE, TRUE, FALSE);
}

// The folder named like the program in the application-data folder, or in
// the program folder when that has no file-system path; no trailing
// backslash.
CString FindAppDataBase() {
  char special[MAX_PATH] = "";
  GetSpecialFolderPath(special, CSIDL_APPDATA);
  CString folder = special[0] ? CString(special) : CString(GetProgramFolder());
  AppendPathPart(folder, GetProgramName());
  return folder;
}

// Creates every missing level of a folder path, from its drive or share
// down: a fall-back folder such as "c:\\temp\\Dekorama" may lack more than
// its last level.
void CreateFolderLevels(const CString& folder) {
  if (folder.IsEmpty() || GetFileAttributesA(folder) != INVALID_FILE_ATTRIBUTES) return;
  const int length = folder.GetLength();
  // Past "X:\\", or past "\\\\server\\share\\" of a network path.
  int from = 0;
  if (length >= 2 && folder[0] == '\\' && folder[1] == '\\') {
    from = folder.Find('\\', 2);
    from = from < 0 ? length : folder.Find('\\', from + 1);
    if (from < 0) from = length;
  } else if (length >= 2 && folder[1] == ':') {
    from = 2;
  }
  for (int at = from + 1; at <= length; ++at) {
    if (at < length && folder[at] != '\\') continue;
    const CString level = folder.Left(at);
    if (GetFileAttributesA(level) == INVALID_FILE_ATTRIBUTES) CreateDirectoryA(level, NULL);
  }
}

// Creates the folder when missing and ends it with a backslash.
CString PreparedFolder(CString folder) {
  folder.TrimRight('\\');
  CreateFolderLevels(folder);
  folder += '\\';
  return folder;
}

CString FindUserDataFolder() {
  CString folder;
  if (GetCommandLineOption("ul", folder, TRUE)) {
    if (folder.IsEmpty()) {
      folder = GetProgramFolder();
      AppendPathPart(folder, "UserData");
    }
  } else {
    folder = FindAppDataBase();
  }
  return PreparedFolder(folder);
}

}  // namespace

const char* GetProgramFolder() {
  static const CString folder = GetFolderOfPath(GetModuleFileNameText());
  return folder;
}

const char* GetProgramName() {
  static const CString name = FindProgramName();
  return name;
}

CString GetUserDataFolder() {
  static const CString folder = FindUserDataFolder();
  return folder;
}

CString GetAppDataFolder() {
  static const CString folder = PreparedFolder(FindAppDataBase());
  return folder;
}

CString ResolveUserDataPath(const char* name) {
  const CString text(name ? name : "");
  if (text.GetLength() < 4) return text;
  if (text[0] == '\\' && text[1] == '\\') return text;  // network path
  if (text[0] == '\\') return CString(GetProgramFolder()) + "UserData\\" + text;
  if (text[1] == ':') return text;
  return GetUserDataFolder() + text;
}

FILE* OpenUserDataFile(const char* name, const char* mode, CString* resolvedPath) {
  const CString path = ResolveUserDataPath(name);
  if (resolvedPath) *resolvedPath = path;
  if (path.IsEmpty() || !mode) return NULL;
  return fopen(path, mode);
}
