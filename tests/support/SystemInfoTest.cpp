/*
 * Compares what the system-information calls report with the same facts obtained another way:
 * directly from Windows, from a second desktop, or from processors loaded on purpose. The Windows
 * version is fixed for a process, so the tests of older versions start copies of system_probe.exe
 * and read the facts each one writes to a file. Several checks depend on the machine, such as an
 * unlocked session without a screen saver, and the load tests only set bounds.
 */
#include "support/SystemInfo.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <map>
#include <sstream>
#include <thread>
#include <vector>

#include "support/WindowsVersionName.h"
#include "tests/support/OtherDesktop.h"
#include "tests/support/ProbeProcess.h"
#include "tests/support/ScratchFolder.h"

namespace {

std::string Text(const CString& s) { return std::string((const char*)s); }

// The expected name is built from the version Windows itself reports, so the test isn't tied to
// one release.
TEST(OsVersion, NameAndFamilyFollowTheVersionQuery) {
  OSVERSIONINFOA info = {};
  // GetVersionExA fails unless the size is set first.
  info.dwOSVersionInfoSize = sizeof(info);
  ASSERT_TRUE(GetVersionExA(&info));
  CString expected;
  DescribeWindowsVersion(info.dwPlatformId, info.dwMajorVersion, info.dwMinorVersion, expected);

  CString name;
  int major = -1;
  int isNT = -1;
  ASSERT_TRUE(GetOSVersionName(name, &major, &isNT));
  EXPECT_EQ(Text(expected), Text(name));
  EXPECT_EQ((int)info.dwMajorVersion, major);
  EXPECT_EQ(info.dwPlatformId == VER_PLATFORM_WIN32_NT ? 1 : 0, isNT);
  // The family is simply the opposite of NT, whereas IsWindows9x in the next line is true for one
  // platform number only.
  EXPECT_EQ(isNT ? FALSE : TRUE, IsWindows9xFamily());
  EXPECT_EQ(info.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS, IsWindows9x());
  // Both number results may be left out.
  EXPECT_TRUE(GetOSVersionName(name, NULL, NULL));
}

// Wine reports the Windows version set for a program's file name under
// HKCU\Software\Wine\AppDefaults\<name>\Version; the probe is started under
// a name of its own for each version.
class WineVersionSetting : public ::testing::Test {
 protected:
  typedef std::map<std::string, std::string> Facts;

