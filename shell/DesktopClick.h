// What a double-click on the empty desktop or a mouse resting there does:
// an active zone's action, a new desktop note, a "please wait" balloon or
// nothing. Plain inputs and outputs, so that the rules can be tested
// without a desktop.
#ifndef SHELL_DESKTOPCLICK_H
#define SHELL_DESKTOPCLICK_H

#include <stdint.h>

// A zone rectangle in screen coordinates.
struct CZoneBox {
  int left, top, right, bottom;
};

struct CDesktopClick {
  int hover;             // the mouse rests (else a double-click)
  intptr_t lParam;       // the message's lParam: only 0 is acted on
  int foreignWallpaper;  // the wallpaper shown is another program's
  int modifierOption;    // "dkrm-defNoteModif": 0 none, 1 Shift, 2 Ctrl, 3 Alt
  int shiftDown, ctrlDown, altDown;
  int skipZones;         // zones are not tested (no own wallpaper since start)
  int notesDisabled;     // "dkrm-disableNotes"
  int changeJobRunning;  // a wallpaper change job runs
  int x, y;              // the cursor
};

enum DesktopClickOutcome {
  kClickIgnored = 0,   // not for this program: default handling
  kClickNothing,       // handled, nothing to do
  kClickZone,          // run the zone's action
  kClickNewNote,       // post the new-note command
  kClickBusyBalloon    // show "Please wait: wallpaper image is changing"
};

// The last zone with the point strictly inside, or -1.
int FindZoneAt(const CZoneBox* zones, int count, int x, int y);

// What the click does; *zone receives the zone hit (else -1).
DesktopClickOutcome DecideDesktopClick(const CDesktopClick& click, const CZoneBox* zones,
                                       int count, int* zone);

#endif  // SHELL_DESKTOPCLICK_H
