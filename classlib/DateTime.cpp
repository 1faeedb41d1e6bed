/*
 * Turns calendar fields into time_t or OLE day counts and back, and formats and parses them.
 * Integer day arithmetic sits at the bottom. FieldsFromDate and DateFromFields build on it for OLE
 * dates, while CTime goes through mktime and the C runtime's local time. Both classes hand a
 * DateFields to FormatFields, so they share one formatter. OLE comparison and arithmetic first map
 * the stored value to a continuous day count, because the stored form runs the wrong way within
 * days before day 0. Failures travel as false, -1 or an invalid status, not as exceptions.
 */
#include "classlib/DateTime.h"

#include <ctype.h>
#include <math.h>
#include <stdio.h>

namespace {

// ---------------------------------------------------------------------------
// Calendar arithmetic (proleptic Gregorian calendar)

const long kDaysFrom1899To1970 = 25569;  // day 0 of OLE dates is 30 Dec 1899
// Both limits are compared with the continuous day count from LinearFromDate, not with the stored
// OLE value.
const double kMinDate = -657434.0;       // 1 Jan 100
const double kMaxDateEnd = 2958466.0;    // 1 Jan 10000 (exclusive)

// Common ground between the two time classes: filled by FieldsFromDate or FieldsFromTm and read by
// the formatter. Month and day count from 1, and AppendCode indexes the name tables with month - 1
// and dayOfWeek, so both must be in range.
struct DateFields {
  int year, month, day, hour, minute, second;
  int dayOfWeek;  // 0 = Sunday
  int dayOfYear;  // 1 = 1 January
};

bool IsLeapYear(long year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// The month indexes the table directly, so callers must have checked that it is 1 to 12.
int DaysInMonth(int year, int month) {
  static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month == 2 && IsLeapYear(year)) return 29;
  return kDays[month - 1];
}

// Adds the lengths of the months before this one: 1 March 2024 gives 31 + 29 + 1 = 61.
int DayOfYear(int year, int month, int day) {
  int n = day;
  for (int m = 1; m < month; ++m) n += DaysInMonth(year, m);
  return n;
}

// Days since 1 Jan 1970 of a civil date.
long long DaysFromCivil(long long y, int m, int d) {
  // Years are counted from March, so January and February belong to the previous year and the leap
  // day falls at its very end. The month formula below then needs no leap-year case.
  y -= m <= 2;
  // Division truncates towards zero, so negative years are shifted first to get the floor; yoe
  // then stays within 0 to 399.
  long long era = (y >= 0 ? y : y - 399) / 400;
  long long yoe = y - era * 400;
  // The 153/5 slope reproduces the 31 and 30 day pattern from March on: March gives 0 days before
  // it, April (153 + 2) / 5 = 31.
  long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 146097 is the number of days in 400 years, and 719468 moves the origin from 1 March of year 0
  // to 1 January 1970. For that date era is 4 and doe is 135080, so 584388 + 135080 - 719468 = 0.
  return era * 146097 + doe - 719468;
}

// Inverse of DaysFromCivil: it peels off the 400-year era, then the March-based year, then the
// month and day.
void CivilFromDays(long long z, int& year, int& month, int& day) {
  z += 719468;
  long long era = (z >= 0 ? z : z - 146096) / 146097;
  long long doe = z - era * 146097;
  // Taking out the leap days gathered so far before dividing by 365 stops the last day of a leap
  // cycle from spilling into the next year.
  long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  long long y = yoe + era * 400;
  long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  long long mp = (5 * doy + 2) / 153;
  day = (int)(doy - (153 * mp + 2) / 5 + 1);
  month = (int)(mp < 10 ? mp + 3 : mp - 9);
  // January and February were counted with the March-based year before, so they get their civil
  // year back here.
  year = (int)(y + (month <= 2));
}

// Rounds the quotient down for negative values too: -1 / 86400 gives -1 rather than 0.
// FieldsFromDate relies on this to keep the second of the day within 0 to 86399.
long long FloorDiv(long long a, long long b) {
  long long q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

// An OLE date as a continuous count of days (the fraction of a negative
// date counts forwards from its day).
double LinearFromDate(DATE date) {
  if (date >= 0) return date;
  // For -1.25 the day is -1 and the result -1 + 0.25 = -0.75, a quarter of the way from day -1 to
  // day 0. Values between -1 and 0 belong to day 0, so -0.25 and 0.25 are the same moment.
  double day = ceil(date);
  return day - (date - day);
}

// Inverse of LinearFromDate: -0.75 has floor -1 and fraction 0.25, which is stored as -1.25.
DATE DateFromLinear(double value) {
  if (value >= 0) return value;
  double day = floor(value);
  double fraction = value - day;
  return fraction == 0 ? day : day - fraction;
}

bool FieldsFromDate(DATE date, DateFields& f) {
  double linear = LinearFromDate(date);
  if (!(linear >= kMinDate && linear < kMaxDateEnd)) return false;  // also NaN
  // Rounding comes before the split into day and time, so 23:59:59.7 carries into midnight of the
  // next day instead of producing a second of 60.
  long long seconds = llround(linear * 86400.0);
  long long days = FloorDiv(seconds, 86400);
  long long secondOfDay = seconds - days * 86400;
  CivilFromDays(days - kDaysFrom1899To1970, f.year, f.month, f.day);
  // A value in the last half second of 9999 passes the range test above but rounds up into year
  // 10000.
  if (f.year > 9999) return false;
  f.hour = (int)(secondOfDay / 3600);
  f.minute = (int)(secondOfDay / 60 % 60);
  f.second = (int)(secondOfDay % 60);
  // Adding 7 keeps the sum positive for days before day 0: day -1 gives (-1 + 13) % 7 = 5, a
  // Friday.
  f.dayOfWeek = (int)(((days % 7) + 7 + 6) % 7);  // day 0 was a Saturday
  f.dayOfYear = DayOfYear(f.year, f.month, f.day);
  return true;
}

// Checks the fields and packs them into an OLE date. On failure out is left untouched. The month
// is tested before DaysInMonth uses it as an index.
bool DateFromFields(int year, int month, int day, int hour, int minute, int second, DATE& out) {
  if (year < 100 || year > 9999 || month < 1 || month > 12) return false;
  if (day < 1 || day > DaysInMonth(year, month)) return false;
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) return false;
  long long days = DaysFromCivil(year, month, day) + kDaysFrom1899To1970;
  double time = (hour * 3600 + minute * 60 + second) / 86400.0;
  // Before day 0 the time is subtracted, so that 29 Dec 1899 06:00, day -1 plus 0.25, becomes
  // -1.25 as the OLE format demands.
  out = days >= 0 ? (double)days + time : (double)days - time;
  return true;
}

// ---------------------------------------------------------------------------
// Formatting with strftime codes, English names, C-locale forms

const char* const kDayNames[7] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
const char* const kMonthNames[12] = {"January", "February", "March",     "April",   "May",      "June",
                                     "July",    "August",   "September", "October", "November", "December"};

void AppendNumber(CString& out, int value, int width, bool noPad) {
  char buf[16];
  // "%0*d" consumes width and value, "%d" just the first argument. The value therefore moves to
  // the front when padding is off, and the surplus argument is ignored.
  snprintf(buf, sizeof(buf), noPad ? "%d" : "%0*d", noPad ? value : width, value);
  out += buf;
}

// Declared ahead because AppendCode calls it for the composite codes c, x and X. Their inner
// formats hold no composite code, so the recursion goes one level deep.
void FormatFields(CString& out, const char* format, const DateFields& f);

void AppendCode(CString& out, char code, bool alt, const DateFields& f) {
  // Midnight and noon both show as 12, and 13 becomes 1.
  int hour12 = f.hour % 12 == 0 ? 12 : f.hour % 12;
  switch (code) {
    case 'a': out += CString(kDayNames[f.dayOfWeek], 3); break;
    case 'A': out += kDayNames[f.dayOfWeek]; break;
    case 'b': out += CString(kMonthNames[f.month - 1], 3); break;
    case 'B': out += kMonthNames[f.month - 1]; break;
    case 'c': FormatFields(out, alt ? "%A, %B %#d, %Y, %H:%M:%S" : "%m/%d/%y %H:%M:%S", f); break;
    case 'd': AppendNumber(out, f.day, 2, alt); break;
    case 'H': AppendNumber(out, f.hour, 2, alt); break;
    case 'I': AppendNumber(out, hour12, 2, alt); break;
    case 'j': AppendNumber(out, f.dayOfYear, 3, alt); break;
    case 'm': AppendNumber(out, f.month, 2, alt); break;
    case 'M': AppendNumber(out, f.minute, 2, alt); break;
    case 'p': out += f.hour < 12 ? "AM" : "PM"; break;
    case 'S': AppendNumber(out, f.second, 2, alt); break;
    // Week of the year with Sunday as first day; days before the first Sunday are week 0. If 1
    // January is a Saturday, (1 + 6 - 6) / 7 = 0, and the Sunday after it gives (2 + 6 - 0) / 7 =
    // 1.
    case 'U': AppendNumber(out, (f.dayOfYear + 6 - f.dayOfWeek) / 7, 2, alt); break;
    case 'w': AppendNumber(out, f.dayOfWeek, 1, alt); break;
    // The same count for weeks starting on Monday: (dayOfWeek + 6) % 7 renumbers the days so that
    // Monday is 0 and Sunday 6.
    case 'W': AppendNumber(out, (f.dayOfYear + 6 - (f.dayOfWeek + 6) % 7) / 7, 2, alt); break;
    case 'x': FormatFields(out, alt ? "%A, %B %#d, %Y" : "%m/%d/%y", f); break;
    case 'X': FormatFields(out, "%H:%M:%S", f); break;
    case 'y': AppendNumber(out, f.year % 100, 2, alt); break;
    case 'Y': AppendNumber(out, f.year, 4, alt); break;
    case 'z':
    case 'Z': break;  // no time-zone information is kept
    case '%': out += '%'; break;
    default:  // unknown code: kept as written
      out += '%';
      if (alt) out += '#';
      out += code;
      break;
  }
}

// Copies plain characters and passes each code to AppendCode, appending to whatever out already
// holds. A null format adds nothing.
void FormatFields(CString& out, const char* format, const DateFields& f) {
  if (format == NULL) return;
  for (const char* p = format; *p; ++p) {
    if (*p != '%') {
      out += *p;
      continue;
    }
    bool alt = p[1] == '#';
    if (alt) ++p;
    // A format ending in "%" or "%#" keeps those characters as text. Stopping here also keeps the
    // loop from stepping past the terminator.
    if (p[1] == 0) {
      out += '%';
      if (alt) out += '#';
      break;
    }
    AppendCode(out, *++p, alt, f);
  }
}

// Shifts the C runtime's bases to those of DateFields: years since 1900, and month and day of the
// year counted from 0.
DateFields FieldsFromTm(const struct tm& t) {
  DateFields f;
  f.year = t.tm_year + 1900;
  f.month = t.tm_mon + 1;
  f.day = t.tm_mday;
  f.hour = t.tm_hour;
  f.minute = t.tm_min;
  f.second = t.tm_sec;
  f.dayOfWeek = t.tm_wday;
  f.dayOfYear = t.tm_yday + 1;
  return f;
}

bool LocalFields(time_t time, struct tm& out) {
#ifdef _WIN32
  // The runtime's buffer is per thread.
  struct tm* t = localtime(&time);
  if (t == NULL) return false;
  // Copied out at once, because a later localtime call on this thread may overwrite the buffer.
  out = *t;
  return true;
#else
  return localtime_r(&time, &out) != NULL;
#endif
}

// ---------------------------------------------------------------------------
// Numeric date parser for the native build

#ifndef _WIN32

struct Cursor {
  // The position is the whole state, so copying a Cursor saves a place to return to.
  const char* p;
  void SkipBlanks() {
    while (*p == ' ' || *p == '\t') ++p;
  }
  // Reads an unsigned decimal number of at most 5 digits.
  bool Number(int& value, int& digits) {
    value = 0;
    digits = 0;
    // A sixth digit is read just so that the number can be refused as too long. Stopping there
    // also keeps the value below 1000000, far from overflow.
    while (isdigit((unsigned char)*p) && digits < 6) {
      value = value * 10 + (*p++ - '0');
      ++digits;
    }
    return digits > 0 && digits < 6;
  }
};

// One or two digits fall in 1930 to 2029: 29 becomes 2029 and 30 becomes 1930. Longer years are
// taken as written.
int ExpandYear(int year, int digits) {
  if (digits > 2) return year;
  return year < 30 ? 2000 + year : 1900 + year;
}

// "y-m-d", "m/d/y", "m-d-y" or "d.m.y". Leaves the cursor after the date.
bool ParseDatePart(Cursor& c, int& year, int& month, int& day) {
  int a, b, y, da, db, dy;
  if (!c.Number(a, da)) return false;
  // The first separator fixes the form and must appear again, so "1/2-2020" is refused.
  char sep = *c.p;
  if (sep != '/' && sep != '-' && sep != '.') return false;
  ++c.p;
  if (!c.Number(b, db) || *c.p != sep) return false;
  ++c.p;
  if (!c.Number(y, dy)) return false;
  // With dashes, a first number of four digits means year first; otherwise the order is month,
  // day, year.
  if (sep == '-' && da == 4) {
    year = a;
    month = b;
    day = y;
    return dy <= 2;
  }
  if (dy == 1) return false;
  year = ExpandYear(y, dy);
  if (sep == '.') {
    day = a;
    month = b;
  } else {
    month = a;
    day = b;
  }
  // The outputs are already written when this fails, so the caller must reset them. Whether month
  // and day exist in the calendar is left to DateFromFields.
  return da <= 2 && db <= 2;
}

// Reads "h:m[:s]" with an optional AM or PM, whose M may be missing. Without a marker the hour is
// taken on the 24-hour clock, and its range is checked later by DateFromFields.
bool ParseTimePart(Cursor& c, int& hour, int& minute, int& second) {
  int d;
  if (!c.Number(hour, d) || d > 2 || *c.p != ':') return false;
  ++c.p;
  if (!c.Number(minute, d) || d > 2) return false;
  second = 0;
  if (*c.p == ':') {
    ++c.p;
    if (!c.Number(second, d) || d > 2) return false;
  }
  c.SkipBlanks();
  char m = (char)toupper((unsigned char)*c.p);
  if (m == 'A' || m == 'P') {
    ++c.p;
    if (toupper((unsigned char)*c.p) == 'M') ++c.p;
    if (hour < 1 || hour > 12) return false;
    // 12 AM is hour 0 and 12 PM stays 12; other PM hours move up by 12, so 3 PM becomes 15.
    if (m == 'A' && hour == 12) hour = 0;
    if (m == 'P' && hour != 12) hour += 12;
  }
  return true;
}

bool ParseNumericDateTime(const char* text, DWORD flags, DATE& out) {
  Cursor c = {text};
  c.SkipBlanks();
  // The defaults are day 0 at midnight, so a time alone yields a pure fraction: "06:00" gives
  // 0.25.
  int year = 1899, month = 12, day = 30, hour = 0, minute = 0, second = 0;
  bool haveDate = false, haveTime = false;
  // The date is tried on a copy. For "10:30" it fails at the colon, and c still stands at the
  // start for the time parser.
  Cursor probe = c;
  if (ParseDatePart(probe, year, month, day)) {
    c = probe;
    haveDate = true;
    c.SkipBlanks();
  } else {
    year = 1899;
    month = 12;
    day = 30;
  }
  if (*c.p != 0) {
    if (!ParseTimePart(c, hour, minute, second)) return false;
    haveTime = true;
    c.SkipBlanks();
  }
  // Leftover text is an error, and so is input made of blanks alone.
  if (*c.p != 0 || (!haveDate && !haveTime)) return false;
  // The flags drop a part after it has been parsed, so a malformed time still fails under
  // VAR_DATEVALUEONLY.
  if (flags & VAR_DATEVALUEONLY) hour = minute = second = 0;
  if (flags & VAR_TIMEVALUEONLY) {
    year = 1899;
    month = 12;
    day = 30;
  }
  return DateFromFields(year, month, day, hour, minute, second, out);
}

#endif  // !_WIN32

}  // namespace

