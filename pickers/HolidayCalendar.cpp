/*
 * Works out which days of a run of months are bold and which names belong to each date. AddEntry
 * fills the four sections, fixed days by month and movable days as rule texts. ComputeDayStates
 * then walks the months year by year, where MarkMonths sets Sundays and fixed holidays and
 * PlaceRules asks HolidayRule for the day of each rule. Dates are handled as day numbers, with
 * kNoDay for a date that cannot be had. The masks and tooltips stay in members until the next
 * computation, so entries must be added before it.
 */
#include "pickers/HolidayCalendar.h"

#include <math.h>
#include <stdlib.h>
#include <string.h>

#include "pickers/CalendarDays.h"

const char* const kHolidaySectionNames[4] = {"FixedHolidays", "MovableHolidays",
                                             "FixedNamedDays", "MovableNamedDays"};

namespace {

#ifdef _WIN32

typedef BOOL(WINAPI* TzSpecificLocalTimeFn)(LPTIME_ZONE_INFORMATION, LPSYSTEMTIME, LPSYSTEMTIME);

// Local time with the zone rules of the date itself where the system has
// them (not on Windows 9x), else with the bias in force now.
bool SystemUtcToLocal(int& year, int& month, int& day, int& hour, int& minute) {
  SYSTEMTIME utc = {};
  utc.wYear = (WORD)year;
  utc.wMonth = (WORD)month;
  utc.wDay = (WORD)day;
  utc.wHour = (WORD)hour;
  utc.wMinute = (WORD)minute;
  SYSTEMTIME local = {};
  // Looked up at run time, so the program also starts on systems whose kernel32.dll lacks the
  // function. The static keeps the result for later calls.
  static TzSpecificLocalTimeFn convert = (TzSpecificLocalTimeFn)(void*)GetProcAddress(
      GetModuleHandleA("kernel32.dll"), "SystemTimeToTzSpecificLocalTime");
  bool done = convert != NULL && convert(NULL, &utc, &local);
  if (!done) {
    FILETIME file, localFile;
    done = SystemTimeToFileTime(&utc, &file) && FileTimeToLocalFileTime(&file, &localFile) &&
           FileTimeToSystemTime(&localFile, &local);
  }
  if (!done) return false;
  year = local.wYear;
  month = local.wMonth;
  day = local.wDay;
  hour = local.wHour;
  minute = local.wMinute;
  return true;
}

#else

// Leaves the values as they are, so on other platforms the UTC date counts as the local one.
bool SystemUtcToLocal(int&, int&, int&, int&, int&) { return true; }

#endif

// A decimal number at p (with an optional sign when allowed); p moves past it.
bool ReadNumber(const char*& p, bool allowSign, int& value) {
  const char* start = p;
  if (allowSign && (*p == '+' || *p == '-')) ++p;
  if (*p < '0' || *p > '9') {
    p = start;
    return false;
  }
  while (*p >= '0' && *p <= '9') ++p;
  // Nine characters at most, a sign included, keep the value within the range of int for atoi.
  if (p - start > 9) return false;
  value = atoi(start);
  return true;
}

bool AtEnd(const char* p) {
  while (*p == ' ' || *p == '\t') ++p;
  return *p == 0;
}

// "m,w,n"
bool ParseMonthWeekdayRule(const char* p, int& m, int& w, int& n) {
  return ReadNumber(p, false, m) && *p++ == ',' && ReadNumber(p, false, w) && *p++ == ',' &&
         ReadNumber(p, false, n) && AtEnd(p);
}

// "MMDD w,n"
bool ParseDateWeekdayRule(const char* p, int& date, int& w, int& n) {
  if (!ReadNumber(p, false, date) || (*p != ' ' && *p != '\t')) return false;
  while (*p == ' ' || *p == '\t') ++p;
  return ReadNumber(p, true, w) && *p++ == ',' && ReadNumber(p, false, n) && AtEnd(p);
}

// Steps from the first of the month to the first weekday w, then n - 1 weeks on. If the month
// starts on a Wednesday (d = 4) and w is 2, w becomes 9, and n = 1 gives first + 5, Monday the
// 6th.
int NthWeekdayOfMonth(int year, int m, int w, int n) {
  const int first = DayNumberOf(year, m, 1);
  if (first == kNoDay) return kNoDay;
  const int d = WeekdayOf(first);
  if (w < d) w += 7;
  int result = first + 7 * n + w - d - 7;
  int y, month, day;
  DateOfDayNumber(result, y, month, day);
  // A fifth weekday can fall in the next month. One week back is enough, because the fourth lies
  // on the 28th at the latest.
  if (month != m) result -= 7;
  return result;
}

// The distance to the nearest matching weekday is brought into 1 to 7, so the start date itself
// does not count. From a Wednesday (d = 4), w = 1 gives ahead = 4, the next Sunday, and w = -1
// gives back = 3, the Sunday before. A start that already falls on the weekday moves a full 7
// days.
int NthWeekdayAround(int year, int mmdd, int w, int n) {
  const int start = DayNumberOf(year, mmdd / 100, mmdd % 100);
  if (start == kNoDay) return kNoDay;
  const int d = WeekdayOf(start);
  if (w > 0) {
    int ahead = w - d;
    if (ahead <= 0) ahead += 7;
    return start + 7 * n + ahead - 7;
  }
  int back = d + w;
  if (back <= 0) back += 7;
  return start - (7 * n + back - 7);
}

// The Julian day of an instant by the calendar date and time: the reverse
// of the conversion in JulianDayToLocalDate.
struct CInstant {
  int year, month, day, hour, minute;
};

CInstant CalendarOfJulianDay(double jd) {
  // Julian days begin at noon; the half day moves the change of date to midnight. For 2451545.0
  // this leaves z = 2451545 and f = 0.5, which come out as 1 January 2000, 12:00.
  jd += 0.5;
  const double z = floor(jd);
  const double f = jd - z;
  double a = z;
  // From this day number, 15 October 1582, the Gregorian calendar applies; earlier days are left
  // in the Julian one.
  if (z >= 2299161) {
    const double alpha = floor((z - 1867216.25) / 36524.25);
    a = z + 1 + alpha - floor(alpha / 4);
  }
  const double b = a + 1524;
  const double c = floor((b - 122.1) / 365.25);
  const double d = floor(365.25 * c);
  const double e = floor((b - d) / 30.6001);
  CInstant result;
  const double dayWithFraction = b - d - floor(30.6001 * e) + f;
  result.day = (int)floor(dayWithFraction);
  result.month = (int)(e < 14 ? e - 1 : e - 13);
  result.year = (int)(result.month > 2 ? c - 4716 : c - 4715);
  // The small addend keeps a whole minute from being cut to the one before by rounding in the
  // fraction.
  const double minutes = floor((dayWithFraction - result.day) * 1440.0 + 1e-7);
  result.hour = (int)(minutes / 60);
  result.minute = (int)minutes % 60;
  return result;
}

// Mean instants of the equinoxes and solstices for the years 1000 to 3000,
// in Julian ephemeris days, as polynomials in (year - 2000) / 1000.
const double kSeasonMean[4][5] = {
    {2451623.80984, 365242.37404, 0.05169, -0.00411, -0.00057},
    {2451716.56767, 365241.62603, 0.00325, 0.00888, -0.00030},
    {2451810.21715, 365242.01767, -0.11575, 0.00337, 0.00078},
    {2451900.05952, 365242.74049, -0.06223, -0.00823, 0.00032},
};

// The 24 periodic terms A cos(B + C T), B and C in degrees.
const double kSeasonTerms[24][3] = {
    {485, 324.96, 1934.136},  {203, 337.23, 32964.467}, {199, 342.08, 20.186},
    {182, 27.85, 445267.112}, {156, 73.14, 45036.886},  {136, 171.52, 22518.443},
    {77, 222.54, 65928.934},  {74, 296.72, 3034.906},   {70, 243.58, 9037.513},
    {58, 119.81, 33718.147},  {52, 297.17, 150.678},    {50, 21.02, 2281.226},
    {45, 247.54, 29929.562},  {44, 325.15, 31555.956},  {29, 60.93, 4443.417},
    {18, 155.12, 67555.328},  {17, 288.79, 4562.452},   {16, 198.04, 62894.029},
    {14, 199.76, 31436.921},  {12, 95.39, 14577.848},   {12, 287.11, 31931.756},
    {12, 320.81, 34777.259},  {9, 227.73, 1222.114},    {8, 15.45, 16859.074},
};

const double kDegree = 3.14159265358979323846 / 180.0;

}  // namespace

