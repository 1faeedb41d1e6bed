// The season days under the system's own time-zone rules. The test script
// runs this with TZ=Etc/GMT-1 (one hour ahead of UTC) as well as in UTC.
#include <gtest/gtest.h>

#include <stdlib.h>

#include "pickers/CalendarDays.h"
#include "pickers/HolidayCalendar.h"

TEST(SeasonZone, SystemZoneGivesTheLocalDay) {
  TIME_ZONE_INFORMATION zone = {};
  GetTimeZoneInformation(&zone);
  CHolidayCalendar calendar;
  EXPECT_EQ(DayNumberOf(2004, 3, 20), calendar.HolidayRule("SP", 2004));
  EXPECT_EQ(DayNumberOf(2004, 12, 21), calendar.HolidayRule("WI", 2004));
  // The June solstice at 00:57 UTC on 21 June 2004: 20 June west of UTC
  // by an hour or more, 21 June from UTC eastwards.
  EXPECT_EQ(zone.Bias >= 60 ? 20 : 21, calendar.GetSeasonDay(2004, 1)) << "bias " << zone.Bias;
  printf("time-zone bias %ld minutes\n", (long)zone.Bias);
}