// ---------------------------------------------------------------------------
// CTimeSpan and CTime

CTimeSpan::CTimeSpan(LONG days, int hours, int minutes, int seconds)
    : m_timeSpan((time_t)seconds + 60 * ((time_t)minutes + 60 * ((time_t)hours + 24 * (time_t)days))) {}

CTime CTime::GetCurrentTime() { return CTime(::time(NULL)); }

// Starting from -1 lets each early return leave the invalid time. Fields are checked first because
// mktime would otherwise normalise them, turning 31 April into 1 May.
CTime::CTime(int year, int month, int day, int hour, int minute, int second, int dst) : m_time(-1) {
  if (year < 1900 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month)) return;
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) return;
  struct tm t;
  memset(&t, 0, sizeof(t));
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  // A negative value lets mktime work out whether daylight saving time applies.
  t.tm_isdst = dst;
  m_time = mktime(&t);
}

#ifdef _WIN32

CTime::CTime(const SYSTEMTIME& time, int dst)
    : CTime(time.wYear, time.wMonth, time.wDay, time.wHour, time.wMinute, time.wSecond, dst) {}

// Converts to local time first, since the fields then pass through the constructor that expects
// local ones. A failed conversion leaves -1.
CTime::CTime(const FILETIME& time, int dst) : m_time(-1) {
  FILETIME local;
  SYSTEMTIME st;
  if (!::FileTimeToLocalFileTime(&time, &local) || !::FileTimeToSystemTime(&local, &st)) return;
  *this = CTime(st, dst);
}

