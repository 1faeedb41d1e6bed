// The themes file: its layout, loading and saving, and the stored image
// lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

#include "engine/ThemesFile.h"
#include "support/XmlEscape.h"
#include "tests/engine/ThemeStoreFixture.h"
#include "tests/support/ScratchFolder.h"

namespace {

using Names = std::vector<std::string>;

// The file of one active theme "Main theme" (display mode 3, weight 100)
// with the drawable image C:\Pics\a.jpg and the excluded C:\Pics\b.jpg.
const char kExampleFile[] =
    "<?xml version='1.0' encoding='Windows-1251'?>\n"
    "\n"
    "<d-korama>\n"
    "<theme0><title>Main theme</title><use value=\"1\"/><f-sync value=\"0\"/>"
    "<f-sync-folder></f-sync-folder><resampling-style value=\"3\"/><weight value=\"100\"/>"
    "<files>\n"
    "C:\\Pics\\a.jpg\n"
    "[B]:???:C:\\Pics\\b.jpg\n"
    "</files></theme0>\n"
    "</d-korama>\n";

// The nested document of a theme as the file stores it.
std::string ThemeElement(int number, const std::string& title, int use, const std::string& files) {
  // Matches what a save writes for a theme of display mode 3, weight 0 and no folder. The title
  // and the image list go in as they are, so callers pass them already escaped and with their line
  // breaks.
  const std::string tag = "theme" + std::to_string(number);
  return "<" + tag + "><title>" + title + "</title><use value=\"" + std::to_string(use) +
         "\"/><f-sync value=\"0\"/><f-sync-folder></f-sync-folder>"
         "<resampling-style value=\"3\"/><weight value=\"0\"/><files>" +
         files + "</files></" + tag + ">\n";
}

std::string FileOf(const std::string& elements) {
  // The blank line after the XML header belongs to the layout: the saved files are compared byte
  // by byte with this.
  return "<?xml version='1.0' encoding='Windows-1251'?>\n\n<d-korama>\n" + elements +
         "</d-korama>\n";
}

class ThemesFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The script is empty unless a test fills it, and each draw then gives the low end of its
    // range.
    options.Apply(store, ScriptedRandom::Draw);
    path = folder.Path("themes.xml");
  }

  void Write(const std::string& bytes) { CScratchFolder::WriteFile(path, bytes); }
  std::string Read() const { return CScratchFolder::ReadFile(path); }

  CScratchFolder folder;
  std::string path;
  TestThemeOptions options;
  CThemeList store;
};

TEST_F(ThemesFileTest, TheExampleFileLoadsAndSavesToTheSameContent) {
  Write(kExampleFile);
  store.LoadThemes(path.c_str());
  // One theme entry, followed by its two images.
  ASSERT_EQ(3, store.GetEntryCount());
  const CWallpaperEntry* theme = store.GetEntry(0);
  EXPECT_STREQ("Main theme", theme->m_sName);
  EXPECT_EQ(1, theme->m_nFlag);
  EXPECT_EQ(3, theme->m_nDisplayMode);
  EXPECT_EQ(100, theme->m_nWeightOrTheme);
  EXPECT_STREQ("C:\\Pics\\a.jpg", store.GetEntry(1)->m_sName);
  EXPECT_EQ(0, store.GetEntry(1)->m_nFlag);
  EXPECT_STREQ("C:\\Pics\\b.jpg", store.GetEntry(2)->m_sName);
  EXPECT_EQ(1, store.GetEntry(2)->m_nFlag);
  EXPECT_EQ(kEntryImage, store.GetEntry(2)->m_nKind);
  // For an image this is the entry index of its theme, here 0, not a weight.
  EXPECT_EQ(0, store.GetEntry(2)->m_nWeightOrTheme);
  EXPECT_EQ(-1, store.GetEntry(2)->m_nDisplayMode);
  EXPECT_EQ(2, store.GetImageCount());
  EXPECT_FALSE(store.IsBusy());

  // Emptied first, so that the comparison proves the save wrote the content and did not just leave
  // the old file in place.
  CScratchFolder::WriteFile(path, "");
  store.SaveThemes(path.c_str());
  EXPECT_EQ(kExampleFile, Read());
}

