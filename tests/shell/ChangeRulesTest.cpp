#include "shell/ChangeRules.h"

#include <gtest/gtest.h>

#include <string>

namespace {

CSchedulerInput Running() {
  CSchedulerInput in = {};
  in.trayWindow = 1;
  in.changePeriodically = 1;
  in.imageCount = 3;
  in.periodMin = 1;
  in.lastChangeTick = 1000;
  in.now = 1000;
  return in;
}

TEST(SchedulerPass, PeriodicChange) {
  CSchedulerInput in = Running();
  in.now = 1000 + 59999;
  EXPECT_EQ(0, RunSchedulerPass(in).postChange);
  in.now = 1000 + 60000;
  EXPECT_EQ(1, RunSchedulerPass(in).postChange);
  EXPECT_EQ(0, RunSchedulerPass(in).fixPeriod);
  // A period of 0 counts as 30 minutes and is stored so.
  in.periodMin = 0;
  in.now = 1000 + 29 * 60000;
  EXPECT_EQ(0, RunSchedulerPass(in).postChange);
  EXPECT_EQ(1, RunSchedulerPass(in).fixPeriod);
  in.now = 1000 + 30 * 60000;
  EXPECT_EQ(1, RunSchedulerPass(in).postChange);
  // The tick count wraps: compared as signed values.
  in.periodMin = 1;
  in.lastChangeTick = 0xFFFFF000u;
  in.now = 0xFFFFF000u + 30000;
  EXPECT_EQ(0, RunSchedulerPass(in).postChange);
  in.now = 0xFFFFF000u + 60000;  // past the wrap
  EXPECT_EQ(1, RunSchedulerPass(in).postChange);
  // Off, but the one-shot flag asks; no pictures; the themes window open.
  in = Running();
  in.now = 1000 + 60000;
  in.changePeriodically = 0;
  EXPECT_EQ(0, RunSchedulerPass(in).postChange);
  in.changeAtStart = 1;
  EXPECT_EQ(1, RunSchedulerPass(in).postChange);
  in.imageCount = 0;
  EXPECT_EQ(0, RunSchedulerPass(in).postChange);
  in.imageCount = 3;
  in.themesWindowOpen = 1;
  EXPECT_EQ(0, RunSchedulerPass(in).postChange);
}

// A change due before the usual wait ends wakes the next pass on time:
// the change at start, due 5 s after the first pass, comes then and not a
// minute later.
TEST(SchedulerPass, WaitEndsWhenAChangeIsDue) {
  CSchedulerInput in = Running();
  in.changePeriodically = 0;
  in.changeAtStart = 1;
  in.now = 1000 + 55000;
  CSchedulerOutput out = RunSchedulerPass(in);
  EXPECT_EQ(0, out.postChange);
  EXPECT_EQ(5000, out.waitMs);
  in.now = 1000 + 59900;  // never closer together than a quarter second
  EXPECT_EQ(250, RunSchedulerPass(in).waitMs);
  in.now = 1000 + 60000;
  out = RunSchedulerPass(in);
  EXPECT_EQ(1, out.postChange);
  EXPECT_EQ(60000, out.waitMs);
  // Further away than the usual wait, or nothing to change: the usual wait.
  in.now = 1000;
  in.periodMin = 5;
  EXPECT_EQ(60000, RunSchedulerPass(in).waitMs);
  in.periodMin = 1;
  in.now = 1000 + 55000;
  in.imageCount = 0;
  EXPECT_EQ(60000, RunSchedulerPass(in).waitMs);
  in.imageCount = 3;
  in.changeAtStart = 0;
  EXPECT_EQ(60000, RunSchedulerPass(in).waitMs);
  // The shorter waits of the lock watch and the screensaver mode shorten too.
  in.changePeriodically = 1;
  in.lockWatch = 1;
  EXPECT_EQ(5000, RunSchedulerPass(in).waitMs);
  in.now = 1000 + 30000;
  EXPECT_EQ(10000, RunSchedulerPass(in).waitMs);
  in.lockWatch = 0;
  in.screensaverMode = 2;
  EXPECT_EQ(20000, RunSchedulerPass(in).waitMs);
  in.now = 1000 + 55000;
  EXPECT_EQ(5000, RunSchedulerPass(in).waitMs);
}

TEST(SchedulerPass, LockWatchAndScreensaverMode) {
  CSchedulerInput in = Running();
  in.lockWatch = 1;
  in.screensaverOrLocked = 1;
  CSchedulerOutput out = RunSchedulerPass(in);
  EXPECT_EQ(1, out.lockState);
  EXPECT_EQ(1, out.postChange);
  EXPECT_EQ(1, out.regenerate);
  EXPECT_EQ(0, out.coverAsSource);
  EXPECT_EQ(10000, out.waitMs);
  in.coverPicture = 1;
  EXPECT_EQ(1, RunSchedulerPass(in).coverAsSource);
  EXPECT_EQ(0, RunSchedulerPass(in).restoreUserSource);
  in.lockStateBefore = 1;  // still locked: nothing new
  out = RunSchedulerPass(in);
  EXPECT_EQ(0, out.postChange);
  in.screensaverOrLocked = 0;  // unlocked
  out = RunSchedulerPass(in);
  EXPECT_EQ(0, out.lockState);
  EXPECT_EQ(1, out.regenerate);
  EXPECT_EQ(0, out.coverAsSource);
  EXPECT_EQ(1, out.restoreUserSource);
  // In mode 2 a lock transition posts without redrawing the source.
  in.screensaverMode = 2;
  out = RunSchedulerPass(in);
  EXPECT_EQ(1, out.postChange);
  EXPECT_EQ(0, out.regenerate);
  EXPECT_EQ(0, out.restoreUserSource);
  // The themes window open: no lock transition is acted on.
  in.screensaverMode = 0;
  in.themesWindowOpen = 1;
  EXPECT_EQ(0, RunSchedulerPass(in).postChange);
  // Mode 2 without the lock watch: one change per screensaver run.
  in = Running();
  in.screensaverMode = 2;
  in.screensaverOrLocked = 1;
  out = RunSchedulerPass(in);
  EXPECT_EQ(1, out.postChange);
  EXPECT_EQ(20000, out.waitMs);
  in.screensaverPasses = 1;
  EXPECT_EQ(0, RunSchedulerPass(in).postChange);
  in.screensaverOrLocked = 0;
  EXPECT_EQ(1, RunSchedulerPass(in).resetPasses);
}

TEST(SchedulerPass, NewDay) {
  CSchedulerInput in = Running();
  in.changePeriodically = 0;
  in.newDay = 1;
  EXPECT_EQ(0, RunSchedulerPass(in).postChange);  // no template waits for it
  in.dayRedraw = 1;
  const CSchedulerOutput out = RunSchedulerPass(in);
  EXPECT_EQ(1, out.postChange);
  EXPECT_EQ(1, out.regenerate);
  in.newDay = 0;  // the flag alone does nothing
  EXPECT_EQ(0, RunSchedulerPass(in).postChange);
}

TEST(ChangeJobRules, Skips) {
  CSkipInput in = {};
  int passes = 0;
  in.memoryRule = 1;
  in.memoryThreshold = 80;
  in.memoryUsage = 85.0;
  EXPECT_EQ(kSkipMemory, DecideSkip(in, &passes));
  in.memoryUsage = 50.0;
  EXPECT_EQ(kNoSkip, DecideSkip(in, &passes));
  in.cpuRule = 1;
  in.cpuThreshold = 100;
  in.cpuUsage = 100.0;  // a threshold of 100 never skips
  EXPECT_EQ(kNoSkip, DecideSkip(in, &passes));
  in.windowRule = 1;
  in.windowFound = 1;
  EXPECT_EQ(kSkipWindow, DecideSkip(in, &passes));
  // Screensaver: mode 0 skips, mode 1 counts, mode 2 once per run.
  CSkipInput saver = {};
  saver.screensaverOrLocked = 1;
  passes = 0;
  EXPECT_EQ(kSkipScreensaver, DecideSkip(saver, &passes));
  saver.screensaverMode = 2;
  EXPECT_EQ(kNoSkip, DecideSkip(saver, &passes));
  EXPECT_EQ(1, passes);
  EXPECT_EQ(kSkipScreensaver, DecideSkip(saver, &passes));
  saver.screensaverOrLocked = 0;
  EXPECT_EQ(kNoSkip, DecideSkip(saver, &passes));
  EXPECT_EQ(0, passes);
  EXPECT_NEAR(85.0, MemoryUsagePercent(100, 15), 1e-9);
  EXPECT_EQ(0.0, MemoryUsagePercent(0, 0));
  EXPECT_EQ(0.0, MemoryUsagePercent(100, 200));  // more free than there is
  char text[64];
  FormatSkipUsage(text, sizeof(text), "Skipping", "High Memory usage",
                  MemoryUsagePercent(8000, 1200));
  EXPECT_STREQ("Skipping\nHigh Memory usage: 85.00%", text);
  char shortText[6];
  FormatSkipUsage(shortText, sizeof(shortText), "Skipping", "x", 1.0);
  EXPECT_STREQ("Skipp", shortText);
}

TEST(ChangeJobRules, ListedWindows) {
  const CWindowFacts windows[] = {
      {"Media", 0},             // hidden: does not count
      {"Notepad", 1},
      {"File Explorer", 1},
      {"Test Media", 1},
  };
  const struct {
    const char* masks;
    int found;
  } cases[] = {
      {"*Explorer;*Media", 2}, {"*Media", 3},    {"*media", -1}, {"Note", 1},
      {"Media", -1},           {"*Player", -1},  {"", -1},       {"*Ex?lorer", 2},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.found, FindListedWindow(windows, 4, c.masks)) << c.masks;
  }
  EXPECT_EQ(-1, FindListedWindow(nullptr, 0, "*"));
}

