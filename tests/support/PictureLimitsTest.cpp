// Pictures whose headers claim more pixels than the program loads, and an
// archive member larger than a picture shown from an archive may be: each
// is refused before it is decoded or extracted, with a notice for the
// pictures, and the process never holds much memory for them.
#include "support/ImageCache.h"

#include <psapi.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/ArchiveMemberCache.h"
#include "support/ImageFileSize.h"
#include "tests/support/ImageFixtures.h"
#include "tests/support/PictureBombs.h"
#include "tests/support/ShellRequestRecorder.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/TestHttpServer.h"

using image_fixtures::Path;
using namespace picture_bombs;

namespace {

// The most memory the process has held so far.
SIZE_T PeakMemory() {
  PROCESS_MEMORY_COUNTERS counters;
  memset(&counters, 0, sizeof(counters));
  counters.cb = sizeof(counters);
  GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof(counters));
  return counters.PeakWorkingSetSize;
}

const SIZE_T kMemoryBound = 300u * 1024 * 1024;

// A fixture whose frame header is made to claim width x height.
std::string JpegClaiming(int width, int height) {
  std::string bytes = image_fixtures::Read(Path("pic.jpg"));
  for (size_t i = 2; i + 8 < bytes.size(); ++i) {
    if ((unsigned char)bytes[i] != 0xFF || ((unsigned char)bytes[i + 1] != 0xC0 &&
                                            (unsigned char)bytes[i + 1] != 0xC2))
      continue;
    bytes[i + 5] = (char)(height >> 8);
    bytes[i + 6] = (char)height;
    bytes[i + 7] = (char)(width >> 8);
    bytes[i + 8] = (char)width;
    break;
  }
  return bytes;
}

// The fixture GIF with its first frame made to claim width x height.
std::string GifClaiming(int width, int height) {
  std::string bytes = image_fixtures::Read(Path("pic.gif"));
  size_t at = 13;
  if ((unsigned char)bytes[10] & 0x80) at += (size_t)3 << (((unsigned char)bytes[10] & 7) + 1);
  while (at < bytes.size() && bytes[at] == 0x21) {
    at += 2;
    while (at < bytes.size() && bytes[at] != 0) at += 1 + (unsigned char)bytes[at];
    ++at;
  }
  if (at + 9 < bytes.size() && bytes[at] == 0x2C) {
    Put16(bytes, at + 5, width);
    Put16(bytes, at + 7, height);
  }
  return bytes;
}

std::string BmpClaiming(int width, int height) {
  std::string bytes(54 + 64, 0);
  bytes[0] = 'B';
  bytes[1] = 'M';
  Put32(bytes, 2, (DWORD)bytes.size(), false);
  Put32(bytes, 10, 54, false);
  Put32(bytes, 14, 40, false);
  Put32(bytes, 18, width, false);
  Put32(bytes, 22, height, false);
  Put16(bytes, 26, 1);
  Put16(bytes, 28, 8);
  Put32(bytes, 30, 1, false);  // run-length, 8 bits
  return bytes;
}

std::string TiffClaiming(int width, int height) {
  std::string bytes("II*\0\x08\0\0\0", 8);
  std::string ifd(2 + 12 * 2 + 4, 0);
  Put16(ifd, 0, 2);
  Put16(ifd, 2, 256);
  Put16(ifd, 4, 4);
  Put32(ifd, 6, 1, false);
  Put32(ifd, 10, width, false);
  Put16(ifd, 14, 257);
  Put16(ifd, 16, 4);
  Put32(ifd, 18, 1, false);
  Put32(ifd, 22, height, false);
  return bytes + ifd + std::string(64, 0);
}

std::string PcxClaiming(int width, int height) {
  std::string bytes(128 + 64, 0);
  bytes[0] = 0x0A;
  bytes[1] = 5;
  bytes[2] = 1;
  bytes[3] = 8;
  Put16(bytes, 8, width - 1);
  Put16(bytes, 10, height - 1);
  bytes[65] = 3;
  Put16(bytes, 66, width);
  return bytes;
}

std::string TgaClaiming(int width, int height) {
  std::string bytes(18 + 64, 0);
  bytes[2] = 10;  // run-length true colour
  Put16(bytes, 12, width);
  Put16(bytes, 14, height);
  bytes[16] = 24;
  return bytes;
}

TEST(PictureLimits, PicturesClaimingTooManyPixelsAreRefusedWithANotice) {
  CScratchFolder folder;
  // 12000 x 10000 is 120 megapixels, beyond the limit of 100.
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"true.png", MakeBlankPng(12000, 10000)}, {"lying.jpg", JpegClaiming(12000, 10000)},
      {"frame.gif", GifClaiming(12000, 10000)}, {"rle.bmp", BmpClaiming(12000, 10000)},
      {"strip.tif", TiffClaiming(12000, 10000)}, {"run.pcx", PcxClaiming(12000, 10000)},
      {"run.tga", TgaClaiming(12000, 10000)},   {"png-named.jpg", MakeBlankPng(12000, 10000)},
  };
  for (const Case& c : cases) {
    const std::string path = folder.Path(c.name);
    CScratchFolder::WriteFile(path, c.bytes);
    CShellRequestRecorder notices;
    CBitmap* bitmap = GetImageCache().LoadImageFile(path.c_str());
    EXPECT_TRUE(bitmap == NULL) << c.name;
    GetImageCache().FreeImage(&bitmap);
    const std::vector<CShellNotice> told = notices.Notices();
    ASSERT_EQ(1u, told.size()) << c.name;
    EXPECT_EQ("Error loading image", std::string((const char*)told[0].title));
    EXPECT_EQ(path + "\nThe picture is too large: 12000 x 10000",
              std::string((const char*)told[0].text));
  }
  EXPECT_LT(PeakMemory(), kMemoryBound);
  // The next picture loads as ever.
  CBitmap* next = GetImageCache().LoadImageFile(Path("pic.png").c_str());
  EXPECT_TRUE(next != NULL);
  GetImageCache().FreeImage(&next);
  // At the limit a picture is still read.
  SIZE size;
  const std::string atLimit = folder.Path("limit.png");
  CScratchFolder::WriteFile(atLimit, MakeBlankPng(10000, 10000));
  EXPECT_FALSE(IsPictureFileTooLarge(atLimit.c_str(), &size));
  EXPECT_EQ(10000, size.cx);
}

