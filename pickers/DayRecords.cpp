/*
 * Moves one day's records between the array and the editor's text. TakeDayText and StoreDayText
 * reverse each other, except that stored records go to the end, and ComputeDayRecordMasks looks
 * for the keys FormatDayKey builds to tell which days have records.
 */
#include "pickers/DayRecords.h"

#include "support/DayEntries.h"

CString FormatDayKey(const char* keyFormat, int day, int month, int year) {
  CString key;
  key.Format(keyFormat, day, month, year);
  return key;
}

CString TakeDayText(CStringArray& records, const char* key, CString& block) {
  CString text;
  const int keyLength = (int)strlen(key);
  bool first = true;
  // The index stays put after a removal, because the next record has moved into its place.
  for (int i = 0; i < records.GetSize();) {
    if (!IsRecordOfDay(records[i], key)) {
      ++i;
      continue;
    }
    if (!first) text += "\r\n";
    text += records[i].Mid(keyLength);
    first = false;
    records.RemoveAt(i);
  }
  block = CutHiddenBlock(text);
  text.Replace(kDayEntryLineBreak, "\r\n");
  return text;
}

void StoreDayText(CStringArray& records, const char* key, const char* text, const char* block,
                  DayRecordMode mode) {
  CString stored(text ? text : "");
  stored.Trim();
  // This test comes before the hidden block is added, so an emptied day does not survive as a
  // block alone.
  if (stored.IsEmpty()) return;
  stored.Replace("\r\n", "\n");
  stored += MakeHiddenBlock(block);
  // With its breaks replaced the text splits into one record: lines "a" and "b" become "a<br>b".
  // In the other mode they stay two records.
  if (mode == kOneRecordPerDay) stored.Replace("\n", kDayEntryLineBreak);
  CStringArray lines;
  SplitDayRecords(stored, lines);
  for (int i = 0; i < lines.GetSize(); ++i) records.Add(CString(key) + lines[i]);
}

BOOL HasDayRecord(const CStringArray& records, const char* key) {
  for (int i = 0; i < records.GetSize(); ++i) {
    if (IsRecordOfDay(records[i], key)) return TRUE;
  }
  return FALSE;
}

void ComputeDayRecordMasks(const CStringArray& records, const char* keyFormat, int year,
                           int month, int count, CDWordArray& masks) {
  masks.RemoveAll();
  if (count <= 0) return;
  masks.SetSize(count);
  for (int i = 0; i < count; ++i) {
    DWORD mask = 0;
    for (int day = 1; day <= 31; ++day) {
      if (HasDayRecord(records, FormatDayKey(keyFormat, day, month, year))) mask |= 1u << (day - 1);
    }
    masks[i] = mask;
    if (++month > 12) {
      month = 1;
      ++year;
    }
  }
}