TEST(ChangeJobRules, Choice) {
  EXPECT_EQ(kChoiceStop, DecideChoice(-1, 3));
  EXPECT_EQ(kChoiceShow, DecideChoice(0, 3));
  EXPECT_EQ(kChoiceShow, DecideChoice(2, 3));
  EXPECT_EQ(kChoiceCurrentAgain, DecideChoice(3, 3));
  EXPECT_EQ(kChoiceCurrentAgain, DecideChoice(-5, 3));
}

TEST(ChangeJobRules, Mode) {
  EXPECT_EQ(0, ResolveChangeMode(0, -99, 1));   // none requested: the cycle type
  EXPECT_EQ(1, ResolveChangeMode(1, -99, 1));
  EXPECT_EQ(-1, ResolveChangeMode(0, -1, 1));
  EXPECT_EQ(-2, ResolveChangeMode(0, -3, 1));   // -3 draws the source again
  EXPECT_EQ(1, ResolveChangeMode(1, -2, 0));    // without a source: the cycle type
  EXPECT_EQ(0, ResolveChangeMode(0, -3, 0));
  EXPECT_EQ(-2, ResolveChangeMode(1, -2, 1));
  EXPECT_EQ(0, ResolveChangeMode(1, 0, 1));     // random asked over a cycle type
}

