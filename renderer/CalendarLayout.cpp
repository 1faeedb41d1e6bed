/*
 * Works out a calendar's dates, positions and strings, and draws nothing itself. Dates travel as a
 * count of days from 1 January 1970, so the next day is one more, and month and weekday are
 * derived when needed. CalendarStartDay and LimitCalendarWeeks fix the range; WalkCalendarGrid
 * then visits it day by day and hands cells and month titles to a painter. The painter comes back
 * here for the day's texts, the cell style and the zone string.
 */
#include "renderer/CalendarLayout.h"

#include <string.h>

#include "renderer/ScriptKeys.h"
#include "support/DayEntries.h"
#include "support/TextBetween.h"
#include "support/TextHelpers.h"
#include "support/XmlEscape.h"

namespace {

// C++ division rounds toward zero, but years and days below zero need rounding down:
// FloorDivide(-1, 12) gives -1, where -1 / 12 gives 0.
long long FloorDivide(long long a, long long b) {
  long long q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

// Truncation toward zero of a layout position, kept inside the int range.
int TruncateLayout(double value) {
  if (value >= 2147483647.0) return 2147483647;
  if (value <= -2147483648.0) return (-2147483647 - 1);
  return (int)value;
}

int ClampToInt(long long value) {
  if (value > 2147483647LL) return 2147483647;
  if (value < -2147483648LL) return (-2147483647 - 1);
  return (int)value;
}

}  // namespace

// Years are counted from March, so a leap day falls at the end of one. 1 January 1970 gives y
// 1969, era 4, yoe 369, doy 306 and doe 135080; 584388 + 135080 - 719468 is 0.
long long DayNumberOf(const CCalendarDate& date) {
  // Days from civil (era-based, valid for every year).
  const long long y = (long long)date.year - (date.month <= 2 ? 1 : 0);
  const long long era = FloorDivide(y, 400);
  const long long yoe = y - era * 400;
  const long long m = date.month;
  const long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + date.day - 1;
  const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

CCalendarDate DateOfDayNumber(long long dayNumber) {
  const long long z = dayNumber + 719468;
  const long long era = FloorDivide(z, 146097);
  const long long doe = z - era * 146097;
  // Takes out the leap days before dividing by 365. On the last day of an era, doe 146096, that is
  // 146096 - 100 + 4 - 1 = 145999, so year 399; without the last term it would be 400.
  const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long long mp = (5 * doy + 2) / 153;
  const long long d = doy - (153 * mp + 2) / 5 + 1;
  const long long m = mp < 10 ? mp + 3 : mp - 9;
  CCalendarDate date = {ClampToInt(yoe + era * 400 + (m <= 2 ? 1 : 0)), (int)m, (int)d};
  return date;
}

// Sunday is 0. Adding 7 keeps the sum positive for days before 1970: day -1 gives (-1 + 7 + 4) % 7
// = 3, a Wednesday.
int WeekdayOfDayNumber(long long dayNumber) {
  // 1 January 1970 was a Thursday.
  return (int)(((dayNumber % 7) + 7 + 4) % 7);
}

int DaysInMonth(int year, int month) {
  static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 31;
  if (month != 2) return kDays[month - 1];
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return leap ? 29 : 28;
}

CCalendarDate OffsetMonths(const CCalendarDate& date, int months) {
  // Counting in months removes any special case at a year's end. 31 March 2024 moved by -1 gives
  // 24288 + 2 - 1 = 24289: year 2024, remainder 1, so February, with the day cut to 29.
  const long long index = (long long)date.year * 12 + (date.month - 1) + months;
  CCalendarDate result;
  result.year = ClampToInt(FloorDivide(index, 12));
  result.month = (int)(index - FloorDivide(index, 12) * 12) + 1;
  const int last = DaysInMonth(result.year, result.month);
  result.day = date.day > last ? last : date.day;
  return result;
}

CString NormaliseCalendarBlock(const char* block) {
  CString text(block ? block : "");
  text.Replace("\r\n", "\n");
  return text;
}

void ReadCalendarSettings(const char* block, CCalendarSettings* s) {
  s->weeks = ReadKeyNumber(block, "WEEKS_TO_SHOW:(");
  s->months = ReadKeyNumber(block, "MONTHS_TO_SHOW:(");
  s->firstDay = ReadKeyNumber(block, "FIRST-DAY:(");
  s->monthOffset = ReadKeyNumber(block, "MONTH-OFFSET:(");
  s->startFromMonth = ReadKeyNumber(block, "START-FROM-MONTH:(");
  s->interactive = ReadKeyNumber(block, "INTERACTIVITY:(");
  s->useOoiCells = ReadKeyNumber(block, "USE-OOI-CELLS:(");
  s->subtitle = ReadKeyLineValue(block, "SUBTITLE:(");
  s->spacing = ReadKeyNumber(block, "CELL-SPACING:(");
  s->background = ReadKeyValue(block, "CALENDAR-BACKGROUND:(");
  s->title = ReadKeyValue(block, "CALENDAR-TITLE:(");
  s->holidaysFile = ReadKeyLineValue(block, "RDAYS-FILE:(");
  s->cellBirthdays = ReadKeyNumber(block, "CELL-BIRTHDAYS:(");
  s->eventsFile = ReadKeyPathValue(block, "BIRTHDAY-FILE:(");
  s->notesFile = ReadKeyPathValue(block, "NOTES-FILE:(", &s->notesPathInDoubt);
  s->skin = ReadTagPair(block, "<calendar-skin>", "</calendar-skin>");
  for (int i = 0; i < 7; ++i) {
    s->weekdayNames[i] = ReadTagValue(block, FormatString("wdays[%i]='", i), "';");
    s->weekdayShortNames[i] = ReadTagValue(block, FormatString("wdays_short[%i]='", i), "';");
  }
  for (int i = 0; i < 12; ++i)
    s->monthNames[i] = ReadTagValue(block, FormatString("month[%i]='", i), "';");
}

// Steps back from the reference day to the first match: firstDay 0 wants a Monday, 1 a Sunday, 2
// the day before the reference or whole weeks earlier. With startFromMonth set, a first of the
// month must be reached before a match counts. From Wednesday 15 May 2024 with firstDay 0 the
// result is 13 May, or 29 April with startFromMonth. Any other firstDay value runs out the loop
// and returns the day 60 earlier.
long long CalendarStartDay(long long referenceDay, int firstDay, int startFromMonth) {
  long long day = referenceDay;
  bool firstReached = false;
  for (int i = 0; i < 60; ++i) {
    if (DateOfDayNumber(day).day == 1) firstReached = true;
    if (startFromMonth == 0 || firstReached) {
      const int weekdayNumber = WeekdayOfDayNumber(day) + 1;  // 1 Sunday
      if ((i % 7 == 1 && firstDay == 2) || (weekdayNumber == 1 && firstDay == 1) ||
          (weekdayNumber == 2 && firstDay == 0))
        return day;
    }
    --day;
  }
  return day;
}

// Measures months from the month of the second week. From 29 April 2024 with months 1 that is May,
// and 3 June, reached at k 4, gives 5 weeks. The difference wraps over December and stays below
// 12, so 12 months or more never limit.
int LimitCalendarWeeks(long long startDay, int weeks, int months) {
  if (months < 1 || weeks < 1) return weeks;
  const int monthA = DateOfDayNumber(startDay + 7).month;
  for (int k = 0; k < weeks; ++k) {
    const int monthB = DateOfDayNumber(startDay + 7LL * (k + 1)).month;
    // Two months get one more row, as a month title in mid-week uses up a row number in
    // WalkCalendarGrid. The result can thus be one above weeks.
    if ((monthB - monthA + 12) % 12 >= months) return k + 1 + (months == 2 ? 1 : 0);
  }
  return weeks;
}

void CalendarColumn(int left, int right, int spacing, int column, int* x0, int* x1) {
  // Each edge is worked out from the column number, so truncation does not add up across the row.
  // From 0 to 700 with spacing 2, column 1 runs from 102 to 198.
  const double width = ((double)right - left) / 7.0;
  *x0 = TruncateLayout(column * width + spacing + left);
  *x1 = TruncateLayout((column + 1) * width + left - spacing);
}

BOOL LongWeekdayNamesFit(const int widths[7], int spacing, double columnWidth) {
  // One name too wide rules out all seven. A column width of 100.7 gives a limit of 100: width 96
  // with spacing 4 fits, 97 does not.
  const long long limit = TruncateLayout(columnWidth);
  for (int i = 0; i < 7; ++i)
    if ((long long)widths[i] + spacing > limit) return FALSE;
  return TRUE;
}

namespace {

// The value of a day key at a line start, decoded as any value.
CString LookupKey(const CDayEntryIndex& file, const CString& key) {
  CString value = file.Find(key);
  UnescapeXmlText(value, 0);
  return value;
}

}  // namespace

CCalendarDayTexts LookupCalendarDay(const CCalendarDayIndex& files, long long dayNumber,
                                    int withEvents) {
  const CCalendarDate date = DateOfDayNumber(dayNumber);
  CCalendarDayTexts texts;
  texts.holidayByDate = LookupKey(files.holidays, FormatHolidayKey(date.day, date.month));
  texts.holidayByWeekday =
      LookupKey(files.holidays, FormatWeekdayHolidayKey(WeekdayOfDayNumber(dayNumber),
                                                        GetWeekOfMonth(date.day), date.month));
  // Filled in even when the day has no note, because the day zone names it as the key to edit.
  texts.noteKey = FormatDayNoteKey(date.day, date.month, date.year);
  texts.note = LookupKey(files.notes, texts.noteKey);
  if (withEvents != 0) {
    const CString events = LookupKey(files.events, FormatAnnualEventKey(date.day, date.month));
    if (!events.IsEmpty()) {
      // Events join the note on a new line and from here on are drawn and shown as part of it.
      if (!texts.note.IsEmpty()) texts.note += "\n";
      texts.note += events;
    }
  }
  return texts;
}

CNoteLook ReadNoteLook(const CString& note) {
  CNoteLook look;
  look.text = note;
  look.textColour = 0;
  look.background = 0;
  if (look.text.IsEmpty()) return look;
  look.text.Replace(kDayEntryLineBreak, "\r\n");
  const CString decoration = CutHiddenBlock(look.text);
  if (decoration.IsEmpty()) return look;
  look.textColour = (int)ReadKeyColour(decoration, "FG:(");
  look.background = (int)ReadKeyColour(decoration, "BG:(");
  look.iconPath = ReadKeyValue(decoration, "ICON:(");
  // Decoration without text leaves nothing to colour, so the colours go back to 0; the icon path
  // stays.
  if (look.text.IsEmpty()) {
    look.textColour = 0;
    look.background = 0;
  }
  return look;
}

CString CalendarDayText(int day, const CCalendarDayTexts& texts) {
  CString text = FormatString("%02lu ", (unsigned long)day);
  if (!texts.holidayByDate.IsEmpty()) text += texts.holidayByDate;
  if (!texts.holidayByWeekday.IsEmpty()) {
    if (!texts.holidayByDate.IsEmpty()) text += ", ";
    text += texts.holidayByWeekday;
  }
  return text;
}

CString CalendarTooltipText(const char* shortDate, const CCalendarDayTexts& texts) {
  CString text = CString(shortDate ? shortDate : "") + " ";
  if (!texts.holidayByDate.IsEmpty()) text += texts.holidayByDate + " ";
  if (!texts.holidayByWeekday.IsEmpty()) {
    if (!texts.holidayByDate.IsEmpty()) text += ", ";
    text += texts.holidayByWeekday + " ";
  }
  return text;
}

const char* CalendarCellStyle(int months, int useOoiCells, int monthCounter, int weeks,
                              int weekday, BOOL holiday) {
  // Later months count as outside only when the grid is too short to give them a title: the limits
  // 7 and 11 match those in WalkCalendarGrid and must change with them. Outside goes before
  // weekend, and weekend before holiday.
  const bool pastLimit = months > 0 && monthCounter > months;
  const bool outside = useOoiCells != 0 && (monthCounter == 0 ||
                                            (monthCounter == 2 && weeks < 7) ||
                                            (monthCounter >= 3 && weeks < 11));
  if (pastLimit || outside) return "OOI-CELL";
  if (weekday == 0 || weekday == 6) return "CELL-HL";
  if (holiday) return "CELL-CB";
  return "CELL";
}

void WalkCalendarGrid(const CCalendarGrid& grid, ICalendarGridPainter& painter) {
  const int weeks = grid.weeks;
  if (weeks <= 0) return;
  const double height = (double)grid.bottom - grid.top;
  double rowHeight = height / weeks;
  long long extra = 0;
  int monthCounter = DateOfDayNumber(grid.startDay).month == grid.referenceMonth ? 1 : 0;
  long long day = grid.startDay;
  bool lastRow = false;
  // lastRow is tested only between rows, so the week in progress is completed even when its last
  // days are past the month limit.
  for (int row = 0; row < weeks && !lastRow; ++row) {
    for (int column = 0; column < 7; ++column) {
      CCalendarCell cell;
      int x0, x1;
      CalendarColumn(grid.left, grid.right, grid.spacing, column, &x0, &x1);
      cell.rect.left = x0;
      cell.rect.right = x1;
      cell.rect.top = ClampToInt(TruncateLayout(row * rowHeight + grid.top + grid.spacing) + extra);
      cell.rect.bottom =
          ClampToInt(TruncateLayout((row + 1) * rowHeight + grid.top - grid.spacing) + extra);
      cell.dayNumber = day;
      cell.monthCounter = monthCounter;
      painter.Cell(cell);

      const long long next = day + 1;
      // Tested after the cell is painted, so that a title goes between a month's last day and the
      // first of the next.
      if (DateOfDayNumber(next).month != DateOfDayNumber(day).month) {
        ++monthCounter;
        if (row != weeks - 1 && monthCounter >= 2 && weeks >= 3 &&
            ((monthCounter == 2 && weeks >= 7) || (monthCounter >= 3 && weeks >= 11))) {
          if (grid.months > 0 && monthCounter > grid.months) {
            lastRow = true;
          } else {
            // The title stands below the rows drawn so far, titles included.
            RECT title = {grid.left,
                          ClampToInt(TruncateLayout((row + 1) * rowHeight + grid.top) + extra),
                          grid.right, grid.bottom};
            const int taken = painter.MonthTitle(title, next);
            // Later rows start at row * rowHeight + extra, and the smaller rowHeight takes back
            // part of the shift. Height 1000, 10 weeks, spacing 0 and a title of 20 after row 4:
            // extra is 40, rowHeight 96, and row 5 starts at 520 instead of 500.
            extra += 2LL * taken + 4LL * grid.spacing;
            // In mid-week the remaining days keep their columns but drop one row, below the title.
            // The test against weeks - 1 above keeps row inside the grid.
            if (column != 6) ++row;
            rowHeight = (height - (double)extra) / weeks;
          }
        }
      }
      day = next;
    }
  }
}

CString EscapeZoneText(const char* text) {
  CString escaped(text ? text : "");
  // The ampersand goes first, or the ones added by the next two lines would be escaped again.
  escaped.Replace("&", "&amp;");
  escaped.Replace("<", "&lt;");
  escaped.Replace(">", "&gt;");
  return escaped;
}

BOOL IsZoneFilePath(const char* path) { return HasBalancedParentheses(path); }

const char kCalendarZoneHints[] =
    "HINTS:(USE-NOTE-AS-EDITOR,TITLE-DISABLED,NOSIZE,NOMOVE,REDRAW-AFTER-EDIT,FULL-WND-EDIT)";

namespace {

CString ZoneArea(const RECT& r) {
  // The sides are subtracted as long long, since the distance between two ints can exceed int.
  return FormatString("X:(%i),Y:(%i),W:(%i),H:(%i)", (int)r.left, (int)r.top,
                      ClampToInt((long long)r.right - r.left),
                      ClampToInt((long long)r.bottom - r.top));
}

}  // namespace

CString CalendarTitleAction(const RECT& area, int textColour, int background,
                            const char* notesFile, const char* tooltip) {
  CString action = kCalendarZoneHints;
  action += ZoneArea(area);
  action += FormatString("FG:(%i),BG:(%i),", textColour, background);
  action += "EDIT-KEY:(Call[Vadorod.dll:GetDate])";
  action += FormatString("EDIT-FILE:(%s)", notesFile ? notesFile : "");
  action += FormatString("<TOOLTIP>%s</TOOLTIP>", tooltip ? tooltip : "");
  return action;
}

CString CalendarDayAction(const RECT& cell, int textColour, int background, const char* dateWord,
                          const char* shortDate, const char* notesFile, const char* noteKey,
                          CString tooltip, CString note, const char* todayText) {
  CString action = kCalendarZoneHints;
  action += ZoneArea(cell);
  action += FormatString("FG:(%i),BG:(%i),", textColour, background);
  action += FormatString("TITLE:(%s: %s)", dateWord ? dateWord : "", shortDate ? shortDate : "");
  action += FormatString("EDIT-FILE:(%s)", notesFile ? notesFile : "");
  action += FormatString("EDIT-KEY:(%s)", noteKey ? noteKey : "");
  tooltip.Trim();
  note.Trim();
  if (tooltip.IsEmpty() && note.IsEmpty()) return action;
  // Added after the test for empty texts, so the word for today does not make a tooltip by itself.
  if (todayText != NULL) tooltip += CString("; ") + todayText;
  action += "<TOOLTIP>" + EscapeZoneText(tooltip) + "\r\n" + EscapeZoneText(note) + "</TOOLTIP>";
  return action;
}