CHolidayCalendar::CHolidayCalendar() : m_nDayStateCount(0), m_pConverter(SystemUtcToLocal) {
  memset(m_fixedMasks, 0, sizeof(m_fixedMasks));
}

CHolidayCalendar::~CHolidayCalendar() {}

void CHolidayCalendar::ClearSection(HolidaySection section) {
  for (int month = 0; month < 12; ++month) {
    if (section == kFixedHolidays) {
      m_fixedMasks[month] = 0;
      m_fixedHolidays[month].RemoveAll();
    } else if (section == kFixedNamedDays) {
      m_fixedNamedDays[month].RemoveAll();
    }
  }
  if (section == kMovableHolidays) m_movableHolidays.RemoveAll();
  if (section == kMovableNamedDays) m_movableNamedDays.RemoveAll();
}

void CHolidayCalendar::AddEntry(HolidaySection section, const char* key, const char* value) {
  if (!key) return;
  const CString name(value ? value : "");
  if (section == kFixedHolidays || section == kFixedNamedDays) {
    // Base 10 is given so that a leading zero does not mean octal: "0704" is 704, month 7 and day
    // 4. A key without digits gives 0 and is dropped by the month check.
    const long number = strtol(key, NULL, 10);
    const int month = (int)(number / 100), day = (int)(number % 100);
    if (month < 1 || month > 12 || day < 1 || day > 31) return;
    // Set before the name is checked, so a holiday without a name is still bold.
    if (section == kFixedHolidays) m_fixedMasks[month - 1] |= 1u << (day - 1);
    if (name.IsEmpty()) return;
    CDayName entry = {day, name};
    (section == kFixedHolidays ? m_fixedHolidays : m_fixedNamedDays)[month - 1].Add(entry);
    return;
  }
  if (name.IsEmpty()) return;
  CRuleName entry;
  entry.rule = key;
  // HolidayRule compares with capital letters, so the rule is stored in capitals.
  entry.rule.MakeUpper();
  entry.name = name;
  (section == kMovableHolidays ? m_movableHolidays : m_movableNamedDays).Add(entry);
}

