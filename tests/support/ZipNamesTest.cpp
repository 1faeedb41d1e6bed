/*
 * Pins down the rules for ZIP member names as tables of inputs and expected results: which names
 * may be unpacked, how one becomes a path below a target folder, how a file's path becomes an
 * entry name, and which names a mask list selects. The rules are tied together: a name that
 * IsSafeMemberName refuses gets no target path, and each non-empty name that MakeZipEntryName
 * builds in the table is fed back to IsSafeMemberName.
 */
#include "support/ZipNames.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Names are judged part by part, with both slashes as separators. Dots within a part do no harm
// ("a..b.jpg", "..a"), but "..", "..." and ".. " as a whole part refuse the name, as does a colon
// anywhere.
TEST(ZipNames, SafeMemberNames) {
  struct Case {
    const char* name;
    bool safe;
  } cases[] = {
      {"a.jpg", true},
      {"pics\\a.jpg", true},
      {"pics/sub/a.jpg", true},
      {"folder\\", true},
      {"a..b.jpg", true},
      {"..a\\b", true},
      {".\\a.jpg", true},
      {"", false},
      {"..", false},
      {"..\\evil.txt", false},
      {"../evil.txt", false},
      {"a\\..\\..\\evil.txt", false},
      {"a/b/..", false},
      {"a\\...\\b", false},
      {"a\\.. \\b", false},
      {"\\evil.txt", false},
      {"/etc/evil", false},
      {"\\\\server\\share\\evil", false},
      {"C:\\evil.txt", false},
      {"C:evil.txt", false},
      {"a.txt:stream", false},
      // Device names, in any part, with any extension or trailing dots.
      {"CON", false},
      {"nul.txt", false},
      {"pics\\prn", false},
      {"Aux.tar.gz", false},
      {"a/COM1/b.jpg", false},
      {"lpt9.", false},
      {"con .", false},
      {"nul .txt", false},
      {"CONIN$", false},
      {"a\\conout$", false},
      {"CONOUT$.txt", false},
      {"conin$ .", false},
      {"conin", true},
      {"conout$x", true},
      {"COM0.txt", true},
      {"LPT10", true},
      {"console.txt", true},
      {"nul-a.txt", true},
      {"aconx", true},
  };
  // The result is a BOOL, so it is compared with FALSE rather than with true: any non-zero value
  // counts as a yes.
  for (const Case& c : cases) EXPECT_EQ(c.safe, IsSafeMemberName(c.name) != FALSE) << c.name;
  EXPECT_FALSE(IsSafeMemberName(NULL));
}

TEST(ZipNames, MemberTargetPath) {
  CString path;
  EXPECT_TRUE(GetMemberTargetPath("C:\\target", "pics/a.jpg", path));
  EXPECT_STREQ("C:\\target\\pics\\a.jpg", path);
  EXPECT_TRUE(GetMemberTargetPath("C:\\target\\", "a.jpg", path));
  EXPECT_STREQ("C:\\target\\a.jpg", path);
  // An empty target must add no backslash, or the path would start at the drive's root.
  EXPECT_TRUE(GetMemberTargetPath("", "a.jpg", path));
  EXPECT_STREQ("a.jpg", path);
  EXPECT_FALSE(GetMemberTargetPath("C:\\target", "..\\a.jpg", path));
  // The path still held "a.jpg" from the call before, so this shows that a refusal empties it.
  EXPECT_STREQ("", path);
}

// Parent parts are dropped, not resolved: "a\..\b.jpg" keeps its "a" and gives "a/b.jpg". The
// underscore goes right after the device word, so "com9.a.b" becomes "com9_.a.b".
TEST(ZipNames, EntryNamesLoseDrivesRootsAndParentParts) {
  struct Case {
    const char* given;
    const char* stored;
  } cases[] = {
      {"C:\\Pics\\a\\b.jpg", "Pics/a/b.jpg"},
      {"a\\b.jpg", "a/b.jpg"},
      {"b.jpg", "b.jpg"},
      {"C:b.jpg", "b.jpg"},
      {"\\\\server\\share\\b.jpg", "server/share/b.jpg"},
      {"/rooted/b.jpg", "rooted/b.jpg"},
      {"..\\..\\b.jpg", "b.jpg"},
      {"a\\..\\b.jpg", "a/b.jpg"},
      {"a\\.\\b.jpg", "a/b.jpg"},
      {"a\\\\b.jpg", "a/b.jpg"},
      {"a..b\\c.jpg", "a..b/c.jpg"},
      {"C:\\", ""},
      {"..", ""},
      // Device names become plain names, each part on its own.
      {"nul", "nul_"},
      {"Notes\\CON.txt", "Notes/CON_.txt"},
      {"a\\lpt1\\b", "a/lpt1_/b"},
      {"com9.a.b", "com9_.a.b"},
      {"con .txt", "con_ .txt"},
      {"aux.", "aux_."},
      {"conin$", "conin$_"},
      {"C:\\x\\CONOUT$.log", "x/CONOUT$_.log"},
      {"nul-a.txt", "nul-a.txt"},
      {"COM0", "COM0"},
  };
  for (const Case& c : cases) {
    const CString stored = MakeZipEntryName(c.given);
    EXPECT_STREQ(c.stored, stored) << c.given;
    // What the writer stores, the reader takes.
    if (!stored.IsEmpty()) {
      // The empty result is left out because IsSafeMemberName refuses an empty name.
      EXPECT_TRUE(IsSafeMemberName(stored)) << c.given;
    }
  }
  EXPECT_STREQ("", MakeZipEntryName(NULL));
}

// The row "*abcd" needs a second try: on "abcabcd" the star first takes nothing and fails at the
// fourth letter, then has to take in "abc" for the rest to match.
TEST(ZipNames, MaskMatching) {
  struct Case {
    const char* name;
    const char* masks;
    bool match;
  } cases[] = {
      {"a\\b.png", "a\\b.png", true},
      {"a\\b.png", "*.png", true},
      {"a\\b.png", "A\\B.PNG", true},
      {"a\\b.png", "*.jpg", false},
      {"a\\b.png", "*.jpg;*.png", true},
      {"a\\b.png", "*.jpg; *.png", true},
      {"readme", "*.*", true},
      {"readme", "*", true},
      {"readme", "read?e", true},
      {"readme", "read?", false},
      {"readme", "r*m*", true},
      {"readme", "*x*", false},
      {"abcabcd", "*abcd", true},
      {"abc", "abc*", true},
      {"abc", "abcd", false},
      {"", "*", true},
      {"abc", "", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.match, MatchMemberMasks(c.name, c.masks) != FALSE) << c.name << " ~ " << c.masks;
}

}  // namespace
