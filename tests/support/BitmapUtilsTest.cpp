/*
 * Runs the bitmap helpers against real GDI and compares the resulting pixels, sizes and files with
 * known values. Most tests paint a small bitmap from a function of x and y, pass it to the code
 * under test and read it back as pixels. The file tests write into a scratch folder and have
 * ImageMagick on the host read the results as an independent decoder. The text tests share a
 * fixture that keeps a blue bitmap selected in a memory device context, so drawing shows up as
 * pixels that are no longer blue. Much of the checking concerns ownership: which calls delete or
 * replace the handle they are given.
 */
#include "support/BitmapUtils.h"

#include <gtest/gtest.h>

#include <random>

#include "support/BitmapCanvas.h"
#include "support/BitmapFile.h"
#include "support/BitmapFileLayout.h"
#include "support/BitmapScale.h"
#include "support/DibResample.h"
#include "support/TextBox.h"
#include "tests/support/GdiTestImages.h"
#include "tests/support/HostCommand.h"
#include "tests/support/ScratchFolder.h"

using namespace gdi_test;

namespace {

const DWORD kRed = Rgb(255, 0, 0), kGreen = Rgb(0, 255, 0), kBlue = Rgb(0, 0, 255),
            kWhite = Rgb(255, 255, 255), kBlack = 0;

// Keeps a bitmap handle for one test.
struct CHeldBitmap {
  // Public so that its address can be handed to functions that replace the bitmap. Whatever handle
  // is stored at the end is the one deleted, so a holder must be its only owner.
  HBITMAP handle;
  explicit CHeldBitmap(HBITMAP h = NULL) : handle(h) {}
  ~CHeldBitmap() { SafeDeleteObject(&handle); }
};

HBITMAP Checkerboard(int width, int height) {
  return MakeBitmap(width, height, [](int x, int y) { return (x + y) % 2 ? kWhite : kBlack; });
}

// 100 x 100 by default: red, green / blue, white quadrants.
HBITMAP Quadrants(int size = 100) {
  return MakeBitmap(size, size, [size](int x, int y) {
    if (y < size / 2) return x < size / 2 ? kRed : kGreen;
    return x < size / 2 ? kBlue : kWhite;
  });
}

TEST(BitmapScale, QualityChoosesBetweenResamplingAndSystemCopies) {
  CHeldBitmap source(Checkerboard(64, 48));
  SIZE half = {32, 24};
  CHeldBitmap smooth;
  // The 64 and 48 are the source's size; the target size comes through the pointer, and NULL there
  // keeps the size as it is.
  ASSERT_EQ(1, ScaleBitmap(source.handle, &smooth.handle, 64, 48, &half, 1));
  CPixels averaged = ReadPixels(smooth.handle);
  ASSERT_EQ(32, averaged.width);
  // Each target pixel covers a 2 x 2 block with two white and two black pixels: 510 / 4 = 127.5,
  // cut to 127.
  for (DWORD p : averaged.data) ASSERT_EQ(Rgb(127, 127, 127), p);

  // Quality 0 lets the system stretch: no averaging.
  CHeldBitmap plain;
  ASSERT_EQ(1, ScaleBitmap(source.handle, &plain.handle, 64, 48, &half, 0));
  CPixels stretched = ReadPixels(plain.handle);
  ASSERT_EQ(24, stretched.height);
  int grey = 0;
  // Adds 1 for each pixel near mid grey. A stretch that only drops or picks pixels leaves pure
  // black and white, so the sum stays 0.
  for (DWORD p : stretched.data) grey += Distance(p, Rgb(127, 127, 127)) < 30;
  EXPECT_EQ(0, grey);

  // An unchanged size is a plain copy, also at quality 1; the target's old
  // bitmap is deleted first.
  HBITMAP old = smooth.handle;
  ASSERT_EQ(1, ScaleBitmap(source.handle, &smooth.handle, 64, 48, NULL, 1));
  BITMAP info;
  // GetObjectA returns 0 for a handle that no longer exists, which shows that the former target
  // was deleted.
  EXPECT_EQ(0, GetObjectA(old, sizeof(info), &info));
  EXPECT_EQ(ReadPixels(source.handle).data, ReadPixels(smooth.handle).data);

  EXPECT_EQ(0, ScaleBitmap(NULL, &plain.handle, 64, 48, &half, 1));
}

TEST(BitmapScale, ResamplingThroughGdiMatchesThePixelCode) {
  // The fixed seed makes the noise the same on each run, so a failing pixel can be reproduced.
  std::mt19937 random(5);
  struct Size {
    int sw, sh, tw, th;
  } sizes[] = {{640, 480, 320, 240}, {37, 23, 80, 50}, {300, 200, 299, 20}};
  // The sizes cover an exact halving, an enlargement with odd widths, and a shrink that is tiny
  // across (300 to 299) but tenfold down.
  for (const Size& s : sizes) {
    std::vector<DWORD> colours((size_t)s.sw * s.sh);
    for (DWORD& c : colours) c = random() & 0xFFFFFF;
    CHeldBitmap source(MakeBitmap(s.sw, s.sh, [&](int x, int y) { return colours[(size_t)y * s.sw + x]; }));
    CHeldBitmap target(ResampleBitmap(source.handle, s.tw, s.th));
    ASSERT_TRUE(target.handle != NULL);
    CPixels got = ReadPixels(target.handle);
    ASSERT_EQ(s.tw, got.width);
    ASSERT_EQ(s.th, got.height);

    // The same pixels through the in-memory resampler (bottom-up, BGR).
    int sourceRow = GetDibRowBytes(s.sw, 24), targetRow = GetDibRowBytes(s.tw, 24);
    // Rows are padded to 4 bytes, so 37 pixels take 112 bytes rather than 111, and pixels must be
    // addressed through the row size.
    std::vector<BYTE> in((size_t)sourceRow * s.sh), out((size_t)targetRow * s.th);
    for (int y = 0; y < s.sh; ++y)
      for (int x = 0; x < s.sw; ++x) {
        // Row 0 in memory is the bottom row of the picture, so y is mirrored here and again when
        // the result is compared.
        DWORD c = colours[(size_t)(s.sh - 1 - y) * s.sw + x];
        BYTE* p = &in[(size_t)y * sourceRow + x * 3];
        p[0] = (BYTE)Blue(c);
        p[1] = (BYTE)Green(c);
        p[2] = (BYTE)Red(c);
      }
    ASSERT_TRUE(ResampleDib24(&in[0], s.sw, s.sh, &out[0], s.tw, s.th));
    for (int y = 0; y < s.th; ++y)
      for (int x = 0; x < s.tw; ++x) {
        const BYTE* p = &out[(size_t)(s.th - 1 - y) * targetRow + x * 3];
        ASSERT_EQ(Rgb(p[2], p[1], p[0]), got.At(x, y)) << s.sw << "->" << s.tw << " " << x << "," << y;
      }
  }
  CHeldBitmap square(Quadrants());
  // Growing one side while shrinking the other, here 100 x 100 to 300 x 50, is refused with NULL,
  // as is a missing source.
  EXPECT_TRUE(ResampleBitmap(square.handle, 300, 50) == NULL);
  EXPECT_TRUE(ResampleBitmap(NULL, 30, 50) == NULL);
}

TEST(BitmapCanvas, FillKinds) {
  struct Probe {
    int x, y;
    DWORD colour;
  };
  struct Case {
    int kind, width, height;
    std::vector<Probe> probes;
  } cases[] = {
      // Stretched over the whole canvas.
      {kCanvasStretch, 200, 150, {{50, 37, kRed}, {150, 37, kGreen}, {50, 112, kBlue}, {150, 112, kWhite}}},
      {7, 200, 150, {{50, 37, kRed}, {150, 112, kWhite}}},
      // Tiled from the origin.
      {kCanvasTile, 250, 150, {{10, 10, kRed}, {110, 10, kRed}, {160, 10, kGreen}, {210, 60, kBlue},
                                {249, 149, kRed}, {160, 60, kWhite}, {199, 99, kWhite}, {200, 100, kRed}}},
      // Mirrored tiles: 3 x 2 of them, column 1 flipped left-right, row 1
      // upside down.
      {kCanvasTileMirrored, 250, 150, {{25, 25, kRed}, {75, 75, kWhite}, {125, 25, kGreen}, {175, 25, kRed},
                                        {225, 25, kRed}, {25, 120, kBlue}, {25, 145, kBlue},
                                        {125, 120, kWhite}, {175, 120, kBlue}}},
      // Centred at its own size, the rest as the canvas was made (black).
      {kCanvasCentre, 250, 150, {{80, 30, kRed}, {170, 120, kWhite}, {10, 10, kBlack}, {240, 140, kBlack},
                                  {74, 75, kBlack}, {75, 75, kBlue}}},
  };
  // The probes follow from the 100-pixel tile. Mirrored, x = 125 is column 25 of a flipped tile,
  // which is source column 74 and so green in the upper half. Centred on 250 x 150, the picture
  // starts at 75, 25, so x = 74 is still black and x = 75 is blue. Kind 7 gives the same result as
  // stretching.
  for (const Case& c : cases) {
    HBITMAP bitmap = Quadrants();
    // FillCanvas deletes the bitmap it is given and stores a new handle in the variable. The old
    // value is kept only to prove the deletion, and the holder is created after the call so that
    // it owns the new bitmap.
    HBITMAP original = bitmap;
    ASSERT_EQ(1, FillCanvas(&bitmap, c.width, c.height, c.kind));
    CHeldBitmap held(bitmap);
    BITMAP info;
    EXPECT_EQ(0, GetObjectA(original, sizeof(info), &info)) << "the source is deleted";
    CPixels pixels = ReadPixels(bitmap);
    ASSERT_EQ(c.width, pixels.width);
    ASSERT_EQ(c.height, pixels.height);
    for (const Probe& p : c.probes)
      EXPECT_EQ(p.colour, pixels.At(p.x, p.y)) << "kind " << c.kind << " at " << p.x << "," << p.y;
  }
  HBITMAP none = NULL;
  EXPECT_EQ(0, FillCanvas(&none, 10, 10, 0));
  CHeldBitmap kept(Quadrants());
  HBITMAP same = kept.handle;
  // With a zero width the call fails and leaves the caller's handle alone, so the caller still
  // owns the bitmap.
  EXPECT_EQ(0, FillCanvas(&kept.handle, 0, 10, 0));
  EXPECT_EQ(same, kept.handle);
}

// Blends src onto dst through memory device contexts.
CPixels Blend(DWORD destColour, DWORD sourceColour, int alpha, BOOL byPixel, int sourceSize = 4) {
  CHeldBitmap dest(MakeBitmap(4, 4, [=](int, int) { return destColour; }));
  CHeldBitmap source(MakeBitmap(sourceSize, sourceSize, [=](int, int) { return sourceColour; }));
  HDC screen = GetDC(NULL);
  HDC destDC = CreateCompatibleDC(screen), sourceDC = CreateCompatibleDC(screen);
  // The previous objects are remembered because the test bitmaps must be taken out of the contexts
  // again before those are deleted.
  HGDIOBJ oldDest = SelectObject(destDC, dest.handle), oldSource = SelectObject(sourceDC, source.handle);
  if (byPixel) {
    // This variant takes no source size, so sourceSize has a bearing only on the other branch,
    // where a difference causes stretching.
    BlendConstantAlphaByPixel(destDC, 0, 0, 4, 4, sourceDC, 0, 0, alpha);
  } else {
    // The last field is 0, so the source's own alpha channel is not used and one constant alpha
    // applies to the whole area.
    BLENDFUNCTION blend = {AC_SRC_OVER, 0, (BYTE)alpha, 0};
    EXPECT_EQ(1, AlphaBlendCompat(destDC, 0, 0, 4, 4, sourceDC, 0, 0, sourceSize, sourceSize, blend));
  }
  SelectObject(destDC, oldDest);
  SelectObject(sourceDC, oldSource);
  DeleteDC(destDC);
  DeleteDC(sourceDC);
  ReleaseDC(NULL, screen);
  return ReadPixels(dest.handle);
}

TEST(BitmapCanvas, ConstantAlphaBlend) {
  DWORD dest = Rgb(100, 0, 255), source = Rgb(200, 255, 1);
  for (DWORD p : Blend(dest, source, 255, FALSE).data) EXPECT_EQ(source, p);
  // A different source size at 255 is stretched, still without blending.
  for (DWORD p : Blend(dest, source, 255, FALSE, 2).data) EXPECT_EQ(source, p);
  // At 128 of 255 the red channel is 100 + 100 x 128 / 255, about 150. The tolerance allows for
  // different rounding in the system's blend.
  for (DWORD p : Blend(dest, source, 128, FALSE).data) EXPECT_LE(Distance(Rgb(150, 128, 128), p), 2);
  // The software mix used on Windows 9x: (s x a + d x (255 - a)) / 256.
  for (DWORD p : Blend(dest, source, 128, TRUE).data)
    EXPECT_EQ(Rgb((200 * 128 + 100 * 127) / 256, (255 * 128) / 256, (1 * 128 + 255 * 127) / 256), p);
  // Dividing by 256 while the weights add up to 255 darkens slightly even at alpha 0: 100 becomes
  // 99 and 255 becomes 254.
  for (DWORD p : Blend(dest, source, 0, TRUE).data)
    EXPECT_EQ(Rgb(100 * 255 / 256, 0, 255 * 255 / 256), p);
}

TEST(BitmapUtils, SizesOfBitmapsAndIcons) {
  CHeldBitmap bitmap(MakeBitmap(7, 5, [](int, int) { return kRed; }));
  CBitmap wrapper;
  wrapper.Attach(bitmap.handle);
  EXPECT_EQ(7, GetBitmapSize(&wrapper).cx);
  EXPECT_EQ(5, GetBitmapSize(&wrapper).cy);
  // Both the wrapper and the holder would delete the handle, so the wrapper has to let go of it
  // first. The emptied wrapper then reports a size of zero.
  wrapper.Detach();
  EXPECT_EQ(0, GetBitmapSize(&wrapper).cx);
  EXPECT_EQ(0, GetBitmapSize(NULL).cy);
  EXPECT_EQ(0, GetBitmapHandleSize(NULL).cx);
  EXPECT_EQ(0, GetIconSize(NULL).cx);
  // A system icon loaded this way is shared, so it must not be destroyed here.
  HICON icon = LoadIcon(NULL, IDI_APPLICATION);
  EXPECT_EQ(GetSystemMetrics(SM_CXICON), GetIconSize(icon).cx);

  // The safe deleters clear their variables and accept nulls.
  HBITMAP gone = MakeBitmap(2, 2, [](int, int) { return kRed; });
  SafeDeleteObject(&gone);
  EXPECT_TRUE(gone == NULL);
  // The first call set the variable to NULL, so this one exercises the null case instead of
  // deleting twice.
  SafeDeleteObject(&gone);
  HICON none = NULL;
  SafeDestroyIcon(&none);
  CBitmap* object = new CBitmap;
  object->Attach(MakeBitmap(2, 2, [](int, int) { return kRed; }));
  DestroyGdiObject(object);
  DestroyGdiObject(NULL);
}

TEST(BitmapUtils, WhiteBecomesTransparentInIcons) {
  // Left half white, right half a colour.
  auto halves = [](int x, int) { return x < 4 ? kWhite : Rgb(10, 20, 30); };
  {
    CHeldBitmap image(MakeBitmap(8, 8, halves));
    // Builds the mask and also blackens the white pixels of the image itself. Icons are drawn by
    // ANDing the background with the mask and then XORing the image: a white mask keeps the
    // background, and black in the image leaves it unchanged. White left in the image would invert
    // the background instead.
    CHeldBitmap mask(CreateMaskBitmap(image.handle, 8, 8, kWhite));
    CPixels maskPixels = ReadPixels(mask.handle);
    CPixels imagePixels = ReadPixels(image.handle);
    EXPECT_EQ(kWhite, maskPixels.At(1, 3));
    EXPECT_EQ(kBlack, maskPixels.At(6, 3));
    EXPECT_EQ(kBlack, imagePixels.At(1, 3));
    EXPECT_EQ(Rgb(10, 20, 30), imagePixels.At(6, 3));
  }
  CBitmap source;
  // The wrapper owns this bitmap and is used for two conversions, so BitmapToIcon must not blacken
  // the source the way CreateMaskBitmap does with its argument.
  source.Attach(MakeBitmap(8, 8, halves));
  HICON icon = BitmapToIcon(&source, NULL, 1);
  ASSERT_TRUE(icon != NULL);
  EXPECT_EQ(8, GetIconSize(icon).cx);
  // The source itself is left as it was.
  EXPECT_EQ(kWhite, ReadPixels((HBITMAP)source.m_hObject).At(1, 1));

  CHeldBitmap background(MakeBitmap(8, 8, [](int, int) { return kBlue; }));
  HDC screen = GetDC(NULL);
  HDC dc = CreateCompatibleDC(screen);
  HGDIOBJ old = SelectObject(dc, background.handle);
  // DI_NORMAL combines mask and image, so the blue background should survive on the left half
  // only.
  DrawIconEx(dc, 0, 0, icon, 8, 8, 0, NULL, DI_NORMAL);
  SelectObject(dc, old);
  DeleteDC(dc);
  ReleaseDC(NULL, screen);
  CPixels drawn = ReadPixels(background.handle);
  EXPECT_EQ(kBlue, drawn.At(1, 4));
  EXPECT_EQ(Rgb(10, 20, 30), drawn.At(6, 4));
  DestroyIcon(icon);

  // The size is neither the source's nor square, which would expose swapped or ignored dimensions.
  SIZE bigger = {16, 12};
  HICON scaled = BitmapToIcon(&source, &bigger, 0);
  EXPECT_EQ(16, GetIconSize(scaled).cx);
  EXPECT_EQ(12, GetIconSize(scaled).cy);
  DestroyIcon(scaled);
  EXPECT_TRUE(BitmapToIcon(NULL, NULL, 1) == NULL);
}

// A DIB section of the given depth filled from colour(x, y) (palette
// depths get a grey ramp palette and the index of the colour's red).
HBITMAP MakeDib(int width, int height, int bits, const std::function<DWORD(int, int)>& colour) {
  // BITMAPINFO declares room for a single colour, so this struct places a full table of 256
  // directly behind the header.
  struct {
    BITMAPINFOHEADER header;
    RGBQUAD colours[256];
  } info;
  memset(&info, 0, sizeof(info));
  info.header.biSize = sizeof(BITMAPINFOHEADER);
  info.header.biWidth = width;
  // A positive height makes the section bottom-up.
  info.header.biHeight = height;
  info.header.biPlanes = 1;
  info.header.biBitCount = (WORD)bits;
  info.header.biCompression = BI_RGB;
  int colours = bits <= 8 ? 1 << bits : 0;
  for (int i = 0; i < colours; ++i) {
    // Spreads the greys evenly from black to white: 1 bit gives 0 and 255, 4 bits give steps of
    // 17. Since both ends are present, pure black and white are exact at each palette depth.
    BYTE level = (BYTE)(i * 255 / (colours - 1));
    info.colours[i].rgbRed = info.colours[i].rgbGreen = info.colours[i].rgbBlue = level;
  }
  info.header.biClrUsed = colours;
  void* bitsOut = NULL;
  // The caller owns the returned bitmap. The pointer to its bits is required by the call but not
  // used, as the pixels are set through a device context.
  HBITMAP bitmap = CreateDIBSection(NULL, (BITMAPINFO*)&info, DIB_RGB_COLORS, &bitsOut, NULL, 0);
  // Paint through GDI so every depth gets the nearest colour.
  HDC dc = CreateCompatibleDC(NULL);
  HGDIOBJ old = SelectObject(dc, bitmap);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      DWORD c = colour(x, y);
      // The channels are unpacked and repacked because SetPixel expects a COLORREF, so nothing
      // here depends on how the test colours are packed.
      SetPixel(dc, x, y, RGB(Red(c), Green(c), Blue(c)));
    }
  SelectObject(dc, old);
  DeleteDC(dc);
  return bitmap;
}

