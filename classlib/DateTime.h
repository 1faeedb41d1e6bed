// Dates and times.
//
// CTime / CTimeSpan: seconds since 1 Jan 1970 (time_t), in local time.
// COleDateTime / COleDateTimeSpan: the OLE automation date, days since
// 30 Dec 1899 as a double, the fraction being the time of day. For dates
// before that day the integer part counts backwards but the fraction still
// counts forwards (-1.25 is 29 Dec 1899 06:00); comparisons and arithmetic
// take this into account. Fields are rounded to the nearest second. Valid
// years are 100..9999.
//
// Format takes strftime codes (%a %A %b %B %c %d %H %I %j %m %M %p %S %U
// %w %W %x %X %y %Y %% and the '#' flag that drops leading zeros) and gives
// English names and C-locale forms on every platform, so output does not
// depend on the machine.
#include "classlib/Core.h"

#ifndef CLASSLIB_DATETIME_H
#define CLASSLIB_DATETIME_H

#include <time.h>

#ifndef _WIN32
#ifndef LANG_USER_DEFAULT
#define LANG_USER_DEFAULT 0x0400
#endif
#ifndef VAR_TIMEVALUEONLY
#define VAR_TIMEVALUEONLY 0x00000001
#endif
#ifndef VAR_DATEVALUEONLY
#define VAR_DATEVALUEONLY 0x00000002
#endif
#endif

class CTimeSpan {
 public:
  CTimeSpan() : m_timeSpan(0) {}
  CTimeSpan(time_t seconds) : m_timeSpan(seconds) {}
  CTimeSpan(LONG days, int hours, int minutes, int seconds);

  LONG GetDays() const { return (LONG)(m_timeSpan / 86400); }
  LONG GetTotalHours() const { return (LONG)(m_timeSpan / 3600); }
  int GetHours() const { return (int)(GetTotalHours() - GetDays() * 24); }
  LONG GetTotalMinutes() const { return (LONG)(m_timeSpan / 60); }
  int GetMinutes() const { return (int)(GetTotalMinutes() - GetTotalHours() * 60); }
  LONG GetTotalSeconds() const { return (LONG)m_timeSpan; }
  int GetSeconds() const { return (int)(GetTotalSeconds() - GetTotalMinutes() * 60); }
  time_t GetTimeSpan() const { return m_timeSpan; }

  CTimeSpan operator-(CTimeSpan other) const { return CTimeSpan(m_timeSpan - other.m_timeSpan); }
  CTimeSpan operator+(CTimeSpan other) const { return CTimeSpan(m_timeSpan + other.m_timeSpan); }
  CTimeSpan operator-() const { return CTimeSpan(-m_timeSpan); }
  const CTimeSpan& operator+=(CTimeSpan other) {
    m_timeSpan += other.m_timeSpan;
    return *this;
  }
  const CTimeSpan& operator-=(CTimeSpan other) {
    m_timeSpan -= other.m_timeSpan;
    return *this;
  }
  bool operator==(CTimeSpan other) const { return m_timeSpan == other.m_timeSpan; }
  bool operator!=(CTimeSpan other) const { return m_timeSpan != other.m_timeSpan; }
  bool operator<(CTimeSpan other) const { return m_timeSpan < other.m_timeSpan; }
  bool operator>(CTimeSpan other) const { return m_timeSpan > other.m_timeSpan; }
  bool operator<=(CTimeSpan other) const { return m_timeSpan <= other.m_timeSpan; }
  bool operator>=(CTimeSpan other) const { return m_timeSpan >= other.m_timeSpan; }

 private:
  time_t m_timeSpan;
};

class CTime {
 public:
  static CTime GetCurrentTime();

  CTime() : m_time(0) {}
  CTime(time_t time) : m_time(time) {}
  // Local date and time; fields out of range (or a year before 1970 that
  // the runtime cannot represent) give the invalid time -1.
  CTime(int year, int month, int day, int hour, int minute, int second, int dst = -1);
#ifdef _WIN32
  CTime(const SYSTEMTIME& time, int dst = -1);
  // A file time (UTC) converted to local time.
  CTime(const FILETIME& time, int dst = -1);
#endif

  time_t GetTime() const { return m_time; }
  // Local-time fields; -1 when the time cannot be converted.
  int GetYear() const;
  int GetMonth() const;
  int GetDay() const;
  int GetHour() const;
  int GetMinute() const;
  int GetSecond() const;
  int GetDayOfWeek() const;  // 1 = Sunday
  // Empty text when the time cannot be converted.
  CString Format(const char* format) const;

  CTimeSpan operator-(CTime other) const { return CTimeSpan(m_time - other.m_time); }
  CTime operator-(CTimeSpan span) const { return CTime(m_time - span.GetTimeSpan()); }
  CTime operator+(CTimeSpan span) const { return CTime(m_time + span.GetTimeSpan()); }
  const CTime& operator+=(CTimeSpan span) {
    m_time += span.GetTimeSpan();
    return *this;
  }
  const CTime& operator-=(CTimeSpan span) {
    m_time -= span.GetTimeSpan();
    return *this;
  }
  bool operator==(CTime other) const { return m_time == other.m_time; }
  bool operator!=(CTime other) const { return m_time != other.m_time; }
  bool operator<(CTime other) const { return m_time < other.m_time; }
  bool operator>(CTime other) const { return m_time > other.m_time; }
  bool operator<=(CTime other) const { return m_time <= other.m_time; }
  bool operator>=(CTime other) const { return m_time >= other.m_time; }

 private:
  bool GetLocalFields(struct tm& fields) const;

  time_t m_time;
};

class COleDateTimeSpan {
 public:
  enum DateTimeSpanStatus { valid = 0, invalid = 1, null = 2 };

