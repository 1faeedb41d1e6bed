// The calendar's dates, grid walk, day lookups and zone descriptors with
// fixed dates.
#include "renderer/CalendarLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

long long Day(int y, int m, int d) {
  CCalendarDate date = {y, m, d};
  return DayNumberOf(date);
}

std::string DateText(long long dayNumber) {
  const CCalendarDate d = DateOfDayNumber(dayNumber);
  char text[32];
  snprintf(text, sizeof(text), "%04i-%02i-%02i", d.year, d.month, d.day);
  return text;
}

// Records the walk: every cell's day, style and row top, every title.
class CRecordingPainter : public ICalendarGridPainter {
 public:
  int months = 0;
  int useOoi = 0;
  int weeks = 0;
  std::vector<long long> days;
  std::vector<int> tops;
  int ooiCells = 0;
  std::vector<std::string> titles;  // first day after the title
  std::vector<int> titleTops;

  void Cell(const CCalendarCell& cell) override {
    days.push_back(cell.dayNumber);
    tops.push_back(cell.rect.top);
    const char* style = CalendarCellStyle(months, useOoi, cell.monthCounter, weeks,
                                          WeekdayOfDayNumber(cell.dayNumber), FALSE);
    if (std::string(style) == "OOI-CELL") ++ooiCells;
  }
  int MonthTitle(const RECT& rect, long long firstDay) override {
    titles.push_back(DateText(firstDay));
    titleTops.push_back(rect.top);
    return 10;
  }
};

}  // namespace