TEST_F(ThemesFileTest, AStoreOfSeveralThemesRoundTrips) {
  // Main has its sync flag set. With count 5 a sync needs a start number divisible by 15, and the
  // fixture's is 1, so the load leaves Main's images alone.
  options.themeSyncCount = 5;  // synchronised only every 15th start
  const int main = AddTheme(store, "Main", 1, 60, 3);
  store.GetEntry(main)->m_sAttributes = "C:\\Sync\\<LAST-CHECK:1234>";
  store.GetEntry(main)->m_nSyncAtStart = 1;
  // An inactive theme between two active ones: the rotation tables put it last, so a file written
  // in table order would lose its place.
  const int off = AddTheme(store, "Switched off", 0, 0, 1);
  const int odd = AddTheme(store, "Odd & <chars> \"quoted\"", 1, 40, 0);
  // The images are added out of theme order on purpose. The file groups them by theme, so they
  // come back with other entry indices than they had here.
  AddImage(store, main, "C:\\Pics\\one.jpg");
  AddImage(store, off, "http://example.com/pic.jpg", 1);
  AddImage(store, odd, "C:\\A&B\\<x>.jpg");
  AddImage(store, main, "C:\\Pics\\arc.zip\\inner\\two.gif", 1);
  AddImage(store, off, "D:\\page.html");
  AddImage(store, main, "C:\\Pics\\three.bmp");
  // This name contains the separator that ends the flags of a stored line; it must not be cut
  // there.
  AddImage(store, main, "http://example.com/a:???:b.jpg");
  store.RebuildRotation("", FALSE);
  store.SaveThemes(path.c_str());
  const std::string saved = Read();

  CThemeList loaded;
  // Needed before the load, or the new store would lack the sync count set above.
  options.Apply(loaded, ScriptedRandom::Draw);
  loaded.LoadThemes(path.c_str());
  // Themes and images come back in the order of the entries: an inactive
  // theme keeps its place, an excluded image its place among the others.
  struct Expected {
    int kind;
    const char* name;
    int weightOrTheme, flag, mode;
  } expected[] = {
      {kEntryTheme, "Main", 60, 1, 3},
      {kEntryImage, "C:\\Pics\\one.jpg", 0, 0, -1},
      {kEntryImage, "C:\\Pics\\arc.zip\\inner\\two.gif", 0, 1, -1},
      {kEntryImage, "C:\\Pics\\three.bmp", 0, 0, -1},
      {kEntryImage, "http://example.com/a:???:b.jpg", 0, 0, -1},
      {kEntryTheme, "Switched off", 0, 0, 1},
      {kEntryImage, "http://example.com/pic.jpg", 5, 1, -1},
      {kEntryImage, "D:\\page.html", 5, 0, -1},
      {kEntryTheme, "Odd & <chars> \"quoted\"", 40, 1, 0},
      {kEntryImage, "C:\\A&B\\<x>.jpg", 8, 0, -1},
  };
  ASSERT_EQ((int)(sizeof(expected) / sizeof(expected[0])), loaded.GetEntryCount());
  for (int i = 0; i < loaded.GetEntryCount(); ++i) {
    const CWallpaperEntry* entry = loaded.GetEntry(i);
    EXPECT_EQ(expected[i].kind, entry->m_nKind) << i;
    EXPECT_STREQ(expected[i].name, entry->m_sName) << i;
    EXPECT_EQ(expected[i].weightOrTheme, entry->m_nWeightOrTheme) << i;
    EXPECT_EQ(expected[i].flag, entry->m_nFlag) << i;
    EXPECT_EQ(expected[i].mode, entry->m_nDisplayMode) << i;
  }
  // The named values travel inside the folder field of the file, so the last check survives a
  // save.
  EXPECT_STREQ("C:\\Sync\\<LAST-CHECK:1234>", loaded.GetEntry(0)->m_sAttributes);
  EXPECT_EQ(1, loaded.GetEntry(0)->m_nSyncAtStart);

  // Equal bytes after a second save show that the load lost nothing the file holds.
  loaded.SaveThemes(path.c_str());
  EXPECT_EQ(saved, Read());
}

