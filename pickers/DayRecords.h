// The day-entries editor's records: the lines of one day-entries file with
// their keys, held in an array while the editor runs. The day being edited
// is taken out of the array into the edit box and put back, at the end,
// when the user leaves it.
#ifndef PICKERS_DAYRECORDS_H
#define PICKERS_DAYRECORDS_H

#include "classlib/Collections.h"
#include "classlib/Core.h"

// How a day's text is stored: day notes keep the whole text in one record
// ("<br>" for its line breaks); events and holidays store one record per
// line.
enum DayRecordMode { kOneRecordPerDay = 0, kOneRecordPerLine = 1 };

// The key of a day in the given key format ("%02i/%i/%i ", "%i/%i ",
// "%i/%i*"; filled with day, month, year).
CString FormatDayKey(const char* keyFormat, int day, int month, int year);

// Takes every record of the day (key at the line start) out of records, in
// their order, and returns their texts joined with CR LF, "<br>" as CR LF,
// with the hidden block removed; block receives the hidden block's content.
CString TakeDayText(CStringArray& records, const char* key, CString& block);

// Puts a day's edited text back at the end of records: trimmed, with the
// hidden block appended to it, one record per line (or one record in all,
// with "<br>" for its line breaks, for day notes). An empty text stores
// nothing, so the day and its hidden block are gone.
void StoreDayText(CStringArray& records, const char* key, const char* text, const char* block,
                  DayRecordMode mode);

// TRUE when a record of records starts with key.
BOOL HasDayRecord(const CStringArray& records, const char* key);

// One mask per month for count months from year/month: bit d-1 set when
// day d has a record (keys in keyFormat).
void ComputeDayRecordMasks(const CStringArray& records, const char* keyFormat, int year,
                           int month, int count, CDWordArray& masks);

#endif  // PICKERS_DAYRECORDS_H
