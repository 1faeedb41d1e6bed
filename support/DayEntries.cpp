/*
 * Keeps day records as lines of text, each starting with a key made from a date and followed by
 * the entry. Lookups either scan the lines with ForEachLine or go through CDayEntryIndex, which
 * notes where each entry starts. Changes go through StoreDayRecord, which reads the whole file,
 * lets SetDayRecord rebuild the text and writes it back. An entry can end in a hidden block
 * between two markers.
 */
#include "support/DayEntries.h"

#include <stdio.h>
#include <string.h>

#include "support/FileOps.h"

// The blank or asterisk that ends each key is part of it: without it, the key for 1/1 would also
// match a line for 1/12. CDayEntryIndex relies on these endings too.
const char kDayNoteKeyFormat[] = "%02i/%i/%i ";
const char kAnnualEventKeyFormat[] = "%i/%i ";
const char kHolidayKeyFormat[] = "%i/%i*";
const char kWeekdayHolidayKeyFormat[] = "%i_%i/%i*";
const char kHiddenBlockOpen[] = "[?CDATA{";
const char kHiddenBlockClose[] = "}?DATAC:)]";
const char kDayEntryLineBreak[] = "<br>";

CString FormatDayNoteKey(int day, int month, int year) {
  CString key;
  key.Format(kDayNoteKeyFormat, day, month, year);
  return key;
}

CString FormatAnnualEventKey(int day, int month) {
  CString key;
  key.Format(kAnnualEventKeyFormat, day, month);
  return key;
}

CString FormatHolidayKey(int day, int month) {
  CString key;
  key.Format(kHolidayKeyFormat, day, month);
  return key;
}

CString FormatWeekdayHolidayKey(int weekday, int weekOfMonth, int month) {
  CString key;
  key.Format(kWeekdayHolidayKeyFormat, weekday, weekOfMonth, month);
  return key;
}

int GetWeekOfMonth(int day) { return day / 7 + 1; }

BOOL IsRecordOfDay(const char* line, const char* key) {
  if (!line || !key || !*key) return FALSE;
  // Leading blanks are not skipped here, so the line has to be stripped already, as
  // SplitDayRecords does.
  return strncmp(line, key, strlen(key)) == 0 ? TRUE : FALSE;
}

namespace {

// Calls visit(line, length) for every line of content, split at LF, with a
// CR before the LF left out.
template <typename Visit>
void ForEachLine(const char* content, Visit visit) {
  if (!content) return;
  const char* line = content;
  // A line break at the very end yields no extra empty line, while empty lines in between are
  // visited with length 0.
  while (*line) {
    const char* end = strchr(line, '\n');
    const int length = end ? (int)(end - line) : (int)strlen(line);
    const int textLength = (length > 0 && line[length - 1] == '\r') ? length - 1 : length;
    // A visitor ends the walk early by returning false.
    if (!visit(line, textLength)) return;
    if (!end) return;
    line = end + 1;
  }
}

// The number of blanks at the start of a line: readers and writers alike
// take the record to begin behind them.
int LeadingBlanks(const char* line, int length) {
  int start = 0;
  while (start < length && (line[start] == ' ' || line[start] == '\t' || line[start] == '\r'))
    ++start;
  return start;
}

// The line's text after the key when the line, without its leading
// blanks, starts with it.
bool LineEntry(const char* line, int length, const char* key, CString& entry) {
  const int keyLength = (int)strlen(key);
  const int start = LeadingBlanks(line, length);
  line += start;
  length -= start;
  // Lines are not null-terminated, so the length is checked first to keep the comparison from
  // running into the next line.
  if (keyLength == 0 || length < keyLength || strncmp(line, key, keyLength) != 0) return false;
  entry = CString(line + keyLength, length - keyLength);
  return true;
}

}  // namespace

CString FindDayEntry(const char* content, const char* key) {
  CString found;
  if (!key || !*key) return found;
  ForEachLine(content, [&](const char* line, int length) {
    // The first match returns false and so stops the walk.
    return !LineEntry(line, length, key, found);
  });
  return found;
}

CString GetDayEntries(const char* content, const char* key) {
  CString joined;
  if (!key || !*key) return joined;
  bool first = true;
  ForEachLine(content, [&](const char* line, int length) {
    CString entry;
    if (LineEntry(line, length, key, entry)) {
      // A flag is used because an entry may be empty; testing joined for emptiness would then lose
      // a separator.
      if (!first) joined += '\n';
      joined += entry;
      first = false;
    }
    return true;
  });
  return joined;
}

namespace {

const char kKeyEnds[2] = {' ', '*'};

}  // namespace

CDayEntryIndex::CDayEntryIndex(const char* content) : m_content(content ? content : "") {
  const char* base = m_content;
  ForEachLine(base, [&](const char* line, int length) {
    const int start = LeadingBlanks(line, length);
    const char* text = line + start;
    const int textLength = length - start;
    // Each line is filed under both key forms when it holds both characters. "1/5*May Day" gets
    // "1/5*" with the entry "May Day" and also "1/5*May " with the entry "Day", just as a prefix
    // comparison would match it.
    for (int form = 0; form < 2; ++form) {
      const void* end = memchr(text, kKeyEnds[form], (size_t)textLength);
      if (end == NULL) continue;
      const int keyLength = (int)(static_cast<const char*>(end) - text) + 1;
      const Entry entry = {(int)(text - base) + keyLength, textLength - keyLength};
      // The first record of a day is the one found.
      m_entries[form].emplace(std::string(text, (size_t)keyLength), entry);
    }
    return true;
  });
}