TEST_F(ThemesFileTest, AReloadGivesTheEntriesAFirstLoadGives) {
  // The store holds more entries than the file, every field of them set.
  for (int t = 0; t < 3; ++t) {
    // Three themes of four images make 15 entries, more than the 5 in the file, so a load that
    // reuses old entries has leftovers to clear.
    const int theme = AddTheme(store, "Old theme with a long title", 1, 10);
    for (int i = 0; i < 4; ++i) AddImage(store, theme, "C:\\Old\\a rather long old name.jpg", 1, 2);
  }
  for (int i = 0; i < store.GetEntryCount(); ++i) {
    CWallpaperEntry* entry = store.GetEntry(i);
    // Covers fields that the file does not hold, such as the list item and the counts. If a reload
    // kept them, the comparison below would find them.
    entry->m_sAttributes = "C:\\Old\\<LAST-CHECK:1>";
    entry->m_dwListItem = 99;
    entry->m_nSyncAtStart = 1;
    entry->m_nImageCount = entry->m_nActiveImageCount = 5;
  }
  Write(FileOf(ThemeElement(0, "New", 1, "\nC:\\n&amp;1.jpg\n[B]:???:x\n") +
               ThemeElement(1, "Off", 0, "\nD:\\o.jpg\n")));
  // A store that has never held anything serves as the reference for the reloaded one.
  CThemeList first;
  options.Apply(first, ScriptedRandom::Draw);
  first.LoadThemes(path.c_str());
  store.LoadThemes(path.c_str());
  ASSERT_EQ(first.GetEntryCount(), store.GetEntryCount());
  ASSERT_EQ(5, store.GetEntryCount());
  for (int i = 0; i < store.GetEntryCount(); ++i) {
    const CWallpaperEntry* a = first.GetEntry(i);
    const CWallpaperEntry* b = store.GetEntry(i);
    EXPECT_STREQ(a->m_sName, b->m_sName) << i;
    EXPECT_STREQ(a->m_sAttributes, b->m_sAttributes) << i;
    EXPECT_EQ(a->m_dwListItem, b->m_dwListItem) << i;
    EXPECT_EQ(a->m_nWeightOrTheme, b->m_nWeightOrTheme) << i;
    EXPECT_EQ(a->m_nKind, b->m_nKind) << i;
    EXPECT_EQ(a->m_nFlag, b->m_nFlag) << i;
    EXPECT_EQ(a->m_nSyncAtStart, b->m_nSyncAtStart) << i;
    EXPECT_EQ(a->m_nDisplayMode, b->m_nDisplayMode) << i;
    EXPECT_EQ(a->m_nImageCount, b->m_nImageCount) << i;
    EXPECT_EQ(a->m_nActiveImageCount, b->m_nActiveImageCount) << i;
  }
  // The escaped ampersand in the file is decoded once, to a plain one.
  EXPECT_STREQ("C:\\n&1.jpg", store.GetEntry(1)->m_sName);
  EXPECT_EQ(0u, (unsigned)store.GetEntry(1)->m_dwListItem);
  // Two positions belong to the active theme "New", one of them excluded; the image of "Off" does
  // not count.
  EXPECT_EQ(2, store.GetImageCount());
}

TEST_F(ThemesFileTest, LoadingStopsAtTheFirstMissingThemeNumber) {
  // Number 2 is missing, so theme 3 is not reached although it is complete. Theme 1 has no images
  // and gives a single entry.
  Write(FileOf(ThemeElement(0, "zero", 1, "\nC:\\0.jpg\n") + ThemeElement(1, "one", 1, "\n") +
               ThemeElement(3, "three", 1, "\nC:\\3.jpg\n")));
  store.LoadThemes(path.c_str());
  ASSERT_EQ(3, store.GetEntryCount());
  EXPECT_STREQ("zero", store.GetEntry(0)->m_sName);
  EXPECT_STREQ("C:\\0.jpg", store.GetEntry(1)->m_sName);
  EXPECT_STREQ("one", store.GetEntry(2)->m_sName);
}

// Themes are looked for after the one before; one that stands earlier in
// the file is still found.
TEST_F(ThemesFileTest, ThemesOutOfOrderAreFoundAllTheSame) {
  // The entries follow the numbers, not the places in the file: "zero" comes first although it
  // stands second.
  Write(FileOf(ThemeElement(1, "one", 1, "\nC:\\1.jpg\n") + ThemeElement(0, "zero", 1, "\n") +
               ThemeElement(2, "two", 1, "\nC:\\2.jpg\n")));
  store.LoadThemes(path.c_str());
  ASSERT_EQ(5, store.GetEntryCount());
  EXPECT_STREQ("zero", store.GetEntry(0)->m_sName);
  EXPECT_STREQ("one", store.GetEntry(1)->m_sName);
  EXPECT_STREQ("C:\\1.jpg", store.GetEntry(2)->m_sName);
  EXPECT_STREQ("two", store.GetEntry(3)->m_sName);
}

