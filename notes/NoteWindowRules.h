// The note window's small rules that need no window: where its title-bar
// buttons lie, how the icon number cycles, the size that fits a text and
// a new note's colours.
#ifndef NOTES_NOTEWINDOWRULES_H
#define NOTES_NOTEWINDOWRULES_H

#include "classlib/Core.h"

// Rectangle of title-bar button n (counted from the caption's right end,
// the system's close button being 1), in window coordinates, for a window
// windowWidth wide with the sizing-frame width frame and the caption
// height caption; grown by one pixel on every side.
RECT GetTitleButtonRectFor(int windowWidth, int frame, int caption, int n);

// The icon number after one step up (direction > 0) or down: wrapping
// below 0 to count - 1 and at or above count to 0. With no icons (count
// 0 or less) the number stays as it is.
int CycleIconNumber(int icon, int direction, int count);

// The window size that fits a text measured as width x lineHeight with
// lines lines: the height covers lines + 2 lines; 10 pixels added to both
// for the frame.
SIZE SnapSizeFor(int width, int lineHeight, int lines);

// The colours a new note starts with: the current skin's text and
// background colours (hasSkin) when they stand far enough apart to read,
// else black text on a light yellow.
void ChooseNewNoteColors(int hasSkin, COLORREF skinText, COLORREF skinBackground, COLORREF* text,
                         COLORREF* background);

#endif  // NOTES_NOTEWINDOWRULES_H
