// Reading the script language: keys at key starts only, values, numbers,
// blocks, the element frame and its zone.
#include <limits.h>

#include <gtest/gtest.h>

#include "renderer/ElementFrame.h"
#include "renderer/ScriptKeys.h"
#include "tests/renderer/FakeHost.h"

// A key inside a longer name does not count: in the first case the Y ending INTERACTIVITY is
// passed over and the later Y gives 40. The start of the text, a closing parenthesis, a space and
// a comma all allow a key to begin; a letter, digit, hyphen or underscore before it does not. Of
// duplicates the first wins, and an unclosed value reads as empty.
TEST(ScriptKeys, KeysMatchOnlyWhereAKeyCanStart) {
  struct Case {
    const char* text;
    const char* key;
    const char* value;
  } cases[] = {
      {"INTERACTIVITY:(1)Y:(40)", "Y:(", "40"},
      {"OPACITY:(50) Y:(7)", "Y:(", "7"},
      {"SHADOW:(1)", "W:(", ""},
      {"TEXT-WIDTH:(5)H:(9)", "H:(", "9"},
      {"MOSAIC-MIRROR-1X:(3)", "X:(", ""},
      {"INTERACTIVITY_TOOLTIP:(Hi)", "TOOLTIP:(", ""},
      {"a,X:(3)", "X:(", "3"},
      {"X:(1)X:(2)", "X:(", "1"},
      {"x:(1)", "X:(", ""},                      // case-sensitive
      {"X:(&lt;b&gt; &amp;lt;)", "X:(", "<b> &lt;"},  // decoded once
      {"X:(unclosed", "X:(", ""},
      {"", "X:(", ""},
  };
  for (const Case& c : cases)
    EXPECT_STREQ(c.value, (const char*)ReadKeyValue(c.text, c.key)) << c.text;
  // A null script, an empty key and a start offset past the end all answer -1, the same as a key
  // that is absent.
  EXPECT_EQ(-1, FindScriptKey(NULL, "X:("));
  EXPECT_EQ(-1, FindScriptKey("X:(1)", ""));
  EXPECT_EQ(-1, FindScriptKey("X:(1)", "X:(", 99));
  // The line form ends at a parenthesis followed by a line break, so the value itself may contain
  // parentheses. Without the line break there is no value.
  EXPECT_STREQ("a)b", (const char*)ReadKeyLineValue("T:(a)b)\nrest", "T:("));
  EXPECT_STREQ("", (const char*)ReadKeyLineValue("T:(a)b)", "T:("));
}

