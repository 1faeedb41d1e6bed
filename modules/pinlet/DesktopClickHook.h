// DKPinlet: a mouse hook on the thread of the desktop's icon list view that
// tells a window of the program when the user double-clicks the empty
// desktop (where no icon lies) and, a few times a second at most, that the
// mouse moves over the desktop. The program loads "DKPinlet.dkm" from its
// own folder by full path, looks up SetHook by name and calls it with the
// list view and the window to be told; SetHook (NULL, NULL) unhooks.
#ifndef MODULES_PINLET_DESKTOPCLICKHOOK_H
#define MODULES_PINLET_DESKTOPCLICKHOOK_H

#include <windows.h>

// Posted (never sent) to the notify window after a left double-click on
// the empty desktop, right after that window was made the foreground
// window: wParam WM_LBUTTONDBLCLK (0x203), lParam 0.
#define WM_DK_DESKTOP_DBLCLK (WM_USER + 5)

// Posted to the notify window while the mouse moves over the desktop: at
// most once every DK_PINLET_MOVE_REPORT_MS, and only for a point other
// than the one reported last; wParam 0, lParam the screen point (x in the
// low word, y in the high word). Nothing is posted while the mouse is
// elsewhere: the hook sees only the desktop thread's mouse messages.
#define WM_DK_DESKTOP_MOUSEMOVE (WM_USER + 8)
#define DK_PINLET_MOVE_REPORT_MS 250

// The module's file name beside the program.
#define DK_PINLET_MODULE_NAME "DKPinlet.dkm"

// SetHook (target, notify): the notify window is always replaced first.
// target not null: installs the hook on target's thread (removing the one
// installed before) and returns 1 when a hook is in place, 0 when target is
// not a window (nothing changes then) or the system refused the hook.
// target null: removes the hook; 0 when none was installed, else
// UnhookWindowsHookEx's result.
typedef BOOL(WINAPI* SetHookFn)(HWND target, HWND notify);

#endif  // MODULES_PINLET_DESKTOPCLICKHOOK_H
