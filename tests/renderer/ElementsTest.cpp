// Text and image elements drawn in the process onto a top-down DIB
// canvas, with seeded random draws and a fake image source and host.
#include <stdio.h>

#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "renderer/BoxWorkBitmap.h"
#include "renderer/Elements.h"
#include "renderer/KeptPicture.h"
#include "renderer/ImageSlot.h"
#include "support/DesktopInfo.h"
#include "support/ImageCache.h"
#include "support/TextHelpers.h"
#include "tests/renderer/FakeHost.h"
#include "tests/support/GdiTestImages.h"

namespace {

const COLORREF kBlack = RGB(0, 0, 0);
const COLORREF kRed = RGB(255, 0, 0);
const COLORREF kBlue = RGB(0, 0, 255);

// A top-down 32-bit canvas of one colour.
struct CCanvas {
  HBITMAP bitmap = NULL;
  DWORD* bits = NULL;
  int width = 0;
  int height = 0;

  CCanvas(int w, int h, COLORREF colour) : width(w), height(h) {
    bitmap = gdi_test::MakeTopDownSection(w, h, &bits);
    const DWORD pixel = (DWORD)(GetRValue(colour) << 16 | GetGValue(colour) << 8 | GetBValue(colour));
    for (int i = 0; i < w * h; ++i) bits[i] = pixel;
  }
  ~CCanvas() { DeleteObject(bitmap); }
  COLORREF At(int x, int y) const {
    GdiFlush();
    const DWORD p = bits[(size_t)y * width + x];
    return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
  }
};

// Runs one element's drawing the way RenderScript does.
void Draw(void (*draw)(const CString&, const CRenderPass&, int), const std::string& block,
          CCanvas& canvas, IHostServices* host) {
  CRenderPass pass = {CreateDCA("DISPLAY", NULL, NULL, NULL), canvas.bitmap, host};
  draw(block.c_str(), pass, 1);
  DeleteDC(pass.display);
}

std::string TempFolder() {
  char folder[MAX_PATH];
  GetTempPathA(MAX_PATH, folder);
  std::string path = std::string(folder) + "dk-elements-" +
                     testing::UnitTest::GetInstance()->current_test_info()->name() + "\\";
  CreateDirectoryA(path.c_str(), NULL);
  return path;
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  FILE* file = fopen(path.c_str(), "wb");
  ASSERT_TRUE(file != NULL);
  fwrite(bytes.data(), 1, bytes.size(), file);
  fclose(file);
}

}  // namespace

TEST(TextElement, FileParagraphWithAFirstLineOfItsOwn) {
  // The seeded draw picks a point before the one paragraph's blank line.
  DWORD seed = 1;
  for (;; ++seed) {
    SeedRandomForTests(seed);
    if (RandomRaw() < 8000) break;
  }
  const std::string folder = TempFolder();
  const std::u16string file =
      std::u16string(1000, u'x') + u"\r\n\r\nRed line\r\nWhite rest\r\n\r\n";
  WriteBytes(folder + "quotes.txt", std::string((const char*)file.data(), file.size() * 2));
  CCanvas canvas(200, 100, kBlack);
  SeedRandomForTests(seed);
  Draw(DrawTextElement,
       "X:(0)Y:(0)W:(200)H:(100)HALIGN:(LEFT)VALIGN:(TOP)TEXT-COLOR:(#FFFFFF)"
       "REDLINE-COLOR:(#FF0000)REDLINE_FONT:([size]-20[/size])<textline-from-ufile>" +
           folder + "quotes.txt</textline-from-ufile>",
       canvas, NULL);
  int redTop = -1, redBottom = -1, whiteTop = -1;
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 200; ++x) {
      const COLORREF c = canvas.At(x, y);
      if (c == kRed) {
        if (redTop < 0) redTop = y;
        redBottom = y;
      }
      if (c == RGB(255, 255, 255) && whiteTop < 0) whiteTop = y;
    }
  EXPECT_GE(redTop, 7);
  EXPECT_GT(redBottom, redTop + 8);  // the first line's own, larger font
  EXPECT_GT(whiteTop, redBottom);
}

