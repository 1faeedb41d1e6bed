// The change job as the screensaver probe sees the desktop: the probe put in
// place of the system's answer decides whether the job is skipped and how
// its screensaver passes count.
#include <gtest/gtest.h>

#include "engine/AppSettings.h"
#include "shell/ChangeJob.h"

namespace {

BOOL ScreenSaverShown() { return TRUE; }
BOOL ScreenSaverNotShown() { return FALSE; }

class ChangeJobProbeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_system = SetScreenSaverProbe(NULL);
    objSettings.m_hideConfidDataInLock = 0;
    objSettings.m_changePeriodMin = 30;
  }
  void TearDown() override {
    SetScreenSaverProbe(NULL);
    g_screensaverPasses = 0;
    objSettings.m_changeWPInScrSaverMode = m_mode;
    objSettings.m_changePeriodMin = m_period;
    objSettings.m_lastChangeTime = m_last;
    objSettings.m_skipChangeInMemDefic = m_memoryRule;
    objSettings.m_skipChangeInMemDeficP = m_memoryThreshold;
  }
  ScreenSaverProbe m_system = NULL;
  const DWORD m_mode = objSettings.m_changeWPInScrSaverMode;
  const DWORD m_period = objSettings.m_changePeriodMin;
  const DWORD m_last = objSettings.m_lastChangeTime;
  const DWORD m_memoryRule = objSettings.m_skipChangeInMemDefic;
  const DWORD m_memoryThreshold = objSettings.m_skipChangeInMemDeficP;
};

TEST_F(ChangeJobProbeTest, AScreensaverSeenInModeZeroSkipsTheJob) {
  SetScreenSaverProbe(ScreenSaverShown);
  objSettings.m_changeWPInScrSaverMode = 0;
  objSettings.m_skipChangeInMemDefic = 0;
  objSettings.m_lastChangeTime = 1;
  EXPECT_EQ(0, ChangeWallpaperJob(NULL));
  // A skipped job asks for its retry in ten minutes.
  EXPECT_NE(1u, objSettings.m_lastChangeTime);
}

TEST_F(ChangeJobProbeTest, TheProbeCountsTheScreensaverPasses) {
  struct {
    ScreenSaverProbe probe;
    DWORD mode;
    int passesBefore, passesAfter;
  } const cases[] = {
      {ScreenSaverNotShown, 2, 3, 0},  // no screensaver: the passes start again
      {ScreenSaverShown, 1, 0, 1},     // mode 1: each job goes on and counts
      {ScreenSaverShown, 2, 0, 1},     // mode 2: the first goes on
      {ScreenSaverShown, 2, 1, 1},     // mode 2: later ones are skipped
  };
  // The memory rule ends every job that goes on, before it shows anything.
  objSettings.m_skipChangeInMemDefic = 1;
  objSettings.m_skipChangeInMemDeficP = 0;
  for (const auto& c : cases) {
    SetScreenSaverProbe(c.probe);
    objSettings.m_changeWPInScrSaverMode = c.mode;
    g_screensaverPasses = c.passesBefore;
    EXPECT_EQ(0, ChangeWallpaperJob(NULL)) << "mode " << c.mode;
    EXPECT_EQ(c.passesAfter, (int)g_screensaverPasses)
        << "mode " << c.mode << ", passes " << c.passesBefore;
  }
  // Null puts the system's probe back.
  EXPECT_EQ(ScreenSaverShown, SetScreenSaverProbe(NULL));
  EXPECT_EQ(m_system, SetScreenSaverProbe(NULL));
}

}  // namespace
