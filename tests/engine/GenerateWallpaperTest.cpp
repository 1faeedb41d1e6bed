#include <winsock2.h>

#include "engine/GenerateWallpaper.h"

#include <gtest/gtest.h>
#include <math.h>
#include <psapi.h>
#include <stdio.h>

#include "engine/ComposeWallpaper.h"
#include "engine/RenderRequest.h"
#include "standins/pixport/ScaledJpeg.h"
#include "standins/pixport/StbCodecs.h"
#include "support/ImageLoaders.h"
#include "support/UserData.h"
#include "tests/support/ExifSegment.h"
#include "tests/engine/GenerationTestSupport.h"
#include "tests/support/ShellRequestRecorder.h"
#include "tests/support/TestHttpServer.h"
#include "support/ZipArchiveWriter.h"

namespace {

const COLORREF kRed = RGB(255, 0, 0);
const COLORREF kBlue = RGB(0, 0, 255);
const COLORREF kBackground = RGB(0, 0, 128);

// Left half red, right half blue.
COLORREF Halves(int x, int width) { return x < width / 2 ? kRed : kBlue; }

class GenerateWallpaperTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UsePlainGenerationOptions();
    const CRect desktop = GetDesktopScreenRect();
    m_width = desktop.Width();
    m_height = desktop.Height();
    ASSERT_GT(m_width, 400);
    ASSERT_GT(m_height, 300);
  }
  std::string Picture(const std::string& name, int width, int height) {
    const std::string path = m_scratch.Path(name);
    EXPECT_TRUE(WritePicture(path, width, height, [width](int x, int) { return Halves(x, width); }));
    return path;
  }
  // Generates path in mode; the request keeps the result.
  int Generate(CRenderRequest& request, const std::string& path, int mode) {
    request.sImagePath = path.c_str();
    request.nDisplayMode = mode;
    return GenerateWallpaper(&request);
  }

  CGenerationSettingsScope m_settings;
  CScratchFolder m_scratch;
  CShellRequestRecorder m_requests;
  int m_width = 0, m_height = 0;
};

// A grey baseline JPEG of width x height (multiples of 8) in a few bits per
// block: each block's only code, one bit for its DC difference and one for
// its end, takes the one-code tables. 10000 x 10000 takes 0.4 MB.
std::string FlatGreyJpeg(int width, int height) {
  const auto segment = [](int marker, const std::string& body) {
    const size_t length = body.size() + 2;
    return std::string{'\xFF', (char)marker, (char)(length >> 8), (char)length} + body;
  };
  const auto big16 = [](int value) { return std::string{(char)(value >> 8), (char)value}; };
  std::string jpeg("\xFF\xD8", 2);
  jpeg += segment(0xDB, std::string(1, '\0') + std::string(64, '\1'));
  jpeg += segment(0xC0, std::string(1, '\x08') + big16(height) + big16(width) +
                            std::string("\x01\x01\x11\x00", 4));
  std::string oneCode(16, '\0');
  oneCode[0] = 1;
  jpeg += segment(0xC4, std::string(1, '\x00') + oneCode + std::string(1, '\0') +
                            std::string(1, '\x10') + oneCode + std::string(1, '\0'));
  jpeg += segment(0xDA, std::string("\x01\x01\x00\x00\x3F\x00", 6));
  const size_t blocks = (size_t)(width / 8) * (height / 8);
  jpeg += std::string((blocks * 2 + 7) / 8, '\0');
  return jpeg + std::string("\xFF\xD9", 2);
}