  // For "winxp" the probe is copied to dk_os_winxp.exe, the version is stored under that name, and
  // the copy runs and writes lines such as "major=5". On any failure the map comes back empty.
  Facts RunProbeAs(const std::string& version) {
    const std::string exeName = "dk_os_" + version + ".exe";
    const std::string copy = scratch.Path(exeName);
    const std::string key = "Software\\Wine\\AppDefaults\\" + exeName;
    const std::string out = scratch.Path(version + ".txt");
    Facts facts;
    if (!CopyFileA((TestProgramFolder() + "system_probe.exe").c_str(), copy.c_str(), FALSE)) {
      return facts;
    }
    HKEY handle = NULL;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, NULL, 0, KEY_WRITE, NULL, &handle,
                        NULL) != ERROR_SUCCESS) {
      return facts;
    }
    // The size of a registry string includes its ending zero, hence the 1 added: 6 bytes for
    // "win95".
    RegSetValueExA(handle, "Version", 0, REG_SZ, (const BYTE*)version.c_str(),
                   (DWORD)version.size() + 1);
    RegCloseKey(handle);
    // A Wine process start now and then fails on a loaded machine before
    // the probe runs: such a run is made once more, and its code shown.
    int code = RunProcess(copy.c_str(), "\"" + copy + "\" os \"" + out + "\"");
    if (code != 0) {
      fprintf(stderr, "probe as %s exited with %d; run once more\n", version.c_str(), code);
      code = RunProcess(copy.c_str(), "\"" + copy + "\" os \"" + out + "\"");
    }
    // Done before the exit code is looked at, so a failed run leaves no key behind either.
    RegDeleteKeyA(HKEY_CURRENT_USER, key.c_str());
    if (code != 0) return facts;
    std::istringstream lines(CScratchFolder::ReadFile(out));
    std::string line;
    while (std::getline(lines, line)) {
      const size_t equals = line.find('=');
      // Splits at the first "=", so "desktop=" gives an empty value, and a line without "=" is
      // ignored.
      if (equals != std::string::npos) facts[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return facts;
  }

  CScratchFolder scratch;
};

TEST_F(WineVersionSetting, EachVersionHasItsNameAndFamily) {
  // Only Wine's ntdll exports this function, so its absence means real Windows.
  if (!GetProcAddress(GetModuleHandleA("ntdll.dll"), "wine_get_version")) {
    GTEST_SKIP() << "the per-program version setting is Wine's";
  }
  struct Case {
    const char* version;
    const char* name;
    const char* major;
    bool nt;
  } const cases[] = {
      {"win95", "Windows 95", "4", false},    {"win98", "Windows 98", "4", false},
      {"winme", "Windows ME", "4", false},    {"nt40", "Windows NT 4.0 Server", "4", true},
      {"win2k", "Windows 2000", "5", true},   {"winxp", "Windows XP", "5", true},
      {"win2003", "Windows .Net", "5", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    Facts facts = RunProbeAs(c.version);
    // Looking up a missing fact gives an empty string, so a probe that did not run stops the test
    // here.
    ASSERT_EQ("1", facts["known"]);
    EXPECT_EQ(c.name, facts["name"]);
    EXPECT_EQ(c.major, facts["major"]);
    EXPECT_EQ(c.nt ? "1" : "0", facts["nt"]);
    EXPECT_EQ(c.nt ? "0" : "1", facts["9x"]);
    EXPECT_EQ(c.nt ? "0" : "1", facts["family9x"]);
    EXPECT_EQ("0", facts["locked"]);
    if (c.nt) {
      // The desktop of a process started here is the default one, and its
      // name goes into the instance mutex.
      EXPECT_EQ("1", facts["default"]);
      EXPECT_EQ("Default", facts["desktop"]);
      EXPECT_EQ("QUILLBEAM_XDefault", facts["mutex"]);
    } else {
      // Windows 9x has no desktop names: always the default desktop.
      EXPECT_EQ("1", facts["default"]);
      EXPECT_EQ("", facts["desktop"]);
      EXPECT_EQ("QUILLBEAM_X", facts["mutex"]);
    }
  }
}

TEST(IsDefaultDesktop, NamesTheCallingThreadsDesktop) {
  // The old content must be replaced by the desktop's name.
  CString name = "stale";
  EXPECT_TRUE(IsDefaultDesktop(&name));
  EXPECT_EQ(0, name.CompareNoCase("Default"));
  EXPECT_TRUE(IsDefaultDesktop(NULL));

  // Starts as TRUE, so a call that never ran cannot pass for the expected FALSE.
  BOOL isDefault = TRUE;
  CString other;
  // A desktop belongs to a thread, so the question has to be asked from a thread on the other
  // desktop.
  ASSERT_TRUE(RunOnOtherDesktop("DkOtherDesktop", [&] { isDefault = IsDefaultDesktop(&other); }));
  EXPECT_FALSE(isDefault);
  EXPECT_EQ("DkOtherDesktop", Text(other));
}

TEST(UserAway, NeitherLockedNorShowingTheScreenSaver) {
  EXPECT_FALSE(IsDesktopLocked());
  EXPECT_FALSE(IsScreenSaverRunning());
  EXPECT_FALSE(IsScreenSaverOrLocked());
}

TEST(OptionalLibraries, BoundOnceWithTheirEntries) {
  const CShlwapiFunctions& shlwapi = GetShlwapiFunctions();
  EXPECT_TRUE(shlwapi.module != NULL);
  EXPECT_TRUE(shlwapi.pathFindOnPath != NULL);
  EXPECT_TRUE(shlwapi.pathCompactPathEx != NULL);
  // The same address shows that the second call returns the same table, not a new one.
  EXPECT_EQ(&shlwapi, &GetShlwapiFunctions());

  const CNtFunctions& nt = GetNtFunctions();
  EXPECT_TRUE(nt.module != NULL);
  EXPECT_TRUE(nt.zwQuerySystemInformation != NULL);
  EXPECT_EQ(1, nt.present);
}

TEST(ProcessorLoad, IdleTimeCoversEveryProcessor) {
  SYSTEM_INFO system;
  GetSystemInfo(&system);
  int processors = 0;
  const ULONGLONG first = GetProcessorIdleTime(&processors);
  EXPECT_GT(first, 0u);
  EXPECT_EQ((int)system.dwNumberOfProcessors, processors);
  Sleep(50);
  // Idle time only adds up, so it cannot fall. It may stay equal if every processor was busy for
  // the 50 ms.
  EXPECT_GE(GetProcessorIdleTime(NULL), first);
}

TEST(ProcessorLoad, AllProcessorsBusyReadsHigh) {
  // Only the range is checked, because other programs may be loading the machine.
  const double quiet = GetCpuUsage();
  EXPECT_GE(quiet, 0.0);
  EXPECT_LE(quiet, 100.0);

  SYSTEM_INFO system;
  GetSystemInfo(&system);
  std::atomic<bool> stop(false);
  std::vector<std::thread> spinners;
  // One spinning thread per processor; with fewer, some could stay idle and lower the reading.
  for (DWORD i = 0; i < system.dwNumberOfProcessors; ++i) {
    spinners.emplace_back([&stop] {
      // Volatile keeps the counting from being optimised away.
      volatile unsigned long long n = 0;
      while (!stop.load()) ++n;
    });
  }
  // Gives the threads time to get going before the measurement.
  Sleep(100);
  const DWORD start = GetTickCount();
  const double busy = GetCpuUsage();
  // The unsigned difference stays right even if the tick count wraps to 0 in between.
  const DWORD took = GetTickCount() - start;
  stop = true;
  // All threads must be joined before the vector is destroyed, or the program would be terminated.
  for (std::thread& spinner : spinners) spinner.join();
  EXPECT_GE(busy, 60.0);
  EXPECT_LE(busy, 100.0);
  // The reading is expected to take at least 250 ms, during which the caller is blocked.
  EXPECT_GE(took, 250u);
}

TEST(ProcessorLoad, Windows9xStatisticsAreAbsentHere) {
  // A failed read must leave the caller's value as it was.
  DWORD value = 12345;
  EXPECT_FALSE(ReadDynDataCounter("KERNEL", "CPUUsage", &value));
  EXPECT_EQ(12345u, value);
  EXPECT_FALSE(ReadDynDataCounter("KERNEL", "CPUUsage", NULL));
}

}  // namespace
