/*
 * Checks the date, time and span classes against known values, through conversions in both
 * directions and through formatting and parsing. A COleDateTime is a double that counts days from
 * 30 December 1899, with the time of day as its fraction; before that day the fraction still runs
 * forwards, which is why many cases use negative dates. Failures are reported by a status or by -1
 * in the fields, and the tests check these beside the normal results. The CTime tests work on
 * whole seconds in local time.
 */
#include "classlib/Core.h"

#include <gtest/gtest.h>

#include <math.h>

namespace {

// One second as a fraction of a day, the unit of a DATE.
const double kSecond = 1.0 / 86400.0;

// Reads the six fields through their getters. A mismatch is recorded and the test goes on, so one
// bad date can show several wrong fields.
void ExpectFields(const COleDateTime& d, int y, int mo, int day, int h, int mi, int s) {
  EXPECT_EQ(d.GetYear(), y);
  EXPECT_EQ(d.GetMonth(), mo);
  EXPECT_EQ(d.GetDay(), day);
  EXPECT_EQ(d.GetHour(), h);
  EXPECT_EQ(d.GetMinute(), mi);
  EXPECT_EQ(d.GetSecond(), s);
}

}  // namespace

TEST(COleDateTime, KnownValues) {
  struct Case {
    int y, mo, d, h, mi, s;
    double date;
  } cases[] = {
      {1899, 12, 30, 0, 0, 0, 0.0},
      {1899, 12, 31, 0, 0, 0, 1.0},
      {1900, 1, 1, 0, 0, 0, 2.0},
      {1900, 1, 1, 12, 0, 0, 2.5},
      {2000, 1, 1, 0, 0, 0, 36526.0},
      {2005, 3, 7, 14, 5, 9, 38418.0 + (14 * 3600 + 5 * 60 + 9) * kSecond},
      {1899, 12, 29, 6, 0, 0, -1.25},  // before day 0 the fraction still counts forwards
      {1899, 12, 29, 18, 0, 0, -1.75},
      {1800, 1, 1, 0, 0, 0, -36522.0},
      {100, 1, 1, 0, 0, 0, -657434.0},
      {9999, 12, 31, 0, 0, 0, 2958465.0},
  };
  // Each case runs both ways: the fields must give the date, and the date given directly must give
  // the fields. 14:05:09, for example, is 50,709 seconds, or about 0.5869 of a day.
  for (const Case& c : cases) {
    COleDateTime d;
    EXPECT_EQ(d.SetDateTime(c.y, c.mo, c.d, c.h, c.mi, c.s), 0);
    EXPECT_EQ(d.GetStatus(), COleDateTime::valid);
    EXPECT_NEAR((DATE)d, c.date, 1e-9) << c.y << "-" << c.mo << "-" << c.d;
    ExpectFields(COleDateTime(c.date), c.y, c.mo, c.d, c.h, c.mi, c.s);
  }
}

TEST(COleDateTime, FieldsRoundTripOverTheWholeRange) {
  // Every field set survives fields -> DATE -> fields, and DATE -> fields
  // -> DATE gives the same date, across negative and positive dates.
  for (long long day = -657434; day <= 2958465; day += 997) {
    // Picks a varying but repeatable time of day. The remainder of a negative number is negative
    // in C++, so 86400 is added and the remainder taken again: day -1 gives -7919 and then 78481.
    int second = (int)((day * 7919 % 86400 + 86400) % 86400);
    double t = second * kSecond;
    // Before day zero the time is subtracted, since its size counts forwards from midnight: 06:00
    // on day -1 is -1.25.
    DATE date = day >= 0 ? (double)day + t : (double)day - t;
    COleDateTime d(date);
    int y = d.GetYear(), mo = d.GetMonth(), dd = d.GetDay();
    int h = d.GetHour(), mi = d.GetMinute(), s = d.GetSecond();
    // A year of -1 means that the date was refused; the other fields would then mean nothing, so
    // the test stops.
    ASSERT_NE(y, -1) << day;
    EXPECT_EQ(h * 3600 + mi * 60 + s, second) << day;
    COleDateTime back(y, mo, dd, h, mi, s);
    ASSERT_EQ(back.GetStatus(), COleDateTime::valid) << day;
    // The tolerance is about 0.09 seconds, so a result that is a whole second off fails.
    EXPECT_NEAR((DATE)back, date, 1e-6) << day;
  }
}

