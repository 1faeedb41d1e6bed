/*
 * Checks how platform, major and minor numbers map to a Windows name, and that an unknown platform
 * returns FALSE and leaves the caller's string untouched.
 */
#include "support/WindowsVersionName.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(WindowsVersionName, NamesOfTheKnownVersions) {
  // The rows test the range edges: on platform 1, minor 9 is still Windows 95, 10 and 89 are
  // Windows 98, and 90 is Windows ME.
  struct Case {
    DWORD platform, major, minor;
    const char* name;
  } const cases[] = {
      {1, 4, 0, "Windows 95"},     {1, 4, 9, "Windows 95"},   {1, 4, 10, "Windows 98"},
      {1, 4, 89, "Windows 98"},    {1, 4, 90, "Windows ME"},  {2, 4, 0, "Windows NT 4.0 Server"},
      {2, 3, 51, "Windows NT 4.0 Server"}, {2, 5, 0, "Windows 2000"}, {2, 5, 1, "Windows XP"},
      {2, 5, 2, "Windows .Net"},
  };
  for (const Case& c : cases) {
    CString name = "unset";
    EXPECT_TRUE(DescribeWindowsVersion(c.platform, c.major, c.minor, name));
    EXPECT_EQ(c.name, std::string((const char*)name)) << c.platform << " " << c.major << "." << c.minor;
  }
}

TEST(WindowsVersionName, AnotherPlatformLeavesTheName) {
  CString name = "as passed";
  EXPECT_FALSE(DescribeWindowsVersion(0, 3, 10, name));
  EXPECT_FALSE(DescribeWindowsVersion(3, 5, 1, name));
  EXPECT_EQ("as passed", std::string((const char*)name));
}

}  // namespace
