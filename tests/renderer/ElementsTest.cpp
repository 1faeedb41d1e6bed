// Text and image elements drawn in the process onto a top-down DIB
// canvas, with seeded random draws and a fake image source and host.
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "renderer/Elements.h"
#include "renderer/ImageSlot.h"
#include "support/DesktopInfo.h"
#include "support/TextHelpers.h"
#include "tests/renderer/FakeHost.h"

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
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = -h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* pixels = NULL;
    bitmap = CreateDIBSection(NULL, &info, DIB_RGB_COLORS, &pixels, NULL, 0);
    bits = (DWORD*)pixels;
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
