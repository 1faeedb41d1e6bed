// A stand-in for the duplicate finder: FindDupes appends the list it is
// given to the file named by DK_DEDUPOR_LOG and recycles nothing, but
// deletes every listed file whose name holds "dupe", as if the user had
// marked it.
#include <windows.h>

#include <string>

namespace {
int g_language = 0;
}

extern "C" __declspec(dllexport) int* WINAPI GetApplicationLang() { return &g_language; }

extern "C" __declspec(dllexport) int WINAPI FindDupes(const char* list, HWND) {
  char log[MAX_PATH] = "";
  if (GetEnvironmentVariableA("DK_DEDUPOR_LOG", log, sizeof(log)) > 0) {
    HANDLE file = CreateFileA(log, FILE_APPEND_DATA, 0, NULL, OPEN_ALWAYS, 0, NULL);
    if (file != INVALID_HANDLE_VALUE) {
      DWORD written = 0;
      WriteFile(file, list, (DWORD)strlen(list), &written, NULL);
      CloseHandle(file);
    }
  }
  int deleted = 0;
  std::string rest = list;
  for (size_t end; (end = rest.find("\r\n")) != std::string::npos; rest.erase(0, end + 2)) {
    const std::string path = rest.substr(0, end);
    const size_t slash = path.rfind('\\');
    if (path.find("dupe", slash == std::string::npos ? 0 : slash) == std::string::npos) continue;
    if (DeleteFileA(path.c_str())) ++deleted;
  }
  return deleted;
}