// A flat grey progressive JPEG of width x height (multiples of 16) in
// colour, its luma sampled twice as coarsely as the chroma (4:2:0) or
// alike (4:4:4), in a few bits per block: a first DC scan of one-bit
// codes, then a first AC scan of the luma whose end-of-band runs cover
// 16384 blocks a code.
std::string FlatProgressiveJpeg(int width, int height, bool subsampled) {
  const auto segment = [](int marker, const std::string& body) {
    const size_t length = body.size() + 2;
    return std::string{'\xFF', (char)marker, (char)(length >> 8), (char)length} + body;
  };
  const auto big16 = [](int value) { return std::string{(char)(value >> 8), (char)value}; };
  std::string jpeg("\xFF\xD8", 2);
  jpeg += segment(0xDB, std::string(1, '\0') + std::string(64, '\1'));
  const char luma = subsampled ? '\x22' : '\x11';
  jpeg += segment(0xC2, std::string(1, '\x08') + big16(height) + big16(width) + std::string(1, '\x03') +
                            std::string{'\x01', luma, '\0', '\x02', '\x11', '\0', '\x03', '\x11', '\0'});
  std::string oneCode(16, '\0');
  oneCode[0] = 1;
  // DC: the one code is category 0; AC: the one code is a run of 2^14
  // bands, with 14 more bits (all 0).
  jpeg += segment(0xC4, std::string(1, '\x00') + oneCode + std::string(1, '\0') +
                            std::string(1, '\x10') + oneCode + std::string(1, '\xE0'));
  const size_t lumaBlocks = (size_t)(width / 8) * (height / 8);
  const size_t chromaBlocks = lumaBlocks / (subsampled ? 4 : 1);
  jpeg += segment(0xDA, std::string("\x03\x01\x00\x02\x00\x03\x00\x00\x00\x00", 10));
  jpeg += std::string((lumaBlocks + 2 * chromaBlocks + 7) / 8, '\0');
  jpeg += segment(0xDA, std::string("\x01\x01\x00\x01\x3F\x00", 6));
  jpeg += std::string(((lumaBlocks + 16383) / 16384 * 15 + 7) / 8, '\0');
  return jpeg + std::string("\xFF\xD9", 2);
}

// The most memory the process has held so far.
SIZE_T PeakMemory() {
  PROCESS_MEMORY_COUNTERS counters;
  memset(&counters, 0, sizeof(counters));
  counters.cb = sizeof(counters);
  GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof(counters));
  return counters.PeakWorkingSetSize;
}

SIZE SizeOf(HBITMAP bitmap) {
  BITMAP info;
  SIZE size = {0, 0};
  if (GetObjectA(bitmap, sizeof(info), &info)) {
    size.cx = info.bmWidth;
    size.cy = info.bmHeight < 0 ? -info.bmHeight : info.bmHeight;
  }
  return size;
}

}  // namespace

TEST_F(GenerateWallpaperTest, OwnSizePictureIsFilledToTheScreenOnlyWhenSmallerBothWays) {
  const int w = m_width - 224, h = m_height - 168;
  CRenderRequest small;
  ASSERT_NE(0, Generate(small, Picture("small.bmp", w, h), kDisplayOwnSize));
  EXPECT_EQ(w, small.nSourceWidth);
  EXPECT_EQ(h, small.nSourceHeight);
  EXPECT_EQ(m_width, small.nTargetWidth);
  EXPECT_EQ(m_height, small.nTargetHeight);
  const SIZE filled = SizeOf(small.hResult);
  EXPECT_EQ(m_width, filled.cx);
  EXPECT_EQ(m_height, filled.cy);
  // Tiled ("dkrm-tileOrCenter" 1): the picture starts again to its right.
  CPixelImage pixels = ReadPicture(small.hResult);
  EXPECT_EQ(kRed, PixelAt(pixels, w + 1, 1));
  EXPECT_EQ(kBlue, PixelAt(pixels, w - 1, h - 1));

  CRenderRequest wide;
  ASSERT_NE(0, Generate(wide, Picture("wide.bmp", m_width + 176, h), kDisplayOwnSize));
  EXPECT_EQ(m_width + 176, SizeOf(wide.hResult).cx);
  EXPECT_EQ(h, SizeOf(wide.hResult).cy);
}

