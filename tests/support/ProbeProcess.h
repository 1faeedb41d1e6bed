// Starting a helper program of the tests and waiting for it.
#ifndef TESTS_SUPPORT_PROBEPROCESS_H
#define TESTS_SUPPORT_PROBEPROCESS_H

#include <string>

#include "classlib/Core.h"

// The folder of the running test program, ending with a backslash.
inline std::string TestProgramFolder() {
  char path[MAX_PATH] = "";
  GetModuleFileNameA(NULL, path, MAX_PATH);
  std::string folder(path);
  return folder.substr(0, folder.rfind('\\') + 1);
}

// Runs application (null: the first word of commandLine) with commandLine
// and waits at most timeoutMs; the exit code, or -1 when it could not be
// started or did not end in time.
inline int RunProcess(const char* application, const std::string& commandLine,
                      DWORD timeoutMs = 60000) {
  std::string line = commandLine;
  STARTUPINFOA startup = {};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process = {};
  if (!CreateProcessA(application, &line[0], NULL, NULL, FALSE, 0, NULL, NULL, &startup,
                      &process)) {
    return -1;
  }
  CloseHandle(process.hThread);
  DWORD code = (DWORD)-1;
  if (WaitForSingleObject(process.hProcess, timeoutMs) == WAIT_OBJECT_0) {
    GetExitCodeProcess(process.hProcess, &code);
  } else {
    TerminateProcess(process.hProcess, 1);
  }
  CloseHandle(process.hProcess);
  return (int)code;
}

#endif  // TESTS_SUPPORT_PROBEPROCESS_H