// GoogleTest builds a new fixture object for each test, so each one works in its own scratch
// folder.
class BitmapFileTest : public ::testing::Test {
 protected:
  CScratchFolder folder;
};

TEST_F(BitmapFileTest, TwentyFourBitsWithoutColourTable) {
  CHeldBitmap bitmap(MakeDib(3, 2, 24, [](int x, int y) { return x == 0 && y == 0 ? kRed : kBlue; }));
  std::string path = folder.Path("small.bmp");
  CString error;
  ASSERT_EQ(1, SaveBitmapFile(bitmap.handle, path.c_str(), NULL, &error)) << (const char*)error;
  std::string bytes = CScratchFolder::ReadFile(path);
  // Three pixels take 9 bytes, padded to 12; two rows after the 54 header bytes make 78.
  ASSERT_EQ(78u, bytes.size());
  EXPECT_EQ("BM", bytes.substr(0, 2));
  EXPECT_EQ(54, (BYTE)bytes[10]);
  // Bottom-up: the top-left red pixel opens the second row.
  EXPECT_EQ(std::string("\0\0\xFF", 3), bytes.substr(54 + 12, 3));
  // The first stored pixel is the blue one at the bottom left, in blue, green, red order. The
  // explicit length is needed because the bytes contain zeros.
  EXPECT_EQ(std::string("\xFF\0\0", 3), bytes.substr(54, 3));
  // The file is written under this temporary name first, and nothing may be left of it after a
  // successful save.
  EXPECT_FALSE(CScratchFolder::Exists(path + ".tmp~"));
}