  COleDateTimeSpan() : m_span(0), m_status(valid) {}
  COleDateTimeSpan(double days) : m_span(days), m_status(valid) {}
  COleDateTimeSpan(LONG days, int hours, int minutes, int seconds) { SetDateTimeSpan(days, hours, minutes, seconds); }

  void SetDateTimeSpan(LONG days, int hours, int minutes, int seconds);
  DateTimeSpanStatus GetStatus() const { return m_status; }
  void SetStatus(DateTimeSpanStatus status) { m_status = status; }

  // Totals are whole units (truncated towards zero) of the span rounded to
  // the second; the parts are the components of that rounded span.
  double GetTotalDays() const;
  double GetTotalHours() const;
  double GetTotalMinutes() const;
  double GetTotalSeconds() const;
  LONG GetDays() const;
  LONG GetHours() const;
  LONG GetMinutes() const;
  LONG GetSeconds() const;

  operator double() const { return m_span; }

  COleDateTimeSpan operator+(const COleDateTimeSpan& other) const;
  COleDateTimeSpan operator-(const COleDateTimeSpan& other) const;
  COleDateTimeSpan operator-() const;
  const COleDateTimeSpan& operator+=(const COleDateTimeSpan& other) { return *this = *this + other; }
  const COleDateTimeSpan& operator-=(const COleDateTimeSpan& other) { return *this = *this - other; }
  bool operator==(const COleDateTimeSpan& other) const { return m_span == other.m_span; }
  bool operator!=(const COleDateTimeSpan& other) const { return m_span != other.m_span; }
  bool operator<(const COleDateTimeSpan& other) const { return m_span < other.m_span; }
  bool operator>(const COleDateTimeSpan& other) const { return m_span > other.m_span; }
  bool operator<=(const COleDateTimeSpan& other) const { return m_span <= other.m_span; }
  bool operator>=(const COleDateTimeSpan& other) const { return m_span >= other.m_span; }

  double m_span;
  DateTimeSpanStatus m_status;

 private:
  long long RoundedSeconds() const;
};

class COleDateTime {
 public:
  enum DateTimeStatus { valid = 0, invalid = 1, null = 2 };

  // The current local date and time.
  static COleDateTime GetCurrentTime();

  COleDateTime() : m_dt(0), m_status(valid) {}
  COleDateTime(DATE date) : m_dt(date), m_status(valid) {}
  COleDateTime(time_t time) { *this = time; }
  COleDateTime(int year, int month, int day, int hour, int minute, int second) {
    m_dt = 0;
    SetDateTime(year, month, day, hour, minute, second);
  }
#ifdef _WIN32
  COleDateTime(const SYSTEMTIME& time) { *this = time; }
  COleDateTime(const FILETIME& time) { *this = time; }
  COleDateTime& operator=(const SYSTEMTIME& time);
  COleDateTime& operator=(const FILETIME& time);
  BOOL GetAsSystemTime(SYSTEMTIME& time) const;
#endif

  COleDateTime& operator=(DATE date) {
    m_dt = date;
    m_status = valid;
    return *this;
  }
  COleDateTime& operator=(time_t time);

  operator DATE() const { return m_dt; }
  DateTimeStatus GetStatus() const { return m_status; }
  void SetStatus(DateTimeStatus status) { m_status = status; }

  // Return 0 on success; a field out of range sets the invalid status and
  // returns 1. SetDate gives midnight; SetTime gives a time on day 0.
  int SetDateTime(int year, int month, int day, int hour, int minute, int second);
  int SetDate(int year, int month, int day) { return SetDateTime(year, month, day, 0, 0, 0); }
  int SetTime(int hour, int minute, int second) { return SetDateTime(1899, 12, 30, hour, minute, second); }

  // Fields of a valid date; -1 when the status is not valid or the value is
  // outside the valid range.
  int GetYear() const;
  int GetMonth() const;
  int GetDay() const;
  int GetHour() const;
  int GetMinute() const;
  int GetSecond() const;
  int GetDayOfWeek() const;  // 1 = Sunday
  int GetDayOfYear() const;  // 1 = 1 January

  // Empty text for the null status, "Invalid DateTime" for a date that is
  // not valid.
  CString Format(const char* format) const;

  // Reads a date, a time or both. Windows: the system's parser with the
  // given locale and flags (VAR_DATEVALUEONLY, VAR_TIMEVALUEONLY).
  // Elsewhere: numeric forms "y-m-d", "m/d/y", "d.m.y" with an optional
  // "h:m[:s] [AM|PM]", or the time alone. Failure gives 0, the invalid
  // status and FALSE.
  BOOL ParseDateTime(const char* text, DWORD flags = 0, LCID lcid = LANG_USER_DEFAULT);

  bool operator==(const COleDateTime& other) const;
  bool operator!=(const COleDateTime& other) const { return !(*this == other); }
  bool operator<(const COleDateTime& other) const;
  bool operator>(const COleDateTime& other) const { return other < *this; }
  bool operator<=(const COleDateTime& other) const { return !(other < *this); }
  bool operator>=(const COleDateTime& other) const { return !(*this < other); }

  COleDateTime operator+(const COleDateTimeSpan& span) const;
  COleDateTime operator-(const COleDateTimeSpan& span) const;
  COleDateTimeSpan operator-(const COleDateTime& other) const;
  const COleDateTime& operator+=(const COleDateTimeSpan& span) { return *this = *this + span; }
  const COleDateTime& operator-=(const COleDateTimeSpan& span) { return *this = *this - span; }

  DATE m_dt;
  DateTimeStatus m_status;
};

#endif  // CLASSLIB_DATETIME_H
