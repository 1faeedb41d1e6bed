/*
 * Checks the arithmetic behind BMP files and a rectangle fitter using plain memory, with no files
 * and no drawing. GetBitmapFileLayout turns dimensions into sizes and offsets,
 * WriteBitmapFileHeaders turns that layout into 54 header bytes, and the completeness checks read
 * such bytes back. The later tests therefore start from generated headers and patch single fields
 * to reach the case they want. The expected numbers are worked out by hand rather than taken from
 * the code under test.
 */
#include "support/BitmapFileLayout.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/FitRect.h"

namespace {

// The top byte is cast before the shift because a value of 0x80 or more, shifted by 24 as an int,
// would run into the sign bit.
DWORD Dword(const BYTE* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | ((DWORD)p[3] << 24); }
int Word(const BYTE* p) { return p[0] | (p[1] << 8); }

TEST(BitmapFileLayout, SizesAndColourTablesByDepth) {
  struct Case {
    int width, height, planes, bits;
    int depth;
    DWORD colours, imageSize, fileSize;
  } cases[] = {
      // 24 bits, 3 x 2: rows of 9 bytes padded to 12, no colour table.
      {3, 2, 1, 24, 24, 0, 24, 78},
      {3, 2, 1, 32, 32, 0, 24, 78},
      // Deeper than 8 bits: no colour table, also at 16 bits.
      {5, 1, 1, 16, 16, 0, 12, 66},
      {2, 2, 1, 8, 8, 256, 8, 54 + 1024 + 8},
      {9, 1, 1, 4, 4, 16, 8, 54 + 64 + 8},
      {33, 2, 1, 1, 1, 2, 16, 54 + 8 + 16},
      // Odd depths round up.
      {1, 1, 1, 2, 4, 16, 4, 54 + 64 + 4},
      {1, 1, 3, 5, 16, 0, 4, 58},
      {1, 1, 1, 20, 24, 0, 4, 58},
  };
  // Rows are padded to multiples of 4 bytes: 33 pixels at 1 bit need 5 bytes, stored as 8, so two
  // rows give 16. The depth comes from planes times bits, so 3 planes of 5 bits make 15, which
  // rounds up to 16.
  for (const Case& c : cases) {
    CBitmapFileLayout layout;
    ASSERT_TRUE(GetBitmapFileLayout(c.width, c.height, c.planes, c.bits, layout));
    EXPECT_EQ(c.depth, layout.depth) << c.bits;
    EXPECT_EQ(c.colours, layout.colourCount) << c.bits;
    EXPECT_EQ(c.imageSize, layout.imageSize) << c.bits;
    EXPECT_EQ(c.fileSize, layout.fileSize) << c.bits;
    // The pixel data follows the 54 header bytes and 4 bytes for each colour, so 16 colours put it
    // at 54 + 64 = 118.
    EXPECT_EQ(c.fileSize - c.imageSize, layout.bitsOffset) << c.bits;
  }
}

TEST(BitmapFileLayout, HeadersAreLittleEndianAndComplete) {
  CBitmapFileLayout layout;
  ASSERT_TRUE(GetBitmapFileLayout(3, 2, 1, 8, layout));
  // Holds the 14-byte file header and the 40-byte info header only. The colour table counts
  // towards the offset and file size but is not written here, so a caller has to supply it
  // separately.
  BYTE out[54];
  WriteBitmapFileHeaders(layout, out);
  EXPECT_EQ('B', out[0]);
  EXPECT_EQ('M', out[1]);
  EXPECT_EQ(14u + 40 + 1024 + 8, Dword(out + 2));
  EXPECT_EQ(0u, Dword(out + 6));
  EXPECT_EQ(14u + 40 + 1024, Dword(out + 10));
  // From here the offsets are those of BITMAPINFOHEADER: width at 4, height at 8, planes at 12,
  // bit count at 14, compression at 16, image size at 20 and colours used at 32.
  const BYTE* info = out + 14;
  EXPECT_EQ(40u, Dword(info));
  EXPECT_EQ(3u, Dword(info + 4));
  EXPECT_EQ(2u, Dword(info + 8));
  EXPECT_EQ(1, Word(info + 12));
  EXPECT_EQ(8, Word(info + 14));
  EXPECT_EQ(0u, Dword(info + 16));
  EXPECT_EQ(8u, Dword(info + 20));
  EXPECT_EQ(0u, Dword(info + 24));
  EXPECT_EQ(0u, Dword(info + 28));
  EXPECT_EQ(256u, Dword(info + 32));
  EXPECT_EQ(0u, Dword(info + 36));
}

TEST(BitmapFileLayout, RefusesEmptyAndHugeBitmaps) {
  CBitmapFileLayout layout;
  EXPECT_FALSE(GetBitmapFileLayout(0, 5, 1, 24, layout));
  EXPECT_FALSE(GetBitmapFileLayout(5, -1, 1, 24, layout));
  // 60000 x 60000 x 4 bytes is 14.4 billion, more than the 32-bit size fields of a BMP can hold.
  EXPECT_FALSE(GetBitmapFileLayout(60000, 60000, 1, 32, layout));
  // Sizes whose product passes 64 bits, and header fields whose product
  // passes an int, are refused without overflowing.
  EXPECT_FALSE(GetBitmapFileLayout(0x7FFFFFFF, 0x7FFFFFFF, 1, 32, layout));
  EXPECT_FALSE(GetBitmapFileLayout(0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF, layout));
  // 65535 x 65535 does not fit an int, yet the result is still the largest depth, 32.
  EXPECT_EQ(32, RoundBitmapDepth(65535, 65535));
}

TEST(BitmapFileLayout, CompleteFilesHoldEveryRow) {
  CBitmapFileLayout layout;
  ASSERT_TRUE(GetBitmapFileLayout(3, 2, 1, 24, layout));
  BYTE header[54];
  WriteBitmapFileHeaders(layout, header);
  // The second argument is the number of bytes at hand and the third the size of the whole file,
  // so completeness can be judged from the headers alone. Two rows of 12 bytes after 54 need 78;
  // bytes beyond that do no harm.
  EXPECT_TRUE(IsBitmapFileComplete(header, 54, 78));
  EXPECT_TRUE(IsBitmapFileComplete(header, 54, 90));
  EXPECT_FALSE(IsBitmapFileComplete(header, 54, 77));
  EXPECT_FALSE(IsBitmapFileComplete(header, 54, 54));
  EXPECT_FALSE(IsBitmapFileComplete(header, 20, 20));
  EXPECT_FALSE(IsBitmapFileComplete(NULL, 54, 78));
  // Top-down bitmaps count their rows the same.
  BYTE topDown[54];
  memcpy(topDown, header, 54);
  // The height field becomes 0xFFFFFFFE, which is -2 in little-endian order. Its magnitude still
  // asks for two rows of 12 bytes, so 78 is enough and 70 is not.
  topDown[14 + 8] = 0xFE;
  topDown[14 + 9] = topDown[14 + 10] = topDown[14 + 11] = 0xFF;
  EXPECT_TRUE(IsBitmapFileComplete(topDown, 54, 78));
  EXPECT_FALSE(IsBitmapFileComplete(topDown, 54, 70));
  // Headers claiming more rows than 64 bits can count are cut off too.
  BYTE huge[54];
  memcpy(huge, header, 54);
  // Sets width and height to 0x7FFFFFFF, the largest positive value. At 32 bits a pixel the byte
  // count comes close to 2 to the 64th, past a signed 64-bit integer.
  for (int at : {14 + 4, 14 + 8}) {
    huge[at] = huge[at + 1] = huge[at + 2] = 0xFF;
    huge[at + 3] = 0x7F;
  }
  huge[14 + 14] = 32;
  EXPECT_FALSE(IsBitmapFileComplete(huge, 54, 78));
  // Run-length bits: walked to their end when the whole file is given,
  // else only their start is checked.
  BYTE rle[54 + 8];
  memcpy(rle, header, 54);
  // This is the compression field, where 1 means BI_RLE8. The size of such data cannot be computed
  // from width and height, so it has to be followed code by code.
  rle[14 + 16] = 1;
  rle[10] = 54;
  EXPECT_TRUE(IsRunLengthBitmap(rle, 54));
  EXPECT_FALSE(IsRunLengthBitmap(header, 54));
  // The last code announces 3 literal pixels but only 2 bytes follow it, so a walk over all 62
  // bytes runs out of data.
  const BYTE bits[8] = {3, 7, 0, 0, 0, 3, 1, 2};  // a run, end of row, 3 absolute pixels
  memcpy(rle + 54, bits, 8);
  EXPECT_TRUE(IsBitmapFileComplete(rle, 54, 60));
  EXPECT_FALSE(IsBitmapFileComplete(rle, 54, 54));
  EXPECT_FALSE(IsBitmapFileComplete(rle, 62, 62)) << "absolute run cut off";
  // Replaces the literal run with the end marker 0, 1. The stream now takes 6 bytes, which makes
  // 60 the exact length of the file.
  rle[54 + 4] = 0;
  rle[54 + 5] = 1;  // end of bitmap
  EXPECT_TRUE(IsBitmapFileComplete(rle, 60, 60));
  EXPECT_FALSE(IsBitmapFileComplete(rle, 58, 58)) << "ends inside the second row";
  BYTE notBmp[54];
  memcpy(notBmp, header, 54);
  notBmp[0] = 'X';
  EXPECT_FALSE(IsBitmapFileComplete(notBmp, 54, 78));
}

TEST(BitmapFileLayout, TopDownFilesHoldTheirTablesAndRows) {
  // An 8-bit top-down file of 3 x 2 with a colour table of two entries.
  CBitmapFileLayout layout;
  ASSERT_TRUE(GetBitmapFileLayout(3, 2, 1, 8, layout));
  // 54 bytes of headers, two colours of 4 bytes and two rows of 3 pixels padded to 4 come to 70.
  std::vector<BYTE> file(54 + 8 + 8);
  WriteBitmapFileHeaders(layout, &file[0]);
  const auto put = [&file](size_t at, DWORD value) { memcpy(&file[at], &value, 4); };
  // The generated headers describe a full 256-colour table and a bottom-up image. File size, bits
  // offset, height and colour count are patched to 70, 62, -2 and 2; the image size of 8 already
  // fits.
  put(2, (DWORD)file.size());
  put(10, 54 + 8);
  put(14 + 8, (DWORD)-2);
  put(14 + 32, 2);
  EXPECT_TRUE(IsTopDownBitmap(&file[0], file.size()));
  EXPECT_TRUE(IsWholeTopDownBitmap(&file[0], file.size()));
  struct Case {
    const char* what;
    size_t at;
    DWORD value;
  } refused[] = {
      {"bottom-up", 14 + 8, 2},
      {"colour table past the bits", 14 + 32, 3},
      {"more colours than the depth has", 14 + 32, 257},
      {"run-length bits", 14 + 16, 1},
      {"bits past the end", 10, (DWORD)file.size() - 4},
  };
  // Each case changes one field in a fresh copy, so a refusal can only come from that field. Three
  // colours, for instance, end at 54 + 12 = 66, past the bits at 62.
  for (const Case& c : refused) {
    std::vector<BYTE> bad = file;
    memcpy(&bad[c.at], &c.value, 4);
    EXPECT_FALSE(IsWholeTopDownBitmap(&bad[0], bad.size())) << c.what;
  }
  EXPECT_FALSE(IsWholeTopDownBitmap(&file[0], file.size() - 1)) << "last row cut";
  EXPECT_FALSE(IsWholeTopDownBitmap(&file[0], 40)) << "headers cut";
}

TEST(FitRect, KeepsTheImageProportionsCentred) {
  struct Case {
    RECT rect;
    int width, height;
    RECT expected;
  } cases[] = {
      {{0, 0, 100, 100}, 200, 100, {0, 25, 100, 75}},
      {{0, 0, 100, 100}, 100, 200, {25, 0, 75, 100}},
      {{10, 20, 110, 70}, 20, 10, {10, 20, 110, 70}},
      // Growing a small picture; odd differences truncate toward zero.
      {{0, 0, 129, 64}, 4, 2, {0, 0, 128, 64}},
      {{5, 5, 13, 12}, 4, 1, {5, 7, 13, 9}},
      // Nothing to fit: unchanged.
      {{0, 0, 0, 10}, 3, 1, {0, 0, 0, 10}},
      {{0, 0, 10, 10}, 0, 1, {0, 0, 10, 10}},
  };
  for (const Case& c : cases) {
    RECT rect = c.rect;
    // The rectangle is changed in place, hence the copy. For the 8 x 7 box and a 4 x 1 picture the
    // width decides: the result is 8 x 2, the 5 spare rows halve to 2, and top moves from 5 to 7.
    FitRectProportional(rect, c.width, c.height);
    EXPECT_EQ(c.expected.left, rect.left) << c.width << "x" << c.height;
    EXPECT_EQ(c.expected.top, rect.top) << c.width << "x" << c.height;
    EXPECT_EQ(c.expected.right, rect.right) << c.width << "x" << c.height;
    EXPECT_EQ(c.expected.bottom, rect.bottom) << c.width << "x" << c.height;
  }
}

}  // namespace