TEST_F(GenerateWallpaperTest, DisplayModesAndBorderFillsOnTheScreenCanvas) {
  const std::string path = Picture("tall.bmp", 100, 200);
  // Centred at its own size, borders in the background colour.
  CRenderRequest centred;
  ASSERT_NE(0, Generate(centred, path, kDisplayCentre));
  CPixelImage plain = ReadPicture(centred.hResult);
  ASSERT_EQ(m_width, plain.Width());
  EXPECT_EQ(kBackground, PixelAt(plain, 0, 0));
  EXPECT_EQ(kRed, PixelAt(plain, (m_width - 100) / 2 + 1, m_height / 2));
  EXPECT_EQ(kBlue, PixelAt(plain, (m_width - 100) / 2 + 98, m_height / 2));

  // Edge borders repeat the edge columns out to the screen's sides.
  objSettings.m_dotagivatBG = 1;
  CRenderRequest edges;
  ASSERT_NE(0, Generate(edges, path, kDisplayCentre));
  CPixelImage bordered = ReadPicture(edges.hResult);
  EXPECT_EQ(kRed, PixelAt(bordered, 0, m_height / 2));
  EXPECT_EQ(kBlue, PixelAt(bordered, m_width - 1, m_height / 2));

  // Stretched by the system's own stretching, and by the smooth resampler.
  for (DWORD quality = 0; quality <= 1; ++quality) {
    objSettings.m_stretchingQuality = quality;
    CRenderRequest stretched;
    ASSERT_NE(0, Generate(stretched, path, kDisplayStretch));
    CPixelImage canvas = ReadPicture(stretched.hResult);
    EXPECT_EQ(kRed, PixelAt(canvas, 2, 2)) << quality;
    EXPECT_EQ(kBlue, PixelAt(canvas, m_width - 3, m_height - 3)) << quality;
  }
}

// A JPEG picture is decoded straight into a DIB section, at a reduced
// scale when it is drawn at half its size or less, or, smoothly shrunk,
// straight onto the canvas, with either stretching quality; the wallpaper
// stays close to the one made from the system loader's full-size decode.
TEST_F(GenerateWallpaperTest, JpegDecodedIntoTheSourceLooksLikeTheSystemDecode) {
  struct Case {
    int width, height, scale;
  } cases[] = {{m_width * 2, m_height * 2, 2}, {m_width * 3 / 2, m_height * 3 / 2, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    const int w = c.width, h = c.height;
    pixport::CDecodedImage image;
    ASSERT_TRUE(image.Allocate(w, h));
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        uint8_t* p = image.Pixel(x, y);
        const bool spot = (x / 97 + y / 89) % 5 == 0;
        p[0] = (uint8_t)(spot ? 240 : 255 * x / w);
        p[1] = (uint8_t)(128 + 100 * sin(x * 0.05 + y * 0.03));
        p[2] = (uint8_t)(255 * y / h);
        p[3] = 255;
      }
    std::vector<uint8_t> jpeg;
    ASSERT_TRUE(pixport::EncodeJpeg(image, 85, jpeg));
    const std::string path = m_scratch.Path("picture" + std::to_string(c.scale) + ".jpg");
    FILE* file = fopen(path.c_str(), "wb");
    ASSERT_TRUE(file != NULL);
    ASSERT_EQ(jpeg.size(), fwrite(&jpeg[0], 1, jpeg.size(), file));
    fclose(file);

    for (DWORD quality = 0; quality <= 1; ++quality) {
      SCOPED_TRACE("quality " + std::to_string(quality));
      objSettings.m_stretchingQuality = quality;
      CRenderRequest decoded;
      ASSERT_NE(0, Generate(decoded, path, kDisplayFit));
      EXPECT_EQ(c.scale, decoded.nSourceScale);
      EXPECT_EQ(w, decoded.nSourceWidth);
      EXPECT_EQ(h, decoded.nSourceHeight);
      // Shrunk smoothly, it goes onto the canvas as it is decoded.
      if (decoded.bResultComposed) {
        EXPECT_EQ(1u, quality);
        EXPECT_EQ(NULL, decoded.hSource);
      } else {
        DIBSECTION section;
        EXPECT_EQ((int)sizeof(section), GetObjectA(decoded.hSource, sizeof(section), &section));
      }

      CRenderRequest full;
      full.nDisplayMode = kDisplayFit;
      full.hSource = LoadSystemPicture(path.c_str());
      ASSERT_TRUE(full.hSource != NULL);
      ASSERT_NE(0, ComposeWallpaper(&full));
      CPixelImage got = ReadPicture(decoded.hResult), want = ReadPicture(full.hResult);
      ASSERT_EQ(want.Width(), got.Width());
      ASSERT_EQ(want.Height(), got.Height());
      double total = 0;
      int worst = 0;
      for (int y = 0; y < want.Height(); ++y)
        for (int x = 0; x < want.Width(); ++x)
          for (int shift = 0; shift <= 16; shift += 8) {
            const int a = (int)((got.View().At(x, y) >> shift) & 0xFF);
            const int b = (int)((want.View().At(x, y) >> shift) & 0xFF);
            total += abs(a - b);
            worst = std::max(worst, abs(a - b));
          }
      // The system's plain stretching samples the full-size picture without
      // averaging it: fine ripples and sharp edges come out a little apart.
      EXPECT_LT(total / (3.0 * want.Width() * want.Height()), quality == 1 ? 1.0 : 2.5);
      EXPECT_LT(worst, quality == 1 ? 48 : 96);
    }
  }
}

