// The holidays and named days of the calendar pickers' month calendar, and
// the rules that place the movable ones: what "HOLIDAYS.INI" holds, which
// days are bold and which names a day's tooltip shows. Portable: the month
// calendar control (CHolidayCalendarCtrl) feeds it from the INI file and
// hands its day states to the system control.
//
// Movable days are given by rules (keys written in capitals; weekdays
// 1 Sunday .. 7 Saturday):
//   "AU"                  the September equinox
//   "A", "A+7", "A-3"     the first Sunday of Advent plus n days
//   "E", "E+1", "E-2"     Easter Sunday plus n days
//   "SP", "SU", "WI"      the March equinox, June and December solstices
//   "m,w,n"               the n-th (1-5) weekday w of month m; the last one
//                         when there is no n-th
//   "MMDD w,n"            the n-th (1-53) weekday w strictly after MMDD, or
//                         for w -1..-7 the n-th weekday -w strictly before
// Anything else places no day.
#ifndef PICKERS_HOLIDAYCALENDAR_H
#define PICKERS_HOLIDAYCALENDAR_H

#include "classlib/Collections.h"
#include "classlib/Core.h"

// The sections of "HOLIDAYS.INI".
enum HolidaySection {
  kFixedHolidays = 0,    // "FixedHolidays": MMDD keys, bold with a tooltip
  kMovableHolidays = 1,  // "MovableHolidays": rules, bold with a tooltip
  kFixedNamedDays = 2,   // "FixedNamedDays": MMDD keys, tooltip only
  kMovableNamedDays = 3  // "MovableNamedDays": rules, tooltip only
};
extern const char* const kHolidaySectionNames[4];

// Turns a UTC date and time into local time; false when it cannot.
typedef bool (*UtcToLocalConverter)(int& year, int& month, int& day, int& hour, int& minute);

class CHolidayCalendar {
 public:
  CHolidayCalendar();
  virtual ~CHolidayCalendar();
  CHolidayCalendar(const CHolidayCalendar&) = delete;
  CHolidayCalendar& operator=(const CHolidayCalendar&) = delete;

  // Empties the entries of one section.
  void ClearSection(HolidaySection section);
  // Adds one key of a section with its value as LoadHolidays reads it:
  // fixed keys need a valid month (1-12) and day (1-31); a fixed holiday is
  // bold even with an empty value; other entries need a value.
  void AddEntry(HolidaySection section, const char* key, const char* value);

  // The day number of a rule's day in year, or kNoDay.
  int HolidayRule(const char* rule, int year);
  // The day of month of the March equinox (season 0), the June solstice
  // (1), the September equinox (2) or the December solstice (3) of year,
  // in local time; 0 when it cannot be had. Cached per year and season.
  int GetSeasonDay(int year, int season);
  static int GetEasterSunday(int year);
  static int GetFirstAdventSunday(int year);
  // The local date of an instant given as a Julian day; kNoDay when it
  // cannot be had.
  int JulianDayToLocalDate(double julianDay) const;
  // The instant of an equinox or solstice as a Julian ephemeris day.
  static double GetSeasonInstant(int year, int season);

  // Fills the day-state masks (bit d-1 for day d) of count months from
  // startYear/startMonth and adds the names to the tooltips; clear empties
  // the tooltips first.
  void ComputeDayStates(int startYear, int startMonth, int count, BOOL clear);
  const DWORD* GetDayStates() const { return m_dayStates.GetData(); }
  int GetDayStateCount() const { return m_nDayStateCount; }
  // The tooltip of a date (year x 10000 + month x 100 + day); FALSE when
  // the date has none.
  BOOL GetTooltip(int dateNumber, CString& text) const;

  void SetLocalTimeConverter(UtcToLocalConverter converter) { m_pConverter = converter; }

 protected:
  struct CDayName {
    int day;
    CString name;
  };
  struct CRuleName {
    CString rule;
    CString name;
  };
  typedef CArray<CDayName, const CDayName&> CDayNameList;
  typedef CArray<CRuleName, const CRuleName&> CRuleNameList;

  void AddTooltip(int dayNumber, const CString& name);
  void MarkMonths(int year, int firstMonth, int lastMonth, int startIndex);
  void PlaceRules(const CRuleNameList& rules, int year, int firstMonth, int lastMonth,
                  int startIndex, bool bold);

  DWORD m_fixedMasks[12];
  CDayNameList m_fixedHolidays[12];
  CDayNameList m_fixedNamedDays[12];
  CRuleNameList m_movableHolidays;
  CRuleNameList m_movableNamedDays;
  CMap<int, int, CString, const CString&> m_tooltips;
  CMap<int, int, int, int> m_seasonDays[4];
  CDWordArray m_dayStates;
  int m_nDayStateCount;
  UtcToLocalConverter m_pConverter;
};

#endif  // PICKERS_HOLIDAYCALENDAR_H
