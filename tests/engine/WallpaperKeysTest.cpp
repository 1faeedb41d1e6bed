/*
 * Runs the functions that store the wallpaper settings in the registry against scratch keys, then
 * compares the complete set of values found under each desktop key. The fixture makes two roots
 * under HKEY_CURRENT_USER and passes them in place of the real ones, so the real desktop settings
 * stay untouched. A test creates the desktop keys it wants, calls the writer and reads the keys
 * back as maps. Because whole maps are compared, an extra value fails a test just as a missing one
 * does.
 */
#include "engine/WallpaperKeys.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

typedef std::map<std::string, std::string> Values;

// Deletes a key with everything below it.
void DeleteTree(HKEY root, const std::string& path) {
  HKEY key = NULL;
  if (RegOpenKeyExA(root, path.c_str(), 0, KEY_ALL_ACCESS, &key) == ERROR_SUCCESS) {
    char name[256];
    DWORD size = sizeof(name);
    // Index 0 is asked for each time because deleting a child moves the next one to the front.
    // RegEnumKeyExA overwrites size with the name's length, so it is set back before the next
    // call.
    while (RegEnumKeyExA(key, 0, name, &size, NULL, NULL, NULL, NULL) == ERROR_SUCCESS) {
      DeleteTree(key, name);
      size = sizeof(name);
    }
    RegCloseKey(key);
  }
  // RegDeleteKeyA refuses a key that still has subkeys, so this has to come after the loop.
  RegDeleteKeyA(root, path.c_str());
}

// Two scratch roots standing in for the current user's and the users'
// registry roots, with the desktop keys that a test creates.
class WallpaperKeysTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char name[96];
    // The process id keeps two test runs at the same time out of each other's keys.
    snprintf(name, sizeof(name), "Software\\DekoramaTests\\WallpaperKeys_%lu",
             (unsigned long)GetCurrentProcessId());
    m_base = name;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyA(HKEY_CURRENT_USER, (m_base + "\\user").c_str(), &m_user));
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyA(HKEY_CURRENT_USER, (m_base + "\\users").c_str(), &m_users));
  }
  void TearDown() override {
    RegCloseKey(m_user);
    RegCloseKey(m_users);
    DeleteTree(HKEY_CURRENT_USER, m_base);
  }
  void Create(HKEY root, const char* subKey) {
    HKEY key = NULL;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyA(root, subKey, &key));
    RegCloseKey(key);
  }
  // Every value of the key as name=value; "missing" when the key is not there.
  std::map<std::string, std::string> Read(HKEY root, const char* subKey) {
    std::map<std::string, std::string> values;
    HKEY key = NULL;
    if (RegOpenKeyExA(root, subKey, 0, KEY_READ, &key) != ERROR_SUCCESS) {
      values["missing"] = "";
      return values;
    }
    for (DWORD i = 0;; ++i) {
      char name[256], data[512];
      // Both sizes are in-out arguments, so they start at the full buffer size again for each
      // value.
      DWORD nameSize = sizeof(name), dataSize = sizeof(data), type = 0;
      if (RegEnumValueA(key, i, name, &nameSize, NULL, &type, (BYTE*)data, &dataSize) != ERROR_SUCCESS)
        break;
      EXPECT_EQ((DWORD)REG_SZ, type);
      values[name] = std::string(data);
    }
    RegCloseKey(key);
    return values;
  }

  std::string m_base;
  HKEY m_user = NULL;
  HKEY m_users = NULL;
};

}  // namespace

TEST_F(WallpaperKeysTest, WallpaperFileValuesOfTheCurrentAndTheDefaultUser) {
  Create(m_user, kDesktopKey);
  Create(m_user, kBrowserDesktopKey);
  Create(m_users, kDefaultDesktopKey);
  WriteWallpaperKeys(m_user, m_users, "C:\\w\\wall.bmp", 0, 1, 0);
  const Values all = {{"TileWallpaper", "1"},
                      {"Wallpaper", "C:\\w\\wall.bmp"},
                      {"WallpaperStyle", "0"},
                      {"WallpaperOriginX", "0"},
                      {"WallpaperOriginY", "0"}};
  EXPECT_EQ(all, Read(m_user, kDesktopKey));
  EXPECT_EQ(all, Read(m_user, kBrowserDesktopKey));
  // An empty map means that the key exists and holds no values; an absent key would read as
  // "missing".
  EXPECT_EQ(Values(), Read(m_users, kDefaultDesktopKey));

  // Default user only: the current user's values stay as they were.
  WriteWallpaperKeys(m_user, m_users, "C:\\w\\next.bmp", 1, 0, 1);
  EXPECT_EQ(all, Read(m_user, kDesktopKey));
  EXPECT_EQ(Values({{"TileWallpaper", "0"}, {"Wallpaper", "C:\\w\\next.bmp"}}),
            Read(m_users, kDefaultDesktopKey));
}

TEST_F(WallpaperKeysTest, StyleValuesAndKeysThatAreNotThere) {
  Create(m_user, kDesktopKey);
  WriteWallpaperStyleKeys(m_user, m_users, 1, 2, 1);
  EXPECT_EQ(Values({{"WallpaperStyle", "2"},
                    {"TileWallpaper", "1"},
                    {"WallpaperOriginX", "0"},
                    {"WallpaperOriginY", "0"}}),
            Read(m_user, kDesktopKey));
  // Missing keys are skipped, never created.
  EXPECT_EQ(Values({{"missing", ""}}), Read(m_user, kBrowserDesktopKey));
  EXPECT_EQ(Values({{"missing", ""}}), Read(m_users, kDefaultDesktopKey));

  // The key is new, so no origin values from the first call can be left in it. Their absence below
  // shows that this call did not write them.
  Create(m_user, kBrowserDesktopKey);
  WriteWallpaperStyleKeys(m_user, m_users, 0, 0, 0);
  EXPECT_EQ(Values({{"WallpaperStyle", "0"}, {"TileWallpaper", "0"}}),
            Read(m_user, kBrowserDesktopKey));
}