namespace {

// Which of red, blue, green and white (the quadrants of the stored
// picture, top left, top right, bottom left, bottom right) a colour is
// closest to: "R", "B", "G" or "W".
char NearestQuadrantColour(COLORREF colour) {
  const COLORREF colours[4] = {kRed, kBlue, RGB(0, 255, 0), RGB(255, 255, 255)};
  int best = 0, bestDistance = 1 << 30;
  for (int i = 0; i < 4; ++i) {
    int distance = 0;
    for (int shift = 0; shift <= 16; shift += 8)
      distance += abs((int)((colour >> shift) & 0xFF) - (int)((colours[i] >> shift) & 0xFF));
    if (distance < bestDistance) bestDistance = distance, best = i;
  }
  return "RBGW"[best];
}

// The quadrants of a picture, by their middles, from the top left.
std::string Quadrants(CPixelImage&& image) {
  std::string seen;
  for (int y : {image.Height() / 4, image.Height() * 3 / 4})
    for (int x : {image.Width() / 4, image.Width() * 3 / 4})
      seen += NearestQuadrantColour(PixelAt(image, x, y));
  return seen;
}

}  // namespace

// A photograph that records how the camera was held is shown upright, by
// the reduced decode of a change and by the ordinary load alike, with the
// sides swapped where it was turned.
TEST_F(GenerateWallpaperTest, JpegIsShownUprightByItsExifOrientation) {
  // Drawn at half its size or less either way round.
  const int w = m_width * 2 + 64, h = m_width * 2;
  pixport::CDecodedImage image;
  ASSERT_TRUE(image.Allocate(w, h));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const COLORREF colour = y < h / 2 ? (x < w / 2 ? kRed : kBlue)
                                        : (x < w / 2 ? RGB(0, 255, 0) : RGB(255, 255, 255));
      uint8_t* p = image.Pixel(x, y);
      p[0] = GetRValue(colour), p[1] = GetGValue(colour), p[2] = GetBValue(colour), p[3] = 255;
    }
  std::vector<uint8_t> plain;
  ASSERT_TRUE(pixport::EncodeJpeg(image, 90, plain));
  // The stored quadrants "RBGW" as each orientation shows them.
  const char* const shown[9] = {"", "RBGW", "BRWG", "WGBR", "GWRB", "RGBW", "GRWB", "WBGR", "BWRG"};
  for (int orientation = 1; orientation <= 8; ++orientation) {
    SCOPED_TRACE("orientation " + std::to_string(orientation));
    const bool turned = orientation >= 5;
    const std::vector<uint8_t> bytes = exif_segment::WithOrientation(plain, orientation);
    const std::string path = m_scratch.Path("oriented" + std::to_string(orientation) + ".jpg");
    CScratchFolder::WriteFile(path, std::string(bytes.begin(), bytes.end()));

    CRenderRequest request;
    ASSERT_NE(0, Generate(request, path, kDisplayStretch));
    EXPECT_EQ(2, request.nSourceScale);
    EXPECT_EQ(turned ? h : w, request.nSourceWidth);
    EXPECT_EQ(turned ? w : h, request.nSourceHeight);
    EXPECT_EQ(shown[orientation], Quadrants(ReadPicture(request.hResult)));

    HBITMAP loaded = LoadSystemPicture(path.c_str());
    ASSERT_TRUE(loaded != NULL);
    EXPECT_EQ(turned ? h : w, SizeOf(loaded).cx);
    EXPECT_EQ(turned ? w : h, SizeOf(loaded).cy);
    EXPECT_EQ(shown[orientation], Quadrants(ReadPicture(loaded)));
    DeleteObject(loaded);
  }
}

