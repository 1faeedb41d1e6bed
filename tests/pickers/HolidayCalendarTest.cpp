/*
 * Checks the path from day numbers through holiday rules to the bold days and tooltips of a range
 * of months. Season rules find an instant in UTC and pass it through the calendar's converter, so
 * the tests install fixed offsets to be independent of the machine's zone. Entries show up in the
 * states and tooltips once ComputeDayStates runs after they are added.
 */
#include "pickers/HolidayCalendar.h"

#include <gtest/gtest.h>

#include <math.h>

#include "pickers/CalendarDays.h"

namespace {

int D(int year, int month, int day) { return DayNumberOf(year, month, day); }

// Fixed offsets from UTC for the season days.
bool ShiftBy(int minutes, int& year, int& month, int& day, int& hour, int& minute) {
  int dayNumber = DayNumberOf(year, month, day);
  // Counting minutes from midnight lets a shift carry into the date. 00:57 on 21 June moved by
  // -120 gives -63, which becomes 1377 on the day before, 22:57 on 20 June.
  int total = hour * 60 + minute + minutes;
  while (total < 0) total += 1440, --dayNumber;
  while (total >= 1440) total -= 1440, ++dayNumber;
  DateOfDayNumber(dayNumber, year, month, day);
  hour = total / 60;
  minute = total % 60;
  return true;
}
bool Utc(int& y, int& m, int& d, int& h, int& n) { return ShiftBy(0, y, m, d, h, n); }
bool OneHourAhead(int& y, int& m, int& d, int& h, int& n) { return ShiftBy(60, y, m, d, h, n); }
bool TwoHoursBehind(int& y, int& m, int& d, int& h, int& n) { return ShiftBy(-120, y, m, d, h, n); }

}  // namespace

TEST(CalendarDays, DayNumbersAndWeekdays) {
  // These are Julian day numbers, whole at noon, so the season instants below subtract 0.5 to
  // count from midnight.
  EXPECT_EQ(2451545, D(2000, 1, 1));
  int y, m, d;
  DateOfDayNumber(D(2004, 2, 29) + 1, y, m, d);
  EXPECT_EQ(20040301, y * 10000 + m * 100 + d);
  EXPECT_EQ(1, WeekdayOf(D(2004, 11, 28)));  // Sunday
  EXPECT_EQ(7, WeekdayOf(D(2004, 12, 25)));  // Saturday
  EXPECT_EQ(kNoDay, D(2005, 2, 29));
  EXPECT_EQ(kNoDay, D(2005, 13, 1));
}

TEST(HolidayCalendar, Rules) {
  CHolidayCalendar calendar;
  calendar.SetLocalTimeConverter(Utc);
  // Three numbers are month, weekday (1 is Sunday) and occurrence: 11,5,4 is the fourth Thursday
  // of November. A date with two numbers counts weekdays from that date, backwards when the
  // weekday is negative: 1225 -1,4 passes the Sundays 19, 12 and 5 December and ends on 28
  // November. Impossible dates, weekdays and occurrences give kNoDay.
  const struct {
    const char* rule;
    int year;
    int expected;
  } cases[] = {
      {"E", 2004, D(2004, 4, 11)},         {"E-2", 2004, D(2004, 4, 9)},
      {"E+1", 2004, D(2004, 4, 12)},       {"E+49", 2004, D(2004, 5, 30)},
      {"E", 2000, D(2000, 4, 23)},         {"E", 2019, D(2019, 4, 21)},
      {"E", 2038, D(2038, 4, 25)},         {"A", 2004, D(2004, 11, 28)},
      {"A", 2005, D(2005, 11, 27)},        {"A+7", 2004, D(2004, 12, 5)},
      {"A-3", 2004, D(2004, 11, 25)},      {"5,2,5", 2004, D(2004, 5, 31)},
      {"5,2,5", 2005, D(2005, 5, 30)},     {"11,5,4", 2004, D(2004, 11, 25)},
      {"1225 -1,4", 2004, D(2004, 11, 28)}, {"0101 2,1", 2004, D(2004, 1, 5)},
      {"1225 1,1", 2004, D(2004, 12, 26)}, {"SP", 2004, D(2004, 3, 20)},
      {"SU", 2004, D(2004, 6, 21)},        {"AU", 2004, D(2004, 9, 22)},
      {"WI", 2004, D(2004, 12, 21)},       {"X", 2004, kNoDay},
      {"13,1,1", 2004, kNoDay},            {"1301 1,1", 2004, kNoDay},
      {"0101 8,1", 2004, kNoDay},          {"0101 0,1", 2004, kNoDay},
      {"5,2,6", 2004, kNoDay},             {"5,2", 2004, kNoDay},
      {"0230 1,1", 2004, kNoDay},          {"", 2004, kNoDay},
  };
  for (const auto& c : cases) EXPECT_EQ(c.expected, calendar.HolidayRule(c.rule, c.year)) << c.rule;
}

