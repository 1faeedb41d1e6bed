// The rules of the themes window that need no window: the status throttle,
// the status line's text, the change-period fields, the row texts and
// pictures, the columns of the pending-wallpaper menu and the weight tip.
// Built natively too.
#ifndef THEMES_THEMESTEXT_H
#define THEMES_THEMESTEXT_H

#include "classlib/Core.h"

// How long a normal status stays hidden after an important one.
enum { kImportantStatusHoldMs = 5000 };

// Whether a status text of priority (1 important, 0 normal, anything else
// never) shows at tick now. lastImportant is the tick of the last
// important text shown, 0 after a normal one was shown; it is updated.
int ShouldShowStatus(int priority, DWORD now, DWORD& lastImportant);

// The status line's text: a blank, then text with each line feed made a
// blank.
CString StatusLineText(const char* text);

// The hours and minutes fields of a change period in minutes, each at
// least two digits ("01", "30").
void SplitChangePeriod(DWORD minutes, CString& hours, CString& mins);

// The change period typed in the fields: hours * 60 + minutes, 30 for 0.
DWORD JoinChangePeriod(const char* hours, const char* mins);

// The list picture of an image row: 78 disabled; else by the lower-cased
// path 18 ".gif", 19 ".jpg", 20 ".bmp", 22 a web page, 21 anything else.
int GetEntryIconForPath(const char* path, int disabled);

// The text of a theme row: the title, and " (Images total: n)" while it
// holds images.
CString ThemeRowText(const char* title, int imageCount);

// Whether the item at position (from 0) of the pending-wallpaper menu
// starts a new column, among count active themes.
int StartsOfferColumn(int position, int count);

// The weight slider's tool tip for a total of active weights.
CString WeightTipText(int totalWeight);

// The hint that ends the weight tip.
extern const char kWeightHint[];

#endif  // THEMES_THEMESTEXT_H
