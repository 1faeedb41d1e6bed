/*
 * Converts between Gregorian dates and day numbers in integer arithmetic, relying on division that
 * drops the remainder.
 */
#include "pickers/CalendarDays.h"

namespace {

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

}  // namespace

int DaysInMonth(int year, int month) {
  static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

bool IsValidDate(int year, int month, int day) {
  return year >= 1 && year <= 99999 && month >= 1 && month <= 12 && day >= 1 &&
         day <= DaysInMonth(year, month);
}

int DayNumberOf(int year, int month, int day) {
  if (!IsValidDate(year, month, day)) return kNoDay;
  // The usual conversion with March as the first month of the year.
  const int a = (14 - month) / 12;
  // January and February count as months 10 and 11 of the year before, which puts the leap day
  // last: 1 January 2000 gives y 6799, m 10 and day number 2451545.
  const int y = year + 4800 - a;
  const int m = month + 12 * a - 3;
  return day + (153 * m + 2) / 5 + 365 * y + y / 4 - y / 100 + y / 400 - 32045;
}

void DateOfDayNumber(int dayNumber, int& year, int& month, int& day) {
  const int a = dayNumber + 32044;
  const int b = (4 * a + 3) / 146097;
  const int c = a - 146097 * b / 4;
  const int d = (4 * c + 3) / 1461;
  const int e = c - 1461 * d / 4;
  const int m = (5 * e + 2) / 153;
  day = e - (153 * m + 2) / 5 + 1;
  // m / 10 is 1 only for January and February, which undoes that shift of month and year.
  month = m + 3 - 12 * (m / 10);
  year = 100 * b + d - 4800 + m / 10;
}

int WeekdayOf(int dayNumber) { return (dayNumber + 1) % 7 + 1; }

int DateNumberOf(int dayNumber) {
  int year, month, day;
  DateOfDayNumber(dayNumber, year, month, day);
  // For dates that IsValidDate accepts the largest result is 999991231, which fits a 32-bit int.
  return year * 10000 + month * 100 + day;
}