// A quotation too big for its box (a tall screen's large font in a narrow
// box) is drawn in a smaller font, whole, instead of cut by the box's
// bottom edge: its capitals end above the box's last rows.
TEST(TextElement, TextTooBigForItsBoxIsDrawnSmallerAndWhole) {
  const char* font = "[fontname]Arial[/fontname][size value=\"-30\"/]";
  CString description = font;
  HFONT probeFont = FontFromBracketDescriptor(description);
  HDC probe = CreateCompatibleDC(GetDisplayDC());
  HGDIOBJ old = SelectObject(probe, probeFont);
  TEXTMETRICA metrics;
  GetTextMetricsA(probe, &metrics);
  SelectObject(probe, old);
  DeleteDC(probe);
  DeleteObject(probeFont);
  const int line = metrics.tmHeight;
  const int width = 240, height = line * 5 / 2;
  CCanvas canvas(width, height + 40, kBlack);
  char size[64];
  snprintf(size, sizeof(size), "X:(0)Y:(0)W:(%d)H:(%d)", width, height);
  Draw(DrawTextElement,
       std::string(size) + "MARGINS:(0)HALIGN:(LEFT)TEXT-COLOR:(#FFFFFF)TEXT_FONT:(" + font +
           ")<text-transform-tags-to-text/><text-to-draw>HE WHO ASKS IS A FOOL FOR FIVE "
           "MINUTES<br>PROVERB</text-to-draw>",
       canvas, NULL);
  int top = -1, bottom = -1;
  for (int y = 0; y < height + 40; ++y)
    for (int x = 0; x < width; ++x)
      if (GetGValue(canvas.At(x, y)) > 100) {
        if (top < 0) top = y;
        bottom = y;
      }
  ASSERT_GE(top, 0) << "nothing drawn";
  EXPECT_LT(bottom, height - 2) << "the last line is cut by the box";
  EXPECT_GT(bottom - top, line) << "more than one line shows";
}

namespace {

// Pictures by path: all red (200 x 200), or "halvesWxH" left half red and
// right half blue.
class CPictureSource : public IImageSource {
 public:
  std::string log;
  int loads = 0;
  int frees = 0;

  static CBitmap* Make(int w, int h, bool halves) {
    HBITMAP bitmap = gdi_test::MakeBitmap(w, h, [=](int x, int) {
      return halves && x >= w / 2 ? gdi_test::Rgb(0, 0, 255) : gdi_test::Rgb(255, 0, 0);
    });
    CBitmap* object = new CBitmap;
    object->Attach(bitmap);
    return object;
  }
  CBitmap* LoadImageFile(const char* path) override {
    log += std::string(path) + ";";
    const std::string name = path;
    int w = 0, h = 0;
    if (sscanf(name.c_str(), "red%dx%d", &w, &h) == 2) return ++loads, Make(w, h, false);
    if (name.find("red") != std::string::npos) return ++loads, Make(200, 200, false);
    if (sscanf(name.c_str(), "halves%dx%d", &w, &h) == 2) return ++loads, Make(w, h, true);
    return NULL;
  }
  int FreeImage(CBitmap** image) override {
    if (image != NULL && *image != NULL) ++frees;
    delete *image;
    *image = NULL;
    return 1;
  }
  CBitmap* GetCachedImage(const char*, int, int) override { return NULL; }
};

// Records the picture requests; draws green pictures of the asked size.
class CPictureHost : public CFakeHost {
 public:
  std::string asked;
  std::vector<std::string> paths;
  size_t next = 0;
  CString GetPicturePath(int direction) override {
    asked += "path " + std::to_string(direction) + ";";
    return next < paths.size() ? CString(paths[next++].c_str()) : CString();
  }
  int DrawPicture(int index, HBITMAP* result, int w, int h, int templates) override {
    asked += "draw " + std::to_string(index) + " " + std::to_string(w) + "x" + std::to_string(h) +
             " " + std::to_string(templates) + ";";
    CBitmap* picture = CPictureSource::Make(w, h, false);
    *result = (HBITMAP)picture->Detach();
    delete picture;
    return 1;
  }
};

class ImageElement : public testing::Test {
 protected:
  CPictureSource source;
  IImageSource* saved = NULL;
  void SetUp() override {
    saved = *ImageSourceSlot();
    *ImageSourceSlot() = &source;
  }
  void TearDown() override {
    // As at the end of a render.
    FreeKeptPicture();
    FreeSharedBoxBitmap();
    *ImageSourceSlot() = saved;
    SetConnectionCheckForTests(NULL);
    EXPECT_EQ(source.loads, source.frees);
  }
};

bool IsRed(COLORREF c) { return c == kRed; }

}  // namespace

