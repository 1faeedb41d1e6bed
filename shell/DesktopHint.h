// The desktop hint as the tray window uses it: a text shown by the cursor
// over the desktop, the report of the mouse moving over the desktop, and
// the hover detector that tells the tray window when the cursor rests.
#ifndef SHELL_DESKTOPHINT_H
#define SHELL_DESKTOPHINT_H

#include "classlib/Core.h"

class CHintTip;

// Shows text (normalised) in hint just below the cursor (by the cursor's
// height) when the cursor is over a desktop window, and not again at the
// spot where it was shown last. Null hides the hint and gives 0. 1 when the hint shows (or already showed),
// 0 when the cursor is not over the desktop.
int ShowHintAtCursor(CHintTip& hint, const char* text);

// The mouse moved over the desktop (WM_DK_DESKTOP_MOUSEMOVE): hides the
// hint once the cursor left its spot, starts the hover detector for tray
// when it is not running and records the move. Returns 1.
LRESULT HandleDesktopMouseMove(HWND tray, CHintTip& hint);

// The hover detector (one at a time): while the program runs and moves
// are recorded, looks once a second whether the cursor rests since the
// last recorded move (a cursor that went on over the desktop since counts
// as a move), and then posts WM_DK_DESKTOP_HOVER to the tray window
// (parameter: its handle). It ends once no move is recorded any more (the
// next move report starts it again), so nothing runs while the mouse is
// elsewhere.
UINT __cdecl HoverThread(LPVOID tray);

// TRUE while a hover detector runs.
BOOL IsHoverThreadRunning();

// What keeps the hover detector running: by default the tray window's
// existence (pMainDialogWindow). Tests put their own test here; null
// restores the default.
void SetHoverDetectorAlive(BOOL (*alive)());

#endif  // SHELL_DESKTOPHINT_H
