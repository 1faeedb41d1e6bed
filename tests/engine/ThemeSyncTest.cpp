// Synchronising themes with their folders while the themes file loads,
// on a fixture folder of picture files.
#include <gtest/gtest.h>

#include <time.h>

#include "engine/PictureFiles.h"
#include "engine/ThemeSync.h"
#include "support/OnlineState.h"
#include "tests/engine/ThemeStoreFixture.h"
#include "tests/support/ScratchFolder.h"

#ifndef _WIN32
#include <utime.h>
#endif

namespace {

using Names = std::vector<std::string>;

// Sets the last write time of a folder to midnight of a local date.
bool SetFolderDate(const std::string& folder, int year, int month, int day) {
#ifdef _WIN32
  SYSTEMTIME date = {};
  date.wYear = (WORD)year;
  date.wMonth = (WORD)month;
  date.wDay = (WORD)day;
  // The date is meant as local time, but SetFileTime takes UTC, hence the conversion.
  FILETIME local, universal;
  if (!SystemTimeToFileTime(&date, &local) || !LocalFileTimeToFileTime(&local, &universal)) return false;
  // Opening a folder needs FILE_FLAG_BACKUP_SEMANTICS; without it CreateFile fails on a directory.
  // The right to write attributes is enough to set the time.
  HANDLE handle = CreateFileA(folder.c_str(), FILE_WRITE_ATTRIBUTES,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, NULL,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, NULL);
  if (handle == INVALID_HANDLE_VALUE) return false;
  const BOOL set = SetFileTime(handle, NULL, NULL, &universal);
  CloseHandle(handle);
  return set != 0;
#else
  struct tm date = {};
  // struct tm counts years from 1900 and months from 0, so January 2020 is 120 and 0.
  date.tm_year = year - 1900;
  date.tm_mon = month - 1;
  date.tm_mday = day;
  // Lets mktime find out whether daylight saving applies; a fixed value could move midnight by an
  // hour.
  date.tm_isdst = -1;
  struct utimbuf times;
  times.actime = times.modtime = mktime(&date);
  return utime(folder.c_str(), &times) == 0;
#endif
}

class ThemeSyncTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Must come before any load, because the synchronisation runs inside LoadThemes and reads
    // these options. Tests change single options before they call Load.
    options.Apply(store, ScriptedRandom::Draw);
    pics = folder.Path("pics");
    CreateFolder(pics);
    CreateFolder(Pic("sub"));
    // "notes.txt" is no picture and must not turn up in a theme. "beside.jpg", next to the folder,
    // would show that the parent folder had been read by mistake.
    for (const char* name : {"a.jpg", "b.jpg", "new.gif", "notes.txt"}) Touch(Pic(name));
    Touch(Pic("sub") + CScratchFolder::kSeparator + "c.png");
    Touch(folder.Path("beside.jpg"));
    themesFile = folder.Path("themes.xml");
  }

  std::string Pic(const std::string& name) const { return pics + CScratchFolder::kSeparator + name; }
  static void Touch(const std::string& path) { CScratchFolder::WriteFile(path, "x"); }
  static void CreateFolder(const std::string& path) {
    std::error_code error;
    std::filesystem::create_directories(path, error);
  }

  // Writes a themes file of one synchronised theme and loads it.
  void Load(const std::string& attributes, const std::vector<std::string>& lines) {
    // The list begins with a line break and ends each path with one, as a saved file does.
    std::string files = "\n";
    for (const std::string& line : lines) files += line + "\n";
    CScratchFolder::WriteFile(
        themesFile, "<d-korama>\n<theme0><title>Synced</title><use value=\"1\"/>"
                    "<f-sync value=\"1\"/><f-sync-folder>" + attributes +
                    "</f-sync-folder><resampling-style value=\"3\"/><weight value=\"0\"/>"
                    "<files>" + files + "</files></theme0>\n</d-korama>\n");
    store.LoadThemes(themesFile.c_str());
  }

  // The images of the loaded theme, "[B]" marking the excluded ones.
  Names Images() const {
    Names names;
    // Starts at 1, because entry 0 is the single theme of the file and the rest are its images.
    for (int i = 1; i < store.GetEntryCount(); ++i) {
      const CWallpaperEntry* image = store.GetEntry(i);
      names.push_back((image->m_nFlag ? "[B]" : "") + std::string(image->m_sName));
    }
    return names;
  }

  CScratchFolder folder;
  std::string pics, themesFile;
  TestThemeOptions options;
  CThemeList store;
};

