// The styled text box drawn on a real canvas: background, frame, skin,
// returned top and the clip marker, at pixel points.
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "renderer/BoxComposer.h"
#include "renderer/ImageSlot.h"
#include "renderer/StyledTextBox.h"
#include "support/DesktopInfo.h"
#include "support/ImageCache.h"

namespace {

const COLORREF kBlack = RGB(0, 0, 0);
const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kRed = RGB(255, 0, 0);
const COLORREF kGreen = RGB(0, 255, 0);
const COLORREF kMagenta = RGB(255, 0, 255);

typedef void (*PaintFn)(HDC dc, int w, int h);

// Pictures made on request; loads and frees are counted.
class CFakeImages : public IImageSource {
 public:
  struct CPicture {
    int w;
    int h;
    PaintFn paint;
  };
  std::map<std::string, CPicture> files;
  std::map<std::string, CBitmap*> cached;
  std::string asked;
  int loads = 0;
  int frees = 0;
  int cachedAsks = 0;

  ~CFakeImages() {
    for (auto& entry : cached) delete entry.second;
  }
  static CBitmap* Make(const CPicture& picture) {
    HDC dc = CreateCompatibleDC(GetDisplayDC());
    HBITMAP bitmap = CreateCompatibleBitmap(GetDisplayDC(), picture.w, picture.h);
    HGDIOBJ old = SelectObject(dc, bitmap);
    picture.paint(dc, picture.w, picture.h);
    SelectObject(dc, old);
    DeleteDC(dc);
    CBitmap* object = new CBitmap;
    object->Attach(bitmap);
    return object;
  }
  CBitmap* LoadImageFile(const char* path) override {
    asked += std::string(path) + ";";
    auto found = files.find(path);
    if (found == files.end()) return NULL;
    ++loads;
    return Make(found->second);
  }
  int FreeImage(CBitmap** image) override {
    if (image != NULL && *image != NULL) ++frees;
    delete *image;
    *image = NULL;
    return 1;
  }
  CBitmap* GetCachedImage(const char* name, int, int) override {
    ++cachedAsks;
    auto found = cached.find(name);
    return found == cached.end() ? NULL : found->second;
  }
};

void Fill(HDC dc, int x, int y, int w, int h, COLORREF colour) {
  RECT rect = {x, y, x + w, y + h};
  HBRUSH brush = CreateSolidBrush(colour);
  FillRect(dc, &rect, brush);
  DeleteObject(brush);
}

// 40 x 40 skin, borders 10: white middle with a red dot, red border parts
// with white inner pixels, each corner a colour of its own.
void PaintSkin(HDC dc, int, int) {
  Fill(dc, 0, 0, 40, 40, kRed);
  Fill(dc, 10, 10, 20, 20, kWhite);
  SetPixel(dc, 15, 15, kRed);
  SetPixel(dc, 20, 5, kWhite);  // a white pixel in the top edge
  Fill(dc, 0, 0, 10, 10, RGB(0, 0, 255));
  Fill(dc, 30, 30, 10, 10, RGB(255, 255, 0));
}

void PaintMarker(HDC dc, int w, int h) { Fill(dc, 0, 0, w, h, kMagenta); }

// A w x h canvas of one colour selected into its own context.
class CCanvas {
 public:
  CCanvas(int w, int h, COLORREF colour) {
    dc = CreateCompatibleDC(GetDisplayDC());
    bitmap = CreateCompatibleBitmap(GetDisplayDC(), w, h);
    old = SelectObject(dc, bitmap);
    Fill(dc, 0, 0, w, h, colour);
  }
  ~CCanvas() {
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bitmap);
  }
  COLORREF At(int x, int y) const { return GetPixel(dc, x, y); }
  HDC dc;
  HBITMAP bitmap;
  HGDIOBJ old;
};

class StyledTextBox : public testing::Test {
 protected:
  void SetUp() override { *ImageSourceSlot() = &images; }
  void TearDown() override {
    *ImageSourceSlot() = NULL;
    EXPECT_EQ(images.loads, images.frees);
  }
  CFakeImages images;
};

int Near(int value, int expected) { return abs(value - expected) <= 2; }

}  // namespace

