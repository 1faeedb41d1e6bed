#include "modules/livenor/FrameUpload.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

const DWORD kRed = 0xFF0000;
const DWORD kWhite = 0xFFFFFF;

// Uploads a two-pixel frame of one colour into a surface of one row whose
// pitch leaves spare bytes after the pixels, marked 0xEE.
std::vector<BYTE> UploadPair(DWORD colour, int format, int pitch) {
  const DWORD frame[2] = {colour, colour};
  std::vector<BYTE> surface(pitch, 0xEE);
  UploadFrame(frame, 2, 1, surface.data(), pitch, 2, 1, format);
  return surface;
}

TEST(FrameUpload, PureRedInEveryFormat) {
  struct Case {
    int format;
    std::vector<BYTE> pixels;  // the bytes of the two pixels
  } cases[] = {
      {kFormatRgb32, {0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0xFF, 0x00}},
      {kFormatRgb24, {0x00, 0x00, 0xFF, 0x00, 0x00, 0xFF}},
      {kFormatRgb565, {0x00, 0xF8, 0x00, 0xF8}},  // 0xF800 little-endian
      {kFormatRgb555, {0x00, 0x7C, 0x00, 0x7C}},  // 0x7C00
  };
  for (const Case& c : cases) {
    const std::vector<BYTE> surface = UploadPair(kRed, c.format, 12);
    const std::vector<BYTE> pixels(surface.begin(), surface.begin() + c.pixels.size());
    EXPECT_EQ(c.pixels, pixels) << OverlayFormatName(c.format);
    for (size_t i = c.pixels.size(); i < surface.size(); ++i) {
      EXPECT_EQ(0xEE, surface[i]) << OverlayFormatName(c.format) << " spare byte " << i;
    }
  }
}

TEST(FrameUpload, YuvOrderAndChroma) {
  // Red: Y = 0.29 * 255 = 73, U = 128 - 35.7 = 92, V = 128 + 91.8 = 219.
  const std::vector<BYTE> yuy2 = UploadPair(kRed, kFormatYuy2, 6);
  const std::vector<BYTE> uyvy = UploadPair(kRed, kFormatUyvy, 6);
  EXPECT_EQ((std::vector<BYTE>{73, 92, 73, 219, 0xEE, 0xEE}), yuy2);
  EXPECT_EQ((std::vector<BYTE>{92, 73, 219, 73, 0xEE, 0xEE}), uyvy);
  EXPECT_LT(yuy2[1], 128);
  EXPECT_GT(yuy2[3], 128);
  // White: the first luma's weights add up to more than 1; it stays at 255
  // instead of wrapping round.
  const std::vector<BYTE> white = UploadPair(kWhite, kFormatYuy2, 4);
  EXPECT_EQ(255, white[0]);
  EXPECT_EQ(255, white[2]);
}

TEST(FrameUpload, YuvReadsOnlyTheFirstPixelOfEachPair) {
  const DWORD frame[2] = {0x000000, kWhite};
  BYTE surface[4] = {0};
  UploadFrame(frame, 2, 1, surface, 4, 2, 1, kFormatYuy2);
  EXPECT_EQ(0, surface[0]);
  EXPECT_EQ(0, surface[2]);
}

TEST(FrameUpload, RowsFollowThePitchAndTheSmallerSize) {
  // A 3 x 2 frame into a 2 x 3 surface of pitch 12: two pixels of two rows.
  const DWORD frame[6] = {1, 2, 3, 4, 5, 6};
  std::vector<DWORD> surface(9, 0xEEEEEEEE);
  UploadFrame(frame, 3, 2, (BYTE*)surface.data(), 12, 2, 3, kFormatRgb32);
  EXPECT_EQ((std::vector<DWORD>{1, 2, 0xEEEEEEEE, 4, 5, 0xEEEEEEEE, 0xEEEEEEEE, 0xEEEEEEEE,
                                0xEEEEEEEE}),
            surface);
}

TEST(FrameUpload, PitchTooSmallWritesNothing) {
  const DWORD frame[2] = {kRed, kRed};
  BYTE surface[8];
  memset(surface, 0xEE, sizeof(surface));
  UploadFrame(frame, 2, 1, surface, 7, 2, 1, kFormatRgb32);
  for (BYTE b : surface) EXPECT_EQ(0xEE, b);
}

}  // namespace