TEST_F(ThemeSyncTest, AddedFilesAppearDeletedOnesGoAndUrlsStay) {
  // Stored images that still exist keep their order and their excluded mark, and new files follow
  // them. "b.jpg" is known already, so it is neither added twice nor made drawable, while a
  // missing file goes even when it is excluded.
  Load(pics + CScratchFolder::kSeparator,
       {Pic("a.jpg"), Pic("gone.jpg"), "http://example.com/remote.jpg", "[B]:???:" + Pic("b.jpg"),
        "[B]:???:" + Pic("gone too.jpg")});
  EXPECT_EQ((Names{Pic("a.jpg"), "http://example.com/remote.jpg", "[B]" + Pic("b.jpg"),
                   Pic("new.gif"), Pic("sub") + CScratchFolder::kSeparator + "c.png"}),
            Images());
  EXPECT_EQ(5, store.GetImageCount());  // the excluded image counts too
}

TEST_F(ThemeSyncTest, WithoutRemovingBrokenImagesOnlyNewFilesAreAdded) {
  // With removal off "gone.jpg" stays, and without recursion "c.png" in the subfolder is not
  // found. Only "a.jpg" and "new.gif" are new.
  options.themeSyncRemoveBroken = 0;
  options.loadDirsRecursively = 0;
  Load(pics + CScratchFolder::kSeparator, {Pic("gone.jpg"), Pic("b.jpg")});
  EXPECT_EQ((Names{Pic("gone.jpg"), Pic("b.jpg"), Pic("a.jpg"), Pic("new.gif")}), Images());
}

TEST_F(ThemeSyncTest, AnUnreachableFolderChangesNothing) {
  // This folder is never created. Were it treated as an empty one, every stored image would count
  // as deleted and the theme would be lost.
  const std::string unplugged = folder.Path("unplugged");
  const std::string stored = unplugged + CScratchFolder::kSeparator + "x.jpg";
  Load(unplugged + CScratchFolder::kSeparator, {stored, "[B]:???:" + stored + "2"});
  EXPECT_EQ((Names{stored, "[B]" + stored + "2"}), Images());

  // Also when the theme has no folder of its own and its pictures' folder is gone.
  Load("", {stored});
  EXPECT_EQ((Names{stored}), Images());
}

TEST_F(ThemeSyncTest, AFolderStoredWithoutTrailingSeparatorNamesThatFolder) {
  options.loadDirsRecursively = 0;
  // Were the last part taken for a file name, the parent folder would be read and "beside.jpg"
  // would appear.
  Load(pics, {});
  EXPECT_EQ((Names{Pic("a.jpg"), Pic("b.jpg"), Pic("new.gif")}), Images());
}

TEST_F(ThemeSyncTest, WithoutAFolderTheFirstPicturesFolderIsUsed) {
  options.loadDirsRecursively = 0;
  // The web page comes first but is no picture, so the folder is taken from "b.jpg". The page
  // itself stays although no such file exists, because pages count as available.
  Load("", {Pic("page.html"), Pic("b.jpg")});
  EXPECT_EQ((Names{Pic("page.html"), Pic("b.jpg"), Pic("a.jpg"), Pic("new.gif")}), Images());

  // A theme of web pages alone and without a folder is not synchronised.
  Load("", {Pic("page.html")});
  EXPECT_EQ((Names{Pic("page.html")}), Images());
}

TEST_F(ThemeSyncTest, ThemesAreSynchronisedOnlyWithTheirFlagSet) {
  CScratchFolder::WriteFile(
      themesFile, "<d-korama>\n<theme0><title>Plain</title><use value=\"1\"/>"
                  "<f-sync value=\"0\"/><f-sync-folder>" + pics + CScratchFolder::kSeparator +
                  "</f-sync-folder><files>\n" + Pic("gone.jpg") + "\n</files></theme0>\n</d-korama>\n");
  // The default count of 0 would synchronise on every load, so "gone.jpg" staying is due to the
  // flag alone.
  store.LoadThemes(themesFile.c_str());
  EXPECT_EQ((Names{Pic("gone.jpg")}), Images());
}

