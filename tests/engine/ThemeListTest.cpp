// The theme store's entries and the layout of its rotation tables.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "engine/ScopedSyncLock.h"
#include "tests/engine/ThemeStoreFixture.h"

namespace {

using Names = std::vector<std::string>;

// The defaults matter to the other tests: an entry begins as a switched-off theme of weight 0, so
// code that makes an image must set the kind itself.
TEST(WallpaperEntry, NewEntryHasTheDocumentedValues) {
  CWallpaperEntry entry;
  EXPECT_TRUE(entry.m_sAttributes.IsEmpty());
  EXPECT_TRUE(entry.m_sName.IsEmpty());
  EXPECT_EQ((DWORD_PTR)0, entry.m_dwListItem);
  EXPECT_EQ(0, entry.m_nWeightOrTheme);
  EXPECT_EQ(kEntryTheme, entry.m_nKind);
  EXPECT_EQ(0, entry.m_nFlag);
  EXPECT_EQ(0, entry.m_nSyncAtStart);
  // -1 means the entry has no display mode of its own; GetImageInfo then gives an image the mode
  // of its theme.
  EXPECT_EQ(-1, entry.m_nDisplayMode);
  EXPECT_EQ(0, entry.m_nImageCount);
  EXPECT_EQ(0, entry.m_nActiveImageCount);
}

TEST(WallpaperEntry, FolderAttributesReadAndReplaceTheirTags) {
  CWallpaperEntry theme;
  // The string holds a folder path first and named values in angle brackets after it. The empty
  // name asks for the path, an unknown name gives an empty string, and NULL gives the whole
  // string.
  theme.m_sAttributes = "C:\\Pics\\<LAST-CHECK:99>";
  EXPECT_STREQ("C:\\Pics\\", theme.GetFolderAttribute(""));
  EXPECT_STREQ("99", theme.GetFolderAttribute("LAST-CHECK"));
  EXPECT_STREQ("", theme.GetFolderAttribute("OTHER"));
  EXPECT_STREQ("C:\\Pics\\<LAST-CHECK:99>", theme.GetFolderAttribute(NULL));

  // A value that exists is replaced where it stands, and a new one is appended, so the order of
  // the others does not change.
  theme.SetFolderAttribute("LAST-CHECK", "120");
  EXPECT_STREQ("C:\\Pics\\<LAST-CHECK:120>", theme.m_sAttributes);
  theme.SetFolderAttribute("X", "1");
  EXPECT_STREQ("C:\\Pics\\<LAST-CHECK:120><X:1>", theme.m_sAttributes);
  // Setting the path drops every named value behind it. A theme given another folder therefore
  // loses its LAST-CHECK as well, which belonged to the old folder.
  theme.SetFolderAttribute("", "D:\\Other\\");
  EXPECT_STREQ("D:\\Other\\", theme.m_sAttributes);

  CWallpaperEntry folderOnly;
  folderOnly.m_sAttributes = "C:\\Only";
  EXPECT_STREQ("C:\\Only", folderOnly.GetFolderAttribute(""));
}

TEST(WallpaperEntry, ActivatingAThemeMovesItsWeightInAndOutOfTheTotal) {
  // Must exist before the first SetActive: it zeroes the total and installs the hook through which
  // the store reports weight changes.
  RecordedShellHooks hooks;
  CWallpaperEntry theme;
  theme.m_nWeightOrTheme = 30;
  // SetActive returns the resulting flag and reports only a real change: the total goes 0, 30, 30,
  // 0 over these three calls.
  EXPECT_EQ(1, theme.SetActive(1));
  EXPECT_EQ(30, RecordedShellHooks::WeightTotal());
  EXPECT_EQ(1, theme.SetActive(1));  // already active: nothing changes
  EXPECT_EQ(30, RecordedShellHooks::WeightTotal());
  EXPECT_EQ(0, theme.SetActive(0));
  EXPECT_EQ(0, RecordedShellHooks::WeightTotal());

  CWallpaperEntry image;
  // For an image the same field holds the entry index of its theme, so adding it to the total
  // would corrupt the sum.
  image.m_nKind = kEntryImage;
  image.m_nWeightOrTheme = 5;  // an image's theme index, not a weight
  EXPECT_EQ(1, image.SetActive(1));
  EXPECT_EQ(0, RecordedShellHooks::WeightTotal());
}

class ThemeListTest : public ::testing::Test {
 protected:
  void SetUp() override { options.Apply(store, ScriptedRandom::Draw); }
  // Declared before the store and so destroyed after it: the store reads and writes these numbers
  // through pointers.
  TestThemeOptions options;
  CThemeList store;
};

TEST_F(ThemeListTest, ActiveThemeLaysOutDrawableImagesBeforeExcludedOnes) {
  const int theme = AddTheme(store, "T", 1, 100);
  AddImage(store, theme, "a");
  AddImage(store, theme, "b", 1);
  AddImage(store, theme, "c");
  store.RebuildRotation("", FALSE);

  EXPECT_EQ((Names{"a", "c", "b"}), PositionNames(store));
  // The ranges are inclusive: positions 0 to 1 can be drawn, and position 2 holds the excluded
  // "b".
  EXPECT_EQ(0u, store.m_aFirstPosition[0]);
  EXPECT_EQ(1u, store.m_aLastPosition[0]);
  EXPECT_EQ(2u, store.m_aLastWithExcluded[0]);
  // Draws left is kept as the count less one, here last - first = 1 - 0 for two drawable images.
  EXPECT_EQ(1, (int)store.m_aDrawsLeft[0]);
  EXPECT_EQ(3, store.GetEntry(theme)->m_nImageCount);
  EXPECT_EQ(2, store.GetEntry(theme)->m_nActiveImageCount);
  // The store's count covers every position of the active themes, excluded images too, unlike the
  // theme's active count of 2.
  EXPECT_EQ(3, store.GetImageCount());
  EXPECT_FALSE(store.IsBusy());
}

TEST_F(ThemeListTest, InactiveThemesComeAfterActiveOnesAndThemesWithoutImagesAreEmptyRanges) {
  const int off = AddTheme(store, "Off", 0, 10);
  const int on = AddTheme(store, "On", 1, 0);
  const int empty = AddTheme(store, "Empty", 1, 20);
  AddImage(store, off, "o1");
  AddImage(store, on, "n1");
  AddImage(store, off, "o2", 1);
  AddImage(store, on, "n2");
  store.RebuildRotation("", FALSE);

  // Theme table: the active themes first, each group in entry order.
  ASSERT_EQ(3, store.m_aThemes.GetSize());
  // The indices are off = 0, on = 1, empty = 2, so the table reads 1, 2, 0.
  EXPECT_EQ((DWORD)on, store.m_aThemes[0]);
  EXPECT_EQ((DWORD)empty, store.m_aThemes[1]);
  EXPECT_EQ((DWORD)off, store.m_aThemes[2]);
  // Candidates are slots of the theme table, not entry indices: the 0 below means "On", whose
  // entry index is 1. "Empty" has a weight but nothing to draw, so it is left out.
  ASSERT_EQ(1, store.m_aCandidates.GetSize());
  EXPECT_EQ(0u, store.m_aCandidates[0]);  // "On" has no weight

  EXPECT_EQ((Names{"n1", "n2", "o1", "o2"}), PositionNames(store));
  EXPECT_EQ(2, store.GetImageCount());
  // The empty theme: last = first - 1, draws left -1.
  EXPECT_EQ(2, (int)store.m_aFirstPosition[1]);
  // An empty theme starts at the next free position, 2, and ends at 1, so a loop from first to
  // last does not run. The values are stored as DWORD and must be cast to int before -1 can be
  // compared.
  EXPECT_EQ(1, (int)store.m_aLastPosition[1]);
  EXPECT_EQ(-1, (int)store.m_aDrawsLeft[1]);
  // The inactive theme counts all its images as drawable, none as active.
  EXPECT_EQ(2, (int)store.m_aFirstPosition[2]);
  EXPECT_EQ(3, (int)store.m_aLastPosition[2]);
  EXPECT_EQ(2, store.GetEntry(off)->m_nImageCount);
  EXPECT_EQ(0, store.GetEntry(off)->m_nActiveImageCount);
}

TEST_F(ThemeListTest, RebuildContinuesFromTheCurrentWallpaper) {
  const int theme = AddTheme(store, "T", 1, 100);
  AddImage(store, theme, "C:\\a.jpg");
  AddImage(store, theme, "C:\\b.jpg");
  options.lastWallpaperNumber = 7;
  // The rebuild looks up the path it is given and writes the position found, 1 for the second
  // image, over the old 7.
  store.RebuildRotation("C:\\b.jpg", FALSE);
  EXPECT_EQ(1u, options.lastWallpaperNumber);
  // No match leaves the number as it was. HasImage, in contrast, ignores case.
  store.RebuildRotation("c:\\A.JPG", FALSE);  // exact comparison only
  EXPECT_EQ(1u, options.lastWallpaperNumber);
}

TEST_F(ThemeListTest, ImagesNamingNoThemeStayOutOfTheRotation) {
  const int theme = AddTheme(store, "T", 1, 100);
  AddImage(store, theme, "kept");
  // Three ways to have no theme: an index past the last entry, the index of an image, and a
  // negative one.
  const int stray = AddImage(store, 999, "stray");
  const int onImage = AddImage(store, stray, "names an image");
  AddImage(store, -5, "negative");
  store.RebuildRotation("", FALSE);
  EXPECT_EQ((Names{"kept"}), PositionNames(store));

  // GetThemeOfEntry takes the index by reference and may change it, so it is given a copy.
  int index = stray;
  EXPECT_EQ(NULL, store.GetThemeOfEntry(index));
  index = onImage;
  EXPECT_EQ(NULL, store.GetThemeOfEntry(index));
  CString path, title;
  // Starts at a value that is not expected, so the 0 below proves that the mode was written.
  int mode = 9;
  store.GetImageInfo(stray, path, title, mode);
  EXPECT_STREQ("stray", path);
  EXPECT_STREQ("Common", title);
  EXPECT_EQ(0, mode);
}

TEST_F(ThemeListTest, ThemeOfEntryAndImageInfo) {
  const int theme = AddTheme(store, "Sea", 1, 100, 2);
  const int own = AddImage(store, theme, "own mode", 0, 4);
  const int inherited = AddImage(store, theme, "theme's mode");

  int index = inherited;
  // On success the index is replaced by that of the theme. A theme counts as its own theme, and
  // indices out of range give NULL.
  EXPECT_EQ(store.GetEntry(theme), store.GetThemeOfEntry(index));
  EXPECT_EQ(theme, index);
  index = theme;
  EXPECT_EQ(store.GetEntry(theme), store.GetThemeOfEntry(index));
  index = -1;
  EXPECT_EQ(NULL, store.GetThemeOfEntry(index));
  index = 1000;
  EXPECT_EQ(NULL, store.GetThemeOfEntry(index));

  CString path, title;
  int mode = -7;
  store.GetImageInfo(inherited, path, title, mode);
  EXPECT_STREQ("theme's mode", path);
  EXPECT_STREQ("Sea", title);
  EXPECT_EQ(2, mode);
  store.GetImageInfo(own, path, title, mode);
  EXPECT_EQ(4, mode);

  // An image whose theme was removed keeps "Common".
  ASSERT_TRUE(store.RemoveEntry(theme));
  store.GetImageInfo(inherited, path, title, mode);
  EXPECT_STREQ("theme's mode", path);
  EXPECT_STREQ("Common", title);
  EXPECT_EQ(0, mode);
  // A removed or missing entry gives an empty path.
  store.GetImageInfo(theme, path, title, mode);
  EXPECT_TRUE(path.IsEmpty());
  store.GetImageInfo(-3, path, title, mode);
  EXPECT_TRUE(path.IsEmpty());
  EXPECT_FALSE(store.RemoveEntry(theme));
}

TEST_F(ThemeListTest, HasImageComparesWithoutRegardToCase) {
  const int a = AddTheme(store, "A", 1, 0);
  const int b = AddTheme(store, "B", 1, 0);
  AddImage(store, a, "C:\\Pics\\Sun.JPG");
  // A theme of -1 searches the images of all themes; any other value restricts the search to that
  // theme.
  EXPECT_TRUE(store.HasImage("c:\\pics\\sun.jpg", -1));
  EXPECT_TRUE(store.HasImage("c:\\pics\\sun.jpg", a));
  EXPECT_FALSE(store.HasImage("c:\\pics\\sun.jpg", b));
  EXPECT_FALSE(store.HasImage("A", -1));  // theme titles are not images
  EXPECT_FALSE(store.HasImage(NULL, -1));
}

TEST_F(ThemeListTest, ClearEmptiesTheEntriesAndKeepsTheStoreBusyUntilTheRebuild) {
  const int theme = AddTheme(store, "T", 1, 100);
  AddImage(store, theme, "a");
  store.RebuildRotation("", FALSE);
  EXPECT_EQ(1, store.Clear());
  EXPECT_EQ(0, store.GetEntryCount());
  // The old tables still name entries that are gone, so the store must stay busy until a rebuild
  // has replaced them.
  EXPECT_TRUE(store.IsBusy());
  EXPECT_EQ(1, store.GetImageCount());  // the old tables stay until then
  store.RebuildRotation("", FALSE);
  EXPECT_FALSE(store.IsBusy());
  EXPECT_EQ(0, store.GetImageCount());
}

TEST_F(ThemeListTest, RebuildShowsTheBusyTrayAndThenTheIdleOne) {
  RecordedShellHooks hooks;
  store.RebuildRotation("", TRUE);
  EXPECT_EQ((Names{"busy -317", "tip Preparing themes images...", "idle"}),
            RecordedShellHooks::Calls());
}

TEST_F(ThemeListTest, SetWallpaperByIndexRemembersAndShowsTheEntry) {
  // Static, because the hook lambdas capture nothing and can reach only variables of static
  // storage.
  static std::string shown, remembered;
  shown.clear();
  remembered.clear();
  GetThemeShellHooks().setWallpaper = [](const char* path, int mode, const char* title) {
    shown = std::string(path) + "|" + std::to_string(mode) + "|" + title;
    return 1;
  };
  CThemeOptions withMemory;
  withMemory.randomInRange = ScriptedRandom::Draw;
  withMemory.setLastUserWallpaper = [](const char* path, int mode) {
    remembered = std::string(path) + "|" + std::to_string(mode);
  };
  store.SetOptions(withMemory);
  const int theme = AddTheme(store, "Sea", 1, 100, 1);
  const int image = AddImage(store, theme, "C:\\wave.jpg");

  // The image has no mode of its own, so both hooks receive the theme's mode 1.
  EXPECT_EQ(1, store.SetWallpaperByIndex(image));
  EXPECT_EQ("C:\\wave.jpg|1|Sea", shown);
  EXPECT_EQ("C:\\wave.jpg|1", remembered);

  shown.clear();
  remembered.clear();
  // No entry has index 55: the call returns 0, and neither hook runs.
  EXPECT_EQ(0, store.SetWallpaperByIndex(55));
  EXPECT_EQ("", shown);
  EXPECT_EQ("", remembered);
  // The hooks are global, so they are put back for the tests that follow.
  GetThemeShellHooks() = CThemeShellHooks();
}

TEST(ScopedSyncLock, KeepsOtherThreadsOutForItsScope) {
  CCriticalSection section;
  std::atomic<bool> entered(false);
  // Declared outside the block so that it can be joined after the guard is gone; a join inside
  // would wait forever for a thread that waits for the section.
  std::thread other;
  {
    CScopedSyncLock guard(&section);
    other = std::thread([&] {
      CScopedSyncLock inner(&section);
      entered = true;
    });
    // Gives the other thread time to reach the lock. If it is slower than that, the check still
    // passes, so a slow machine causes no false failure.
    Sleep(50);
    EXPECT_FALSE(entered);
  }
  other.join();
  EXPECT_TRUE(entered);
}

}  // namespace