TEST_F(StyledTextBox, BackgroundAndFrameFollowTheOpacity) {
  struct Case {
    int opacity;
    int inside;  // red inside the box
    BOOL frame;
  } cases[] = {{100, 255, TRUE}, {50, 172, FALSE}, {0, 0, FALSE}};
  for (const Case& c : cases) {
    CCanvas canvas(200, 100, kBlack);
    char skin[200];
    sprintf(skin,
            "<S>BG-COLOR:(#FF0000)TEXT-COLOR:(#0000FF)OPACITY:(%i)HINTS:(FULL-HEIGHT-BG)</S>",
            c.opacity);
    RECT rect = {20, 10, 120, 60};
    EXPECT_EQ(1, DrawStyledTextBox(canvas.dc, skin, "S", &rect, "", 0, 0, NULL, NULL, NULL,
                                   NULL));
    const COLORREF inside = canvas.At(60, 40);
    EXPECT_TRUE(Near(GetRValue(inside), c.inside)) << c.opacity << " " << (int)GetRValue(inside);
    EXPECT_EQ(0, GetGValue(inside));
    EXPECT_EQ(0, GetBValue(inside));
    EXPECT_EQ(kBlack, canvas.At(19, 40));
    EXPECT_EQ(kBlack, canvas.At(120, 40));
    if (c.frame) {
      const COLORREF frame = canvas.At(20, 30);
      EXPECT_TRUE(Near(GetRValue(frame), 77)) << (int)GetRValue(frame);
      EXPECT_TRUE(Near(GetBValue(frame), 178)) << (int)GetBValue(frame);
    }
  }
}

TEST_F(StyledTextBox, ColoursPassedInAndHandedBack) {
  CCanvas canvas(100, 50, kBlack);
  const char* skin = "<S>BG-COLOR:(#FF0000)OPACITY:(100)HINTS:(FULL-HEIGHT-BG)</S>";
  int background = (int)kGreen;
  int text = (int)kWhite;
  RECT rect = {0, 0, 50, 50};
  DrawStyledTextBox(canvas.dc, skin, "S", &rect, "", 0, 0, &background, &text, NULL, NULL);
  EXPECT_EQ(kGreen, canvas.At(25, 25));  // drawn with the pair passed in
  EXPECT_EQ((int)kRed, background);      // the style's pair comes back
  EXPECT_EQ(0, text);
  // Two equal colours passed in: the style's are drawn.
  background = text = 0;
  rect = {50, 0, 100, 50};
  DrawStyledTextBox(canvas.dc, skin, "S", &rect, "", 0, 0, &background, &text, NULL, NULL);
  EXPECT_EQ(kRed, canvas.At(75, 25));
}

TEST_F(StyledTextBox, SkinOverTheBackgroundWithWhiteTransparent) {
  images.files["c:\\skins\\box-bg.bmp"] = {40, 40, PaintSkin};
  CCanvas canvas(200, 100, kGreen);
  const char* skin =
      "IMAGES:(C:\\skins\\skin.def)<BOX>IMAGE-BORDERS:(10)OPACITY:(100)"
      "HINTS:(BG-NORECT,FULL-HEIGHT-BG)</BOX>";
  RECT borders = {0, 0, 0, 0};
  RECT rect = {50, 20, 150, 70};
  DrawStyledTextBox(canvas.dc, skin, "BOX", &rect, "", 0, 0, NULL, NULL, &borders, NULL);
  // Looked for by base name, lower-cased: plain, .jpg, .gif, then .bmp.
  EXPECT_EQ("c:\\skins\\box-bg;c:\\skins\\box-bg.jpg;c:\\skins\\box-bg.gif;"
            "c:\\skins\\box-bg.bmp;",
            images.asked.substr(0, images.asked.find(".bmp;") + 5));
  EXPECT_EQ(10, borders.left);
  EXPECT_EQ(10, borders.bottom);
  // Without the filled rectangle the skin is blended at full opacity:
  // white parts leave the green.
  EXPECT_EQ(RGB(0, 0, 255), canvas.At(50, 20));     // top-left corner
  EXPECT_EQ(RGB(255, 255, 0), canvas.At(149, 69));  // bottom-right corner
  EXPECT_EQ(kGreen, canvas.At(65, 35));             // white middle of the first tile
  EXPECT_EQ(kRed, canvas.At(55, 35));               // left edge
  EXPECT_EQ(kGreen, canvas.At(70, 25));             // the white pixel of a top-edge piece
  EXPECT_EQ(kRed, canvas.At(75, 45));               // the middle's dot, second tile and row
  EXPECT_EQ(kGreen, canvas.At(85, 45));
  EXPECT_EQ(kGreen, canvas.At(151, 40));
}