TEST_F(ThemeSyncTest, WithCountThreeOnlyAFolderChangedSinceTheLastCheckIsSynchronised) {
  // The count 3 is a special case: instead of counting program starts, the sync compares the
  // folder's write time with the LAST-CHECK kept in the theme.
  options.themeSyncCount = 3;
  const std::string withSeparator = pics + CScratchFolder::kSeparator;
  // Set after the files have been made, because creating a file in a folder changes the folder's
  // write time.
  ASSERT_TRUE(SetFolderDate(pics, 2020, 1, 1));
  // No LAST-CHECK is stored yet, so this first load synchronises whatever the date is.
  Load(withSeparator, {Pic("a.jpg"), Pic("gone.jpg")});
  EXPECT_EQ((Names{Pic("a.jpg"), Pic("b.jpg"), Pic("new.gif"),
                   Pic("sub") + CScratchFolder::kSeparator + "c.png"}),
            Images());
  // 7305 days from 1 January 2000 to 1 January 2020.
  EXPECT_STREQ("631152000", store.GetEntry(0)->GetFolderAttribute("LAST-CHECK"));
  // Writes the new LAST-CHECK into the file; the loads below read it from there.
  store.SaveThemes(themesFile.c_str());

  // Unchanged since that check: not synchronised.
  Touch(Pic("later.jpg"));
  // The new file has just changed the folder's time, so it is set back. The count of 4 then shows
  // that "later.jpg" was not noticed.
  ASSERT_TRUE(SetFolderDate(pics, 2020, 1, 1));
  store.LoadThemes(themesFile.c_str());
  EXPECT_EQ(4u, Images().size());

  // Written after it: synchronised, and the new time is kept.
  ASSERT_TRUE(SetFolderDate(pics, 2021, 1, 1));
  // One leap year later: 631152000 + 366 * 86400 = 662774400. The late file is added at the end,
  // at index 4.
  store.LoadThemes(themesFile.c_str());
  EXPECT_EQ(5u, Images().size());
  EXPECT_EQ(Pic("later.jpg"), Images()[4]);
  EXPECT_STREQ("662774400", store.GetEntry(0)->GetFolderAttribute("LAST-CHECK"));

  // A folder whose time cannot be read: not synchronised, nothing kept.
  Load(folder.Path("missing") + CScratchFolder::kSeparator, {Pic("gone.jpg")});
  EXPECT_EQ((Names{Pic("gone.jpg")}), Images());
  EXPECT_STREQ("", store.GetEntry(0)->GetFolderAttribute("LAST-CHECK"));
}

TEST(ThemeSyncDecision, OtherCountsSynchroniseEveryThreeTimesThatManyStarts) {
  // Count 3 is not in the table, since it depends on the folder's date. For the others the number
  // of starts must be a multiple of three times the count and not 0: with count 2, start 6
  // synchronises and start 0 does not.
  CWallpaperEntry theme;
  theme.m_nSyncAtStart = 1;
  struct Case {
    DWORD count, starts;
    BOOL synced;
  } cases[] = {
      {0, 1, TRUE},  {0, 0, TRUE},                                  // every load
      {2, 6, TRUE},  {2, 12, TRUE}, {2, 18, TRUE},                  // every 6th start
      {2, 0, FALSE}, {2, 5, FALSE}, {2, 7, FALSE}, {2, 3, FALSE},
      {1, 3, TRUE},  {1, 4, FALSE},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.synced, DecideThemeSync(theme, c.count, c.starts)) << c.count << " " << c.starts;
  }
  // The theme's own flag comes first: with it off, even count 0 does not synchronise.
  theme.m_nSyncAtStart = 0;
  EXPECT_FALSE(DecideThemeSync(theme, 0, 1));
}

#ifdef _WIN32
// The check answers whether the machine is offline, so TRUE means no connection.
BOOL ReportOffline() { return TRUE; }
BOOL ReportOnline() { return FALSE; }
#endif