TEST(HolidayCalendar, SeasonInstants) {
  // June solstice 00:57 and September equinox 16:31 (dynamical time).
  EXPECT_NEAR(D(2004, 6, 21) - 0.5 + 57 / 1440.0, CHolidayCalendar::GetSeasonInstant(2004, 1),
              2 / 1440.0);
  // Seasons are numbered from 0 for March to 3 for December. The tolerance of two minutes covers
  // the gap of about one minute between dynamical time and UTC.
  EXPECT_NEAR(D(2004, 9, 22) - 0.5 + (16 * 60 + 31) / 1440.0,
              CHolidayCalendar::GetSeasonInstant(2004, 2), 2 / 1440.0);
  // 2004: March equinox about 06:49 UTC on 20 March, December solstice
  // about 12:42 UTC on 21 December.
  EXPECT_NEAR(D(2004, 3, 20) - 0.5 + (6 * 60 + 49) / 1440.0,
              CHolidayCalendar::GetSeasonInstant(2004, 0), 2 / 1440.0);
  EXPECT_NEAR(D(2004, 12, 21) - 0.5 + (12 * 60 + 42) / 1440.0,
              CHolidayCalendar::GetSeasonInstant(2004, 3), 2 / 1440.0);
}

TEST(HolidayCalendar, SeasonDaysAreLocalDates) {
  CHolidayCalendar ahead;
  ahead.SetLocalTimeConverter(OneHourAhead);
  EXPECT_EQ(D(2004, 3, 20), ahead.HolidayRule("SP", 2004));
  EXPECT_EQ(D(2004, 12, 21), ahead.HolidayRule("WI", 2004));
  // The June solstice of 2004 came at about 00:57 UTC on 21 June.
  CHolidayCalendar behind;
  behind.SetLocalTimeConverter(TwoHoursBehind);
  EXPECT_EQ(20, behind.GetSeasonDay(2004, 1));
  EXPECT_EQ(21, ahead.GetSeasonDay(2004, 1));
}

TEST(HolidayCalendar, DayStatesAndTooltips) {
  CHolidayCalendar calendar;
  calendar.SetLocalTimeConverter(Utc);
  // Without entries only Sundays are bold.
  calendar.ComputeDayStates(2004, 11, 3, TRUE);
  ASSERT_EQ(3, calendar.GetDayStateCount());
  // Bit 0 is day 1, so 7 November sets bit 6, 0x40.
  EXPECT_EQ(0x08102040u, calendar.GetDayStates()[0]);  // 7, 14, 21, 28 November
  EXPECT_EQ(0x02040810u, calendar.GetDayStates()[1]);  // 5, 12, 19, 26 December
  EXPECT_EQ(0x20408102u, calendar.GetDayStates()[2]);  // 2, 9, 16, 23, 30 January 2005
  CString tip;
  EXPECT_FALSE(calendar.GetTooltip(20041225, tip));

  calendar.AddEntry(kFixedHolidays, "1225", "Christmas");
  calendar.AddEntry(kFixedHolidays, "1124", "");           // bold, no tooltip
  calendar.AddEntry(kFixedHolidays, "1301", "Nothing");    // no such month
  // The date itself does not count: 25 December 2004 is a Saturday, yet the first Saturday back is
  // the 18th.
  calendar.AddEntry(kMovableNamedDays, "1225 -7,1", "Named before Christmas");
  calendar.AddEntry(kFixedNamedDays, "1225", "Named day");
  calendar.AddEntry(kMovableHolidays, "a", "Advent 1");
  calendar.AddEntry(kMovableHolidays, "1,2,1", "First Monday");  // lies in 2005
  calendar.AddEntry(kMovableHolidays, "X", "Nothing");
  calendar.ComputeDayStates(2004, 11, 3, TRUE);
  EXPECT_EQ(0x08102040u | (1u << 23), calendar.GetDayStates()[0]);
  // Only Christmas adds a bit here. The named day on the 18th gets a tooltip but leaves bit 17
  // clear.
  EXPECT_EQ(0x02040810u | (1u << 24), calendar.GetDayStates()[1]);
  // The range runs into January, so the movable rule is worked out for 2005 as well and marks 3
  // January, bit 2.
  EXPECT_EQ(0x20408102u | (1u << 2), calendar.GetDayStates()[2]);
  EXPECT_TRUE(calendar.GetTooltip(20041225, tip));
  EXPECT_STREQ("Christmas\r\nNamed day", tip);
  EXPECT_TRUE(calendar.GetTooltip(20041128, tip));
  EXPECT_STREQ("Advent 1", tip);
  EXPECT_TRUE(calendar.GetTooltip(20041218, tip));
  EXPECT_STREQ("Named before Christmas", tip);
  EXPECT_TRUE(calendar.GetTooltip(20050103, tip));
  EXPECT_STREQ("First Monday", tip);
  EXPECT_FALSE(calendar.GetTooltip(20041124, tip));

  // A later range replaces the tooltips when asked to clear them.
  calendar.ComputeDayStates(2005, 3, 1, TRUE);
  EXPECT_FALSE(calendar.GetTooltip(20041225, tip));
  // A range of 0 months is accepted and empties the states of the previous call.
  calendar.ComputeDayStates(2005, 3, 0, TRUE);
  EXPECT_EQ(0, calendar.GetDayStateCount());
}