TEST_F(ThemesFileTest, DamagedFilesLoadAsTheStoreReadsThem) {
  // Holds blanks around the flags and the name, which are trimmed, and a doubly escaped bracket,
  // which may be decoded only once and so keeps its inner escape.
  const std::string lines = "\n [B]:???: C:\\A&amp;B\\&lt;x&gt;.jpg \nC:\\&amp;lt;.jpg\n";
  struct Case {
    std::string bytes;
    Names names;  // of every entry, in order
  } cases[] = {
      // Names are read through the file's escaping, a single decoding.
      {FileOf(ThemeElement(0, "T", 1, lines)), {"T", "C:\\A&B\\<x>.jpg", "C:\\&lt;.jpg"}},
      // The text ends at a zero byte: here before the root's closing tag.
      {FileOf(ThemeElement(0, "T", 1, "\nC:\\a.jpg\n")).insert(60, 1, '\0'), {}},
      {"<d-korama>" + ThemeElement(0, "T", 1, "\nC:\\a.jpg\n"), {}},
      // A theme without its closing tag is a theme with nothing stored.
      {FileOf("<theme0><title>T</title><files>\nC:\\a.jpg\n"), {""}},
      // A theme ends at its first closing tag, one in its list included.
      {FileOf("<theme0><title>T</title><files>\nC:\\x</theme0>\n</files></theme0>\n"), {"T"}},
      // Only the theme's first image list counts.
      {FileOf(ThemeElement(0, "T", 1, "\nC:\\a.jpg\n</files><files>\nC:\\b.jpg\n")), {"T", "C:\\a.jpg"}},
  };
  // All cases share one store, so each load must also remove the entries of the case before.
  for (const Case& c : cases) {
    Write(c.bytes);
    store.LoadThemes(path.c_str());
    Names names;
    for (int i = 0; i < store.GetEntryCount(); ++i) names.push_back((const char*)store.GetEntry(i)->m_sName);
    EXPECT_EQ(c.names, names) << c.bytes;
  }
}

TEST_F(ThemesFileTest, StoredImageLines) {
  const int theme = AddTheme(store, "T", 1, 0);
  // A line is an optional flags field, the separator, and the name. The letter B in brackets
  // anywhere in the flags excludes the image, and other flags are ignored. Without a separator the
  // whole line is the name; four question marks between colons do not make one.
  struct Case {
    const char* line;
    BOOL added;
    const char* name;
    int excluded;
  } cases[] = {
      {"[B]:???:C:\\Pics\\b.jpg", TRUE, "C:\\Pics\\b.jpg", 1},
      {"  C:\\Pics\\blank.jpg \t", TRUE, "C:\\Pics\\blank.jpg", 0},
      {"[X]:???:C:\\Pics\\x.jpg", TRUE, "C:\\Pics\\x.jpg", 0},
      {"x[B]y:???:a:???:b", TRUE, "a:???:b", 1},  // the first separator ends the flags
      {"", FALSE, "", 0},
      {" \r", FALSE, "", 0},
      // Damaged lines: flags without a name are no image; blanks after the
      // separator are not part of the name; an empty flags field keeps a
      // separator inside the name.
      {"x:???:", FALSE, "", 0},
      {"[B]:???: \t", FALSE, "", 0},
      {"[B]:???:  C:\\Pics\\c.jpg ", TRUE, "C:\\Pics\\c.jpg", 1},
      {":???:http://e.com/a:???:b.jpg", TRUE, "http://e.com/a:???:b.jpg", 0},
      // Question marks and colons that make no separator.
      {"C:\\a:????:b?.jpg", TRUE, "C:\\a:????:b?.jpg", 0},
      {"[B]??:???:x", TRUE, "x", 1},
  };
  for (const Case& c : cases) {
    CString line(c.line);
    // Entries are appended, so this count is also the index the new image will get.
    const int before = store.GetEntryCount();
    EXPECT_EQ(c.added, store.AddImageFromStoredLine(line, theme)) << c.line;
    EXPECT_STREQ(c.name, line) << c.line;  // the caller's line is left as the name
    if (!c.added) {
      EXPECT_EQ(before, store.GetEntryCount());
      continue;
    }
    const CWallpaperEntry* image = store.GetEntry(before);
    EXPECT_STREQ(c.name, image->m_sName);
    EXPECT_EQ(c.excluded, image->m_nFlag);
    EXPECT_EQ(kEntryImage, image->m_nKind);
    EXPECT_EQ(theme, image->m_nWeightOrTheme);
    EXPECT_EQ(-1, image->m_nDisplayMode);
  }
  // Gives the name part of a line without adding an entry: flags and surrounding blanks are
  // dropped as above.
  EXPECT_STREQ("C:\\x.jpg", GetStoredLinePath(" [B]:???: C:\\x.jpg "));
  EXPECT_STREQ("C:\\y.jpg", GetStoredLinePath("C:\\y.jpg"));
}