// A JPEG composed row by row as it is decoded gives the very wallpaper
// that its whole reduced decode gives, in the display modes that shrink
// it, with the border fills.
TEST_F(GenerateWallpaperTest, JpegComposedAsItIsDecodedKeepsTheWallpaperBytes) {
  objSettings.m_stretchingQuality = 1;
  struct Case {
    int width, height, mode, borders;
  } cases[] = {{m_width * 2, m_height * 2 + 40, kDisplayFit, 1},
               {m_width * 2 + 24, m_height * 2 - 8, kDisplayFit, 2},
               {m_width + 200, m_height + 300, kDisplayFit, 0},
               {m_width * 4 + 8, m_height * 4, kDisplayStretch, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " mode " +
                 std::to_string(c.mode));
    objSettings.m_dotagivatBG = c.borders;
    pixport::CDecodedImage image;
    ASSERT_TRUE(image.Allocate(c.width, c.height));
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x) {
        uint8_t* p = image.Pixel(x, y);
        p[0] = (uint8_t)(128 + 100 * sin(x * 0.07) * cos(y * 0.05));
        p[1] = (uint8_t)(255 * y / c.height);
        p[2] = (uint8_t)((x / 13 + y / 11) % 2 ? 200 : 40);
        p[3] = 255;
      }
    std::vector<uint8_t> jpeg;
    ASSERT_TRUE(pixport::EncodeJpeg(image, 85, jpeg));
    const std::string path = m_scratch.Path("rows.jpg");
    CScratchFolder::WriteFile(path, std::string(jpeg.begin(), jpeg.end()));

    CRenderRequest streamed;
    ASSERT_NE(0, Generate(streamed, path, c.mode));
    EXPECT_EQ(1, streamed.bResultComposed);

    // The same picture decoded whole at the same scale, then composed.
    CRenderRequest whole;
    whole.nDisplayMode = c.mode;
    const int scale = streamed.nSourceScale;
    const int rw = pixport::ScaledJpegSide(c.width, scale), rh = pixport::ScaledJpegSide(c.height, scale);
    DWORD* bits = NULL;
    whole.hSource = CreateCanvasBitmap(rw, rh, &bits);
    ASSERT_TRUE(whole.hSource != NULL);
    GdiFlush();
    ASSERT_TRUE(pixport::DecodeJpegScaled(&jpeg[0], jpeg.size(), scale, (uint32_t*)bits, rw));
    whole.nSourceWidth = c.width;
    whole.nSourceHeight = c.height;
    whole.nSourceScale = scale;
    whole.bSourceTopDown = 1;
    ASSERT_NE(0, ComposeWallpaper(&whole));

    CPixelImage got = ReadPicture(streamed.hResult), want = ReadPicture(whole.hResult);
    ASSERT_EQ(want.Width(), got.Width());
    ASSERT_EQ(want.Height(), got.Height());
    int differing = 0;
    for (int y = 0; y < want.Height(); ++y)
      for (int x = 0; x < want.Width(); ++x) differing += got.View().At(x, y) != want.View().At(x, y);
    EXPECT_EQ(0, differing);
  }
}