#endif

bool CTime::GetLocalFields(struct tm& fields) const { return LocalFields(m_time, fields); }

int CTime::GetYear() const {
  struct tm t;
  return GetLocalFields(t) ? t.tm_year + 1900 : -1;
}

int CTime::GetMonth() const {
  struct tm t;
  return GetLocalFields(t) ? t.tm_mon + 1 : -1;
}

int CTime::GetDay() const {
  struct tm t;
  return GetLocalFields(t) ? t.tm_mday : -1;
}

int CTime::GetHour() const {
  struct tm t;
  return GetLocalFields(t) ? t.tm_hour : -1;
}

int CTime::GetMinute() const {
  struct tm t;
  return GetLocalFields(t) ? t.tm_min : -1;
}

int CTime::GetSecond() const {
  struct tm t;
  return GetLocalFields(t) ? t.tm_sec : -1;
}

int CTime::GetDayOfWeek() const {
  struct tm t;
  return GetLocalFields(t) ? t.tm_wday + 1 : -1;
}

CString CTime::Format(const char* format) const {
  CString out;
  struct tm t;
  if (GetLocalFields(t)) FormatFields(out, format, FieldsFromTm(t));
  return out;
}

// ---------------------------------------------------------------------------
// COleDateTimeSpan

void COleDateTimeSpan::SetDateTimeSpan(LONG days, int hours, int minutes, int seconds) {
  // Parts need not be normalised: 36 hours gives 1.5 days, and negative parts subtract.
  m_span = days + (hours + (minutes + seconds / 60.0) / 60.0) / 24.0;
  m_status = valid;
}

