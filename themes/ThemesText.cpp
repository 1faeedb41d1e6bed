/*
 * Turns plain values into the texts, numbers and choices the themes window shows, and typed
 * periods back into minutes. The functions keep no state of their own; the status throttle's
 * memory is the caller's lastImportant. Null texts are treated as empty.
 */
#include "themes/ThemesText.h"

#include "support/Paths.h"
#include "support/Translation.h"

const char kWeightHint[] = "How frequently images from this theme\nwill be used in the rotation";

int ShouldShowStatus(int priority, DWORD now, DWORD& lastImportant) {
  if (priority == 1) {
    lastImportant = now;
    return 1;
  }
  if (priority != 0) return 0;
  // An important text at tick 10000 hides normal ones up to 15000; one at 15001 shows and ends the
  // hold.
  if (lastImportant != 0 && now - lastImportant <= (DWORD)kImportantStatusHoldMs) return 0;
  lastImportant = 0;
  return 1;
}

CString StatusLineText(const char* text) {
  CString line = " ";
  line += text != NULL ? text : "";
  line.Replace("\n", " ");
  return line;
}

void SplitChangePeriod(DWORD minutes, CString& hours, CString& mins) {
  hours.Format("%02lu", (unsigned long)(minutes / 60));
  mins.Format("%02lu", (unsigned long)(minutes % 60));
}

DWORD JoinChangePeriod(const char* hours, const char* mins) {
  const long h = atol(hours != NULL ? hours : "");
  const long m = atol(mins != NULL ? mins : "");
  // Widened before multiplying so that large hours can't overflow. Text that isn't a number counts
  // as 0, and a total that is negative or above 0x7FFFFFFF also gives 30.
  const long long period = (long long)h * 60 + m;
  if (period <= 0 || period > 0x7FFFFFFF) return 30;
  return (DWORD)period;
}

int GetEntryIconForPath(const char* path, int disabled) {
  if (disabled) return 78;
  CString lower = path != NULL ? path : "";
  lower.MakeLower();
  // Matches anywhere in the path and the first test wins, so "a.gif.jpg" gives 18.
  if (lower.Find(".gif") >= 0) return 18;
  if (lower.Find(".jpg") >= 0) return 19;
  if (lower.Find(".bmp") >= 0) return 20;
  if (IsWebPagePath(lower)) return 22;
  return 21;
}

CString ThemeRowText(const char* title, int imageCount) {
  CString text = title != NULL ? title : "";
  if (imageCount <= 0) return text;
  CString count;
  count.Format(" (%s: %lu)", (const char*)TranslateText("Images total"), (unsigned long)imageCount);
  return text + count;
}

int StartsOfferColumn(int position, int count) {
  if (count <= 30) return 0;
  // With more than 30 themes, positions 18, 38 and 58 start columns.
  const int n = position + 2;
  return n > 0 && n % 20 == 0;
}

CString WeightTipText(int totalWeight) {
  const CString hint = TranslateText(kWeightHint);
  // A total of exactly 100 still gets the plain heading.
  if (totalWeight <= 100) return TranslateText("Theme weight (percents)") + "\n" + hint;
  CString warning;
  warning.Format("%s: %s! %s: %i%%", (const char*)TranslateText("Warning"),
                 (const char*)TranslateText("Total weight of all active\nthemes is too big"),
                 (const char*)TranslateText("Total weight"), totalWeight);
  return warning + "\n" + hint;
}