TEST_F(StyledTextBox, ReturnedTopStacksTheNextBox) {
  CCanvas canvas(300, 200, kBlack);
  const char* skin =
      "<S>IMAGE-TBORDER:(2)IMAGE-BBORDER:(3)FONT:([fontname]Arial[/fontname][size]-14[/size])"
      "</S>";
  RECT rect = {10, 20, 210, 180};
  DrawStyledTextBox(canvas.dc, skin, "S", &rect, "Line", 0, 0, NULL, NULL, NULL, NULL);
  // The text's own height in that font.
  CString description = "[fontname]Arial[/fontname][size]-14[/size]";
  HFONT font = FontFromBracketDescriptor(description);
  HGDIOBJ old = SelectObject(canvas.dc, font);
  RECT measured = {0, 0, 200, 200};
  const int height = DrawTextA(canvas.dc, "Line", -1, &measured, DT_CALCRECT | DT_NOPREFIX);
  SelectObject(canvas.dc, old);
  DeleteObject(font);
  EXPECT_EQ(20 + 2 + height + 3, rect.top);
  EXPECT_EQ(10, rect.left);
  EXPECT_EQ(210, rect.right);
  EXPECT_EQ(180, rect.bottom);

  RECT limited = {10, 20, 210, 180};
  DrawStyledTextBox(canvas.dc,
                    "<S>IMAGE-TBORDER:(2)IMAGE-BBORDER:(3)LIMIT-BOTTOM-TOTEXT:(1)TEXT-WIDTH:(50)"
                    "FONT:([fontname]Arial[/fontname][size]-14[/size])</S>",
                    "S", &limited, "Line", 0, 0, NULL, NULL, NULL, NULL);
  EXPECT_EQ(20 + 2 + height, limited.top);
  EXPECT_EQ(60, limited.right);
}

TEST_F(StyledTextBox, ClipMarkerOnlyForAClippedText) {
  CFakeImages::CPicture marker = {16, 16, PaintMarker};
  images.cached["DDOWN"] = CFakeImages::Make(marker);
  const char* longText = "one two three four five six seven eight nine ten eleven twelve";
  {
    CCanvas canvas(200, 100, kBlack);
    RECT rect = {0, 0, 60, 20};
    DrawStyledTextBox(canvas.dc, "<S>WARN-CLIP:(1)HINTS:(CLIP-TEXT,WORD-WRAP)</S>", "S", &rect,
                      longText, 0, 0, NULL, NULL, NULL, NULL);
    EXPECT_EQ(1, images.cachedAsks);
    EXPECT_EQ(kMagenta, canvas.At(60 - 6, 20 - 6));
    EXPECT_EQ(20, rect.top);  // the clipped area's bottom
  }
  {
    CCanvas canvas(200, 100, kBlack);
    RECT rect = {0, 0, 60, 20};
    DrawStyledTextBox(canvas.dc, "<S>WARN-CLIP:(1)HINTS:(WORD-WRAP)</S>", "S", &rect, longText, 0,
                      0, NULL, NULL, NULL, NULL);
    EXPECT_EQ(1, images.cachedAsks);  // fitted to the text: never too tall
    EXPECT_GT(rect.top, 20);
  }
}