int CHolidayCalendar::HolidayRule(const char* rule, int year) {
  if (!rule || !*rule || year < 1) return kNoDay;
  // Must come before the test for "A", which would take "AU" for Advent plus 0 days, as atoi finds
  // no number in "U".
  if (strcmp(rule, "AU") == 0) return DayNumberOf(year, 9, GetSeasonDay(year, 2));
  if (rule[0] == 'A') {
    const int advent = GetFirstAdventSunday(year);
    return advent == kNoDay ? kNoDay : advent + atoi(rule + 1);
  }
  if (rule[0] == 'E') {
    const int easter = GetEasterSunday(year);
    return easter == kNoDay ? kNoDay : easter + atoi(rule + 1);
  }
  if (strcmp(rule, "SP") == 0) return DayNumberOf(year, 3, GetSeasonDay(year, 0));
  if (strcmp(rule, "SU") == 0) return DayNumberOf(year, 6, GetSeasonDay(year, 1));
  if (strcmp(rule, "WI") == 0) return DayNumberOf(year, 12, GetSeasonDay(year, 3));
  int a, w, n;
  if (ParseMonthWeekdayRule(rule, a, w, n)) {
    if (a < 1 || a > 12 || w < 1 || w > 7 || n < 1 || n > 5) return kNoDay;
    return NthWeekdayOfMonth(year, a, w, n);
  }
  if (ParseDateWeekdayRule(rule, a, w, n)) {
    const int month = a / 100, day = a % 100;
    if (month < 1 || month > 12 || day < 1 || day > 31) return kNoDay;
    if (w == 0 || w < -7 || w > 7 || n < 1 || n > 53) return kNoDay;
    return NthWeekdayAround(year, a, w, n);
  }
  return kNoDay;
}