// Base of the totals and parts below. Many times have no exact binary fraction, so 7 hours may
// come out just under 25200 seconds, and truncating without rounding would report 6.
long long COleDateTimeSpan::RoundedSeconds() const {
  double seconds = m_span * 86400.0;
  // The bound also keeps llround inside the range of long long.
  if (!(fabs(seconds) < 9e15)) return 0;  // NaN or beyond any real span
  return llround(seconds);
}

double COleDateTimeSpan::GetTotalDays() const { return (double)(RoundedSeconds() / 86400); }
double COleDateTimeSpan::GetTotalHours() const { return (double)(RoundedSeconds() / 3600); }
double COleDateTimeSpan::GetTotalMinutes() const { return (double)(RoundedSeconds() / 60); }
double COleDateTimeSpan::GetTotalSeconds() const { return (double)RoundedSeconds(); }
// Division and remainder truncate towards zero, so the parts of a negative span share its sign:
// -1.25 days is -108000 seconds, giving -1 day and -6 hours.
LONG COleDateTimeSpan::GetDays() const { return (LONG)(RoundedSeconds() / 86400); }
LONG COleDateTimeSpan::GetHours() const { return (LONG)(RoundedSeconds() / 3600 % 24); }
LONG COleDateTimeSpan::GetMinutes() const { return (LONG)(RoundedSeconds() / 60 % 60); }
LONG COleDateTimeSpan::GetSeconds() const { return (LONG)(RoundedSeconds() % 60); }