TEST(COleDateTime, RoundsToTheNearestSecond) {
  ExpectFields(COleDateTime(2.0 + 59.6 * kSecond), 1900, 1, 1, 0, 1, 0);
  ExpectFields(COleDateTime(2.0 + 59.4 * kSecond), 1900, 1, 1, 0, 0, 59);
  ExpectFields(COleDateTime(3.0 - 0.4 * kSecond), 1900, 1, 2, 0, 0, 0);  // rounds into the next day
  // This is day -1 at 23:59:59.7. Rounding carries it over midnight into day 0, across the change
  // of sign.
  ExpectFields(COleDateTime(-1.0 - (86400 - 0.3) * kSecond), 1899, 12, 30, 0, 0, 0);
}

TEST(COleDateTime, InvalidFieldsGiveInvalidStatus) {
  struct Case {
    int y, mo, d, h, mi, s;
  } cases[] = {
      {2005, 2, 29, 0, 0, 0}, {2005, 13, 1, 0, 0, 0}, {2005, 0, 1, 0, 0, 0},  {2005, 1, 0, 0, 0, 0},
      {2005, 4, 31, 0, 0, 0}, {2005, 1, 1, 24, 0, 0}, {2005, 1, 1, 0, 60, 0}, {2005, 1, 1, 0, 0, 60},
      {2005, 1, 1, -1, 0, 0}, {99, 1, 1, 0, 0, 0},    {10000, 1, 1, 0, 0, 0},
  };
  // Each case puts one field just outside its range, such as hour 24 or year 99. The call returns
  // 1, the fields read as -1 and the text is a fixed message.
  for (const Case& c : cases) {
    COleDateTime d;
    EXPECT_EQ(d.SetDateTime(c.y, c.mo, c.d, c.h, c.mi, c.s), 1) << c.y << "-" << c.mo << "-" << c.d;
    EXPECT_EQ(d.GetStatus(), COleDateTime::invalid);
    EXPECT_EQ(d.GetYear(), -1);
    EXPECT_STREQ(d.Format("%Y"), "Invalid DateTime");
  }
  COleDateTime leap;
  EXPECT_EQ(leap.SetDate(2004, 2, 29), 0);
  EXPECT_EQ(leap.SetDate(1900, 2, 29), 1);  // not a leap year
  EXPECT_EQ(leap.SetDate(2000, 2, 29), 0);
  // A DATE outside the range has no fields.
  EXPECT_EQ(COleDateTime(3e6).GetYear(), -1);
  // Ordered comparisons with NaN are false, so a range check has to be written in a way that still
  // turns it away.
  EXPECT_EQ(COleDateTime(NAN).GetDay(), -1);
  COleDateTime nothing;
  // The null status gives an empty text, unlike the message for an invalid date.
  nothing.SetStatus(COleDateTime::null);
  EXPECT_STREQ(nothing.Format("%Y"), "");
}

TEST(COleDateTime, DayOfWeekAndYear) {
  EXPECT_EQ(COleDateTime(0.0).GetDayOfWeek(), 7);  // 30 Dec 1899 was a Saturday
  EXPECT_EQ(COleDateTime(1.0).GetDayOfWeek(), 1);
  // The whole part is cut towards zero, giving day -1, a Friday. Rounding down to -2 would give
  // Thursday.
  EXPECT_EQ(COleDateTime(-1.25).GetDayOfWeek(), 6);
  COleDateTime d(2005, 3, 7, 14, 5, 9);
  EXPECT_EQ(d.GetDayOfWeek(), 2);  // Monday
  // 31 days of January, 28 of February and 7 of March make 66.
  EXPECT_EQ(d.GetDayOfYear(), 66);
  EXPECT_EQ(COleDateTime(2004, 12, 31, 0, 0, 0).GetDayOfYear(), 366);
  EXPECT_EQ(COleDateTime(2005, 1, 1, 0, 0, 0).GetDayOfYear(), 1);
}

TEST(COleDateTime, SetDateAndSetTime) {
  COleDateTime d;
  d.SetDate(2005, 3, 7);
  ExpectFields(d, 2005, 3, 7, 0, 0, 0);
  EXPECT_EQ((DATE)d, 38418.0);
  // Setting a time replaces the whole value: the date goes back to day zero and 6:30 becomes 6.5 /
  // 24.
  d.SetTime(6, 30, 0);
  ExpectFields(d, 1899, 12, 30, 6, 30, 0);
  EXPECT_NEAR((DATE)d, 0.2708333333, 1e-9);
}

