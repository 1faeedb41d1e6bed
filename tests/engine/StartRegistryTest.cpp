// The registry values written at start. The key is the user's one key of
// the program, shared by every test process, so this program runs alone.
#include <gtest/gtest.h>

#include "engine/ConfigFile.h"
#include "tests/engine/SettingsTestSupport.h"

namespace {

// The bracketed answers keep a missing key, a missing value and a wrong type apart from a value
// that is present but empty. Text too long for the buffer makes the query fail and also reads as
// "<missing>".
std::string RegistryText(const char* name) {
  HKEY key = NULL;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, kProgramRegistryKey, 0, KEY_READ, &key) != ERROR_SUCCESS) {
    return "<no key>";
  }
  char value[4096] = "";
  DWORD size = sizeof(value);
  DWORD type = 0;
  const LONG result = RegQueryValueExA(key, name, NULL, &type, (BYTE*)value, &size);
  RegCloseKey(key);
  if (result != ERROR_SUCCESS) return "<missing>";
  if (type != REG_SZ) return "<not text>";
  return value;
}

void SetRegistryText(const char* name, const char* value) {
  HKEY key = NULL;
  RegCreateKeyExA(HKEY_CURRENT_USER, kProgramRegistryKey, 0, NULL, 0, KEY_ALL_ACCESS, NULL, &key,
                  NULL);
  // The length includes the terminator, as REG_SZ expects: "kept" is stored as 5 bytes.
  RegSetValueExA(key, name, 0, REG_SZ, (const BYTE*)value, (DWORD)strlen(value) + 1);
  RegCloseKey(key);
}

// Opens the key without creating it, so a missing key or value is simply ignored.
void DeleteRegistryValue(const char* name) {
  HKEY key = NULL;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, kProgramRegistryKey, 0, KEY_ALL_ACCESS, &key) == 0) {
    RegDeleteValueA(key, name);
    RegCloseKey(key);
  }
}

std::string ProgramFolder() {
  char path[MAX_PATH] = "";
  GetModuleFileNameA(NULL, path, MAX_PATH);
  std::string folder(path);
  return folder.substr(0, folder.rfind('\\') + 1);
}

std::string Today() { return Str(COleDateTime::GetCurrentTime().Format("%d.%m.%Y")); }

TEST_F(SettingsTest, FirstStartWritesAllFourValues) {
  // Cleared first, so that whatever is read back later was written by this start.
  DeleteRegistryValue("InstallDate");
  DeleteRegistryValue("AffData");
  const std::string affinity = ProgramFolder() + "affinfo.txt";
  CScratchFolder::WriteFile(affinity, "partner 42\r\nsecond line");
  std::unique_ptr<CAppSettings> settings = Loaded();
  // Removed before the first assertion, because a failed ASSERT leaves the test and the file would
  // then reach the next one.
  DeleteFileA(affinity.c_str());
  ASSERT_EQ(1, settings->m_firstStart);
  EXPECT_EQ(m_path, RegistryText("ConfigFile"));
  // The stored folder ends in a backslash, which Root() does not supply.
  EXPECT_EQ(m_scratch.Root() + "\\", RegistryText("UserData"));
  EXPECT_EQ(Today(), RegistryText("InstallDate"));
  EXPECT_EQ(10u, Today().size());  // two-digit day and month, four-digit year
  EXPECT_EQ("partner 42\r\nsecond line", RegistryText("AffData"));
  Discard(settings);
}

TEST_F(SettingsTest, FirstStartWithoutAffinityFileWritesAnEmptyValue) {
  // Without this, text left by an earlier test could be read; once deleted, "" proves an empty
  // value was written, as an absent one reads "<missing>".
  DeleteRegistryValue("AffData");
  std::unique_ptr<CAppSettings> settings = Loaded();
  EXPECT_EQ("", RegistryText("AffData"));
  Discard(settings);
}

// An existing file rules out a first start even when it cannot be parsed, so both cases expect the
// same four results.
TEST_F(SettingsTest, LaterStartWritesOnlyTheFileValues) {
  const struct {
    const char* what;
    const char* bytes;
  } files[] = {
      {"sound file", "<application-config>\n<dkrm-changePeriodMin value=\"45\"/>\n"
                     "</application-config>\n"},
      {"unreadable file", "precious, but no settings file"},
  };
  for (const auto& file : files) {
    SCOPED_TRACE(file.what);
    WriteFileText(file.bytes);
    // Set again in each round, or the second would pass on values left by the first. The first two
    // have to survive the start, while both "elsewhere" values have to be replaced.
    SetRegistryText("InstallDate", "01.02.2003");
    SetRegistryText("AffData", "kept");
    SetRegistryText("ConfigFile", "elsewhere");
    SetRegistryText("UserData", "elsewhere");
    std::unique_ptr<CAppSettings> settings = Loaded();
    EXPECT_EQ(0, settings->m_firstStart);
    EXPECT_EQ("01.02.2003", RegistryText("InstallDate"));
    EXPECT_EQ("kept", RegistryText("AffData"));
    EXPECT_EQ(m_path, RegistryText("ConfigFile"));
    EXPECT_EQ(m_scratch.Root() + "\\", RegistryText("UserData"));
    Discard(settings);
  }
}

}  // namespace
