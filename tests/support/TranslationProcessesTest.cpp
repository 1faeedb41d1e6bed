#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "classlib/Core.h"
#include "tests/support/ProbeProcess.h"
#include "tests/support/ScratchFolder.h"

namespace {

HANDLE StartProcess(const std::string& commandLine) {
  std::string line = commandLine;
  STARTUPINFOA startup = {};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process = {};
  if (!CreateProcessA(NULL, &line[0], NULL, NULL, FALSE, 0, NULL, NULL, &startup, &process))
    return NULL;
  CloseHandle(process.hThread);
  return process.hProcess;
}

// Copies of the program appending missing texts to one language file at
// the same time lose no line and corrupt none.
TEST(TranslationProcesses, AppendsOfSeveralProgramsDoNotOverwriteEachOther) {
  CScratchFolder folder;
  const std::string dir = folder.Root() + "\\";
  const int texts = 150;
  // The folder's final backslash is doubled so that it does not escape the
  // closing quote.
  const std::string command = "\"" + TestProgramFolder() + "translation_probe.exe\" \"" + dir +
                              "\\\" shared " + std::to_string(texts);
  std::vector<HANDLE> processes;
  for (int i = 0; i < 3; ++i) processes.push_back(StartProcess(command));
  for (HANDLE process : processes) {
    ASSERT_TRUE(process != NULL);
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(process, 60000));
    DWORD code = 1;
    GetExitCodeProcess(process, &code);
    EXPECT_EQ(0u, code);
    CloseHandle(process);
  }

  std::map<int, int> seen;
  std::istringstream lines(CScratchFolder::ReadFile(dir + "shared_l0.lng"));
  std::string line;
  while (std::getline(lines, line)) {
    if (line.empty()) continue;
    int n = -1;
    char rest[64] = "";
    ASSERT_EQ(2, sscanf(line.c_str(), "ProbeText%d=%63[^\n]", &n, rest)) << line;
    EXPECT_EQ("Probe text " + std::to_string(n), std::string(rest)) << line;
    ++seen[n];
  }
  EXPECT_EQ((size_t)texts, seen.size());
  for (const auto& entry : seen) EXPECT_LE(entry.second, 3) << entry.first;
}

}  // namespace