// A picture of as many pixels as the header check admits, in a small file:
// decoded at the size it is drawn with either stretching quality, or
// refused with a notice where it is drawn larger than a decode may be, and
// the process stays within 300 MB all the while.
TEST_F(GenerateWallpaperTest, PictureAtThePixelCapStaysWithinTheMemoryBound) {
  const std::string path = m_scratch.Path("cap.jpg");
  CScratchFolder::WriteFile(path, FlatGreyJpeg(10000, 10000));
  for (DWORD quality = 0; quality <= 1; ++quality) {
    objSettings.m_stretchingQuality = quality;
    CRenderRequest request;
    ASSERT_NE(0, Generate(request, path, kDisplayFit)) << quality;
    EXPECT_EQ(8, request.nSourceScale) << quality;
    CPixelImage canvas = ReadPicture(request.hResult);
    ASSERT_EQ(m_width, canvas.Width());
    // Grey 128, which the smooth resampler's weights may take down by one.
    const COLORREF middle = PixelAt(canvas, m_width / 2, m_height / 2);
    EXPECT_TRUE(middle == RGB(128, 128, 128) || middle == RGB(127, 127, 127)) << quality;
  }
  EXPECT_TRUE(m_requests.Notices().empty());

  CRenderRequest centred;
  EXPECT_EQ(0, Generate(centred, path, kDisplayCentre));
  EXPECT_EQ(NULL, centred.hSource);
  const std::vector<CShellNotice> notices = m_requests.Notices();
  ASSERT_EQ(1u, notices.size());
  EXPECT_STREQ("Error loading image", notices[0].title);
  EXPECT_EQ(path + "\nThe picture is too large: 10000 x 10000", std::string(notices[0].text));
  EXPECT_LT(PeakMemory(), (SIZE_T)300 * 1024 * 1024);
}

// A progressive picture at the pixel cap keeps only what the scale it is
// decoded at reads: it stays well within the bound of a baseline one.
TEST_F(GenerateWallpaperTest, ProgressivePictureAtThePixelCapStaysWithinTheMemoryBound) {
  for (bool subsampled : {true, false}) {
    SCOPED_TRACE(subsampled ? "4:2:0" : "4:4:4");
    const std::string path = m_scratch.Path(subsampled ? "cap420.jpg" : "cap444.jpg");
    CScratchFolder::WriteFile(path, FlatProgressiveJpeg(10000, 10000, subsampled));
    CRenderRequest request;
    ASSERT_NE(0, Generate(request, path, kDisplayFit));
    EXPECT_EQ(8, request.nSourceScale);
    CPixelImage canvas = ReadPicture(request.hResult);
    ASSERT_EQ(m_width, canvas.Width());
    const COLORREF middle = PixelAt(canvas, m_width / 2, m_height / 2);
    EXPECT_TRUE(middle == RGB(128, 128, 128) || middle == RGB(127, 127, 127));
  }
  EXPECT_TRUE(m_requests.Notices().empty());
  EXPECT_LT(PeakMemory(), (SIZE_T)100 * 1024 * 1024);
}