TEST_F(BitmapFileTest, ImageMagickReadsEveryDepth) {
  // Palette depths come back as palette images, deeper ones as direct
  // colour; the pixels survive at every depth.
  struct Case {
    int bits;
    const char* imageClass;
  } cases[] = {{1, "PseudoClass"}, {4, "PseudoClass"}, {8, "PseudoClass"},
               {16, "DirectClass"}, {24, "DirectClass"}, {32, "DirectClass"}};
  std::string list;
  for (const Case& c : cases) {
    // White on the left, and on the right black for five rows with white below. Only colours that
    // even a 1-bit bitmap can hold are used, so the same expectation serves each depth.
    CHeldBitmap bitmap(MakeDib(37, 11, c.bits, [](int x, int y) { return x < 18 ? kWhite : (y < 5 ? kBlack : kWhite); }));
    std::string path = folder.Path("depth" + std::to_string(c.bits) + ".bmp");
    ASSERT_EQ(1, SaveBitmapFile(bitmap.handle, path.c_str(), NULL)) << c.bits;
    std::string bytes = CScratchFolder::ReadFile(path);
    CBitmapFileLayout layout;
    GetBitmapFileLayout(37, 11, 1, c.bits, layout);
    // Ties the file writer to the layout code: the bytes on disk must match the computed size
    // exactly.
    ASSERT_EQ(layout.fileSize, bytes.size()) << c.bits;
    EXPECT_EQ(c.bits, (BYTE)bytes[14 + 14]) << c.bits;
    list += " '" + HostPathOf(path) + "'";
  }
  std::string out;
  // The pixel at 20,2 lies in the black part and the one at 2,8 in the white part, hence "0 255"
  // after the bar. The loop stops with a failure at the first file that cannot be read.
  ASSERT_EQ(0, RunHostCommand(folder,
                              "for f in" + list +
                                  "; do identify -format '%w %h %r|%[fx:int(255*p{20,2}.r)] "
                                  "%[fx:int(255*p{2,8}.g)]\\n' $f || exit 1; done",
                              &out))
      << out;
  std::vector<std::string> lines;
  for (size_t start = 0; start < out.size();) {
    size_t end = out.find('\n', start);
    // The last line may come without a line break; it then ends with the output.
    if (end == std::string::npos) end = out.size();
    lines.push_back(out.substr(start, end - start));
    start = end + 1;
  }
  ASSERT_EQ(6u, lines.size()) << out;
  for (size_t i = 0; i < 6; ++i) {
    // Position 0 means that the line starts with this text. What identify adds after the class
    // name, such as a colour space, is left open.
    EXPECT_EQ(0u, lines[i].find(std::string("37 11 ") + cases[i].imageClass)) << cases[i].bits << ": " << lines[i];
    EXPECT_NE(std::string::npos, lines[i].find("|0 255")) << cases[i].bits << ": " << lines[i];
  }
}