// A note of many lines in an area two and a half lines high: the two whole
// lines are shown and nothing of the third; the second line leaves the
// marker's place at its right end free, the marker's bottom on its own.
TEST_F(StyledTextBox, ClippedTextShowsWholeLinesAndKeepsTheMarkerClear) {
  CFakeImages::CPicture marker = {16, 16, PaintMarker};
  images.cached["DDOWN"] = CFakeImages::Make(marker);
  const char* font = "FONT:([fontname]Arial[/fontname][size]-14[/size])";
  CString description = "[fontname]Arial[/fontname][size]-14[/size]";
  HFONT measureFont = FontFromBracketDescriptor(description);
  CCanvas probe(10, 10, kBlack);
  HGDIOBJ old = SelectObject(probe.dc, measureFont);
  TEXTMETRICA metrics;
  ASSERT_TRUE(GetTextMetricsA(probe.dc, &metrics));
  SelectObject(probe.dc, old);
  DeleteObject(measureFont);
  const int line = metrics.tmHeight;
  // Narrow words fill every line up to the right edge.
  std::string text;
  for (int i = 0; i < 60; ++i) text += "ii ";
  const std::string style = std::string("<S>TEXT-COLOR:(#FFFFFF)WARN-CLIP:(1)") + font +
                            "HINTS:(CLIP-TEXT,WORD-WRAP)</S>";
  const int width = 120;
  const int height = line * 5 / 2;
  CCanvas canvas(width + 20, height + 20, kBlack);
  RECT rect = {0, 0, width, height};
  DrawStyledTextBox(canvas.dc, style.c_str(), "S", &rect, text.c_str(), 0, 0, NULL, NULL, NULL,
                    NULL);
  EXPECT_EQ(height, rect.top);
  auto isText = [&](int x, int y) { return GetGValue(canvas.At(x, y)) > 60; };
  int lineOne = 0, lineTwo = 0, below = 0, inMarkerColumn = 0;
  for (int y = 0; y < height + 20; ++y)
    for (int x = 0; x < width + 20; ++x) {
      if (!isText(x, y)) continue;
      if (y < line) ++lineOne;
      else if (y < 2 * line) ++lineTwo;
      else ++below;
      if (x >= width - 12 && y >= line && y < 2 * line) ++inMarkerColumn;
    }
  EXPECT_GT(lineOne, 20);
  EXPECT_GT(lineTwo, 20);
  EXPECT_EQ(0, below) << "a part of the third line is drawn";
  EXPECT_EQ(0, inMarkerColumn) << "the text runs under the marker";
  EXPECT_EQ(kMagenta, canvas.At(width - 6, 2 * line - 6));
  EXPECT_EQ(kBlack, canvas.At(width - 6, 2 * line + 2));

  // An area lower than one line shows the marker alone.
  CCanvas low(width, 40, kBlack);
  RECT lowRect = {0, 0, width, line - 2};
  DrawStyledTextBox(low.dc, style.c_str(), "S", &lowRect, text.c_str(), 0, 0, NULL, NULL, NULL,
                    NULL);
  int drawn = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < width; ++x) drawn += GetGValue(low.At(x, y)) > 60;
  EXPECT_EQ(0, drawn);
  EXPECT_EQ(kMagenta, low.At(width - 6, 6));
}

namespace {

// The line height of a font description.
int LineHeight(const char* description) {
  CString copy = description;
  HFONT font = FontFromBracketDescriptor(copy);
  CCanvas probe(10, 10, kBlack);
  HGDIOBJ old = SelectObject(probe.dc, font);
  TEXTMETRICA metrics;
  GetTextMetricsA(probe.dc, &metrics);
  SelectObject(probe.dc, old);
  DeleteObject(font);
  return metrics.tmHeight;
}

// Text pixels (white ink) in a band of rows.
int InkIn(const CCanvas& canvas, int left, int top, int right, int bottom) {
  int ink = 0;
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x) ink += GetGValue(canvas.At(x, y)) > 60;
  return ink;
}

}  // namespace