// Leading spaces are skipped and reading stops at the first character that is not a digit, so "
// -7x" gives -7. A sign must touch its digits. Numbers out of range stop at INT_MAX or INT_MIN
// instead of wrapping.
TEST(ScriptKeys, NumbersAndColours) {
  struct Case {
    const char* text;
    int value;
  } cases[] = {
      {"12", 12},          {"  -7x", -7},        {"+3", 3},
      {"abc", 0},          {"", 0},              {"99999999999999999999", INT_MAX},
      {"-2147483648", INT_MIN}, {"-99999999999999", INT_MIN}, {"2147483647", INT_MAX},
      {"- 5", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(c.value, ParseScriptNumber(c.text)) << c.text;
  EXPECT_EQ(0, ParseScriptNumber(NULL));
  // The script writes red first, while a COLORREF keeps red in its low byte, so #FF0000 becomes
  // 0x0000FF. A plain decimal is the COLORREF itself, which makes 255 the same red.
  EXPECT_EQ((COLORREF)0x0000FF, ReadKeyColour("C:(#FF0000)", "C:("));
  EXPECT_EQ((COLORREF)255, ReadKeyColour("C:(255)", "C:("));
  EXPECT_EQ((COLORREF)0, ReadKeyColour("", "C:("));
}

TEST(ScriptKeys, BlocksOfAPass) {
  const char* script = "<a>one</a> x <a></a><a>three</a><a>open";
  // The position carries the pass from call to call, so it has to start at 0 and be handed back
  // unchanged.
  int position = 0;
  CString block;
  EXPECT_EQ(kBlockFound, NextScriptBlock(script, "<a>", "</a>", &position, &block));
  EXPECT_STREQ("one", (const char*)block);
  EXPECT_EQ(kBlockFound, NextScriptBlock(script, "<a>", "</a>", &position, &block));
  EXPECT_STREQ("", (const char*)block);
  EXPECT_EQ(kBlockFound, NextScriptBlock(script, "<a>", "</a>", &position, &block));
  EXPECT_STREQ("three", (const char*)block);
  EXPECT_EQ(kBlockUnclosed, NextScriptBlock(script, "<a>", "</a>", &position, &block));
  // An unclosed block sets the position to -1, and a further call then reports no block, so a loop
  // over the blocks ends.
  EXPECT_EQ(-1, position);
  EXPECT_EQ(kBlockNone, NextScriptBlock(script, "<a>", "</a>", &position, &block));
  position = 0;
  EXPECT_EQ(kBlockNone, NextScriptBlock("no blocks", "<a>", "</a>", &position, &block));
  // Blocks stay raw; tag values are decoded.
  position = 0;
  // If the block were decoded here, a value read from it later would be decoded a second time.
  NextScriptBlock("<a>&lt;</a>", "<a>", "</a>", &position, &block);
  EXPECT_STREQ("&lt;", (const char*)block);
  EXPECT_STREQ("<", (const char*)ReadTagValue("<t>&lt;</t>", "<t>", "</t>"));
  EXPECT_STREQ("", (const char*)ReadTagValue("<t>&lt;", "<t>", "</t>"));
}

TEST(ElementFrame, RectangleAndOpacity) {
  // The expected rectangle holds edges, not sizes: X 10 with W 30 gives right 40. Opacity is held
  // to 0..100 and is 100 when its key is absent or empty. Edge sums saturate: INT_MAX + 10 stays
  // INT_MAX, and INT_MIN - 1 stays INT_MIN.
  struct Case {
    const char* block;
    int opacity;
    RECT rect;
  } cases[] = {
      {"X:(10)Y:(20)W:(30)H:(40)OPACITY:(150)", 100, {10, 20, 40, 60}},
      {"OPACITY:(-5)", 0, {0, 0, 0, 0}},
      {"OPACITY:()", 100, {0, 0, 0, 0}},
      {"X:(1)", 100, {1, 0, 1, 0}},
      {"INTERACTIVITY:(1) OPACITY:(50) Y:(40) SHADOW:(1)", 50, {0, 40, 0, 40}},
      {"X:(2147483647)W:(10)Y:(-2147483648)H:(-1)", 100, {INT_MAX, INT_MIN, INT_MAX, INT_MIN}},
  };
  for (const Case& c : cases) {
    // None of the cases expects -1 or 9, so a result left unwritten shows up as a failure.
    int opacity = -1;
    RECT rect = {9, 9, 9, 9};
    EXPECT_EQ(1, ReadElementFrame(c.block, &opacity, &rect, NULL, NULL));
    EXPECT_EQ(c.opacity, opacity) << c.block;
    EXPECT_EQ(c.rect.left, rect.left) << c.block;
    EXPECT_EQ(c.rect.top, rect.top) << c.block;
    EXPECT_EQ(c.rect.right, rect.right) << c.block;
    EXPECT_EQ(c.rect.bottom, rect.bottom) << c.block;
  }
}

TEST(ElementFrame, ZonesOfInteractiveElements) {
  // A zone needs INTERACTIVITY:(1) and also an action or a tooltip that is not empty. The script's
  // own tooltip wins over the default one, and the tooltip is appended to the action in its tag.
  // When the action key is empty, the action comes from the tag of that name, whose text may hold
  // parentheses.
  struct Case {
    const char* block;
    const char* defaultTooltip;
    const char* action;  // null: no zone
  } cases[] = {
      {"INTERACTIVITY:(1)INTERACTIVITY_TOOLTIP:(Hello)", NULL, "<TOOLTIP>Hello</TOOLTIP>"},
      {"INTERACTIVITY:(1)", NULL, NULL},
      {"INTERACTIVITY:(1)", "", NULL},
      {"INTERACTIVITY:(0)INTERACTIVITY_ACTION:(A)", NULL, NULL},
      {"INTERACTIVITY_ACTION:(A)", NULL, NULL},
      {"INTERACTIVITY:(1)INTERACTIVITY_ACTION:(A)", "text", "A<TOOLTIP>text</TOOLTIP>"},
      {"INTERACTIVITY:(1)INTERACTIVITY_ACTION:(A)INTERACTIVITY_TOOLTIP:(T)", "text",
       "A<TOOLTIP>T</TOOLTIP>"},
      {"INTERACTIVITY:(1)INTERACTIVITY_ACTION:()"
       "<INTERACTIVITY_ACTION>HINTS:(X) EDIT-KEY:(Call[a:b])</INTERACTIVITY_ACTION>",
       NULL, "HINTS:(X) EDIT-KEY:(Call[a:b])"},
      {"INTERACTIVITY:(1)INTERACTIVITY_ACTION:(&lt;b&gt;)", NULL, "<b>"},
  };
  for (const Case& c : cases) {
    CFakeHost host;
    int opacity = 0;
    RECT rect;
    ReadElementFrame(CString("X:(1)Y:(2)W:(3)H:(4)") + c.block, &opacity, &rect, &host,
                     c.defaultTooltip);
    if (c.action == NULL) {
      EXPECT_EQ(0, host.actions.GetSize()) << c.block;
      continue;
    }
    // Stops the test before element 0 of an empty array is read.
    ASSERT_EQ(1, host.actions.GetSize()) << c.block;
    EXPECT_STREQ(c.action, (const char*)host.actions[0]);
    EXPECT_EQ(1, host.rects[0].left);
    EXPECT_EQ(2, host.rects[0].top);
    EXPECT_EQ(4, host.rects[0].right);
    EXPECT_EQ(6, host.rects[0].bottom);
  }
}