TEST_F(BitmapFileTest, FailuresAreReportedAndLeaveTheOldFile) {
  CHeldBitmap bitmap(MakeDib(4, 4, 24, [](int, int) { return kGreen; }));
  CString error;
  EXPECT_EQ(0, SaveBitmapFile(NULL, folder.Path("x.bmp").c_str(), NULL, &error));
  EXPECT_EQ(0, SaveBitmapFile(bitmap.handle, "", NULL, &error));
  EXPECT_STREQ("Error creating wallpaper (Empty file name)", error);

  // Two missing folder levels: only the last one is made.
  std::string deep = folder.Path("a\\b\\c.bmp");
  // The missing parent "a" makes this fail, while the next path lacks just one folder, which is
  // created on the way.
  EXPECT_EQ(0, SaveBitmapFile(bitmap.handle, deep.c_str(), NULL, &error));
  EXPECT_EQ(0, strncmp(error, "Error creating wallpaper! File: ", 32)) << (const char*)error;
  EXPECT_EQ(1, SaveBitmapFile(bitmap.handle, folder.Path("made\\c.bmp").c_str(), NULL, &error));

  // A failed write keeps the previous file whole.
  std::string path = folder.Path("kept.bmp");
  CScratchFolder::WriteFile(path, "old contents");
  // A folder with the temporary file's name keeps that file from being created. The save then
  // fails before the target is touched, which is why the old contents must still be there.
  CreateDirectoryA((path + ".tmp~").c_str(), NULL);
  EXPECT_EQ(0, SaveBitmapFile(bitmap.handle, path.c_str(), NULL, &error));
  EXPECT_EQ("old contents", CScratchFolder::ReadFile(path));
  RemoveDirectoryA((path + ".tmp~").c_str());
  EXPECT_EQ(1, SaveBitmapFile(bitmap.handle, path.c_str(), NULL));
  // Four pixels take exactly 12 bytes, so four rows add 48 to the headers.
  EXPECT_EQ(54u + 48, CScratchFolder::ReadFile(path).size());
}