TEST_F(ThemesFileTest, NamesHoldingSeparatorsOrEscapedBytesComeBackAsTheyWere) {
  // Each tail after 0 to 9 bytes of padding, so that it meets every
  // alignment of the save's word-wise scan.
  const char* kTails[] = {":???:", "???:", ":???", "?:???:x", "a:????:b", "&\"<>?=", ":??:???:", "&amp;"};
  // Eight tails with ten lengths of padding give 80 images in this one theme.
  const int theme = AddTheme(store, "T", 1, 0);
  std::vector<std::string> names;
  for (const char* tail : kTails) {
    for (int padding = 0; padding <= 9; ++padding) {
      names.push_back("C:\\" + std::string((size_t)padding, 'p') + tail);
      AddImage(store, theme, names.back().c_str());
    }
  }
  store.RebuildRotation("", FALSE);
  store.SaveThemes(path.c_str());
  const std::string saved = Read();
  for (const std::string& name : names) {
    // A name that contains the separator is stored behind an empty flags field. The load ends the
    // flags at the first separator, so without it the start of the name would be taken for flags.
    const bool holds = name.find(":???:") != std::string::npos;
    std::string escaped;
    AppendEscapedXmlText(escaped, name.c_str(), name.size());
    // The line breaks on both sides make sure that a whole line matches, not the end of a longer
    // one that has an unexpected prefix.
    EXPECT_NE(std::string::npos, saved.find("\n" + std::string(holds ? ":???:" : "") + escaped + "\n"))
        << name;
  }
  CThemeList loaded;
  loaded.LoadThemes(path.c_str());
  ASSERT_EQ((int)names.size() + 1, loaded.GetEntryCount());
  // The theme is entry 0, so image i comes back at index i + 1.
  for (size_t i = 0; i < names.size(); ++i) EXPECT_STREQ(names[i].c_str(), loaded.GetEntry((int)i + 1)->m_sName);
}

TEST_F(ThemesFileTest, AMissingFileGivesAnEmptyStore) {
  // Shows that a failed load does not keep the old entries.
  AddTheme(store, "old", 1, 100);
  store.LoadThemes(folder.Path("nothing-here.xml").c_str());
  EXPECT_EQ(0, store.GetEntryCount());
  EXPECT_FALSE(store.IsBusy());
  // The tables were rebuilt even so: the answer is that there is nothing to choose, not that the
  // store is busy.
  EXPECT_EQ(kNoImageToChoose, store.ChooseNextImage(0));
}

TEST_F(ThemesFileTest, SavingKeepsWhatWasAddedOrSwitchedSinceTheLastRebuild) {
  Write(kExampleFile);
  store.LoadThemes(path.c_str());
  // None of these entries is in the tables yet, as nothing calls RebuildRotation after the load.
  // The save has to bring the tables up to date before it writes.
  const int later = AddTheme(store, "Added later", 1, 0);
  AddImage(store, later, "C:\\New\\n.jpg");
  // Added after another theme's image, yet it must be written in the list of theme 0, after
  // "b.jpg".
  AddImage(store, 0, "C:\\Pics\\c.jpg");
  const int off = AddTheme(store, "Added off", 0, 0);
  AddImage(store, off, "C:\\Off\\o.jpg", 1);
  store.SaveThemes(path.c_str());

  EXPECT_EQ(FileOf(
                "<theme0><title>Main theme</title><use value=\"1\"/><f-sync value=\"0\"/>"
                "<f-sync-folder></f-sync-folder><resampling-style value=\"3\"/>"
                "<weight value=\"100\"/><files>\nC:\\Pics\\a.jpg\n[B]:???:C:\\Pics\\b.jpg\n"
                "C:\\Pics\\c.jpg\n</files></theme0>\n"
                "<theme1><title>Added later</title><use value=\"1\"/><f-sync value=\"0\"/>"
                "<f-sync-folder></f-sync-folder><resampling-style value=\"3\"/>"
                "<weight value=\"0\"/><files>\nC:\\New\\n.jpg\n</files></theme1>\n"
                "<theme2><title>Added off</title><use value=\"0\"/><f-sync value=\"0\"/>"
                "<f-sync-folder></f-sync-folder><resampling-style value=\"3\"/>"
                "<weight value=\"0\"/><files>\n[B]:???:C:\\Off\\o.jpg\n</files></theme2>\n"),
            Read());
  // The tables now know the additions too.
  EXPECT_EQ((Names{"C:\\Pics\\a.jpg", "C:\\Pics\\c.jpg", "C:\\Pics\\b.jpg", "C:\\New\\n.jpg",
                   "C:\\Off\\o.jpg"}),
            PositionNames(store));
  // Positions a, c, b and n belong to active themes; the image of "Added off" comes behind them
  // and is not counted.
  EXPECT_EQ(4, store.GetImageCount());
}

