// Seeded mutations of real scripts through every reader: never a crash, a
// hang or an access outside a buffer (the native build runs this under
// the sanitizers).
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "renderer/ElementFrame.h"
#include "renderer/ScriptKeys.h"
#include "renderer/SkinTiles.h"
#include "renderer/TextStyle.h"
#include "tests/renderer/FakeHost.h"

namespace {

// Starting texts for the mutations. The third already holds a negative X, a width beyond int and a
// final block without an end tag. The test picks with % 3, which has to stay equal to the number
// of seeds.
const char* const kSeeds[] = {
    "<calendar-in-rect>X:(10)Y:(20)W:(300)H:(200)INTERACTIVITY:(1)"
    "<CELL>BG-COLOR:(#FF0000)IMAGE-BORDERS:(10)HINTS:(FIT-TO-TEXT)</CELL></calendar-in-rect>",
    "<text-in-rect>X:(5)Y:(5)W:(100)H:(40)<text-to-draw>Hello &amp; bye</text-to-draw>"
    "<TEXT-STYLE>OPACITY:(50)TEXT-SUBSTITUTE:(x)\nSHADOW:(1SBM)</TEXT-STYLE>"
    "INTERACTIVITY:(1)INTERACTIVITY_ACTION:()<INTERACTIVITY_ACTION>A(B)</INTERACTIVITY_ACTION>"
    "</text-in-rect>",
    "<image-in-rect>X:(-5)W:(99999999999)OPACITY:(-1)<image-src>a.jpg</image-src>"
    "</image-in-rect><image-in-rect>",
};

const char* const kPieces[] = {")", "(", "X:(", "<text-in-rect>", "</text-in-rect>",
                               "&amp;", "&lt;", "-2147483649", "99999999999999", "\n", "<",
                               ">", "INTERACTIVITY:(1)", "IMAGE-BORDERS:(", "\x01\xff"};

// Applies 1 to 8 edits, each to the result of the one before. The generator is passed by reference
// so that every call continues the same sequence.
std::string Mutate(std::mt19937& random, std::string text) {
  const int edits = 1 + (int)(random() % 8);
  for (int i = 0; i < edits; ++i) {
    // The position may equal the length, so an insertion can append. Erasing needs a character at
    // the position and skips that case.
    const size_t at = text.empty() ? 0 : random() % (text.size() + 1);
    switch (random() % 4) {
      case 0:
        if (!text.empty() && at < text.size()) text.erase(at, 1 + random() % 8);
        break;
      case 1:
        text.insert(at, kPieces[random() % (sizeof(kPieces) / sizeof(kPieces[0]))]);
        break;
      case 2:
        // Gives 1 to 255, never 0: the script is later passed as a C string, and a zero byte would
        // end it there.
        text.insert(at, 1, (char)(1 + random() % 255));
        break;
      default:
        if (random() % 50 == 0) text.insert(at, std::string(1 << 20, '9'));  // megabyte value
        break;
    }
  }
  return text;
}

// Returns void because the ASSERT macros need it. A failed one leaves only this function, so the
// remaining rounds still run.
void ReadEverything(const std::string& script) {
  const char* const tags[][2] = {{"<calendar-in-rect>", "</calendar-in-rect>"},
                                 {"<text-in-rect>", "</text-in-rect>"},
                                 {"<image-in-rect>", "</image-in-rect>"}};
  for (const auto& tag : tags) {
    int position = 0;
    CString block;
    int guard = 0;
    while (NextScriptBlock(script.c_str(), tag[0], tag[1], &position, &block) == kBlockFound) {
      // A pass that stopped advancing its position would loop forever; this bound turns that into
      // a failure.
      ASSERT_LT(++guard, 100000);
      CFakeHost host;
      int opacity = 0;
      RECT rect;
      ReadElementFrame(block, &opacity, &rect, &host, "tip");
      ASSERT_GE(opacity, 0);
      ASSERT_LE(opacity, 100);
      for (const char* name : {"CELL", "TEXT-STYLE", ""}) {
        CTextStyle style;
        ReadTextStyle(block, name, &style);
        ApplyStyleText(style, "text");
        StyleDrawingOptions(style, 0x400);
        StyleSkinPictureBase(style, name);
        SkinLayout layout = {40, 40, style.borderLeft, style.borderTop, style.borderRight,
                             style.borderBottom, rect.right - rect.left, rect.bottom - rect.top};
        std::vector<SkinPiece> pieces;
        ComputeSkinPieces(layout, &pieces);
        // At most kMaxSkinPieces for the middle and for each of the four edges, plus four corners.
        ASSERT_LE(pieces.size(), (size_t)(5 * kMaxSkinPieces + 4));
      }
    }
  }
}

}  // namespace

TEST(ScriptFuzz, MutatedScriptsReadWithoutFault) {
  // The fixed seed repeats the same mutations in every run, so a failing round can be reproduced.
  std::mt19937 random(20261216);
  for (int round = 0; round < 1500; ++round) {
    std::string script = kSeeds[round % 3];
    script = Mutate(random, script);
    if (round % 5 == 0) script += kSeeds[(round + 1) % 3];
    ReadEverything(script);
  }
}