TEST(PictureFiles, AvailabilityOfPicturesAddressesAndArchiveMembers) {
#ifdef _WIN32
  // Fixes the answer, so that the results for web addresses do not depend on the connection of the
  // machine running the test.
  const OfflineCheck previous = SetOfflineCheck(ReportOnline);
#endif
  CScratchFolder folder;
  const std::string present = folder.Path("here.jpg");
  CScratchFolder::WriteFile(present, "x");
  // Only plain files are looked up on disk. Web pages and archive members pass without a check, as
  // the missing page and the missing archive show.
  struct Case {
    std::string path;
    int available;
  } cases[] = {
      {present, 1},
      {folder.Path("missing.jpg"), 0},
      {"http://example.com/picture.jpg", 1},
      {"HTTPS://example.com/picture.gif", 1},
      {"ftp://example.com/a.bmp", 1},
      {"http://example.com/page", 1},
      {folder.Path("missing.html"), 1},
      {folder.Path("none.zip") + "\\inner.jpg", 1},
      {"", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(c.available, IsPictureAvailable(c.path.c_str())) << c.path;
  EXPECT_EQ(0, IsPictureAvailable(NULL));
#ifdef _WIN32
  SetOfflineCheck(previous);
#endif
}

#ifdef _WIN32
TEST(PictureFiles, WebPicturesAreAvailableOnlyOnline) {
  const OfflineCheck previous = SetOfflineCheck(ReportOffline);
  // Being offline affects pictures only; the page below stays available.
  EXPECT_EQ(0, IsPictureAvailable("http://example.com/picture.jpg"));
  EXPECT_EQ(0, IsPictureAvailable("ftp://example.com/a.bmp"));
  EXPECT_EQ(1, IsPictureAvailable("http://example.com/page.html"));
  SetOfflineCheck(ReportOnline);
  EXPECT_EQ(1, IsPictureAvailable("http://example.com/picture.jpg"));
  SetOfflineCheck(previous);
}

// Offline, a web picture is out of reach for now, not broken: a sync that
// removes broken images keeps it.
TEST_F(ThemeSyncTest, WebPicturesStayWhileOffline) {
  const OfflineCheck previous = SetOfflineCheck(ReportOffline);
  options.loadDirsRecursively = 0;
  Load(pics + CScratchFolder::kSeparator, {Pic("gone.jpg"), "http://example.com/remote.jpg"});
  // Put back before the comparison, so that the global check is restored whatever the result.
  SetOfflineCheck(previous);
  EXPECT_EQ((Names{"http://example.com/remote.jpg", Pic("a.jpg"), Pic("b.jpg"), Pic("new.gif")}),
            Images());
}
#endif

TEST(PictureFiles, SecondsSinceTheStartOf2000) {
  // The result is signed, since dates before 2000 are negative: the last second of 1999 is -1. 29
  // February 2001, month 13 and hour 24 are refused, not carried over into the next day or year.
  struct Case {
    int year, month, day, hour, minute, second;
    BOOL valid;
    long long seconds;
  } cases[] = {
      {2000, 1, 1, 0, 0, 0, TRUE, 0},
      {2000, 1, 1, 0, 0, 59, TRUE, 59},
      {2000, 3, 1, 1, 0, 0, TRUE, 60 * 86400 + 3600},  // 2000 is a leap year
      {2020, 1, 1, 0, 0, 0, TRUE, 631152000},
      {1999, 12, 31, 23, 59, 59, TRUE, -1},
      {2001, 2, 29, 0, 0, 0, FALSE, 0},
      {2005, 13, 1, 0, 0, 0, FALSE, 0},
      {2005, 1, 1, 24, 0, 0, FALSE, 0},
  };
  for (const Case& c : cases) {
    long long seconds = 0;
    EXPECT_EQ(c.valid, SecondsSince2000(c.year, c.month, c.day, c.hour, c.minute, c.second, seconds))
        << c.year << "-" << c.month << "-" << c.day;
    // For a refused date only the return value is checked, not what is left in the result.
    if (c.valid) {
      EXPECT_EQ(c.seconds, seconds);
    }
  }
}

}  // namespace
