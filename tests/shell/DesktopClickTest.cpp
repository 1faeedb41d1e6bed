/*
 * Checks the decision on what a double click or a hover on the desktop does, as a pure function of
 * its input, so no window or mouse is needed. Each table row builds a click, hands it with its
 * zones to DecideDesktopClick and compares both results: the outcome and the zone index. A second
 * test calls the zone lookup directly for a null array, duplicate rectangles and an edge.
 */
#include "shell/DesktopClick.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Rows are brace-initialised by position, so a field moved or inserted here shifts the meaning of
// every row.
struct ClickCase {
  const char* what;
  CDesktopClick click;
  std::vector<CZoneBox> zones;
  DesktopClickOutcome outcome;
  // Index into zones of the zone to run, or -1 when the outcome is not kClickZone.
  int zone;
};

// The empty braces zero the other fields, so a row states only the flags that differ from a plain
// double click.
CDesktopClick DoubleClickAt(int x, int y) {
  CDesktopClick click = {};
  click.x = x;
  click.y = y;
  return click;
}

// Works on its own copy of the click. The plain function pointer accepts only lambdas that capture
// nothing.
CDesktopClick With(CDesktopClick click, void (*change)(CDesktopClick&)) {
  change(click);
  return click;
}

const CZoneBox kLeft = {0, 0, 100, 100};
// Shares the square from 50 to 100 with kLeft: (75, 75) lies in both, (25, 75) in kLeft alone.
const CZoneBox kOverlap = {50, 50, 150, 150};

TEST(DesktopClick, Table) {
  // Rows that expect -1 at (20, 20) still pass kLeft, which holds that point, so they prove that
  // the flag outranks the zone.
  const ClickCase cases[] = {
      {"inside one zone", DoubleClickAt(20, 20), {kLeft}, kClickZone, 0},
      {"overlap: the zone added last wins", DoubleClickAt(75, 75), {kLeft, kOverlap}, kClickZone, 1},
      {"overlap, outside the later zone", DoubleClickAt(25, 75), {kLeft, kOverlap}, kClickZone, 0},
      {"the right edge is outside", DoubleClickAt(100, 50), {kLeft}, kClickNewNote, -1},
      {"the top edge is outside", DoubleClickAt(50, 0), {kLeft}, kClickNewNote, -1},
      {"no zone: a new note", DoubleClickAt(500, 500), {}, kClickNewNote, -1},
      {"no zone while a change job runs: the balloon",
       With(DoubleClickAt(500, 500), [](CDesktopClick& c) { c.changeJobRunning = 1; }), {},
       kClickBusyBalloon, -1},
      {"no zone with notes off: nothing",
       With(DoubleClickAt(500, 500), [](CDesktopClick& c) { c.notesDisabled = 1; }), {},
       kClickNothing, -1},
      {"a zone is still run with notes off",
       With(DoubleClickAt(20, 20), [](CDesktopClick& c) { c.notesDisabled = 1; }), {kLeft},
       kClickZone, 0},
      {"lParam not 0 is ignored",
       With(DoubleClickAt(20, 20), [](CDesktopClick& c) { c.lParam = 1; }), {kLeft},
       kClickNothing, -1},
      {"lParam not 0 makes no note",
       With(DoubleClickAt(500, 500), [](CDesktopClick& c) { c.lParam = 7; }), {}, kClickNothing,
       -1},
      {"another program's wallpaper: not ours",
       With(DoubleClickAt(20, 20), [](CDesktopClick& c) { c.foreignWallpaper = 1; }), {kLeft},
       kClickIgnored, -1},
      {"zones skipped before the first own wallpaper",
       With(DoubleClickAt(20, 20), [](CDesktopClick& c) { c.skipZones = 1; }), {kLeft},
       kClickNewNote, -1},
      {"Shift asked, not held",
       With(DoubleClickAt(20, 20), [](CDesktopClick& c) { c.modifierOption = 1; }), {kLeft},
       kClickNothing, -1},
      {"Shift asked and held",
       With(DoubleClickAt(20, 20), [](CDesktopClick& c) { c.modifierOption = 1; c.shiftDown = 1; }),
       {kLeft}, kClickZone, 0},
      {"Ctrl asked, Shift held",
       With(DoubleClickAt(500, 500), [](CDesktopClick& c) { c.modifierOption = 2; c.shiftDown = 1; }),
       {}, kClickNothing, -1},
      {"Ctrl asked and held",
       With(DoubleClickAt(500, 500), [](CDesktopClick& c) { c.modifierOption = 2; c.ctrlDown = 1; }),
       {}, kClickNewNote, -1},
      {"Alt asked, not held",
       With(DoubleClickAt(20, 20), [](CDesktopClick& c) { c.modifierOption = 3; c.ctrlDown = 1; }),
       {kLeft}, kClickNothing, -1},
      {"Alt asked and held",
       With(DoubleClickAt(20, 20), [](CDesktopClick& c) { c.modifierOption = 3; c.altDown = 1; }),
       {kLeft}, kClickZone, 0},
      {"hover ignores the modifier",
       With(DoubleClickAt(20, 20), [](CDesktopClick& c) { c.hover = 1; c.modifierOption = 2; }),
       {kLeft}, kClickZone, 0},
      {"hover without a zone makes no note",
       With(DoubleClickAt(500, 500), [](CDesktopClick& c) { c.hover = 1; }), {}, kClickNothing, -1},
  };
  for (const ClickCase& c : cases) {
    // 99 is no expected value, so a call that leaves zone unwritten fails even where -1 is due.
    int zone = 99;
    EXPECT_EQ(c.outcome, DecideDesktopClick(c.click, c.zones.data(), (int)c.zones.size(), &zone))
        << c.what;
    EXPECT_EQ(c.zone, zone) << c.what;
  }
}

TEST(DesktopClick, FindZoneAtTakesNoZones) {
  // The count of 3 makes the null pointer itself decide; a count of 0 would give -1 without
  // testing it.
  EXPECT_EQ(-1, FindZoneAt(nullptr, 3, 1, 1));
  const CZoneBox same[] = {kLeft, kLeft};
  EXPECT_EQ(1, FindZoneAt(same, 2, 10, 10));  // two zones on one rectangle: the later
  // x = 0 is on the left edge while y = 10 is well inside, so the left edge alone excludes the
  // point.
  EXPECT_EQ(-1, FindZoneAt(same, 2, 0, 10));
}

}  // namespace