// Computes the Gregorian Easter with integer arithmetic alone, from 1583, the first full year of
// that calendar. For 2024, h = 4, l = 5 and m = 0, so the sum is 123: 123 / 31 = 3 and 123 % 31 +
// 1 = 31, which is 31 March.
int CHolidayCalendar::GetEasterSunday(int year) {
  if (year < 1583) return kNoDay;
  const int a = year % 19, b = year / 100, c = year % 100;
  const int d = b / 4, e = b % 4, f = (b + 8) / 25, g = (b - f + 1) / 3;
  const int h = (19 * a + b - d - g + 15) % 30;
  const int i = c / 4, k = c % 4;
  const int l = (32 + 2 * e + 2 * i - h - k) % 7;
  const int m = (a + 11 * h + 22 * l) / 451;
  const int month = (h + l - 7 * m + 114) / 31;
  const int day = (h + l - 7 * m + 114) % 31 + 1;
  return DayNumberOf(year, month, day);
}

int CHolidayCalendar::GetFirstAdventSunday(int year) {
  const int christmas = DayNumberOf(year, 12, 25);
  if (christmas == kNoDay) return kNoDay;
  const int weekday = WeekdayOf(christmas);
  // The fourth Advent Sunday lies strictly before Christmas, so a Christmas on Sunday (1) goes
  // back 28 days, to 27 November. A Wednesday (4) goes back 24 days, to 1 December.
  return christmas - (weekday == 1 ? 28 : weekday + 20);
}

// Takes a mean instant from the polynomial and corrects it with the sum of the periodic terms,
// counted in 0.00001 day and divided by dl. For 2000, y is 0 and the mean is the first coefficient
// of the row.
double CHolidayCalendar::GetSeasonInstant(int year, int season) {
  const double* mean = kSeasonMean[season & 3];
  const double y = (year - 2000) / 1000.0;
  const double jde0 = mean[0] + y * (mean[1] + y * (mean[2] + y * (mean[3] + y * mean[4])));
  const double t = (jde0 - 2451545.0) / 36525.0;
  const double w = (35999.373 * t - 2.47) * kDegree;
  const double dl = 1 + 0.0334 * cos(w) + 0.0007 * cos(2 * w);
  double s = 0;
  for (const double* term : kSeasonTerms) s += term[0] * cos((term[1] + term[2] * t) * kDegree);
  return jde0 + 0.00001 * s / dl;
}

int CHolidayCalendar::JulianDayToLocalDate(double julianDay) const {
  CInstant at = CalendarOfJulianDay(julianDay);
  if (!IsValidDate(at.year, at.month, at.day)) return kNoDay;
  // The conversion can move the date: 23:30 UTC is already the next day where local time is one
  // hour ahead.
  if (m_pConverter && !m_pConverter(at.year, at.month, at.day, at.hour, at.minute)) return kNoDay;
  if (at.month < 1 || at.month > 12) return kNoDay;
  return DayNumberOf(at.year, at.month, at.day);
}

int CHolidayCalendar::GetSeasonDay(int year, int season) {
  if (season < 0 || season > 3 || year < 1 || year > 30000) return 0;
  int day = 0;
  // Failures are cached too, as 0. The cache is not emptied by SetLocalTimeConverter, so the
  // converter has to be set before the first lookup.
  if (m_seasonDays[season].Lookup(year, day)) return day;
  const int local = JulianDayToLocalDate(GetSeasonInstant(year, season));
  int y = 0, m = 0;
  if (local != kNoDay) DateOfDayNumber(local, y, m, day);
  m_seasonDays[season][year] = day;
  return day;
}

