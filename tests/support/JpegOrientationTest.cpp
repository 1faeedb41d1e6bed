#include "support/JpegOrientation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/ExifSegment.h"

namespace {

// The start of a JPEG file: the start marker, a JFIF segment, a frame.
std::vector<uint8_t> PlainJpegStart() {
  const std::string jfif = exif_segment::Segment(0xE0, std::string("JFIF\0\1\1\0\0\1\0\1\0\0", 14));
  const std::string frame =
      exif_segment::Segment(0xC0, std::string("\x08\x00\x02\x00\x03\x01\x01\x11\x00", 9));
  std::string bytes = std::string("\xFF\xD8", 2) + jfif + frame + std::string("\xFF\xD9", 2);
  return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

int Orientation(const std::vector<uint8_t>& bytes) {
  return ReadJpegOrientation(bytes.empty() ? NULL : &bytes[0], bytes.size());
}

TEST(JpegOrientation, ReadFromTheExifSegmentInEitherByteOrder) {
  const std::vector<uint8_t> plain = PlainJpegStart();
  EXPECT_EQ(1, Orientation(plain));
  for (bool bigEndian : {true, false})
    for (int value = 1; value <= 8; ++value)
      EXPECT_EQ(value, Orientation(exif_segment::WithOrientation(plain, value, bigEndian)))
          << value << (bigEndian ? " MM" : " II");
  // Behind fill bytes and other segments.
  const std::string fill("\xFF\xFF", 2);
  const std::vector<uint8_t> filled = exif_segment::WithSegment(
      plain, exif_segment::Segment(0xE0, "x") + fill +
                 exif_segment::Segment(0xE1, exif_segment::Body(6, false)));
  EXPECT_EQ(6, Orientation(filled));
}

// Anything out of place gives the upright picture, and nothing is read
// past the bytes.
TEST(JpegOrientation, DamagedOrMisplacedSegmentsCountAsUpright) {
  const std::vector<uint8_t> plain = PlainJpegStart();
  const std::string body = exif_segment::Body(6, true);
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"value 9", exif_segment::WithOrientation(plain, 9)},
      {"value 0", exif_segment::WithOrientation(plain, 0)},
      {"no Exif name", exif_segment::WithSegment(plain, exif_segment::Segment(0xE1, "Exig" + body.substr(4)))},
      {"bad byte order", exif_segment::WithSegment(plain, exif_segment::Segment(0xE1, body.substr(0, 6) + "MX" + body.substr(8)))},
      {"directory past the end", exif_segment::WithSegment(plain, exif_segment::Segment(0xE1, body.substr(0, 10) + std::string("\0\0\xFF\x00", 4) + body.substr(14)))},
      {"entry count past the end", exif_segment::WithSegment(plain, exif_segment::Segment(0xE1, body.substr(0, 14) + std::string("\x7F\xFF", 2) + body.substr(16)))},
      {"cut inside the directory", exif_segment::WithSegment(plain, exif_segment::Segment(0xE1, body.substr(0, 30)))},
      {"a LONG value", exif_segment::WithSegment(plain, exif_segment::Segment(0xE1, body.substr(0, 30) + std::string("\0\4", 2) + body.substr(32)))},
  };
  for (const Case& c : cases) EXPECT_EQ(1, Orientation(c.bytes)) << c.what;

  // A segment after the frame belongs to no picture header.
  std::vector<uint8_t> late(plain.begin(), plain.end() - 2);
  const std::string exif = exif_segment::Segment(0xE1, body);
  late.insert(late.end(), exif.begin(), exif.end());
  EXPECT_EQ(1, Orientation(late));

  // Every cut of a file with the segment either finds it whole or not.
  const std::vector<uint8_t> whole = exif_segment::WithOrientation(plain, 8);
  for (size_t size = 0; size < whole.size(); ++size) {
    std::vector<uint8_t> cut(whole.begin(), whole.begin() + size);
    const int value = Orientation(cut);
    EXPECT_TRUE(value == 1 || value == 8) << size;
  }
  EXPECT_EQ(1, ReadJpegOrientation(NULL, 10));
}

// A stored picture of 3 x 2 pixels, "abc" over "def", shown by each
// orientation as the Exif tag defines it (row 0 and column 0 of the stored
// picture are the shown top, right, bottom or left side).
TEST(JpegOrientation, EachOrientationShowsThePictureUpright) {
  const std::string stored = "abcdef";
  struct Case {
    int orientation, width, height;
    const char* shown;
  } cases[] = {
      {1, 3, 2, "abcdef"}, {2, 3, 2, "cbafed"}, {3, 3, 2, "fedcba"}, {4, 3, 2, "defabc"},
      {5, 2, 3, "adbecf"}, {6, 2, 3, "daebfc"}, {7, 2, 3, "fcebda"}, {8, 2, 3, "cfbead"},
  };
  for (const Case& c : cases) {
    int width = 0, height = 0;
    OrientedSize(c.orientation, 3, 2, &width, &height);
    EXPECT_EQ(c.width, width) << c.orientation;
    EXPECT_EQ(c.height, height) << c.orientation;
    // A wider source stride and target stride show both are kept.
    std::vector<uint32_t> source(5 * 2, '?');
    for (int i = 0; i < 6; ++i) source[(size_t)(i / 3) * 5 + i % 3] = (uint32_t)stored[i];
    std::vector<uint32_t> target((size_t)(width + 1) * height, '.');
    OrientPixels(c.orientation, &source[0], 3, 2, 5, &target[0], width + 1);
    std::string shown;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) shown += (char)target[(size_t)y * (width + 1) + x];
      EXPECT_EQ('.', (char)target[(size_t)y * (width + 1) + width]) << c.orientation;
    }
    EXPECT_EQ(c.shown, shown) << c.orientation;
  }
}

}  // namespace
