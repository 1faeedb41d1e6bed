// The calendar element: title, subtitle, weekday row and a grid of whole
// weeks, every box drawn by the styled text box from the calendar's skin,
// with a zone for the title and for every day when it is interactive.
#include "renderer/Elements.h"

#include "renderer/CalendarLayout.h"
#include "renderer/CanvasContext.h"
#include "renderer/ElementFrame.h"
#include "renderer/RenderReport.h"
#include "renderer/ScriptKeys.h"
#include "renderer/StyledTextBox.h"
#include "support/DayEntries.h"
#include "support/HostServices.h"
#include "support/TextHelpers.h"
#include "support/Translation.h"

namespace {

// Today, read once per calendar.
CCalendarDate ReadToday() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  CCalendarDate today = {now.wYear, now.wMonth, now.wDay};
  return today;
}

// The weekday is derived from the same day number as the date, so the two cannot disagree.
SYSTEMTIME SystemTimeOf(long long dayNumber) {
  const CCalendarDate date = DateOfDayNumber(dayNumber);
  SYSTEMTIME time;
  ZeroMemory(&time, sizeof(time));
  time.wYear = (WORD)date.year;
  time.wMonth = (WORD)date.month;
  time.wDay = (WORD)date.day;
  time.wDayOfWeek = (WORD)WeekdayOfDayNumber(dayNumber);
  return time;
}

// The date in the user's format: a picture, or DATE_SHORTDATE /
// DATE_LONGDATE with a null picture.
CString FormatCalendarDate(long long dayNumber, DWORD flags, const char* picture) {
  const SYSTEMTIME time = SystemTimeOf(dayNumber);
  char text[128];
  // GetDateFormatA takes either a picture or a style flag, so flags count only without a picture.
  // A date it refuses, or text too long for the 128 bytes, comes back as an empty string.
  if (GetDateFormatA(LOCALE_USER_DEFAULT, picture != NULL ? 0 : flags, &time, picture, text,
                     (int)sizeof(text)) == 0)
    return CString();
  return CString(text);
}

// A day file's text with CR LF as LF; empty when missing, unreadable or
// not text.
CString ReadFileText(const CString& path) {
  CString text;
  if (ReadDayEntriesFile(path, text) != kDayFileRead) return CString();
  text.Replace("\r\n", "\n");
  return text;
}

// Draws the cells and month titles that WalkCalendarGrid places. It owns nothing and has no
// constructor: DrawCalendar must set every field before the walk, and what the pointers refer to
// must outlive it.
class CCalendarPainter : public ICalendarGridPainter {
 public:
  HDC dc;
  IHostServices* host;  // null: no day zones
  const CCalendarSettings* settings;
  const CCalendarDayIndex* days;
  long long today;
  int weeks;
  COLORREF todayBg;  // the "CELL-TODAY" block's colours

  COLORREF todayFg;

  void Cell(const CCalendarCell& cell) override;
  int MonthTitle(const RECT& rect, long long firstDay) override;
};

// A day is drawn in up to three passes: the plain cell, "CELL-TODAY" over it on today's date, then
// the note text. The zone comes last because it needs the colours the passes hand back.
void CCalendarPainter::Cell(const CCalendarCell& cell) {
  const CCalendarSettings& s = *settings;
  const CCalendarDate date = DateOfDayNumber(cell.dayNumber);
  const CCalendarDayTexts texts = LookupCalendarDay(*days, cell.dayNumber, s.cellBirthdays);
  const CString shortDate = FormatCalendarDate(cell.dayNumber, DATE_SHORTDATE, NULL);
  const CString dayText = CalendarDayText(date.day, texts);
  const CString tooltip = CalendarTooltipText(shortDate, texts);
  const BOOL holiday = !texts.holidayByDate.IsEmpty() || !texts.holidayByWeekday.IsEmpty();
  const char* style = CalendarCellStyle(s.months, s.useOoiCells, cell.monthCounter, weeks,
                                        WeekdayOfDayNumber(cell.dayNumber), holiday);
  const CNoteLook look = ReadNoteLook(texts.note);
  const BOOL isToday = cell.dayNumber == today;
  const int alignment = look.text.IsEmpty() ? 0 : 16;

  int background = look.background;
  int textColour = look.textColour;
  BOOL todayColours = FALSE;
  // Equal colours mean the note sets none: ReadNoteLook returns 0 and 0 for a note without
  // decoration. Today's cell then takes the "CELL-TODAY" colours, while a note with text 255 on
  // background 0 keeps its own even today.
  if (isToday && look.background == look.textColour) {
    background = (int)todayBg;
    textColour = (int)todayFg;
    todayColours = TRUE;
  }
  RECT rect = cell.rect;
  int lastBackground = background;
  int lastText = textColour;
  // The call updates rect, and the note pass carries on from it. Today's icon is left to the
  // "CELL-TODAY" pass so that it is not passed twice.
  DrawStyledTextBox(dc, s.skin, style, &rect, dayText, alignment, 0, &lastBackground, &lastText,
                    NULL, isToday ? NULL : (const char*)look.iconPath);
  // The note is written in the colours its cell was drawn in: on today's
  // cell those of "CELL-TODAY", not the plain cell's, whose text colour
  // need not read on today's background.
  const int noteBackground = background;
  const int noteText = textColour;
  // The colours the plain pass handed back go on to the "CELL-TODAY" pass and the zone, so they
  // are copied only after noteBackground and noteText have been saved.
  if (todayColours) {
    background = lastBackground;
    textColour = lastText;
  }
  if (isToday) {
    // A fresh copy of the cell, so this pass starts from the full cell again and rect stays as the
    // plain pass left it for the note.
    RECT kept = cell.rect;
    lastBackground = background;
    lastText = textColour;
    DrawStyledTextBox(dc, s.skin, "CELL-TODAY", &kept, dayText, alignment, 0, &lastBackground,
                      &lastText, NULL, look.iconPath);
  }
  if (!look.text.IsEmpty()) {
    const CString noteSkin = s.skin + "<SPECIAL-ADDON>WARN-CLIP:(1)</SPECIAL-ADDON>";
    lastBackground = noteBackground;
    lastText = noteText;
    DrawStyledTextBox(dc, noteSkin, "NOTE", &rect, look.text, 0, 0, &lastBackground, &lastText,
                      NULL, NULL);
  }
  if (host == NULL) return;
  // When today's cell uses the "CELL-TODAY" colours, the zone takes what the plain pass handed
  // back; otherwise it takes the result of the last box drawn, which is the note when there is
  // one.
  const int zoneBackground = todayColours ? background : lastBackground;
  const int zoneText = todayColours ? textColour : lastText;
  const CString action =
      CalendarDayAction(cell.rect, zoneText, zoneBackground, TranslateText("Date"), shortDate,
                        s.notesFile, texts.noteKey, tooltip, look.text,
                        isToday ? (const char*)TranslateText("Today") : NULL);
  host->AddZone(&cell.rect, action);
}

