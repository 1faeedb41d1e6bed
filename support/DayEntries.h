// Day-entries files: plain text files of dated records (day notes, annual
// events, holiday descriptions) read by the wallpaper calendar, edited by the
// calendar library's editor and written back by the zone-action runner.
//
// A record is one line: its key (which names the day) followed directly by
// its text. Writers end every record with CR LF, the last one too; readers
// take CR LF and a lone LF as a line break. A record belongs to a day exactly
// when the day's key starts the line, after any blanks (spaces, tabs, CRs)
// in front of it, which readers and writers alike skip; so the key of
// 1 March inside the text of a line for 11 March never matches. In day
// notes "<br>" stands for a line break, and a day's text may end with one
// hidden block "[?CDATA{" ... "}?DATAC:)]" holding the note's look in the
// template key syntax ("FG:(", "BG:(", "ICON:(").
#ifndef SUPPORT_DAYENTRIES_H
#define SUPPORT_DAYENTRIES_H

#include <string>
#include <unordered_map>

#include "classlib/Core.h"
#include "classlib/Collections.h"

// The four key forms, as printf formats.
extern const char kDayNoteKeyFormat[];         // "%02i/%i/%i " day, month, year
extern const char kAnnualEventKeyFormat[];     // "%i/%i " day, month
extern const char kHolidayKeyFormat[];         // "%i/%i*" day, month
extern const char kWeekdayHolidayKeyFormat[];  // "%i_%i/%i*" weekday, week, month

// The hidden block's markers and the line-break marker of day notes.
extern const char kHiddenBlockOpen[];   // "[?CDATA{"
extern const char kHiddenBlockClose[];  // "}?DATAC:)]"
extern const char kDayEntryLineBreak[]; // "<br>"

// Keys: day notes "05/3/2004 ", annual events "5/3 ", holidays by date
// "5/3*", holidays by weekday (0 Sunday .. 6 Saturday) and week of the
// month "0_2/5*".
CString FormatDayNoteKey(int day, int month, int year);
CString FormatAnnualEventKey(int day, int month);
CString FormatHolidayKey(int day, int month);
CString FormatWeekdayHolidayKey(int weekday, int weekOfMonth, int month);
// The week of the month of a day for the weekday key: day / 7 + 1 (the 7th
// is in week 2).
int GetWeekOfMonth(int day);

// TRUE when line starts with key (a non-empty key).
BOOL IsRecordOfDay(const char* line, const char* key);

// The text of the first record of the day in content (a whole file, CR LF
// or LF line ends): what follows the key at a line start (after its
// blanks) up to the end of that line. Empty when the day has none.
CString FindDayEntry(const char* content, const char* key);
// The texts of all records of the day in file order, joined with LF.
CString GetDayEntries(const char* content, const char* key);

// The first record of every day of a file's text, gathered in one walk,
// for the many look-ups of one calendar drawing: Find(key) gives what
// FindDayEntry(content, key) gives. The four key forms end with " " or "*"
// and hold it nowhere else, so the key a line can match is its start up to
// its first such character; any other key is looked up in the text itself.
class CDayEntryIndex {
 public:
  explicit CDayEntryIndex(const char* content);
  CString Find(const char* key) const;

 private:
  struct Entry {
    int start;
    int length;
  };
  CString m_content;
  // By the line's key up to its first " " (0) and its first "*" (1).
  std::unordered_map<std::string, Entry> m_entries[2];
};

// The hidden block's content: the text between the first opening marker
// and the next closing marker; empty when there is none.
CString GetHiddenBlock(const char* text);
// Removes every occurrence of the whole block (markers and content) from
// text and returns the content that GetHiddenBlock gives.
CString CutHiddenBlock(CString& text);
// The block with its markers; empty for empty content.
CString MakeHiddenBlock(const char* content);

// Splits a file's text into its records: lines split at CR LF or LF, blank
// lines dropped, blanks at the start of a line dropped.
void SplitDayRecords(const char* content, CStringArray& records);
// Joins records, each followed by CR LF.
CString JoinDayRecords(const CStringArray& records);

// Sets one day's record in a file's text: every record of the day is
// removed and, when text or block is not empty, one record made of the key,
// text (its line breaks as "<br>") and the block (with its markers) takes
// the place of the first one removed, or is appended when the day had
// none. The result has the form SplitDayRecords/JoinDayRecords give.
void SetDayRecord(CString& content, const char* key, const char* text, const char* block);

// How reading a day-entries file went.
enum DayFileStatus {
  kDayFileMissing = 0,     // no such file, or an empty one: no records
  kDayFileRead = 1,        // read whole
  kDayFileUnreadable = -1, // exists but cannot be opened or read
  kDayFileBinary = -2      // holds a zero byte (UTF-16, binary): not text
};
// Reads the whole file into text. Anything but kDayFileRead leaves text
// empty. A file that is not kDayFileRead or kDayFileMissing must not be
// written over.
DayFileStatus ReadDayEntriesFile(const char* path, CString& text);

// Reads the file, sets the day's record (SetDayRecord) and writes the file
// whole (or not at all). FALSE, the file untouched, when it cannot be read
// or is not text, or when the write fails.
BOOL StoreDayRecord(const char* path, const char* key, const char* text, const char* block);

#endif  // SUPPORT_DAYENTRIES_H