CString CDayEntryIndex::Find(const char* key) const {
  if (!key || !*key) return CString();
  const size_t keyLength = strlen(key);
  for (int form = 0; form < 2; ++form) {
    const char end = kKeyEnds[form];
    // The index cuts a line at the first end character, so it can answer only keys that have that
    // character once, at their end. Other keys fall through to the line scan.
    if (key[keyLength - 1] != end || memchr(key, end, keyLength - 1) != NULL) continue;
    const auto found = m_entries[form].find(std::string(key, keyLength));
    if (found == m_entries[form].end()) return CString();
    // The stored positions are offsets into m_content, so they hold only while that text stays
    // unchanged.
    return CString((const char*)m_content + found->second.start, found->second.length);
  }
  return FindDayEntry(m_content, key);
}

CString GetHiddenBlock(const char* text) {
  if (!text) return CString();
  const char* open = strstr(text, kHiddenBlockOpen);
  if (!open) return CString();
  const char* content = open + strlen(kHiddenBlockOpen);
  const char* close = strstr(content, kHiddenBlockClose);
  if (!close) return CString();
  return CString(content, (int)(close - content));
}

CString CutHiddenBlock(CString& text) {
  const CString content = GetHiddenBlock(text);
  // Without a complete block the content is empty, and only an empty pair of markers would be
  // removed. Otherwise every identical copy of the block goes.
  text.Replace(CString(kHiddenBlockOpen) + content + kHiddenBlockClose, "");
  return content;
}

CString MakeHiddenBlock(const char* content) {
  if (!content || !*content) return CString();
  return CString(kHiddenBlockOpen) + content + kHiddenBlockClose;
}

void SplitDayRecords(const char* content, CStringArray& records) {
  records.RemoveAll();
  ForEachLine(content, [&](const char* line, int length) {
    const int start = LeadingBlanks(line, length);
    // Blank lines are dropped, so text that passes through here and JoinDayRecords loses its empty
    // lines and indentation.
    if (start < length) records.Add(CString(line + start, length - start));
    return true;
  });
}

CString JoinDayRecords(const CStringArray& records) {
  CString joined;
  for (int i = 0; i < records.GetSize(); ++i) {
    joined += records.GetAt(i);
    joined += "\r\n";
  }
  return joined;
}

void SetDayRecord(CString& content, const char* key, const char* text, const char* block) {
  CStringArray records;
  SplitDayRecords(content, records);
  CString record(text ? text : "");
  record.Trim();
  // CR LF is reduced to LF first so that each break gives one marker: "a", CR LF, "b" becomes
  // "a<br>b". A real line break would split the record in two at the next reading.
  record.Replace("\r\n", "\n");
  record.Replace("\n", kDayEntryLineBreak);
  record += MakeHiddenBlock(block);
  // The day's records go in one walk; the new one takes the place of the
  // first of them.
  CStringArray kept;
  int place = -1;
  for (int i = 0; i < records.GetSize(); ++i) {
    if (!IsRecordOfDay(records.GetAt(i), key)) {
      kept.Add(records.GetAt(i));
    } else if (place < 0) {
      // The count of records kept so far is the index the new record needs. With A, K1, B, K2 and
      // K as the day's key, place is 1, kept is A, B and the result is A, K, B.
      place = kept.GetSize();
    }
  }
  // Empty text without a block leaves the day's old records removed and adds nothing, which is how
  // a record is deleted.
  if (!record.IsEmpty() && key && *key) {
    record = CString(key) + record;
    if (place < 0) kept.Add(record);
    else kept.InsertAt(place, record);
  }
  content = JoinDayRecords(kept);
}

DayFileStatus ReadDayEntriesFile(const char* path, CString& text) {
  text.Empty();
  if (!path || !*path || !CheckPathExists(path)) return kDayFileMissing;
  FILE* file = fopen(path, "rb");
  if (!file) return kDayFileUnreadable;
  long size = -1;
  if (fseek(file, 0, SEEK_END) == 0) size = ftell(file);
  // The size must fit the int that the string buffer takes.
  if (size < 0 || size >= 0x7FFFFFFF || fseek(file, 0, SEEK_SET) != 0) {
    fclose(file);
    return kDayFileUnreadable;
  }
  CString bytes;
  char* buffer = size > 0 ? bytes.GetBufferSetLength((int)size) : NULL;
  const bool read = size == 0 || (buffer && fread(buffer, 1, (size_t)size, file) == (size_t)size);
  fclose(file);
  if (!read) return kDayFileUnreadable;
  // An empty file counts as missing, which lets StoreDayRecord fill it.
  if (size == 0) return kDayFileMissing;
  // A zero byte would end the text early for the line functions, and the rest would be lost when
  // the file is written back.
  if (memchr(buffer, 0, (size_t)size)) return kDayFileBinary;
  bytes.ReleaseBuffer((int)size);
  text = bytes;
  return kDayFileRead;
}

BOOL StoreDayRecord(const char* path, const char* key, const char* text, const char* block) {
  CString content;
  const DayFileStatus status = ReadDayEntriesFile(path, content);
  // Writing replaces the whole file, so one that exists but could not be read as text is left
  // alone; otherwise its content would shrink to the new record.
  if (status != kDayFileRead && status != kDayFileMissing) return FALSE;
  SetDayRecord(content, key, text, block);
  return WriteStringToFile(path, content);
}