// Once fetched, a picture by address or in an archive is a local file: a
// JPEG of more pixels than a full decode may have takes the reduced decode
// and its memory bound, as the same file in a folder does.
TEST_F(GenerateWallpaperTest, PicturesByAddressAndInArchivesTakeTheReducedDecode) {
  CTestServer server;
  server.ServeFile("/cap.jpg", FlatGreyJpeg(10000, 10000));
  server.ServeFile("/camera.jpg", FlatGreyJpeg(6720, 4480));
  const std::string archive = m_scratch.Path("zip30mp.zip");
  const std::string camera = FlatGreyJpeg(6720, 4480);
  zipFile zip = zipOpen(archive.c_str(), APPEND_STATUS_CREATE);
  ASSERT_TRUE(zip != NULL);
  zip_fileinfo info;
  memset(&info, 0, sizeof(info));
  ASSERT_EQ(ZIP_OK, zipOpenNewFileInZip3(zip, "pic30mp.jpg", &info, NULL, 0, NULL, 0, NULL,
                                         Z_DEFLATED, -1, 0, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY,
                                         NULL, 0));
  ASSERT_EQ(ZIP_OK, zipWriteInFileInZip(zip, camera.data(), (unsigned)camera.size()));
  ASSERT_EQ(ZIP_OK, zipCloseFileInZip(zip));
  ASSERT_EQ(ZIP_OK, zipClose(zip, NULL));
  const std::string paths[] = {server.Url("/cap.jpg"), server.Url("/camera.jpg"),
                               archive + "\\pic30mp.jpg"};
  for (const std::string& path : paths) {
    CRenderRequest request;
    ASSERT_NE(0, Generate(request, path, kDisplayFit)) << path;
    EXPECT_GT(request.nSourceScale, 1) << path;
    EXPECT_EQ(path == paths[0] ? 10000 : 6720, request.nSourceWidth) << path;
    const COLORREF middle = PixelAt(ReadPicture(request.hResult), m_width / 2, m_height / 2);
    EXPECT_TRUE(middle == RGB(128, 128, 128) || middle == RGB(127, 127, 127)) << path;
  }
  EXPECT_TRUE(m_requests.Notices().empty());
  EXPECT_LT(PeakMemory(), (SIZE_T)300 * 1024 * 1024);
}

TEST_F(GenerateWallpaperTest, SecondGenerationWhileBusyWaits) {
  objSettings.m_generationBusy = 1;
  CRenderRequest request;
  EXPECT_EQ(0, Generate(request, Picture("p.bmp", 50, 50), kDisplayFit));
  EXPECT_EQ(NULL, request.hResult);
  EXPECT_EQ(1, objSettings.m_generationBusy);
  const std::vector<CShellNotice> notices = m_requests.Notices();
  ASSERT_EQ(1u, notices.size());
  EXPECT_STREQ("Wallpaper not prepared yet. Please wait", notices[0].text);
  EXPECT_EQ(3000, notices[0].timeoutMs);

  // Once free, the flag is taken for the generation and given back.
  objSettings.m_generationBusy = 0;
  EXPECT_NE(0, Generate(request, Picture("p.bmp", 50, 50), kDisplayFit));
  EXPECT_EQ(0, objSettings.m_generationBusy);
}

TEST_F(GenerateWallpaperTest, BrokenAndUnreadablePicturesAreReported) {
  const std::string broken = m_scratch.Path("broken.jpg");
  CScratchFolder::WriteFile(broken, "this is no picture at all");
  const std::string locked = Picture("locked.bmp", 40, 40);
  HANDLE hold = CreateFileA(locked.c_str(), GENERIC_READ, 0, NULL, OPEN_EXISTING, 0, NULL);
  ASSERT_NE(INVALID_HANDLE_VALUE, hold);
  for (const std::string& path : {broken, locked, m_scratch.Path("missing.bmp")}) {
    CRenderRequest request;
    EXPECT_EQ(0, Generate(request, path, kDisplayFit)) << path;
    EXPECT_EQ(NULL, request.hSource);
    EXPECT_EQ(NULL, request.hResult);
  }
  CloseHandle(hold);
  const std::vector<CShellNotice> notices = m_requests.Notices();
  ASSERT_EQ(3u, notices.size());
  EXPECT_EQ(kNoticeOnce, notices[0].kind);
  EXPECT_STREQ("Broken image link", notices[0].title);
  EXPECT_EQ(13000, notices[0].timeoutMs);
  EXPECT_EQ(reinterpret_cast<int*>(&objSettings.m_reportBrokenLinks), notices[0].dontShowAgain);
  const CString text = notices[0].text;
  EXPECT_EQ(0, text.Find("Failed to load image\n'"));
  EXPECT_NE(-1, text.Find("broken.jpg'"));
  EXPECT_NE(-1, text.Find("..."));  // the path shortened to 50 characters
  EXPECT_LE(text.GetLength(), (int)strlen("Failed to load image\n''") + 50);

  // "Don`t show again" answered: nothing more is shown.
  objSettings.m_reportBrokenLinks = 1;
  CRenderRequest again;
  EXPECT_EQ(0, Generate(again, broken, kDisplayFit));
  EXPECT_EQ(3u, m_requests.Notices().size());
}

