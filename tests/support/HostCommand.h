// Runs a command of the Linux machine the tests run on (unzip, for one),
// natively through the shell and, in the Windows tests, from inside Wine,
// which starts Linux programs given by their path. Wine does not report the
// exit code of such a program, so the command writes it to a file that is
// waited for (at most 60 seconds).
#ifndef TESTS_SUPPORT_HOSTCOMMAND_H
#define TESTS_SUPPORT_HOSTCOMMAND_H

#include <stdio.h>
#include <stdlib.h>

#include <string>

#include "classlib/Core.h"
#include "tests/support/ScratchFolder.h"

// The Linux path of a file of the tests, for a command line.
inline std::string HostPathOf(const std::string& path) {
#ifdef _WIN32
  typedef char*(CDECL * UnixNameFn)(LPCWSTR);
  static UnixNameFn unixName = (UnixNameFn)(void*)GetProcAddress(GetModuleHandleA("kernel32.dll"),
                                                                 "wine_get_unix_file_name");
  if (!unixName) return std::string();
  WCHAR wide[MAX_PATH];
  if (!MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, wide, MAX_PATH)) return std::string();
  char* name = unixName(wide);
  if (!name) return std::string();
  std::string result(name);
  HeapFree(GetProcessHeap(), 0, name);
  return result;
#else
  return path;
#endif
}

// Runs command (a line for /bin/sh, without double quotes) in folder, its
// output into output; the exit code, or -1 when it could not be run.
inline int RunHostCommand(const CScratchFolder& folder, const std::string& command,
                          std::string* output = NULL) {
  const std::string log = folder.Path("command.log");
  const std::string rc = folder.Path("command.rc");
  remove(log.c_str());
  remove(rc.c_str());
  const std::string hostLog = HostPathOf(log);
  const std::string hostRc = HostPathOf(rc);
  if (hostLog.empty() || hostRc.empty()) return -1;
  const std::string script = "cd '" + HostPathOf(folder.Root()) + "' && " + command + " >'" +
                             hostLog + "' 2>&1; echo $? >'" + hostRc + ".part'; mv '" + hostRc +
                             ".part' '" + hostRc + "'";
#ifdef _WIN32
  std::string line = "/bin/sh -c \"" + script + "\"";
  STARTUPINFOA startup;
  memset(&startup, 0, sizeof(startup));
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process;
  if (!CreateProcessA(NULL, &line[0], NULL, NULL, FALSE, 0, NULL, NULL, &startup, &process))
    return -1;
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  for (int waited = 0; waited < 60000 && !CScratchFolder::Exists(rc); waited += 20) Sleep(20);
#else
  if (system(script.c_str()) == -1) return -1;
#endif
  if (output) *output = CScratchFolder::ReadFile(log);
  const std::string code = CScratchFolder::ReadFile(rc);
  return code.empty() ? -1 : atoi(code.c_str());
}

#endif  // TESTS_SUPPORT_HOSTCOMMAND_H