// A day number in a text area lower than its font's line (a big bold font
// on a tall screen) is still drawn, whole, and the next box starts below it.
TEST_F(StyledTextBox, OneLineTextInALowerAreaIsDrawnWhole) {
  const char* font = "[fontname]Arial[/fontname][size value=\"-36\"/][weight value=\"700\"/]";
  const int line = LineHeight(font);
  ASSERT_GT(line, 40);
  const std::string style = std::string("<CELL>TEXT-COLOR:(#FFFFFF)HINTS:(FULL-HEIGHT-BG)FONT:(") +
                            font + ")TEXT-RECT-HEIGHT:(40)TEXT-X-OFFSET:(3)</CELL>";
  CCanvas canvas(200, 150, kBlack);
  RECT rect = {0, 0, 200, 150};
  DrawStyledTextBox(canvas.dc, style.c_str(), "CELL", &rect, "05 ", 0, 0, NULL, NULL, NULL, NULL);
  EXPECT_GT(InkIn(canvas, 0, 0, 200, line), 100) << "the day number is not drawn";
  EXPECT_EQ(0, InkIn(canvas, 0, line, 200, 150));
  EXPECT_EQ(line, rect.top);
}

// A cut note shows whole lines: a word longer than the cell is broken over
// the lines instead of running out of the cell, a hyphenated first word
// breaks at its hyphen, the last line ends at a whole word before the
// marker, and the marker shows.
TEST_F(StyledTextBox, CutTextEndsAtWholeWordsBeforeTheMarker) {
  CFakeImages::CPicture markerPicture = {16, 16, PaintMarker};
  images.cached["DDOWN"] = CFakeImages::Make(markerPicture);
  const char* font = "[fontname]Arial[/fontname][size value=\"-14\"/]";
  const int line = LineHeight(font);
  const std::string style = std::string("<S>TEXT-COLOR:(#FFFFFF)WARN-CLIP:(1)FONT:(") + font +
                            ")HINTS:(CLIP-TEXT,WORD-WRAP)</S>";
  const int width = 120;
  const int height = line * 5 / 2;
  auto draw = [&](CCanvas& canvas, const std::string& text) {
    RECT rect = {0, 0, width, height};
    DrawStyledTextBox(canvas.dc, style.c_str(), "S", &rect, text.c_str(), 0, 0, NULL, NULL, NULL,
                      NULL);
  };
  const int marker = 2 * line;  // the marker's bottom: the second line's
  {
    CCanvas canvas(width + 40, height + 20, kBlack);
    draw(canvas, std::string(200, 'x'));
    EXPECT_GT(InkIn(canvas, 0, 0, width, line), 20);
    EXPECT_GT(InkIn(canvas, 0, line, width - 12, marker), 20) << "the word is not broken";
    EXPECT_EQ(0, InkIn(canvas, width, 0, width + 40, height + 20)) << "the word runs out";
    EXPECT_EQ(0, InkIn(canvas, width - 12, line, width, marker)) << "text under the marker";
    EXPECT_EQ(kMagenta, canvas.At(width - 6, marker - 6)) << "no marker on a cut word";
  }
  {
    CCanvas canvas(width + 40, height + 20, kBlack);
    draw(canvas, "TODAY-NOTEMMMMMMM and more words to come");
    EXPECT_GT(InkIn(canvas, 0, 0, width, line), 20) << "the first line is blank";
  }
  {
    // Runs of ink split at gaps wider than the letters' own are words: every
    // run on the marker's line is as wide as those of the whole first line.
    std::string text;
    for (int i = 0; i < 30; ++i) text += "mmm ";
    CCanvas canvas(width + 40, height + 20, kBlack);
    draw(canvas, text);
    auto runs = [&](int top, int bottom) {
      std::vector<int> found;
      int start = -1, last = -10;
      for (int x = 0; x <= width; ++x) {
        if (x < width && InkIn(canvas, x, top, x + 1, bottom) > 0) {
          if (x - last > 3) {
            if (start >= 0) found.push_back(last - start + 1);
            start = x;
          }
          last = x;
        }
      }
      if (start >= 0) found.push_back(last - start + 1);
      return found;
    };
    const std::vector<int> whole = runs(0, line);
    const std::vector<int> onMarkerLine = runs(line, marker);
    ASSERT_GE(whole.size(), 2u);
    ASSERT_FALSE(onMarkerLine.empty());
    for (int r : onMarkerLine)
      EXPECT_NEAR(whole[0], r, 1) << "a word is sliced on the marker's line";
    EXPECT_EQ(kMagenta, canvas.At(width - 6, marker - 6));
  }
}

