// The screen-saver state is one setting of the whole session: this test
// changes it, so it runs alone.
#include <gtest/gtest.h>

#include "support/SystemInfo.h"

namespace {

TEST(UserAway, RunningScreenSaverCounts) {
  BOOL previous = FALSE;
  if (!SystemParametersInfoA(SPI_SETSCREENSAVERRUNNING, TRUE, &previous, 0)) {
    GTEST_SKIP() << "the screen-saver state cannot be set here";
  }
  const BOOL running = IsScreenSaverRunning();
  const BOOL either = IsScreenSaverOrLocked();
  SystemParametersInfoA(SPI_SETSCREENSAVERRUNNING, FALSE, &previous, 0);
  EXPECT_TRUE(running);
  EXPECT_TRUE(either);
  EXPECT_FALSE(IsScreenSaverRunning());
}

}  // namespace