class TextBoxTest : public ::testing::Test {
 protected:
  // Text is drawn in a stock font on a bitmap of one known colour. The previous objects are saved
  // because TearDown has to put them back before the context goes away; the bitmap member is
  // deleted only after that.
  void SetUp() override {
    bitmap.handle = MakeBitmap(200, 100, [](int, int) { return kBlue; });
    dc = CreateCompatibleDC(NULL);
    old = SelectObject(dc, bitmap.handle);
    oldFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  }
  void TearDown() override {
    SelectObject(dc, oldFont);
    SelectObject(dc, old);
    DeleteDC(dc);
  }
  CPixels Pixels() {
    // GDI may hold drawing calls back in a batch, so they are flushed before the pixels are read.
    GdiFlush();
    return ReadPixels(bitmap.handle);
  }
  // Counts exact matches only; blended edge pixels of smoothed text do not count.
  int Count(DWORD colour) {
    CPixels p = Pixels();
    int n = 0;
    for (DWORD c : p.data) n += c == colour;
    return n;
  }

  CHeldBitmap bitmap;
  HDC dc;
  HGDIOBJ old, oldFont;
};

TEST_F(TextBoxTest, MeasureOnlyChangesTheRectangle) {
  RECT rect = {10, 10, 190, 90};
  // Measuring takes precedence over filling: the rectangle shrinks to the text, but all 20000
  // pixels stay blue.
  EXPECT_EQ(0, DrawTextBox(dc, "Hello", &rect, NULL, kWhite, kBlack, kTextBoxMeasure | kTextBoxFill, 0, 0));
  EXPECT_EQ(10, rect.left);
  EXPECT_EQ(10, rect.top);
  EXPECT_GT(rect.right, 10);
  EXPECT_LT(rect.right, 190);
  EXPECT_GT(rect.bottom, 10);
  EXPECT_LT(rect.bottom, 90);
  EXPECT_EQ(200 * 100, Count(kBlue));

  RECT empty = {10, 10, 190, 90};
  EXPECT_EQ(0, DrawTextBox(dc, NULL, &empty, NULL, kWhite, kBlack, kTextBoxMeasure, 0, 0));
  // Without text the height collapses to nothing, so bottom meets top at 10.
  EXPECT_EQ(10, empty.bottom);
}

