// The bridge to the slide-show screensaver: it asks for a picture by the
// named event "DK_GENERATE_FILE" (into "DKSaver.bmp" of the application-data
// folder) or by WM_COPYDATA with a target path.
#ifndef SHELL_SCREENSAVERBRIDGE_H
#define SHELL_SCREENSAVERBRIDGE_H

#include "classlib/Core.h"

// Waits on "DK_GENERATE_FILE" and draws a picture for each signal while the
// tray window runs (argument ignored).
UINT __cdecl ScreensaverRequestThread(LPVOID ignored);
// Wakes the request thread so that it sees the shutdown.
void SignalScreensaverRequest();
// Draws a random picture of the collection at the desktop's size into the
// target (a heap CString the function frees; null: "DKSaver.bmp"), written
// beside as "<target>_" and renamed. One at a time; an existing target or
// "<target>_" is left alone.
UINT __cdecl GenerateScreensaverImage(LPVOID target);
// WM_COPYDATA from the screensaver: at most size bytes (below MAX_PATH)
// taken as the target path; 1 when a picture was asked for.
LRESULT HandleScreensaverCopyData(const void* data, unsigned size);

#endif  // SHELL_SCREENSAVERBRIDGE_H