TEST_F(ThemesFileTest, SavingWritesTheEntryOrderAndKeepsTheCycleGoing) {
  const int a = AddTheme(store, "A", 1, 100);
  AddImage(store, a, "1");
  AddImage(store, a, "2");
  AddImage(store, a, "3");
  const int b = AddTheme(store, "B", 1, 0);
  AddImage(store, b, "b");
  store.RebuildRotation("", FALSE);
  // The image drawn changes places with the last one not yet drawn, so 1, 2, 3 becomes 1, 3, 2 and
  // the draws left go from 2 to 1.
  ScriptedRandom::Set({0, 0, 1});  // draws "2": positions 1, 3, 2
  ASSERT_EQ(2, store.ChooseNextImage(0));
  // Choosing only returns a position; recording it as the current one is left to the caller.
  options.lastWallpaperNumber = 2;

  store.SaveThemes(path.c_str());
  // The file keeps the entry order 1, 2, 3, although the table now reads 1, 3, 2.
  EXPECT_NE(std::string::npos, Read().find("<files>\n1\n2\n3\n</files>"));
  // A fresh layout would set this back to 2, and "2" could be drawn again before the other images
  // had their turn.
  EXPECT_EQ(1, (int)store.m_aDrawsLeft[0]);  // the draw goes on
  EXPECT_EQ(2u, options.lastWallpaperNumber);

  // Switching A off since the rebuild moves it behind the active themes
  // in the rotation, not in the file; the current wallpaper's position
  // follows its image.
  store.GetEntry(a)->SetActive(0);
  store.SaveThemes(path.c_str());
  const std::string saved = Read();
  EXPECT_LT(saved.find("<theme0><title>A</title>"), saved.find("<theme1><title>B</title>"));
  // The shuffled order within A is kept when its range moves, so its cycle could go on if it were
  // switched on again.
  EXPECT_EQ((Names{"b", "1", "3", "2"}), PositionNames(store));
  EXPECT_EQ(1, store.GetImageCount());
  EXPECT_EQ(2u, options.lastWallpaperNumber);  // "2" is not among the active ones
}

// The tables checked against the entries alone, as a save leaves them:
// the active themes in entry order, then the inactive ones; each theme's
// positions right after those of the one before, holding each of its
// images once, an active theme's drawable ones first; the draws left
// within its drawable images.
void ExpectLaidOut(const CThemeList& store) {
  // The ASSERT macros in here leave only this function, so a caller that must stop has to ask
  // HasFailure itself.
  const int size = store.GetEntryCount();
  std::vector<int> themes;
  // Two passes over the entries, active themes first, give the expected order of the slots.
  // Removed entries are NULL and are skipped.
  for (int active = 1; active >= 0; --active) {
    for (int e = 0; e < size; ++e) {
      const CWallpaperEntry* entry = store.GetEntry(e);
      if (entry && entry->IsTheme() && (entry->m_nFlag != 0) == (active != 0)) themes.push_back(e);
    }
  }
  ASSERT_EQ((int)themes.size(), store.m_aThemes.GetSize());
  int position = 0, activePositions = 0;
  for (int s = 0; s < (int)themes.size(); ++s) {
    const int e = themes[s];
    const CWallpaperEntry* theme = store.GetEntry(e);
    ASSERT_EQ(e, (int)store.m_aThemes[s]);
    const int first = (int)store.m_aFirstPosition[s];
    const int last = (int)store.m_aLastPosition[s];
    // One past the last position, so an empty theme has end equal to first.
    const int end = (int)store.m_aLastWithExcluded[s] + 1;
    // Each range must start exactly where the one before ended: no gaps and no overlaps.
    ASSERT_EQ(position, first) << "slot " << s;
    std::vector<int> expected, found;
    for (int i = 0; i < size; ++i) {
      const CWallpaperEntry* image = store.GetEntry(i);
      // Images whose index names no theme are collected for no slot, so they must not appear at
      // any position either.
      if (image && image->IsImage() && image->m_nWeightOrTheme == e) expected.push_back(i);
    }
    for (int p = first; p < end; ++p) {
      found.push_back((int)store.m_aPositions[p]);
      const CWallpaperEntry* image = store.GetEntry(found.back());
      ASSERT_TRUE(image != NULL) << "position " << p;
      if (theme->m_nFlag) {
        // In an active theme an image lies behind the last drawable position exactly when it is
        // excluded. An inactive theme mixes both kinds, so its order is not checked.
        EXPECT_EQ(p > last, image->m_nFlag != 0) << "position " << p;
      }
    }
    // Draws shuffle the positions within a range, so only the sets are compared. An image listed
    // twice still shows up as a difference.
    std::sort(found.begin(), found.end());
    EXPECT_EQ(expected, found) << "slot " << s;
    // An inactive theme counts its excluded images as drawable too, so its range has no excluded
    // tail.
    const int drawable = theme->m_nFlag ? last - first + 1 : end - first;
    if (!theme->m_nFlag) {
      EXPECT_EQ(end - 1, last);
    }
    // From -1, nothing left, up to one less than the drawable images; an empty theme allows only
    // -1.
    EXPECT_LE(-1, (int)store.m_aDrawsLeft[s]);
    EXPECT_GT(drawable, (int)store.m_aDrawsLeft[s]);
    EXPECT_EQ(end - first, theme->m_nImageCount);
    EXPECT_EQ(theme->m_nFlag ? drawable : 0, theme->m_nActiveImageCount);
    position = end;
    // Active themes come first, so the end of the last active range is the number of active
    // positions.
    if (theme->m_nFlag) activePositions = end;
  }
  EXPECT_EQ(position, store.m_aPositions.GetSize());
  EXPECT_EQ(activePositions, store.GetImageCount());
}