void CHolidayCalendar::AddTooltip(int dayNumber, const CString& name) {
  const int date = DateNumberOf(dayNumber);
  // The index operator creates an empty text for a new date; further names for the same date go on
  // lines of their own, in the order of the calls.
  CString& text = m_tooltips[date];
  if (!text.IsEmpty()) text += "\r\n";
  text += name;
}

BOOL CHolidayCalendar::GetTooltip(int dateNumber, CString& text) const {
  return m_tooltips.Lookup(dateNumber, text);
}

void CHolidayCalendar::MarkMonths(int year, int firstMonth, int lastMonth, int startIndex) {
  for (int month = firstMonth; month <= lastMonth; ++month) {
    DWORD& mask = m_dayStates[startIndex + month - firstMonth];
    const int first = DayNumberOf(year, month, 1);
    // Finds the first Sunday's bit and goes on in weeks. A month that starts on a Wednesday (4)
    // gives bit 4, the 5th; one that starts on a Sunday gives 7 % 7 = 0, the 1st.
    for (int bit = (8 - WeekdayOf(first)) % 7; bit <= 30; bit += 7) mask |= 1u << bit;
    mask |= m_fixedMasks[month - 1];
    const CDayNameList& holidays = m_fixedHolidays[month - 1];
    for (int i = 0; i < holidays.GetSize(); ++i) {
      const int day = DayNumberOf(year, month, holidays[i].day);
      if (day != kNoDay) AddTooltip(day, holidays[i].name);
    }
  }
}

void CHolidayCalendar::PlaceRules(const CRuleNameList& rules, int year, int firstMonth,
                                  int lastMonth, int startIndex, bool bold) {
  for (int i = 0; i < rules.GetSize(); ++i) {
    const int day = HolidayRule(rules[i].rule, year);
    if (day == kNoDay) continue;
    int y, month, d;
    DateOfDayNumber(day, y, month, d);
    // A rule with an offset can leave its year: "A+40" falls in January of the next one. Such a
    // day is dropped, and the next year's pass does not bring it back, since it starts from its
    // own Advent.
    if (y != year || month < firstMonth || month > lastMonth) continue;
    if (bold) m_dayStates[startIndex + month - firstMonth] |= 1u << (d - 1);
    AddTooltip(day, rules[i].name);
  }
}

void CHolidayCalendar::ComputeDayStates(int startYear, int startMonth, int count, BOOL clear) {
  if (clear) m_tooltips.RemoveAll();
  if (count <= 0 || startMonth < 1 || startMonth > 12 || startYear < 1 || count > 1200) {
    // The mask array keeps its old contents here, so callers must go by GetDayStateCount and not
    // by the pointer.
    m_nDayStateCount = 0;
    return;
  }
  // The array grows but does not shrink, so it can be longer than the count in use.
  if (m_dayStates.GetSize() < count) m_dayStates.SetSize(count);
  for (int i = 0; i < count; ++i) m_dayStates[i] = 0;
  m_nDayStateCount = count;
  const int lastIndex = count - 1;
  int index = 0;
  for (int year = startYear; index <= lastIndex; ++year) {
    const int firstMonth = year == startYear ? startMonth : 1;
    // Each pass covers the months of one year. Four months from November 2023 give months 11 to 12
    // at index 0, then 1 to 2 of 2024 at index 2, after which index is 4 and the loop ends.
    int lastMonth = firstMonth + (lastIndex - index);
    if (lastMonth > 12) lastMonth = 12;
    MarkMonths(year, firstMonth, lastMonth, index);
    PlaceRules(m_movableHolidays, year, firstMonth, lastMonth, index, true);
    for (int month = firstMonth; month <= lastMonth; ++month) {
      const CDayNameList& named = m_fixedNamedDays[month - 1];
      for (int i = 0; i < named.GetSize(); ++i) {
        const int day = DayNumberOf(year, month, named[i].day);
        if (day != kNoDay) AddTooltip(day, named[i].name);
      }
    }
    PlaceRules(m_movableNamedDays, year, firstMonth, lastMonth, index, false);
    index += lastMonth - firstMonth + 1;
  }
}
