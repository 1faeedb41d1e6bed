// Running the action of an active zone: a tooltip, and a file or command
// to open, a function of a template extension library to call, or a day
// entry to edit in a note window.
#ifndef ENGINE_ZONEACTIONS_H
#define ENGINE_ZONEACTIONS_H

#include "classlib/Core.h"

#ifdef _WIN32

class IHostServices;

// The functions of a template extension library that actions call.
// Edit: non-zero when done. Key: 0 when cancelled, else key and title are
// filled (sizes of 1024).
typedef int(WINAPI* ZoneEditFn)(IHostServices* host, const char* file, HWND owner);
typedef int(WINAPI* ZoneKeyFn)(IHostServices* host, char* key, int keySize, char* title,
                               int titleSize);

// Runs action (hover: only shows its tooltip). Runs on the main thread
// with the settings' zone-action lock held.
void RunZoneAction(const char* action, int hover);

// Installs the finder of note-skin icons (null: none) that a note action
// uses for an edited entry without a custom icon: the base path of icon
// number icon of the default skin (its folder, "icon" and the number) when
// the image cache holds that skin image, else empty. The desktop notes
// install it.
void SetNoteSkinIconLocator(CString (*locate)(DWORD icon));

#endif  // _WIN32

#endif  // ENGINE_ZONEACTIONS_H