// Every table of the store, to compare two states.
std::vector<std::vector<DWORD>> Tables(const CThemeList& store) {
  std::vector<std::vector<DWORD>> tables;
  for (const CDWordArray* table : {&store.m_aThemes, &store.m_aCandidates, &store.m_aDrawsLeft,
                                   &store.m_aFirstPosition, &store.m_aLastPosition,
                                   &store.m_aLastWithExcluded, &store.m_aPositions}) {
    tables.emplace_back(table->GetData(), table->GetData() + table->GetSize());
  }
  // The active position count goes in as a table of one element, so that a single comparison
  // covers the whole state.
  tables.push_back({(DWORD)store.m_nActivePositions});
  return tables;
}

TEST_F(ThemesFileTest, ASaveLaysOutEveryChangeAndASecondSaveChangesNothing) {
  // The store and the test draw from the same generator, so this one seed fixes the whole run and
  // a failing round can be repeated.
  SeededRandom::Seed(41);
  options.Apply(store, SeededRandom::Draw);
  auto draw = [](int a, int b) { return SeededRandom::Draw(a, b); };
  std::vector<int> themes;
  for (int t = 0; t < 3; ++t) {
    // Themes 0 and 1 are active and theme 2 is off, with weights 0, 1 and 2; in each the fourth
    // image is excluded.
    themes.push_back(AddTheme(store, ("T" + std::to_string(t)).c_str(), t != 2, t));
    for (int i = 0; i < 5; ++i) AddImage(store, themes.back(), ("i" + std::to_string(i)).c_str(), i == 3);
  }
  store.RebuildRotation("", FALSE);
  // Tables that name an image twice, and so miss another, are laid out anew.
  store.m_aPositions[1] = store.m_aPositions[0];
  store.SaveThemes(path.c_str());
  ExpectLaidOut(store);
  for (int round = 0; round < 150; ++round) {
    // May be 0, so a save with no edit before it is tried as well.
    const int changes = draw(0, 3);
    for (int c = 0; c < changes; ++c) {
      const int entry = draw(0, store.GetEntryCount() - 1);
      // NULL when the entry was removed in an earlier round, hence the checks in the cases below.
      CWallpaperEntry* picked = store.GetEntry(entry);
      // This list is never shortened, so the theme may have been removed already. Images are then
      // given a theme that does not exist.
      const int theme = themes[(size_t)draw(0, (int)themes.size() - 1)];
      switch (draw(0, 7)) {
        case 0: AddImage(store, theme, ("n" + std::to_string(round)).c_str(), draw(0, 1)); break;
        // Sets the flag directly, past SetActive, so the save must see the change from the entries
        // alone. It switches a theme on or off and excludes or includes an image.
        case 1: if (picked) picked->m_nFlag = !picked->m_nFlag; break;
        case 2: store.RemoveEntry(entry); break;
        case 3: if (picked && picked->IsImage()) picked->m_nWeightOrTheme = theme; break;
        // The range runs from -1 to one past the last entry, so it also hits images and removed
        // entries as the supposed theme.
        case 4: if (picked && picked->IsImage()) picked->m_nWeightOrTheme = draw(-1, store.GetEntryCount()); break;
        case 5: themes.push_back(AddTheme(store, "new", draw(0, 1), draw(0, 1))); break;
        // Shuffles the tables and lowers the draws left, which the next save must accept as a
        // valid state.
        case 6: store.ChooseNextImage(0); break;
        // The upper end is one past the last position, so a number that names no position is also
        // tried.
        case 7: options.lastWallpaperNumber = (DWORD)draw(0, store.m_aPositions.GetSize()); break;
      }
    }
    store.SaveThemes(path.c_str());
    ExpectLaidOut(store);
    const std::string saved = Read();
    const auto tables = Tables(store);
    const DWORD current = options.lastWallpaperNumber;
    // With nothing changed in between, the file, the tables and the current number must all stay
    // the same.
    store.SaveThemes(path.c_str());
    ASSERT_EQ(saved, Read()) << "round " << round;
    ASSERT_EQ(tables, Tables(store)) << "round " << round;
    EXPECT_EQ(current, options.lastWallpaperNumber);
    // Stops at the first bad round; later ones would only repeat its consequences.
    if (HasFailure()) return;
  }
}

