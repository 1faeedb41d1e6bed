/*
 * Checks GetImageFileSize, which reports a picture's width and height from its path, against
 * fixture pictures, damaged copies and Flash headers built in memory. Each test gets a path,
 * writing the bytes to a scratch folder first where it needs altered content, then passes it
 * through SizeOf and compares the returned CSize. Failure has two forms that the tests keep apart:
 * 0 x 0 when the extension selects no reader, and -1 x -1 when a reader was selected but could not
 * get a size.
 */
#include "support/ImageFileSize.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include "tests/support/ImageFixtures.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/SwfFixture.h"

namespace {

using image_fixtures::Path;

struct CSize {
  BOOL ok;
  int width, height;
};

// The dimensions start uninitialised, so the failure checks hold only if GetImageFileSize writes
// both outputs even when it returns false.
CSize SizeOf(const std::string& path) {
  CSize size;
  size.ok = GetImageFileSize(path.c_str(), &size.width, &size.height);
  return size;
}

TEST(ImageFileSize, ReadsTheHeadersOfTheFixtures) {
  // The fixtures share one size whose sides differ, so a reader that swaps width and height fails
  // here.
  const char* names[] = {"pic8.bmp", "pic24.bmp", "pic32.bmp", "pic.png", "pic-alpha.png",
                         "pic.jpg", "pic-progressive.jpg", "pic.gif"};
  for (const char* name : names) {
    CSize size = SizeOf(Path(name));
    EXPECT_TRUE(size.ok) << name;
    EXPECT_EQ(64, size.width) << name;
    EXPECT_EQ(48, size.height) << name;
  }
}

TEST(ImageFileSize, ExtensionsDecideTheReader) {
  CScratchFolder folder;
  // The same JPEG under the extension "JPEG".
  std::string jpeg = folder.Path("copy.JPEG");
  CScratchFolder::WriteFile(jpeg, image_fixtures::Read(Path("pic.jpg")));
  CSize size = SizeOf(jpeg);
  EXPECT_TRUE(size.ok);
  EXPECT_EQ(64, size.width);

  // Unknown extensions and paths without one: false, 0 x 0.
  for (const std::string& path : {Path("pic.tif"), folder.Path("noextension"), std::string("")}) {
    size = SizeOf(path);
    EXPECT_FALSE(size.ok) << path;
    EXPECT_EQ(0, size.width) << path;
    EXPECT_EQ(0, size.height) << path;
  }
  // Starting from 5 shows that a null path makes the call store 0 rather than leave the output
  // alone.
  int w = 5, h = 5;
  EXPECT_FALSE(GetImageFileSize(NULL, &w, &h));
  EXPECT_EQ(0, w);

  // Known extension, unreadable or mismatching file: false, -1 x -1.
  std::string cut = folder.Path("cut.png");
  // Five bytes end inside the 8-byte PNG signature.
  CScratchFolder::WriteFile(cut, image_fixtures::Read(Path("pic.png")).substr(0, 5));
  std::string wrong = folder.Path("wrong.gif");
  CScratchFolder::WriteFile(wrong, image_fixtures::Read(Path("pic.png")));
  for (const std::string& path : {cut, wrong, folder.Path("missing.bmp")}) {
    size = SizeOf(path);
    EXPECT_FALSE(size.ok) << path;
    EXPECT_EQ(-1, size.width) << path;
    EXPECT_EQ(-1, size.height) << path;
  }
}

TEST(ImageFileSize, DamagedJpegsFail) {
  CScratchFolder folder;
  std::string jpeg = image_fixtures::Read(Path("pic.jpg"));
  // Find the start of frame and cut the file inside its size fields.
  size_t frame = jpeg.find("\xFF\xC0");
  // Without this stop, npos + 6 would wrap to 5, and substr(0, npos) would return the whole valid
  // JPEG as a "damaged" case.
  ASSERT_NE(std::string::npos, frame);
  // Cutting at frame + 6 keeps the marker (2 bytes), segment length (2), precision (1) and only
  // the first of the two height bytes.
  struct Case {
    std::string bytes;
    const char* what;
  } cases[] = {
      {jpeg.substr(0, frame + 6), "cut inside the frame size"},
      {jpeg.substr(0, frame), "cut before the frame"},
      {jpeg.substr(0, 2), "only the start marker"},
      {std::string(300, '\xFF'), "only fill bytes"},
      {"", "empty"},
  };
  for (const Case& c : cases) {
    std::string path = folder.Path("bad.jpg");
    CScratchFolder::WriteFile(path, c.bytes);
    CSize size = SizeOf(path);
    EXPECT_FALSE(size.ok) << c.what;
    EXPECT_EQ(-1, size.width) << c.what;
  }
  // Leading bytes before the start of the picture are passed over.
  std::string padded = folder.Path("padded.jpg");
  CScratchFolder::WriteFile(padded, "junk" + jpeg);
  CSize size = SizeOf(padded);
  EXPECT_TRUE(size.ok);
  EXPECT_EQ(48, size.height);
}

TEST(ImageFileSize, FlashHeadersPlainAndCompressed) {
  CScratchFolder folder;
  std::string body = SwfBody(0, 640 * 20, 0, 480 * 20, 15);
  // Sizes are in twentieths of a pixel: the width is (6019 + 2000) / 20 = 400.95, truncated to
  // 400, and the height is (4040 - 40) / 20 = 200.
  std::string negative = SwfBody(-100 * 20, 300 * 20 + 19, 40, 40 + 200 * 20, 14);
  // The minimum lengths follow from the bit-packed rectangle: 5 + 4 * 18 = 77 bits fill 10 bytes,
  // and 8 bytes before it plus 4 for frame rate and count give 22. With 22-bit fields, 93 bits
  // fill 12 bytes, giving 24.
  struct Case {
    std::string bytes;
    BOOL ok;
    int width, height;
    const char* what;
  } cases[] = {
      {PlainSwf(body), TRUE, 640, 480, "plain"},
      {CompressedSwf(body, (unsigned)(8 + body.size())), TRUE, 640, 480, "compressed"},
      {PlainSwf(negative), TRUE, 400, 200, "negative origin, truncating division"},
      {CompressedSwf(negative, (unsigned)(8 + negative.size())), TRUE, 400, 200, "compressed negative"},
      // The length in the header sizes nothing: a huge claim still works.
      {CompressedSwf(body, 0x7FFFFFF0u), TRUE, 640, 480, "huge claimed length"},
      {CompressedSwf(body, 20), FALSE, -1, -1, "length shorter than the header"},
      // The shortest valid files: the header alone, 22 and 24 bytes.
      {PlainSwf(SwfBody(0, 320 * 20, 0, 240 * 20, 18).substr(0, 14)), TRUE, 320, 240, "plain, 22 bytes"},
      {PlainSwf(SwfBody(0, 320 * 20, 0, 240 * 20, 22).substr(0, 16)), TRUE, 320, 240, "plain, 24 bytes"},
      {CompressedSwf(SwfBody(0, 320 * 20, 0, 240 * 20, 18).substr(0, 14), 22), TRUE, 320, 240,
       "compressed, 22 bytes"},
      {PlainSwf(SwfBody(0, 320 * 20, 0, 240 * 20, 22).substr(0, 15)), FALSE, -1, -1,
       "plain, frame count cut off"},
      {CompressedSwf(body, 100).substr(0, 9), FALSE, -1, -1, "compressed, cut off"},
      {std::string("CWS\x06", 4) + Le32(100) + std::string(40, 'x'), FALSE, -1, -1, "not zlib"},
      {PlainSwf(body).substr(0, 20), FALSE, -1, -1, "plain, cut off"},
      {"XWS" + PlainSwf(body).substr(3), FALSE, -1, -1, "wrong signature"},
  };
  for (const Case& c : cases) {
    std::string path = folder.Path("clock.swf");
    CScratchFolder::WriteFile(path, c.bytes);
    CSize size = SizeOf(path);
    // Comparing with EXPECT_EQ demands exactly TRUE on success, where EXPECT_TRUE would accept
    // other nonzero values.
    EXPECT_EQ(c.ok, size.ok) << c.what;
    EXPECT_EQ(c.width, size.width) << c.what;
    EXPECT_EQ(c.height, size.height) << c.what;
  }
}

}  // namespace
