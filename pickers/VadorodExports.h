// The exports of the calendar pickers library, all standard-call functions
// exported by their plain names. The first argument of each is the host's
// services pointer, which the library does not use.
#ifndef PICKERS_VADORODEXPORTS_H
#define PICKERS_VADORODEXPORTS_H

#include "classlib/Core.h"

extern "C" {
// Shows the date picker. On OK with a selected day writes its day-notes
// key ("05/3/2004 ") into date and "05 March 2004" into text (each cut to
// its size, zero-terminated) and returns 1; otherwise empties both and
// returns 0.
int WINAPI GetDate(void* host, char* date, int dateSize, char* text, int textSize);
// GetDate with buffers of its own; the texts are dropped.
int WINAPI Show4Months(void* host, int, int);
// The editors of day notes, annual events and holiday descriptions over the
// file at path: 1 when saved or closed, 0 when the file cannot be edited
// or saved (the user is told).
int WINAPI EditNote(void* host, const char* path, HWND window);
int WINAPI EditHoliday(void* host, const char* path, HWND window);
int WINAPI EditRHoliday(void* host, const char* path, HWND window);
// Exported as GetApplicationLang: the library's language number.
int* WINAPI VadorodApplicationLang();
}

#endif  // PICKERS_VADORODEXPORTS_H
