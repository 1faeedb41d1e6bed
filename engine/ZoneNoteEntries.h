// The day-entries side of a zone's note editor: taking a day's entry out of
// a day-entries file's text, splitting off its hidden look block, and
// putting the edited entry back as one record at the end of the file, every
// record ended with CR LF as the file format wants.
// Plain text functions, with no window and no file.
#ifndef ENGINE_ZONENOTEENTRIES_H
#define ENGINE_ZONENOTEENTRIES_H

#include "classlib/Core.h"

// The look of an entry as its hidden block holds it.
struct CNoteEntryLook {
  int found;  // 1 when the entry had a block
  COLORREF text, background;
  CString icon;
  CNoteEntryLook() : found(0), text(0), background(0) {}
};

// Takes the entry of key out of content (a day-entries file's text):
// content gets "\n" line ends and a "\n" at both ends; then each line that
// begins with key is removed and its text (what follows the key) collected,
// up to and including the first one whose text is empty. The texts are
// returned, each followed by "\n".
CString TakeNoteEntry(CString& content, const char* key);

// The note text of a taken entry: trimmed, "\r\n" and "<br>" as "\n", the
// hidden block cut out and read into look.
CString MakeNoteText(const CString& entry, CNoteEntryLook* look);

// The hidden block's content for an edited note: "FG:(%lu),BG:(%lu)" when
// the two colours differ from each other and the pair differs from the
// action's defaults, then "ICON:(%s)" for a non-empty icon path.
CString MakeNoteLookData(COLORREF text, COLORREF background, COLORREF defaultText,
                         COLORREF defaultBackground, const char* icon);

// Writes content (the text TakeNoteEntry left, "\n" after each line) back
// as day records: every line that holds more than blanks, as it stands,
// then the key's record made of the edited note (trimmed, its line breaks
// as "<br>") and the block (when data is not empty), each ended with
// "\r\n"; an empty note makes no record. Without a key the note text,
// trimmed, is the whole content.
void PutNoteEntry(CString& content, const char* key, const CString& noteText,
                  const char* data);

#endif  // ENGINE_ZONENOTEENTRIES_H