// The height used is read from how far the box moved title.top. WalkCalendarGrid makes room for
// the title from this figure and the spacing alone.
int CCalendarPainter::MonthTitle(const RECT& rect, long long firstDay) {
  RECT title = rect;
  DrawStyledTextBox(dc, settings->skin, "SUBTITLE", &title,
                    FormatCalendarDate(firstDay, 0, "MMMM yyyy"), 1, 0, NULL, NULL, NULL, NULL);
  return (int)((long long)title.top - rect.top);
}

// The title text: the month's name, a date picture of today, or today's
// long date.
CString CalendarTitle(const CCalendarSettings& s, long long today, int referenceMonth) {
  // Only this form follows MONTH-OFFSET; the other two format today's date.
  if (s.title == "MONTH-ONLY") return s.monthNames[referenceMonth - 1];
  if (!s.title.IsEmpty()) return FormatCalendarDate(today, 0, s.title);
  return FormatCalendarDate(today, DATE_LONGDATE, NULL);
}

// The weekday names that fit the columns: the long ones, else the short.
const CString* ChooseWeekdayNames(HDC dc, const CCalendarSettings& s, int left, int right) {
  int widths[7];
  for (int i = 0; i < 7; ++i) {
    SIZE size = {0, 0};
    const CString& name = s.weekdayNames[i];
    if (!name.IsEmpty()) GetTextExtentPoint32A(dc, name, name.GetLength(), &size);
    widths[i] = size.cx;
  }
  const double columnWidth = ((double)right - left) / 7.0;
  return LongWeekdayNamesFit(widths, s.spacing, columnWidth) ? s.weekdayNames
                                                              : s.weekdayShortNames;
}