TEST(CalendarLayout, DatesAndMonthOffsets) {
  EXPECT_EQ(0, Day(1970, 1, 1));
  EXPECT_EQ("2026-12-16", DateText(Day(2026, 12, 16)));
  EXPECT_EQ("1600-02-29", DateText(Day(1600, 2, 29)));
  EXPECT_EQ(3, WeekdayOfDayNumber(Day(2026, 12, 16)));  // a Wednesday
  EXPECT_EQ(4, WeekdayOfDayNumber(Day(1969, 12, 25)));
  struct Case {
    CCalendarDate from;
    int months;
    const char* expected;
  } cases[] = {
      {{2026, 11, 16}, 2, "2027-01-16"},  {{2026, 12, 16}, 2, "2027-02-16"},
      {{2026, 12, 31}, 2, "2027-02-28"},  {{2028, 1, 31}, 1, "2028-02-29"},
      {{2026, 1, 15}, -1, "2025-12-15"},  {{2026, 3, 31}, -13, "2025-02-28"},
      {{2026, 5, 10}, 24, "2028-05-10"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.expected, DateText(DayNumberOf(OffsetMonths(c.from, c.months))))
        << c.from.month << "+" << c.months;
}

TEST(CalendarLayout, FirstDayRowsOoiCellsAndMonthTitles) {
  struct Case {
    CCalendarDate today;
    int firstDay;
    int startFromMonth;
    int months;
    int weeks;
    int useOoi;
    int monthOffset;
    const char* firstCell;
    int rows;  // after the months limit
    int cells;
    int ooiCells;
    const char* title;  // first day under a month title, "" for none
  } cases[] = {
      // A Wednesday: Monday, Sunday, yesterday, 60 days back.
      {{2026, 12, 16}, 0, 0, 0, 1, 0, 0, "2026-12-14", 1, 7, 0, ""},
      {{2026, 12, 16}, 1, 0, 0, 1, 0, 0, "2026-12-13", 1, 7, 0, ""},
      {{2026, 12, 16}, 2, 0, 0, 1, 0, 0, "2026-12-15", 1, 7, 0, ""},
      {{2026, 12, 16}, 5, 0, 0, 1, 0, 0, "2026-10-17", 1, 7, 0, ""},
      // From the month's first: the Monday on or before 1 December.
      {{2026, 12, 16}, 0, 1, 0, 2, 0, 0, "2026-11-30", 2, 14, 0, ""},
      // Five weeks with OOI cells: the days of January (m = 2, W < 7).
      {{2026, 12, 16}, 0, 0, 0, 5, 1, 0, "2026-12-14", 5, 35, 17, ""},
      // Eight weeks: January gets a title on Friday 1st; the rest of that
      // week moves a row down, so one row fewer of days is drawn.
      {{2026, 12, 16}, 0, 0, 0, 8, 1, 0, "2026-12-14", 8, 49, 0, "2027-01-01"},
      // One month with six weeks: the second week starts on 4 May, so
      // five rows, May's days past the limit.
      {{2026, 4, 29}, 0, 0, 1, 6, 0, 0, "2026-04-27", 5, 35, 31, ""},
      // MONTH-OFFSET 2 from November and December, from the month's first.
      {{2026, 11, 20}, 0, 1, 0, 1, 0, 2, "2026-12-28", 1, 7, 0, ""},
      {{2026, 12, 20}, 0, 1, 0, 1, 0, 2, "2027-02-01", 1, 7, 0, ""},
  };
  for (const Case& c : cases) {
    long long reference = DayNumberOf(c.today);
    if (c.monthOffset != 0) reference = DayNumberOf(OffsetMonths(c.today, c.monthOffset));
    const long long start = CalendarStartDay(reference, c.firstDay, c.startFromMonth);
    const int rows = LimitCalendarWeeks(start, c.weeks, c.months);
    CRecordingPainter painter;
    painter.months = c.months;
    painter.useOoi = c.useOoi;
    painter.weeks = rows;
    CCalendarGrid grid = {0,     700,      100,   900, 2,
                          rows, c.months, start, DateOfDayNumber(reference).month};
    WalkCalendarGrid(grid, painter);
    SCOPED_TRACE(DateText(DayNumberOf(c.today)) + " first day " + std::to_string(c.firstDay));
    EXPECT_EQ(c.firstCell, DateText(start));
    EXPECT_EQ(c.rows, rows);
    EXPECT_EQ(c.cells, (int)painter.days.size());
    EXPECT_EQ(c.ooiCells, painter.ooiCells);
    ASSERT_EQ(c.title[0] ? 1u : 0u, painter.titles.size());
    if (c.title[0]) {
      EXPECT_EQ(c.title, painter.titles[0]);
    }
    for (size_t i = 1; i < painter.days.size(); ++i)
      EXPECT_EQ(painter.days[i - 1] + 1, painter.days[i]);
  }
}

TEST(CalendarLayout, MonthTitlePushesTheRestOfItsWeekDown) {
  // 8 weeks from Monday 14 December 2026 over 800 pixels: rows of 100,
  // spacing 2. The title after Thursday 31st lies at the fourth row's top.
  CRecordingPainter painter;
  painter.weeks = 8;
  CCalendarGrid grid = {0, 700, 100, 900, 2, 8, 0, Day(2026, 12, 14), 12};
  WalkCalendarGrid(grid, painter);
  ASSERT_EQ(1u, painter.titleTops.size());
  EXPECT_EQ(400, painter.titleTops[0]);
  // Thursday 31st in row 2; Friday 1st in row 3 below the title: extra
  // 2 x 10 + 4 x 2 = 28, rows now (800 - 28) / 8 = 96.5 high.
  EXPECT_EQ(302, painter.tops[17]);
  EXPECT_EQ((int)(3 * 96.5 + 100 + 2) + 28, painter.tops[18]);
  EXPECT_EQ((int)(4 * 96.5 + 100 + 2) + 28, painter.tops[21]);
}

TEST(CalendarLayout, ThirdMonthTitleStandsBelowTheFirst) {
  // Eleven weeks from 14 December: titles for January and February, the
  // second one below the rows and title drawn before it.
  CRecordingPainter painter;
  painter.weeks = 11;
  CCalendarGrid grid = {0, 700, 0, 1100, 0, 11, 0, Day(2026, 12, 14), 12};
  WalkCalendarGrid(grid, painter);
  ASSERT_EQ(2u, painter.titles.size());
  EXPECT_EQ("2027-02-01", painter.titles[1]);
  EXPECT_GT(painter.titleTops[1], painter.titleTops[0] + 20);
  const auto last = std::find(painter.days.begin(), painter.days.end(), Day(2027, 1, 31));
  ASSERT_NE(painter.days.end(), last);
  EXPECT_GE(painter.titleTops[1], painter.tops[last - painter.days.begin()] + 95);
}

TEST(CalendarLayout, ColumnsAndWeekdayNames) {
  int x0, x1;
  CalendarColumn(10, 710, 3, 0, &x0, &x1);
  EXPECT_EQ(13, x0);
  EXPECT_EQ(107, x1);
  CalendarColumn(0, 100, 0, 6, &x0, &x1);
  EXPECT_EQ(85, x0);  // 6 x 14.28..
  EXPECT_EQ(100, x1);
  // One-character names fit any column; forty-character names do not.
  const int narrow[7] = {7, 7, 7, 7, 7, 7, 7};
  const int wide[7] = {7, 7, 7, 280, 7, 7, 7};
  EXPECT_TRUE(LongWeekdayNamesFit(narrow, 2, 100.0 / 7 * 2));
  EXPECT_FALSE(LongWeekdayNamesFit(wide, 2, 100.0 / 7 * 2));
  EXPECT_FALSE(LongWeekdayNamesFit(narrow, 8, 14.9));  // 7 + 8 > 14
}

TEST(CalendarLayout, DayLookupsAtLineStarts) {
  CCalendarFiles files;
  files.holidays = "\n1/5*Labour\n0_2/5*Mother &amp; child\n11/5*x 1/6*no\n";
  files.events = "\n1/5 Ann\n";
  files.notes = "05/3/2004 Dentist<br>Shopping\nsee 10/05/2026 x\n";
  const CCalendarDayIndex days(files);
  CCalendarDayTexts may1 = LookupCalendarDay(days, Day(2026, 5, 1), 1);
  EXPECT_STREQ("Labour", may1.holidayByDate);
  EXPECT_STREQ("", may1.holidayByWeekday);
  EXPECT_STREQ("Ann", may1.note);
  EXPECT_STREQ("01/5/2026 ", may1.noteKey);
  EXPECT_STREQ("", LookupCalendarDay(days, Day(2026, 5, 1), 0).note);
  // 2026: Sundays 3, 10 and 17 May; only the 10th is in week 2.
  EXPECT_STREQ("Mother & child", LookupCalendarDay(days, Day(2026, 5, 10), 0).holidayByWeekday);
  EXPECT_STREQ("", LookupCalendarDay(days, Day(2026, 5, 3), 0).holidayByWeekday);
  EXPECT_STREQ("", LookupCalendarDay(days, Day(2026, 5, 17), 0).holidayByWeekday);
  EXPECT_STREQ("", LookupCalendarDay(days, Day(2026, 6, 1), 0).holidayByDate);
  // A note key quoted inside another day's line is not that day's note.
  EXPECT_STREQ("", LookupCalendarDay(days, Day(2026, 5, 10), 0).note);
  EXPECT_STREQ("Dentist<br>Shopping", LookupCalendarDay(days, Day(2004, 3, 5), 1).note);

  CCalendarDayTexts both;
  both.holidayByDate = "A";
  both.holidayByWeekday = "B";
  EXPECT_STREQ("07 A, B", CalendarDayText(7, both));
  EXPECT_STREQ("7.5.2026 A , B ", CalendarTooltipText("7.5.2026", both));
  EXPECT_STREQ("07 ", CalendarDayText(7, CCalendarDayTexts()));
}

TEST(CalendarLayout, NoteDecoration) {
  CNoteLook look = ReadNoteLook("Dentist<br>Shopping[?CDATA{FG:(#FF0000)BG:(255)ICON:(c:\\a.gif)}?DATAC:)]");
  EXPECT_STREQ("Dentist\r\nShopping", look.text);
  EXPECT_EQ(0x0000FF, look.textColour);
  EXPECT_EQ(255, look.background);
  EXPECT_STREQ("c:\\a.gif", look.iconPath);
  CNoteLook only = ReadNoteLook("[?CDATA{FG:(1)BG:(2)ICON:(i.gif)}?DATAC:)]");
  EXPECT_STREQ("", only.text);
  EXPECT_EQ(0, only.textColour);
  EXPECT_EQ(0, only.background);
  EXPECT_STREQ("i.gif", only.iconPath);
  CNoteLook plain = ReadNoteLook("x");
  EXPECT_STREQ("x", plain.text);
  EXPECT_STREQ("", plain.iconPath);
}

TEST(CalendarLayout, CellStyles) {
  EXPECT_STREQ("OOI-CELL", CalendarCellStyle(1, 0, 2, 6, 3, TRUE));
  EXPECT_STREQ("OOI-CELL", CalendarCellStyle(0, 1, 0, 6, 3, FALSE));
  EXPECT_STREQ("CELL-HL", CalendarCellStyle(0, 1, 2, 7, 0, TRUE));
  EXPECT_STREQ("OOI-CELL", CalendarCellStyle(0, 1, 3, 10, 2, FALSE));
  EXPECT_STREQ("CELL-CB", CalendarCellStyle(0, 1, 3, 11, 2, TRUE));
  EXPECT_STREQ("CELL", CalendarCellStyle(0, 0, 0, 5, 5, FALSE));
  EXPECT_STREQ("CELL-HL", CalendarCellStyle(0, 0, 1, 5, 6, FALSE));
}

TEST(CalendarLayout, ZoneDescriptors) {
  const RECT cell = {10, 20, 40, 60};
  EXPECT_STREQ(
      "HINTS:(USE-NOTE-AS-EDITOR,TITLE-DISABLED,NOSIZE,NOMOVE,REDRAW-AFTER-EDIT,FULL-WND-EDIT)"
      "X:(10),Y:(20),W:(30),H:(40)FG:(255),BG:(0),TITLE:(Date: 5.3.2004)"
      "EDIT-FILE:(c:\\n.txt)EDIT-KEY:(05/3/2004 )"
      "<TOOLTIP>5.3.2004 A &amp; B; Today\r\nx&lt;/TOOLTIP&gt;y</TOOLTIP>",
      CalendarDayAction(cell, 255, 0, "Date", "5.3.2004", "c:\\n.txt", "05/3/2004 ",
                        " 5.3.2004 A & B ", "x</TOOLTIP>y\r\n", "Today"));
  EXPECT_STREQ(
      "HINTS:(USE-NOTE-AS-EDITOR,TITLE-DISABLED,NOSIZE,NOMOVE,REDRAW-AFTER-EDIT,FULL-WND-EDIT)"
      "X:(10),Y:(20),W:(30),H:(40)FG:(0),BG:(0),TITLE:(Date: d)EDIT-FILE:()EDIT-KEY:(k )",
      CalendarDayAction(cell, 0, 0, "Date", "d", "", "k ", "  ", "", NULL));
  EXPECT_STREQ(
      "HINTS:(USE-NOTE-AS-EDITOR,TITLE-DISABLED,NOSIZE,NOMOVE,REDRAW-AFTER-EDIT,FULL-WND-EDIT)"
      "X:(10),Y:(20),W:(30),H:(40)FG:(1),BG:(2),EDIT-KEY:(Call[Vadorod.dll:GetDate])"
      "EDIT-FILE:(n.txt)<TOOLTIP>tip</TOOLTIP>",
      CalendarTitleAction(cell, 1, 2, "n.txt", "tip"));
  EXPECT_TRUE(IsZoneFilePath("c:\\notes.txt"));
  EXPECT_TRUE(IsZoneFilePath("C:\\Program Files (x86)\\notes.txt"));
  EXPECT_FALSE(IsZoneFilePath("c:\\notes old).txt"));
  EXPECT_FALSE(IsZoneFilePath("c:\\notes (old.txt"));
}

// A ")" that closes nothing in the notes path: read whole when the rest of
// its line allows no other reading, else in doubt; either way no zone may
// name the file (its "EDIT-FILE:(" would be cut).
TEST(CalendarLayout, NotesPathWithACloseThatClosesNothing) {
  struct Case {
    const char* block;
    const char* path;
    BOOL doubt;
    BOOL zonable;
  } cases[] = {
      {"NOTES-FILE:(Z:\\a b)\\notes.txt)\nX:(1)", "Z:\\a b)\\notes.txt", FALSE, FALSE},
      {"NOTES-FILE:(Z:\\a)b)\\c d)\\n.txt) \t\r\n", "Z:\\a)b)\\c d)\\n.txt", FALSE, FALSE},
      {"NOTES-FILE:(Z:\\a b)\\n.txt)FONT:(x)", "Z:\\a b", TRUE, FALSE},
      {"NOTES-FILE:(Z:\\a b)\\n.txt) tail\n", "Z:\\a b", TRUE, FALSE},
      {"NOTES-FILE:(C:\\Program Files (x86)\\n.txt)BIRTHDAY-FILE:(b)", "C:\\Program Files (x86)\\n.txt",
       FALSE, TRUE},
      {"NOTES-FILE:(a&amp;b)\nc)", "a&b", FALSE, TRUE},
      {"NOTES-FILE:(a (b)", "a (b", FALSE, FALSE},
  };
  for (const Case& c : cases) {
    CCalendarSettings s;
    ReadCalendarSettings(NormaliseCalendarBlock(c.block), &s);
    EXPECT_STREQ(c.path, s.notesFile) << c.block;
    EXPECT_EQ(c.doubt, s.notesPathInDoubt) << c.block;
    EXPECT_EQ(c.zonable, IsZoneFilePath(s.notesFile) && !s.notesPathInDoubt) << c.block;
  }
}

TEST(CalendarLayout, ReadsKeysAndNamesFromTheBlock) {
  const CString block = NormaliseCalendarBlock(
      "WEEKS_TO_SHOW:(6)FIRST-DAY:(1)\r\nSUBTITLE:(a (b) c)\r\nRDAYS-FILE:(c:\\h (1).txt)\r\n"
      "wdays[0]='Sun';wdays_short[0]='S';month[11]='Dec';"
      "NOTES-FILE:(C:\\Program Files (x86)\\notes.txt)BIRTHDAY-FILE:(c:\\b (2).txt)"
      "<calendar-skin><CELL>OPACITY:(50)</CELL></calendar-skin>");
  CCalendarSettings s;
  ReadCalendarSettings(block, &s);
  EXPECT_STREQ("C:\\Program Files (x86)\\notes.txt", s.notesFile);
  EXPECT_STREQ("c:\\b (2).txt", s.eventsFile);
  EXPECT_EQ(6, s.weeks);
  EXPECT_EQ(1, s.firstDay);
  EXPECT_STREQ("a (b) c", s.subtitle);
  EXPECT_STREQ("c:\\h (1).txt", s.holidaysFile);
  EXPECT_STREQ("Sun", s.weekdayNames[0]);
  EXPECT_STREQ("S", s.weekdayShortNames[0]);
  EXPECT_STREQ("Dec", s.monthNames[11]);
  EXPECT_STREQ("", s.monthNames[0]);
  EXPECT_STREQ("<CELL>OPACITY:(50)</CELL>", s.skin);
}
