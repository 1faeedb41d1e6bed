// The themes window's rules that need no window.
#include <gtest/gtest.h>

#include "themes/ThemesText.h"

namespace {

TEST(ThemesText, NormalStatusWaitsFiveSecondsAfterAnImportantOne) {
  DWORD last = 0;
  // An important status (first argument 1) is shown at once and stores its tick in last, which
  // later calls measure from.
  EXPECT_EQ(1, ShouldShowStatus(1, 100000, last));
  EXPECT_EQ(100000u, last);
  EXPECT_EQ(0, ShouldShowStatus(0, 103000, last));  // 3 s later: hidden
  EXPECT_EQ(100000u, last);
  EXPECT_EQ(1, ShouldShowStatus(0, 106000, last));  // 6 s later: shown
  EXPECT_EQ(0u, last);
  // Showing the normal status cleared last, so another one a single millisecond later is not held
  // back.
  EXPECT_EQ(1, ShouldShowStatus(0, 106001, last));
  EXPECT_EQ(0, ShouldShowStatus(2, 200000, last));
  // Across the tick counter's wrap.
  last = 0xFFFFF000u;
  // Unsigned subtraction gives 0x100 - 0xFFFFF000 = 0x1100, or 4352 ms, still under five seconds
  // although the counter has wrapped.
  EXPECT_EQ(0, ShouldShowStatus(0, 0x00000100u, last));
}

TEST(ThemesText, StatusLineIsOneLineWithALeadingBlank) {
  // Each line break becomes its own blank, so the two in a row leave two.
  EXPECT_EQ(CString(" a b  c"), StatusLineText("a\nb\n\nc"));
  EXPECT_EQ(CString(" "), StatusLineText(NULL));
}

TEST(ThemesText, ChangePeriodFields) {
  const struct {
    DWORD minutes;
    const char* hours;
    const char* mins;
  } cases[] = {{90, "01", "30"}, {600, "10", "00"}, {5, "00", "05"}, {6000, "100", "00"}};
  // Two digits are a minimum width: 5 minutes pad to "00" and "05", while 6000 minutes keep all of
  // "100".
  for (const auto& c : cases) {
    CString h, m;
    SplitChangePeriod(c.minutes, h, m);
    EXPECT_EQ(CString(c.hours), h) << c.minutes;
    EXPECT_EQ(CString(c.mins), m) << c.minutes;
  }
  EXPECT_EQ(30u, JoinChangePeriod("0", "0"));
  EXPECT_EQ(125u, JoinChangePeriod("2", "5"));
  EXPECT_EQ(30u, JoinChangePeriod("", ""));
  // 99999999 hours are 5999999940 minutes, more than 32 bits hold, so the result is 30 as for zero
  // or empty fields.
  EXPECT_EQ(30u, JoinChangePeriod("99999999", "0"));
}

TEST(ThemesText, EntryPictures) {
  const struct {
    const char* path;
    int disabled;
    int picture;
  } cases[] = {{"C:\\a.jpg", 1, 78},  {"C:\\a.JPG", 0, 19},      {"C:\\a.gif", 0, 18},
               {"C:\\a.bmp", 0, 20},  {"C:\\page.htm", 0, 22},   {"C:\\a.png", 0, 21},
               {"http://h/x.gif", 0, 18}, {"C:\\x.zip\\in.bmp", 0, 20}, {"", 0, 21}};
  // The disabled flag wins over the extension, whose case does not matter.
  for (const auto& c : cases) EXPECT_EQ(c.picture, GetEntryIconForPath(c.path, c.disabled)) << c.path;
}

TEST(ThemesText, ThemeRowTextShowsTheCountOnlyWithImages) {
  EXPECT_EQ(CString("A (Images total: 3)"), ThemeRowText("A", 3));
  EXPECT_EQ(CString("B"), ThemeRowText("B", 0));
}

TEST(ThemesText, OfferMenuColumns) {
  std::vector<int> breaks;
  for (int i = 0; i < 45; ++i) {
    // The breaks at 18 and 38 make columns of 18, 20 and 7 themes.
    if (StartsOfferColumn(i, 45)) breaks.push_back(i);
  }
  EXPECT_EQ((std::vector<int>{18, 38}), breaks);
  for (int i = 0; i < 30; ++i) EXPECT_EQ(0, StartsOfferColumn(i, 30));
}

TEST(ThemesText, WeightTipWarnsAboveOneHundred) {
  const CString plain = WeightTipText(100);
  EXPECT_EQ(CString("Theme weight (percents)\n") + kWeightHint, plain);
  // Exactly 100 gives no warning. Above it the warning replaces the first line and the hint stays.
  EXPECT_EQ(CString("Warning: Total weight of all active\nthemes is too big! Total weight: 110%\n") +
                kWeightHint,
            WeightTipText(110));
}

}  // namespace