// Works from the top down: r is the area still free, and each finished box gives the top of the
// next. The title, subtitle and weekday row must therefore be drawn before the grid, which gets
// the height left down to element.bottom.
void DrawCalendar(HDC dc, const CCalendarSettings& s, const RECT& element, IHostServices* host,
                  int number) {
  const CCalendarDate todayDate = ReadToday();
  const long long today = DayNumberOf(todayDate);
  long long reference = today;
  if (s.monthOffset != 0) reference = DayNumberOf(OffsetMonths(todayDate, s.monthOffset));
  const int referenceMonth = DateOfDayNumber(reference).month;
  const long long start = CalendarStartDay(reference, s.firstDay, s.startFromMonth);
  const int weeks = LimitCalendarWeeks(start, s.weeks, s.months);
  const int spacing = s.spacing;
  // A notes path whose parentheses do not pair up cannot stand in
  // "EDIT-FILE:(", and one whose end is in doubt would edit another file:
  // no title or day zones.
  const BOOL zonable = IsZoneFilePath(s.notesFile) && !s.notesPathInDoubt;
  // A null zoneHost turns off the title and day zones only; the drawing and the subtitle's tooltip
  // do not depend on it.
  IHostServices* zoneHost = (s.interactive != 0 && zonable) ? host : NULL;
  if (s.interactive != 0 && host != NULL && zoneHost == NULL)
    ReportElement("calendar", number, "notes path holds an unpaired \")\": no title or day zones");

  RECT r = element;
  int gridLeft = element.left;
  const int gridRight = element.right;
  // WIDTH-BALANCE insets the title by the spacing that CalendarColumn also applies, so without
  // WIDTH-LEFT-OFFSET its area lines up with the outer edges of the first and last columns.
  // Otherwise the title gets the full width and the inset is applied after it.
  const BOOL balance = s.background.Find("WIDTH-BALANCE") >= 0;
  if (balance) {
    r.left = SaturatedAdd(r.left, spacing);
    r.right = SaturatedAdd(r.right, -spacing);
  }
  RECT title = r;
  int titleBackground = 0;
  int titleText = 0;
  RECT borders = {0, 0, 0, 0};
  DrawStyledTextBox(dc, s.skin, "TITLE", &title, CalendarTitle(s, today, referenceMonth), 1, 0,
                    &titleBackground, &titleText, &borders, NULL);
  r.top = title.top;
  if (zoneHost != NULL) {
    RECT area = {r.left, element.top, r.right, r.top};
    const CString tooltip = TranslateText(
        "Double-click to popup calendar for 4 months and add note to future date");
    zoneHost->AddZone(&area,
                      CalendarTitleAction(area, titleText, titleBackground, s.notesFile, tooltip));
  }
  r.top = SaturatedAdd(r.top, 2 * spacing);
  int top = r.top;
  if (s.background.Find("WIDTH-LEFT-OFFSET") >= 0) {
    r.left = SaturatedAdd(r.left, borders.left);
    gridLeft = r.left;
  }
  if (!balance) {
    r.left = SaturatedAdd(r.left, spacing);
    r.right = SaturatedAdd(r.right, -spacing);
  }
  if (!s.subtitle.IsEmpty()) {
    RECT subtitle = r;
    DrawStyledTextBox(dc, s.skin, "SUBTITLE", &subtitle, s.subtitle, 0x11, 0, NULL, NULL, NULL,
                      NULL);
    // Tests host, not zoneHost: this zone holds a tooltip and no notes path, so a non-interactive
    // calendar gets it too.
    if (host != NULL) {
      RECT area = {r.left, r.top, r.right, subtitle.top};
      host->AddZone(&area, "<TOOLTIP>" + EscapeZoneText(s.subtitle) + "</TOOLTIP>");
    }
    r.top = subtitle.top;
    top = SaturatedAdd(subtitle.top, 2 * spacing);
  }

  const CString* names = ChooseWeekdayNames(dc, s, gridLeft, gridRight);
  // The row begins with the weekday of the first day drawn, so names and cells share columns for
  // any first-day setting. A start on Monday gives 1 to 6 and then wraps to 0, Sunday.
  int weekday = WeekdayOfDayNumber(start);
  for (int i = 0; i < 7; ++i) {
    RECT cell;
    int x0, x1;
    CalendarColumn(gridLeft, gridRight, spacing, i, &x0, &x1);
    SetRect(&cell, x0, top, x1, element.bottom);
    const char* style = (weekday == 0 || weekday == 6) ? "DAYWEEK-NAME-HL" : "DAYWEEK-NAME";
    DrawStyledTextBox(dc, s.skin, style, &cell, names[weekday], 1, 0, NULL, NULL, NULL, NULL);
    // All seven boxes start from the same top, so it may move only after the last one is drawn;
    // the grid begins below where that box ended.
    if (i == 6) top = SaturatedAdd(cell.top, 2 * spacing);
    weekday = (weekday + 1) % 7;
  }

  CCalendarPainter painter;
  painter.dc = dc;
  painter.host = zoneHost;
  painter.settings = &s;
  CCalendarFiles files;
  // A file that could not be read leaves only the added newlines, and the calendar is still drawn,
  // without its entries.
  files.holidays = "\n" + ReadFileText(s.holidaysFile) + "\n";
  files.events = "\n" + ReadFileText(s.eventsFile) + "\n";
  files.notes = ReadFileText(s.notesFile) + "\n";
  // Built once for all cells. The painter holds it by pointer, so it has to stay in scope until
  // the walk returns.
  const CCalendarDayIndex days(files);
  painter.days = &days;
  painter.today = today;
  painter.weeks = weeks;
  const CString todayStyle = ReadTagPair(s.skin, "<CELL-TODAY>", "</CELL-TODAY>");
  painter.todayBg = ReadKeyColour(todayStyle, "BG-COLOR:(");
  painter.todayFg = ReadKeyColour(todayStyle, "TEXT-COLOR:(");
  CCalendarGrid grid = {gridLeft, gridRight, top,       element.bottom, spacing,
                        weeks,    s.months,  start,     referenceMonth};
  WalkCalendarGrid(grid, painter);
}

}  // namespace

void DrawCalendarElement(const CString& rawBlock, const CRenderPass& pass, int number) {
  const CString block = NormaliseCalendarBlock(rawBlock);
  int opacity = 100;
  RECT rect;
  ReadElementFrame(block, &opacity, &rect, pass.host, NULL);
  CCalendarSettings settings;
  ReadCalendarSettings(block, &settings);
  const CCanvasContext context(pass, "calendar", number);
  if (context.dc == NULL) return;
  HDC dc = context.dc;
  DrawCalendar(dc, settings, rect, pass.host, number);
}