TEST(COleDateTime, Format) {
  COleDateTime d(2005, 3, 7, 14, 5, 9);
  struct Case {
    const char* format;
    const char* expected;
  } cases[] = {
      {"%d.%m.%Y %H:%M:%S", "07.03.2005 14:05:09"},
      {"%A %a %B %b", "Monday Mon March Mar"},
      {"%j %y %I %p %w", "066 05 02 PM 1"},
      {"%#d.%#m.%Y %#H:%M", "7.3.2005 14:05"},
      {"%x %X", "03/07/05 14:05:09"},
      {"100%% %q", "100% %q"},
      {"", ""},
  };
  // The # flag drops leading zeros, and an unknown conversion such as %q comes out unchanged.
  for (const Case& c : cases) EXPECT_STREQ(d.Format(c.format), c.expected) << c.format;
  // Midnight is 12 AM on the twelve-hour clock. 1 January 1900 was a Monday, so it opens week 1
  // when weeks start on Monday but is still in week 0 when they start on Sunday.
  EXPECT_STREQ(COleDateTime(1900, 1, 1, 0, 0, 0).Format("%I %p %U %W"), "12 AM 00 01");
  EXPECT_STREQ(COleDateTime(-1.25).Format("%Y-%m-%d %H:%M"), "1899-12-29 06:00");
}

TEST(COleDateTime, ComparisonsFollowTimeAlsoBeforeDayZero) {
  // Both are on 29 December 1899, at 06:00 and 18:00, so comparing the raw numbers would put them
  // in the wrong order.
  COleDateTime morning(-1.25), evening(-1.75), dayZero(0.0);
  EXPECT_TRUE(morning < evening);  // numerically -1.25 > -1.75
  EXPECT_TRUE(evening < dayZero);
  EXPECT_TRUE(evening > morning);
  EXPECT_TRUE(morning <= morning && morning >= morning);
  EXPECT_TRUE(COleDateTime(2.5) == COleDateTime(1900, 1, 1, 12, 0, 0));
  EXPECT_TRUE(COleDateTime(2.5) != COleDateTime(2.25));
}

TEST(COleDateTimeSpan, ArithmeticAndParts) {
  COleDateTime a(2005, 3, 7, 6, 0, 0), b(2005, 3, 8, 18, 0, 0);
  COleDateTimeSpan span = b - a;
  EXPECT_DOUBLE_EQ(span.m_span, 1.5);
  EXPECT_EQ(span.GetDays(), 1);
  // The hours left over after whole days; the totals below count the full span, 1.5 days or 36
  // hours.
  EXPECT_EQ(span.GetHours(), 12);
  EXPECT_EQ(span.GetTotalHours(), 36.0);
  EXPECT_EQ(span.GetTotalMinutes(), 2160.0);
  EXPECT_EQ(span.GetTotalSeconds(), 129600.0);
  EXPECT_TRUE(a + span == b);
  EXPECT_TRUE(b - span == a);
  EXPECT_EQ((a - b).GetTotalHours(), -36.0);

  COleDateTimeSpan parts(2, 3, 4, 5);
  EXPECT_EQ(parts.GetDays(), 2);
  EXPECT_EQ(parts.GetHours(), 3);
  EXPECT_EQ(parts.GetMinutes(), 4);
  EXPECT_EQ(parts.GetSeconds(), 5);
  EXPECT_EQ(parts.GetTotalSeconds(), 2 * 86400.0 + 3 * 3600 + 4 * 60 + 5);
  COleDateTimeSpan quarter(0, 0, 45, 0);
  EXPECT_EQ(quarter.GetTotalHours(), 0.0);  // whole units only
  EXPECT_EQ(quarter.GetTotalMinutes(), 45.0);
  EXPECT_TRUE(quarter < parts);
  EXPECT_TRUE(parts - parts == COleDateTimeSpan(0.0));
  COleDateTimeSpan sum = quarter;
  sum += quarter;
  EXPECT_EQ(sum.GetTotalMinutes(), 90.0);
  // The sign goes to the parts as well: minus 90 minutes is -1 hour and -30 minutes.
  EXPECT_EQ((-sum).GetMinutes(), -30);

  // Across day zero the result keeps the OLE convention.
  COleDateTime t = COleDateTime(0.25) - COleDateTimeSpan(0.5);
  EXPECT_DOUBLE_EQ((DATE)t, -1.75);
  ExpectFields(t, 1899, 12, 29, 18, 0, 0);
  EXPECT_DOUBLE_EQ((DATE)(t + COleDateTimeSpan(0.5)), 0.25);
  // The difference is measured along real time, half a day; subtracting the raw numbers would give
  // 2.
  EXPECT_DOUBLE_EQ((COleDateTime(0.25) - COleDateTime(-1.75)).m_span, 0.5);

  COleDateTime bad;
  bad.SetStatus(COleDateTime::invalid);
  // An operand that is not valid makes the result invalid, for a date and for a span.
  EXPECT_EQ((bad + span).GetStatus(), COleDateTime::invalid);
  EXPECT_EQ((bad - a).GetStatus(), COleDateTimeSpan::invalid);
}

