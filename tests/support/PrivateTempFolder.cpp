// Every Windows test program gets a temporary folder of its own: the tests
// of one program run as many processes at once, and a test that counts,
// lists or cleans the temporary folder must see only what its own process
// made there. The folder is made below the session's temporary folder
// before any other static object of the program asks for it, named after
// the process, and removed with what is left in it when the program ends.
#include <windows.h>

#include <stdio.h>

#include <filesystem>
#include <string>

namespace {

class CPrivateTempFolder {
 public:
  CPrivateTempFolder() {
    char base[MAX_PATH + 1] = {0};
    const DWORD length = GetTempPathA(MAX_PATH, base);
    if (length == 0 || length > MAX_PATH) return;
    char folder[MAX_PATH + 64];
    snprintf(folder, sizeof(folder), "%sdk_test_%lu_%lu\\", base, (unsigned long)GetCurrentProcessId(),
             (unsigned long)GetTickCount());
    if (!CreateDirectoryA(folder, NULL)) return;
    m_folder = folder;
    SetEnvironmentVariableA("TMP", folder);
    SetEnvironmentVariableA("TEMP", folder);
  }
  ~CPrivateTempFolder() {
    if (m_folder.empty()) return;
    std::error_code error;
    std::filesystem::remove_all(m_folder, error);
  }

 private:
  std::string m_folder;
};

// Constructed before, and destroyed after, the program's other statics.
CPrivateTempFolder g_privateTempFolder __attribute__((init_priority(101)));

}  // namespace
