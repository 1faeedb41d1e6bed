// Calendar arithmetic on day numbers: a date is its Julian day number (the
// number of the day that begins at noon of that date), so adding days is
// adding integers. Gregorian calendar throughout. 0 stands for no date.
#ifndef PICKERS_CALENDARDAYS_H
#define PICKERS_CALENDARDAYS_H

const int kNoDay = 0;

// TRUE for a date that exists (month 1-12, day within the month, year 1 or
// later).
bool IsValidDate(int year, int month, int day);
int DaysInMonth(int year, int month);
// The day number of a date; kNoDay for one that does not exist.
int DayNumberOf(int year, int month, int day);
void DateOfDayNumber(int dayNumber, int& year, int& month, int& day);
// 1 Sunday, 2 Monday, ... 7 Saturday.
int WeekdayOf(int dayNumber);
// year x 10000 + month x 100 + day.
int DateNumberOf(int dayNumber);

#endif  // PICKERS_CALENDARDAYS_H
