// Runs inside a Wine virtual desktop named after the program ("dk_" and the
// program's name), which is not the default desktop.
#include <gtest/gtest.h>

#include <string>

#include "engine/AppSettings.h"
#include "support/SystemInfo.h"
#include "support/UserData.h"

namespace {

std::string Str(const CString& text) { return std::string((const char*)text); }

TEST(DesktopPrefix, ConfigurationFileCarriesTheDesktopName) {
  CString desktop;
  ASSERT_FALSE(IsDefaultDesktop(&desktop));
  const std::string expected = std::string("dk_") + GetProgramName();
  ASSERT_EQ(expected, Str(desktop));
  EXPECT_EQ(expected + "_", Str(GetConfigFilePrefix()));
  EXPECT_EQ(Str(GetUserDataFolder()) + expected + "_" + GetProgramName() + ".conf",
            Str(objSettings.m_configPath));
}

}  // namespace
