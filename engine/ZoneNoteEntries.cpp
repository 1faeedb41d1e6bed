#include "engine/ZoneNoteEntries.h"

#include <string.h>

#include "support/DayEntries.h"
#include "support/TextBetween.h"
#include "support/TextHelpers.h"

namespace {

// Appends length characters to an output of known room.
void Put(char* out, int& used, const char* text, int length) {
  memcpy(out + used, text, (size_t)length);
  used += length;
}

// TRUE for a line of blanks only (spaces, tabs, CRs): no record.
bool IsBlankLine(const char* line, const char* end) {
  for (; line < end; ++line) {
    if (*line != ' ' && *line != '\t' && *line != '\r') return false;
  }
  return true;
}

}  // namespace

// One walk over the lines: each is copied to the text kept or, when it
// begins with the key, its text to the entry taken.
CString TakeNoteEntry(CString& content, const char* key) {
  const int keyLength = (int)strlen(key);
  const int length = content.GetLength();
  const char* line = content;
  const char* const end = line + length;
  CString kept, taken;
  char* keptOut = kept.GetBuffer(length + 2);
  char* takenOut = taken.GetBuffer(length + 1);
  int keptUsed = 0, takenUsed = 0;
  if (keptOut == NULL || takenOut == NULL) return CString();
  Put(keptOut, keptUsed, "\n", 1);
  bool done = false;
  while (line < end) {
    const char* lineEnd = (const char*)memchr(line, '\n', (size_t)(end - line));
    const bool hasEnd = lineEnd != NULL;
    if (!hasEnd) lineEnd = end;
    // "\r\n" ends a line as "\n" does.
    const char* textEnd = hasEnd && lineEnd > line && lineEnd[-1] == '\r' ? lineEnd - 1 : lineEnd;
    const int lineLength = (int)(textEnd - line);
    if (!done && lineLength >= keyLength && memcmp(line, key, (size_t)keyLength) == 0) {
      Put(takenOut, takenUsed, line + keyLength, lineLength - keyLength);
      Put(takenOut, takenUsed, "\n", 1);
      done = lineLength == keyLength;
    } else {
      Put(keptOut, keptUsed, line, lineLength);
      Put(keptOut, keptUsed, "\n", 1);
    }
    line = hasEnd ? lineEnd + 1 : end;
  }
  // The content's own last line end, or the one added after it.
  if (length == 0 || end[-1] == '\n') Put(keptOut, keptUsed, "\n", 1);
  kept.ReleaseBuffer(keptUsed);
  taken.ReleaseBuffer(takenUsed);
  content = kept;
  return taken;
}

CString MakeNoteText(const CString& entry, CNoteEntryLook* look) {
  CString text = entry;
  text.Trim();
  text.Replace("\r\n", "\n");
  text.Replace(kDayEntryLineBreak, "\n");
  const CString data = GetTextBetween(kHiddenBlockOpen, kHiddenBlockClose, text, XMLF_RAW);
  if (data.IsEmpty()) return text;
  if (look != NULL) {
    look->found = 1;
    look->text = ParseColorValue(GetTextBetween("FG:(", ")", data, XMLF_RAW));
    look->background = ParseColorValue(GetTextBetween("BG:(", ")", data, XMLF_RAW));
    look->icon = GetTextBetween("ICON:(", ")", data, XMLF_RAW);
  }
  text.Replace(CString(kHiddenBlockOpen) + data + kHiddenBlockClose, "");
  return text;
}

CString MakeNoteLookData(COLORREF text, COLORREF background, COLORREF defaultText,
                         COLORREF defaultBackground, const char* icon) {
  CString data;
  if (text != background && (text != defaultText || background != defaultBackground))
    data.Format("FG:(%lu),BG:(%lu)", (unsigned long)text, (unsigned long)background);
  if (icon != NULL && *icon) data += CString("ICON:(") + icon + ")";
  return data;
}

// One walk over the lines kept ("\n" ends each, a "\r" before it is the
// record's own): each that holds more than blanks is copied as it stands
// and ended with "\r\n"; the day's record goes last.
void PutNoteEntry(CString& content, const char* key, const CString& noteText,
                  const char* data) {
  if (key == NULL || *key == 0) {
    content = noteText;
    content.Trim();
    return;
  }
  CString text = noteText;
  text.Trim();
  text.Replace("\r\n", "\n");
  text.Replace("\r", "\n");
  text.Replace("\n", kDayEntryLineBreak);
  const CString record = text.IsEmpty() ? CString() : CString(key) + text + MakeHiddenBlock(data);

  const int length = content.GetLength();
  const char* line = content;
  const char* const end = line + length;
  CString written;
  // A line of one byte and its "\n" grow by half at most.
  char* out = written.GetBuffer(length + length / 2 + record.GetLength() + 4);
  if (out == NULL) return;
  int used = 0;
  while (line < end) {
    const char* lineEnd = (const char*)memchr(line, '\n', (size_t)(end - line));
    if (lineEnd == NULL) lineEnd = end;
    if (!IsBlankLine(line, lineEnd)) {
      Put(out, used, line, (int)(lineEnd - line));
      Put(out, used, "\r\n", 2);
    }
    line = lineEnd < end ? lineEnd + 1 : end;
  }
  if (!record.IsEmpty()) {
    Put(out, used, record, record.GetLength());
    Put(out, used, "\r\n", 2);
  }
  written.ReleaseBuffer(used);
  content = written;
}
