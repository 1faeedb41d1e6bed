// The registered window messages by which copies of the program, the
// screensaver options and the maker's desk-notes program reach the tray
// window.
#ifndef SHELL_SHELLMESSAGES_H
#define SHELL_SHELLMESSAGES_H

#include "classlib/Core.h"

// "WM_QUILLBEAM_" + program name: wParam 99 and lParam 99 open the themes
// window; 0 a copy started; 1 a copy ends.
UINT GetInstanceMessage();
// "DK_SHOWSSAVE_OPTS": open the screensaver options.
UINT GetScreensaverOptionsMessage();
// "WM_QUILLBEAM_Memoleaf": the desk-notes program's requests.
UINT GetDeskNotesMessage();

// Broadcasts the instance message to every application but this one.
void BroadcastInstanceMessage(WPARAM wParam, LPARAM lParam);

#endif  // SHELL_SHELLMESSAGES_H
