#include <gtest/gtest.h>

#include <math.h>
#include <stdio.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "standins/pixport/ScaledJpeg.h"
#include "standins/pixport/StbCodecs.h"
#include "tests/support/ImageFixtures.h"

using namespace pixport;

namespace {

std::vector<uint8_t> FixtureBytes(const std::string& name) {
  std::string data = image_fixtures::Read(image_fixtures::Path(name));
  return std::vector<uint8_t>(data.begin(), data.end());
}

// A photograph-like picture: smooth shading, a fine ripple and a sharp-edged
// square, at an odd size that leaves partial blocks on both edges.
std::vector<uint8_t> MakeJpeg(int width, int height, int quality) {
  CDecodedImage image;
  image.Allocate(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      uint8_t* p = image.Pixel(x, y);
      const double ripple = 30 * sin(x * 0.21) * cos(y * 0.17);
      const bool square = x > width / 3 && x < width / 2 && y > height / 4 && y < height / 2;
      p[0] = (uint8_t)(square ? 230 : 40 + 150.0 * x / width + ripple);
      p[1] = (uint8_t)(square ? 30 : 60 + 120.0 * y / height - ripple);
      p[2] = (uint8_t)(square ? 60 : 120 + ripple);
      p[3] = 255;
    }
  std::vector<uint8_t> jpeg;
  EncodeJpeg(image, quality, jpeg);
  return jpeg;
}

struct CCase {
  std::string what;
  std::vector<uint8_t> bytes;
};

std::vector<CCase> Cases() {
  return {{"baseline fixture", FixtureBytes("pic.jpg")},
          {"progressive fixture", FixtureBytes("pic-progressive.jpg")},
          {"4:2:0 at 203x131", MakeJpeg(203, 131, 80)},
          {"4:4:4 at 203x131", MakeJpeg(203, 131, 95)}};
}

uint32_t PixelOf(const uint8_t* rgba) {
  return ((uint32_t)rgba[0] << 16) | ((uint32_t)rgba[1] << 8) | rgba[2];
}

int Channel(uint32_t pixel, int shift) { return (int)((pixel >> shift) & 0xFF); }

// At full scale the decode is the plain decoder's, pixel for pixel.
TEST(ScaledJpeg, FullScaleEqualsThePlainDecode) {
  for (const CCase& c : Cases()) {
    ASSERT_FALSE(c.bytes.empty()) << c.what;
    CDecodedImage plain;
    ASSERT_TRUE(DecodeWithStb(&c.bytes[0], c.bytes.size(), plain)) << c.what;
    int width = 0, height = 0;
    ASSERT_TRUE(ReadScaledJpegSize(&c.bytes[0], c.bytes.size(), &width, &height)) << c.what;
    ASSERT_EQ(plain.width, width);
    ASSERT_EQ(plain.height, height);
    std::vector<uint32_t> pixels((size_t)width * height);
    ASSERT_TRUE(DecodeJpegScaled(&c.bytes[0], c.bytes.size(), 1, &pixels[0], width)) << c.what;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        ASSERT_EQ(PixelOf(plain.Pixel(x, y)), pixels[(size_t)y * width + x])
            << c.what << " at " << x << "," << y;
  }
}

// At 1/2, 1/4 and 1/8 each pixel stays close to the mean of the cell of the
// full decode it stands for (the cells at the right and bottom edges are
// cut off by the picture).
TEST(ScaledJpeg, ReducedScalesMatchTheFullDecodeAveraged) {
  for (const CCase& c : Cases()) {
    CDecodedImage full;
    ASSERT_TRUE(DecodeWithStb(&c.bytes[0], c.bytes.size(), full)) << c.what;
    for (int scale : {2, 4, 8}) {
      const int width = ScaledJpegSide(full.width, scale);
      const int height = ScaledJpegSide(full.height, scale);
      // One pixel of room on each row shows that the stride is kept.
      const int stride = width + 1;
      std::vector<uint32_t> pixels((size_t)stride * height, 0xFF000000u);
      ASSERT_TRUE(DecodeJpegScaled(&c.bytes[0], c.bytes.size(), scale, &pixels[0], stride))
          << c.what << " at 1/" << scale;
      double total = 0;
      int worst = 0;
      for (int y = 0; y < height; ++y) {
        EXPECT_EQ(0xFF000000u, pixels[(size_t)y * stride + width]) << c.what;
        for (int x = 0; x < width; ++x)
          for (int shift = 0; shift <= 16; shift += 8) {
            int sum = 0, count = 0;
            for (int fy = y * scale; fy < std::min(full.height, (y + 1) * scale); ++fy)
              for (int fx = x * scale; fx < std::min(full.width, (x + 1) * scale); ++fx, ++count)
                sum += Channel(PixelOf(full.Pixel(fx, fy)), shift);
            const int difference = abs(Channel(pixels[(size_t)y * stride + x], shift) -
                                       (sum + count / 2) / count);
            total += difference;
            worst = std::max(worst, difference);
          }
      }
      const double mean = total / (3.0 * width * height);
      EXPECT_LT(mean, 2.5) << c.what << " at 1/" << scale;
      EXPECT_LT(worst, 48) << c.what << " at 1/" << scale;
    }
  }
}

// A file of scaled-reference (the sources' folder), in the form the
// program's file calls take.
std::string ReferencePath(const std::string& name) {
  std::string path = std::string(DK_SCALED_REFERENCE) + "/" + name;
#ifdef _WIN32
  if (path[0] == '/') path = "Z:" + path;
  for (char& c : path)
    if (c == '/') c = '\\';
#endif
  return path;
}

// The pictures of scaled-reference decoded at 1/2, 1/4 and 1/8 as the
// decoder did before its transforms were made integer (the .ppm files):
// baseline 4:2:0, 4:4:4 and grey, and progressive 4:2:0. The integer
// transforms round a few samples the other way, which the colour
// conversion may make two levels.
TEST(ScaledJpeg, ReducedDecodesKeepTheEarlierPixels) {
  for (const char* name : {"p420", "p444", "gray", "prog420"}) {
    const std::string data = image_fixtures::Read(ReferencePath(std::string(name) + ".jpg"));
    ASSERT_FALSE(data.empty()) << name;
    const std::vector<uint8_t> bytes(data.begin(), data.end());
    for (int scale : {2, 4, 8}) {
      SCOPED_TRACE(std::string(name) + " at 1/" + std::to_string(scale));
      const std::string ppm =
          image_fixtures::Read(ReferencePath(std::string(name) + "-" + std::to_string(scale) + ".ppm"));
      int width = 0, height = 0, consumed = 0;
      ASSERT_EQ(2, sscanf(ppm.c_str(), "P6 %d %d 255%n", &width, &height, &consumed));
      const std::string before = ppm.substr((size_t)consumed + 1);
      ASSERT_EQ((size_t)width * height * 3, before.size());
      ASSERT_EQ(ScaledJpegSide(203, scale), width);
      std::vector<uint32_t> pixels((size_t)width * height);
      ASSERT_TRUE(DecodeJpegScaled(&bytes[0], bytes.size(), scale, &pixels[0], width));
      int worst = 0, changed = 0;
      for (size_t i = 0; i < pixels.size(); ++i)
        for (int k = 0; k < 3; ++k) {
          const int difference = abs(Channel(pixels[i], 16 - 8 * k) - (uint8_t)before[i * 3 + k]);
          worst = std::max(worst, difference);
          changed += difference != 0;
        }
      EXPECT_LE(worst, 2);
      EXPECT_LT(changed, (int)before.size() / 200);
    }
  }
}

// A progressive file holds the same coefficients as the baseline file the
// same encoder makes at the same quality (the pairs of scaled-reference,
// by ImageMagick, with refinement scans, and the fixtures): the reduced
// decodes of the two are the same, pixel for pixel.
TEST(ScaledJpeg, ProgressiveFilesDecodeLikeTheirBaselineTwins) {
  struct Pair {
    std::string baseline, progressive;
  } pairs[] = {
      {image_fixtures::Path("pic.jpg"), image_fixtures::Path("pic-progressive.jpg")},
      {ReferencePath("twin444.jpg"), ReferencePath("twin444-progressive.jpg")},
      {ReferencePath("twin422.jpg"), ReferencePath("twin422-progressive.jpg")},
      {ReferencePath("twin-grey.jpg"), ReferencePath("twin-grey-progressive.jpg")},
  };
  for (const Pair& pair : pairs) {
    const std::string baseline = image_fixtures::Read(pair.baseline);
    const std::string progressive = image_fixtures::Read(pair.progressive);
    ASSERT_FALSE(baseline.empty()) << pair.baseline;
    ASSERT_FALSE(progressive.empty()) << pair.progressive;
    int width = 0, height = 0;
    ASSERT_TRUE(ReadScaledJpegSize((const uint8_t*)progressive.data(), progressive.size(), &width,
                                   &height));
    for (int scale : {1, 2, 4, 8}) {
      SCOPED_TRACE(pair.progressive + " at 1/" + std::to_string(scale));
      const int w = ScaledJpegSide(width, scale), h = ScaledJpegSide(height, scale);
      std::vector<uint32_t> want((size_t)w * h, 1), got((size_t)w * h, 2);
      ASSERT_TRUE(DecodeJpegScaled((const uint8_t*)baseline.data(), baseline.size(), scale, &want[0], w));
      ASSERT_TRUE(DecodeJpegScaled((const uint8_t*)progressive.data(), progressive.size(), scale, &got[0], w));
      size_t differing = 0;
      for (size_t i = 0; i < want.size(); ++i) differing += want[i] != got[i];
      EXPECT_EQ(0u, differing);
    }
  }
}

// The pixels of reduced decodes, pinned as the single-threaded decoder gave
// them (a hash of each picture's 0x00RRGGBB values, FNV-1a over 32-bit
// words): baseline 4:2:0, 4:4:4, grey, 4:2:2, restart markers and RGB
// components, at every scale, with the rows of units handed to a worker
// thread or not.
TEST(ScaledJpeg, ReducedDecodesKeepTheirPixelsExactly) {
  struct Case {
    const char* file;
    unsigned long long hash[4];  // at 1/1, 1/2, 1/4, 1/8
  } cases[] = {
      {"p420.jpg", {0xd688d38cccc40a69ull, 0x6a908ca1135bd731ull, 0x08e97e6c2d3f9991ull, 0x8f327daff3bffbb9ull}},
      {"p444.jpg", {0x3382e6c872946255ull, 0xb5f4b4f6d55973caull, 0x1771f57a3d269ac3ull, 0x4502d1daf777be45ull}},
      {"gray.jpg", {0xf3db66d8959fe791ull, 0xa3db14b1cacb85d2ull, 0xf4eb15e661f6edeeull, 0x3b399531b2066a29ull}},
      {"twin422.jpg", {0x1e2a163f96805a19ull, 0xf56ebf0e013d81baull, 0xfe9f104b1a5c4e4bull, 0x81461e43947f81daull}},
      {"../jpeg-corpus/restart422.jpg", {0xd97c8f6e55a1cdb0ull, 0x8adf788e0c8253cdull, 0x7565990014f7e211ull, 0x552cc756b0ab312dull}},
      {"../jpeg-corpus/base420.jpg", {0xc659e861c2b308c9ull, 0x7f541f14b3b832f9ull, 0x3568677b0acd0ab9ull, 0x643e96ec1d80622bull}},
      {"../jpeg-corpus/rgb.jpg", {0xda662cf97ff9bbcfull, 0xd4b0686950b9573full, 0x225ab06a9a6e2bbdull, 0xd5d20b24a2d1db55ull}},
      {"../jpeg-corpus/base12.jpg", {0x3cf8779ce80f55ebull, 0x3f3a346be3de4e87ull, 0x5d20914de45294d5ull, 0xdc7a520ba230267dull}},
  };
  for (const Case& c : cases) {
    const std::string data = image_fixtures::Read(ReferencePath(c.file));
    ASSERT_FALSE(data.empty()) << c.file;
    const uint8_t* bytes = (const uint8_t*)data.data();
    int width = 0, height = 0;
    ASSERT_TRUE(ReadScaledJpegSize(bytes, data.size(), &width, &height)) << c.file;
    for (int k = 0; k < 4; ++k) {
      const int scale = 1 << k;
      const int w = ScaledJpegSide(width, scale), h = ScaledJpegSide(height, scale);
      std::vector<uint32_t> pixels((size_t)w * h);
      ASSERT_TRUE(DecodeJpegScaled(bytes, data.size(), scale, &pixels[0], w)) << c.file;
      unsigned long long hash = 1469598103934665603ull;
      for (uint32_t pixel : pixels) hash = (hash ^ pixel) * 1099511628211ull;
      EXPECT_EQ(c.hash[k], hash) << c.file << " at 1/" << scale;
    }
  }
}

// Row by row the decode hands out the very rows it writes into pixels, in
// order from the top, and stops when the consumer wants no more.
TEST(ScaledJpeg, RowsComeInOrderAsTheWholeDecodeHasThem) {
  for (const char* file : {"p420.jpg", "twin422.jpg", "prog420.jpg", "gray.jpg"}) {
    const std::string data = image_fixtures::Read(ReferencePath(file));
    ASSERT_FALSE(data.empty()) << file;
    const uint8_t* bytes = (const uint8_t*)data.data();
    int width = 0, height = 0;
    ASSERT_TRUE(ReadScaledJpegSize(bytes, data.size(), &width, &height));
    for (int scale : {1, 2, 8}) {
      SCOPED_TRACE(std::string(file) + " at 1/" + std::to_string(scale));
      const int w = ScaledJpegSide(width, scale), h = ScaledJpegSide(height, scale);
      std::vector<uint32_t> whole((size_t)w * h), rows;
      ASSERT_TRUE(DecodeJpegScaled(bytes, data.size(), scale, &whole[0], w));
      int next = 0;
      ASSERT_TRUE(DecodeJpegScaledRows(bytes, data.size(), scale, [&](int y, const uint32_t* row) {
        EXPECT_EQ(next++, y);
        rows.insert(rows.end(), row, row + w);
        return true;
      }));
      EXPECT_EQ(h, next);
      EXPECT_TRUE(rows == whole);
      int taken = 0;
      EXPECT_FALSE(DecodeJpegScaledRows(bytes, data.size(), scale,
                                        [&](int, const uint32_t*) { return ++taken < 3; }));
      EXPECT_EQ(3, taken);
    }
  }
}

// Decodes into as many pixels as the header asks for.
bool DecodeWhatTheHeaderSays(const uint8_t* data, size_t size, int scale) {
  int width = 0, height = 0;
  if (!ReadScaledJpegSize(data, size, &width, &height)) return false;
  width = ScaledJpegSide(width, scale);
  std::vector<uint32_t> pixels((size_t)width * ScaledJpegSide(height, scale));
  return DecodeJpegScaled(data, size, scale, &pixels[0], width);
}

TEST(ScaledJpeg, DamagedOrUnsupportedInputIsRefused) {
  std::vector<uint8_t> bytes = FixtureBytes("pic.jpg");
  std::vector<uint32_t> pixels(64 * 48);
  EXPECT_FALSE(DecodeJpegScaled(&bytes[0], bytes.size(), 3, &pixels[0], 64)) << "scale 3";
  EXPECT_FALSE(DecodeJpegScaled(&bytes[0], bytes.size(), 2, &pixels[0], 31)) << "short stride";
  EXPECT_FALSE(DecodeJpegScaled(NULL, 0, 2, &pixels[0], 64));
  EXPECT_FALSE(ReadScaledJpegSize(NULL, 0, NULL, NULL));

  // A frame header made to claim 30000 x 30000 pixels.
  std::vector<uint8_t> huge = bytes;
  for (size_t i = 2; i + 8 < huge.size(); ++i) {
    if (huge[i] != 0xFF || huge[i + 1] != 0xC0) continue;
    huge[i + 5] = huge[i + 7] = 30000 >> 8;
    huge[i + 6] = huge[i + 8] = 30000 & 0xFF;
    break;
  }
  EXPECT_FALSE(ReadScaledJpegSize(&huge[0], huge.size(), NULL, NULL));

  // Cut and damaged files fail or decode, and never crash.
  for (size_t size = 1; size < bytes.size(); size += 37) DecodeWhatTheHeaderSays(&bytes[0], size, 2);
  for (const char* damage : {"head-", "half-", "noise-"}) {
    std::vector<uint8_t> damaged = FixtureBytes(std::string("damaged/") + damage + "pic.jpg");
    ASSERT_FALSE(damaged.empty()) << damage;
    DecodeWhatTheHeaderSays(&damaged[0], damaged.size(), 4);
  }
  EXPECT_FALSE(ReadScaledJpegSize(&bytes[0], 2, NULL, NULL)) << "only the start marker";
}

// A Huffman table of 257 codes overruns the decoder's table; it is refused
// also behind fill bytes before the start marker, which the decoder skips.
TEST(ScaledJpeg, OversizedHuffmanTablesAreRefusedBehindFillBytes) {
  const std::vector<uint8_t> bytes = FixtureBytes("pic.jpg");
  ASSERT_GT(bytes.size(), 2u);
  std::vector<uint8_t> table = {0xFF, 0xC4, 276 >> 8, 276 & 0xFF, 0x00, 255, 2};
  table.resize(table.size() + 14 + 257, 0);
  for (int fill : {0, 1, 3}) {
    std::vector<uint8_t> file(bytes.begin(), bytes.begin() + 1);
    file.insert(file.end(), fill, 0xFF);
    file.push_back(0xD8);
    file.insert(file.end(), table.begin(), table.end());
    file.insert(file.end(), bytes.begin() + 2, bytes.end());
    EXPECT_FALSE(ReadScaledJpegSize(&file[0], file.size(), NULL, NULL)) << fill;
    std::vector<uint32_t> pixels(64 * 48);
    EXPECT_FALSE(DecodeJpegScaled(&file[0], file.size(), 1, &pixels[0], 64)) << fill;
    CDecodedImage plain;
    EXPECT_FALSE(DecodeWithStb(&file[0], file.size(), plain)) << fill;
  }
}

}  // namespace
