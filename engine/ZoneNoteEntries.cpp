#include "engine/ZoneNoteEntries.h"

#include "support/DayEntries.h"
#include "support/TextBetween.h"
#include "support/TextHelpers.h"

CString TakeNoteEntry(CString& content, const char* key) {
  content.Replace("\r\n", "\n");
  content = "\n" + content + "\n";
  const CString start = CString("\n") + key;
  CString taken;
  for (;;) {
    const int at = content.Find(start);
    if (at < 0) break;
    const int textStart = at + start.GetLength();
    const int end = content.Find('\n', textStart);
    if (end < 0) break;
    const CString text = content.Mid(textStart, end - textStart);
    // The line goes from after its leading "\n" through its own "\n".
    content.Delete(at + 1, end - at);
    taken += text + "\n";
    if (text.IsEmpty()) break;
  }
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

void PutNoteEntry(CString& content, const char* key, const CString& noteText,
                  const char* data) {
  if (key == NULL || *key == 0) {
    content = noteText;
    content.Trim();
    return;
  }
  CString text = noteText;
  text.Replace("\r\n", "\n");
  text.Replace("\n", kDayEntryLineBreak);
  if (!text.IsEmpty()) text += MakeHiddenBlock(data);
  content += CString(key) + text + "\n";
  content.Trim();
}
