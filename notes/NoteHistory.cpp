/*
 * Keeps a capped list of texts without duplicates.
 */
#include "notes/NoteHistory.h"

void AddToNoteHistory(CStringArray& history, const char* value, DWORD maxLength) {
  if (!value || !*value) return;
  bool found = false;
  for (int i = 0; !found && i < history.GetSize(); ++i) found = history[i] == value;
  if (!found) history.InsertAt(0, CString(value));
  // Compared as unsigned before the cast, so a huge maxLength gives 100, not a negative limit.
  const int limit = (int)(maxLength < (DWORD)kMaxNoteHistory ? maxLength : (DWORD)kMaxNoteHistory);
  if (history.GetSize() > limit) history.SetSize(limit);
}
