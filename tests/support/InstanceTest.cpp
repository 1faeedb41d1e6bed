/*
 * Runs the instance functions against the real session and compares the results with names built
 * from direct Windows calls, so the expected strings follow whatever machine runs the tests. The
 * mutex tests create a name and then ask for it again: TRUE means that it already existed. A kept
 * mutex outlives the call that made it, so these tests use different program names to stay out of
 * each other's way.
 */
#include "support/Instance.h"

#include <gtest/gtest.h>


#include "support/UserData.h"
#include "tests/support/OtherDesktop.h"
#include "tests/support/ProbeProcess.h"
#include "tests/support/ScratchFolder.h"

namespace {

std::string Text(const CString& s) { return std::string((const char*)s); }

std::string ThreadDesktopName() {
  char name[256] = "";
  DWORD needed = 0;
  GetUserObjectInformationA(GetThreadDesktop(GetCurrentThreadId()), UOI_NAME, name, sizeof(name),
                            &needed);
  return name;
}

std::string UserDomain() {
  char domain[256] = "";
  // An undefined variable is left in the text as the literal %USERDOMAIN%, which is also what the
  // scope suffix is expected to contain.
  ExpandEnvironmentStringsA("%USERDOMAIN%", domain, sizeof(domain));
  return domain;
}

std::string UserName() {
  char name[256] = "";
  DWORD size = sizeof(name);
  GetUserNameA(name, &size);
  return name;
}

std::string ComputerName() {
  char name[256] = "";
  DWORD size = sizeof(name);
  GetComputerNameA(name, &size);
  return name;
}

TEST(InstanceScope, SuffixesOfThisSession) {
  // A failed name lookup leaves the helper's text empty, which would make the comparisons below
  // say little.
  ASSERT_FALSE(UserName().empty());
  EXPECT_EQ("x", Text(AddInstanceScopeSuffix("x", kInstanceScopeGlobal)));
  EXPECT_EQ("x-" + ThreadDesktopName(), Text(AddInstanceScopeSuffix("x", kInstanceScopeDesktop)));
  EXPECT_EQ("x_" + UserDomain() + "_" + UserName(),
            Text(AddInstanceScopeSuffix("x", kInstanceScopeUser)));
  EXPECT_EQ("x_" + UserDomain() + "_" + ComputerName(),
            Text(AddInstanceScopeSuffix("x", kInstanceScopeComputer)));
  // An unknown scope number adds nothing, just like the global scope.
  EXPECT_EQ("x", Text(AddInstanceScopeSuffix("x", 9)));

  const std::string logon = Text(AddInstanceScopeSuffix("x", kInstanceScopeLogon));
  // 18 is "x_" plus the 16 hex digits of the logon id. The id differs between sessions, so its
  // form is checked and not its value.
  ASSERT_EQ(18u, logon.size());
  EXPECT_EQ("x_", logon.substr(0, 2));
  EXPECT_EQ(std::string::npos, logon.find_first_not_of("0123456789abcdef", 2));
}

TEST(InstanceScope, UndefinedDomainStaysAsTyped) {
  char saved[256] = "";
  const bool had = GetEnvironmentVariableA("USERDOMAIN", saved, sizeof(saved)) > 0;
  SetEnvironmentVariableA("USERDOMAIN", NULL);
  const std::string part = Text(AddInstanceScopeSuffix("", kInstanceScopeUser));
  // The variable is put back before the expectation, because later tests in this process build
  // their names from it. NULL removes it again if it was not set at the start.
  SetEnvironmentVariableA("USERDOMAIN", had ? saved : NULL);
  EXPECT_EQ("_%USERDOMAIN%_" + UserName(), part);
}

TEST(InstanceMutex, NameOfTheProgramOnThisDesktop) {
  const std::string desktop = ThreadDesktopName();
  // A NULL or empty program name stands for the running program's own, and a NULL or empty suffix
  // for the name of the thread's desktop.
  EXPECT_EQ("QUILLBEAM_" + std::string(GetProgramName()) + desktop + "_" + UserDomain() + "_" +
                UserName(),
            Text(GetInstanceMutexName(NULL, kInstanceScopeUser, "")));
  EXPECT_EQ("QUILLBEAM_Memoleafmine", Text(GetInstanceMutexName("Memoleaf", 0, "mine")));
  EXPECT_EQ("QUILLBEAM_" + std::string(GetProgramName()) + desktop,
            Text(GetInstanceMutexName("", 0, NULL)));
}

TEST(InstanceMutex, EachDesktopHasItsOwnName) {
  CString suffixed;
  CString mutex;
  // The names are made while running on the other desktop and compared after the return, so both
  // calls must happen inside the lambda.
  ASSERT_TRUE(RunOnOtherDesktop("DkInstanceDesktop", [&] {
    suffixed = AddInstanceScopeSuffix("x", kInstanceScopeDesktop);
    mutex = GetInstanceMutexName("Dekorama", kInstanceScopeGlobal, "");
  }));
  EXPECT_EQ("x-DkInstanceDesktop", Text(suffixed));
  EXPECT_EQ("QUILLBEAM_DekoramaDkInstanceDesktop", Text(mutex));
}

TEST(InstanceMutex, ASecondCopyFindsTheKeptMutex) {
  const char* name = "DkInstanceTestKept";
  // FALSE means that the name was new. The handle is kept here, so the later calls find the mutex
  // although they pass FALSE for keepHandle themselves.
  EXPECT_FALSE(CreateInstanceMutex(name, kInstanceScopeUser, TRUE, "s"));
  EXPECT_TRUE(CreateInstanceMutex(name, kInstanceScopeUser, FALSE, "s"));
  EXPECT_TRUE(CreateInstanceMutex(name, kInstanceScopeUser, FALSE, "s"));
  // Another scope or suffix is another name.
  EXPECT_FALSE(CreateInstanceMutex(name, kInstanceScopeGlobal, FALSE, "s"));
  EXPECT_FALSE(CreateInstanceMutex(name, kInstanceScopeUser, FALSE, "t"));

  // Without keepHandle the name is gone again at once.
  EXPECT_FALSE(CreateInstanceMutex("DkInstanceTestPassing", 0, FALSE, "s"));
  // This would return TRUE if the call before it had left its handle open.
  EXPECT_FALSE(CreateInstanceMutex("DkInstanceTestPassing", 0, FALSE, "s"));
}

TEST(InstanceMutex, AnotherProcessSeesIt) {
  CScratchFolder scratch;
  const std::string probe = TestProgramFolder() + "system_probe.exe";
  const std::string out = scratch.Path("mutex.txt");
  auto probeFinds = [&](const char* name) {
    // The old output goes first, so that a probe which writes nothing cannot pass with the answer
    // of an earlier run.
    DeleteFileA(out.c_str());
    const int code = RunProcess(probe.c_str(), "\"" + probe + "\" mutex " + name + " \"" + out + "\"");
    return code == 0 ? CScratchFolder::ReadFile(out) : std::string("probe failed");
  };
  // Asking before the mutex exists shows that the "1" below comes from this process's mutex and
  // not from a leftover one.
  EXPECT_EQ("0\n", probeFinds("DkInstanceTestShared"));
  ASSERT_FALSE(CreateInstanceMutex("DkInstanceTestShared", kInstanceScopeGlobal, TRUE, "s"));
  EXPECT_EQ("1\n", probeFinds("DkInstanceTestShared"));
}

TEST(InstanceMutex, IsAlreadyRunningKeepsTheProgramsMutex) {
  // The order matters: the first call creates and keeps the mutex, and the second finds it.
  // Nothing earlier in the process may keep the program's own name in user scope.
  EXPECT_FALSE(IsAlreadyRunning(kInstanceScopeUser));
  EXPECT_TRUE(IsAlreadyRunning(kInstanceScopeUser));
  // The same name spelled out through CreateInstanceMutex shows which mutex IsAlreadyRunning
  // holds.
  EXPECT_TRUE(CreateInstanceMutex(NULL, kInstanceScopeUser, FALSE, ""));
}

TEST(InstanceMessage, IsRegisteredUnderTheProgramsName) {
  // Windows returns the same number for the same message text throughout a session, so equal
  // numbers prove equal names.
  EXPECT_EQ(RegisterWindowMessageA("WM_QUILLBEAM_Memoleaf"), RegisterInstanceMessage("Memoleaf"));
  const std::string own = "WM_QUILLBEAM_" + std::string(GetProgramName());
  EXPECT_EQ(RegisterWindowMessageA(own.c_str()), RegisterInstanceMessage(NULL));
  EXPECT_EQ(RegisterWindowMessageA(own.c_str()), RegisterInstanceMessage(""));
  EXPECT_NE(RegisterInstanceMessage("Memoleaf"), RegisterInstanceMessage(NULL));
}

}  // namespace