TEST_F(ImageElement, FittedCentredAndBlended) {
  CCanvas canvas(400, 100, kBlack);
  Draw(DrawImageElement, "X:(0)Y:(0)W:(400)H:(100)<image-src>red.bmp</image-src>", canvas, NULL);
  for (int x = 0; x < 400; ++x) ASSERT_EQ(x >= 150 && x < 250, IsRed(canvas.At(x, 50))) << x;
  EXPECT_TRUE(IsRed(canvas.At(150, 0)));
  EXPECT_TRUE(IsRed(canvas.At(249, 99)));

  CCanvas half(100, 100, kBlack);
  Draw(DrawImageElement, "X:(0)Y:(0)W:(100)H:(100)OPACITY:(50)BORDER:(1)BORDER-COLOR:(#0000FF)"
                         "<image-src>red.bmp</image-src>",
       half, NULL);
  EXPECT_EQ(RGB(127, 0, 0), half.At(50, 50));
  EXPECT_EQ(RGB(0, 0, 127), half.At(0, 50));
  EXPECT_EQ(RGB(0, 0, 127), half.At(99, 99));
}

// Elements of one file in a render load it once, and each draws as it
// would alone: over the same mosaic at the same place (the picture the
// first left in the working bitmap) and at another place or shape.
TEST_F(ImageElement, ElementsOfOneFileShareItsPictureAndDrawAsAlone) {
  const std::string first = "X:(0)Y:(0)W:(80)H:(40)OPACITY:(50)<image-src>halves80x40</image-src>";
  const std::string seconds[] = {
      "X:(0)Y:(0)W:(80)H:(40)OPACITY:(30)<image-src>halves80x40</image-src>",
      "X:(0)Y:(0)W:(80)H:(40)EFFECT:(BLUR)EFFECT-BLUR:(3)<image-src>halves80x40</image-src>",
      "X:(20)Y:(0)W:(80)H:(40)OPACITY:(30)<image-src>halves80x40</image-src>",
      "X:(0)Y:(0)W:(80)H:(40)MOSAIC-ROWS:(2)MOSAIC-COLS:(1)MOSAIC-MIRROR:(1)"
      "<image-src>halves80x40</image-src>",
      "X:(0)Y:(0)W:(80)H:(40)BORDER:(2)BORDER-COLOR:(#00FF00)<image-src>halves80x40</image-src>"};
  for (const std::string& second : seconds) {
    CCanvas shared(120, 60, kBlack), alone(120, 60, kBlack);
    const int loads = source.loads;
    Draw(DrawImageElement, first, shared, NULL);
    Draw(DrawImageElement, second, shared, NULL);
    EXPECT_EQ(loads + 1, source.loads) << second;
    Draw(DrawImageElement, first, alone, NULL);
    FreeKeptPicture();
    FreeSharedBoxBitmap();
    Draw(DrawImageElement, second, alone, NULL);
    FreeKeptPicture();
    for (int y = 0; y < 60; ++y)
      for (int x = 0; x < 120; ++x)
        ASSERT_EQ(alone.At(x, y), shared.At(x, y)) << second << " at " << x << "," << y;
  }
}