// An italic face draws its last letter past the advance the system
// measures: the drawn width holds the whole letter. Wrapped in a box, the
// widest drawn line counts.
TEST_F(TextBoxTest, DrawnWidthHoldsWhatTheMeasuredExtentCuts) {
  HFONT italic = CreateFontA(-40, 0, 0, 0, FW_NORMAL, TRUE, 0, 0, 0, 0, 0, 0, 0, "Arial");
  SelectObject(dc, italic);
  SIZE extent = {0, 0};
  GetTextExtentPoint32A(dc, "wolf", 4, &extent);
  const int drawn = MeasureDrawnTextWidth(dc, "wolf", 0, 0);
  EXPECT_GT(drawn, extent.cx);
  EXPECT_LT(drawn, extent.cx + 20);
  // The stock font goes back in first, because a font should not be deleted while it is selected
  // in a context.
  SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  DeleteObject(italic);

  GetTextExtentPoint32A(dc, "Hello", 5, &extent);
  EXPECT_GE(MeasureDrawnTextWidth(dc, "Hello", 0, 0), extent.cx);
  // The limit leaves room for one word and 4 more pixels, so the three words wrap and the widest
  // line must stay within it.
  EXPECT_LE(MeasureDrawnTextWidth(dc, "Hello Hello Hello", DT_WORDBREAK, extent.cx + 4),
            extent.cx + 4);
  EXPECT_EQ(0, MeasureDrawnTextWidth(dc, "", 0, 0));
}