// A page that cannot be drawn is told as a picture that cannot be loaded;
// a picture address of a kind other than .jpg, .gif and .bmp counts as a
// page.
TEST_F(GenerateWallpaperTest, WebPageWithoutAnHtmlEngineFailsCleanly) {
  const char* const pages[] = {"http://127.0.0.1:9/page.html", "http://127.0.0.1:9/picture.png"};
  for (const char* page : pages) {
    CRenderRequest request;
    EXPECT_EQ(0, Generate(request, page, kDisplayFit));
    EXPECT_EQ(1, request.bHtmlSource);
    EXPECT_EQ(0, request.bTimedOut);
    EXPECT_EQ(NULL, request.hSource);
    EXPECT_EQ(NULL, request.hResult);
    EXPECT_EQ(0, objSettings.m_generationBusy);
  }
  const std::vector<CShellNotice> notices = m_requests.Notices();
  ASSERT_EQ(2u, notices.size());
  for (size_t i = 0; i < notices.size(); ++i) {
    EXPECT_STREQ("Broken image link", notices[i].title);
    EXPECT_EQ(0, CString(notices[i].text).Find("Failed to load image\n'")) << i;
  }
}

TEST_F(GenerateWallpaperTest, BackgroundPictureOnlyWithActiveTemplates) {
  const CString background = ResolveUserDataPath(kTemplateBackgroundFile);
  DeleteFileA(background);
  const std::string path = Picture("p.bmp", 64, 48);
  CRenderRequest plain;
  ASSERT_NE(0, Generate(plain, path, kDisplayFit));
  EXPECT_FALSE(CScratchFolder::Exists((const char*)background));

  objSettings.m_activeTemplates.Add("Calendar");
  CRenderRequest noTemplates;
  noTemplates.bNoTemplates = 1;
  ASSERT_NE(0, Generate(noTemplates, path, kDisplayFit));
  EXPECT_FALSE(CScratchFolder::Exists((const char*)background));

  // The template page cannot be made in this build: the composed picture
  // stands and the generation still counts.
  CRenderRequest templated;
  EXPECT_NE(0, Generate(templated, path, kDisplayFit));
  EXPECT_NE((HBITMAP)NULL, templated.hResult);
  EXPECT_TRUE(CScratchFolder::Exists((const char*)background));
  CPixelImage written = ReadPicture(std::string((const char*)background));
  EXPECT_EQ(m_width, written.Width());
  DeleteFileA(background);
  EXPECT_TRUE(m_requests.Notices().empty());

  // The background picture cannot be written: the user is told.
  ASSERT_TRUE(CreateDirectoryA(background, NULL));
  CRenderRequest unwritable;
  EXPECT_NE(0, Generate(unwritable, path, kDisplayFit));
  RemoveDirectoryA(background);
  const std::vector<CShellNotice> notices = m_requests.Notices();
  ASSERT_EQ(1u, notices.size());
  EXPECT_NE(-1, CString(notices[0].text).Find("Error creating wallpaper"));
}

TEST_F(GenerateWallpaperTest, BlankBaseAndMissingSource) {
  CRenderRequest request;
  request.nTargetWidth = 30;
  request.nTargetHeight = 20;
  MakeBlankBase(&request);
  EXPECT_EQ(30, request.nSourceWidth);
  CPixelImage blank = ReadPicture(request.hResult);
  ASSERT_EQ(30, blank.Width());
  EXPECT_EQ(kBackground, PixelAt(blank, 29, 19));

  // Without a source nothing is composed and the result stays.
  HBITMAP before = request.hResult;
  EXPECT_EQ(0, ComposeWallpaper(&request));
  EXPECT_EQ(before, request.hResult);
  EXPECT_EQ(0, GenerateWallpaper(NULL));
}
