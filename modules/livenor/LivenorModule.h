// DKLivenor's exports. The program loads the module, starts it once, then
// switches the animation, hands it each new wallpaper and opens its
// options; it stops the module before it frees it.
#ifndef MODULES_LIVENOR_LIVENORMODULE_H
#define MODULES_LIVENOR_LIVENORMODULE_H

#include "classlib/Core.h"

extern "C" {
// Reads the options from the registry, allocates the frame buffer and
// draws the effect parameters. 1.
int WINAPI StartLivenor();
// Switches the animation off, frees the frame buffer and stores the
// options. 1; 0 when the module was not started.
int WINAPI StopLivenor();
// 1 when the animation is in the state asked for; 0 when it could not be
// switched on (not started, or the overlay could not be made).
int WINAPI ChangeState(int on);
// Takes a copy of the wallpaper as the frames' source and writes the
// overlay's colour key into *key. 1; 0 when there is no bitmap to copy, in
// which case the caller must not paint the wallpaper in the key.
int WINAPI ChangeBackground(HBITMAP* wallpaper, COLORREF* key);
// Stops the animation, runs the options dialog and switches the animation
// back as it was. 1.
int WINAPI LivenorOptions(HWND parent);
}

// The registry key and value of the options block.
extern const char kLivenorOptionsKey[];
extern const char kLivenorOptionsValue[];

#endif  // MODULES_LIVENOR_LIVENORMODULE_H