TEST(ScreensaverRequest, Paths) {
  const struct {
    const char* path;
    int accepted;
  } cases[] = {
      {"C:\\users\\me\\DKSaver.bmp", 1}, {"d:\\x\\Pic.BMP", 1},
      {"C:\\a\\..\\b.bmp", 0},         {"C:\\a\\.\\b.bmp", 0},
      {"C:\\a\\b.exe", 0},              {"\\\\server\\share\\b.bmp", 0},
      {"a\\b.bmp", 0},                    {"C:b.bmp", 0},
      {"C:\\a\\\\b.bmp", 0},            {"C:/a/b.bmp", 0},
      {"C:\\a\\b.bmp\n", 0},            {"C:\\..bmp", 1},
      // parts that Windows reads as this folder or its parent
      {"C:\\vt\\...\\dots.bmp", 0},  {"C:\\vt\\. .\\b.bmp", 0},
      {"C:\\vt\\ .\\b.bmp", 0},      {"C:\\vt\\.x\\b.bmp", 1},
      {"", 0},
      // a stream of another file, and the characters names cannot hold
      {"C:\\vt\\a.txt:s.bmp", 0},   {"C:\\vt:\\s.bmp", 0},
      {"C:\\a*.bmp", 0},              {"C:\\a?.bmp", 0},
      {"C:\\a\"b.bmp", 0},           {"C:\\a<b.bmp", 0},
      {"C:\\a>b.bmp", 0},             {"C:\\a|b.bmp", 0},
      // names that open a device, not a file
      {"C:\\nul.bmp", 0},    {"C:\\x\\CON.bmp", 0},  {"C:\\x\\aux .bmp", 0},
      {"C:\\com1.a.bmp", 0}, {"C:\\Lpt9.BMP", 0},     {"C:\\conout$.bmp", 0},
      {"C:\\nul\\a.bmp", 0}, {"C:\\nuls.bmp", 1},     {"C:\\com0.bmp", 1},
      {"C:\\x\\lpt.bmp", 1}, {"C:\\a.con.bmp", 1},
  };
  for (const auto& c : cases) EXPECT_EQ(c.accepted, IsAcceptableSaverPath(c.path)) << c.path;
  EXPECT_EQ(0, IsAcceptableSaverPath(nullptr));
}

}  // namespace
