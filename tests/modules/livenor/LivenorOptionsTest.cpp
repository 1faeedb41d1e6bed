/*
 * Checks the animation options as a stored 20-byte block and the rules that turn dialog input into
 * options. Options go out through WriteLivenorOptionsBlock and back through
 * ReadLivenorOptionsBlock, so accepted blocks are compared byte for byte after a round trip. The
 * rest are tables of edge values for the resolution and refresh helpers.
 */
#include "modules/livenor/LivenorOptions.h"

#include <gtest/gtest.h>

#include <string.h>

namespace {

struct Block {
  BYTE bytes[20];
};

// The values fill the struct in member order. Out-of-range ones are written as given, which is how
// the blocks to be refused are made.
Block MakeBlock(DWORD q, DWORD w, DWORD h, DWORD p, DWORD e) {
  CLivenorOptions o = {q, w, h, p, e};
  Block block;
  WriteLivenorOptionsBlock(o, block.bytes);
  return block;
}

TEST(LivenorOptions, DefaultsAndTheirStoredBytes) {
  const CLivenorOptions d = LivenorDefaultOptions();
  Block block;
  WriteLivenorOptionsBlock(d, block.bytes);
  // Five little-endian DWORDs: 0x80, 2 is 2 * 256 + 128 = 640, and 0xE0, 1 is 480.
  const BYTE expected[20] = {1, 0, 0, 0, 0x80, 2, 0, 0, 0xE0, 1, 0, 0, 50, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(0, memcmp(expected, block.bytes, 20));
  EXPECT_EQ(200u, LivenorFallbackOptions().period);
  EXPECT_EQ(640u, LivenorFallbackOptions().frameWidth);
}

TEST(LivenorOptions, OnlyBlocksTheDialogCouldWriteAreRead) {
  struct Case {
    Block block;
    DWORD size;
    int accepted;
  } cases[] = {
      {MakeBlock(2, 1280, 1024, 10, 4), 20, 1},
      {MakeBlock(0, 320, 200, 5000, 0), 20, 1},
      {MakeBlock(1, 640, 480, 50, 0), 19, 0},
      {MakeBlock(1, 640, 480, 50, 0), 21, 0},
      {MakeBlock(3, 640, 480, 50, 0), 20, 0},
      {MakeBlock(1, 0, 480, 50, 0), 20, 0},
      {MakeBlock(1, 20000, 20000, 50, 0), 20, 0},
      {MakeBlock(1, 640, 768, 50, 0), 20, 0},
      {MakeBlock(1, 640, 480, 9, 0), 20, 0},
      {MakeBlock(1, 640, 480, 50, 5), 20, 0},
  };
  for (const Case& c : cases) {
    // The sevens show that a refused block leaves the output untouched.
    CLivenorOptions out = {7, 7, 7, 7, 7};
    EXPECT_EQ(c.accepted, ReadLivenorOptionsBlock(c.block.bytes, c.size, &out)) << c.size;
    if (c.accepted) {
      Block again;
      WriteLivenorOptionsBlock(out, again.bytes);
      EXPECT_EQ(0, memcmp(c.block.bytes, again.bytes, 20));
    } else {
      EXPECT_EQ(7u, out.quality);
      EXPECT_EQ(7u, out.frameWidth);
    }
  }
  CLivenorOptions out;
  EXPECT_EQ(0, ReadLivenorOptionsBlock(NULL, 20, &out));
}

TEST(LivenorOptions, DialogResolutionAndRefreshRules) {
  struct Width {
    // A width between two steps takes the lower one: 1023 still gives index 1.
    DWORD width;
    int index;
  } widths[] = {{0, 0}, {639, 0}, {640, 1}, {1023, 1}, {1024, 2}, {1280, 3}, {5000, 3}};
  for (const Width& w : widths) EXPECT_EQ(w.index, ResolutionIndexForWidth(w.width)) << w.width;

  struct Index {
    int index;
    DWORD width, height;
  } indices[] = {{-1, 320, 200}, {0, 320, 200}, {1, 640, 480},
                 {2, 1024, 768}, {3, 1280, 1024}, {4, 320, 200}};
  for (const Index& i : indices) {
    CLivenorOptions o = LivenorDefaultOptions();
    ApplyResolutionIndex(i.index, &o);
    EXPECT_EQ(i.width, o.frameWidth) << i.index;
    EXPECT_EQ(i.height, o.frameHeight) << i.index;
  }

  struct Text {
    // Short periods rise to 10, an overflowing number saturates, and "75ms" stops at its digits.
    const char* text;
    DWORD period;
  } texts[] = {{"5", 10},     {"", 10},    {NULL, 10},          {"10", 10},
               {"250", 250},  {"0", 10},   {"99999999999", 0xFFFFFFFF}, {"75ms", 75}};
  for (const Text& t : texts) EXPECT_EQ(t.period, RefreshPeriodFromText(t.text)) << (t.text ? t.text : "null");
}

}  // namespace