// A picture by address is checked from its header once fetched, as a file
// is, never decoded when it claims too much, and told as a file is.
TEST(PictureLimits, PicturesByAddressClaimingTooManyPixelsAreRefused) {
  CTestServer server;
  const struct {
    const char* name;
    std::string bytes;
    const char* size;
  } cases[] = {
      {"/lying.jpg", JpegClaiming(12000, 10000), "12000 x 10000"},
      {"/true.png", MakeBlankPng(12000, 10000), "12000 x 10000"},
      {"/run.tga?v=2", TgaClaiming(12000, 10000), "12000 x 10000"},
      {"/wide.bmp", BmpClaiming(100000, 100000), "100000 x 100000"},
      {"/wide.jpg", JpegClaiming(65535, 65535), "65535 x 65535"},
  };
  for (const auto& c : cases) {
    server.ServeFile(c.name, c.bytes);
    CShellRequestRecorder notices;
    CBitmap* bitmap = GetImageCache().LoadImageFile(server.Url(c.name).c_str());
    EXPECT_TRUE(bitmap == NULL) << c.name;
    GetImageCache().FreeImage(&bitmap);
    const std::vector<CShellNotice> told = notices.Notices();
    ASSERT_EQ(1u, told.size()) << c.name;
    EXPECT_EQ("Error loading image", std::string((const char*)told[0].title));
    EXPECT_EQ(server.Url(c.name) + "\nThe picture is too large: " + c.size,
              std::string((const char*)told[0].text));
  }
  EXPECT_LT(PeakMemory(), kMemoryBound);
}

// A stored zip of one member: a bitmap header and zeros, deflated.
std::string ZipOfBitmap(const char* name, int width, int height) {
  std::string header = BmpClaiming(width, height).substr(0, 54);
  const DWORD bits = (DWORD)width * 3 * height;
  Put32(header, 2, 54 + bits, false);
  Put32(header, 30, 0, false);
  Put16(header, 28, 24);
  uint32_t crc = 0;
  const std::string packed = DeflateZeros(header, bits, true, &crc);
  const DWORD unpacked = 54 + bits;
  const std::string file(name);
  std::string local(30, 0);
  Put32(local, 0, 0x04034b50, false);
  Put16(local, 4, 20);
  Put16(local, 8, 8);
  Put32(local, 14, crc, false);
  Put32(local, 18, (DWORD)packed.size(), false);
  Put32(local, 22, unpacked, false);
  Put16(local, 26, (int)file.size());
  std::string central(46, 0);
  Put32(central, 0, 0x02014b50, false);
  Put16(central, 4, 20);
  Put16(central, 6, 20);
  Put16(central, 10, 8);
  Put32(central, 16, crc, false);
  Put32(central, 20, (DWORD)packed.size(), false);
  Put32(central, 24, unpacked, false);
  Put16(central, 28, (int)file.size());
  std::string zip = local + file + packed;
  const DWORD directoryStart = (DWORD)zip.size();
  zip += central + file;
  std::string end(22, 0);
  Put32(end, 0, 0x06054b50, false);
  Put16(end, 8, 1);
  Put16(end, 10, 1);
  Put32(end, 12, (DWORD)(zip.size() - directoryStart), false);
  Put32(end, 16, directoryStart, false);
  return zip + end;
}

TEST(PictureLimits, ArchiveMembersLargerThanAPictureAreNotExtracted) {
  CScratchFolder folder;
  // A bitmap of 10000 x 9000 is within the pixel limit, but its 270 MB are
  // more than a member extracted for display may have.
  const std::string archive = folder.Path("theme.zip");
  CScratchFolder::WriteFile(archive, ZipOfBitmap("big.bmp", 10000, 9000));
  const std::string target = folder.Path("extracted.bmp");
  EXPECT_FALSE(ExtractArchiveMember(archive.c_str(), "big.bmp", target.c_str()));
  EXPECT_FALSE(CScratchFolder::Exists(target));
  CBitmap* bitmap = GetImageCache().LoadImageFile((archive + "\\big.bmp").c_str());
  EXPECT_TRUE(bitmap == NULL);
  GetImageCache().FreeImage(&bitmap);
  EXPECT_LT(PeakMemory(), kMemoryBound);
  // A member of the same kind within the bound is extracted and shown.
  const std::string small = folder.Path("small.zip");
  CScratchFolder::WriteFile(small, ZipOfBitmap("small.bmp", 64, 48));
  bitmap = GetImageCache().LoadImageFile((small + "\\small.bmp").c_str());
  EXPECT_TRUE(bitmap != NULL);
  GetImageCache().FreeImage(&bitmap);
}

}  // namespace
