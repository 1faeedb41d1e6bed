/*
 * Builds tiny icon files in memory and checks what the icon reader makes of them: which
 * directories it refuses, which entry it chooses and what alpha it decodes. MakeIcon lays out a
 * valid file of one entry, and the tests then overwrite single fields at fixed offsets, so a
 * change to its layout moves what they damage. DecodeIconEntry32 is given an entry that
 * ReadIconDirectory has filled in, so the directory is read first.
 */
#include "support/IconFile.h"

#include <gtest/gtest.h>

#include <string.h>

#include <vector>

namespace {

// Stores the low byte first: 5000 (0x1388) becomes 88 13. Nothing checks the range, so at + 1 must
// lie inside the vector.
void PutWord(std::vector<BYTE>& out, size_t at, int value) {
  out[at] = (BYTE)value;
  out[at + 1] = (BYTE)(value >> 8);
}

void PutDword(std::vector<BYTE>& out, size_t at, DWORD value) {
  for (int i = 0; i < 4; ++i) out[at + i] = (BYTE)(value >> (8 * i));
}

// An icon file of one 2 x 2 entry of the given depth: its colour rows of
// bytes of 0x40, alpha bytes (32 bits) as given, and its mask with the
// given first byte on every row.
std::vector<BYTE> MakeIcon(int bits, BYTE alpha, BYTE maskByte) {
  // Four bytes a colour: 8 bits give 4 << 8 = 1024 bytes. Depths of 24 and 32 have no table.
  const size_t table = bits <= 8 ? 4u << bits : 0;
  // Rows are padded to whole 4-byte units: two pixels of 24 bits are 48 bits, and (48 + 31) / 32 *
  // 4 gives 8 bytes.
  const size_t rowBytes = (2 * bits + 31) / 32 * 4, maskRowBytes = 4;
  const size_t entryBytes = 40 + table + 2 * rowBytes + 2 * maskRowBytes;
  // 22 is the 6-byte directory header plus one 16-byte record. The zero fill also sets the fields
  // not written below, such as the compression at 38 and the colour count at 54.
  std::vector<BYTE> file(22 + entryBytes, 0);
  PutWord(file, 2, 1);
  PutWord(file, 4, 1);
  file[6] = file[7] = 2;
  PutDword(file, 14, (DWORD)entryBytes);
  PutDword(file, 18, 22);
  PutDword(file, 22, 40);
  PutDword(file, 26, 2);
  // The height counts the colour rows and the mask rows together, 2 + 2.
  PutDword(file, 30, 4);
  PutWord(file, 34, 1);
  PutWord(file, 36, bits);
  const size_t colours = 22 + 40 + table;
  memset(&file[colours], 0x40, 2 * rowBytes);
  if (bits == 32)
    for (size_t i = colours + 3; i < colours + 2 * rowBytes; i += 4) file[i] = alpha;
  const size_t mask = colours + 2 * rowBytes;
  // The two top bits are the two columns: 0x80 marks the left one, 0xC0 both.
  file[mask] = file[mask + maskRowBytes] = maskByte;
  return file;
}

TEST(IconFile, DirectoriesThatDoNotFitTheFileAreRefused) {
  std::vector<CIconEntry> entries;
  for (int bits : {1, 4, 8, 24, 32}) {
    std::vector<BYTE> icon = MakeIcon(bits, 0xFF, 0);
    ASSERT_TRUE(ReadIconDirectory(&icon[0], icon.size(), entries)) << bits;
    ASSERT_EQ(1u, entries.size());
    EXPECT_EQ(bits, entries[0].bitCount);
    EXPECT_FALSE(entries[0].png);
  }
  // At 8 bits the entry takes 40 + 1024 + 8 + 8 = 1080 bytes and the file 1102. In the wrapping
  // case below, 0xFFFFFFF0 + 1080 is 1064 in 32 bits, which would seem to fit.
  const std::vector<BYTE> icon = MakeIcon(8, 0, 0);
  struct Case {
    const char* what;
    size_t at;
    DWORD value;
    int bytes;
  } refused[] = {
      {"count past the file", 4, 5000, 2},
      {"no entries", 4, 0, 2},
      {"type other than icon or cursor", 2, 3, 2},
      {"entry past the end", 18, (DWORD)icon.size() - 10, 4},
      {"entry longer than the file", 14, (DWORD)icon.size(), 4},
      {"offset and size wrapping", 18, 0xFFFFFFF0u, 4},
      {"entry inside the directory", 18, 6, 4},
      {"empty entry", 14, 0, 4},
      {"more rows than the entry", 30, 400, 4},
      {"no width", 26, 0, 4},
      {"compressed bits", 38, 1, 4},
      {"depth 2", 36, 2, 2},
      {"more colours than the depth", 54, 257, 4},
  };
  for (const Case& c : refused) {
    std::vector<BYTE> bad = icon;
    for (int i = 0; i < c.bytes; ++i) bad[c.at + i] = (BYTE)(c.value >> (8 * i));
    EXPECT_FALSE(ReadIconDirectory(&bad[0], bad.size(), entries)) << c.what;
    // The vector still holds an entry from the loop above, so the first refusal must also clear
    // it.
    EXPECT_TRUE(entries.empty()) << c.what;
  }
  EXPECT_FALSE(ReadIconDirectory(&icon[0], icon.size() - 1, entries)) << "mask cut";
  EXPECT_FALSE(ReadIconDirectory(&icon[0], 5, entries)) << "directory cut";
  const BYTE bitmap[] = {'B', 'M', 0, 0, 0, 0};
  EXPECT_FALSE(IsIconFileStart(bitmap, sizeof(bitmap)));
}

TEST(IconFile, TheLoaderTakesThe32PixelEntryElseTheFirst) {
  std::vector<CIconEntry> entries(3);
  const BYTE widths[] = {48, 32, 16};
  for (size_t i = 0; i < 3; ++i) entries[i].width = widths[i];
  EXPECT_EQ(1u, ChooseIconEntry(entries));
  entries[1].width = 0;
  EXPECT_EQ(0u, ChooseIconEntry(entries));
}

TEST(IconFile, ThirtyTwoBitEntriesKeepTheirAlphaOrTakeTheirMask) {
  struct Case {
    const char* what;
    BYTE alpha, maskByte;
    BYTE left, right;  // the alpha decoded in each column
  } cases[] = {
      {"alpha bytes", 0x80, 0xC0, 0x80, 0x80},  // the mask is not used
      {"no alpha: the mask's left column", 0, 0x80, 0, 0xFF},
      {"no alpha and an empty mask", 0, 0, 0xFF, 0xFF},
  };
  for (const Case& c : cases) {
    const std::vector<BYTE> icon = MakeIcon(32, c.alpha, c.maskByte);
    std::vector<CIconEntry> entries;
    ASSERT_TRUE(ReadIconDirectory(&icon[0], icon.size(), entries)) << c.what;
    int width = 0, height = 0;
    std::vector<BYTE> pixels;
    ASSERT_TRUE(DecodeIconEntry32(&icon[0], entries[0], &width, &height, pixels)) << c.what;
    ASSERT_EQ(2, width);
    ASSERT_EQ(2, height);
    ASSERT_EQ(16u, pixels.size());
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 2; ++x) {
        const BYTE* p = &pixels[(y * 2 + x) * 4];
        const int alpha = x == 0 ? c.left : c.right;
        EXPECT_EQ(alpha, p[3]) << c.what;
        // Adding 127 rounds to the nearest: for alpha 0x80, (64 * 128 + 127) / 255 is 32.
        EXPECT_EQ((0x40 * alpha + 127) / 255, p[0]) << c.what << ": premultiplied";
      }
  }
  // An entry without its mask is still read: its alpha tells all.
  std::vector<BYTE> unmasked = MakeIcon(32, 0xFF, 0);
  unmasked.resize(unmasked.size() - 8);
  // The recorded size shrinks with the file, from 64 to 56, or the entry would run past the end.
  PutDword(unmasked, 14, (DWORD)(unmasked.size() - 22));
  std::vector<CIconEntry> entries;
  ASSERT_TRUE(ReadIconDirectory(&unmasked[0], unmasked.size(), entries));
  int width = 0, height = 0;
  std::vector<BYTE> pixels;
  EXPECT_TRUE(DecodeIconEntry32(&unmasked[0], entries[0], &width, &height, pixels));
  // Other depths are left to the system.
  const std::vector<BYTE> eight = MakeIcon(8, 0, 0);
  ASSERT_TRUE(ReadIconDirectory(&eight[0], eight.size(), entries));
  EXPECT_FALSE(DecodeIconEntry32(&eight[0], entries[0], &width, &height, pixels));
}

}  // namespace
