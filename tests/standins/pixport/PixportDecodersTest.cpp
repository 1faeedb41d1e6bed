#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "standins/pixport/PcxDecoder.h"
#include "standins/pixport/StbCodecs.h"
#include "standins/pixport/TgaLayout.h"
#include "tests/support/ImageFixtures.h"
#include "tests/support/PictureBombs.h"

using namespace pixport;
using image_fixtures::Path;

namespace {

std::vector<uint8_t> Bytes(const std::string& name) {
  std::string data = image_fixtures::Read(Path(name));
  return std::vector<uint8_t>(data.begin(), data.end());
}

// Every pixel of the decode equals ImageMagick's (laid on black; where
// alpha is partial the two may round differently by one).
void ExpectSameAsImageMagick(const CDecodedImage& image, const std::string& name) {
  image_fixtures::CReference reference = image_fixtures::Reference(name, 64, 48);
  ASSERT_EQ(64, image.width) << name;
  ASSERT_EQ(48, image.height) << name;
  ASSERT_EQ(64u * 48 * 3, reference.rgb.size()) << name;
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x) {
      const uint8_t* p = &image.rgba[((size_t)y * 64 + x) * 4];
      DWORD got = (DWORD)(((p[0] * p[3] + 127) / 255 << 16) | ((p[1] * p[3] + 127) / 255 << 8) |
                          ((p[2] * p[3] + 127) / 255));
      DWORD want = reference.At(x, y);
      for (int shift = 0; shift <= 16; shift += 8)
        ASSERT_LE(abs((int)((want >> shift) & 0xFF) - (int)((got >> shift) & 0xFF)), p[3] == 255 ? 0 : 1)
            << name << " at " << x << "," << y;
    }
}

TEST(PixportDecoders, FixturesDecodeExactly) {
  for (const char* name : {"pic.pcx", "pic8.pcx"}) {
    std::vector<uint8_t> bytes = Bytes(name);
    CDecodedImage image;
    ASSERT_TRUE(DecodePcx(&bytes[0], bytes.size(), image)) << name;
    ExpectSameAsImageMagick(image, name);
  }
  for (const char* name : {"pic.png", "pic-alpha.png", "pic.tga", "pic-rle.tga", "pic8.tga"}) {
    std::vector<uint8_t> bytes = Bytes(name);
    CDecodedImage image;
    ASSERT_TRUE(DecodeWithStb(&bytes[0], bytes.size(), image)) << name;
    ExpectSameAsImageMagick(image, name);
    if (std::string(name).find(".tga") != std::string::npos)
      EXPECT_TRUE(IsCompleteTga(&bytes[0], bytes.size())) << name;
  }
}

TEST(PixportDecoders, EveryCutOffPcxAndTgaIsRefused) {
  for (const char* name : {"pic.pcx", "pic8.pcx", "pic.tga", "pic-rle.tga", "pic8.tga"}) {
    std::vector<uint8_t> bytes = Bytes(name);
    bool pcx = std::string(name).find(".pcx") != std::string::npos;
    // A 256-colour PCX without its palette still decodes (as grey levels):
    // it is cut off only once picture data is missing.
    size_t whole = pcx && bytes[65] == 1 ? bytes.size() - 769 : bytes.size();
    for (size_t size = 0; size < whole; size += 7) {
      std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + size);
      CDecodedImage image;
      const uint8_t* data = cut.empty() ? NULL : &cut[0];
      if (pcx)
        ASSERT_FALSE(DecodePcx(data, cut.size(), image)) << name << " cut at " << size;
      else
        ASSERT_FALSE(IsCompleteTga(data, cut.size())) << name << " cut at " << size;
    }
  }
}

TEST(PixportDecoders, DamagedFilesNeverCrashTheDecoders) {
  const char* names[] = {"pic.png", "pic-alpha.png", "pic.tga", "pic-rle.tga", "pic8.tga",
                         "pic.pcx", "pic8.pcx", "pic.jpg", "pic.gif", "pic24.bmp"};
  for (const char* name : names)
    for (const char* damage : {"head-", "half-", "noise-"}) {
      std::vector<uint8_t> bytes = Bytes(std::string("damaged/") + damage + name);
      ASSERT_FALSE(bytes.empty()) << damage << name;
      CDecodedImage image;
      bool stb = DecodeWithStb(&bytes[0], bytes.size(), image);
      bool pcx = DecodePcx(&bytes[0], bytes.size(), image);
      bool tga = IsCompleteTga(&bytes[0], bytes.size());
      if (std::string(damage) != "noise-") {
        EXPECT_FALSE(pcx) << damage << name;
        EXPECT_FALSE(tga) << damage << name;
      }
      (void)stb;
    }
}