TEST_F(ImageElement, MirroredMosaics) {
  // 3 x 1 of a left-red, right-blue picture in 120 x 20 (of its shape).
  CCanvas row(120, 20, kBlack);
  Draw(DrawImageElement,
       "X:(0)Y:(0)W:(120)H:(20)MOSAIC-ROWS:(3)MOSAIC-COLS:(1)MOSAIC-MIRROR:(1)"
       "<image-src>halves120x20</image-src>",
       row, NULL);
  const int xs[] = {5, 35, 45, 75, 85, 115};
  const COLORREF expected[] = {kRed, kBlue, kBlue, kRed, kRed, kBlue};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(expected[i], row.At(xs[i], 10)) << xs[i];

  // 2 x 2 in 80 x 40: a quad mirrored both ways (each tile 40 x 20).
  CCanvas quad(80, 40, kBlack);
  Draw(DrawImageElement,
       "X:(0)Y:(0)W:(80)H:(40)MOSAIC-ROWS:(2)MOSAIC-COLS:(2)MOSAIC-MIRROR:(1)"
       "<image-src>halves80x40</image-src>",
       quad, NULL);
  EXPECT_EQ(kRed, quad.At(5, 5));
  EXPECT_EQ(kBlue, quad.At(35, 35));
  EXPECT_EQ(kBlue, quad.At(45, 5));
  EXPECT_EQ(kRed, quad.At(75, 35));

  // XDIFF 50 without mirroring: every tile the right way round.
  CCanvas shifted(80, 20, kBlack);
  Draw(DrawImageElement,
       "X:(0)Y:(0)W:(80)H:(20)MOSAIC-ROWS:(2)MOSAIC-COLS:(1)XDIFF:(50)"
       "<image-src>halves80x20</image-src>",
       shifted, NULL);
  EXPECT_EQ(kBlue, shifted.At(5, 10));  // right half of the column at -20
  EXPECT_EQ(kRed, shifted.At(25, 10));
  EXPECT_EQ(kBlue, shifted.At(45, 10));
  EXPECT_EQ(kRed, shifted.At(65, 10));
}

TEST_F(ImageElement, CollectionPicturesAndRandomTiles) {
  CPictureHost host;
  host.paths = {"halves120x20", "missing.bmp"};
  CCanvas canvas(200, 100, kBlack);
  Draw(DrawImageElement, "X:(10)Y:(10)W:(150)H:(50)<image-src>dk-id://7</image-src>", canvas,
       &host);
  EXPECT_EQ("draw 7 150x50 0;", host.asked);
  EXPECT_TRUE(IsRed(canvas.At(100, 30)));
  host.asked.clear();
  // Without a host a collection picture draws nothing.
  CCanvas none(50, 50, kBlack);
  Draw(DrawImageElement, "W:(50)H:(50)<image-src>dk-id://7</image-src>", none, NULL);
  EXPECT_EQ(kBlack, none.At(25, 25));

  // Random tiles: the first picture, then the host's; one that does not
  // load keeps the previous one.
  CCanvas tiles(120, 20, kBlack);
  Draw(DrawImageElement,
       "W:(120)H:(20)MOSAIC-ROWS:(3)MOSAIC-COLS:(1)MOSAIC-RANDOM:(1)"
       "<image-src>red120x20</image-src>",
       tiles, &host);
  EXPECT_EQ("path 0;path 0;path 0;", host.asked);
  EXPECT_TRUE(IsRed(tiles.At(10, 10)));
  EXPECT_TRUE(IsRed(tiles.At(45, 10)));
  EXPECT_EQ(kBlue, tiles.At(75, 10));
  EXPECT_EQ(kBlue, tiles.At(115, 10));
}