TEST_F(StyledTextBox, NoImageSourceLoadsNothing) {
  *ImageSourceSlot() = NULL;
  CCanvas canvas(100, 50, kBlack);
  RECT rect = {0, 0, 100, 50};
  EXPECT_EQ(1, DrawStyledTextBox(canvas.dc, "<S>OPACITY:(100)WARN-CLIP:(1)HINTS:(CLIP-TEXT)</S>",
                                 "S", &rect, "a b c d e f g h i j k l m n o p", 0, 0, NULL, NULL,
                                 NULL, NULL));
  EXPECT_TRUE(LoadImageByBaseName("C:\\anything") == NULL);
  EXPECT_TRUE(images.asked.empty());
}

// Boxes on a 32-bit canvas are put together in memory: every byte of the
// canvas, the fourth too, ends as the system's two blends leave it, for
// plain, inset, frameless, skinned and edge-crossing boxes.
TEST_F(StyledTextBox, ComposedBoxesAreTheTwoBlendsByteForByte) {
  images.files["c:\\skins\\box-bg.bmp"] = {40, 40, PaintSkin};
  const char* const styles[] = {
      "<S>BG-COLOR:(#FF8000)TEXT-COLOR:(#2040C0)OPACITY:(60)HINTS:(FULL-HEIGHT-BG)</S>",
      "<S>BG-COLOR:(#10E0A0)TEXT-COLOR:(#FFFFFF)OPACITY:(100)HINTS:(FULL-HEIGHT-BG)</S>",
      "<S>BG-COLOR:(#FFFFFF)TEXT-COLOR:(#000000)OPACITY:(1)HINTS:(FULL-HEIGHT-BG)</S>",
      "<S>BG-COLOR:(#804020)OPACITY:(45)BG-RECT-OFFSETS:(7)HINTS:(FULL-HEIGHT-BG)</S>",
      "<S>BG-COLOR:(#804020)OPACITY:(70)BG-RECT-OFFSETS:(60)HINTS:(FULL-HEIGHT-BG)</S>",
      "<S>BG-COLOR:(#3366CC)OPACITY:(80)HINTS:(BG-NORECT,FULL-HEIGHT-BG)</S>",
      "IMAGES:(C:\\skins\\skin.def)<S>IMAGE-BORDERS:(10)OPACITY:(75)BG-COLOR:(#C0C0C0)"
      "HINTS:(BG-RECT,FULL-HEIGHT-BG)</S>",
      "IMAGES:(C:\\skins\\skin.def)<S>IMAGE-BORDERS:(10)OPACITY:(90)HINTS:(BG-NORECT,FULL-HEIGHT-BG)</S>",
  };
  const RECT rects[] = {{20, 10, 150, 90}, {-15, -8, 60, 40}, {170, 70, 260, 150}};
  for (const char* style : styles)
    for (const RECT& place : rects) {
      std::vector<DWORD> results[2];
      for (int composed = 0; composed < 2; ++composed) {
        AllowBoxComposer(composed);
        DWORD* bits = NULL;
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        info.bmiHeader.biWidth = 200;
        info.bmiHeader.biHeight = -120;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        HBITMAP canvas = CreateDIBSection(GetDisplayDC(), &info, DIB_RGB_COLORS, (void**)&bits, NULL, 0);
        ASSERT_TRUE(canvas != NULL && bits != NULL);
        for (int i = 0; i < 200 * 120; ++i) bits[i] = (DWORD)i * 2654435761u;
        HDC dc = CreateCompatibleDC(GetDisplayDC());
        HGDIOBJ old = SelectObject(dc, canvas);
        RECT rect = place;
        DrawStyledTextBox(dc, style, "S", &rect, "", 0, 0, NULL, NULL, NULL, NULL);
        GdiFlush();
        results[composed].assign(bits, bits + 200 * 120);
        SelectObject(dc, old);
        DeleteDC(dc);
        DeleteObject(canvas);
      }
      AllowBoxComposer(TRUE);
      size_t differing = 0;
      for (size_t i = 0; i < results[0].size(); ++i) differing += results[0][i] != results[1][i];
      EXPECT_EQ(0u, differing) << style << " at " << place.left << "," << place.top;
    }
}