// A PCX file built from its parts.
std::vector<uint8_t> MakePcx(int bits, int planes, int width, int height, int bytesPerLine,
                             const std::vector<uint8_t>& lines, int encoding,
                             const std::vector<uint8_t>& egaPalette) {
  std::vector<uint8_t> file(128, 0);
  file[0] = 0x0A;
  file[1] = 5;
  file[2] = (uint8_t)encoding;
  file[3] = (uint8_t)bits;
  file[8] = (uint8_t)(width - 1);
  file[10] = (uint8_t)(height - 1);
  for (size_t i = 0; i < egaPalette.size() && i < 48; ++i) file[16 + i] = egaPalette[i];
  file[65] = (uint8_t)planes;
  file[66] = (uint8_t)bytesPerLine;
  for (uint8_t b : lines) {
    if (encoding == 1 && (b & 0xC0) == 0xC0) file.push_back(0xC1);
    file.push_back(b);
  }
  return file;
}

TEST(PixportDecoders, PcxKindsBeyondImageMagicksOwn) {
  struct Case {
    const char* what;
    int bits, planes, width, bytesPerLine, encoding;
    std::vector<uint8_t> lines;  // one row
    std::vector<uint8_t> palette;
    std::vector<uint32_t> expected;  // 0xRRGGBB per pixel
  } cases[] = {
      {"monochrome, empty palette", 1, 1, 4, 2, 1, {0xA0, 0}, {}, {0xFFFFFF, 0, 0xFFFFFF, 0}},
      {"monochrome with palette", 1, 1, 2, 2, 0, {0x40, 0}, {1, 2, 3, 200, 201, 202}, {0x010203, 0xC8C9CA}},
      {"16 colours in 4 planes", 1, 4, 2, 2, 1, {0x80, 0, 0x40, 0, 0xC0, 0, 0, 0},
       {0, 0, 0, 10, 0, 0, 20, 0, 0, 30, 0, 0, 40, 0, 0, 50, 0, 0, 60, 0, 0}, {0x320000, 0x3C0000}},
      {"4 bits packed", 4, 1, 3, 2, 1, {0x12, 0x30}, {0, 0, 0, 7, 7, 7, 8, 8, 8, 9, 9, 9},
       {0x070707, 0x080808, 0x090909}},
      {"2 bits packed", 2, 1, 3, 2, 0, {0x1B, 0}, {0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3}, {0, 0x010101, 0x020202}},
      {"8 bits without a palette: grey", 8, 1, 3, 4, 1, {0, 128, 255, 0}, {}, {0, 0x808080, 0xFFFFFF}},
      {"32 bits with alpha", 8, 4, 1, 2, 1, {10, 0, 20, 0, 30, 0, 255, 0}, {}, {0x0A141E}},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> file = MakePcx(c.bits, c.planes, c.width, 1, c.bytesPerLine, c.lines, c.encoding, c.palette);
    CDecodedImage image;
    ASSERT_TRUE(DecodePcx(&file[0], file.size(), image)) << c.what;
    ASSERT_EQ(c.width, image.width) << c.what;
    for (int x = 0; x < c.width; ++x) {
      const uint8_t* p = image.Pixel(x, 0);
      EXPECT_EQ(c.expected[x], (uint32_t)((p[0] << 16) | (p[1] << 8) | p[2])) << c.what << " x=" << x;
      EXPECT_EQ(255, p[3]) << c.what;
    }
  }
  // Unsupported kinds and impossible headers.
  std::vector<uint8_t> row = {0, 0};
  for (auto file : {MakePcx(8, 2, 2, 1, 2, {0, 0, 0, 0}, 1, {}), MakePcx(16, 1, 1, 1, 2, row, 1, {}),
                    MakePcx(8, 1, 5, 1, 2, row, 1, {}), MakePcx(8, 1, 2, 1, 2, row, 7, {})}) {
    CDecodedImage image;
    EXPECT_FALSE(DecodePcx(&file[0], file.size(), image));
  }
}

// A run-length true-colour TGA claiming width x height, with a few runs of
// 128 pixels each.
std::vector<uint8_t> MakeRunLengthTga(int width, int height, int runs) {
  std::vector<uint8_t> file(18, 0);
  file[2] = 10;
  file[12] = (uint8_t)width;
  file[13] = (uint8_t)(width >> 8);
  file[14] = (uint8_t)height;
  file[15] = (uint8_t)(height >> 8);
  file[16] = 24;
  for (int i = 0; i < runs; ++i) file.insert(file.end(), {0xFF, 1, 2, 3});
  return file;
}