TEST(COleDateTime, ParseDateTime) {
  COleDateTime d;
  EXPECT_TRUE(d.ParseDateTime("2005-03-07 14:05:09"));
  EXPECT_EQ(d.GetStatus(), COleDateTime::valid);
  ExpectFields(d, 2005, 3, 7, 14, 5, 9);
  EXPECT_TRUE(d.ParseDateTime("14:05"));
  // A text with only a time lands on day zero.
  ExpectFields(d, 1899, 12, 30, 14, 5, 0);
  EXPECT_TRUE(d.ParseDateTime("2005-03-07"));
  ExpectFields(d, 2005, 3, 7, 0, 0, 0);
  EXPECT_TRUE(d.ParseDateTime("2005-03-07 14:05:09", VAR_DATEVALUEONLY));
  ExpectFields(d, 2005, 3, 7, 0, 0, 0);
  EXPECT_TRUE(d.ParseDateTime("2005-03-07 14:05:09", VAR_TIMEVALUEONLY));
  // The date part is dropped, leaving only the fraction of a day.
  EXPECT_LT((DATE)d, 1.0);
  EXPECT_EQ(d.GetHour(), 14);

  const char* bad[] = {"", "   ", "not a date", "2005-02-30", "25:00", "2005-03-07 14:05:09 garbage"};
  for (const char* text : bad) {
    // Starts each round from a valid date, so the invalid status can only come from the failed
    // parse.
    d.SetDate(2001, 1, 1);
    EXPECT_FALSE(d.ParseDateTime(text)) << text;
    EXPECT_EQ(d.GetStatus(), COleDateTime::invalid) << text;
  }
  EXPECT_FALSE(d.ParseDateTime(NULL));
}

#ifndef _WIN32
// With slashes the month comes first, with dots the day, so 3/7 and 7.3 are both 7 March.
// Two-digit years give 1999 for 99 and 2005 for 05, and 12 am is hour 0.
TEST(COleDateTime, ParseNumericForms) {
  COleDateTime d;
  EXPECT_TRUE(d.ParseDateTime("3/7/2005 2:05:09 PM"));
  ExpectFields(d, 2005, 3, 7, 14, 5, 9);
  EXPECT_TRUE(d.ParseDateTime("7.3.2005 14:5:9"));
  ExpectFields(d, 2005, 3, 7, 14, 5, 9);
  EXPECT_TRUE(d.ParseDateTime("12/31/99 12:00 am"));
  ExpectFields(d, 1999, 12, 31, 0, 0, 0);
  EXPECT_TRUE(d.ParseDateTime("1/2/05"));
  ExpectFields(d, 2005, 1, 2, 0, 0, 0);
  // An hour above 12 contradicts PM, and a date without a year is not accepted.
  EXPECT_FALSE(d.ParseDateTime("13:00 PM"));
  EXPECT_FALSE(d.ParseDateTime("1/2"));
}
#endif

TEST(COleDateTime, CurrentTimeIsValidAndRecent) {
  COleDateTime now = COleDateTime::GetCurrentTime();
  EXPECT_EQ(now.GetStatus(), COleDateTime::valid);
  EXPECT_GE(now.GetYear(), 2020);
  CTime ctNow = CTime::GetCurrentTime();
  COleDateTime fromTime(ctNow.GetTime());
  // Both clocks must use the same zone: outside UTC, mixing local and universal time would put
  // them hours apart.
  EXPECT_LT(fabs((fromTime - now).GetTotalSeconds()), 5.0);
}