TEST_F(TextBoxTest, RectangleFollowsTheTextHeight) {
  RECT measured = {0, 0, 200, 100};
  // The height depends on the installed font, so it is measured first and the expected positions
  // are derived from it.
  DrawTextBox(dc, "Hello", &measured, NULL, kWhite, kBlack, kTextBoxMeasure, 0, 0);
  int height = measured.bottom - measured.top;
  RECT rect = {5, 20, 195, 95};
  EXPECT_EQ(0, DrawTextBox(dc, "Hello", &rect, NULL, kWhite, kBlack, kTextBoxFitHeight, 0, 0));
  EXPECT_EQ(20 + height, rect.bottom);
  EXPECT_GT(Count(kWhite), 0);

  RECT bottom = {5, 20, 195, 95};
  DrawTextBox(dc, "Hello", &bottom, NULL, kWhite, kBlack, kTextBoxBottom, 0, 0);
  EXPECT_EQ(95 - height, bottom.top);
  RECT middle = {5, 20, 195, 95};
  DrawTextBox(dc, "Hello", &middle, NULL, kWhite, kBlack, kTextBoxMiddle, 0, 0);
  // The box is 75 high, and half of what the text leaves over goes above it. A text height of 13
  // would give 20 + 31 = 51.
  EXPECT_EQ(20 + (75 - height) / 2, middle.top);
}