TEST_F(ThemesFileTest, AFileLargerThanTheSavesPiecesIsWrittenWhole) {
  // Over a megabyte in two themes, an escaped name and an excluded image
  // among them.
  std::string files[2];
  for (int t = 0; t < 2; ++t) {
    const int theme = AddTheme(store, t == 0 ? "A" : "B", 1, 0);
    for (int i = 0; i < 6000; ++i) {
      // Each line has 12 + 150 characters, up to 4 digits and a line break, at most 167 bytes, so
      // each theme's list is about a megabyte. The letter differs between the themes, so text that
      // ends up in the wrong list is noticed.
      const std::string name = "C:\\Pictures\\" + std::string(150, (char)('a' + t)) + std::to_string(i);
      const bool odd = i == 4321;
      AddImage(store, theme, (odd ? name + "&\"" : name).c_str(), odd);
      // The expected escapes are spelled out by hand here, so the check does not depend on the
      // escaping code.
      files[t] += odd ? "[B]:???:" + name + "&amp;&quot;\n" : name + "\n";
    }
  }
  store.RebuildRotation("", FALSE);
  store.SaveThemes(path.c_str());
  std::string expected;
  for (int t = 0; t < 2; ++t) {
    // The excluded image in its place among the others.
    expected += ThemeElement(t, t == 0 ? "A" : "B", 1, "\n" + files[t]);
  }
  EXPECT_EQ(FileOf(expected), Read());
}

TEST_F(ThemesFileTest, ASaveThatMeetsAnotherWaitsForIt) {
  // Static, because the hook and the second thread use lambdas without captures. They keep their
  // values after the test, so they are set anew below.
  static CThemeList* saving;
  static std::string* target;
  static std::atomic<bool> secondDone;
  static std::atomic<bool> secondStarted;
  static bool waited;
  saving = &store;
  target = &path;
  secondDone = false;
  secondStarted = false;
  waited = false;
  AddTheme(store, "T", 1, 100);
  store.RebuildRotation("", FALSE);

  // The first save's busy icon starts a second save and checks that it
  // does not come back while the first one runs.
  GetThemeShellHooks().showBusyTrayIcon = [](int) {
    // The second save calls this same hook, so only the first call may start a thread; otherwise
    // each save would start another.
    if (secondStarted.exchange(true)) return;
    // Detached, because joining here would never end: the second save waits for the first, and the
    // first is waiting in this hook.
    std::thread([] {
      saving->SaveThemes(target->c_str());
      secondDone = true;
    }).detach();
    // Long enough for an unhindered save of this tiny store to finish; if it did, the next line
    // would record that it had not waited.
    Sleep(150);
    waited = !secondDone;
  };
  store.SaveThemes(path.c_str());
  // Waits up to 200 * 10 ms, two seconds, for the second save, which still uses the hook, the
  // store and the path after the first has returned.
  for (int i = 0; i < 200 && !secondDone; ++i) Sleep(10);
  GetThemeShellHooks() = CThemeShellHooks();
  EXPECT_TRUE(waited);
  EXPECT_TRUE(secondDone);
  EXPECT_NE(std::string::npos, Read().find("<title>T</title>"));
}

TEST_F(ThemesFileTest, LoadAndSaveShowTheBusyTrayAndTheStoreIsBusyUntilTheRebuildEnds) {
  static CThemeList* loading;
  static int answerDuringLoad;
  loading = &store;
  answerDuringLoad = 0;
  Write(kExampleFile);
  {
    RecordedShellHooks hooks;
    // Replaces the recorder's tip hook with one that records the same text and also asks the store
    // for an image in the middle of the rebuild.
    GetThemeShellHooks().setTrayTip = [](const char* text) {
      RecordedShellHooks::Calls().push_back(std::string("tip ") + text);
      if (std::string(text) == "Preparing themes images...") {
        answerDuringLoad = loading->ChooseNextImage(1);
      }
    };
    store.LoadThemes(path.c_str());
    store.SaveThemes(path.c_str());
    // The rebuild runs inside the load, so its busy and idle calls are nested in those of the
    // load, which gives two idles in a row. The save reports only itself.
    EXPECT_EQ((Names{"busy -317", "tip Loading and synchronizing themes...", "busy -317",
                     "tip Preparing themes images...", "idle", "idle", "busy -317",
                     "tip Saving themes...", "idle"}),
              RecordedShellHooks::Calls());
  }
  // Checked after the block because the answer is static; it starts at 0, so a hook that was never
  // reached would fail here unless the busy code were 0 as well.
  EXPECT_EQ(kThemeStoreBusy, answerDuringLoad);
}

}  // namespace
