// Layered windows through the run-time binding of User32.
#include <gtest/gtest.h>

#include "support/LayeredWindow.h"

namespace {

TEST(LayeredWindow, StyleAndAttributes) {
  ASSERT_TRUE(GetUser32Binding().module != NULL);
  ASSERT_TRUE(GetUser32Binding().setLayeredWindowAttributes != NULL);
  HWND window = CreateWindowExA(0, "STATIC", "layered", WS_POPUP, 0, 0, 50, 50, NULL, NULL,
                                NULL, NULL);
  ASSERT_TRUE(window != NULL);
  EXPECT_EQ(1, SetLayeredStyle(window, 1));
  EXPECT_TRUE(GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_LAYERED);

  // Opacity in percent: 100 is opaque, 50 half (rounded down), more than
  // 100 stays opaque.
  const struct {
    DWORD percent;
    BYTE alpha;
  } cases[] = {{100, 255}, {50, 127}, {0, 0}, {250, 255}};
  for (const auto& c : cases) {
    EXPECT_EQ(1, SetLayeredAttributes(window, c.percent, 1));
    BYTE alpha = 0;
    DWORD flags = 0;
    ASSERT_TRUE(GetLayeredWindowAttributes(window, NULL, &alpha, &flags));
    EXPECT_EQ(c.alpha, alpha) << c.percent;
    EXPECT_EQ((DWORD)LWA_ALPHA, flags);
  }
  // Otherwise the value is a colour key.
  EXPECT_EQ(1, SetLayeredAttributes(window, RGB(1, 2, 3), 0));
  COLORREF key = 0;
  DWORD flags = 0;
  ASSERT_TRUE(GetLayeredWindowAttributes(window, &key, NULL, &flags));
  EXPECT_EQ(RGB(1, 2, 3), key);
  EXPECT_EQ((DWORD)LWA_COLORKEY, flags);

  EXPECT_EQ(1, SetLayeredStyle(window, 0));
  EXPECT_FALSE(GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_LAYERED);
  DestroyWindow(window);
}

}  // namespace
