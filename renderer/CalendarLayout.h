// The calendar element's reading, dates, layout, day lookups and zone
// descriptors, all free of drawing: pure functions of today's date, the
// block's keys and the texts of the day files. CalendarElement draws with
// them.
#include "classlib/Core.h"

#ifndef RENDERER_CALENDARLAYOUT_H
#define RENDERER_CALENDARLAYOUT_H

#include "support/DayEntries.h"

// A date of the proleptic Gregorian calendar.
struct CCalendarDate {
  int year;
  int month;  // 1..12
  int day;    // 1..31
};

// Days are counted as day numbers (0 = 1 January 1970), so that day
// arithmetic is exact.
long long DayNumberOf(const CCalendarDate& date);
CCalendarDate DateOfDayNumber(long long dayNumber);
// 0 Sunday .. 6 Saturday.
int WeekdayOfDayNumber(long long dayNumber);
int DaysInMonth(int year, int month);
// The same day `months` months later (or earlier), the year carried both
// ways; a day past the target month's end becomes its last day.
CCalendarDate OffsetMonths(const CCalendarDate& date, int months);

// The keys of a calendar block (CR LF already turned into LF).
struct CCalendarSettings {
  int weeks;
  int months;
  int firstDay;
  int monthOffset;
  int startFromMonth;
  int interactive;
  int useOoiCells;
  CString subtitle;
  int spacing;
  CString background;
  CString title;
  CString holidaysFile;
  int cellBirthdays;
  CString eventsFile;
  CString notesFile;
  // The notes path was followed on its line by a ")" that closes nothing
  // and by more keys: where the path ends is in doubt.
  BOOL notesPathInDoubt;
  CString skin;
  CString weekdayNames[7];  // 0 Sunday
  CString weekdayShortNames[7];
  CString monthNames[12];  // 0 January
};

// The block with CR LF replaced by LF.
CString NormaliseCalendarBlock(const char* block);
void ReadCalendarSettings(const char* block, CCalendarSettings* settings);

// The first day of the grid, searched back from the reference day: the
// Monday (firstDay 0) or Sunday (1) on or before it, yesterday (2), else
// 60 days back; with startFromMonth only once the first of the month was
// passed.
long long CalendarStartDay(long long referenceDay, int firstDay, int startFromMonth);
// The week count after the months limit (months 0 or less: no limit).
int LimitCalendarWeeks(long long startDay, int weeks, int months);

// Column i of seven between left and right with the spacing.
void CalendarColumn(int left, int right, int spacing, int column, int* x0, int* x1);
// TRUE when every long weekday name, measured (widths, pixels) plus the
// spacing, fits a column of width columnWidth (truncated).
BOOL LongWeekdayNamesFit(const int widths[7], int spacing, double columnWidth);

// The day files' texts, each read whole (empty when missing).
struct CCalendarFiles {
  CString holidays;
  CString events;
  CString notes;
};

// The files' records indexed once per drawing, so that each day cell
// costs a few look-ups rather than walks over the whole files.
struct CCalendarDayIndex {
  explicit CCalendarDayIndex(const CCalendarFiles& files)
      : holidays(files.holidays), events(files.events), notes(files.notes) {}
  CDayEntryIndex holidays;
  CDayEntryIndex events;
  CDayEntryIndex notes;
};

// What the files hold for one day. Every key is matched at a line start.
struct CCalendarDayTexts {
  CString holidayByDate;     // "%i/%i*"
  CString holidayByWeekday;  // "%i_%i/%i*"
  CString note;              // the note, then (with events) the annual events
  CString noteKey;           // "%02i/%i/%i "
};
CCalendarDayTexts LookupCalendarDay(const CCalendarDayIndex& files, long long dayNumber,
                                    int withEvents);

// A note with its decoration cut out: "<br>" becomes CR LF, the hidden
// block gives the colours ("FG:(", "BG:(") and the icon ("ICON:("); an
// empty note keeps the icon but has colours 0.
struct CNoteLook {
  CString text;
  int textColour;
  int background;
  CString iconPath;
};
CNoteLook ReadNoteLook(const CString& note);

// The day text "%02lu " followed by the holidays; the tooltip text (short
// date, holidays) is made likewise.
CString CalendarDayText(int day, const CCalendarDayTexts& texts);
CString CalendarTooltipText(const char* shortDate, const CCalendarDayTexts& texts);

// The style of a day cell. monthCounter counts the months begun in the
// grid (1 for the reference month).
const char* CalendarCellStyle(int months, int useOoiCells, int monthCounter, int weeks,
                              int weekday, BOOL holiday);

// One day cell of the grid walk.
struct CCalendarCell {
  RECT rect;
  long long dayNumber;
  int monthCounter;
};

// The grid's frame: columns between left and right, rows from top to
// bottom, weeks rows from startDay.
struct CCalendarGrid {
  int left;
  int right;
  int top;
  int bottom;
  int spacing;
  int weeks;
  int months;
  long long startDay;
  int referenceMonth;
};

// Draws what the walk lays out: cells, and month titles between the weeks
// of two months (MonthTitle returns the height its title took).
class ICalendarGridPainter {
 public:
  virtual void Cell(const CCalendarCell& cell) = 0;
  virtual int MonthTitle(const RECT& rect, long long firstDay) = 0;

 protected:
  ~ICalendarGridPainter() {}
};

// Walks the day grid: rows of seven days, the month counter, month titles
// (which push the rest of their week a row down) and the months limit.
void WalkCalendarGrid(const CCalendarGrid& grid, ICalendarGridPainter& painter);

// "&", "<" and ">" as entities, so that a text from a file cannot end a
// tooltip early or add to the action.
CString EscapeZoneText(const char* text);
// A notes path can stand in "EDIT-FILE:(" only when its parentheses pair
// up ("Program Files (x86)"): the zone's reader then reads it whole.
BOOL IsZoneFilePath(const char* path);

// The hints every calendar zone starts with.
extern const char kCalendarZoneHints[];

// The title zone's action: hints, area, colours, the date picker call, the
// notes file and the tooltip.
CString CalendarTitleAction(const RECT& area, int textColour, int background,
                            const char* notesFile, const char* tooltip);
// A day cell's action. tooltip and note are the cell's texts (trimmed
// here; the tooltip gets todayText after "; " on today).
CString CalendarDayAction(const RECT& cell, int textColour, int background, const char* dateWord,
                          const char* shortDate, const char* notesFile, const char* noteKey,
                          CString tooltip, CString note, const char* todayText);

#endif  // RENDERER_CALENDARLAYOUT_H