TEST_F(TextBoxTest, FillShadowAndOverflow) {
  RECT rect = {0, 0, 200, 100};
  // The text is passed as a wide string, which kTextBoxWide has to announce. The first colour is
  // the text's and the second the background's, so the fill must replace the blue completely.
  EXPECT_EQ(0, DrawTextBox(dc, L"Shadowed", &rect, NULL, kWhite, RGB(255, 0, 0),
                           kTextBoxWide | kTextBoxFill | kTextBoxShadow | kTextBoxShadowColour, 0, kGreen));
  EXPECT_EQ(0, Count(kBlue));
  EXPECT_GT(Count(kWhite), 0);
  EXPECT_GT(Count(kGreen), 0);

  // A third of the way from the background to the text colour wins over
  // the given shadow colour.
  RECT again = {0, 0, 200, 100};
  // Black text on white: a third of the way from 255 towards 0 is 255 - 85 = 170, the grey looked
  // for below. No green may appear although it is passed as the shadow colour.
  DrawTextBox(dc, "Outlined", &again, NULL, Rgb(0, 0, 0), Rgb(255, 255, 255),
              kTextBoxFill | kTextBoxOutline | kTextBoxThirdShadow | kTextBoxShadowColour, 0, kGreen);
  EXPECT_EQ(0, Count(kGreen));
  EXPECT_GT(Count(Rgb(170, 170, 170)), 0);

  RECT narrow = {0, 0, 30, 8};
  // The result is 1 when the text does not fit its rectangle. Wrapped at 30 pixels, these words
  // need far more than 8 rows.
  EXPECT_EQ(1, DrawTextBox(dc, "many words in a narrow box", &narrow, NULL, kWhite, kBlack, 0,
                           DT_WORDBREAK, 0));
}

}  // namespace