// A picture's bytes can only describe so many pixels: a tiny file claiming
// a huge picture is refused before anything that size is allocated, by the
// stb path as by the TGA-only check.
TEST(PixportDecoders, TinyFilesClaimingHugePicturesAreRefused) {
  struct Case {
    const char* what;
    std::vector<uint8_t> file;
  } cases[] = {
      {"26-byte TGA of 2264x30771", MakeRunLengthTga(2264, 30771, 2)},
      {"178-byte TGA of 16384x15872", MakeRunLengthTga(16384, 15872, 40)},
  };
  for (const Case& c : cases) {
    CDecodedImage image;
    EXPECT_FALSE(IsCompleteTga(&c.file[0], c.file.size())) << c.what;
    EXPECT_FALSE(DecodeWithStb(&c.file[0], c.file.size(), image)) << c.what;
    EXPECT_TRUE(image.rgba.empty()) << c.what;
  }
  // A whole small TGA of the same kind still decodes.
  std::vector<uint8_t> small = MakeRunLengthTga(16, 8, 1);
  CDecodedImage image;
  ASSERT_TRUE(DecodeWithStb(&small[0], small.size(), image));
  EXPECT_EQ(16, image.width);

  // A real JPEG whose frame header is made to claim 30000 x 30000.
  std::vector<uint8_t> bytes = Bytes("pic.jpg");
  for (size_t i = 2; i + 8 < bytes.size(); ++i) {
    if (bytes[i] != 0xFF || (bytes[i + 1] != 0xC0 && bytes[i + 1] != 0xC2)) continue;
    bytes[i + 5] = bytes[i + 7] = 30000 >> 8;
    bytes[i + 6] = bytes[i + 8] = 30000 & 0xFF;
    break;
  }
  EXPECT_FALSE(DecodeWithStb(&bytes[0], bytes.size(), image)) << "JPEG of 30000x30000";
}

TEST(PixportDecoders, PicturesBeyondThePixelLimitAreRefusedBeforeTheirDecode) {
  // A true PNG of 120 megapixels in a few kilobytes: the bytes could
  // describe it, the limit refuses it.
  const std::string png = picture_bombs::MakeBlankPng(12000, 10000);
  CDecodedImage image;
  EXPECT_FALSE(DecodeWithStb((const uint8_t*)png.data(), png.size(), image));
  EXPECT_TRUE(image.rgba.empty());
  EXPECT_FALSE(image.Allocate(12000, 10000));
  // A smaller one of the same kind decodes, into stb's own block.
  const std::string small = picture_bombs::MakeBlankPng(300, 200);
  ASSERT_TRUE(DecodeWithStb((const uint8_t*)small.data(), small.size(), image));
  EXPECT_EQ(300u * 200 * 4, image.rgba.size());
  EXPECT_EQ(255, image.rgba[3]);
}

TEST(PixportDecoders, JpegEncodingRoundTrips) {
  std::vector<uint8_t> bytes = Bytes("pic.png");
  CDecodedImage image, back;
  ASSERT_TRUE(DecodeWithStb(&bytes[0], bytes.size(), image));
  std::vector<uint8_t> jpeg;
  ASSERT_TRUE(EncodeJpeg(image, 95, jpeg));
  ASSERT_GT(jpeg.size(), 100u);
  EXPECT_EQ(0xFF, jpeg[0]);
  EXPECT_EQ(0xD8, jpeg[1]);
  ASSERT_TRUE(DecodeWithStb(&jpeg[0], jpeg.size(), back));
  EXPECT_EQ(64, back.width);
  int worst = 0;
  for (size_t i = 0; i < image.rgba.size(); ++i)
    if (i % 4 != 3) worst = std::max(worst, abs((int)image.rgba[i] - (int)back.rgba[i]));
  EXPECT_LT(worst, 40);
  CDecodedImage empty;
  EXPECT_FALSE(EncodeJpeg(empty, 90, jpeg));
}

}  // namespace

// Headers whose line data or pixels would not fit in memory are refused
// before anything is allocated: in a 32-bit process their byte counts
// would wrap to small numbers.
TEST(PixportDecoders, PcxSizesBeyondTheDataAreRefused) {
  std::vector<uint8_t> file = MakePcx(1, 4, 1, 1, 0, {}, 1, {});
  file[10] = 0xFF;  // 32768 rows
  file[11] = 0x7F;
  file[66] = 0x00;  // 32768 bytes per line and plane: 4 GB of lines
  file[67] = 0x80;
  CDecodedImage image;
  EXPECT_FALSE(DecodePcx(&file[0], file.size(), image));
}

TEST(PixportDecoders, PixelsThatDoNotFitInMemoryAreRefused) {
  if (sizeof(size_t) > 4) GTEST_SKIP() << "4 GB fit in a 64-bit process";
  CDecodedImage image;
  EXPECT_FALSE(image.Allocate(kMaxDimension, kMaxDimension));
  EXPECT_TRUE(image.Allocate(64, 48));
}