TEST_F(ImageElement, BrokenPicturesAndSlowAddressesDrawNothingButKeepTheZone) {
  CPictureHost host;
  CCanvas canvas(100, 100, kBlack);
  Draw(DrawImageElement, "W:(100)H:(100)INTERACTIVITY:(1)INTERACTIVITY_TOOLTIP:(z)"
                         "<image-src>broken.bmp</image-src>",
       canvas, &host);
  EXPECT_EQ(kBlack, canvas.At(50, 50));
  ASSERT_EQ(1, host.actions.GetSize());
  EXPECT_STREQ("<TOOLTIP>z</TOOLTIP>", host.actions[0]);
  source.log.clear();

  // A check that answers only after the render (or 10 s) against a 200 ms
  // limit: the render does not wait for it.
  static HANDLE s_release = CreateEventA(NULL, TRUE, FALSE, NULL);
  static LONG volatile s_answered = 0;
  ResetEvent(s_release);
  InterlockedExchange(&s_answered, 0);
  SetConnectionCheckForTests([](const char*) -> BOOL {
    WaitForSingleObject(s_release, 10000);
    InterlockedExchange(&s_answered, 1);
    return TRUE;
  });
  Draw(DrawImageElement, "W:(100)H:(100)MAX-PING:(200)<image-src>http://h/red.bmp</image-src>",
       canvas, NULL);
  EXPECT_EQ(0, InterlockedCompareExchange(&s_answered, 0, 0));
  SetEvent(s_release);
  EXPECT_EQ(kBlack, canvas.At(50, 50));
  EXPECT_EQ("", source.log);
  SetConnectionCheckForTests(NULL);
  Draw(DrawImageElement,
       "W:(100)H:(100)MAX-PING:(5000)<image-src>http://127.0.0.1:1/red.bmp</image-src>", canvas,
       NULL);
  EXPECT_EQ(kBlack, canvas.At(50, 50));
  EXPECT_EQ("", source.log);
  // No limit: no test, and the anti-cache value joins the query.
  SetConnectionCheckForTests([](const char*) -> BOOL { return FALSE; });
  Draw(DrawImageElement,
       "W:(100)H:(100)ANTI-CACHE:(v2)<image-src>http://h/red.bmp?s=1</image-src>", canvas, NULL);
  EXPECT_EQ("http://h/red.bmp?s=1&v2;", source.log);
  EXPECT_TRUE(IsRed(canvas.At(50, 50)));
}

TEST_F(ImageElement, NoSourceUsesACopyOfTheCanvasAndEffectsWorkOnTheWallpaper) {
  CCanvas canvas(100, 100, kBlack);
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 50; ++x) canvas.bits[y * 100 + x] = 0xFF0000;
  // The whole canvas mirrored left to right into itself.
  Draw(DrawImageElement, "W:(100)H:(100)MOSAIC-MIRROR-1X:(1)", canvas, NULL);
  EXPECT_EQ(kBlack, canvas.At(10, 50));
  EXPECT_EQ(kRed, canvas.At(90, 50));
  // An element bigger than the canvas draws its visible part.
  CCanvas big(100, 100, kBlack);
  Draw(DrawImageElement, "X:(-100)Y:(-100)W:(300)H:(300)<image-src>red.bmp</image-src>", big,
       NULL);
  EXPECT_TRUE(IsRed(big.At(0, 0)));
  EXPECT_TRUE(IsRed(big.At(99, 99)));
  CCanvas effects(100, 100, kBlack);
  // Effects work on the wallpaper: the blurred black replaces the picture.
  Draw(DrawImageElement,
       "W:(100)H:(100)EFFECT:(BLUR)EFFECT-BLUR:(4)<image-src>red.bmp</image-src>", effects, NULL);
  EXPECT_EQ(kBlack, effects.At(50, 50));
}

TEST(TemplateFonts, ArialHasAFaceUnderWine) {
  // The templates' default face must resolve to a real outline face (in
  // the test prefix Liberation Sans stands in for Arial), not a fallback.
  CString description = "[fontname]Arial[/fontname][size]-20[/size]";
  HFONT font = FontFromBracketDescriptor(description);
  HDC dc = CreateCompatibleDC(GetDisplayDC());
  HGDIOBJ old = SelectObject(dc, font);
  char face[LF_FACESIZE] = "";
  GetTextFaceA(dc, sizeof(face), face);
  TEXTMETRICA metrics;
  GetTextMetricsA(dc, &metrics);
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(font);
  EXPECT_TRUE(std::string(face) == "Arial" || std::string(face) == "Liberation Sans") << face;
  EXPECT_TRUE(metrics.tmPitchAndFamily & TMPF_TRUETYPE) << face;
}