TEST(CTime, FieldsFormatAndArithmetic) {
  CTime t(2005, 1, 10, 14, 5, 9);
  ASSERT_NE(t.GetTime(), (time_t)-1);
  EXPECT_EQ(t.GetYear(), 2005);
  EXPECT_EQ(t.GetMonth(), 1);
  EXPECT_EQ(t.GetDay(), 10);
  EXPECT_EQ(t.GetHour(), 14);
  EXPECT_EQ(t.GetMinute(), 5);
  EXPECT_EQ(t.GetSecond(), 9);
  EXPECT_EQ(t.GetDayOfWeek(), 2);  // Monday
  EXPECT_STREQ(t.Format("%d.%m.%Y %H:%M:%S"), "10.01.2005 14:05:09");
  EXPECT_STREQ(t.Format("%A, %B %#d"), "Monday, January 10");
  EXPECT_STREQ(t.Format("%j"), "010");

  // Adds 1 day, 2 hours, 3 minutes and 4 seconds: 14:05:09 on the 10th becomes 16:08:13 on the
  // 11th.
  CTime later = t + CTimeSpan(1, 2, 3, 4);
  EXPECT_STREQ(later.Format("%d %H:%M:%S"), "11 16:08:13");
  CTimeSpan span = later - t;
  EXPECT_EQ(span.GetDays(), 1);
  EXPECT_EQ(span.GetHours(), 2);
  EXPECT_EQ(span.GetMinutes(), 3);
  EXPECT_EQ(span.GetSeconds(), 4);
  // 86,400 + 7,200 + 180 + 4 seconds; the whole minutes in that are 1,563, with 4 seconds dropped.
  EXPECT_EQ(span.GetTotalSeconds(), 93784);
  EXPECT_EQ(span.GetTotalMinutes(), 1563);
  EXPECT_TRUE(later > t && t < later && t != later);
  later -= span;
  EXPECT_TRUE(later == t);

  // The C function mktime would carry 30 February over into March; the constructor gives -1
  // instead.
  EXPECT_EQ(CTime(2005, 2, 30, 0, 0, 0).GetTime(), (time_t)-1);
  EXPECT_EQ(CTime(2005, 1, 1, 24, 0, 0).GetTime(), (time_t)-1);
  CTime now = CTime::GetCurrentTime();
  EXPECT_LE(llabs((long long)(now.GetTime() - time(NULL))), 2);
}

#ifdef _WIN32
TEST(CTime, FromFileTimeIsTheSameInstant) {
  time_t t = 1110204309;  // 7 Mar 2005 14:05:09 UTC
  // A file time counts 100-nanosecond ticks from 1601, which is 11,644,473,600 seconds before
  // 1970.
  ULONGLONG ticks = ((ULONGLONG)t + 11644473600ULL) * 10000000ULL;
  FILETIME ft;
  ft.dwLowDateTime = (DWORD)ticks;
  ft.dwHighDateTime = (DWORD)(ticks >> 32);
  EXPECT_EQ(CTime(ft).GetTime(), t);
  SYSTEMTIME st = {};
  st.wYear = 2005;
  st.wMonth = 1;
  st.wDay = 10;
  st.wHour = 14;
  st.wMinute = 5;
  st.wSecond = 9;
  // The fields are taken as local time, so formatting gives them back unshifted in whatever zone
  // the test runs.
  EXPECT_STREQ(CTime(st).Format("%Y-%m-%d %H:%M:%S"), "2005-01-10 14:05:09");
}

TEST(COleDateTime, SystemTimeRoundTrip) {
  COleDateTime d(2005, 3, 7, 14, 5, 9);
  SYSTEMTIME st;
  ASSERT_TRUE(d.GetAsSystemTime(st));
  EXPECT_EQ(st.wYear, 2005);
  EXPECT_EQ(st.wMonth, 3);
  EXPECT_EQ(st.wDay, 7);
  EXPECT_EQ(st.wDayOfWeek, 1);  // Monday, counted from Sunday = 0
  EXPECT_EQ(st.wHour, 14);
  EXPECT_EQ(st.wSecond, 9);
  COleDateTime back(st);
  EXPECT_TRUE(back == d);
  FILETIME ft;
  ASSERT_TRUE(SystemTimeToFileTime(&st, &ft));
  EXPECT_TRUE(COleDateTime(ft) == d);  // a file time is taken as it is, without a zone
  COleDateTime bad;
  bad.SetStatus(COleDateTime::invalid);
  EXPECT_FALSE(bad.GetAsSystemTime(st));
}
#endif