COleDateTimeSpan COleDateTimeSpan::operator+(const COleDateTimeSpan& other) const {
  COleDateTimeSpan result(m_span + other.m_span);
  // An operand that is null, not just invalid, also makes the result invalid.
  if (m_status != valid || other.m_status != valid) result.m_status = invalid;
  return result;
}

COleDateTimeSpan COleDateTimeSpan::operator-(const COleDateTimeSpan& other) const {
  COleDateTimeSpan result(m_span - other.m_span);
  if (m_status != valid || other.m_status != valid) result.m_status = invalid;
  return result;
}

COleDateTimeSpan COleDateTimeSpan::operator-() const {
  COleDateTimeSpan result(-m_span);
  result.m_status = m_status;
  return result;
}

// ---------------------------------------------------------------------------
// COleDateTime

COleDateTime COleDateTime::GetCurrentTime() { return COleDateTime(::time(NULL)); }

COleDateTime& COleDateTime::operator=(time_t time) {
  struct tm t;
  // The failure state is set first, so a time that cannot be converted leaves 0 and invalid.
  m_dt = 0;
  m_status = invalid;
  if (!LocalFields(time, t)) return *this;
  SetDateTime(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
  return *this;
}

#ifdef _WIN32

COleDateTime& COleDateTime::operator=(const SYSTEMTIME& time) {
  SetDateTime(time.wYear, time.wMonth, time.wDay, time.wHour, time.wMinute, time.wSecond);
  return *this;
}

// Takes the fields of the file time as they stand, without the local-time conversion that CTime
// applies.
COleDateTime& COleDateTime::operator=(const FILETIME& time) {
  SYSTEMTIME st;
  if (!::FileTimeToSystemTime(&time, &st)) {
    m_status = invalid;
    return *this;
  }
  return *this = st;
}

BOOL COleDateTime::GetAsSystemTime(SYSTEMTIME& time) const {
  DateFields f;
  if (m_status != valid || !FieldsFromDate(m_dt, f)) return FALSE;
  time.wYear = (WORD)f.year;
  time.wMonth = (WORD)f.month;
  time.wDay = (WORD)f.day;
  time.wDayOfWeek = (WORD)f.dayOfWeek;
  time.wHour = (WORD)f.hour;
  time.wMinute = (WORD)f.minute;
  time.wSecond = (WORD)f.second;
  time.wMilliseconds = 0;
  return TRUE;
}

#endif

// On failure the old m_dt stays and just the status changes, which is why the constructor taking
// fields sets m_dt to 0 beforehand.
int COleDateTime::SetDateTime(int year, int month, int day, int hour, int minute, int second) {
  DATE date;
  if (!DateFromFields(year, month, day, hour, minute, second, date)) {
    m_status = invalid;
    return 1;
  }
  m_dt = date;
  m_status = valid;
  return 0;
}

// Generates a getter that unpacks the date afresh on each call. The expression refers to the local
// f inside the macro body.
#define DK_OLE_FIELD(name, expr)                         \
  int COleDateTime::name() const {                       \
    DateFields f;                                        \
    if (m_status != valid || !FieldsFromDate(m_dt, f)) { \
      return -1;                                         \
    }                                                    \
    return (expr);                                       \
  }

DK_OLE_FIELD(GetYear, f.year)
DK_OLE_FIELD(GetMonth, f.month)
DK_OLE_FIELD(GetDay, f.day)
DK_OLE_FIELD(GetHour, f.hour)
DK_OLE_FIELD(GetMinute, f.minute)
DK_OLE_FIELD(GetSecond, f.second)
DK_OLE_FIELD(GetDayOfWeek, f.dayOfWeek + 1)
DK_OLE_FIELD(GetDayOfYear, f.dayOfYear)

#undef DK_OLE_FIELD

CString COleDateTime::Format(const char* format) const {
  // Null is tested first, since the next test would report it as an invalid date. That test also
  // catches a valid status whose value is out of range.
  if (m_status == null) return CString();
  DateFields f;
  if (m_status != valid || !FieldsFromDate(m_dt, f)) return CString("Invalid DateTime");
  CString out;
  FormatFields(out, format, f);
  return out;
}

BOOL COleDateTime::ParseDateTime(const char* text, DWORD flags, LCID lcid) {
  m_dt = 0;
  m_status = invalid;
  if (text == NULL || *text == 0) return FALSE;
  DATE date = 0;
#ifdef _WIN32
  // The length of -1 makes the count include the terminator, so the buffer needs no extra
  // character.
  int length = ::MultiByteToWideChar(CP_ACP, 0, text, -1, NULL, 0);
  if (length <= 0) return FALSE;
  OLECHAR* wide = static_cast<OLECHAR*>(malloc(sizeof(OLECHAR) * (size_t)length));
  if (wide == NULL) return FALSE;
  ::MultiByteToWideChar(CP_ACP, 0, text, -1, wide, length);
  HRESULT hr = ::VarDateFromStr(wide, lcid, flags, &date);
  // Freed before the result is examined, so that success and failure both release it.
  free(wide);
  if (FAILED(hr)) return FALSE;
#else
  (void)lcid;
  if (!ParseNumericDateTime(text, flags, date)) return FALSE;
#endif
  m_dt = date;
  m_status = valid;
  return TRUE;
}

// Compares moments, not stored bits: -0.25 and 0.25 are equal. The statuses must match as well.
bool COleDateTime::operator==(const COleDateTime& other) const {
  return m_status == other.m_status && LinearFromDate(m_dt) == LinearFromDate(other.m_dt);
}

// Orders by value alone; the status takes no part. The header derives the other orderings from
// this one.
bool COleDateTime::operator<(const COleDateTime& other) const {
  return LinearFromDate(m_dt) < LinearFromDate(other.m_dt);
}

// Adding on the continuous scale keeps days before day 0 right: -1.25 plus 0.5 is -0.75 + 0.5 =
// -0.25, stored as -1.75, 29 Dec 1899 18:00. Adding to the stored value would land on day 0.
COleDateTime COleDateTime::operator+(const COleDateTimeSpan& span) const {
  COleDateTime result(DateFromLinear(LinearFromDate(m_dt) + span.m_span));
  if (m_status != valid || span.m_status != COleDateTimeSpan::valid) result.m_status = invalid;
  return result;
}

COleDateTime COleDateTime::operator-(const COleDateTimeSpan& span) const {
  COleDateTime result(DateFromLinear(LinearFromDate(m_dt) - span.m_span));
  if (m_status != valid || span.m_status != COleDateTimeSpan::valid) result.m_status = invalid;
  return result;
}

// From 29 Dec 1899 06:00 (-1.25) to 30 Dec 06:00 (0.25) is 0.25 + 0.75 = 1 day, where the stored
// values differ by 1.5.
COleDateTimeSpan COleDateTime::operator-(const COleDateTime& other) const {
  COleDateTimeSpan result(LinearFromDate(m_dt) - LinearFromDate(other.m_dt));
  if (m_status != valid || other.m_status != valid) result.m_status = COleDateTimeSpan::invalid;
  return result;
}
